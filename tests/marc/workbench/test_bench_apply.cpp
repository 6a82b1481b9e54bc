// Records going back from the work bench into its rows and into MARCTEXT: the apply step, and the record
// editor opened on a row of the bench.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <functional>

#include "BenchTestUtil.h"
#include "common/Unit4.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BenchApply.h"

using namespace Bench;
using namespace BenchTest;

namespace {

class ApplyTest : public Fixture {
 protected:
  // Page 1 with the rows of an ISBN list search.
  TfrmMarcDown* searched(const QStringList& isbns) {
    TfrmMarcDown* w = bench();
    SetMemoText(w->Memo1, isbns.join("\r\n"));
    w->AdvSearchEXEClick();
    return w;
  }
  QString status(TfrmMarcDown* w) { return w->StatusPanel1->text(); }
  // A click on a row of the page's grid: the memo then holds that row's record.
  static void clickRow(TRecordGrid* g, int row) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, kTitle)).center());
  }
  Rows stored(const QString& columns) { return db().rows("select " + columns + " from MARCTEXT order by NO"); }
};

}  // namespace

TEST_F(ApplyTest, ApplyStoresANewRecordOnceAndThenUpdatesIt) {
  TfrmMarcDown* w = searched({"8936434128"});  // nothing stored yet
  TRecordRows* rows = w->ActiveRecordGrid();
  ASSERT_EQ(rows, w->page(1));
  clickRow(w->AdvStringGrid1, 0);
  // The memo in the user's order, a ten-character ISBN.
  SetMemoText(w->Memo7, JoinLines(SplitLines(Record("8936434128", "소년이 온다", "한강")).mid(1)) + "000nam k");
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(status(w), "수정처리, but DB업데이트는 안됨. ");
  EXPECT_EQ(stored("NO").size(), 0);
  EXPECT_TRUE(rows->isChecked(0));
  EXPECT_TRUE(rows->record(0).startsWith("000nam k\r\n001KMO0001%\r\n"));
  EXPECT_EQ(rows->cell(0, kIsbn), "9788936434120");  // as MARCTEXT stores it
  EXPECT_EQ(rows->cell(0, kAuthor), "한강 지음");

  // Another station stores a record meanwhile; ours gets the next key and keeps it.
  Store(5, "9788900000001", "다른 책", "ofcB");
  w->Chk_DBUP2->setChecked(true);
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(status(w), "수정 및 DB업데이트 완료.");
  EXPECT_EQ(rows->cell(0, kSno), "6");
  EXPECT_EQ(stored("NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, COMPANY").last(),
            Row({"6", "9788936434120", "소년이 온다 부제", "소년이온다부제", "한강 지음", "한빛출판사", "2015", "20240305070809", "1",
                 "ofcA"}));
  EXPECT_EQ(StoredRecord(6), rows->record(0));

  // A second apply updates the same record, as typed.
  const QString edited = StoredRecord(6).replace("소년이 온다", "소년이 왔다");
  SetMemoText(w->Memo7, edited);
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(stored("NO, ISBN, TITLE, ITITLE, EDITDATE").last(),
            Row({"6", "9788936434120", "소년이 왔다 부제", "소년이왔다부제", "20240305070809"}));
  EXPECT_EQ(stored("NO").size(), 2);
  EXPECT_EQ(rows->cell(0, kTitle), "소년이 왔다 부제");
}

// An office's records are its own to change, whatever the admin level of another office's clerk.
TEST_F(ApplyTest, OnlyTheOwnOfficeChangesItsRecords) {
  Store(50, "9788936434120", "소년이 온다", "ofcB");
  TfrmMarcDown* w = searched({"9788936434120"});
  w->Chk_DBUP2->setChecked(true);
  w->setStatusText("앞의 상태");
  clickRow(w->AdvStringGrid1, 0);
  const QString edited = Record("9788936434120", "소년이 왔다");
  SetMemoText(w->Memo7, edited);
  w->Btn_marcModUpdateClick();
  // The refusal says the record is another office's (not that none is there).
  EXPECT_EQ(dialogs_.messages(), QStringList({"1행(NO 50): 다른 업체(ofcB)의 마크여서 이 업체에서는 수정할 수 없습니다. 저장하지 않았습니다."}));
  // The status says what this apply did, not what stood there before.
  EXPECT_EQ(status(w), dialogs_.lastMessage());
  EXPECT_EQ(StoredRecord(50), Record("9788936434120", "소년이 온다"));
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kTitle), "소년이 왔다 부제");  // the row was refreshed all the same

  TestDb::LoginAs("ofcA", "9");
  dialogs_.clear();
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"1행(NO 50): 다른 업체(ofcB)의 마크여서 이 업체에서는 수정할 수 없습니다. 저장하지 않았습니다."}));
  EXPECT_EQ(StoredRecord(50), Record("9788936434120", "소년이 온다"));

  TestDb::LoginAs("ofcB", "3");
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(status(w), "수정 및 DB업데이트 완료.");
  EXPECT_EQ(StoredRecord(50), edited);

  // A database refusal is said as the database says it, and the status names the row with it. (A title too
  // long for its column is cut as every writer cuts it, so the refusal comes from a trigger here.)
  db().exec("create trigger refuse_title before update on MARCTEXT for each row begin if new.TITLE like '거절%' "
            "then signal sqlstate '45000' set message_text = 'TITLE refused'; end if; end");
  const auto dropTrigger = qScopeGuard([&] { db().exec("drop trigger if exists refuse_title"); });
  w->setStatusText("앞의 상태");
  SetMemoText(w->Memo7, Record("9788936434120", "거절"));
  w->Btn_marcModUpdateClick();
  EXPECT_TRUE(dialogs_.lastMessage().contains("TITLE")) << dialogs_.lastMessage().toStdString();
  EXPECT_TRUE(status(w).startsWith("1행: ") && status(w).contains("TITLE refused")) << status(w).toStdString();
  EXPECT_EQ(StoredRecord(50), edited);

  // A key that is no number stops after the row was refreshed.
  w->AdvStringGrid1->setCell(0, kSno, "50a");
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "1행 Sno 칸에는 정수만 넣을 수 있습니다: 50a");
}

TEST_F(ApplyTest, TheEditorSavesIntoItsOwnRowWhereverTheRowWentMeanwhile) {
  Store(1, "9788936434120", "가나다", "ofcA");
  Store(2, "9788937462733", "나다라", "ofcA");
  Store(3, "9788970123455", "다라마", "ofcA");
  TfrmMarcDown* w = searched({"9788936434120", "9788937462733", "9788970123455"});
  TRecordGrid* g = w->AdvStringGrid1;
  g->setCurrentCell(0, 6);
  auto* editor = new TfrmMakeMarc(w);
  // The row moves to the bottom and another row becomes current: the editor keeps to its own.
  g->sortRows(kSno, Qt::DescendingOrder);
  g->setCurrentCell(0, 6);
  ASSERT_EQ(g->cell(2, kSno), "1");
  editor->Memo2->setPlainText(MemoText(editor->Memo2).replace("가나다", "새 서명"));
  editor->Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  EXPECT_TRUE(StoredRecord(1).contains("$a새 서명 :$b부제"));
  EXPECT_EQ(g->cell(2, kRecord), StoredRecord(1));
  EXPECT_TRUE(g->cell(2, kTitle).startsWith("새 서명")) << g->cell(2, kTitle).toStdString();
  EXPECT_TRUE(g->isChecked(2));
  EXPECT_EQ(MemoText(w->Memo7), StoredRecord(1));
  EXPECT_EQ(g->cell(0, kTitle), "다라마");
  delete editor;

  // A row removed while its editor is open is not written; the table is.
  g->setCurrentCell(2, 6);
  editor = new TfrmMakeMarc(w);
  g->removeRow(2);
  editor->Button1Click();
  EXPECT_EQ(dialogs_.messages().mid(1),
            QStringList({"DB update Ok", "마크다운로드 창의 행이 없어져 저장한 마크를 행에 넣지 못했습니다."}));
  EXPECT_EQ(g->rowCount(), 2);
  EXPECT_EQ(g->cell(0, kRecord), StoredRecord(3));
  EXPECT_EQ(g->cell(1, kRecord), StoredRecord(2));
  delete editor;
}

TEST_F(ApplyTest, RowsOfTheIsoTableNeverReachMarctextByTheirNumber) {
  Store(7, "9788936434120", "MARCTEXT의 7번", "ofcA");
  const QString iso = TMARC(Record("9788970123455", "ISO 테이블의 7번")).MarcStr();
  db().exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values (7, '9788970123455', '1', '20240101', :m)",
            {{":m", iso.toUtf8()}});
  TfrmMarcDown* w = bench();
  w->Edit1->setText("9788970123455");
  w->Button2Click();
  ASSERT_EQ(w->AdvStringGrid1->cell(0, kSno), "7");
  const QString before = StoredRecord(7);

  auto* editor = new TfrmMakeMarc(w);
  editor->Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"MARCTEXT에서 불러온 행이 아니어서 DB에는 저장하지 않고 행에만 적용했습니다."}));
  EXPECT_TRUE(w->AdvStringGrid1->cell(0, kRecord).startsWith("000nam k\r\n"));
  delete editor;

  w->Chk_DBUP2->setChecked(true);
  SetMemoText(w->Memo7, Record("9788970123455", "바뀐 서명"));
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(dialogs_.messages().size(), 2);
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kTitle), "바뀐 서명 부제");
  EXPECT_EQ(StoredRecord(7), before);
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 1);
}

// A tool that shows a row's record in the memo makes that row current, and a removal never leaves the
// memo on a removed row's record: "수정Marc업데이트" right after either stores each record under its own key.
TEST_F(ApplyTest, AnApplyAfterATagSortOrARemovalStoresEachRecordUnderItsOwnKey) {
  // Stored with their lines out of order, as a hand edit leaves them.
  for (int i = 1; i <= 3; ++i) {
    const QString isbn = QStringLiteral("978893643412%1").arg(i);
    QStringList lines = SplitLines(Record(isbn, QStringLiteral("서명 %1").arg(i)));
    lines.move(0, lines.size() - 1);
    Store(i, isbn, QStringLiteral("서명 %1").arg(i), "ofcA", "20240101", JoinLines(lines));
  }
  TfrmMarcDown* w = searched({"9788936434121", "9788936434122", "9788936434123"});
  TRecordGrid* g = w->AdvStringGrid1;
  w->Chk_DBUP2->setChecked(true);
  auto click = [&](int row) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, kTitle)).center());
  };

  click(0);
  g->setChecked(0, true);
  g->setChecked(1, true);
  w->AdvGlassButton40->click();  // tag sort; the memo shows row 1's record
  EXPECT_EQ(MemoText(w->Memo7), g->cell(1, kRecord));
  w->Button27->click();          // 수정Marc업데이트
  EXPECT_EQ(status(w), "수정 및 DB업데이트 완료.");
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(StoredRecord(i).contains(QStringLiteral("$a서명 %1 :").arg(i))) << i;
  EXPECT_TRUE(StoredRecord(2).startsWith("000nam k\r\n"));

  // The row whose record the memo shows goes; the memo then shows the row that became current.
  click(2);
  g->setAllChecked(false);
  g->setChecked(2, true);
  dialogs_.answer(true);
  w->AdvGlassButton33->click();
  ASSERT_EQ(g->rowCount(), 2);
  EXPECT_EQ(MemoText(w->Memo7), g->cell(w->page(1)->currentRow(), kRecord));
  w->Button27->click();
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(StoredRecord(i).contains(QStringLiteral("$a서명 %1 :").arg(i))) << i;

  // The same after "선택한 행 제거(1개)" of the row the memo shows.
  click(1);
  dialogs_.answer(true);
  w->AdvGlassButton45->click();
  ASSERT_EQ(g->rowCount(), 1);
  EXPECT_EQ(MemoText(w->Memo7), g->cell(0, kRecord));
  w->Button27->click();
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(StoredRecord(i).contains(QStringLiteral("$a서명 %1 :").arg(i))) << i;
}

namespace {

// Dialogs during which a second station acts.
class StationDialogs : public ScriptedDialogs {
 public:
  std::function<void()> onQuestion;
  bool question(const QString& text, const QString& caption, Dialogs::Default def) override {
    if (onQuestion) onQuestion();
    return ScriptedDialogs::question(text, caption, def);
  }
};

}  // namespace

// A row without a stored record stores a new one; when the table holds records of its ISBN already (in
// either form, of any office), the clerk is asked first, 아니오 ready, and asked again when another
// station stored one more while the question was open.
TEST_F(ApplyTest, ARowWithoutKeyAsksBeforeItStoresARecordOfAStoredIsbn) {
  Store(1, "9788936434120", "소년이 온다", "ofcB");
  Store(2, "8936434128", "소년이 온다 10", "ofcA");  // the same book under its ISBN-10
  TfrmMarcDown* w = searched({"9788900000001"});       // not stored: the row has no key
  w->Chk_DBUP2->setChecked(true);
  clickRow(w->AdvStringGrid1, 0);
  SetMemoText(w->Memo7, Record("9788936434120", "소년이 온다 새로"));
  StationDialogs dialogs;
  dialogs.answer(false);
  w->Btn_marcModUpdateClick();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "question");
  EXPECT_TRUE(dialogs.shown[0].defaultNo);
  EXPECT_EQ(dialogs.shown[0].text,
            "1행: ISBN 9788936434120의 마크가 이미 2건 저장되어 있습니다.\r\n"
            "이 행에는 저장된 마크의 번호(Sno)가 없어 새 마크로 하나 더 저장됩니다. 저장하시겠습니까?");
  EXPECT_EQ(status(w), "수정처리, but DB업데이트는 안됨. ");
  EXPECT_EQ(stored("NO"), Rows({{"1"}, {"2"}}));
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kSno), "");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kTitle), "소년이 온다 새로 부제");  // the row took the record

  // Another station stores the book once more while this one is asked: 예 is taken for the two the
  // clerk was told of only, so the clerk is asked again.
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  dialogs.onQuestion = [&] {
    if (station2.scalar("select count(*) from MARCTEXT").toInt() == 2)
      station2.exec("insert into MARCTEXT (NO, ISBN, TITLE, REGDATE, GUBUN, MARCFILE, COMPANY) "
                    "values (3, '9788936434120', '셋째', '20240101', '1', 'x', 'ofcC')");
  };
  dialogs.clear();
  dialogs.answer(true);
  dialogs.answer(false);
  w->Btn_marcModUpdateClick();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_TRUE(dialogs.shown[1].text.startsWith("1행: ISBN 9788936434120의 마크가 이미 3건 저장되어 있습니다."));
  EXPECT_EQ(stored("NO"), Rows({{"1"}, {"2"}, {"3"}}));
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kSno), "");

  // Agreed to: stored once, and the row keeps the key, so the next apply updates it unasked.
  dialogs.onQuestion = {};
  dialogs.clear();
  dialogs.answer(true);
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(status(w), "수정 및 DB업데이트 완료.");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kSno), "4");
  SetMemoText(w->Memo7, Record("9788936434120", "소년이 온다 고침"));
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(stored("NO, TITLE").last(), Row({"4", "소년이 온다 고침 부제"}));
  EXPECT_EQ(stored("NO").size(), 4);

  // A record without ISBN cannot be looked up: it is stored as the row asks.
  w->AdvStringGrid1->setCell(0, kSno, "");
  QStringList lines = SplitLines(Record("9788936434120", "ISBN 없는 책"));
  lines.removeAt(5);
  lines.removeAt(5);
  SetMemoText(w->Memo7, JoinLines(lines));
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(stored("NO, ISBN").last(), Row({"5", ""}));
}

// An apply sorts the lines by tag alone: the 020s stay in the order the clerk left them, and the record keeps
// its stored ISBN, so the ISBN search by the first ISBN finds it as before; "(pbk.)" does not move first. Only when the
// record no longer holds that ISBN does the stored one follow the record's first.
TEST_F(ApplyTest, AnApplyWithoutAnEditLeavesTheStoredIsbn) {
  const QStringList isbns = {"0914378287 (v. 1)", "0914378295", "0914378260 (pbk.)"};
  QStringList lines = {"000cam a", "001ocm01234567%"};
  for (const QString& i : isbns) lines << "020  $a" + i + "%";
  lines << "24510$aThe collected works of Ambrose Bierce /$cAmbrose Bierce.%"
        << "260  $aNew York :$bGordian Press,$c1966.%";
  const QString record = JoinLines(lines);
  Store(1, "9780914378280", "The collected works of Ambrose Bierce", "ofcA", "20240101", record);
  for (const QString& typed : {QStringLiteral("0914378287"), QStringLiteral("9780914378280")}) {
    SCOPED_TRACE(typed.toStdString());
    TfrmMarcDown* w = searched({typed});
    ASSERT_EQ(w->AdvStringGrid1->cell(0, kSno), "1");
    clickRow(w->AdvStringGrid1, 0);
    w->Chk_DBUP2->setChecked(true);
    w->Btn_marcModUpdateClick();
    EXPECT_EQ(status(w), StoredText());
    // The 020s as the clerk left them.
    EXPECT_EQ(StoredRecord(1), record);
    EXPECT_EQ(stored("ISBN"), Rows({{"9780914378280"}}));
    EXPECT_EQ(searched({"0914378287"})->AdvStringGrid1->cell(0, kSno), "1");
  }
  // The stored ISBN gone from the record (its 020 removed, none corrected): the key is the record's first
  // ISBN in the clerk's order.
  TfrmMarcDown* w = searched({"0914378287"});
  clickRow(w->AdvStringGrid1, 0);
  w->Chk_DBUP2->setChecked(true);
  SetMemoText(w->Memo7, MemoText(w->Memo7).remove("020  $a0914378287 (v. 1)%\r\n"));
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(stored("ISBN"), Rows({{"9780914378297"}}));
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kIsbn), "9780914378297");
}

// A record without ISBN stored from one row is known again from another row without key (or from a reopened
// window) by its title key, author, publisher and year, and the clerk is told so; one without ISBN and title
// cannot be looked for and is asked about as such. 아니오 stores nothing.
TEST_F(ApplyTest, ARecordWithoutIsbnIsKnownByItsTitleAuthorPublisherAndYear) {
  TfrmMarcDown* w = searched({"9788900000001", "9788900000002"});  // neither stored: the rows have no key
  w->Chk_DBUP2->setChecked(true);
  QStringList lines = SplitLines(Record("", "ISBN 없는 책"));
  lines.removeAt(5);  // 020 ▼a
  lines.removeAt(5);  // 020 ▼z
  const QString noIsbn = JoinLines(lines);
  clickRow(w->AdvStringGrid1, 0);
  SetMemoText(w->Memo7, noIsbn);
  StationDialogs dialogs;
  w->Btn_marcModUpdateClick();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(stored("NO, ISBN, ITITLE, PUBYEAR"), Rows({{"1", "", "ISBN없는책부제", "2015"}}));

  // The other row, its fields in another order and a note added: the same record all the same.
  clickRow(w->AdvStringGrid1, 1);
  SetMemoText(w->Memo7, JoinLines(QStringList(lines) << "590  $a다른 자리의 메모%"));
  dialogs.answer(false);
  w->Btn_marcModUpdateClick();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].defaultNo);
  EXPECT_EQ(dialogs.shown[0].text,
            "2행: ISBN이 없어 같은 서명·저자·출판사·발행년으로 찾은 마크가 이미 1건 저장되어 있습니다.\r\n"
            "이 행에는 저장된 마크의 번호(Sno)가 없어 새 마크로 하나 더 저장됩니다. 저장하시겠습니까?");
  EXPECT_EQ(stored("NO").size(), 1);

  // Neither ISBN nor title: asked as such.
  QStringList bare;
  for (const QString& l : lines)
    if (!l.startsWith("245")) bare << l;
  SetMemoText(w->Memo7, JoinLines(bare));
  dialogs.clear();
  dialogs.answer(false);
  w->Btn_marcModUpdateClick();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].defaultNo);
  EXPECT_EQ(dialogs.shown[0].text,
            "2행: 마크에 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 없습니다.\r\n새 마크로 저장하시겠습니까?");
  EXPECT_EQ(stored("NO").size(), 1);
  dialogs.clear();
  dialogs.answer(true);
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(stored("NO").size(), 2);
  EXPECT_EQ(w->AdvStringGrid1->cell(1, kSno), "2");
}
