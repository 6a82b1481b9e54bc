// The author mark: the mark over the six author tables, the author and title it is made from, and its
// insertion into 090 ▼b by both editors.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/Panel.h"
#include "common/AuthorMark.h"
#include "marc/editor/MakeMarc.h"
#include "marc/editor/MarcAuthorMark.h"
#include "marc/editor/NewMarc.h"
#include "marc/record/marcP.h"
#include "platform/TextUtil.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace {

// Each test starts from the same rows: SetUp empties the seven code tables and then refills them,
// so rows never pile up across tests and every expected mark below can be traced to the rows
// filled here.
class AuthorMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &TestDb::ensure();
    TestDb::truncate({"CARTER_AUTHORCODE", "JANGILSE_AUTHORCODE", "ORIENT_AUTHORCODE", "LEEJAESHUL2_AUTHORCODE",
                      "LEEJAESHUL5_AUTHORCODE", "LEEJAESHUL6_AUTHORCODE", "FIRST_CHAR_AUTHORCODE"});
    TestDb::LoginAs("ofcA");
    fill("LEEJAESHUL2_AUTHORCODE", {{"나", "11"}});
    // The empty code for 길 is deliberate; the mark test expects it to behave exactly like a
    // missing row.
    fill("LEEJAESHUL5_AUTHORCODE", {{"나", "15"}, {"길", ""}});
    fill("LEEJAESHUL6_AUTHORCODE", {{"나", "19"}, {"길", "14"}});
    fill("JANGILSE_AUTHORCODE", {{"가", "11"}, {"가나", "12"}, {"다", "30"}});
    fill("ORIENT_AUTHORCODE", {{"가", "101"}, {"가나다", "105"}, {"나", "120"}});
    // The trailing blank in "457 " lets the Cutter case show that a code is trimmed before use,
    // giving A457l rather than "A457 l".
    fill("CARTER_AUTHORCODE", {{"Alp", "456"}, {"Alpha B", "457 "}, {"Alpha C", "458"}, {"Bet", "512"}});
    // The Q row has an empty code, so FirstCharCode must fall through and return Q itself, as it
    // would for a letter with no row.
    fill("FIRST_CHAR_AUTHORCODE", {{"가", "ㄱ"}, {"나", "ㄴ"}, {"1", "ㄹ"}, {"한", "ㅎ"}, {"Q", ""}});
  }
  void TearDown() override {
    TestKit::DeleteWindows<TMarcEditorForm>();
  }
  // Keys and codes go in as bound parameters, so a quote in a key stays data.
  void fill(const char* table, const std::vector<std::pair<QString, QString>>& rows) {
    for (const auto& [gubun, code] : rows)
      db().exec(QStringLiteral("insert into %1 (gubun, code) values (:g, :c)").arg(QLatin1String(table)),
                {{":g", gubun}, {":c", code}});
  }
  SqlConnection& db() { return *db_; }

  SqlConnection* db_ = nullptr;
  ScriptedDialogs dialogs_;
};

}  // namespace

// Each case shows where a code comes from. A row in the table wins; a digit with no row gets a
// fixed initial; any other character comes back unchanged. A lone blank or an empty string gives
// an empty code, and a leading blank is skipped, so " 다" looks up 다.
TEST_F(AuthorMarkTest, FirstCharCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"가", "ㄱ"}, {"1", "ㄹ"},  // from the table
      {"0", "ㅇ"},  {"2", "ㅇ"}, {"3", "ㅅ"}, {"4", "ㅅ"}, {"5", "ㅇ"}, {"6", "ㅇ"}, {"7", "ㅊ"}, {"8", "ㅍ"}, {"9", "ㄱ"},
      {"x", "x"},   {"Q", "Q"},  // an empty code in the table counts as none
      {"'", "'"},   {" ", ""},   {"", ""},   {" 다", "다"},
  };
  for (const auto& [ch, code] : cases) EXPECT_EQ(FirstCharCode(db(), QString::fromUtf8(ch)), QString::fromUtf8(code)) << ch;
}

// A mark is the author prefix, then the table code for the author's next character, then the
// title's initial. Trace 가나다 over table 6: the prefix is 가, 나 gives 19, and 나무 gives ㄴ, so the
// mark is 가19ㄴ. Where a row is missing or its code is empty, the cases expect 1 in the code's
// place, as in 홍1ㄴ. The Orient case 가나라 has no row of its own; it takes 105, the code of 가나다, the
// greatest key at or below it.
TEST_F(AuthorMarkTest, MakeAuthorMarkOverTheSixTables) {
  struct Case {
    const char* author;
    const char* title;
    int table;
    const char* mark;
  };
  const Case cases[] = {
      {"가나다", "나무", kLeejaeshul2, "가11ㄴ"},
      {"가나다", "나무", kLeejaeshul5, "가15ㄴ"},
      {"가나다", "나무", kLeejaeshul6, "가19ㄴ"},
      {"홍길동", "나무", kLeejaeshul6, "홍14ㄴ"},
      {"홍길동", "나무", kLeejaeshul2, "홍1ㄴ"},  // no row for 길
      {"홍길동", "나무", kLeejaeshul5, "홍1ㄴ"},  // an empty code
      {"", "나무", kLeejaeshul6, "1ㄴ"},
      {"한강", "", kLeejaeshul6, "한1"},
      {"가나다", "3월의 책", kLeejaeshul6, "가19ㅅ"},
      {"가나다", "9시", kLeejaeshul6, "가19ㄱ"},
      {"가나다", "1984", kLeejaeshul6, "가19ㄹ"},
      {"가나다", "x-ray", kLeejaeshul6, "가19x"},
      {"'나", "'제목", kLeejaeshul6, "'19'"},  // quotes are only data
      {"가나다", "나무", kJangilse, "ㄱ12ㄴ"},  // the prefix is the initial of 가
      {"다람쥐", "3월", kJangilse, "다30ㅅ"},
      {"", "나무", kJangilse, "11ㄴ"},
      {"Alpha Beta", "lamp", kCutter, "A457l"},   // key "Alpha B"; the code trimmed; the title letter as it is
      {"alpha", "Lamp", kCutter, "A512L"},       // no blank: the whole name; past the last key
      {"Alpha Cox Dale", "lamp", kCutter, "A458l"},
      {"", "lamp", kCutter, ""},
      {"가나다", "나무", kOrient, "가105ㄴ"},
      {"가나라", "나무", kOrient, "가105ㄴ"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeAuthorMark(db(), QString::fromUtf8(c.author), QString::fromUtf8(c.title), c.table),
              QString::fromUtf8(c.mark))
        << c.author << " / " << c.title << " / " << c.table;
  // The six table constants run below 6, so index 6 names no table and must throw rather than
  // return a mark.
  EXPECT_THROW(MakeAuthorMark(db(), "가나다", "나무", 6), std::exception);
}

// The title is 245 ▼a joined with ▼b. A closed leading bracket is dropped, an unclosed one is
// kept, and trailing " /", ":" and commas go. A full-width ＄ reads back as $, and a record without
// 245 gives an empty title.
TEST(AuthorAndTitleForMark, FromTheRecord) {
  auto title = [](const char* raw) { return TitleForMark(TMARC(QString::fromUtf8(raw))); };
  EXPECT_EQ(title("24500$a(개정판) 나무 /$d가나다%\r\n"), "나무");
  EXPECT_EQ(title("24500$a나무, 숲 :$b부제%\r\n"), "나무 숲 부제");
  EXPECT_EQ(title("24500$a(개정판 나무%\r\n"), "(개정판 나무");
  EXPECT_EQ(title("24500$a  나무%\r\n"), "나무");
  EXPECT_EQ(title("260  $a파주%\r\n"), "");
  EXPECT_EQ(title("24500$a＄100 bills%\r\n"), "$100 bills");

  struct Case {
    const char* raw;
    bool latin;
    const char* author;
  };
  // In non-Latin mode the author is the first non-empty, non-Latin ▼a among the 1XX field, the
  // first 700 and the 900. That is why Beta in the first 700 yields to 다다 in the 900, and why
  // nothing is found when there is no 900. In Latin mode, commas in the 1XX name become blanks.
  const Case cases[] = {
      {"1001 $aAlpha, Beta%\r\n7001 $a가나다%&\r\n", false, "가나다"},
      {"1001 $aAlpha, Beta%\r\n7001 $a가나다%&\r\n", true, "Alpha Beta"},
      // The second 700 is passed over, so the 900 gives the name.
      {"1001 $aAlpha%\r\n7001 $aBeta%\r\n7001 $a나나%\r\n90010$a다다%&\r\n", false, "다다"},
      {"1001 $aAlpha%\r\n7001 $aBeta%\r\n7001 $a나나%&\r\n", false, ""},
      {"1101 $a한국도서관협회%\r\n7001 $aBeta%&\r\n", false, "한국도서관협회"},
      {"1112 $aSeminar, 2014%&\r\n", true, "Seminar 2014"},
      {"7001 $a가나다$e옮김%\r\n90010$aGamma%&\r\n", false, "가나다"},
      {"7001 $a  가나다,%&\r\n", false, "가나다"},  // leading blanks and commas go
      {"7001 $eeditor%\r\n90010$a나나%&\r\n", false, "나나"},  // a 700 without ▼a offers nothing
      {"1001 $a%\r\n90010$a나나%&\r\n", false, "나나"},        // nor an empty 100
      {"24500$a제목%&\r\n", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AuthorForMark(TMARC(QString::fromUtf8(c.raw)), c.latin), QString::fromUtf8(c.author)) << c.raw;
}

// The cases cover every placement. An existing ▼b is replaced, a missing one goes between ▼a and
// ▼c, and an empty 090 gains one. With no 090, a new line goes in tag order after 020, and the
// record end & moves onto it when 090 becomes the last line.
TEST(AuthorAndTitleForMark, TheMarkGoesInto090b) {
  const std::pair<const char*, const char*> cases[] = {
      {"090  $a813.6$b가14ㄴ%\r\n24500$a나무%&\r\n", "090  $a813.6$b가19ㄴ%\r\n24500$a나무%&\r\n"},
      {"090  $a813.6$b가14ㄴ$c2%\r\n24500$a나무%&\r\n", "090  $a813.6$b가19ㄴ$c2%\r\n24500$a나무%&\r\n"},
      {"090  $a813.6$b%&\r\n", "090  $a813.6$b가19ㄴ%&\r\n"},
      {"090  $a813.6$c2%\r\n24500$a나무%&\r\n", "090  $a813.6$b가19ㄴ$c2%\r\n24500$a나무%&\r\n"},
      {"090  %\r\n24500$a나무%&\r\n", "090  $b가19ㄴ%\r\n24500$a나무%&\r\n"},
      {"000nam  \r\n020  $a1%\r\n24500$a나무%&\r\n", "000nam  \r\n020  $a1%\r\n090  $b가19ㄴ%\r\n24500$a나무%&\r\n"},
      {"000nam  \r\n020  $a1%&\r\n", "000nam  \r\n020  $a1%\r\n090  $b가19ㄴ%&\r\n"},  // the record end moves
  };
  for (const auto& [raw, expected] : cases)
    EXPECT_EQ(WithAuthorMark(QString::fromUtf8(raw), QStringLiteral("가19ㄴ")), QString::fromUtf8(expected)) << raw;  // A mark that took a sign of the data holds it as data.
  EXPECT_EQ(WithAuthorMark("090  $a813.6%\r\n", "S643$"), "090  $a813.6$bS643＄%\r\n");
}

// The memo uses ▼ and ▲ with bare line feeds. The expected text has CR LF breaks and ↔ on the last
// line, and lacks both the blank line and the 007 line. Both editors must open with table 6 chosen
// and the button enabled.
TEST_F(AuthorMarkTest, BothEditorsPutTheMarkInto090) {
  const QString memo = QStringLiteral(
      "020  ▼a9788936434120 :▼c13000▲\n24500▼a(개정판) 나무 /▼d가나다 지음▲\n\n007ta▲\n"
      "260  ▼a파주 :▼b창비,▼c2014▲\n7001 ▼a가나다▲");
  const QString expected = QStringLiteral(
      "020  ▼a9788936434120 :▼c13000▲\r\n090  ▼b가19ㄴ▲\r\n24500▼a(개정판) 나무 /▼d가나다 지음▲\r\n"
      "260  ▼a파주 :▼b창비,▼c2014▲\r\n7001 ▼a가나다▲↔");
  TfrmMakeMarc edit(nullptr);
  TfrmNewMarc fresh;
  for (TMarcEditorForm* f : {static_cast<TMarcEditorForm*>(&edit), static_cast<TMarcEditorForm*>(&fresh)}) {
    EXPECT_TRUE(f->Button14->isEnabled());
    EXPECT_EQ(f->Author_code_combo->currentText(), "이재철 6표");
    SetMemoText(f->recordMemo(), memo);
    f->Button14Click();
    EXPECT_EQ(MemoText(f->recordMemo()), expected) << f->callerName().toStdString();
    // Again with another table: still one mark.
    f->Author_code_combo->setCurrentIndex(kJangilse);
    f->Button14Click();
    // Choosing Jangilse and clicking again replaces the ▼b in place, so the record still holds
    // exactly one 090.
    EXPECT_EQ(MemoText(f->recordMemo()), QString(expected).replace("가19ㄴ", "ㄱ12ㄴ"));
    // The last line keeps its field end, so a save keeps it too.
    EXPECT_TRUE(f->composeRecord({}).endsWith("7001 $a가나다%&\r\n"));
  }
  // Each editor reports success twice, once per click, giving four messages.
  EXPECT_EQ(dialogs_.messages(), QStringList({"저자기호 추가완료", "저자기호 추가완료", "저자기호 추가완료", "저자기호 추가완료"}));
}

// 가나다 sorts before 나길, but the mark comes from the first 700, 나길. With table 6, 길 gives 14 and 나무
// gives ㄴ, so the mark is 나14ㄴ.
TEST_F(AuthorMarkTest, TheMarkIsTheAuthorsNotTheTranslatorsWhoseNameSortsFirst) {
  const QString memo = QStringLiteral("24500▼a나무 /▼d나길 지음 ;▼e가나다 옮김▲\n7001 ▼a나길▲\n7001 ▼a가나다▲");
  TfrmMakeMarc edit(nullptr);
  TfrmNewMarc fresh;
  for (TMarcEditorForm* f : {static_cast<TMarcEditorForm*>(&edit), static_cast<TMarcEditorForm*>(&fresh)}) {
    SetMemoText(f->recordMemo(), memo);
    f->Button14Click();
    EXPECT_EQ(MemoText(f->recordMemo()),
              "090  ▼b나14ㄴ▲\r\n24500▼a나무 /▼d나길 지음 ;▼e가나다 옮김▲\r\n7001 ▼a나길▲\r\n7001 ▼a가나다▲↔")
        << f->callerName().toStdString();
  }
}

TEST_F(AuthorMarkTest, AnExisting090KeepsItsOtherSubfields) {
  TfrmNewMarc fresh;
  SetMemoText(fresh.Memo1, "090  ▼a813.6▼b가14ㄴ▲\n24500▼a나무 /▼d가나다▲\n7001 ▼a가나다▲");
  fresh.Author_code_combo->setCurrentIndex(kOrient);
  fresh.Button14Click();
  EXPECT_EQ(MemoText(fresh.Memo1), "090  ▼a813.6▼b가105ㄴ▲\r\n24500▼a나무 /▼d가나다▲\r\n7001 ▼a가나다▲↔");
}

// Cutter needs a Latin author. With none, no 090 is added, yet the memo is still normalised: the
// blank line is dropped and breaks become CR LF.
TEST_F(AuthorMarkTest, CutterSanbornTakesTheLatinNameOrDoesNothing) {
  TfrmMakeMarc edit(nullptr);
  edit.Author_code_combo->setCurrentIndex(kCutter);
  SetMemoText(edit.Memo2, "24500▼alamp /▼d가나다▲\n\n7001 ▼a가나다▲");
  edit.Button14Click();
  // No Latin name: the memo only lost its blank line, and nothing was said.
  EXPECT_EQ(MemoText(edit.Memo2), "24500▼alamp /▼d가나다▲\r\n7001 ▼a가나다▲");
  EXPECT_TRUE(dialogs_.messages().isEmpty());

  SetMemoText(edit.Memo2, "1001 ▼aAlpha, Beta▲\n24500▼alamp /▼d가나다▲\n7001 ▼a가나다▲");
  edit.Button14Click();
  // Once 100 holds "Alpha, Beta", the name reads as "Alpha Beta", the key is "Alpha B", and lamp
  // gives l, so the mark is A457l.
  EXPECT_EQ(MemoText(edit.Memo2), "090  ▼bA457l▲\r\n1001 ▼aAlpha, Beta▲\r\n24500▼alamp /▼d가나다▲\r\n7001 ▼a가나다▲↔");
  EXPECT_EQ(dialogs_.messages(), QStringList({"저자기호 추가완료"}));
}

// Three checks come before insertion: the publication-country box must hold three characters, a
// table must be chosen, and every tag must be an integer. Each failure shows its message and
// leaves the memo exactly as it was.
TEST_F(AuthorMarkTest, NothingIsInsertedWhenABoxFailsOrNoTableIsChosen) {
  TfrmNewMarc fresh;
  const QString memo = "24500▼a나무 /▼d가나다▲\r\n7001 ▼a가나다▲";
  SetMemoText(fresh.Memo1, memo);
  fresh.Edit10->setText("ko");
  fresh.Button14Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"발행국코드는 반드시 3자리. 확인바람"}));
  EXPECT_EQ(MemoText(fresh.Memo1), memo);

  // The trailing blank makes "ko " three characters, so this time the box check passes and the
  // missing table is what stops the insertion.
  fresh.Edit10->setText("ko ");
  fresh.Author_code_combo->setCurrentIndex(-1);
  fresh.Button14Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삽입할 저자기호를 선택하세요!");
  EXPECT_EQ(MemoText(fresh.Memo1), memo);

  // A line whose tag is no number stops the insertion with its message.
  fresh.Author_code_combo->setCurrentIndex(kLeejaeshul6);
  SetMemoText(fresh.Memo1, memo + "\r\nab1  ▼a무엇▲");
  fresh.Button14Click();
  EXPECT_EQ(dialogs_.lastMessage(), "태그 칸에는 정수만 넣을 수 있습니다: ab1");
  EXPECT_EQ(MemoText(fresh.Memo1), memo + "\r\nab1  ▼a무엇▲");
}
