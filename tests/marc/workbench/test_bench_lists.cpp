// Named lists of the ISBN list page in MARCTEMP: saving the ticked rows, the ten-list limit, loading,
// deleting and renumbering, what a failing row and another station do.
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

#include "BenchTestUtil.h"
#include "marc/workbench/BenchLists.h"
#include "platform/AppError.h"
#include "support/TcpProxy.h"

using namespace Bench;
using namespace BenchTest;

namespace {

const QDate kToday(2024, 3, 5);

class ListsTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    TestDb::truncate({"MARCTEMP"});
  }
  // A list row for key `sno`.
  static ListRow Item(qint64 sno, const QString& title = QStringLiteral("책")) {
    const QString isbn = QStringLiteral("97889%1").arg(sno, 8, 10, QLatin1Char('0'));
    return {sno, static_cast<int>(sno), isbn, isbn, Record(isbn, title)};
  }
  // Lists 1..n of the login user, one row each, named "목록1" .. "목록n".
  void StoreLists(int n) {
    for (int i = 1; i <= n; ++i)
      ASSERT_EQ(SaveList(db(), LoginContext, QStringLiteral("목록%1").arg(i), {Item(i)}, kToday.addDays(i - 10)), i);
  }
  // The stored lists as "number name rows", highest first, read on another connection.
  static QStringList ListsSeenByAnother(const QString& user = QStringLiteral("user1"),
                                        const QString& office = QStringLiteral("ofcA")) {
    SqlConnection other(QStringLiteral("other"), TestDb::params());
    QStringList out;
    for (const Row& r : other.rows("select LISTNUM, LISTNAME, count(*) from MARCTEMP where USERID = :u and OFFICECODE = :o "
                                   "group by LISTNUM, LISTNAME order by LISTNUM desc",
                                   {{":u", user}, {":o", office}}))
      out << r.join(u' ');
    return out;
  }
  // Rows on the ISBN list page: key, running number and record of each, ticked as given.
  static void FillPage1(TfrmMarcDown* w, const QList<std::tuple<QString, QString, QString, bool>>& rows) {
    Rows all;
    for (const auto& [no, sno, record, ticked] : rows) {
      QStringList row(kRecordCols);
      row[kNo] = no;
      row[kSno] = sno;
      row[kIsbn] = QStringLiteral("97889360000%1").arg(sno);
      row[kSearchIsbn] = sno.isEmpty() ? QStringLiteral("9788900000000") : row[kIsbn];
      row[kRecord] = record;
      all << row;
    }
    w->AdvStringGrid1->clearRows();
    w->AdvStringGrid1->appendRecordRows(all);
    for (int i = 0; i < rows.size(); ++i) w->AdvStringGrid1->setChecked(i, std::get<3>(rows[i]));
  }
  void Save(TfrmMarcDown* w, const QString& name) {
    w->AdvGlassButton46->click();
    w->Edit14->setText(name);
    w->AdvGlassButton48->click();
  }
  static QStringList ListGrid(TfrmMarcDown* w) {
    QStringList out;
    for (int r = 0; r < w->AdvColumnGrid1->rowCount(); ++r) out << w->AdvColumnGrid1->rowTexts(r).join(u' ');
    return out;
  }
};

}  // namespace

TEST_F(ListsTest, SavedRowsLoadBackFromTheirRecords) {
  LoginContext.UserId = QStringLiteral(" user1 ");
  TfrmMarcDown* w = bench();
  const QString withPart = QStringLiteral("000nam k\r\n24510$a제목.$n제1권 /$c김철수%\r\n300  $a99 p.%&");
  FillPage1(w, {{"3", "12", Record("9788936434120", "소년이 온다"), true},
                {"4", "13", withPart, true},
                {"5", "", QString(), false},
                {"1", "10", Record("9788900000010", "셋째"), true}});
  // The ISBN list page's rows are saved whatever page is showing.
  w->PageControl1->setCurrentIndex(0);

  Save(w, "  ");
  EXPECT_EQ(dialogs_.messages(), QStringList({"저장할 목록이름을 입력해주세요."}));
  Save(w, "  첫 목록 ");
  EXPECT_EQ(dialogs_.messages().last(), "임시저장 완료");
  EXPECT_FALSE(w->Panel1->isVisible());
  EXPECT_EQ(db().rows("select SNO, NUM, REGDATE, USERID, OFFICECODE, LISTNAME, LISTNUM from MARCTEMP order by NUM"),
            Rows({{"10", "1", "20240305", "user1", "ofcA", "첫 목록", "1"},
                  {"12", "3", "20240305", "user1", "ofcA", "첫 목록", "1"},
                  {"13", "4", "20240305", "user1", "ofcA", "첫 목록", "1"}}));

  w->AdvGlassButton47->click();
  EXPECT_TRUE(w->Panel7->isVisible());
  EXPECT_EQ(ListGrid(w), QStringList({"1 첫 목록 20240305"}));

  // Loaded: unticked, in the order saved, the other columns taken from the record again.
  w->AdvStringGrid1->resetToEmptyRow();
  w->AdvColumnGrid1->setCurrentCell(0, 1);
  w->AdvColumnGrid1DblClick();
  EXPECT_FALSE(w->Panel7->isVisible());
  TRecordGrid* g = w->AdvStringGrid1;
  ASSERT_EQ(g->rowCount(), 3);
  EXPECT_EQ(g->checkedCount(), 0);
  QStringList first = g->rowTexts(0);
  EXPECT_EQ(first.mid(1, 5), QStringList({"3", "12", "9788936000012", "9788936000012", "EM0000123"}));
  EXPECT_EQ(Trim(first[kTitle]), "소년이 온다 부제");
  EXPECT_EQ(Trim(first[kAuthor]), "홍길동 지음");
  QStringList view = first.mid(kKdc, 9);
  for (QString& v : view) v = Trim(v);
  EXPECT_EQ(view, QStringList({"813.6", "", "813.6", "홍13ㅎ", "v.2", "234", "삽화", "23", "15000"}));
  EXPECT_EQ(first[kRecord], Record("9788936434120", "소년이 온다"));
  EXPECT_EQ(first[kKind], "1");
  // 245 ▼c stands in for a missing ▼d; the part number is not shown.
  const QStringList second = g->rowTexts(1);
  EXPECT_EQ(Trim(second[kAuthor]), "김철수");
  EXPECT_EQ(second[kPartNo], "");
  EXPECT_EQ(second[kPages], "99");
  EXPECT_EQ(g->cell(2, kSno), "10");

  // A user of another office and another user of this office see none of it.
  TestDb::LoginAs("ofcB");
  w->AdvGlassButton47->click();
  EXPECT_EQ(ListGrid(w), QStringList({"  "}));
  w->AdvColumnGrid1DblClick();  // the empty row names no list
  EXPECT_EQ(g->rowCount(), 3);
}

TEST_F(ListsTest, AnEleventhListDropsTheOldest) {
  StoreLists(10);
  TfrmMarcDown* w = bench();
  FillPage1(w, {{"1", "77", Record("9788936434120", "새 목록"), true}});
  Save(w, "열한째");
  EXPECT_EQ(dialogs_.messages(), QStringList({"임시저장 완료"}));
  QStringList expected = {"10 열한째 1"};
  for (int i = 10; i >= 2; --i) expected << QStringLiteral("%1 목록%2 1").arg(i - 1).arg(i);
  EXPECT_EQ(ListsSeenByAnother(), expected);
  w->AdvGlassButton47->click();
  EXPECT_EQ(ListGrid(w).first(), "10 열한째 20240305");
  EXPECT_EQ(ListGrid(w).last(), "1 목록2 20240226");
  EXPECT_EQ(ListGrid(w).size(), 10);
}

TEST_F(ListsTest, DeletingAListClosesItsGap) {
  StoreLists(5);
  TfrmMarcDown* w = bench();
  w->AdvGlassButton47->click();
  ASSERT_EQ(w->AdvColumnGrid1->cell(2, 0), "3");

  // Cancel keeps it.
  w->AdvColumnGrid1->setCurrentCell(2, 1);
  dialogs_.answer(false);
  w->Button7->click();
  EXPECT_EQ(ListsSeenByAnother().size(), 5);

  dialogs_.answer(true);
  w->Button7->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"삭제완료"}));
  EXPECT_EQ(ListsSeenByAnother(), QStringList({"4 목록5 1", "3 목록4 1", "2 목록2 1", "1 목록1 1"}));
  EXPECT_EQ(ListGrid(w).first(), "4 목록5 20240229");

  // The newest goes without renumbering anything.
  w->AdvColumnGrid1->setCurrentCell(0, 1);
  dialogs_.answer(true);
  w->Button7->click();
  EXPECT_EQ(ListsSeenByAnother(), QStringList({"3 목록4 1", "2 목록2 1", "1 목록1 1"}));

  // Another station of the same user deletes list 1 meanwhile: the shown "3 목록4" is list 2 now, and
  // list 3 is no longer the one the user picked.
  w->AdvColumnGrid1->setCurrentCell(0, 1);
  {
    SqlConnection other(QStringLiteral("station2"), TestDb::params());
    DeleteList(other, LoginContext, 1, QStringLiteral("목록1"), ListState(other, LoginContext, 1));
  }
  dialogs_.clear();
  dialogs_.answer(true);
  w->Button7->click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"3번 목록 \"목록4\"이(가) 그 사이에 바뀌어 삭제하지 않았습니다. 목록을 다시 확인하세요."}));
  EXPECT_EQ(ListsSeenByAnother(), QStringList({"2 목록4 1", "1 목록2 1"}));
  EXPECT_EQ(ListGrid(w).first(), "2 목록4 20240228");
}

// Lists of one name saved the same day look alike in the list grid: another station's delete below them
// renumbers them, and the one now at the number shown is not the one the clerk picked. It stays; the list
// shown again is deleted.
TEST_F(ListsTest, ALookAlikeListMovedIntoThePlaceShownStays) {
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(SaveList(db(), LoginContext, QStringLiteral("봄 목록"), {Item(i)}, kToday, 1, i - 1), i);
  TfrmMarcDown* w = bench();
  w->AdvGlassButton47->click();
  ASSERT_EQ(ListGrid(w), QStringList({"3 봄 목록 20240305", "2 봄 목록 20240305", "1 봄 목록 20240305"}));
  w->AdvColumnGrid1->setCurrentCell(1, 1);
  {
    SqlConnection stationB(QStringLiteral("station2"), TestDb::params());
    DeleteList(stationB, LoginContext, 1, QStringLiteral("봄 목록"), ListState(stationB, LoginContext, 1));
  }
  dialogs_.answer(true);
  w->Button7->click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"2번 목록 \"봄 목록\"이(가) 그 사이에 바뀌어 삭제하지 않았습니다. 목록을 다시 확인하세요."}));
  const auto sno = [this](int number) {
    return db().scalar("select SNO from MARCTEMP where LISTNUM = :n", {{":n", number}}).toString();
  };
  EXPECT_EQ(sno(1), "2");
  EXPECT_EQ(sno(2), "3");

  // Shown again, the picked list (its row 2) is list 1 now, and goes.
  ASSERT_EQ(ListGrid(w), QStringList({"2 봄 목록 20240305", "1 봄 목록 20240305"}));
  w->AdvColumnGrid1->setCurrentCell(1, 1);
  dialogs_.clear();
  dialogs_.answer(true);
  w->Button7->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"삭제완료"}));
  EXPECT_EQ(ListsSeenByAnother(), QStringList({"1 봄 목록 1"}));
  EXPECT_EQ(sno(1), "3");
}

TEST_F(ListsTest, AFailingRowLeavesEveryListAsItWas) {
  StoreLists(10);
  const QStringList before = ListsSeenByAnother();
  TfrmMarcDown* w = bench();

  // A row without stored record has no key: found before anything is stored.
  FillPage1(w, {{"1", "5", Record("9788936434120", "가"), true}, {"2", "", QString(), true}});
  Save(w, "새 목록");
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"2행 Sno 칸이 비어 있습니다. 숫자를 입력하세요.\r\n임시저장하지 않았습니다. 저장된 목록은 그대로입니다."}));
  EXPECT_TRUE(w->Panel1->isVisible());
  EXPECT_EQ(ListsSeenByAnother(), before);

  // A row the table refuses (an ISBN longer than its column) fails after the oldest list was dropped
  // and the others renumbered: all of it is undone.
  dialogs_.clear();
  FillPage1(w, {{"1", "5", Record("9788936434120", "가"), true}, {"2", "6", Record("9788936434121", "나"), true}});
  w->AdvStringGrid1->setCell(1, kIsbn, QString(300, u'9'));
  Save(w, "새 목록");
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.messages()[0].contains("Data too long")) << dialogs_.messages()[0].toStdString();
  EXPECT_EQ(ListsSeenByAnother(), before);
  EXPECT_FALSE(w->AdvPanel1->isVisible());
}

// The "No" and "Sno" cells as a clerk types or pastes them, through the platform's whole numbers: the
// stored NUM and SNO, or the message (nothing stored then).
TEST_F(ListsTest, KeysAndNumbersAreReadAsEveryCellIs) {
  TfrmMarcDown* w = bench();
  const QString kept = QStringLiteral("\r\n임시저장하지 않았습니다. 저장된 목록은 그대로입니다.");
  const struct {
    const char* typed;
    QString num;  // stored NUM with the text in "No", or the message
    QString sno;  // stored SNO with the text in "Sno", or the message
  } cases[] = {
      {"-5", "-5", "-5"},
      {"0", "0", "0"},
      {" 5 ", "5", "5"},
      {"5 ", "5", "5"},
      {"1,000", QStringLiteral("1행 No 칸에는 정수만 넣을 수 있습니다: 1,000") + kept,
       QStringLiteral("1행 Sno 칸에는 정수만 넣을 수 있습니다: 1,000") + kept},
      {"1e3", QStringLiteral("1행 No 칸에는 정수만 넣을 수 있습니다: 1e3") + kept,
       QStringLiteral("1행 Sno 칸에는 정수만 넣을 수 있습니다: 1e3") + kept},
      {"12,34", QStringLiteral("1행 No 칸에는 정수만 넣을 수 있습니다: 12,34") + kept,
       QStringLiteral("1행 Sno 칸에는 정수만 넣을 수 있습니다: 12,34") + kept},
      {"2147483648", QStringLiteral("1행 No 칸의 값이 너무 큽니다 (2147483647까지): 2147483648") + kept, "2147483648"},
  };
  int n = 0;
  for (const auto& c : cases)
    for (const int column : {kNo, kSno}) {
      const QString name = QStringLiteral("목록%1").arg(++n);
      FillPage1(w, {{"1", "5", Record("9788936434120", "가"), true}});
      w->AdvStringGrid1->setCell(0, column, QString::fromUtf8(c.typed));
      dialogs_.clear();
      Save(w, name);
      const QString expected = column == kNo ? c.num : c.sno;
      const Rows stored = db().rows("select NUM, SNO from MARCTEMP where LISTNAME = :n", {{":n", name}});
      if (expected.contains(kept)) {
        EXPECT_EQ(dialogs_.messages(), QStringList{expected}) << c.typed;
        EXPECT_TRUE(stored.isEmpty()) << c.typed;
      } else {
        EXPECT_EQ(dialogs_.messages(), QStringList{"임시저장 완료"}) << c.typed;
        EXPECT_EQ(stored, Rows({column == kNo ? QStringList{expected, "5"} : QStringList{"1", expected}})) << c.typed;
      }
      db().exec("delete from MARCTEMP");
    }
}

TEST_F(ListsTest, AnotherStationNumberingItsListsMakesThisOneWait) {
  StoreLists(10);
  const QStringList before = ListsSeenByAnother();
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  // Waits while another test program on the server saves its own rows under the same lock.
  ASSERT_EQ(station2.scalar("select get_lock('folioark_marctemp', 60)").toInt(), 1);
  try {
    SaveList(db(), LoginContext, "기다린 목록", {Item(50)}, kToday, 1);
    ADD_FAILURE() << "saved while another station held the lists";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "다른 곳에서 임시저장 목록을 바꾸는 중이라 기다리다 멈췄습니다. 저장된 목록은 그대로입니다. 잠시 뒤 다시 실행하세요.");
  }
  EXPECT_EQ(ListsSeenByAnother(), before);
  station2.scalar("select release_lock('folioark_marctemp')");
  EXPECT_EQ(SaveList(db(), LoginContext, "기다린 목록", {Item(50)}, kToday, 1), 10);
  EXPECT_EQ(ListsSeenByAnother().first(), "10 기다린 목록 1");
}

TEST_F(ListsTest, ASaveWhoseConnectionBrokeAfterTakingTheLockIsRefused) {
  StoreLists(10);
  const QStringList before = ListsSeenByAnother();
  TcpProxy proxy(TestDb::tcpParams().port);
  DbParams p = TestDb::tcpParams();
  p.port = proxy.port();
  SqlConnection station1(QStringLiteral("station1"), p);
  const QString broken = station1.scalar("select connection_id()").toString();
  // The lock went with the broken session: a new session would drop and renumber lists beside another
  // station doing the same.
  proxy.cutBefore("BEGIN WORK");
  try {
    SaveList(station1, LoginContext, "끊긴 목록", {Item(50)}, kToday, 1);
    ADD_FAILURE() << "saved without the lock";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), SqlConnection::LockLostText());
  }
  EXPECT_EQ(ListsSeenByAnother(), before);
  EXPECT_EQ(SaveList(station1, LoginContext, "다시 저장한 목록", {Item(50)}, kToday, 1), 10);
  // Neither session of this station holds it now (another test program on the server may).
  const QString holder = db().scalar("select is_used_lock('folioark_marctemp')").toString();
  EXPECT_NE(holder, broken);
  EXPECT_NE(holder, station1.scalar("select connection_id()").toString());
}

TEST_F(ListsTest, PanelsRenderWithoutCrashOrStrayDialog) {
  StoreLists(3);
  TfrmMarcDown* w = bench();
  w->resize(1270, 750);
  FillPage1(w, {{"1", "5", Record("9788936434120", "소년이 온다"), true}});
  w->AdvGlassButton46->click();
  w->Edit14->setText("3월 납품 목록");
  TestKit::SavePicture(w, "marcdown_list_save");
  w->Button6->click();
  w->AdvGlassButton47->click();
  TestKit::SavePicture(w, "marcdown_lists");
  w->Button5->click();
  SetMemoText(w->Memo7, Record("9788936434120", "소년이 온다"));
  w->advbtn_error_check->click();
  TestKit::SavePicture(w, "marcdown_error_check");
}

// Saving under a name a list of the user carries already: asked first, 아니오 ready; another station
// saving that name meanwhile stops the save. The ISBNs are kept as their keys.
TEST_F(ListsTest, SavingUnderANameAListCarriesAsksFirst) {
  TfrmMarcDown* w = bench();
  FillPage1(w, {{"1", "11", Record("9788936000011", "가"), true}, {"2", "12", Record("9788936000012", "나"), true}});
  w->Edit14->setText(" 봄 목록 ");
  w->AdvGlassButton48->click();
  ASSERT_EQ(dialogs_.messages(), QStringList({"임시저장 완료"}));

  dialogs_.clear();
  dialogs_.answer(false);
  w->AdvGlassButton48->click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "question");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.shown[0].text, "같은 이름의 목록 \"봄 목록\"이(가) 이미 1개 저장되어 있습니다.\r\n"
                                    "선택한 2건을 같은 이름의 새 목록으로 한 번 더 저장하시겠습니까?");
  EXPECT_EQ(ListsSeenByAnother(), QStringList({"1 봄 목록 2"}));

  dialogs_.clear();
  dialogs_.answer(true);
  w->AdvGlassButton48->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"임시저장 완료"}));
  EXPECT_EQ(ListsSeenByAnother(), QStringList({"2 봄 목록 2", "1 봄 목록 2"}));

  // Another station of the user saves the name between this one's look and its save.
  ASSERT_EQ(ListsNamed(db(), LoginContext, "여름 목록"), 0);
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  SaveList(station2, LoginContext, "여름 목록", {Item(5)}, kToday, 1, 0);
  try {
    SaveList(db(), LoginContext, "여름 목록", {Item(6)}, kToday, 1, 0);
    ADD_FAILURE() << "saved beside the other station's list unasked";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "그 사이에 다른 곳에서 이름이 \"여름 목록\"인 목록을 저장하거나 지워 임시저장하지 않았습니다. "
                           "저장된 목록은 그대로입니다. 목록을 확인한 뒤 다시 저장하세요.");
  }
  EXPECT_EQ(ListsSeenByAnother().first(), "3 여름 목록 1");
  EXPECT_EQ(ListsNamed(db(), LoginContext, "여름 목록"), 1);

  // The ISBNs as their keys, in the form they were written in; a cell without a number as it was.
  SaveList(db(), LoginContext, "키",
           {{7, 1, "978-89-364-3412-0", " ISBN 89-364-3412-8 (pbk.) ", Record("9788936434120", "다")},
            {8, 2, "없음", "", Record("9788936434121", "라")}},
           kToday, 1, 0);
  EXPECT_EQ(db().rows("select ISBN, SRH_ISBN from MARCTEMP where LISTNAME = '키' order by NUM"),
            Rows({{"9788936434120", "8936434128"}, {"없음", ""}}));
}

// The list grid's buttons act on the list the clerk picked, never on the row the grid happens to stand on:
// with none picked nothing is deleted; the question names the list; shown again (after a delete, or after
// another station's eleventh list made the picked one refused) no list is picked, so a second press deletes
// nothing unasked.
TEST_F(ListsTest, ADeleteActsOnlyOnTheListPickedAndNamesIt) {
  StoreLists(10);
  TfrmMarcDown* w = bench();
  w->AdvGlassButton47->click();
  ASSERT_EQ(ListGrid(w).first(), "10 목록10 20240305");

  // Nothing picked: the newest list stays.
  w->Button7->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"삭제할 목록을 선택하세요."}));
  EXPECT_TRUE(dialogs_.questions().isEmpty());
  EXPECT_EQ(ListsSeenByAnother().size(), 10);

  // Picked: asked by its number and name, Cancel ready.
  w->AdvColumnGrid1->setCurrentCell(7, 1);
  dialogs_.clear();
  dialogs_.answer(false);
  w->Button7->click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "3번 목록 「목록3」을(를) 삭제할까요?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(ListsSeenByAnother().size(), 10);
  dialogs_.clear();
  dialogs_.answer(true);
  w->Button7->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"삭제완료"}));
  EXPECT_EQ(ListsSeenByAnother().size(), 9);
  EXPECT_EQ(ListsSeenByAnother()[6], "3 목록4 1");
  // Shown anew, nothing is picked.
  dialogs_.clear();
  w->Button7->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"삭제할 목록을 선택하세요."}));
  EXPECT_EQ(ListsSeenByAnother().size(), 9);

  // The user's other station saves a tenth and an eleventh list while "9 목록10" is picked here: the oldest
  // went and the lists moved down, so the picked one is refused; shown again, nothing is picked and the second
  // press deletes nothing.
  ASSERT_EQ(w->AdvColumnGrid1->cell(0, 0), "9");
  w->AdvColumnGrid1->setCurrentCell(0, 1);
  {
    SqlConnection stationB(QStringLiteral("station2"), TestDb::params());
    SaveList(stationB, LoginContext, QStringLiteral("B의 열째"), {Item(60)}, kToday, 1);
    SaveList(stationB, LoginContext, QStringLiteral("B의 열한째"), {Item(61)}, kToday, 1);
  }
  dialogs_.clear();
  dialogs_.answer(true);
  w->Button7->click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"9번 목록 \"목록10\"이(가) 그 사이에 바뀌어 삭제하지 않았습니다. 목록을 다시 확인하세요."}));
  EXPECT_EQ(ListGrid(w).first(), "10 B의 열한째 20240305");
  EXPECT_TRUE(w->AdvColumnGrid1->selectionModel()->selectedRows().isEmpty());
  dialogs_.clear();
  dialogs_.answer(true);
  w->Button7->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"삭제할 목록을 선택하세요."}));
  EXPECT_TRUE(dialogs_.questions().isEmpty());
  EXPECT_EQ(ListsSeenByAnother().first(), "10 B의 열한째 1");
  EXPECT_EQ(ListsSeenByAnother().size(), 10);
}

// A double-click loads the list its row showed. Lists of one name look alike; another station's delete below
// them moves another list into the number shown: it is not loaded, page 1 keeps its rows and the lists are
// shown anew; the row double-clicked then loads its own list.
TEST_F(ListsTest, ADoubleClickLoadsTheListItsRowShowed) {
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(SaveList(db(), LoginContext, QStringLiteral("봄 목록"), {Item(i)}, kToday, 1, i - 1), i);
  TfrmMarcDown* w = bench();
  FillPage1(w, {{"1", "77", Record("9788936434120", "지금 행"), false}});
  w->AdvGlassButton47->click();
  ASSERT_EQ(ListGrid(w), QStringList({"3 봄 목록 20240305", "2 봄 목록 20240305", "1 봄 목록 20240305"}));
  const auto doubleClick = [w](int row) {
    Grid* g = w->AdvColumnGrid1;
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 1)).center());
  };
  {
    SqlConnection stationB(QStringLiteral("station2"), TestDb::params());
    DeleteList(stationB, LoginContext, 1, QStringLiteral("봄 목록"), ListState(stationB, LoginContext, 1));
  }
  // Row 2 showed list 2 (key 2); list 2 is now the one that was 3.
  doubleClick(1);
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"2번 목록 \"봄 목록\"이(가) 그 사이에 바뀌어 불러오지 않았습니다. 목록을 다시 확인하세요."}));
  EXPECT_TRUE(w->Panel7->isVisible());
  ASSERT_EQ(w->AdvStringGrid1->rowCount(), 1);
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kSno), "77");
  ASSERT_EQ(ListGrid(w), QStringList({"2 봄 목록 20240305", "1 봄 목록 20240305"}));
  EXPECT_TRUE(w->AdvColumnGrid1->selectionModel()->selectedRows().isEmpty());

  // Shown anew, row 2 is list 1, which holds key 2.
  dialogs_.clear();
  doubleClick(1);
  EXPECT_EQ(dialogs_.messages(), QStringList());
  EXPECT_FALSE(w->Panel7->isVisible());
  ASSERT_EQ(w->AdvStringGrid1->rowCount(), 1);
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kSno), "2");
}
