// The work bench's batch tools over a large page: every operation of the batch forms, the author marks
// and the registration numbers run through their buttons over N ticked rows of the work bench window
// (offscreen), as a user runs them. Per operation: wall and CPU seconds and microseconds per record; run
// with growing N, the time per record stays flat when the pass is linear.
//   workbench_batch_bench N [N ...]
// The database is the one bench/private_db.sh made (FOLIOARK_CONFIG points at it): the author-mark
// tables get a few thousand rows here.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "BenchKit.h"
#include "app/DM.h"
#include "app/RadioGroup.h"
#include "common/AuthorMark.h"
#include "common/Unit4.h"
#include "marc/workbench/BatchICCD.h"
#include "marc/workbench/BatchNonFlexable.h"
#include "marc/workbench/BatchSpaceCommaInsertDel.h"
#include "marc/workbench/MarcDown.h"
#include "marc/workbench/RegNumIns.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetWriter.h"
#include "platform/TextUtil.h"

using namespace Bench;
using BenchKit::CpuSeconds;
using BenchKit::Isbn13;

namespace {

// Family names are picked by i % 10 and given names by (i / 10) % 10, so author names repeat every
// 100 records; for example, i = 23 takes kFamily[3] with kGiven[2].
const char* const kFamily[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
const char* const kGiven[] = {"민준", "서연", "도윤", "지우", "하준", "서윤", "은우", "지아", "시우", "수아"};
// There are ten titles, chosen by i % 10: one opens with a parenthesised note, one with a digit,
// and two are English.
const char* const kTitles[] = {"한국의 역사", "(개정판) 과학의 세계", "3일의 기적", "바다 여행", "요리의 기초",
                               "철학 입문", "경제 이야기", "음악과 삶", "History of Korea", "Science Today"};

// A record as deliveries hold them: control fields, repeated 020, 653 and 700, Korean and English
// names, ISBD punctuation missing here and there, the record end on the last line.
QString Record(int i) {
  // This one name goes into 245 $d and into the first 700, so every record carries its author
  // twice.
  const QString author = QString::fromUtf8(kFamily[i % 10]) + QString::fromUtf8(kGiven[(i / 10) % 10]);
  // Each line is a tag, then indicators and subfields, then % as its end. The 001 is the number
  // padded to nine digits (i = 42 gives KMO000000042). The 020 price is 10000 + (i % 50) * 500,
  // since % binds before *: i = 7 gives 13500.
  QStringList l = {QStringLiteral("000nam k"),
                   QStringLiteral("001KMO%1%").arg(i, 9, 10, QLatin1Char('0')),
                   QStringLiteral("00520240305101500%"),
                   QStringLiteral("007ta%"),
                   QStringLiteral("008240305s2024    ulk           000 f kor  %"),
                   QStringLiteral("020  $a%1$g03810$c\\%2%").arg(Isbn13(i)).arg(10000 + i % 50 * 500),
                   QStringLiteral("020  $a%1%").arg(Isbn13(i + 1)),
                   QStringLiteral("049  $lEM%1$f아동%").arg(i, 7, 10, QLatin1Char('0')),
                   QStringLiteral("056  $a813.%1$26%").arg(i % 9),
                   QStringLiteral("082  $a895.73%1$223%").arg(i % 9),
                   QStringLiteral("090  $a813.%1$b옛마크$cv.%2%").arg(i % 9).arg(i % 3 + 1)};
  // Only every fourth record (i = 0, 4, 8, …) has a 100 field, so each pass meets records both
  // with and without one.
  if (i % 4 == 0) l << QStringLiteral("1001 $aSmith, John%");
  // The chained args fill %1 with the title, %2 with i and %3 with the author.
  l << QStringLiteral("24510$a%1$b부제 %2$d%3 지음$e김옮김 옮김$e이그림 그림%")
           .arg(QString::fromUtf8(kTitles[i % 10]))
           .arg(i)
           .arg(author);
  l << QStringLiteral("260  $a서울$b출판사 %1$c2024%").arg(i % 100);
  l << QStringLiteral("300  $a%1p.$b삽화$c23cm%").arg(100 + i % 400);
  l << QStringLiteral("44000$a총서 %1$v%2%").arg(i % 20).arg(i % 7);
  l << QStringLiteral("500  $a부록 수록%");
  l << QStringLiteral("653  $a역사$a한국$a%1%").arg(i % 100);
  l << QStringLiteral("700 1$a%1%").arg(author);
  l << QStringLiteral("700 1$a김옮김%");
  // The 950 price uses the same formula as the 020 $c, so both give one price for a given i.
  l << QStringLiteral("9500 $b\\%1%&").arg(10000 + i % 50 * 500);
  return JoinLines(l);
}

// Empties the four author-code tables, then refills them with made-up rows, so author-mark lookups
// run against tables of a known size whatever the database held before.
void AuthorTables(SqlConnection& db) {
  for (const char* t : {"LEEJAESHUL6_AUTHORCODE", "CARTER_AUTHORCODE", "JANGILSE_AUTHORCODE", "FIRST_CHAR_AUTHORCODE"})
    db.exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
  // Every Hangul syllable a syllable row; a Cutter and a Jangilse table of a few thousand keys.
  QStringList values;
  // The Hangul syllables U+AC00..U+D7A3 number 11172, and stepping by 7 takes 1596 of them, each
  // coded c % 90 + 10 (a code from 10 to 99). All rows go in as one insert statement.
  for (char16_t c = 0xAC00; c <= 0xD7A3; c += 7) values << QStringLiteral("('%1','%2')").arg(QChar(c)).arg(c % 90 + 10);
  db.exec(QStringLiteral("insert into LEEJAESHUL6_AUTHORCODE (gubun, code) values ") + values.join(u','));
  values.clear();
  // Keys are a letter A+i%26 followed by i padded to four digits, so all 3000 are distinct: i = 27
  // gives ('B0027','127').
  for (int i = 0; i < 3000; ++i)
    values << QStringLiteral("('%1%2','%3')").arg(QChar(u'A' + i % 26)).arg(i, 4, 10, QLatin1Char('0')).arg(100 + i % 900);
  db.exec(QStringLiteral("insert into CARTER_AUTHORCODE (gubun, code) values ") + values.join(u','));
  values.clear();
  // Stepping by 3 takes 3724 syllables, more than twice the first table.
  for (char16_t c = 0xAC00; c <= 0xD7A3; c += 3) values << QStringLiteral("('%1','%2')").arg(QChar(c)).arg(c % 90 + 10);
  db.exec(QStringLiteral("insert into JANGILSE_AUTHORCODE (gubun, code) values ") + values.join(u','));
  db.exec(QStringLiteral("insert into FIRST_CHAR_AUTHORCODE (gubun, code) values ('한','ㅎ'),('과','ㄱ'),('바','ㅂ')"));
}

}  // namespace

int main(int argc, char** argv) {
  // At least one N is needed; otherwise the usage line is printed and the exit code is 2.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s N [N ...]\n", argv[0]);
    return 2;
  }
  // This has to be set before QApplication is built, because the platform plugin is chosen in its
  // constructor.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // What a form said last tells how its pass ended; every question is answered yes.
  BenchKit::QuietDialogs dialogs;
  // It is installed before any form opens, so their messages land in dialogs, and time() reads the
  // last one.
  Dialogs::install(&dialogs);
  const BenchKit::Session session(QStringLiteral("ofc1"));
  // The author tables are filled once, before any run, and every N shares them.
  AuthorTables(session.db());
  // Holds the worksheets for every N; QTemporaryDir removes them when main returns.
  QTemporaryDir tmp;

  auto* bench = new TfrmMarcDown;
  frmMarcDown = bench;
  bench->resize(1270, 750);
  bench->show();
  bench->PageControl1->setCurrentIndex(1);
  TRecordGrid* grid = bench->AdvStringGrid1;

  std::printf("%-34s %8s %9s %9s %12s\n", "operation", "rows", "wall s", "cpu s", "us/record");
  // Each N is a separate run of every operation, so the us/record column can be compared across
  // sizes.
  for (int a = 1; a < argc; ++a) {
    const int n = QByteArray(argv[a]).toInt();
    // The page: n ticked rows, and a worksheet of one copy per record (every 5th by its ISBN-10).
    const auto fill = [&] {
      Rows rows;
      rows.reserve(n);
      for (int i = 0; i < n; ++i) {
        QStringList row(kRecordCols);
        row[kIsbn] = Isbn13(i);
        row[kKdc] = QStringLiteral("813.%1").arg(i % 9);
        row[kRecord] = Record(i);
        rows << row;
      }
      grid->clearRows();
      grid->appendRecordRows(rows);
      // All rows are ticked because the batch buttons work over the ticked rows.
      grid->setAllChecked(true);
    };
    // After the header comes one row per record. The ISBN is ISBN-10 where i % 5 == 0 (i = 0, 5,
    // 10…), and the registration number EM plus i padded to seven digits equals the record's 049
    // $l.
    QList<QStringList> sheet = {{"no", "ISBN", "도서명", "수서번호", "가격", "등록번호", "별치기호"}};
    for (int i = 0; i < n; ++i)
      sheet << QStringList{QString::number(i + 1), i % 5 ? Isbn13(i) : Isbn13To10(Isbn13(i)), QStringLiteral("제목"),
                           QStringLiteral("A-%1").arg(i), QStringLiteral("12,000"), QStringLiteral("EM%1").arg(i, 7, 10, QLatin1Char('0')),
                           QStringLiteral("R")};
    const QString sheetFile = tmp.filePath(QStringLiteral("sheet_%1.xlsx").arg(n));
    SheetWriter::write(sheetFile, sheet, {1, 3, 4, 5});

    // Wall time comes from QElapsedTimer and CPU time from the difference of two CpuSeconds
    // readings; us/record is wall * 1e6 / n, so 0.5 s over 1000 rows prints 500.00. A last dialog
    // message starting with none of the four expected prefixes is printed, cut to 200 characters.
    const auto time = [&](const char* name, const std::function<void()>& op) {
      fill();
      QElapsedTimer t;
      t.start();
      const double cpu = CpuSeconds();
      op();
      const double wall = t.nsecsElapsed() / 1e9;
      std::printf("%-34s %8d %9.3f %9.3f %12.2f\n", name, n, wall, CpuSeconds() - cpu, wall * 1e6 / n);
      const QString last = dialogs.last();
      if (!last.startsWith(QStringLiteral("일괄")) && !last.startsWith(QStringLiteral("DLS")) &&
          !last.startsWith(QStringLiteral("저자기호")) && !last.startsWith(QStringLiteral("작업완료")))
        std::printf("  (ended with: %s)\n", qPrintable(last.left(200)));
      std::fflush(stdout);
    };

    // The button opens the fixed-field form, and frmBatchNonFlexable is read right after the
    // click.
    bench->AdvGlassButton1Click();
    TfrmBatchNonFlexable* fixed = frmBatchNonFlexable;
    // Ticks 0, 6 and 7 each pair with the cell of the same column in row 0 of StringGrid1.
    fixed->ticks()[0]->setChecked(true);
    fixed->StringGrid1->setCell(0, 0, QStringLiteral("c"));
    fixed->ticks()[6]->setChecked(true);
    fixed->StringGrid1->setCell(0, 6, QStringLiteral("ko"));
    fixed->ticks()[7]->setChecked(true);
    fixed->StringGrid1->setCell(0, 7, QStringLiteral("1"));
    time("fixed fields (status, place, index)", [&] { fixed->Button1Click(); });

    bench->AdvGlassButton2Click();
    TfrmBatchICCD* iccd = frmBatchICCD;
    // Writes the first four cells of row 0; QStringList::value gives an empty string past the
    // list's end, so a one-item list like {"653"} clears columns 1 to 3.
    const auto entry = [](Grid* g, const QStringList& cells) {
      for (int c = 0; c < 4; ++c) g->setCell(0, c, cells.value(c));
    };
    // Each radio button picks what the same Button1Click does, and grid contents left by an
    // earlier mode stay unless entry overwrites them.
    iccd->RadioButton1->click();
    entry(iccd->StringGrid1, {"500", " ", " ", "$a색인수록"});
    time("add 500", [&] { iccd->Button1Click(); });
    iccd->RadioButton2->click();
    entry(iccd->StringGrid1, {"056", " ", " ", "$a"});
    entry(iccd->StringGrid2, {"090", " ", " ", "$a"});
    time("copy 056 a to 090 a", [&] { iccd->Button1Click(); });
    iccd->RadioButton3->click();
    entry(iccd->StringGrid1, {"653"});
    entry(iccd->StringGrid2, {"920", "1", "2"});
    time("rename 653 to 920", [&] { iccd->Button1Click(); });
    iccd->RadioButton4->click();
    iccd->CheckBox1->setChecked(true);
    entry(iccd->StringGrid1, {"020", " ", " ", "$c"});
    time("partial delete 020 c", [&] { iccd->Button1Click(); });
    // The check box is cleared again, so the 700 run is not the partial delete used for 020 $c.
    iccd->CheckBox1->setChecked(false);
    entry(iccd->StringGrid1, {"700"});
    time("delete every 700", [&] { iccd->Button1Click(); });
    iccd->RadioButton5->click();
    // This conversion runs with whatever the grids still hold from the rename and delete runs.
    time("DLS conversion", [&] { iccd->Button1Click(); });

    bench->AdvGlassButton3Click();
    TfrmBatchSpaceCommaInsertDel* sp = frmBatchSpaceCommaInsertDel;
    sp->ComboBox1->setCurrentIndex(2);
    sp->CheckBox3->setChecked(true);
    time("blank after colon", [&] { sp->Button1Click(); });
    // Edit1 names the tag Button2Click works on.
    sp->Edit1->setText(QStringLiteral("245"));
    time("period at 245 end", [&] { sp->Button2Click(); });
    time("300 spacing", [&] { sp->Button3Click(); });
    // Both boxes stay checked for the rest of this N's form runs.
    sp->ckDelPage->setChecked(true);
    sp->ckDelSize->setChecked(true);
    time("300 units removed", [&] { sp->Button6Click(); });
    sp->RadioButton5->setChecked(true);
    time("653 spacing", [&] { sp->Button7Click(); });
    sp->CheckBox4->setChecked(true);
    sp->CheckBox5->setChecked(true);
    time("ISBD punctuation", [&] { sp->Button4Click(); });

    // One button serves all three schemes; the combo index chooses which table the marks come
    // from.
    bench->Author_code_combo1->setCurrentIndex(kLeejaeshul6);
    time("author marks 이재철 6표", [&] { bench->advbtn_batchauthorcodeinsertClick(); });
    bench->Author_code_combo1->setCurrentIndex(kJangilse);
    time("author marks 장일세", [&] { bench->advbtn_batchauthorcodeinsertClick(); });
    bench->Author_code_combo1->setCurrentIndex(kCutter);
    time("author marks Cutter-Sanborn", [&] { bench->advbtn_batchauthorcodeinsertClick(); });

    // The worksheet load is timed on its own with a separate timer, outside time(): no fill runs,
    // and the CPU column is left blank.
    bench->AdvGlassButton4Click();
    TfrmRegNumIns* reg = frmRegNumIns;
    QElapsedTimer load;
    load.start();
    reg->LoadSheet(sheetFile);
    // nsecsElapsed / 1e3 / n turns nanoseconds into microseconds per row.
    std::printf("%-34s %8d %9.3f %9s %12.2f\n", "worksheet loaded (.xlsx)", n, load.nsecsElapsed() / 1e9, "",
                load.nsecsElapsed() / 1e3 / n);
    reg->Edit1->setText(QStringLiteral("049"));
    reg->Edit2->setText(QStringLiteral("001"));
    reg->Edit3->setText(QStringLiteral("049"));
    time("registration numbers and prices", [&] { reg->Button2Click(); });
  }
  // The window is deleted while QApplication still exists, since Qt widgets must not outlive the
  // application object.
  delete bench;
  return 0;
}
