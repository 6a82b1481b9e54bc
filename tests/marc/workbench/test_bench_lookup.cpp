// The work bench's small tools: the DDC/LC/subject look-up and the subject heading it adds, the panels
// dragged over the window, the editors opened once, rows added and removed one at a time, and the Excel
// download of the ISBN list and project grids.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QPushButton>

#include "BenchTestUtil.h"
#include "marc/editor/NewMarc.h"
#include "marc/workbench/BenchLookup.h"
#include "platform/SheetReader.h"
#include "support/SmallDisk.h"

using namespace Bench;
using namespace BenchTest;

namespace {

class LookupTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    TestDb::truncate({"CONVERT_DDC_LC"});
    db().exec(
        "insert into CONVERT_DDC_LC (NO, DDC, LC, SUBJECT) values "
        "(1, '004', 'QA76', 'Computer science'), (2, '005.1', 'QA76.6', 'Computer programming'), "
        "(3, '005.133', 'QA76.73', 'Programming languages'), (4, '028.5', 'PN1009', 'Children''s literature'), "
        "(5, '895.734', 'PL994', 'Korean fiction--21st century'), (6, '833.912', 'PT2617', 'German fiction'), "
        "(7, '100', 'B1', 'Philosophy'), (8, '', '', '')");
  }
  static QStringList Column(const Grid* g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->cell(r, col);
    return out;
  }
  template <class T>
  static qsizetype OpenCount() {
    return TestKit::OpenWindows<T>().size();
  }
};

}  // namespace

TEST_F(LookupTest, FindsByDdcAndLcPrefixAndBySubjectAnywhereAQuoteIncluded) {
  TfrmMarcDown* w = bench();
  const struct {
    int kind;
    QString text;
    QStringList numbers;  // column "No" of the results, then the one empty row
  } cases[] = {
      {0, "00", {"1", "2", "3", ""}},
      {0, " 005.1 ", {"2", "3", ""}},
      {1, "QA76.", {"2", "3", ""}},
      {2, "fiction", {"5", "6", ""}},
      {2, "Children's", {"4", ""}},
      {2, "'; drop table CONVERT_DDC_LC; --", {""}},
      {0, "9", {""}},
  };
  for (const auto& c : cases) {
    w->ComboBox2->setCurrentIndex(c.kind);
    w->Edit13->setText(c.text);
    EXPECT_EQ(Column(w->StringGrid5, 0), c.numbers) << c.text.toStdString();
  }
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  EXPECT_EQ(db().scalar("select count(*) from CONVERT_DDC_LC").toInt(), 8);

  // Clearing the text keeps the last results; so does a kind with nothing chosen.
  w->ComboBox2->setCurrentIndex(2);
  w->Edit13->setText("Korean");
  w->Edit13->setText("");
  EXPECT_EQ(Column(w->StringGrid5, 3), QStringList({"Korean fiction--21st century", ""}));
  w->ComboBox2->setCurrentIndex(-1);
  w->Edit13->setText("Philo");
  EXPECT_EQ(Column(w->StringGrid5, 3), QStringList({"Korean fiction--21st century", ""}));
}

TEST_F(LookupTest, ADoubleClickPutsThe650AmongTheSubjectFieldsOfTheActiveMemo) {
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(3);
  w->ComboBox2->setCurrentIndex(0);
  w->Edit13->setText("895");
  const QString record = Record("9788936434120", "소년이 온다", "한강", {"650 8$a한국 현대 소설%", "7001 $a한강%"});
  // The memo in the order the user left it: the leader last, the fields shuffled.
  QStringList shuffled = SplitLines(record);
  std::reverse(shuffled.begin(), shuffled.end());
  SetMemoText(w->Memo6, JoinLines(shuffled));
  w->StringGrid5->setCurrentCell(0, 3);
  w->StringGrid5DblClick();
  const QStringList lines = SplitLines(MemoText(w->Memo6));
  EXPECT_EQ(lines.first(), "000nam k");
  // The lines sorted by tag alone (not as whole texts): the fields of one tag in the
  // order the clerk left them (here the two 020s reversed), the heading after the record's own 650.
  const int at = static_cast<int>(lines.indexOf("650 1$aKorean fiction--21st century%"));
  ASSERT_GT(at, 0);
  EXPECT_EQ(lines[at - 1], "650 8$a한국 현대 소설%");
  EXPECT_EQ(lines[at + 1], "7001 $a한강%");
  QStringList expected = SplitLines(record);
  expected.insert(expected.indexOf("650 8$a한국 현대 소설%") + 1, "650 1$aKorean fiction--21st century%");
  const qsizetype first020 = expected.indexOf("020  $a9788936434120 :$c15000%");
  expected.swapItemsAt(first020, first020 + 1);
  expected.move(expected.indexOf("9500 $b\\15000%"), expected.size() - 1);  // Record() puts the 950 before the added lines
  EXPECT_EQ(MemoText(w->Memo6), JoinLines(expected));
  // The row is not touched: the record reaches it when the user applies the memo.
  EXPECT_EQ(w->AdvStringGrid4->cell(0, kRecord), "");

  // Other pages write into their own memo; an empty memo gets the heading as its only line, a result
  // row without subject an empty subfield.
  w->PageControl1->setCurrentIndex(1);
  SetMemoText(w->Memo7, "");
  w->StringGrid5->setCurrentCell(1, 3);
  w->StringGrid5DblClick();
  EXPECT_EQ(MemoText(w->Memo7), "650 1$a%\r\n");
  EXPECT_EQ(WithSubjectHeading("000nam k", "Cooking"), "000nam k\r\n650 1$aCooking%\r\n");
}

TEST_F(LookupTest, ThePanelsFollowTheMouseInsideTheWindow) {
  TfrmMarcDown* w = bench();
  w->resize(1270, 750);
  for (QWidget* panel : {static_cast<QWidget*>(w->Panel2), static_cast<QWidget*>(w->Panel6)}) {
    panel->move(100, 100);
    panel->show();
    const QPoint grip(panel->width() / 2, 4);  // the panel's own surface, above its controls
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(50, 30)), QPointF(panel->mapToGlobal(grip + QPoint(50, 30))),
                     Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, grip + QPoint(50, 30));
    EXPECT_EQ(panel->pos(), QPoint(150, 130));
    // Never beyond the window's edge.
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    QMouseEvent far(QEvent::MouseMove, QPointF(grip + QPoint(5000, 5000)),
                    QPointF(panel->mapToGlobal(grip + QPoint(5000, 5000))), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel, &far);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, grip);
    EXPECT_EQ(panel->pos(), QPoint(w->width() - panel->width(), w->height() - panel->height()));
  }
  w->Button15Click();
  EXPECT_FALSE(w->Panel2->isVisible());
}

TEST_F(LookupTest, EachEditorOpensOnceAndTheLabelPrintIsNotThere) {
  Store(7, "9788936434120", "소년이 온다", "ofcA");
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(3);
  QStringList row(kWorkCols);
  row[kSno] = "7";
  row[kRecord] = Record("9788936434120", "소년이 온다");
  w->AdvStringGrid4->clearRows();
  w->AdvStringGrid4->appendRecordRows({row});

  // The title row and the check-box column open nothing.
  w->AdvStringGrid4DblClick(-1, 3);
  w->AdvStringGrid4DblClick(0, 0);
  EXPECT_EQ(OpenCount<TfrmMakeMarc>(), 0);
  w->AdvStringGrid4DblClick(0, 3);
  w->AdvStringGrid4DblClick(0, 6);
  EXPECT_EQ(OpenCount<TfrmMakeMarc>(), 1);
  EXPECT_EQ(frmMakeMarc->size(), QSize(899, 780));

  w->Btn_NewMarcClick();
  frmNewMarc->resize(950, 700);
  w->Button22->click();
  EXPECT_EQ(OpenCount<TfrmNewMarc>(), 1);
  // The open one is brought forward as it is.
  EXPECT_EQ(frmNewMarc->size(), QSize(950, 700));
  delete frmNewMarc.data();
  w->Btn_NewMarcClick();
  EXPECT_EQ(frmNewMarc->size(), QSize(912, 688));

  w->AdvGlassButton18->click();
  EXPECT_EQ(dialogs_.lastMessage(), "기능 개발진행중...");
}

TEST_F(LookupTest, OneRowAddedAboveOrBelowOrNotAndOneRowRemoved) {
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(1);
  TRecordGrid* g = w->AdvStringGrid1;
  Rows rows;
  for (const char* title : {"가", "나", "다"}) {
    QStringList r(kRecordCols);
    r[kTitle] = QString::fromUtf8(title);
    rows << r;
  }
  g->clearRows();
  g->appendRecordRows(rows);
  g->numberRows(kNo);
  g->setChecked(0, true);

  g->setCurrentCell(0, kTitle);
  dialogs_.answer(1);  // above
  w->AdvGlassButton43->click();
  EXPECT_EQ(Column(g, kTitle), QStringList({"", "가", "나", "다"}));
  EXPECT_EQ(Column(g, kNo), QStringList({"1", "2", "3", "4"}));
  EXPECT_FALSE(g->isChecked(0));
  EXPECT_TRUE(g->isChecked(1));
  EXPECT_EQ(dialogs_.shown.back().caption, "알림");
  EXPECT_EQ(dialogs_.shown.back().text, "선택한 행 위에 추가 [예],   아래에 추가 [아니오],   추가 취소 [취소]   ");

  g->setCurrentCell(3, kTitle);
  dialogs_.answer(0);  // below
  w->AdvGlassButton43->click();
  EXPECT_EQ(Column(g, kTitle), QStringList({"", "가", "나", "다", ""}));

  dialogs_.answer(-1);
  w->AdvGlassButton43->click();
  EXPECT_EQ(g->rowCount(), 5);
  EXPECT_EQ(dialogs_.lastMessage(), "취소되었습니다.          ");

  g->setCurrentCell(2, kTitle);
  dialogs_.answer(false);
  w->AdvGlassButton45->click();
  EXPECT_EQ(g->rowCount(), 5);
  dialogs_.answer(true);
  w->AdvGlassButton45->click();
  EXPECT_EQ(Column(g, kTitle), QStringList({"", "가", "다", ""}));
  EXPECT_EQ(Column(g, kNo), QStringList({"1", "2", "3", "4"}));
  EXPECT_EQ(dialogs_.shown.back().text, "선택한 행을 삭제할까요?.");

  // The last row gone leaves one empty row to work on.
  w->PageControl1->setCurrentIndex(3);
  w->AdvStringGrid4->setCurrentCell(0, kTitle);
  dialogs_.answer(true);
  w->AdvGlassButton37->click();
  EXPECT_EQ(w->AdvStringGrid4->rowCount(), 1);
  EXPECT_EQ(w->AdvStringGrid4->rowTexts(0).join(QString()), "");
}

TEST_F(LookupTest, TheDownloadKeepsIsbnsAndCodesAsTypedAndCutsOverlongCells) {
  TfrmMarcDown* w = bench();
  TRecordGrid* g = w->AdvStringGrid1;
  QStringList a(kRecordCols), b(kRecordCols);
  a[kNo] = "1";
  a[kSno] = "12";
  a[kIsbn] = "0123456789";
  a[kSearchIsbn] = "9780123456786";
  a[kRegNo] = "007";
  a[kTitle] = "어린 왕자";
  a[kPubYear] = "2015";
  a[kKdc] = "813.60";
  a[kCallClass] = "007";
  a[kRecord] = Record("0123456789", "어린 왕자");
  b[kNo] = "2";
  b[kIsbn] = "8936434128";
  b[kTitle] = "긴 마크";
  b[kKdc] = "813.6";
  b[kRecord] = QString(40000, u'가');
  g->clearRows();
  g->appendRecordRows({a, b});

  const QString path = TestKit::TempDir() + "/목록 다운로드";
  dialogs_.answer(path);
  w->AdvGlassButton42->click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "엑셀다운로드 완료\r\n\r\n32,767자가 넘는 셀 1개는 앞의 32,767자만 저장되었습니다.");
  SheetReader sheet(path + ".xlsx");
  EXPECT_EQ(sheet.lastRow(), 3);
  EXPECT_EQ(sheet.lastCol(), 26);
  EXPECT_EQ(sheet.cell(1, 4), "ISBN");
  EXPECT_EQ(sheet.cell(1, 20), "440 a(총서명)");
  EXPECT_EQ(sheet.cell(2, 4), "0123456789");
  EXPECT_EQ(sheet.cell(2, 5), "9780123456786");
  EXPECT_EQ(sheet.cell(2, 6), "007");
  EXPECT_EQ(sheet.cell(2, 10), "2015");
  EXPECT_EQ(sheet.cell(2, 11), "813.60");
  EXPECT_EQ(sheet.cell(2, 13), "007");
  EXPECT_EQ(sheet.cell(2, 22), a[kRecord]);
  EXPECT_EQ(sheet.cell(3, 11), "813.6");
  EXPECT_EQ(sheet.cell(3, 22), QString(32767, u'가'));

  // Page 3's grid, all 30 columns; a cancelled dialog writes nothing and says nothing.
  QStringList work(kWorkCols);
  work[kIsbn] = "0060935464";
  work[kFirstRegId] = "admin";
  work[kFirstRegDate] = "2024-06-12 09:30:00";
  w->AdvStringGrid4->clearRows();
  w->AdvStringGrid4->appendRecordRows({work});
  dialogs_.answer(QVariant());
  const int said = static_cast<int>(dialogs_.messages().size());
  w->AdvGlassButton44->click();
  EXPECT_EQ(dialogs_.messages().size(), said);
  dialogs_.answer(path + "2.xlsx");
  w->AdvGlassButton44->click();
  SheetReader work3(path + "2.xlsx");
  EXPECT_EQ(work3.lastCol(), 30);
  EXPECT_EQ(work3.cell(1, 30), "수정등록일");
  EXPECT_EQ(work3.cell(2, 4), "0060935464");
  EXPECT_EQ(work3.cell(2, 28), "2024-06-12 09:30:00");

  // A name chosen without ".xlsx" whose workbook is there already: asked first, 아니오 ready; declined,
  // the file stays as it was.
  dialogs_.clear();
  dialogs_.answer(path);
  dialogs_.answer(false);
  w->AdvGlassButton42->click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  EXPECT_EQ(SheetReader(path + ".xlsx").lastRow(), 3);
  dialogs_.answer(path);
  dialogs_.answer(true);
  w->AdvGlassButton44->click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  EXPECT_EQ(SheetReader(path + ".xlsx").lastCol(), 30);
}

TEST_F(LookupTest, AFullDiskKeepsTheOldWorkbook) {
  TfrmMarcDown* w = bench();
  // Records that do not pack small: far more than the disk holds.
  Rows rows;
  quint32 seed = 12345;
  for (int i = 0; i < 20; ++i) {
    QStringList a(kRecordCols);
    a[kIsbn] = "0123456789";
    QString text;
    for (int c = 0; c < 20000; ++c) {
      seed = seed * 1103515245u + 12345u;
      text += QChar(0xAC00 + (seed >> 8) % 11172);
    }
    a[kRecord] = text;
    rows << a;
  }
  w->AdvStringGrid1->clearRows();
  w->AdvStringGrid1->appendRecordRows(rows);
  const QString dir = TestKit::TempDir() + "/full";
  QDir().mkpath(dir);
  const QString path = dir + "/목록.xlsx";
  QString why;
  const auto got = TestKit::OnSmallDisk(
      dir,
      [&] {
        QFile old(path);
        old.open(QIODevice::WriteOnly);
        old.write("old");
        old.close();
        dialogs_.clear();
        dialogs_.answer(path);
        w->AdvGlassButton42Click();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QStringList{dialogs_.messages().join(u'|'), QString::fromLatin1(f.readAll()),
                           QDir(dir).entryList(QDir::Files | QDir::Hidden).join(u' ')};
      },
      &why);
  if (!got) GTEST_SKIP() << why.toStdString();
  EXPECT_EQ(*got, QStringList({QStringLiteral("\"%1\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다").arg(path), "old",
                               "목록.xlsx"}));
}
