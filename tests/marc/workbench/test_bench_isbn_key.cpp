// A record is stored under the ISBN the clerk corrected: when the first of two 020s, the stored key, is
// corrected, the corrected one is the key (not the untouched 020 beside it), the record's 020s stay in the
// order the clerk left them, the question about another record's ISBN names only the ISBN that becomes the
// key, and the stored ISBN column and a search for the corrected ISBN agree with the record. An ISBN
// rewritten as its own other form asks nothing, and a row whose "Sno" was typed over writes only over the
// state of the record it names now. A refusal for another office's record says so.
#include <QLabel>
#include <QPlainTextEdit>
#include <functional>
#include <memory>

#include "BenchTestUtil.h"
#include "marc/editor/MakeMarc.h"
#include "marc/workbench/BenchApply.h"
#include "support/Asked.h"

using namespace Bench;
using namespace BenchTest;

namespace {

// A hardback and its paperback, stored under the hardback's ISBN-10.
QString Rainbow(const QString& first = QStringLiteral("0460000217"), const QString& second = QStringLiteral("0460010212")) {
  return JoinLines({"000nam a", "001ocm00005%", "020  $a" + first + " :$c15000%", "020  $a" + second + " (pbk.)%",
                    "24510$aThe rainbow /$cD.H. Lawrence.%", "260  $aLondon :$bDent,$c1976.%"});
}
const QString kCorrected = QStringLiteral("9788936433871");

class IsbnKeyTest : public ThreeRecords {
 protected:
  QString Questions() const {
    return dialogs_.questions().join("\n--\n");
  }
  QString StoredIsbnOf(qint64 no) { return db().scalar("select ISBN from MARCTEXT where NO = :no", {{":no", no}}).toString(); }
  // Page 1 after a search for these ISBNs, "DB저장" ticked.
  TfrmMarcDown* SearchedFor(const QStringList& isbns) {
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(1);
    SetMemoText(w->Memo1, isbns.join("\r\n"));
    w->AdvSearchEXEClick();
    w->Chk_DBUP2->setChecked(true);
    return w;
  }
  // Page 3 with a project whose one work row holds record `no`.
  TfrmMarcDown* ProjectOf(qint64 no, const QString& isbn, const QString& record) {
    QStringList row(kWorkCols);
    row[kNo] = "1";
    row[kSno] = QString::number(no);
    row[kIsbn] = isbn;
    row[kTitle] = "The rainbow";
    row[kRecord] = record;
    return ProjectOpened({row}, "jt_isbn", "ISBN 고침", "ISBN 고침");
  }
};

}  // namespace

// Record 5's first 020 (its stored key, 0460000217) corrected to 9788936433871 on page 1, on the project page
// and in the record editor, with and without record 6 holding the paperback's ISBN: nothing is asked, the
// record is stored under the corrected ISBN with its 020s in the clerk's order, the row shows that ISBN, and a
// page-1 search for it finds the record. The paperback's 020 never comes first to become the key, so nobody is
// asked about record 6.
TEST_F(IsbnKeyTest, TheFirstOfTwoIsbnsCorrectedIsTheKey) {
  for (const EditAt where : {EditAt::Page1, EditAt::Project, EditAt::Editor}) {
    for (const bool paperbackStored : {true, false}) {
      SCOPED_TRACE(static_cast<int>(where) * 10 + paperbackStored);
      StartAgain();
      Store(5, "0460000217", "The rainbow", "ofcA", "20240101", Rainbow());
      if (paperbackStored)
        Store(6, "9780460010214", "The rainbow (pbk.)", "ofcA", "20240101",
              JoinLines({"000nam a", "020  $a0460010212 (pbk.)%", "24510$aThe rainbow.%"}));
      const QString paperback = paperbackStored ? StoredRecord(6) : QString();
      TfrmMarcDown* w = where == EditAt::Project ? ProjectOf(5, "0460000217", Rainbow()) : SearchedFor({"0460000217"});
      TRecordGrid* g = w->activePage()->grid();
      ASSERT_EQ(g->cell(0, kSno), "5");
      Click(g, 0);
      dialogs_.clear();
      EditAndStore(w, where, [](QString text, bool) -> QString { return text.replace("0460000217", kCorrected); });
      EXPECT_EQ(Questions(), "");
      EXPECT_EQ(StoredIsbnOf(5), kCorrected);
      EXPECT_TRUE(StoredRecord(5).contains("\r\n020  $a" + kCorrected + " :$c15000%\r\n020  $a0460010212 (pbk.)%\r\n"))
          << StoredRecord(5).toStdString();
      EXPECT_EQ(g->cell(0, kIsbn), kCorrected);
      if (paperbackStored) {
        EXPECT_EQ(StoredRecord(6), paperback);
      }

      // Found by the corrected ISBN, and no longer missed.
      TfrmMarcDown* again = SearchedFor({kCorrected});
      EXPECT_EQ(again->AdvStringGrid1->cell(0, kSno), "5");
      EXPECT_EQ(MemoText(again->Memo3), "");
    }
  }
}

// The ISBN question names only the ISBN the record is stored under after the write: record 7 holds the
// corrected ISBN, and the clerk is asked about it (아니오 stores nothing), never about the paperback's.
TEST_F(IsbnKeyTest, TheQuestionAsksOnlyAboutTheIsbnThatBecomesTheKey) {
  Store(5, "0460000217", "The rainbow", "ofcA", "20240101", Rainbow());
  Store(6, "9780460010214", "The rainbow (pbk.)", "ofcA");
  Store(7, kCorrected, "소년이 온다", "ofcA");
  TfrmMarcDown* w = SearchedFor({"0460000217"});
  Click(w->AdvStringGrid1, 0);
  SetMemoText(w->Memo7, MemoText(w->Memo7).replace("0460000217", kCorrected));
  dialogs_.answer(false);
  Apply(w);
  EXPECT_EQ(Questions(), Asked::IsbnOfOthers("1행(NO 5)", kCorrected, {"7"}));
  EXPECT_EQ(StoredRecord(5), Rainbow());
  EXPECT_EQ(StoredIsbnOf(5), "0460000217");
}

// A record stored under its second 020: the clerk corrects that one, and the correction is the key, not the
// first 020 the record holds (a valid ISBN, first in the record's order).
TEST_F(IsbnKeyTest, TheCorrectionReplacesTheKeyWhereverItsLineStands) {
  Store(5, "9780460010214", "The rainbow", "ofcA", "20240101", Rainbow());
  TfrmMarcDown* w = SearchedFor({"0460010212"});
  ASSERT_EQ(w->AdvStringGrid1->cell(0, kSno), "5");
  Click(w->AdvStringGrid1, 0);
  SetMemoText(w->Memo7, MemoText(w->Memo7).replace("0460010212", "0679783261"));
  Apply(w);
  EXPECT_EQ(Questions(), "");
  EXPECT_EQ(StoredIsbnOf(5), "9780679783268");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kIsbn), "9780679783268");
  EXPECT_EQ(StoredRecord(5), Rainbow("0460000217", "0679783261"));
}

// A record stored under its ISBN-10 (as earlier versions stored it), with another record of the same book
// under its ISBN-13: the clerk rewrites the 020 as the ISBN-13, with hyphens, or as the ISBN-10 with hyphens,
// or only adds a note: the book is the same and nothing is asked. (Taking out the rule that another form of
// the same book is no other ISBN makes each of these ask about record 9.)
TEST_F(IsbnKeyTest, AnIsbnRewrittenAsItsOwnOtherFormAsksNothing) {
  const QString single = JoinLines({"000nam a", "020  $a0460000217 :$c15000%", "24510$aThe rainbow /$cD.H. Lawrence.%"});
  const QString twin = JoinLines({"000nam a", "020  $a9780460000215%", "24510$aThe rainbow.%"});
  for (const QString& written : {QStringLiteral("9780460000215"), QStringLiteral("978-0-460-00021-5"),
                                 QStringLiteral("0-460-00021-7"), QStringLiteral("0460000217")}) {
    SCOPED_TRACE(written.toStdString());
    StartAgain();
    Store(5, "0460000217", "The rainbow", "ofcA", "20240101", single);
    Store(9, "9780460000215", "The rainbow", "ofcA", "20240101", twin);
    TfrmMarcDown* w = SearchedFor({"0460000217"});
    const int row = w->AdvStringGrid1->cell(0, kSno) == "5" ? 0 : 1;
    ASSERT_EQ(w->AdvStringGrid1->cell(row, kSno), "5");
    Click(w->AdvStringGrid1, row);
    SetMemoText(w->Memo7, MemoText(w->Memo7).replace("$a0460000217", "$a" + written) + "500  $a주기%\r\n");
    Apply(w);
    EXPECT_EQ(Questions(), "");
    EXPECT_TRUE(StoredRecord(5).contains("020  $a" + written + " :$c15000%")) << StoredRecord(5).toStdString();
    EXPECT_TRUE(StoredRecord(5).contains("500  $a주기%"));
    EXPECT_EQ(StoredRecord(9), twin);
  }
}

// A clerk types record 2's number over row 1's "Sno" (row 1 read record 1) and puts record 2's text, corrected,
// into the memo: the apply writes record 2 without a question, since the row read nothing of it, and record 1
// stays. From then on the row writes only over the
// state it stored record 2 in: another station's change of record 2 is asked about, 아니오 ready. (Taking out
// the rule that a row's state is of the record it read makes the first apply ask, as if record 2 had changed
// since row 1 read it.)
TEST_F(IsbnKeyTest, ARowWhoseSnoIsTypedOverWritesOnlyOverTheTypedRecordsState) {
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  TfrmMarcDown* w = Searched({1, 2, 3});
  TRecordGrid* g = w->AdvStringGrid1;
  Click(g, 0);
  g->setCell(0, kSno, "2");
  const QString mine = StoredRecord(2).replace(Title(2), "옮겨 적은 서명");
  SetMemoText(w->Memo7, mine);
  Apply(w);
  EXPECT_EQ(Questions(), "");
  EXPECT_EQ(w->StatusPanel1->text(), StoredText());
  EXPECT_EQ(StoredRecord(2), mine);
  EXPECT_EQ(StoredRecord(1), Record(Isbn(1), Title(1)));

  // Another station changes record 2: the row asks before writing over it.
  station2.exec("update MARCTEXT set MARCFILE = concat(MARCFILE, :more) where NO = 2",
                {{":more", QStringLiteral("590  $a다른 PC%\r\n").toUtf8()}});
  const QString theirs = StoredRecord(2);
  dialogs_.clear();
  dialogs_.answer(false);
  SetMemoText(w->Memo7, MemoText(w->Memo7) + "500  $a주기%\r\n");
  Apply(w);
  EXPECT_EQ(Questions(), Asked::RecordChanged("1행(NO 2)"));
  EXPECT_EQ(StoredRecord(2), theirs);
}

// A station of office saebit applies a record of office haneul: refused, saying that the record is another
// office's, not as if there were none; the status line says so too, not what stood there before.
TEST_F(IsbnKeyTest, AnotherOfficesRecordIsRefusedAsAnotherOffices) {
  Store(901, "9788936434120", "소년이 온다", "haneul");
  TestDb::LoginAs("saebit", "2");
  TfrmMarcDown* w = SearchedFor({"9788936434120"});
  ASSERT_EQ(w->AdvStringGrid1->cell(0, kSno), "901");
  Click(w->AdvStringGrid1, 0);
  SetMemoText(w->Memo7, MemoText(w->Memo7) + "500  $a주기%\r\n");
  w->setStatusText("앞의 상태");
  Apply(w);
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"1행(NO 901): 다른 업체(haneul)의 마크여서 이 업체에서는 수정할 수 없습니다. 저장하지 않았습니다."}));
  EXPECT_EQ(w->StatusPanel1->text(), dialogs_.lastMessage());
  EXPECT_EQ(StoredRecord(901), Record("9788936434120", "소년이 온다"));
}

namespace {

// The hardback of The rainbow stored as a record of its own.
const QString kHardback = JoinLines({"000nam a", "020  $a0460000217%", "24510$aThe rainbow.%"});

// A line of the bench memo inserted before line `at` of a record's text.
QString WithLine(const QString& record, qsizetype at, const QString& line) {
  QStringList lines = SplitLines(record);
  lines.insert(at, line);
  return JoinLines(lines);
}

}  // namespace

// Record 5 is stored, as an earlier version stored keys, under the ISBN-10 of its second 020 (the paperback,
// 0460010212). The clerk only adds a note, on page 1, on the project page or in the record editor, with and
// without record 8 holding the hardback of its first 020: the book is the same, so nothing is asked, the key
// stays as stored, the row shows it, and a search for it still finds the record. (Comparing the key with the
// record's ISBN-13s letter for letter in the program asks about record 8; doing so in the update's statement
// stores the record under the hardback's ISBN.)
TEST_F(IsbnKeyTest, ANoteAddedKeepsTheIsbn10KeyOfTheSecond020) {
  for (const EditAt where : {EditAt::Page1, EditAt::Project, EditAt::Editor}) {
    for (const bool hardbackStored : {true, false}) {
      SCOPED_TRACE(static_cast<int>(where) * 10 + hardbackStored);
      StartAgain();
      Store(5, "0460010212", "The rainbow", "ofcA", "20240101", Rainbow());
      if (hardbackStored) Store(8, "9780460000215", "The rainbow", "ofcA", "20240101", kHardback);
      TfrmMarcDown* w = where == EditAt::Project ? ProjectOf(5, "0460010212", Rainbow()) : SearchedFor({"0460010212"});
      TRecordGrid* g = w->activePage()->grid();
      ASSERT_EQ(g->cell(0, kSno), "5");
      Click(g, 0);
      dialogs_.clear();
      EditAndStore(w, where, [](const QString& text, bool editor) -> QString {
        return text + (editor ? "\r\n590  ▼a교사용 추천 도서▲" : "\r\n590  $a교사용 추천 도서%\r\n");
      });
      EXPECT_EQ(Questions(), "");
      EXPECT_TRUE(StoredRecord(5).contains("\r\n590  $a교사용 추천 도서%")) << StoredRecord(5).toStdString();
      EXPECT_EQ(StoredIsbnOf(5), "0460010212");
      EXPECT_EQ(g->cell(0, kIsbn), "0460010212");

      TfrmMarcDown* again = SearchedFor({"0460010212"});
      EXPECT_EQ(again->AdvStringGrid1->cell(0, kSno), "5");
      EXPECT_EQ(MemoText(again->Memo3), "");
    }
  }
}

// Record 5 keyed by its first 020 (0460000217): the clerk corrects that line to 9788936433871 and types a new
// 020 above it, between the two, below them or at the end of the memo. The line that held the key is the
// corrected one wherever the new line stands: the record is stored under the correction, never under the new
// 020, and a search for the correction finds it.
TEST_F(IsbnKeyTest, ANew020TypedAboveOrBelowTheCorrectedKeyNeverBecomesTheKey) {
  const QString added = QStringLiteral("020  $a0679783261%");
  const struct {
    const char* where;
    qsizetype at;  // the memo line the new 020 goes before (the record's lines: leader, 001, the two 020s, …)
  } cases[] = {{"above the corrected line", 2}, {"between the two", 3}, {"below both", 4}, {"at the end", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    StartAgain();
    Store(5, "0460000217", "The rainbow", "ofcA", "20240101", Rainbow());
    TfrmMarcDown* w = SearchedFor({"0460000217"});
    ASSERT_EQ(w->AdvStringGrid1->cell(0, kSno), "5");
    Click(w->AdvStringGrid1, 0);
    dialogs_.clear();
    SetMemoText(w->Memo7, WithLine(MemoText(w->Memo7).replace("0460000217", kCorrected), c.at, added));
    Apply(w);
    EXPECT_EQ(Questions(), "");
    EXPECT_EQ(w->StatusPanel1->text(), StoredText());
    EXPECT_EQ(StoredIsbnOf(5), kCorrected);
    EXPECT_EQ(w->AdvStringGrid1->cell(0, kIsbn), kCorrected);
    EXPECT_TRUE(StoredRecord(5).contains(added)) << StoredRecord(5).toStdString();

    TfrmMarcDown* again = SearchedFor({kCorrected});
    EXPECT_EQ(again->AdvStringGrid1->cell(0, kSno), "5");
    EXPECT_EQ(MemoText(again->Memo3), "");
  }
}

// Record 5 keyed by its second 020 (the paperback): the clerk corrects both 020s. The correction on the key's
// own line is the key, not the first valid correction in the record's order.
TEST_F(IsbnKeyTest, WhenBoth020sAreCorrectedTheKeysOwnLineGivesTheKey) {
  Store(5, "9780460010214", "The rainbow", "ofcA", "20240101", Rainbow());
  TfrmMarcDown* w = SearchedFor({"0460010212"});
  ASSERT_EQ(w->AdvStringGrid1->cell(0, kSno), "5");
  Click(w->AdvStringGrid1, 0);
  SetMemoText(w->Memo7, MemoText(w->Memo7).replace("0460000217", kCorrected).replace("0460010212", "0679783261"));
  Apply(w);
  EXPECT_EQ(Questions(), "");
  EXPECT_EQ(StoredIsbnOf(5), "9780679783268");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kIsbn), "9780679783268");
  EXPECT_EQ(StoredRecord(5), Rainbow(kCorrected, "0679783261"));
}

// Record 5 keyed by its second 020; record 8 holds the hardback of its first, record 7 the ISBN the clerk
// corrects the second to. The question asks about the ISBN of the key's line (record 7), never about the
// first 020's (record 8); 아니오 stores nothing.
TEST_F(IsbnKeyTest, TheIsbnQuestionTakesTheKeysLineNotTheFirst020) {
  Store(5, "9780460010214", "The rainbow", "ofcA", "20240101", Rainbow());
  Store(7, kCorrected, "소년이 온다", "ofcA");
  Store(8, "9780460000215", "The rainbow", "ofcA", "20240101", kHardback);
  TfrmMarcDown* w = SearchedFor({"0460010212"});
  ASSERT_EQ(w->AdvStringGrid1->cell(0, kSno), "5");
  Click(w->AdvStringGrid1, 0);
  SetMemoText(w->Memo7, MemoText(w->Memo7).replace("0460010212", kCorrected));
  dialogs_.answer(false);
  Apply(w);
  EXPECT_EQ(Questions(), Asked::IsbnOfOthers("1행(NO 5)", kCorrected, {"7"}));
  EXPECT_EQ(StoredRecord(5), Rainbow());
  EXPECT_EQ(StoredIsbnOf(5), "9780460010214");
}

// The key is the book, in the program and in the update's statement. Record 5, stored under `stored`, holds
// one 020 that the clerk rewrites (a note added beside it); record 9, where given, holds `holder`, which the
// clerk is asked about should the program take the rewritten 020 for another book. The same book in another
// form keeps the key as stored and asks nothing: an ISBN-10 and its 978 ISBN-13 (also ten digits beginning
// "11"), hyphens. Another book moves the key to it and asks about record 9: ten digits cut from a 979 ISBN
// name a 978 book (no 979 ISBN has an ISBN-10), and an ISBN-10 whose check character is wrong names no book
// but itself.
TEST_F(IsbnKeyTest, TheKeyIsTheBookInEitherForm) {
  const struct {
    const char* what;
    QString stored, written, rewritten, holder;
    bool asked;
    QString key;  // the ISBN column afterwards
  } cases[] = {
      {"an ISBN-10 key, the 020 rewritten as its ISBN-13", "0460000217", "0460000217", "9780460000215", "9780460000215",
       false, "0460000217"},
      {"an ISBN-13 key, the 020 rewritten as its ISBN-10 with hyphens", "9780460000215", "9780460000215", "0-460-00021-7",
       "", false, "9780460000215"},
      {"an ISBN-10 beginning 11 names a 978 book", "9781118008188", "9781118008188", "1118008189", "", false,
       "9781118008188"},
      {"a 979 ISBN has no ISBN-10: ten digits cut from one name another book", "1162540648", "1162540648",
       "9791162540640", "9791162540640", true, "9791162540640"},
      {"a wrong check character names no book", "8932917249", "8932917249", "9788932917245", "9788932917245", true,
       "9788932917245"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    const QString record = JoinLines({"000nam a", "020  $a" + c.written + " :$c15000%", "24510$aThe book /$dHong.%"});
    Store(5, c.stored, "The book", "ofcA", "20240101", record);
    if (!c.holder.isEmpty())
      Store(9, c.holder, "Another", "ofcA", "20240101", JoinLines({"000nam a", "020  $a" + c.holder + "%", "24510$aAnother.%"}));
    TfrmMarcDown* w = SearchedFor({c.stored});
    const int row = w->AdvStringGrid1->cell(0, kSno) == "5" ? 0 : 1;
    ASSERT_EQ(w->AdvStringGrid1->cell(row, kSno), "5");
    Click(w->AdvStringGrid1, row);
    dialogs_.clear();
    dialogs_.answer(true);
    SetMemoText(w->Memo7, MemoText(w->Memo7).replace("$a" + c.written, "$a" + c.rewritten) + "\r\n500  $a주기%\r\n");
    Apply(w);
    EXPECT_EQ(Questions(), c.asked ? Asked::IsbnOfOthers(QStringLiteral("%1행(NO 5)").arg(row + 1), c.key, {"9"}) : QString());
    EXPECT_EQ(StoredIsbnOf(5), c.key);
    EXPECT_EQ(w->AdvStringGrid1->cell(row, kIsbn), c.key);
    EXPECT_TRUE(StoredRecord(5).contains("020  $a" + c.rewritten + " :$c15000%")) << StoredRecord(5).toStdString();
    if (!c.asked) dialogs_.answers.clear();
  }
}

// A key an earlier version stored with hyphens ("978-0-460-00021-5") names the book of the record's 020 all the
// same: the update's statement compares the column without them, so a note added on page 0 keeps the key as
// stored.
TEST_F(IsbnKeyTest, AKeyStoredWithHyphensStaysWhileTheRecordHoldsItsBook) {
  const QString record = JoinLines({"000nam a", "020  $a9780460000215 :$c15000%", "24510$aThe rainbow /$cD.H. Lawrence.%"});
  Store(5, "978-0-460-00021-5", "The rainbow", "ofcA", "20240101", record);
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(0);
  w->Edit2->setText("rainbow");
  w->AdvSearch2EXEClick();
  ASSERT_EQ(w->AdvStringGrid2->cell(0, kSno), "5");
  w->Chk_DBUP->setChecked(true);
  Click(w->AdvStringGrid2, 0);
  SetMemoText(w->Memo2, MemoText(w->Memo2) + "\r\n500  $a주기%\r\n");
  w->Btn_marcModUpdate->click();
  EXPECT_EQ(Questions(), "");
  EXPECT_EQ(w->StatusPanel1->text(), StoredText());
  EXPECT_TRUE(StoredRecord(5).contains("\r\n500  $a주기%"));
  EXPECT_EQ(StoredIsbnOf(5), "978-0-460-00021-5");
  EXPECT_EQ(w->AdvStringGrid2->cell(0, kIsbn), "978-0-460-00021-5");
}

// The record editor opened on a project's work row corrects the key, the second 020 of record 5: the row
// shows the ISBN the record is stored under (not its first 020), and the work list updated from the ticked row
// keeps that ISBN.
TEST_F(IsbnKeyTest, TheRowAndTheProjectShowTheKeyTheEditorStored) {
  Store(5, "9780460010214", "The rainbow", "ofcA", "20240101", Rainbow());
  TfrmMarcDown* w = ProjectOf(5, "9780460010214", Rainbow());
  TRecordGrid* g = w->AdvStringGrid4;
  Click(g, 0);
  {
    TfrmMakeMarc editor(w);
    SetMemoText(editor.Memo2, MemoText(editor.Memo2).replace("0460010212", kCorrected));
    editor.Button1Click();
  }
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  EXPECT_EQ(StoredIsbnOf(5), kCorrected);
  EXPECT_EQ(g->cell(0, kIsbn), kCorrected);
  ASSERT_TRUE(g->isChecked(0));
  dialogs_.answer(true);
  w->Button35Click();
  EXPECT_EQ(w->Label40->text(), "업데이트완료");
  EXPECT_EQ(db().scalar("select isbn from project_tmpMarc where projectcode = 'jt_isbn' and no = 1").toString(), kCorrected);
}
