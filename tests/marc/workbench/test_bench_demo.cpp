// The demo records of ./run.sh (db/demo/) are stored as the program stores a record: the columns beside each
// record are those the program takes from it, and its text is the text an apply of it stores, so that an
// apply of one added line changes that line only.
#include <QLabel>

#include "BenchTestUtil.h"
#include "FakeRecordRows.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/record/RecordLines.h"
#include "marc/workbench/BenchApply.h"

using namespace Bench;
using namespace BenchTest;

namespace {

class DemoTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    TestDb::truncate({"MARCTEMP", "CONVERT_DDC_LC", "projectMng", "project_excel", "project_tmpMarc"});
    for (const char* f : {"db/demo/05_marc.sql", "db/demo/06_editor.sql", "db/demo/07_workbench.sql", "db/demo/07_projects.sql"})
      TestDb::loadFile(QString::fromLatin1(f));
  }
  static constexpr const char* kColumns = "NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE, GUBUN, COMPANY";
  Rows Stored() { return db().rows(QStringLiteral("select %1, MARCFILE from MARCTEXT order by NO").arg(kColumns)); }
};

}  // namespace

// Every demo record: its ISBN, title, title key, author, publisher and year are those the program takes from
// its text (MarcText::ColumnsOfRecord), and its text is what an apply of it as it stands stores.
TEST_F(DemoTest, EveryDemoRecordIsStoredAsTheProgramStoresIt) {
  const Rows rows = Stored();
  ASSERT_GE(rows.size(), 8);
  for (const QStringList& r : rows) {
    SCOPED_TRACE(r.value(0).toStdString());
    const QString record = r.value(11);
    const MarcText::Columns c = MarcText::ColumnsOfRecord(record);
    EXPECT_EQ(r.mid(1, 6), QStringList({c.isbn, c.title, c.titleKey, c.author, c.publisher, c.pubyear}));
    EXPECT_EQ(AppliedRecordText(record, 0), record);
  }
}

// Each demo record applied with one added line (through the apply step, as the office that owns it, level 9):
// its stored text gains that line in its place and nothing else changes but the edit time. Record 901 the
// same through page 1 of the window: its title stays "소년이 온다", as the program takes it from the record.
TEST_F(DemoTest, ADemoRecordAppliedWithOneAddedLineChangesThatLineOnly) {
  const QString note = QStringLiteral("590  $a데모에서 넣은 주기%");
  for (const QStringList& before : Stored()) {
    SCOPED_TRACE(before.value(0).toStdString());
    TestDb::LoginAs(before.value(10).isEmpty() ? QStringLiteral("haneul") : before.value(10), "9");
    FakeRecordRows rows;
    const int r = rows.addRecord(before.value(11));
    rows.setCell(r, kSno, before.value(0));
    const ApplyResult applied = ApplyRecord(db(), LoginContext, rows, r, before.value(11) + note + "\r\n", true, false, kNow);
    EXPECT_EQ(applied.outcome, ApplyResult::Updated);
    const QStringList after = db().rows(QStringLiteral("select %1, MARCFILE from MARCTEXT where NO = :no").arg(kColumns),
                                        {{":no", before.value(0)}})
                                  .value(0);
    QStringList expected = before;
    expected[8] = kNow.toString("yyyyMMddHHmmss");
    QStringList lines = SplitLines(before.value(11));
    MarcLines::InsertField(lines, note);
    expected[11] = JoinLines(lines);
    EXPECT_EQ(after, expected);
  }
}

TEST_F(DemoTest, Record901AppliedOnPage1KeepsItsColumns) {
  TestDb::LoginAs("haneul", "9");
  const QStringList before = db().rows(QStringLiteral("select %1 from MARCTEXT where NO = 901").arg(kColumns)).value(0);
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(1);
  SetMemoText(w->Memo1, "9788936434120");
  w->AdvSearchEXEClick();
  w->Chk_DBUP2->setChecked(true);
  ASSERT_EQ(w->AdvStringGrid1->cell(0, kSno), "901");
  const QString title = w->AdvStringGrid1->cell(0, kTitle);
  w->AdvStringGrid1->setCurrentCell(0, kTitle);
  w->AdvStringGrid1->showInMemo(0);
  SetMemoText(w->Memo7, MemoText(w->Memo7) + "500  $a주기%\r\n");
  w->Button27->click();
  EXPECT_EQ(w->StatusPanel1->text(), StoredText());
  QStringList after = db().rows(QStringLiteral("select %1 from MARCTEXT where NO = 901").arg(kColumns)).value(0);
  EXPECT_EQ(after[8], kNow.toString("yyyyMMddHHmmss"));
  after[8] = before[8];
  EXPECT_EQ(after, before);
  // The row shows the title it showed.
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kTitle), title);
}

// Each demo project's work rows are copies of its own office's records, so a clerk of that office stores every
// one of them: each row applied unchanged on the project page is stored, and nobody is refused.
TEST_F(DemoTest, EachDemoProjectHoldsItsOwnOfficesRecords) {
  const Rows projects = db().rows("select projectCode, companycode from projectMng order by no");
  ASSERT_EQ(projects.size(), 2);
  EXPECT_EQ(db().rows("select t.projectcode, t.no, m.COMPANY, p.companycode from project_tmpMarc t "
                      "join projectMng p on p.projectCode = t.projectcode join MARCTEXT m on m.NO = t.sno "
                      "where m.COMPANY <> p.companycode"),
            Rows());
  for (const QStringList& project : projects) {
    SCOPED_TRACE(project.join(u' ').toStdString());
    TestKit::DeleteWindows<WorkWindow>();
    TestDb::LoginAs(project[1], project[1] == "haneul" ? "9" : "2");
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(3);
    w->Edit12->setText("목록");
    w->Button13->click();
    int at = -1;
    for (int r = 0; r < w->AdvStringGrid6->rowCount(); ++r)
      if (w->AdvStringGrid6->cell(r, 2) == project[0]) at = r;
    ASSERT_GE(at, 0);
    w->AdvStringGrid6Click(at);
    w->Chk_DBUP4->setChecked(true);
    TRecordGrid* g = w->AdvStringGrid4;
    int stored = 0;
    for (int r = 0; r < g->rowCount(); ++r) {
      if (g->cell(r, kRecord).isEmpty()) continue;
      dialogs_.clear();
      g->setCurrentCell(r, kTitle);
      g->showInMemo(r);
      w->setStatusText(QString());
      w->Button21->click();
      EXPECT_EQ(dialogs_.messages(), QStringList()) << r;
      EXPECT_EQ(w->StatusPanel1->text(), ProjectStoredText()) << r;
      ++stored;
    }
    EXPECT_GE(stored, 2);
  }
}
