// The batch conversion at the size users bring, through the real window on a real server: 100,000
// uploaded rows (BOOKDATA) converted into stored records (MARCTEXT) by the window's own run, beside
// LOAD DATA of the same records over a connection of its own; first under the upkeep of the work
// bench's search tables, then on the plain table.
//   generate_bench SOCKET DATABASE WORKDIR [ROWS]
// bench/generate/run.sh starts a private server, makes the account DATABASE with the password in
// $FOLIOARK_BENCH_DB_PASSWORD, and runs it.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include "BenchKit.h"
#include "app/DM.h"
#include "bookimport/TALVERNBookLogic.h"
#include "marc/generate/ConvMarc.h"
#include "platform/Dialogs.h"

using BenchKit::Isbn13;
using BenchKit::TsvField;

namespace {

// An uploaded row as the upload leaves them: most columns empty, some long, Korean throughout, now and
// then an English row, set ISBNs, several authors and subjects.
QMap<QString, QString> bookRow(int i) {
  const bool english = i % 10 == 9;
  QMap<QString, QString> r;
  r["T_000_A_TYPE2"] = english ? "2" : "1";
  r["T_007_TYPE"] = "ta";
  r["T_020_A_ISBN"] = Isbn13(i);
  r["T_020_G_ISBN"] = "03810";
  if (i % 7 == 0) r["T_020_A_ISBN_ST"] = Isbn13(900000 + i) + "|" + Isbn13(900001 + i);
  r["T_041_A_LANG"] = english ? "eng" : "kor";
  r["T_056_A_CALL"] = "813.7";
  r["T_082_A_CALL"] = "895.735";
  r["T_090_A_LIBCODE"] = "813.7";
  r["T_090_B_AUTHOR_CODE"] = "홍15ㅅ";
  r["T_245_A_TITLE"] = english ? QStringLiteral("A test book number %1").arg(i) : QStringLiteral("시험용 도서 제목 %1").arg(i);
  r["T_245_B_TITLE"] = "부제목";
  r["T_245_D_AUTH"] = "홍길동 지음";
  r["T_245_E_AUTH"] = "김철수 옮김|이영희 그림";
  r["T_260_A_PUB_LOCATION"] = i % 3 ? "서울" : "파주";
  r["T_260_B_PUBLICATION"] = "가상출판사";
  r["T_260_C_PUBYEAR"] = "2024";
  r["T_300_A_PAGE"] = QString::number(100 + i % 300);
  r["T_300_B_INSET"] = "천연색삽화";
  r["T_300_C_SZ_HIGH"] = "23";
  r["T_440_A_TITLE"] = "시험 총서";
  r["T_440_V_VOL"] = QString::number(i % 50 + 1);
  r["T_500_A_GENERAL_NOTE_1"] = "색인 수록";
  r["T_505_A_CONTENTS_NOTE"] = QStringLiteral("제1장 처음 -- 제2장 가운데 -- 제3장 끝. ").repeated(4);
  r["T_650_B0_A_SUBJECT_TITLE"] = "한국 소설";
  r["T_653_A_TOPICWORD"] = "동화|어린이|시험";
  r["T_700_A_AUTHNAME"] = "홍길동|김철수|이영희";
  r["T_950_0B_B_PRICE"] = QString::number(10000 + i % 90 * 100);
  r["T_966_A_PUBDATE"] = "20240607";
  r["Upload_filename"] = "bench.xlsx";
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SOCKET DATABASE WORKDIR [ROWS]\n", argv[0]);
    return 2;
  }
  const QString socket = QString::fromLocal8Bit(argv[1]), database = QString::fromLocal8Bit(argv[2]);
  const QString work = QString::fromLocal8Bit(argv[3]);
  const int rows = argc > 4 ? atoi(argv[4]) : 100000;

  const BenchKit::Session session(QStringLiteral("haneul"), BenchKit::PrivateDb(socket, database));
  SqlConnection& db = session.db();
  BenchKit::QuietDialogs dialogs;
  Dialogs::install(&dialogs);

  // ---- The uploaded rows, loaded as they are.
  QStringList cols{QStringLiteral("BNO")};
  for (const TALVERNBook::BookColumn& c : TALVERNBook::BookColumns()) cols << QString::fromLatin1(c.column);
  cols << QStringLiteral("DATE_IN");
  {
    QFile f(work + QStringLiteral("/bookdata.tsv"));
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    for (int i = 0; i < rows; ++i) {
      const QMap<QString, QString> r = bookRow(i);
      out << (i + 1);
      for (qsizetype c = 1; c + 1 < cols.size(); ++c) out << u'\t' << TsvField(r.value(cols[c]));
      out << "\t2024-06-07\n";
    }
  }
  db.exec(QStringLiteral("delete from BOOKDATA"));
  BenchKit::RunClient(socket, database,
                      QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE BOOKDATA CHARACTER SET utf8mb4 (%2)")
                          .arg(work + QStringLiteral("/bookdata.tsv"), cols.join(u',')));
  std::printf("BOOKDATA: %d rows\n", db.scalar(QStringLiteral("select count(*) from BOOKDATA")).toInt());

  // ---- The conversion by the window (every group) and LOAD DATA of the same records take turns on the
  // emptied table; each turn's ratio of the two counts. The table is emptied by truncation, so that neither
  // contender runs beside the server's clearing away of the rows deleted before it. LOAD DATA goes over a
  // connection of this process: no client program starts inside its lap.
  const QStringList stored = {QStringLiteral("NO"),     QStringLiteral("ISBN"),      QStringLiteral("ISBN_ETC"),
                              QStringLiteral("TITLE"),  QStringLiteral("ITITLE"),    QStringLiteral("AUTHOR"),
                              QStringLiteral("PUBLISHER"), QStringLiteral("PUBYEAR"), QStringLiteral("REGDATE"),
                              QStringLiteral("GUBUN"),  QStringLiteral("MARCFILE")};
  const QString marcTsv = work + QStringLiteral("/marctext.tsv");
  const int runs = std::max(1, qEnvironmentVariableIntValue("RUNS") > 0 ? qEnvironmentVariableIntValue("RUNS") : 3);
  QSqlDatabase load = BenchKit::LoadConnection(BenchKit::PrivateDb(socket, database), QStringLiteral("load"));
  if (!load.isOpen()) return 1;
  BenchKit::TurnRatios ratios[2];
  double windowWall[2] = {1e9, 1e9};
  int made = 0;
  qint64 loaded = 0;
  const bool done = BenchKit::ForEachUpkeep(db, [&](int upkeep) {
    for (int run = 0; run < runs; ++run) {
      BenchKit::EmptyRecords(db);
      auto* form = new TfrmConvMarc;
      form->cb_NationGubun->setCurrentIndex(ConvMarc::kEveryGroup);
      BenchKit::Lap lap;
      form->allConvClick(form->allConv);
      BenchKit::Times t = lap.take();
      BenchKit::ReportWithServer("window: BOOKDATA into MARCTEXT", t, rows, "row");
      const double turnWall = t.wall;
      windowWall[upkeep] = std::min(windowWall[upkeep], t.wall);
      made = db.scalar(QStringLiteral("select count(*) from MARCTEXT")).toInt();
      std::printf("%s; %d records stored\n", qPrintable(form->Edit4->text()), made);
      delete form;
      if (!QFile::exists(marcTsv)) {
        QFile f(marcTsv);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        QSqlQuery q = db.query(QStringLiteral("select %1 from MARCTEXT order by NO").arg(stored.join(u',')));
        while (q.next()) {
          for (int c = 0; c < stored.size(); ++c) {
            if (c) out << u'\t';
            out << TsvField(c == stored.size() - 1 ? QString::fromUtf8(q.value(c).toByteArray()) : q.value(c).toString());
          }
          out << u'\n';
        }
      }
      BenchKit::EmptyRecords(db);
      lap.restart();
      loaded = BenchKit::LoadData(load, QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE MARCTEXT CHARACTER SET utf8mb4 (%2)")
                                            .arg(marcTsv, stored.join(u',')));
      t = lap.take();
      if (loaded < 0) return false;
      BenchKit::ReportWithServer("LOAD DATA of the same records", t, rows, "row");
      ratios[upkeep].add(t.wall / turnWall);
    }
    return true;
  });
  if (!done) return 1;
  std::printf("stored %d records by the window, %lld by LOAD DATA\n", made, static_cast<long long>(loaded));
  for (int upkeep : {0, 1})
    std::printf("window's rate against LOAD DATA's in the same turn, %s: %s; fastest window turn %.0f rows/s\n",
                BenchKit::kUpkeeps[upkeep], qPrintable(ratios[upkeep].text()), rows / windowWall[upkeep]);
  std::printf("(goals: >= 10000 rows/s, and >= 0.5 of LOAD DATA's rate under the pair upkeep)\n");
  return made == rows ? 0 : 1;
}
