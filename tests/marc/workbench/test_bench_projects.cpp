// Joint-work projects on the work bench: a customer's workbook registered with its matching stored
// records, projects found by office, opened, looked up again, applied, written back and saved.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QComboBox>
#include <algorithm>
#include <barrier>
#include <thread>

#include "BenchTestUtil.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/workbench/BenchProjects.h"
#include "platform/AppError.h"

using namespace Bench;
using namespace BenchTest;

namespace {

const QString kStamp = QStringLiteral("2024-03-05 07:08:09");

// A clerk of ofcA, the office the fixture's projects are registered for.
TLoginContext Clerk(const QString& user) {
  TLoginContext c;
  c.UserId = user;
  c.OfficeCode = QStringLiteral("ofcA");
  c.AdminLevel = QStringLiteral("3");
  return c;
}

class ProjectTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    TestDb::truncate({"projectMng", "project_excel", "project_tmpMarc"});
    db().exec("drop trigger if exists reject_row");
  }
  void TearDown() override {
    db().exec("drop trigger if exists reject_row");
    Fixture::TearDown();
  }
  // The three stored records the fixture sheets ask for: of another office, of the own, of the maker's.
  void StoreBooks() {
    Store(1, "9788932917245", "어린 왕자", "ofcB");
    Store(2, "9788936434120", "엄마를 부탁해", "ofcA");
    Store(3, "9780060935467", "To kill a mockingbird", "haneul");
  }
  // Loads the sheet and looks up its records on page 2.
  TfrmMarcDown* LoadAndLookUp(const QString& fixture) {
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(2);
    dialogs_.answer(TestKit::FixturePath("workbench/" + fixture));
    w->Button8->click();
    w->Button9->click();
    return w;
  }
  Rows Table(const QString& sql) { return db().rows(sql); }
  int Count(const QString& table) { return db().scalar("select count(*) from " + table).toInt(); }
  int Stored() { return Count("projectMng") + Count("project_excel") + Count("project_tmpMarc"); }
  static QStringList Column(const Grid* g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->cell(r, col);
    return out;
  }
  // A project of three work rows, stored as a registration leaves it, then opened on page 3.
  TfrmMarcDown* OpenProject() {
    StoreBooks();
    RegisterProject(db(), {"jt_1", "봄 목록", "user9", "ofcA"}, {{"1", "9788932917245", "어린 왕자"}},
                    {WorkRow("1", "1", "9788932917245", "어린 왕자", Record("9788932917245", "어린 왕자")),
                     WorkRow("2", "2", "9788936434120", "엄마를 부탁해", Record("9788936434120", "엄마를 부탁해")),
                     WorkRow("3", "0", "9788990000002", "", "")},
                    QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(3);
    w->Edit12->setText("봄");
    w->Button13->click();
    w->AdvStringGrid6Click(0);
    return w;
  }
  static QStringList WorkRow(const QString& no, const QString& sno, const QString& isbn, const QString& title,
                             const QString& record) {
    QStringList row(kWorkCols);
    row[kNo] = no;
    row[kSno] = sno;
    row[kIsbn] = isbn;
    row[kTitle] = title;
    row[kRecord] = record;
    return row;
  }
  void RejectIsbnOnInsert(const QString& table, const QString& isbn) {
    db().exec("create trigger reject_row before insert on " + table +
              " for each row begin if NEW.isbn = '" + isbn +
              "' then signal sqlstate '45000' set message_text = 'row rejected'; end if; end");
  }
};

}  // namespace

TEST_F(ProjectTest, RegistersAProjectFromXlsAndXlsxIntoTheThreeTables) {
  StoreBooks();
  for (const QString fixture : {"project.xls", "project.xlsx"}) {
    SCOPED_TRACE(fixture.toStdString());
    TestDb::truncate({"projectMng", "project_excel", "project_tmpMarc"});
    TfrmMarcDown* w = LoadAndLookUp(fixture);
    EXPECT_EQ(w->Label25->text(), "6");
    EXPECT_EQ(Column(w->AdvStringGrid5, 1),
              QStringList({"9788932917245", "8936434128", "9788990000002", "12345", "", "0060935464"}));
    EXPECT_EQ(w->AdvStringGrid5->rowTexts(2), QStringList({"3", "9788990000002", "없는 책", "김없음", "없는출판", "2020",
                                                           "12,000", "원"}));
    EXPECT_EQ(w->AdvStringGrid5->cell(5, 6), "15.5");

    // Found in any office by the ISBN or its twin; a short ISBN and an empty one look nothing up.
    TRecordGrid* g = w->AdvStringGrid3;
    EXPECT_EQ(w->Label26->text(), "6");
    EXPECT_EQ(Column(g, kNo), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Column(g, kSno), QStringList({"1", "2", "", "", "", "3"}));
    EXPECT_EQ(Column(g, kIsbn), QStringList({"9788932917245", "9788936434120", "", "", "", "9780060935467"}));
    EXPECT_EQ(Column(g, kSearchIsbn),
              QStringList({"9788932917245", "8936434128", "9788990000002", "12345", "", "0060935464"}));
    EXPECT_EQ(g->cell(0, kKdc), "813.6");
    EXPECT_EQ(g->cell(0, kRecord), Record("9788932917245", "어린 왕자"));
    EXPECT_EQ(g->rowTexts(3).join(QString()), "412345");
    EXPECT_EQ(g->checkedCount(), 0);

    w->Edit10->setText("  봄 학기 목록 ");
    w->Edit11->setText(" jt_" + fixture + " ");
    w->Button12->click();
    EXPECT_EQ(w->Label29->text(), "업로드완료");
    EXPECT_EQ(Table("select no, projectCode, ProjectName, regManager, regdate, completeYn, nappumYn, companycode "
                    "from projectMng"),
              Rows({{"1", "jt_" + fixture, "봄 학기 목록", "user1", kStamp, "", "", "ofcA"}}));
    EXPECT_EQ(Table("select no, isbn, title, author, publisher, pubyear, price, unit from project_excel order by id"),
              Rows({{"1", "9788932917245", "어린 왕자", "생텍쥐페리", "열린책들", "2015", "9800", "원"},
                    {"2", "8936434128", "엄마를 부탁해", "신경숙", "창비", "2008", "10000", "원"},
                    {"3", "9788990000002", "없는 책", "김없음", "없는출판", "2020", "12,000", "원"},
                    {"4", "12345", "짧은 ISBN", "이짧음", "짧은출판", "2021", "5000", "원"},
                    {"5", "", "ISBN 없음", "박없음", "없음출판", "2022", "7000", "원"},
                    {"6", "0060935464", "To kill a mockingbird", "Harper Lee", "Perennial Classics", "2002", "15.5",
                     "USD"}}));
    EXPECT_EQ(Table("select no, isbn, sno, title, firstregid, firstregdate, modifyid, modifydate, projectcode "
                    "from project_tmpMarc order by id"),
              Rows({{"1", "9788932917245", "1", "어린 왕자", "user1", kStamp, "user1", kStamp, "jt_" + fixture},
                    {"2", "9788936434120", "2", "엄마를 부탁해", "user1", kStamp, "user1", kStamp, "jt_" + fixture},
                    {"3", "9788990000002", "0", "", "user1", kStamp, "user1", kStamp, "jt_" + fixture},
                    {"4", "12345", "0", "", "user1", kStamp, "user1", kStamp, "jt_" + fixture},
                    {"5", "", "0", "", "user1", kStamp, "user1", kStamp, "jt_" + fixture},
                    {"6", "9780060935467", "3", "To kill a mockingbird", "user1", kStamp, "user1", kStamp,
                     "jt_" + fixture}}));
    EXPECT_EQ(db().scalar("select marctext from project_tmpMarc where no = 1").toString(),
              Trim(Record("9788932917245", "어린 왕자")));
    EXPECT_EQ(db().scalar("select marctext from project_tmpMarc where no = 3").toString(), "");
  }
}

TEST_F(ProjectTest, ABadRowStoresNothingAndSaysWhichAndWhy) {
  StoreBooks();
  TfrmMarcDown* w = LoadAndLookUp("project_badno.xlsx");
  w->Edit10->setText("봄 목록");
  w->Button12->click();
  EXPECT_EQ(dialogs_.lastMessage(), "작업목록을 등록하지 못했습니다. 아무것도 저장되지 않았습니다.\r\r"
                                    "엑셀 4행: A열(no) 칸에는 정수만 넣을 수 있습니다: 셋");
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(w->Label29->text(), "");

  // A work row whose number was typed over.
  w = LoadAndLookUp("project.xlsx");
  w->AdvStringGrid3->setCell(1, kNo, "2번");
  w->Button12->click();
  EXPECT_EQ(dialogs_.lastMessage(), "작업목록을 등록하지 못했습니다. 아무것도 저장되지 않았습니다.\r\r"
                                    "마크목록 2번째 행: No 칸에는 정수만 넣을 수 있습니다: 2번");
  EXPECT_EQ(Stored(), 0);
  // A number no column holds is told so, as every cell tells it.
  w->AdvStringGrid3->setCell(1, kNo, "2147483648");
  w->Button12->click();
  EXPECT_EQ(dialogs_.lastMessage(), "작업목록을 등록하지 못했습니다. 아무것도 저장되지 않았습니다.\r\r"
                                    "마크목록 2번째 행: No 칸의 값이 너무 큽니다 (2147483647까지): 2147483648");
  EXPECT_EQ(Stored(), 0);

  // A row the database refuses after the project and the sheet went in: all of it is rolled back.
  w->AdvStringGrid3->setCell(1, kNo, "2");
  RejectIsbnOnInsert("project_tmpMarc", "12345");
  w->Button12->click();
  EXPECT_EQ(dialogs_.lastMessage(), "작업목록을 등록하지 못했습니다. 아무것도 저장되지 않았습니다.\r\r"
                                    "마크목록 4번째 행: 데이터베이스 오류 1644: \"row rejected\"");
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(w->Label29->text(), "");

  // The steps' own refusals.
  const struct {
    QString name, excelCount, markCount, code, said;
  } refusals[] = {
      {" ", "6", "6", "jt_1", "작업명을 입력하세요"},
      {"목록", "0", "6", "jt_1", "업데이트할 엑셀목록이 없습니다."},
      {"목록", "6", "0", "jt_1", "업데이트할 마크목록이 없습니다."},
      {"목록", "6", "6", "  ", "작업코드를 입력하세요"},
  };
  for (const auto& r : refusals) {
    w->Edit10->setText(r.name);
    w->Label25->setText(r.excelCount);
    w->Label26->setText(r.markCount);
    w->Edit11->setText(r.code);
    w->Button12->click();
    EXPECT_EQ(dialogs_.lastMessage(), r.said);
  }
  EXPECT_EQ(Stored(), 0);
}

// A file that is no workbook, loaded over a sheet that was looked up: refused, and nothing of the sheet before
// stays to be registered.
TEST_F(ProjectTest, AFileThatIsNoWorkbookLeavesNothingToRegister) {
  TfrmMarcDown* w = LoadAndLookUp("project.xlsx");
  w->Edit10->setText("봄 목록");
  // A cancelled dialog changes nothing.
  dialogs_.answer(QVariant());
  w->Button8->click();
  EXPECT_EQ(w->Label25->text(), "6");
  const QString notes = TestKit::TempDir() + "/목록.xlsx";
  QFile f(notes);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no,isbn\r\n1,9788932917245\r\n");
  f.close();
  for (const QString& file : {notes, TestKit::TempDir() + "/없는 파일.xls"}) {
    dialogs_.answer(file);
    w->Button8->click();
    EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-")) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(w->Label25->text(), "0");
    EXPECT_EQ(w->Label26->text(), "0");
    EXPECT_EQ(w->AdvStringGrid5->cell(0, 1), "");
    dialogs_.clear();
    w->Button12->click();
    EXPECT_EQ(dialogs_.messages(), QStringList({"업데이트할 엑셀목록이 없습니다."}));
  }
  EXPECT_EQ(Stored(), 0);
}

TEST_F(ProjectTest, TheMakersOfficeFindsEveryOfficesProjectsAnotherOnlyItsOwn) {
  db().exec("insert into projectMng (no, projectCode, ProjectName, regManager, regdate, companycode) values "
            "(1, 'a1', '봄 목록', 'u', now(), 'ofcA'), (2, 'b1', '봄 목록 2', 'u', now(), 'ofcB'), "
            "(3, 'h1', '본사 봄 목록', 'u', now(), 'haneul'), (4, 'a2', '가을', 'u', now(), 'ofcA'), "
            "(5, 'a3', '100% 목록', 'u', now(), 'ofcA')");
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(3);
  const struct {
    QString office, text;
    QStringList codes;
  } cases[] = {
      {"ofcA", "목록", {"a1", "a3"}},
      {"ofcB", "목록", {"b1"}},
      {"haneul", "목록", {"a1", "b1", "h1", "a3"}},
      {"haneul", "봄", {"a1", "b1", "h1"}},
      {"ofcC", "목록", {""}},
      {"haneul", "' or '1'='1", {""}},
  };
  for (const auto& c : cases) {
    TestDb::LoginAs(c.office);
    w->Edit12->setText(c.text);
    w->Button13->click();
    EXPECT_EQ(Column(w->AdvStringGrid6, 2), c.codes) << c.office.toStdString() << " " << c.text.toStdString();
  }
  EXPECT_EQ(Column(w->AdvStringGrid6, 1), QStringList({""}));
  w->Edit12->setText("  ");
  w->Button13->click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 작업명을 입력하세요.");

  // A project is opened by its code as the search lists it: another office's code is refused by name and
  // shows nothing; the maker's office opens every office's.
  db().exec("insert into project_excel (projectcode, no, isbn, title) values ('b1', 1, '9788936434120', 'B 서명')");
  for (const char* office : {"ofcA", "ofcC"}) {
    TLoginContext clerk;
    clerk.OfficeCode = office;
    for (const auto& read : {std::function<Rows()>([&] { return ProjectSheetRows(db(), clerk, "b1"); }),
                             std::function<Rows()>([&] { return ProjectWorkRows(db(), clerk, "b1"); })})
      EXPECT_EQ(TestKit::ErrorOf([&] { read(); }), OtherOfficesProjectReadText("b1", {"ofcB"})) << office;
  }
  TLoginContext maker;
  maker.OfficeCode = "haneul";
  EXPECT_EQ(ProjectSheetRows(db(), maker, "b1").size(), 1);
  TLoginContext own;
  own.OfficeCode = "ofcB";
  EXPECT_EQ(ProjectSheetRows(db(), own, "b1").size(), 1);
}

TEST_F(ProjectTest, OpeningShowsTheSheetAndTheWorkRowsWithRegistrantAndDates) {
  // Page 1's grid is not touched by it.
  TfrmMarcDown* w = bench();
  w->AdvStringGrid1->setCell(0, kTitle, "그대로");
  w = OpenProject();
  EXPECT_EQ(w->Label30->text(), "jt_1");
  EXPECT_EQ(w->AdvStringGrid7->rowTexts(0), QStringList({"1", "9788932917245", "어린 왕자", "", "", "", "", ""}));
  TRecordGrid* g = w->AdvStringGrid4;
  ASSERT_EQ(g->rowCount(), 3);
  EXPECT_EQ(Column(g, kNo), QStringList({"1", "2", "3"}));
  EXPECT_EQ(Column(g, kSno), QStringList({"1", "2", "0"}));
  EXPECT_EQ(Column(g, kTitle), QStringList({"어린 왕자", "엄마를 부탁해", ""}));
  EXPECT_EQ(g->cell(0, kKdc), "813.6");
  EXPECT_EQ(g->cell(0, kCallMark), "홍13ㅎ");
  EXPECT_EQ(g->cell(0, kRecord), Trim(Record("9788932917245", "어린 왕자")));
  EXPECT_EQ(g->cell(0, kKind), "");
  EXPECT_EQ(g->rowTexts(0).mid(kFirstRegId),
            QStringList({"user9", "2024-01-02 03:04:05", "user9", "2024-01-02 03:04:05"}));
  w->AdvStringGrid4Click(1);
  EXPECT_EQ(w->Label61->text(), "user9");
  EXPECT_EQ(w->Label68->text(), "2024-01-02 03:04:05");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kTitle), "그대로");

  // The reload takes the stored rows again; a click on the empty list opens nothing.
  g->setCell(0, kTitle, "바뀜");
  w->AdvStringGrid6->setCurrentCell(0, 1);
  w->Button4->click();
  EXPECT_EQ(g->cell(0, kTitle), "어린 왕자");
  w->AdvStringGrid6->resetRows();
  w->AdvStringGrid6Click(0);
  EXPECT_EQ(dialogs_.lastMessage(), "선택한 작업목록이 없습니다.");
}

TEST_F(ProjectTest, TheSaveReplacesTheWorkRowsAtOnceOrNotAtAll) {
  TfrmMarcDown* w = OpenProject();
  TRecordGrid* g = w->AdvStringGrid4;
  const QString everything = "select * from project_tmpMarc order by id";
  const Rows before = Table(everything);
  g->setCell(0, kTitle, "  어린 왕자 (개정판) ");
  g->setCell(1, kIsbn, "REJECT");

  // Cancelled, refused by the database, a number typed over: the stored rows stay as they were.
  dialogs_.answer(false);
  w->Button23->click();
  RejectIsbnOnInsert("project_tmpMarc", "REJECT");
  dialogs_.answer(true);
  w->Button23->click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트처리실패.\r\r마크목록 2번째 행: 데이터베이스 오류 1644: \"row rejected\"");
  EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 2].text, "공동작업목록에 업데이트 합니다.\r\n업데이트하시겠습니까?");
  EXPECT_EQ(Table(everything), before);
  EXPECT_EQ(w->Label40->text(), "");
  g->setCell(2, kSno, "O");
  dialogs_.answer(true);
  w->Button23->click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트처리실패.\r\r마크목록 3번째 행: Sno 칸에는 정수만 넣을 수 있습니다: O");
  EXPECT_EQ(Table(everything), before);

  // Once the database takes every row: the grid's rows, a removed one gone, each naming this save.
  db().exec("drop trigger reject_row");
  g->setCell(2, kSno, "");
  g->removeRow(0);
  dialogs_.answer(true);
  w->Button23->click();
  EXPECT_EQ(w->Label40->text(), "업데이트완료");
  EXPECT_EQ(Table("select no, isbn, sno, title, firstregid, firstregdate, modifyid, modifydate, marctext "
                  "from project_tmpMarc order by id"),
            Rows({{"2", "REJECT", "2", "엄마를 부탁해", "user1", kStamp, "user1", kStamp,
                   Trim(Record("9788936434120", "엄마를 부탁해"))},
                  {"3", "9788990000002", "0", "", "user1", kStamp, "user1", kStamp, ""}}));
  EXPECT_EQ(g->rowTexts(0).mid(kFirstRegId), QStringList({"user1", kStamp, "user1", kStamp}));

  // With no project open nothing is saved.
  w->Edit12->setText("없는");
  w->Button13->click();
  w->Button23->click();
  EXPECT_EQ(dialogs_.lastMessage(), "선택한 작업목록이 없습니다.");
  EXPECT_EQ(Count("project_tmpMarc"), 2);
}

TEST_F(ProjectTest, AnotherStationSeesTheOldWorkRowsUntilTheSaveCommits) {
  OpenProject();
  SqlConnection other("other station", TestDb::params());
  const QString count = "select count(*) from project_tmpMarc where projectcode = 'jt_1'";
  const QString titles = "select group_concat(title order by id separator '|') from project_tmpMarc";
  QStringList seen;
  SaveWorkList(db(), Clerk("user1"), "jt_1",
               {WorkRow("1", "1", "9788932917245", "새 서명", ""), WorkRow("2", "", "", "", "")}, kNow,
               [&](int) { seen << other.scalar(count).toString() + " " + other.scalar(titles).toString(); });
  EXPECT_EQ(seen, QStringList({"3 어린 왕자|엄마를 부탁해|", "3 어린 왕자|엄마를 부탁해|"}));
  EXPECT_EQ(other.scalar(titles).toString(), "새 서명|");
}

// Two stations saving one project at once, made to deadlock: the save takes rows of a probe table in
// ascending order (a trigger on its inserts), the other station takes many of them first and then the
// save's first one, so that the server ends the lighter transaction, the save's.
class SaveDeadlockTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    QStringList ids;
    for (int i = 1; i <= 200; ++i) ids << QStringLiteral("(%1)").arg(i);
    db().exec("create table if not exists lock_probe (id int primary key, n int not null default 0) engine=InnoDB");
    db().exec("delete from lock_probe");
    db().exec("insert into lock_probe (id) values " + ids.join(u','));
    db().exec("drop trigger if exists probe_lock");
  }
  void TearDown() override {
    db().exec("drop trigger if exists probe_lock");
    ProjectTest::TearDown();
  }
  void LockProbesOnInsert() {
    db().exec("create trigger probe_lock after insert on project_tmpMarc for each row "
              "update lock_probe set n = n + 1 where id = NEW.no");
  }
  // The other station: rows 2 to 200 of the probe, then row 1, which the save holds; it returns once that
  // wait stands in InnoDB's lock tables, so that the save asks for row 2 only after it (asked together, the
  // server may end the other's wait by its time-out instead of finding the deadlock). Its outcome is written
  // when its transaction ends.
  std::thread OtherStationWaits(int number, QString* outcome) {
    const qint64 saver = TestDb::connectionId(db());
    std::thread t([number, outcome] {
      try {
        SqlConnection c(QStringLiteral("other station %1").arg(number), TestDb::params());
        TransactionGuard tx(c);
        c.exec("update lock_probe set n = n + 1 where id >= 2");
        c.exec("update lock_probe set n = n + 1 where id = 1");
        tx.commit();
        *outcome = QStringLiteral("committed");
      } catch (const std::exception& e) {
        *outcome = ExceptionMessage(e);
      }
    });
    EXPECT_EQ(TestDb::waitForRowLockWaiters(saver, 1), 1) << "the other station never waited for row 1";
    return t;
  }
};

TEST_F(SaveDeadlockTest, TheSaveIsTriedOnceMoreAndStores) {
  TfrmMarcDown* w = OpenProject();
  LockProbesOnInsert();
  Rows work = RowsOf(*w->page(3));
  work[0][kTitle] = "새 서명";
  QString outcome;
  std::thread other;
  int starts = 0;
  QString said;
  try {
    SaveWorkList(db(), Clerk("user1"), "jt_1", work, kNow, [&](int n) {
      if (n == 1 && ++starts == 1) other = OtherStationWaits(1, &outcome);
    });
  } catch (const AppError& e) {
    said = e.message();
  }
  if (other.joinable()) other.join();
  EXPECT_EQ(said, "");
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(outcome, "committed");
  EXPECT_EQ(Table("select no, title from project_tmpMarc order by id"),
            Rows({{"1", "새 서명"}, {"2", "엄마를 부탁해"}, {"3", ""}}));
}

TEST_F(SaveDeadlockTest, ASecondDeadlockSaysAnotherStationIsSaving) {
  TfrmMarcDown* w = OpenProject();
  LockProbesOnInsert();
  const Rows before = Table("select * from project_tmpMarc order by id");
  Rows work = RowsOf(*w->page(3));
  work[0][kTitle] = "새 서명";
  QString outcomes[2];
  std::thread others[2];
  int starts = 0;
  QString said;
  try {
    SaveWorkList(db(), Clerk("user1"), "jt_1", work, kNow, [&](int n) {
      if (n == 1 && starts < 2) {
        others[starts] = OtherStationWaits(starts, &outcomes[starts]);
        ++starts;
      }
    });
  } catch (const AppError& e) {
    said = e.message();
  }
  for (std::thread& t : others)
    if (t.joinable()) t.join();
  EXPECT_EQ(said, "다른 PC에서 이 공동작업목록을 저장하는 중이어서 저장하지 못했습니다. 잠시 뒤 다시 저장하세요.");
  EXPECT_EQ(outcomes[0], "committed");
  EXPECT_EQ(outcomes[1], "committed");
  EXPECT_EQ(Table("select * from project_tmpMarc order by id"), before);
}

TEST_F(ProjectTest, TheTickedRowsUpdateTheirProjectRowsOrNoneAtAll) {
  TfrmMarcDown* w = OpenProject();
  TRecordGrid* g = w->AdvStringGrid4;
  EXPECT_EQ(g->checkedCount(), 0);
  w->Button35Click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트할 작업목록의 마크를 선택하지 않았습니다.");
  g->setCell(0, kTitle, "새 서명");
  g->setCell(2, kTitle, "셋째");
  g->setCell(2, kNo, "9");  // no such row in the project
  g->setChecked(0, true);
  g->setChecked(2, true);
  const Rows before = Table("select * from project_tmpMarc order by id");
  dialogs_.answer(true);
  w->Button35Click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트처리실패.\r\r마크목록 3번째 행: 작업목록에 No 9인 행이 없습니다.");
  EXPECT_EQ(Table("select * from project_tmpMarc order by id"), before);
  g->setCell(2, kNo, "3");
  dialogs_.answer(true);
  w->Button35Click();
  EXPECT_EQ(w->Label40->text(), "업데이트완료");
  EXPECT_EQ(Table("select no, title, firstregid, modifyid, modifydate from project_tmpMarc order by id"),
            Rows({{"1", "새 서명", "user9", "user1", kStamp},
                  {"2", "엄마를 부탁해", "user9", "user9", "2024-01-02 03:04:05"},
                  {"3", "셋째", "user9", "user1", kStamp}}));
}

// Another station saved the project after this grid read it (even in the same second, under the same
// user, with the same rows): the save asks first, 아니오 ready, naming who and when, and 아니오 keeps the
// other station's rows. Saved once, pressed again at the same station, it asks nothing.
TEST_F(ProjectTest, TheSaveAsksBeforeOverwritingWhatAnotherStationSavedSince) {
  TfrmMarcDown* w = OpenProject();
  TRecordGrid* g = w->AdvStringGrid4;
  g->setCell(0, kTitle, "이 자리의 서명");
  const QString everything = "select * from project_tmpMarc order by id";
  SqlConnection other(QStringLiteral("other station"), TestDb::params());
  const QString asked = "공동작업목록에 업데이트 합니다.\r\n업데이트하시겠습니까?";
  auto refused = [&](const QString& question) {
    const Rows stored = Table(everything);
    w->Label40->clear();
    dialogs_.answer(true);
    dialogs_.answer(false);
    w->Button23->click();
    ASSERT_GE(dialogs_.shown.size(), 2u);
    EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 2].text, asked);
    EXPECT_EQ(dialogs_.shown.back().text, question);
    EXPECT_TRUE(dialogs_.shown.back().defaultNo);
    EXPECT_TRUE(dialogs_.answers.empty());
    EXPECT_EQ(Table(everything), stored);
    EXPECT_EQ(w->Label40->text(), "");
  };
  Rows theirs = RowsOf(*w->page(3));
  theirs[0][kTitle] = "다른 자리의 서명";
  SaveWorkList(other, Clerk("user2"), "jt_1", theirs, QDateTime(QDate(2024, 3, 5), QTime(6, 0, 0)));
  refused("다른 자리에서 user2님이 2024-03-05 06:00:00에 이 작업목록을 저장했습니다. 이 화면이 작업목록을 읽은 뒤의 "
          "일입니다.\r\n저장하면 그 작업을 이 화면의 작업목록으로 덮어씁니다. 덮어쓰시겠습니까?");

  // 예 overwrites; pressed again it asks only whether to update.
  dialogs_.answer(true);
  dialogs_.answer(true);
  w->Button23->click();
  EXPECT_EQ(w->Label40->text(), "업데이트완료");
  EXPECT_EQ(Table("select title, modifyid from project_tmpMarc order by id"),
            Rows({{"이 자리의 서명", "user1"}, {"엄마를 부탁해", "user1"}, {"", "user1"}}));
  const size_t shown = dialogs_.shown.size();
  g->setCell(1, kTitle, "둘째");
  dialogs_.answer(true);
  w->Button23->click();
  EXPECT_EQ(dialogs_.shown.size(), shown + 1);
  EXPECT_EQ(dialogs_.shown.back().text, asked);
  EXPECT_EQ(w->Label40->text(), "업데이트완료");
  EXPECT_EQ(Table("select title from project_tmpMarc order by id"), Rows({{"이 자리의 서명"}, {"둘째"}, {""}}));

  // Another station saving the very same rows in the same second under the same user is still found.
  SaveWorkList(other, Clerk("user1"), "jt_1", RowsOf(*w->page(3)), kNow);
  refused("다른 자리에서 user1님이 2024-03-05 07:08:09에 이 작업목록을 저장했습니다. 이 화면이 작업목록을 읽은 뒤의 "
          "일입니다.\r\n저장하면 그 작업을 이 화면의 작업목록으로 덮어씁니다. 덮어쓰시겠습니까?");
}

// The check is made again under the rows' lock in the write's own transaction: another station's save
// between the question and the write stores nothing, the save or the ticked rows' update.
TEST_F(ProjectTest, ASaveBetweenTheQuestionAndTheWriteStoresNothing) {
  OpenProject();
  WorkListRead read;
  Rows work = ProjectWorkRows(db(), Clerk("user1"), "jt_1", &read);
  SqlConnection other(QStringLiteral("other station"), TestDb::params());
  Rows theirs = work;
  theirs[1][kTitle] = "다른 자리의 서명";
  UpdateWorkRows(other, Clerk("user2"), "jt_1", {theirs[1]}, {2}, kNow);
  const QString everything = "select * from project_tmpMarc order by id";
  const Rows stored = Table(everything);
  work[0][kTitle] = "새 서명";
  const WorkListRead before = read;
  QString said[3];
  try {
    SaveWorkList(db(), Clerk("user1"), "jt_1", work, kNow, {}, &read);
  } catch (const AppError& e) {
    said[0] = e.message();
  }
  try {
    UpdateWorkRows(db(), Clerk("user1"), "jt_1", {work[0], work[1]}, {1, 2}, kNow, &read);
  } catch (const AppError& e) {
    said[1] = e.message();
  }
  for (const QString& s : {said[0], said[1]})
    EXPECT_EQ(s, "업데이트하는 사이에 다른 자리에서 이 작업목록을 저장했습니다. 아무것도 바꾸지 않았습니다. 다시 "
                 "업데이트하세요.");
  EXPECT_EQ(Table(everything), stored);
  EXPECT_EQ(read, before);

  // A row the other station left alone is updated, and is then read as this station wrote it.
  UpdateWorkRows(db(), Clerk("user1"), "jt_1", {work[0]}, {1}, kNow, &read);
  EXPECT_EQ(Table("select title from project_tmpMarc order by id"), Rows({{"새 서명"}, {"다른 자리의 서명"}, {""}}));
  WorkListRead now;
  ProjectWorkRows(db(), Clerk("user1"), "jt_1", &now);
  EXPECT_EQ(read.rows.value(1), now.rows.value(1));
  EXPECT_NE(read.rows.value(2), now.rows.value(2));
  try {
    SaveWorkList(db(), Clerk("user1"), "jt_1", work, kNow, {}, &read);
  } catch (const AppError& e) {
    said[2] = e.message();
  }
  EXPECT_EQ(said[2], said[0]);
}

// The ticked rows' update asks the same, for the ticked rows only, naming them as the grid counts them.
TEST_F(ProjectTest, TheTickedRowsUpdateAsksBeforeOverwritingWhatAnotherStationSavedSince) {
  TfrmMarcDown* w = OpenProject();
  TRecordGrid* g = w->AdvStringGrid4;
  SqlConnection other(QStringLiteral("other station"), TestDb::params());
  Rows theirs = RowsOf(*w->page(3));
  theirs[1][kTitle] = "다른 자리의 서명";
  UpdateWorkRows(other, Clerk("user2"), "jt_1", {theirs[1]}, {2}, QDateTime(QDate(2024, 3, 5), QTime(6, 0, 0)));
  const QString asked = "체크한 마크에 대해서만 공동작업목록에 업데이트 합니다.\r\n업데이트하시겠습니까?";

  // Row 1, which the other station left alone: no question.
  g->setCell(0, kTitle, "새 서명");
  g->setChecked(0, true);
  dialogs_.answer(true);
  w->Button35Click();
  EXPECT_EQ(dialogs_.shown.back().text, asked);
  EXPECT_EQ(w->Label40->text(), "업데이트완료");

  // Rows 1 and 2: asked about row 2, 아니오 keeps the other station's row and changes none.
  g->setCell(1, kTitle, "둘째");
  g->setChecked(1, true);
  const QString everything = "select * from project_tmpMarc order by id";
  const Rows stored = Table(everything);
  dialogs_.answer(true);
  dialogs_.answer(false);
  w->Button35Click();
  EXPECT_EQ(dialogs_.shown.back().text,
            "체크한 마크 중 1건(2번째 행)을 다른 자리에서 user2님이 2024-03-05 06:00:00에 이 작업목록에 "
            "저장했습니다. 이 화면이 작업목록을 읽은 뒤의 일입니다.\r\n업데이트하면 그 작업을 이 화면의 마크로 "
            "덮어씁니다. 덮어쓰시겠습니까?");
  EXPECT_TRUE(dialogs_.shown.back().defaultNo);
  EXPECT_TRUE(dialogs_.answers.empty());
  EXPECT_EQ(Table(everything), stored);

  // 예 overwrites; pressed again, and the whole list saved after, nothing more is asked.
  dialogs_.answer(true);
  dialogs_.answer(true);
  w->Button35Click();
  EXPECT_EQ(Table("select title, modifyid from project_tmpMarc order by id"),
            Rows({{"새 서명", "user1"}, {"둘째", "user1"}, {"", "user9"}}));
  const size_t shown = dialogs_.shown.size();
  dialogs_.answer(true);
  w->Button35Click();
  dialogs_.answer(true);
  w->Button23->click();
  EXPECT_EQ(dialogs_.shown.size(), shown + 2);
  EXPECT_EQ(dialogs_.shown.back().text, "공동작업목록에 업데이트 합니다.\r\n업데이트하시겠습니까?");
  EXPECT_EQ(w->Label40->text(), "업데이트완료");
  EXPECT_TRUE(dialogs_.answers.empty());
}

// Two clerks update the ticked rows of one project's 40 work rows at the same moment, from grids sorted
// the opposite way, round after round: each station's rows go in the order of their numbers, so neither
// waits for a row the other holds while holding one the other waits for, and every update goes through.
TEST_F(ProjectTest, TwoStationsUpdatingOneProjectInOppositeOrdersBothGoThrough) {
  constexpr int kRows = 40;
  Rows work;
  for (int i = 1; i <= kRows; ++i)
    work << WorkRow(QString::number(i), "0", QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("서명 %1").arg(i), "");
  RegisterProject(db(), {"jt_two", "두 사람 목록", "user9", "ofcA"}, {}, work, kNow);
  constexpr int kTurns = 30;
  const DbParams params = TestDb::params();
  QStringList failures[2];
  std::barrier together(2);
  std::thread stations[2];
  for (int k = 0; k < 2; ++k)
    stations[k] = std::thread([&, k] {
      SqlConnection c(QStringLiteral("station%1").arg(k), params);
      Rows mine = work;
      if (k == 1) std::reverse(mine.begin(), mine.end());
      QList<int> gridRows;
      for (int r = 1; r <= kRows; ++r) gridRows << r;
      for (int turn = 0; turn < kTurns; ++turn) {
        for (QStringList& row : mine) row[kTitle] = QStringLiteral("%1번 PC %2회").arg(k).arg(turn);
        together.arrive_and_wait();
        try {
          UpdateWorkRows(c, Clerk(QStringLiteral("user%1").arg(k)), "jt_two", mine, gridRows, kNow);
        } catch (const AppError& e) {
          failures[k] << QStringLiteral("%1회: ").arg(turn) + e.message();
        }
      }
    });
  for (std::thread& t : stations) t.join();
  EXPECT_EQ(failures[0] + failures[1], QStringList());
  // Each row holds the last turn of one of them.
  const Rows titles = Table("select distinct title from project_tmpMarc where projectcode = 'jt_two'");
  for (const QStringList& t : titles) EXPECT_TRUE(t[0].endsWith("29회")) << t[0].toStdString();
}

// A row another station holds while its own update waits too long is no fault of any row of the grid: the
// update and the save say so in Korean, name no row, and leave every row as it was.
TEST_F(ProjectTest, ARowAnotherStationHoldsNamesNoRow) {
  TfrmMarcDown* w = OpenProject();
  const Rows before = Table("select * from project_tmpMarc order by id");
  SqlConnection other(QStringLiteral("other station"), TestDb::params());
  other.transaction();
  other.exec("update project_tmpMarc set title = '잡아 둔 행' where projectcode = 'jt_1' and no = 2");
  db().exec("set session innodb_lock_wait_timeout = 1");
  Rows work = RowsOf(*w->page(3));
  work[0][kTitle] = "새 서명";
  work[1][kTitle] = "둘째";
  QString said[2];
  try {
    UpdateWorkRows(db(), Clerk("user1"), "jt_1", work, {1, 2, 3}, kNow);
  } catch (const AppError& e) {
    said[0] = e.message();
  }
  try {
    SaveWorkList(db(), Clerk("user1"), "jt_1", work, kNow);
  } catch (const AppError& e) {
    said[1] = e.message();
  }
  other.rollback();
  db().exec("set session innodb_lock_wait_timeout = default");
  for (const QString& s : said) EXPECT_EQ(s, ProjectBusyText());
  EXPECT_EQ(Table("select * from project_tmpMarc order by id"), before);
}

TEST_F(ProjectTest, TheLookUpAgainFillsOnlyRowsWithoutTitle) {
  TfrmMarcDown* w = OpenProject();
  TRecordGrid* g = w->AdvStringGrid4;
  QStringList keep(kWorkCols), short10(kWorkCols), unknown(kWorkCols);
  keep[kNo] = "1";
  keep[kIsbn] = "9788932917245";
  keep[kTitle] = "그대로 둘 서명";
  short10[kNo] = "2";
  short10[kSno] = "0";
  short10[kIsbn] = "8936434128";
  unknown[kNo] = "3";
  unknown[kIsbn] = "9788990000002";
  g->clearRows();
  g->appendRecordRows({keep, short10, unknown});
  const int stored = Count("project_tmpMarc");
  w->Button3->click();
  EXPECT_EQ(g->rowTexts(0), keep);
  EXPECT_FALSE(g->isChecked(0));
  EXPECT_EQ(g->rowTexts(2), unknown);
  EXPECT_FALSE(g->isChecked(2));
  EXPECT_TRUE(g->isChecked(1));
  EXPECT_EQ(g->cell(1, kSno), "2");
  EXPECT_EQ(g->cell(1, kIsbn), "8936434128");
  EXPECT_EQ(g->cell(1, kTitle), "엄마를 부탁해");
  EXPECT_EQ(g->cell(1, kPublisher), "한빛출판사");
  EXPECT_EQ(g->cell(1, kCallClass), "813.6");
  EXPECT_EQ(g->cell(1, kRecord), Record("9788936434120", "엄마를 부탁해"));
  EXPECT_EQ(w->Label26->text(), "3");
  EXPECT_EQ(Count("project_tmpMarc"), stored);
}

TEST_F(ProjectTest, TheApplyWritesBackOnlyWhereItMayAndSaysSoWhenItCannot) {
  TfrmMarcDown* w = OpenProject();
  Store(5, "9788901000005", "남의 책", "ofcB");
  Store(6, "9788901000006", "본사 책", "ofcA");
  TRecordGrid* g = w->AdvStringGrid4;
  g->clearRows();
  g->appendRecordRows({WorkRow("1", "5", "9788901000005", "남의 책", ""), WorkRow("2", "6", "9788901000006", "본사 책", ""),
                       WorkRow("3", "", "", "", ""), WorkRow("4", "3", "9780060935467", "To kill a mockingbird", "")});
  QStringList shuffled = SplitLines(Record("9788901000006", "본사 책 고침"));
  std::reverse(shuffled.begin(), shuffled.end());
  // Sorted by tag alone (not as whole texts): the two 020s stay as the clerk left them.
  QStringList sorted = SplitLines(Record("9788901000006", "본사 책 고침"));
  sorted.swapItemsAt(5, 6);
  ASSERT_TRUE(sorted[5].startsWith("020  $z"));
  const QString edited = JoinLines(sorted);

  // Not stored unless asked: the row and the memo take the sorted record.
  g->setCurrentCell(1, kTitle);
  SetMemoText(w->Memo6, JoinLines(shuffled));
  w->Button21->click();
  EXPECT_EQ(w->StatusPanel1->text(), "수정처리, but DB업데이트는 안됨. ");
  EXPECT_EQ(MemoText(w->Memo6), edited);
  EXPECT_EQ(g->cell(1, kRecord), edited);
  EXPECT_EQ(g->cell(1, kTitle), "본사 책 고침 부제");
  EXPECT_EQ(g->cell(1, kNo), "2");
  EXPECT_TRUE(g->isChecked(1));
  EXPECT_EQ(StoredRecord(6), Record("9788901000006", "본사 책"));

  // The office's own record is written back.
  w->Chk_DBUP4->setChecked(true);
  w->Button21->click();
  EXPECT_EQ(w->StatusPanel1->text(), "수정 및 DB업데이트 완료. ");
  EXPECT_EQ(StoredRecord(6), edited);
  EXPECT_EQ(db().scalar("select EDITDATE from MARCTEXT where NO = 6").toString(), "20240305070809");
  // The columns beside it follow the record, as every other writer keeps them.
  const MarcText::Columns c = MarcText::ColumnsOfRecord(edited);
  EXPECT_EQ(db().rows("select ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR from MARCTEXT where NO = 6"),
            Rows({{c.isbn, "본사 책 고침 부제", c.titleKey, c.author, c.publisher, c.pubyear}}));

  // Another office's record is not, the maker's office's too, and the user is told; so is the status line.
  g->setCurrentCell(0, kTitle);
  SetMemoText(w->Memo6, Record("9788901000005", "남의 책 고침"));
  w->Button21->click();
  // It says the record is another office's (not that no record is there).
  EXPECT_EQ(dialogs_.lastMessage(), "1행(NO 5): 다른 업체(ofcB)의 마크여서 이 업체에서는 수정할 수 없습니다. 저장하지 않았습니다.");
  EXPECT_EQ(w->StatusPanel1->text(), dialogs_.lastMessage());
  EXPECT_EQ(StoredRecord(5), Record("9788901000005", "남의 책"));
  g->setCurrentCell(3, kTitle);
  SetMemoText(w->Memo6, Record("9780060935467", "To kill a mockingbird, revised"));
  w->Button21->click();
  EXPECT_EQ(dialogs_.lastMessage(), "4행(NO 3): 다른 업체(haneul)의 마크여서 이 업체에서는 수정할 수 없습니다. 저장하지 않았습니다.");
  EXPECT_EQ(w->StatusPanel1->text(), dialogs_.lastMessage());
  EXPECT_EQ(StoredRecord(3), Record("9780060935467", "To kill a mockingbird"));

  // A row without key stores a new record of the office once; the next apply updates it.
  g->setCurrentCell(2, kTitle);
  SetMemoText(w->Memo6, Record("9788901000007", "새 책"));
  w->Button21->click();
  EXPECT_EQ(g->cell(2, kSno), "7");
  EXPECT_EQ(db().rows("select NO, ISBN, TITLE, COMPANY, GUBUN from MARCTEXT where NO = 7"),
            Rows({{"7", "9788901000007", "새 책 부제", "ofcA", "1"}}));
  SetMemoText(w->Memo6, Record("9788901000007", "새 책 둘째"));
  w->Button21->click();
  EXPECT_EQ(Count("MARCTEXT"), 6);
  EXPECT_EQ(StoredRecord(7), Record("9788901000007", "새 책 둘째"));

  // A key typed over that is no number is named by its row and column; nothing is stored.
  g->setCell(2, kSno, "7번");
  SetMemoText(w->Memo6, Record("9788901000007", "새 책 셋째"));
  w->Button21->click();
  EXPECT_EQ(dialogs_.lastMessage(), "3행 Sno 칸에는 정수만 넣을 수 있습니다: 7번");
  EXPECT_EQ(StoredRecord(7), Record("9788901000007", "새 책 둘째"));
  EXPECT_EQ(Count("MARCTEXT"), 6);
}

TEST_F(ProjectTest, TheDemoProjectsOpenAndTheDemoListRegisters) {
  TestDb::truncate({"MARCTEMP", "CONVERT_DDC_LC"});
  for (const char* f : {"db/demo/05_marc.sql", "db/demo/06_editor.sql", "db/demo/07_projects.sql"})
    TestDb::loadFile(QString::fromLatin1(f));
  TfrmMarcDown* w = bench();
  w->resize(1270, 750);
  w->PageControl1->setCurrentIndex(3);
  TestDb::LoginAs("saebit", "2", "user2");
  w->Edit12->setText("목록");
  w->Button13->click();
  EXPECT_EQ(Column(w->AdvStringGrid6, 1), QStringList({"새빛도서관 문학 보충 목록"}));
  TestDb::LoginAs("haneul", "9", "admin");
  w->Button13->click();
  EXPECT_EQ(Column(w->AdvStringGrid6, 1), QStringList({"하늘초등학교 2024 신간 목록", "새빛도서관 문학 보충 목록"}));
  w->AdvStringGrid6->setCurrentCell(0, 1);
  w->AdvStringGrid6Click(0);
  EXPECT_EQ(w->AdvStringGrid7->rowCount(), 4);
  TRecordGrid* g = w->AdvStringGrid4;
  // The demo's title columns as the program takes them from the records (245 ▼a with ▼b).
  EXPECT_EQ(Column(g, kTitle), QStringList({"어린 왕자", "소년이 온다 한강 장편소설", "To kill a mockingbird", ""}));
  w->Button3->click();
  EXPECT_EQ(g->cell(3, kTitle), "");
  g->setCurrentCell(1, kTitle);
  w->AdvStringGrid4Click(1);
  SetMemoText(w->Memo6, g->cell(1, kRecord));
  w->ComboBox2->setCurrentIndex(2);
  w->Panel2->move(700, 330);
  w->Panel2->show();
  w->Edit13->setText("fiction");
  TestKit::SavePicture(w, "marcdown_projects_page3");

  w->PageControl1->setCurrentIndex(2);
  w->Panel2->hide();
  dialogs_.answer(TestKit::SourcePath("db/demo/07_project_list.xlsx"));
  w->Button8->click();
  w->Button9->click();
  // The first two ISBNs have a record in two offices; the fifth has none.
  const QStringList keys = Column(w->AdvStringGrid3, kSno);
  ASSERT_EQ(keys.size(), 5);
  EXPECT_FALSE(keys[0].isEmpty());
  EXPECT_FALSE(keys[1].isEmpty());
  EXPECT_EQ(keys.mid(2), QStringList({"3", "903", ""}));
  w->Edit10->setText("데모 목록");
  w->Button12->click();
  EXPECT_EQ(w->Label29->text(), "업로드완료");
  TestKit::SavePicture(w, "marcdown_projects_page2");
}

// Sheet ISBNs and work rows' ISBNs find their records by the key, however written; a 979-10 ISBN has no
// ISBN-10 twin. The project's tables keep the keys.
TEST_F(ProjectTest, SheetIsbnsAreLookedUpAndStoredByTheirKey) {
  StoreBooks();
  Store(4, "1090636075", "다른 책", "ofcB");  // the ten digits cut from a 979-10 ISBN
  Store(5, "9791162540640", "979-11 책", "ofcA");
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(2);
  w->AdvStringGrid5->fill({{"1", "978-89-329-1724-5", "어린 왕자"},
                           {"2", " 89-364-3412-8 ", "엄마를 부탁해"},
                           {"3", "ISBN 0-06-093546-4 (pbk.)", "To kill a mockingbird"},
                           {"4", "9791090636071", "979-10 책"}},
                          0, -1, Grid::WhenEmpty::KeepEmptyRow);
  w->Label25->setText("4");
  w->Button9->click();
  TRecordGrid* g = w->AdvStringGrid3;
  EXPECT_EQ(Column(g, kSno), QStringList({"1", "2", "3", ""}));
  EXPECT_EQ(Column(g, kSearchIsbn),
            QStringList({"978-89-329-1724-5", "89-364-3412-8", "ISBN 0-06-093546-4 (pbk.)", "9791090636071"}));
  w->Edit10->setText("키 목록");
  w->Edit11->setText("jt_key");
  w->Button12->click();
  EXPECT_EQ(w->Label29->text(), "업로드완료");
  EXPECT_EQ(Table("select isbn from project_excel order by id"),
            Rows({{"9788932917245"}, {"8936434128"}, {"0060935464"}, {"9791090636071"}}));
  EXPECT_EQ(Table("select isbn, sno from project_tmpMarc order by id"),
            Rows({{"9788932917245", "1"}, {"9788936434120", "2"}, {"9780060935467", "3"}, {"9791090636071", "0"}}));

  // On the work list, the look-up again: the 979-10 row finds no other book; a hyphenated 979-11 finds
  // its record.
  w->PageControl1->setCurrentIndex(3);
  w->Edit12->setText("키");
  w->Button13->click();
  w->AdvStringGrid6Click(0);
  TRecordGrid* work = w->AdvStringGrid4;
  ASSERT_EQ(work->rowCount(), 4);
  w->Button3->click();
  EXPECT_EQ(work->cell(3, kTitle), "");
  work->setCell(3, kIsbn, "979-11-6254-064-0");
  w->Button3->click();
  EXPECT_EQ(work->cell(3, kSno), "5");
  EXPECT_EQ(work->cell(3, kTitle), "979-11 책");
  dialogs_.answer(true);
  w->Button23Click();
  EXPECT_EQ(Table("select isbn, sno from project_tmpMarc where no = 4"), Rows({{"9791162540640", "5"}}));
}

// The same code registered again: asked first with what is registered under it, 아니오 ready.
TEST_F(ProjectTest, RegisteringACodeAgainAsksFirst) {
  StoreBooks();
  TfrmMarcDown* w = LoadAndLookUp("project.xlsx");
  w->Edit10->setText("봄 목록");
  w->Edit11->setText("jt_1");
  w->Button12->click();
  ASSERT_EQ(w->Label29->text(), "업로드완료");
  ASSERT_EQ(Stored(), 13);

  dialogs_.clear();
  dialogs_.answer(false);
  w->Button12->click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "question");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.shown[0].text,
            "작업코드 jt_1(으)로 이미 등록된 작업이 있습니다 (엑셀 6건, 마크 6건).\r\n"
            "같은 작업코드로 엑셀 6건, 마크 6건을 한 번 더 등록하면 작업목록을 열 때 함께 보입니다. 다시 등록하시겠습니까?");
  EXPECT_EQ(Stored(), 13);

  // A reopened window asks the table the same; agreed to, the rows go in once more.
  TestKit::DeleteWindows<WorkWindow>();
  w = LoadAndLookUp("project.xlsx");
  w->Edit10->setText("봄 목록");
  w->Edit11->setText("jt_1");
  dialogs_.clear();
  dialogs_.answer(true);
  w->Button12->click();
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(w->Label29->text(), "업로드완료");
  EXPECT_EQ(Count("projectMng"), 2);
  EXPECT_EQ(Stored(), 26);
}

// The same list registered from a reopened work bench, which made a code of its own: found by the office's
// project name and asked about, 아니오 ready; another office's project of that name is none of this one's.
TEST_F(ProjectTest, TheSameListFromAReopenedWorkBenchIsAskedByItsName) {
  StoreBooks();
  TfrmMarcDown* w = LoadAndLookUp("project.xlsx");
  w->Edit10->setText("봄 목록");
  const QString firstCode = w->Edit11->text();
  ASSERT_TRUE(firstCode.startsWith("jt_"));
  w->Button12->click();
  ASSERT_EQ(w->Label29->text(), "업로드완료");
  ASSERT_EQ(Stored(), 13);

  TestKit::DeleteWindows<WorkWindow>();
  w = LoadAndLookUp("project.xlsx");
  w->Edit10->setText(" 봄 목록 ");
  w->Edit11->setText("jt_20240607102031");  // the new window's own code
  dialogs_.clear();
  dialogs_.answer(false);
  w->Button12->click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.shown[0].text,
            "작업명 \"봄 목록\"(으)로 이 기관에 이미 등록된 작업이 1건 있습니다.\r\n"
            "엑셀 6건, 마크 6건을 같은 작업명의 새 작업으로 한 번 더 등록하시겠습니까?");
  EXPECT_EQ(Stored(), 13);

  // Another office registered it: no question here.
  db().exec("update projectMng set companycode = 'ofcB'");
  dialogs_.clear();
  w->Button12->click();
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(w->Label29->text(), "업로드완료");
  EXPECT_EQ(Count("projectMng"), 2);
}

// Another station registers the code between this station's look at the table and its store: nothing
// is stored, and the clerk is told.
TEST_F(ProjectTest, AnotherStationRegisteringTheCodeMeanwhileStoresNothing) {
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  const ProjectHeader p{"jt_2", "목록", "user1", "ofcA"};
  const Rows sheet = {{"1", "9788932917245", "어린 왕자"}};
  const Rows work = {WorkRow("1", "1", "9788932917245", "어린 왕자", "")};
  ASSERT_EQ(RegisteredWith(db(), p).projects, 0);
  RegisterProject(station2, p, sheet, work, kNow);
  try {
    RegisterProject(db(), p, sheet, work, kNow, {}, {});
    ADD_FAILURE() << "registered beside the other station's project unasked";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "그 사이에 다른 곳에서 작업코드 jt_2(이)나 작업명 \"목록\"(으)로 작업을 등록했습니다. 작업목록을 확인한 뒤 "
                           "다시 등록하세요.");
  }
  EXPECT_EQ(Stored(), 3);
  const RegisteredUnder told = RegisteredWith(db(), p);
  EXPECT_EQ(told.projects, 1);
  EXPECT_EQ(told.named, 1);
  EXPECT_EQ(told.sheetRows, 1);
  EXPECT_EQ(told.workRows, 1);
  RegisterProject(db(), p, sheet, work, kNow, {}, told);
  EXPECT_EQ(Stored(), 6);
}

// A look-up that stopped, or a sheet loaded after it, leaves sheet rows without work rows: the
// registration is refused before anything is stored.
TEST_F(ProjectTest, ALookUpThatStoppedOrASheetLoadedSinceIsNotRegistered) {
  StoreBooks();
  TfrmMarcDown* w = LoadAndLookUp("project.xlsx");
  w->Edit10->setText("봄 목록");
  // The records' table goes away once the first row is shown: the look-up stops after it.
  bool gone = false;
  QObject::connect(w->Gauge2, &QProgressBar::valueChanged, w, [&](int value) {
    if (gone || value < 2) return;
    gone = true;
    db().exec("rename table MARCTEXT to MARCTEXT_AWAY");
  });
  w->Button9->click();
  ASSERT_TRUE(gone);
  db().exec("rename table MARCTEXT_AWAY to MARCTEXT");
  EXPECT_TRUE(dialogs_.lastMessage().contains("doesn't exist")) << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(w->Label26->text(), "1");
  EXPECT_EQ(w->AdvStringGrid3->rowCount(), 1);
  w->Button12->click();
  EXPECT_EQ(dialogs_.lastMessage(), "마크검색이 엑셀 6건 중 1건에서 멈췄습니다. 엑셀 3행부터는 마크목록에 없어 등록하지 않습니다.\r\n"
                                    "마크검색을 다시 한 뒤 등록하세요.");
  EXPECT_EQ(Stored(), 0);

  w->Button9->click();
  dialogs_.answer(TestKit::FixturePath("workbench/project.xls"));
  w->Button8->click();
  EXPECT_EQ(w->Label26->text(), "0");
  w->Button12->click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트할 마크목록이 없습니다.");
  EXPECT_EQ(Stored(), 0);

  w->Button9->click();
  w->Button12->click();
  EXPECT_EQ(w->Label29->text(), "업로드완료");
  EXPECT_EQ(Stored(), 13);
}

// A work row registered without stored record ("Sno" 0) stores a new one on the page's apply and keeps
// its key; a row whose record's ISBN is stored already asks first.
TEST_F(ProjectTest, TheApplyStoresARecordForARowWithoutOneAskingWhenItsIsbnIsStored) {
  TfrmMarcDown* w = OpenProject();
  TRecordGrid* g = w->AdvStringGrid4;
  ASSERT_EQ(g->cell(2, kSno), "0");
  w->Chk_DBUP4->setChecked(true);
  g->setCurrentCell(2, kTitle);
  SetMemoText(w->Memo6, Record("9788990000002", "새로 만든 책"));
  w->Button21->click();
  EXPECT_EQ(w->StatusPanel1->text(), "수정 및 DB업데이트 완료. ");
  EXPECT_EQ(g->cell(2, kSno), "4");
  EXPECT_EQ(db().rows("select NO, ISBN, COMPANY from MARCTEXT where NO = 4"), Rows({{"4", "9788990000002", "ofcA"}}));

  // A row added by hand for a book stored already (under its ISBN-10).
  Store(9, "8932917248", "어린 왕자 10", "ofcA");
  g->setCell(0, kSno, "");
  g->setCurrentCell(0, kTitle);
  SetMemoText(w->Memo6, Record("9788932917245", "어린 왕자 고침"));
  w->setStatusText(QString());
  dialogs_.clear();
  dialogs_.answer(false);
  w->Button21->click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.shown[0].text,
            "1행: ISBN 9788932917245의 마크가 이미 2건 저장되어 있습니다.\r\n"
            "이 행에는 저장된 마크의 번호(Sno)가 없어 새 마크로 하나 더 저장됩니다. 저장하시겠습니까?");
  EXPECT_EQ(w->StatusPanel1->text(), "수정처리, but DB업데이트는 안됨. ");
  EXPECT_EQ(Count("MARCTEXT"), 5);
  EXPECT_EQ(g->cell(0, kSno), "");
}
