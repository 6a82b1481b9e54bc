// The bibliographic upload and the holdings check at the sizes users bring, through the real windows
// on a real server: a 10,000-row KORMARC sheet loaded and saved into BOOKDATA beside LOAD DATA of the
// same rows over a connection of its own, and 5,000 ISBNs checked against 200,000 INFO_BOOK rows.
//   bookimport_bench SOCKET DATABASE WORKDIR [ROWS] [HELD_ROWS] [ISBNS]
// bench/bookimport/run.sh starts a private server, makes the account DATABASE with the password in
// $FOLIOARK_BENCH_DB_PASSWORD, and runs it.
#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include "BenchKit.h"
#include "bookimport/ExcelSearch.h"
#include "bookimport/TALVERNBook.h"
#include "bookimport/TALVERNBookLogic.h"
#include "common/Unit4.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetWriter.h"
#include "platform/SqlConnection.h"

using BenchKit::Isbn13;

namespace {

// Prints the lap's times with the server's and the rate of count units; the lap starts again. Returns
// the wall seconds.
double Report(BenchKit::Lap& lap, const char* what, int count, const char* unit) {
  const BenchKit::Times t = lap.take();
  BenchKit::ReportWithServer(what, t, count, unit);
  return t.wall;
}

// A KORMARC sheet row of the sizes real sheets have: most columns empty, a few long ones.
QStringList bookRow(int i) {
  QStringList row(100);
  row[0] = QStringLiteral("1");
  row[1] = QStringLiteral("a");
  row[2] = Isbn13(i);
  row[14] = QStringLiteral("813.7");
  row[15] = QStringLiteral("6");
  row[21] = QStringLiteral("시험용 도서 제목 %1").arg(i);
  row[25] = QStringLiteral("홍길동 지음");
  row[43] = QStringLiteral("서울");
  row[44] = QStringLiteral("가상출판사");
  row[45] = QStringLiteral("2024");
  row[46] = QStringLiteral("%1 p.").arg(100 + i % 300);
  row[64] = QStringLiteral("제1장 처음 -- 제2장 가운데 -- 제3장 끝. ").repeated(4);
  row[76] = QStringLiteral("동화|어린이|시험");
  row[77] = QStringLiteral("홍길동");
  row[90] = QString::number(10000 + i % 90 * 100);
  row[91] = QStringLiteral("\\");
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SOCKET DATABASE WORKDIR [ROWS] [HELD_ROWS] [ISBNS]\n", argv[0]);
    return 2;
  }
  const QString socket = QString::fromLocal8Bit(argv[1]), database = QString::fromLocal8Bit(argv[2]);
  const QString work = QString::fromLocal8Bit(argv[3]);
  const int rows = argc > 4 ? atoi(argv[4]) : 10000;
  const int held = argc > 5 ? atoi(argv[5]) : 200000;
  const int isbns = argc > 6 ? atoi(argv[6]) : 5000;

  const BenchKit::Session session(QStringLiteral("haneul"), BenchKit::PrivateDb(socket, database));
  SqlConnection& db = session.db();
  BenchKit::QuietDialogs dialogs;
  Dialogs::install(&dialogs);

  // ---- The upload: sheet -> grid -> BOOKDATA, and LOAD DATA of the same rows.
  QList<QStringList> sheet{TALVERNBook::Captions(TALVERNBook::kKormarc).mid(0, 100)};
  for (int i = 0; i < rows; ++i) sheet << bookRow(i);
  const QString sheetFile = work + QStringLiteral("/upload_%1.xlsx").arg(rows);
  SheetWriter::write(sheetFile, sheet, {2});
  std::printf("%d-row KORMARC sheet, %.1f MB\n", rows, QFile(sheetFile).size() / 1048576.0);

  auto* upload = new TfrmTALVERNBook;
  BenchKit::Lap lap;
  upload->LoadSheet(sheetFile);
  Report(lap, "window: load the sheet into the grid", rows, "row");

  // The same rows in the same columns as a tab file, loaded by the client in one statement.
  const QString tsv = work + QStringLiteral("/upload_%1.tsv").arg(rows);
  {
    QFile f(tsv);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    for (int r = 0; r < upload->StringGrid1->rowCount(); ++r) {
      out << (r + 1);
      for (const TALVERNBook::BookColumn& c : TALVERNBook::BookColumns())
        out << u'\t' << BenchKit::TsvField(upload->StringGrid1->cell(r, c.kormarc).trimmed());
      out << "\t\t2024-06-07\n";
    }
  }
  QStringList cols{QStringLiteral("BNO")};
  for (const TALVERNBook::BookColumn& c : TALVERNBook::BookColumns()) cols << QString::fromLatin1(c.column);
  cols << QStringLiteral("T_245_A_ITITL") << QStringLiteral("DATE_IN");

  // Each contender takes turns on the emptied table (the first turn also grows the table's file, which
  // later turns reuse); each turn's ratio of the two counts. LOAD DATA goes over a connection of this
  // process, as a loading tool's would: no client program starts inside its lap.
  const int runs = std::max(1, qEnvironmentVariableIntValue("RUNS") > 0 ? qEnvironmentVariableIntValue("RUNS") : 3);
  QSqlDatabase load = BenchKit::LoadConnection(BenchKit::PrivateDb(socket, database), QStringLiteral("load"));
  if (!load.isOpen()) return 1;
  BenchKit::TurnRatios ratios;
  int stored = 0;
  qint64 loaded = 0;
  for (int run = 0; run < runs; ++run) {
    db.exec(QStringLiteral("delete from BOOKDATA"));
    lap.restart();
    upload->Btn_DBinsertClick();
    const double saveWall = Report(lap, "window: save the grid into BOOKDATA", rows, "row");
    if (dialogs.said.value(dialogs.said.size() - 1) != QStringLiteral("end")) {
      std::fprintf(stderr, "save failed: %s\n", qPrintable(dialogs.said.join(u'\n')));
      return 1;
    }
    stored = db.scalar(QStringLiteral("select count(*) from BOOKDATA")).toInt();
    db.exec(QStringLiteral("delete from BOOKDATA"));
    lap.restart();
    loaded = BenchKit::LoadData(load, QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE BOOKDATA CHARACTER SET utf8mb4 (%2)")
                                          .arg(tsv, cols.join(u',')));
    const double loadWall = Report(lap, "LOAD DATA of the same rows", rows, "row");
    if (loaded < 0) return 1;
    ratios.add(loadWall / saveWall);
  }
  std::printf("stored %d rows by the window, %lld by LOAD DATA\n", stored, static_cast<long long>(loaded));
  std::printf("save's rate against LOAD DATA's in the same turn: %s\n\n", qPrintable(ratios.text()));
  delete upload;

  // ---- The holdings check: INFO_BOOK of held rows, a sheet of ISBNs half of them held.
  const QString heldTsv = work + QStringLiteral("/info_book_%1.tsv").arg(held);
  {
    QFile f(heldTsv);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    // Every other stored ISBN is kept in its 10-digit form, as older loads left them.
    for (int i = 0; i < held; ++i) {
      const QString isbn = Isbn13(i * 2);
      out << (i + 1) << u'\t' << (i % 2 ? Isbn13To10(isbn) : isbn) << u'\t' << QStringLiteral("보유 도서 %1").arg(i)
          << "\t2024-06-07\n";
    }
  }
  db.exec(QStringLiteral("delete from INFO_BOOK"));
  BenchKit::RunClient(socket, database,
                      QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE INFO_BOOK CHARACTER SET utf8mb4 "
                                     "(IBNO, T_020_A_ISBN, T_245_A_TITLE, DATE_IN)")
                          .arg(heldTsv));
  std::printf("INFO_BOOK: %d rows\n", db.scalar(QStringLiteral("select count(*) from INFO_BOOK")).toInt());
  QSqlQuery plan = db.query(QStringLiteral("explain select 1 from INFO_BOOK where (t_020_a_isbn like :a escape '!') "
                                           "or (t_020_a_isbn like :b escape '!') limit 1"),
                            {{":a", QStringLiteral("9788900000026%")}, {":b", QStringLiteral("8900000020%")}});
  if (plan.next())
    std::printf("plan: type=%s key=%s rows=%s\n", qPrintable(plan.value(QStringLiteral("type")).toString()),
                qPrintable(plan.value(QStringLiteral("key")).toString()), qPrintable(plan.value(QStringLiteral("rows")).toString()));

  QList<QStringList> list{{QStringLiteral("번호"), QStringLiteral("ISBN"), QStringLiteral("서명")}};
  for (int i = 0; i < isbns; ++i) list << QStringList{QString::number(i + 1), Isbn13(i * 40 + i % 2), QStringLiteral("도서 %1").arg(i)};
  const QString listFile = work + QStringLiteral("/holdings_%1.xlsx").arg(isbns);
  SheetWriter::write(listFile, list, {1});
  auto* check = new TfrmExcelSearch;
  check->LoadSheet(listFile);
  dialogs.said.clear();
  lap.restart();
  check->Button6Click();
  Report(lap, "window: holdings check", isbns, "ISBN");
  std::printf("%s\n", qPrintable(dialogs.said.join(u' ').replace(u'\r', u' ')));
  delete check;
  return 0;
}
