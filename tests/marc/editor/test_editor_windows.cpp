// The two editors against the database and a stand-in for the work bench that opens the edit form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <functional>
#include <memory>

#include "app/GlobalVar.h"
#include "app/Panel.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/editor/MakeMarc.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/editor/NewMarc.h"
#include "marc/record/MarcExport.h"
#include "marc/record/StoredRecord.h"
#include "marc/record/marcP.h"
#include "platform/Grid.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "support/Asked.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

using namespace MarcEdit;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 8, 9));

// The work bench as the edit form sees it: pages of record rows, one active page and current row each.
class FakeBench : public QObject, public TMarcRowHost {
 public:
  struct Page {
    QList<MarcBenchRow> rows;
    int current = 0;
    QString memo;
  };
  std::vector<Page> pages = std::vector<Page>(4);
  int active = 3;

  void add(int page, const QString& no, const QString& record, const QString& kind) {
    pages[page].rows.append({no, record, kind, page});
  }
  QObject* rowHostObject() override { return this; }
  bool currentMarcRow(MarcBenchRow& row) override {
    const Page& p = pages[active];
    if (p.current < 0 || p.current >= p.rows.size()) return false;
    row = p.rows[p.current];
    return true;
  }
  bool writeMarcRow(const MarcBenchRow& row, const QString& record) override {
    Page& p = pages[row.place.toInt()];
    for (MarcBenchRow& r : p.rows)
      if (r.no == row.no) {
        r.record = record;
        p.memo = record;
        return true;
      }
    return false;
  }
};

// A stored record with a field the memo does not show and an old date entered.
const QString kStored = QStringLiteral(
    "000nam k\r\n"
    "001KMO7%\r\n"
    "00520200101123456%\r\n"
    "007ta%\r\n"
    "008140519s2014    ulk           000 f kor  %\r\n"
    "020  $a9788936434120 :$c13000%\r\n"
    "24500$a소년이 온다 /$d한강 지음%\r\n"
    "260  $a파주 :$b창비,$c2014.%\r\n"
    "650 8$a한국 소설%\r\n");

QString StoredText(SqlConnection& db, const QString& where, const Binds& b = {}) {
  return QString::fromUtf8(db.scalar("select MARCFILE from MARCTEXT where " + where, b).toByteArray());
}

// The new-record form's question, as the clerk reads it: the records it would replace ("NO 1 「제목」", with
// what the form says of one changed or stored since the save began), then the other offices' it leaves.
QString ReplaceAsked(const QStringList& replaced, const QString& others = {}) {
  QString text = QStringLiteral("중복 마크가 존재합니다. 업데이트하시겠습니까?\r\n예를 누르면 이 마크로 바꾸는 마크 %1건:")
                     .arg(replaced.size());
  for (const QString& r : replaced) text += QStringLiteral("\r\n  ") + r;
  if (!others.isEmpty()) text += QStringLiteral("\r\n다른 업체의 마크는 바꾸지 않습니다: ") + others;
  return text;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &TestDb::ensure();
    TestDb::truncate({"MARCTEXT", "CONVERT_DDC_LC"});
    TestDb::LoginAs("ofcA");
    clock_ = std::make_unique<TestKit::ScopedClock>(kNow);
  }
  void TearDown() override {
    TestKit::DeleteWindows<TMarcEditorForm>();
    TMarcEditorForm::SetPickerOpener({});
  }
  SqlConnection& db() { return *db_; }
  void Store(int no, const QString& record, const QString& company, const QString& isbn = {}) {
    db().exec("insert into MARCTEXT (NO, ISBN, TITLE, REGDATE, GUBUN, MARCFILE, COMPANY) "
              "values (:no, :isbn, '제목', '20240101', '1', :m, :c)",
              {{":no", no}, {":isbn", BindText(isbn)}, {":m", record.toUtf8()}, {":c", company}});
  }
  void LoadPanelRows() {
    db().exec("insert into CONVERT_DDC_LC (NO, DDC, LC, SUBJECT) values "
              "(1, '004', 'QA76', 'Computer science'), (2, '005.1', 'QA76.6', 'Computer programming'), "
              "(3, '510', 'QA36', 'Mathematics'), (4, '530', 'QC21', 'Physics'), "
              "(5, '028.5', 'PN1009', 'Children''s literature'), (6, '895.7', 'PL950', 'Korean literature')");
  }
  static QStringList GridRows(const Grid* g) {
    QStringList rows;
    for (int r = 0; r < g->rowCount(); ++r) rows << g->rowTexts(r).join(u'|');
    return rows;
  }

  SqlConnection* db_ = nullptr;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TestKit::ScopedClock> clock_;
};

}  // namespace

TEST_F(EditorTest, EditedRecordGoesToTheRowThePageMemoAndTheTableAlike) {
  Store(7, kStored, "ofcA");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  EXPECT_EQ(form.windowTitle(), "마크수정");
  EXPECT_EQ(form.ComboBox1->currentText(), "KORMARC");
  EXPECT_EQ(form.Edit22->text(), "2014");
  EXPECT_EQ(form.Edit10->text(), "ulk");
  EXPECT_EQ(form.Edit26->text(), "KMO7");
  EXPECT_EQ(form.Edit27->text(), "14.05.19");
  EXPECT_EQ(form.Edit28->text(), "2020.01.01");
  EXPECT_EQ(form.Author_code_combo->currentText(), "이재철 6표");
  EXPECT_EQ(form.StringGrid5->titles(), QStringList({"No", "DDC", "LC", "SUBJECT"}));
  EXPECT_EQ(MemoText(form.Memo2), "020  ▼a9788936434120 :▼c13000▲\r\n24500▼a소년이 온다 /▼d한강 지음▲\r\n"
                                  "260  ▼a파주 :▼b창비,▼c2014.▲\r\n650 8▼a한국 소설▲");

  // Another row becomes current before the save: the editor keeps to its own.
  bench.add(3, "8", "", "2");
  bench.pages[3].current = 1;
  form.Edit19->setText("a");
  form.Memo2->appendPlainText("7011 ▼a한강");
  form.ComboBox1->setCurrentIndex(1);
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));

  const QString expected = QStringLiteral(
      "000nam k\r\n"
      "001KMO7%\r\n"
      "00520240305000000%\r\n"
      "007ta%\r\n"
      "008140519s2014    ulka          000 f kor  %\r\n"
      "020  $a9788936434120 :$c13000%\r\n"
      "24500$a소년이 온다 /$d한강 지음%\r\n"
      "260  $a파주 :$b창비,$c2014.%\r\n"
      "650 8$a한국 소설%\r\n"
      "7001 $a한강%&\r\n");
  EXPECT_EQ(bench.pages[3].rows[0].record, expected);
  EXPECT_EQ(bench.pages[3].memo, expected);
  EXPECT_EQ(bench.pages[3].rows[1].record, "");
  EXPECT_EQ(StoredText(db(), "NO = 7"), expected);
  EXPECT_EQ(db().rows("select EDITDATE, GUBUN, REGDATE from MARCTEXT where NO = 7"),
            Rows({{"20240305070809", "2", "20240101"}}));
  EXPECT_EQ(form.Edit19->text(), "a   ");
  EXPECT_EQ(MemoText(form.Memo2).split("\r\n").last(), "7001 ▼a한강▲↔");

  // Saved again unchanged: the same record, the 007 still there.
  form.Button1Click();
  EXPECT_EQ(StoredText(db(), "NO = 7"), expected);
}

TEST_F(EditorTest, WhatWasShownIsSavedAndAStoredNationalClassStays) {
  // A no-break space and a line separator inside a field, as records taken from web pages carry them: the
  // space is saved as shown, the separator as the "|" a line break inside data is.
  QString record = kStored;
  record.replace("소년이 온다", QStringLiteral("소년이\u00A0온다"))
      .replace("650 8$a한국 소설%", QStringLiteral("500  $a첫 줄\u2028둘째 줄%\r\n650 8$a한국 소설%"));
  Store(7, record, "ofcA");
  db().exec("update MARCTEXT set GUBUN = '3' where NO = 7");
  FakeBench bench;
  bench.add(3, "7", record, "3");
  TfrmMakeMarc form(&bench);
  EXPECT_EQ(form.ComboBox1->currentText(), "KORMARC");
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  const QString saved = StoredText(db(), "NO = 7");
  EXPECT_TRUE(saved.contains(QStringLiteral("24500$a소년이\u00A0온다 /$d한강 지음%\r\n"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("\r\n500  $a첫 줄|둘째 줄%\r\n650 8$a"))) << saved.toStdString();
  EXPECT_EQ(db().scalar("select GUBUN from MARCTEXT where NO = 7").toString(), "3");

  // The kind chosen anew is stored.
  form.ComboBox1->setCurrentIndex(kUsmarc);
  form.Button1Click();
  EXPECT_EQ(db().scalar("select GUBUN from MARCTEXT where NO = 7").toString(), "2");
}

// The columns beside a stored record follow what the editor saves, as the import and the apply keep them:
// a search by ISBN or title finds the record by what it now says.
TEST_F(EditorTest, TheSavedRecordsColumnsFollowIt) {
  Store(7, kStored, "ofcA");
  db().exec("update MARCTEXT set ISBN = '8936434120', TITLE = '옛 서명', ITITLE = '옛서명', AUTHOR = '', "
            "PUBLISHER = '', PUBYEAR = '' where NO = 7");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  const MarcText::Columns c = MarcText::ColumnsOfRecord(StoredText(db(), "NO = 7"));
  EXPECT_EQ(c.isbn, "9788936434120");
  EXPECT_EQ(c.title, "소년이 온다");
  EXPECT_EQ(db().rows("select ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR from MARCTEXT where NO = 7"),
            Rows({{c.isbn, c.title, c.titleKey, c.author, c.publisher, c.pubyear}}));
}

// A memo that holds no field is never saved: the record would keep its control fields alone.
TEST_F(EditorTest, AMemoWithoutAFieldIsNotSaved) {
  Store(7, kStored, "ofcA");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  // Also a tag with nothing in it: indicators, subfield codes and blanks of any script are no data.
  for (const QString& memo : {QString(), QStringLiteral("\u00A0"), QStringLiteral("\u3000"), QStringLiteral("%"),
                             QStringLiteral("  \r\n▲↔"), QStringLiteral("24510"), QStringLiteral("24510▲"),
                             QStringLiteral("245  ▼a▲"), QStringLiteral("245\u00A0"), QStringLiteral("24510▼a\u200B▲"),
                             QStringLiteral("24510▼a\u3000\u3164▲"), JoinLines(QStringList(10, "24510")),
                             QStringLiteral("24510▼a") + QChar(0) + "\x1B\t\x7F\uFEFF▲"}) {
    SCOPED_TRACE(memo.toStdString());
    dialogs_.clear();
    SetMemoText(form.Memo2, memo);
    form.Button1Click();
    EXPECT_EQ(dialogs_.messages(),
              QStringList({"NO 7: 메모에 마크가 없어 저장하지 않았습니다. 행의 마크와 DB의 마크는 그대로입니다."}));
    EXPECT_EQ(StoredText(db(), "NO = 7"), kStored);
    EXPECT_EQ(bench.pages[3].rows[0].record, kStored);
  }
}

// Marks typed into the memo are left out of the saved record, and a separator pasted into a field stays in
// it as "|": the record saved is the one shown, and its ISO form holds no mark inside a field.
TEST_F(EditorTest, MarksTypedOrPastedIntoTheMemoStayOutOfTheRecord) {
  Store(7, kStored, "ofcA");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  // Marks, and the controls a bad paste brings (NUL, ESC, SOH, tab, DEL, a byte-order mark, half a pair).
  SetMemoText(form.Memo2, MemoText(form.Memo2).replace("▼a소년이 온다 /", QStringLiteral("▼a소년이\x1E 온") + QChar(0) +
                                                                           "\x1B\x01\t\x7F\uFEFF" + QChar(0xD800) +
                                                                           "다\x1D /\x1Fx"));
  QTextCursor end = form.Memo2->textCursor();
  end.movePosition(QTextCursor::End);
  form.Memo2->setTextCursor(end);
  QGuiApplication::clipboard()->setText(QStringLiteral("\n500  ▼a첫 줄\u2029둘째 줄\u2028셋째 줄▲"));
  form.Memo2->paste();
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  const QString saved = StoredText(db(), "NO = 7");
  EXPECT_TRUE(saved.contains(QStringLiteral("\r\n24500$a소년이 온다 /x$d한강 지음%\r\n"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("\r\n500  $a첫 줄|둘째 줄|셋째 줄%\r\n"))) << saved.toStdString();
  const QString iso = TMARC(saved).MarcStr();
  ASSERT_FALSE(iso.isEmpty());
  EXPECT_TRUE(iso.contains(QStringLiteral("\x1F" "a소년이 온다 /x\x1F" "d한강 지음\x1E"))) << iso.toStdString();
  EXPECT_TRUE(iso.contains(QStringLiteral("\x1F" "a첫 줄|둘째 줄|셋째 줄\x1E"))) << iso.toStdString();
}

namespace {
// What `read` makes of a record exported in the format: the ANSI file as written; the UNICODE file, whose
// directory counts UTF-16 units, with its numbers counted again in bytes (its marks as written).
template <typename Read>
auto ExportedAndReadBy(const QString& record, MarcExport::DownFormat format, Read read) {
  QTemporaryDir dir;
  QByteArray bytes = MarcExport::IsoFile({record}, format).bytes;
  if (format != MarcExport::DownFormat::Ansi) {
    QString units = TextCodec::decode(bytes, TextCodec::Encoding::Utf16LE);
    if (units.startsWith(QChar(0xFEFF))) units.remove(0, 1);
    QString why;
    bytes = TextCodec::toAnsi(StoredRecord::Cp949Counted(units, StoredRecord::Count::Utf16Units, why));
    EXPECT_EQ(why, "");
  }
  QFile f(dir.filePath("record.mrc"));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  return read(dir.filePath("record.mrc"));
}

// What yaz-marcdump reads of a record exported in the format.
TestKit::YazRun ExportedAndRead(const QString& record, MarcExport::DownFormat format) {
  return ExportedAndReadBy(record, format, [](const QString& file) { return TestKit::YazLines(file); });
}
}  // namespace

// Keys as a clerk types them, the on-screen marks among them ("▼" from the input method's symbol table).
static void TypeKeys(QWidget* w, const QString& keys) {
  for (const QChar c : keys) {
    if (c.unicode() < 0x80)
      QTest::keyClick(w, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Text typed after a field's end, as a cataloguer types it (End, then the keys), is saved inside that field,
// also behind the record end the memo shows after a save: the memo shows the field as stored, a second
// save writes over its own record without a question, and both exports are read whole. The check names
// the line before the save.
TEST_F(EditorTest, TextTypedAfterAFieldsEndIsSavedInsideTheField) {
  Store(7, kStored, "ofcA");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  const auto typeAtEndOf = [&](const QString& lineStart, const QString& keys) {
    QTextCursor at = form.Memo2->document()->find(lineStart);
    ASSERT_FALSE(at.isNull()) << lineStart.toStdString();
    at.clearSelection();
    form.Memo2->setTextCursor(at);
    QTest::keyClick(form.Memo2, Qt::Key_End);
    TypeKeys(form.Memo2, keys);
  };
  typeAtEndOf("650 8", " 2");
  // A subfield is typed with the on-screen mark "▼" (a "$" typed here is a dollar sign).
  typeAtEndOf("260  ", "▼e2nd print");
  EXPECT_EQ(SplitLines(MemoText(form.Memo2)).mid(2),
            QStringList({"260  ▼a파주 :▼b창비,▼c2014.▲▼e2nd print", "650 8▼a한국 소설▲ 2"}));
  form.Button10Click();
  const QString report = form.Memo1->toPlainText();
  EXPECT_TRUE(report.contains("[Error] 9788936434120 Tag 260 => 3번째 줄의 필드 끝(%) 뒤에 내용이 있음!!")) << report.toStdString();
  EXPECT_TRUE(report.contains("[Error] 9788936434120 Tag 650 => 4번째 줄의 필드 끝(%) 뒤에 내용이 있음!!")) << report.toStdString();

  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  QString saved = StoredText(db(), "NO = 7");
  EXPECT_TRUE(saved.endsWith("\r\n260  $a파주 :$b창비,$c2014.$e2nd print%\r\n650 8$a한국 소설 2%&\r\n")) << saved.toStdString();
  EXPECT_EQ(bench.pages[3].rows[0].record, saved);
  EXPECT_EQ(SplitLines(MemoText(form.Memo2)).mid(2),
            QStringList({"260  ▼a파주 :▼b창비,▼c2014.▼e2nd print▲", "650 8▼a한국 소설 2▲↔"}));

  // Typed behind the record end the memo now shows.
  typeAtEndOf("650 8", " 3");
  EXPECT_EQ(SplitLines(MemoText(form.Memo2)).last(), "650 8▼a한국 소설 2▲↔ 3");
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok", "DB update Ok"}));  // its own record: nothing asked
  saved = StoredText(db(), "NO = 7");
  EXPECT_TRUE(saved.endsWith("\r\n650 8$a한국 소설 2 3%&\r\n")) << saved.toStdString();
  EXPECT_EQ(SplitLines(MemoText(form.Memo2)).last(), "650 8▼a한국 소설 2 3▲↔");

  for (const auto format : {MarcExport::DownFormat::Ansi, MarcExport::DownFormat::Unicode}) {
    SCOPED_TRACE(static_cast<int>(format));
    const TestKit::YazRun yaz = ExportedAndRead(saved, format);
    EXPECT_EQ(TestKit::YazProblems(yaz), "");
    EXPECT_TRUE(yaz.out.contains("260    $a 파주 : $b 창비, $c 2014. $e 2nd print\n")) << yaz.out.toStdString();
    EXPECT_TRUE(yaz.out.contains("650  8 $a 한국 소설 2 3\n")) << yaz.out.toStdString();
  }
}

namespace {
// Puts the text where the memo's cursor is, as a paste from the clipboard does.
void Paste(QPlainTextEdit* memo, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  memo->paste();
}
// Selects the memo's line that begins so (the line break after it not included).
void SelectLine(QPlainTextEdit* memo, const QString& lineStart) {
  QTextCursor at = memo->document()->find(lineStart);
  ASSERT_FALSE(at.isNull()) << lineStart.toStdString();
  at.movePosition(QTextCursor::StartOfBlock);
  at.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  memo->setTextCursor(at);
}
void CursorAtEnd(QPlainTextEdit* memo) {
  QTextCursor end = memo->textCursor();
  end.movePosition(QTextCursor::End);
  memo->setTextCursor(end);
}
}  // namespace

// In the two editors, where a field's end shows as "▲" and a subfield mark as "▼", a "%" or "$" typed or
// pasted into a line is data, as the clerk of these windows reads it: stored as a typed cell stores it
// ("％", "＄" in the text form), shown again as typed, never dropped, and written as "%" and "$" in both ISO
// files, which yaz-marcdump reads whole: "▼a50% off▲" is never stored "$a50 off%".
TEST_F(EditorTest, APercentOrDollarTypedAmongTheOnScreenMarksIsData) {
  Store(7, kStored, "ofcA");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  auto form = std::make_unique<TfrmMakeMarc>(&bench);
  // Typed: a note after the last line.
  CursorAtEnd(form->Memo2);
  QTest::keyClick(form->Memo2, Qt::Key_Return);
  TypeKeys(form->Memo2, "500  ▼a50% off, $15▲");
  // Pasted over the 260, with its line break (CR LF).
  SelectLine(form->Memo2, "260  ");
  Paste(form->Memo2, QStringLiteral("260  ▼a파주 :▼b창비,▼c2015, 50% off▲\r\n"));
  form->Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  const QString saved = StoredText(db(), "NO = 7");
  EXPECT_TRUE(saved.contains("\r\n260  $a파주 :$b창비,$c2015, 50％ off%\r\n500  $a50％ off, ＄15%\r\n650 8$a한국 소설%&\r\n"))
      << saved.toStdString();
  EXPECT_EQ(bench.pages[3].rows[0].record, saved);
  // Shown as typed, in this editor after the save and in one opened on the row again.
  const QStringList shown = {"260  ▼a파주 :▼b창비,▼c2015, 50% off▲", "500  ▼a50% off, $15▲", "650 8▼a한국 소설▲↔"};
  EXPECT_EQ(SplitLines(MemoText(form->Memo2)).mid(2), shown);
  form.reset();
  form = std::make_unique<TfrmMakeMarc>(&bench);
  EXPECT_EQ(SplitLines(MemoText(form->Memo2)).mid(2), shown);
  // Saved again as it is shown: the same record, nothing asked.
  form->Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok", "DB update Ok"}));
  EXPECT_EQ(StoredText(db(), "NO = 7"), saved);
  // The check reads them as data too: no field end inside a line.
  form->Button10Click();
  EXPECT_FALSE(form->Memo1->toPlainText().contains("필드 끝")) << form->Memo1->toPlainText().toStdString();

  for (const auto format : {MarcExport::DownFormat::Ansi, MarcExport::DownFormat::Unicode}) {
    SCOPED_TRACE(static_cast<int>(format));
    const TestKit::YazRun yaz = ExportedAndRead(saved, format);
    EXPECT_EQ(TestKit::YazProblems(yaz), "");
    EXPECT_TRUE(yaz.out.contains("260    $a 파주 : $b 창비, $c 2015, 50% off\n")) << yaz.out.toStdString();
    EXPECT_TRUE(yaz.out.contains("500    $a 50% off, $15\n")) << yaz.out.toStdString();
  }

  // The new-record form: typed and pasted, stored ("저장완료") as typed.
  TfrmNewMarc fresh;
  SetMemoText(fresh.Memo1, "020  ▼a9791162540640▲\r\n24500▼a할인의 기술 /▼d가나다 지음▲");
  CursorAtEnd(fresh.Memo1);
  QTest::keyClick(fresh.Memo1, Qt::Key_Return);
  TypeKeys(fresh.Memo1, "260  ▼a서울 :▼b가나,▼c2015, 50% off▲");
  Paste(fresh.Memo1, QStringLiteral("\r\n500  ▼a50% off, $15▲\r\n"));
  dialogs_.clear();
  fresh.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
  const QString made = StoredText(db(), "ISBN = '9791162540640'");
  EXPECT_TRUE(made.contains("\r\n260  $a서울 :$b가나,$c2015, 50％ off%\r\n500  $a50％ off, ＄15%")) << made.toStdString();
  EXPECT_EQ(SplitLines(MemoText(fresh.Memo1)).mid(2, 2),
            QStringList({"260  ▼a서울 :▼b가나,▼c2015, 50% off▲", "500  ▼a50% off, $15▲↔"}));
  const TestKit::YazRun yaz = ExportedAndRead(made, MarcExport::DownFormat::Ansi);
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("500    $a 50% off, $15\n")) << yaz.out.toStdString();
}

namespace {
// A record as the editors store it (005 of kNow's day, or with its time as the new-record form writes it;
// the record end after the last field), with the lines given after its 245.
QString EditorsRecord(const QStringList& lines, const QString& l005 = QStringLiteral("00520240305000000%")) {
  return JoinLines(QStringList{"000nam k", "001KMO7%", l005, "007ta%", "008140519s2014    ulk           000 f kor  %",
                               "020  $a9788936434120 :$c13000%", "24500$a소년이 온다 /$d한강 지음%"} +
                   lines);
}
// What MARC::Record reads of a record exported in the format, as ExportedAndRead gives it to yaz-marcdump.
TestKit::MarcRecordRun ExportedAndReadByMarcRecord(const QString& record, MarcExport::DownFormat format) {
  return ExportedAndReadBy(record, format, [](const QString& file) { return TestKit::MarcRecordLines(file); });
}
}  // namespace

// A stored record opened in an editor and saved without an edit is stored byte for byte as it was, whatever
// its data hold: the on-screen marks "▼", "▲", "↔" (shown after a "\" so that they are told from the marks),
// the text form's "＄", "％", "＆" (shown "$", "%", "＆"), "&", and backslashes (a price, one before a sign
// of the data or before a field's end). The new-record form stores the record it was shown as it was too.
TEST_F(EditorTest, ARecordOpenedAndSavedWithoutAnEditIsStoredByteForByte) {
  const struct {
    const char* what;
    QStringList lines;
    QString shown;  // a line the memo shows ("" : none looked for)
  } cases[] = {
      {"a ↔ of a series title", {"44000$a한↔영 대역 총서%", "650 8$a한국 소설%&"}, "44000▼a한\\↔영 대역 총서▲"},
      {"a ↔ between words", {"44000$a한국어↔영어 사전%", "650 8$a사전%&"}, "44000▼a한국어\\↔영어 사전▲"},
      {"a ▲ opening a note", {"500  $a▲ 표시는 개정된 항목%", "650 8$a한국 소설%&"}, "500  ▼a\\▲ 표시는 개정된 항목▲"},
      {"a ▼ before digits", {"500  $a가격 ▼10％ 인하%", "650 8$a한국 소설%&"}, "500  ▼a가격 \\▼10% 인하▲"},
      {"the data's ％, ＄, & and ＆", {"500  $a50％ off, price ＄12, R&D ＆ more%", "650 8$a한국 소설%&"},
       "500  ▼a50% off, price $12, R&D ＆ more▲"},
      {"backslashes", {"500  $a역슬래시 \\▲ 끝 \\%", "650 8$a한국 소설%", "9500 $b\\15000%&"},
       "500  ▼a역슬래시 \\\\\\▲ 끝 \\\\▲"},
      {"a ↔ of the data ending the last field", {"650 8$a끝 ↔%&"}, "650 8▼a끝 \\↔▲↔"},
      {"an & of the data ending the last field", {"650 8$aR&%&"}, "650 8▼aR&▲↔"},
      {"all of them in one field", {"500  $a↔▲▼ ＄％＆& \\▼ \\%&"}, "500  ▼a\\↔\\▲\\▼ $%＆& \\\\\\▼ \\\\▲↔"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::truncate({"MARCTEXT"});
    dialogs_.clear();
    const QString record = EditorsRecord(c.lines);
    Store(7, record, "ofcA");
    FakeBench bench;
    bench.add(3, "7", record, "1");
    TfrmMakeMarc form(&bench);
    const QStringList shown = SplitLines(MemoText(form.Memo2));
    EXPECT_TRUE(shown.contains(c.shown)) << MemoText(form.Memo2).toStdString();
    form.Button1Click();
    EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
    EXPECT_EQ(StoredText(db(), "NO = 7"), record);
    EXPECT_EQ(bench.pages[3].rows[0].record, record);
    EXPECT_EQ(SplitLines(MemoText(form.Memo2)), shown);
    // Saved again as the memo now shows it: the same.
    form.Button1Click();
    EXPECT_EQ(StoredText(db(), "NO = 7"), record);

    // The new-record form shown the record (005 with the time it writes), stored as a new one.
    TestDb::truncate({"MARCTEXT"});
    const QString made = EditorsRecord(c.lines, QStringLiteral("00520240305070809%"));
    TfrmNewMarc fresh;
    fresh.setBoxTexts(ReadRecord(made).boxes);
    fresh.showRecord(made);
    EXPECT_EQ(SplitLines(MemoText(fresh.Memo1)), shown);
    fresh.Button1Click();
    EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
    EXPECT_EQ(StoredText(db(), "NO = 1"), made);
  }

  // A field stored without subfield (as a paste in the work bench's notation used to store it) is asked
  // about, 아니오 ready; on 예 the record is stored as it was.
  TestDb::truncate({"MARCTEXT"});
  dialogs_.clear();
  const QString record = EditorsRecord({"500  ＄a다른 마크에서 옮긴 주기％%", "650 8$a한국 소설%&"});
  Store(7, record, "ofcA");
  FakeBench bench;
  bench.add(3, "7", record, "1");
  TfrmMakeMarc form(&bench);
  EXPECT_EQ(SplitLines(MemoText(form.Memo2))[2], "500  $a다른 마크에서 옮긴 주기%▲");
  dialogs_.answer(true);
  form.Button1Click();
  ASSERT_EQ(dialogs_.shown.size(), 2);
  EXPECT_EQ(dialogs_.shown[0].text, "서브필드(▼)가 없거나 첫 서브필드 앞에 데이터가 있는 필드가 있습니다:\r\n"
                                    "500  $a다른 마크에서 옮긴 주기%▲\r\n\r\n"
                                    "ISO 파일에는 이 데이터를 쓸 수 없어 빼고 씁니다. 이대로 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  EXPECT_EQ(StoredText(db(), "NO = 7"), record);
}

// A line in the work bench's notation ("$" before a subfield code, "%" at the field's end), pasted or typed
// into an editor, is stored as the fields it spells: a pasted one is shown in the editor's notation at once,
// the check reads it so, and the export is read whole by yaz-marcdump and MARC::Record. A line that spells
// no field in either notation is a field without subfield: the check names it and the save asks, 아니오
// ready, before storing it.
TEST_F(EditorTest, ALineInTheBenchsNotationIsStoredAsTheFieldsItSpells) {
  Store(7, kStored, "ofcA");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  CursorAtEnd(form.Memo2);
  // Copied from the work bench's memo, whose data hold "＄", "％" (a "$" and a "%") and a "▲".
  Paste(form.Memo2, QStringLiteral("\r\n500  $a다른 마크에서 옮긴 주기%\r\n590  $a50％ off, ＄12 ▲ 표시%"));
  QTest::keyClick(form.Memo2, Qt::Key_Return);
  TypeKeys(form.Memo2, "653  $a다른 마크%");
  EXPECT_EQ(SplitLines(MemoText(form.Memo2)).mid(4),
            QStringList({"500  ▼a다른 마크에서 옮긴 주기▲", "590  ▼a50% off, $12 \\▲ 표시▲", "653  $a다른 마크%"}));
  form.Button10Click();
  QString report = form.Memo1->toPlainText();
  for (const char* said : {"Tag 500", "Tag 590", "Tag 653", "서브필드가 없음"})
    EXPECT_FALSE(report.contains(QString::fromUtf8(said))) << report.toStdString();

  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  const QString saved = StoredText(db(), "NO = 7");
  EXPECT_TRUE(saved.endsWith("\r\n500  $a다른 마크에서 옮긴 주기%\r\n590  $a50％ off, ＄12 ▲ 표시%\r\n"
                             "650 8$a한국 소설%\r\n653  $a다른 마크%&\r\n"))
      << saved.toStdString();
  EXPECT_EQ(SplitLines(MemoText(form.Memo2)).mid(3),
            QStringList({"500  ▼a다른 마크에서 옮긴 주기▲", "590  ▼a50% off, $12 \\▲ 표시▲", "650 8▼a한국 소설▲",
                         "653  ▼a다른 마크▲↔"}));
  for (const auto format : {MarcExport::DownFormat::Ansi, MarcExport::DownFormat::Unicode}) {
    SCOPED_TRACE(static_cast<int>(format));
    const TestKit::YazRun yaz = ExportedAndRead(saved, format);
    EXPECT_EQ(TestKit::YazProblems(yaz), "");
    EXPECT_TRUE(yaz.out.contains("500    $a 다른 마크에서 옮긴 주기\n")) << yaz.out.toStdString();
    EXPECT_TRUE(yaz.out.contains("590    $a 50% off, $12 ▲ 표시\n")) << yaz.out.toStdString();
    const TestKit::MarcRecordRun perl = ExportedAndReadByMarcRecord(saved, format);
    EXPECT_EQ(TestKit::MarcRecordProblems(perl), "");
    EXPECT_TRUE(perl.out.contains("500    $a 다른 마크에서 옮긴 주기\n")) << perl.out.toStdString();
  }

  // Typed with no mark of either notation: a field without subfield.
  CursorAtEnd(form.Memo2);
  QTest::keyClick(form.Memo2, Qt::Key_Return);
  TypeKeys(form.Memo2, "500  다른 마크의 주기");
  form.Button10Click();
  report = form.Memo1->toPlainText();
  EXPECT_TRUE(report.contains("[Error] 9788936434120 Tag 500 => 8번째 줄의 필드에 서브필드가 없음!!")) << report.toStdString();
  dialogs_.clear();
  dialogs_.answer(false);
  form.Button1Click();
  ASSERT_EQ(dialogs_.shown.size(), 1);
  EXPECT_EQ(dialogs_.shown[0].text, "서브필드(▼)가 없거나 첫 서브필드 앞에 데이터가 있는 필드가 있습니다:\r\n"
                                    "500  다른 마크의 주기▲\r\n\r\n"
                                    "ISO 파일에는 이 데이터를 쓸 수 없어 빼고 씁니다. 이대로 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(StoredText(db(), "NO = 7"), saved);
  EXPECT_EQ(SplitLines(MemoText(form.Memo2)).last(), "500  다른 마크의 주기");

  // The new-record form: the lines pasted in the work bench's notation, its record end among them.
  TfrmNewMarc fresh;
  SetMemoText(fresh.Memo1, "");
  Paste(fresh.Memo1, QStringLiteral("020  $a9791162540640%\r\n24500$a옮긴 마크 /$d가나다 지음%\r\n"
                                    "500  $a다른 마크에서 옮긴 주기%&"));
  EXPECT_EQ(SplitLines(MemoText(fresh.Memo1)),
            QStringList({"020  ▼a9791162540640▲", "24500▼a옮긴 마크 /▼d가나다 지음▲", "500  ▼a다른 마크에서 옮긴 주기▲↔"}));
  dialogs_.clear();
  fresh.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
  const QString made = StoredText(db(), "ISBN = '9791162540640'");
  EXPECT_TRUE(made.endsWith("\r\n020  $a9791162540640%\r\n24500$a옮긴 마크 /$d가나다 지음%\r\n"
                            "500  $a다른 마크에서 옮긴 주기%&\r\n"))
      << made.toStdString();
}

TEST_F(EditorTest, ABenchOrRowGoneMeanwhileLeavesOnlyTheTableToUpdate) {
  Store(7, kStored, "ofcA");
  auto bench = std::make_unique<FakeBench>();
  bench->add(3, "7", kStored, "1");
  TfrmMakeMarc form(bench.get());
  bench->pages[3].rows.clear();
  form.Button1Click();
  const QString gone = "마크다운로드 창의 행이 없어져 저장한 마크를 행에 넣지 못했습니다.";
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok", gone}));
  EXPECT_TRUE(StoredText(db(), "NO = 7").endsWith("650 8$a한국 소설%&\r\n"));

  // Changed elsewhere since this editor stored it: asked, and stored again when the clerk says so.
  db().exec("update MARCTEXT set MARCFILE = 'x'");
  bench.reset();
  dialogs_.answer(true);
  form.Button1Click();
  EXPECT_EQ(dialogs_.shown.at(2).text, Asked::RecordChanged("NO 7"));
  EXPECT_EQ(dialogs_.messages().mid(2), QStringList({"DB update Ok", gone}));
  EXPECT_TRUE(StoredText(db(), "NO = 7").endsWith("650 8$a한국 소설%&\r\n"));
}

TEST_F(EditorTest, NoConfirmationWithoutARowOfTheOffice) {
  Store(7, kStored, "ofcB");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  form.Button1Click();
  // The record is another office's, and the refusal says so (not that none is there).
  EXPECT_EQ(dialogs_.messages(), QStringList({"NO 7: 다른 업체(ofcB)의 마크여서 이 업체에서는 수정할 수 없습니다. 저장하지 않았습니다."}));
  EXPECT_EQ(StoredText(db(), "NO = 7"), kStored);
}

TEST_F(EditorTest, NothingIsWrittenWhenABoxOrTheNumberIsWrong) {
  Store(7, kStored, "ofcA");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  {
    TfrmMakeMarc form(&bench);
    form.Edit10->setText("ko");
    form.Memo2->appendPlainText("\n  ");
    form.Button1Click();
    EXPECT_EQ(dialogs_.messages(), QStringList({"발행국코드는 반드시 3자리. 확인바람"}));
    EXPECT_EQ(MemoText(form.Memo2).split("\r\n").size(), 4);  // only the blank lines went
  }
  bench.pages[3].rows[0].no = "7a";
  TfrmMakeMarc form(&bench);
  form.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "Sno 칸에는 정수만 넣을 수 있습니다: 7a");
  EXPECT_EQ(bench.pages[3].rows[0].record, kStored);
  EXPECT_EQ(bench.pages[3].memo, "");
  EXPECT_EQ(StoredText(db(), "NO = 7"), kStored);
}

TEST_F(EditorTest, AnEmptyRecordOpensTheTemplateAndABadTagIsShown) {
  FakeBench bench;
  bench.add(3, "9", " ", "2");
  {
    TfrmMakeMarc form(&bench);
    EXPECT_EQ(form.ComboBox1->currentText(), "USMARC");
    EXPECT_EQ(form.Edit1->text(), "n");
    EXPECT_EQ(form.Edit20->text(), "s");
    EXPECT_EQ(form.Edit11->text(), "08.11.21 ");
    EXPECT_EQ(SplitLines(MemoText(form.Memo2)), OpeningTemplate(Editor::EditForm));
    EXPECT_EQ(form.StringGrid5->titles(), QStringList({"", "", "", ""}));
    form.Button5Click();  // 재작성 with USMARC
    EXPECT_EQ(SplitLines(MemoText(form.Memo2)), RebuildTemplate(Editor::EditForm, false));
  }
  bench.pages[3].rows[0].record = "000nam k\r\n245  $a제목%\r\nab1  $a무엇%\r\n";
  TfrmMakeMarc form(&bench);
  EXPECT_EQ(dialogs_.lastMessage(), "태그 칸에는 정수만 넣을 수 있습니다: ab1");
  EXPECT_EQ(MemoText(form.Memo2), "245  ▼a제목▲\r\nab1  ▼a무엇▲");
  const int shown = dialogs_.messages().size();
  form.Button1Click();  // stops at the memo refresh
  EXPECT_EQ(dialogs_.messages().size(), shown + 1);
  EXPECT_EQ(dialogs_.lastMessage(), "태그 칸에는 정수만 넣을 수 있습니다: ab1");
  EXPECT_EQ(bench.pages[3].rows[0].record, "000nam k\r\n245  $a제목%\r\nab1  $a무엇%\r\n");
}

TEST_F(EditorTest, AnotherPickerOpenerAndTheCheck) {
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  QStringList opened;
  TMarcEditorForm::SetPickerOpener([&](TMarcEditorForm& editor, QLineEdit& box) {
    opened << editor.callerName() + u':' + box.objectName();
    box.setText("us ");
  });
  form.show();
  QTest::mouseDClick(form.Edit10, Qt::LeftButton);
  QTest::mouseDClick(form.Edit22, Qt::LeftButton);  // date 1 has no picker
  EXPECT_EQ(opened, QStringList({"frmMakeMarc:Edit10"}));
  EXPECT_EQ(form.Edit10->text(), "us ");

  form.Memo1->setPlainText("old report");
  form.Button10Click();
  const QString missing = QStringLiteral("[Error] 9788936434120 필수 %1 Tag 가 누락되었습니다.!\r\n");
  EXPECT_EQ(MemoText(form.Memo1), "[Error] 9788936434120 필수Tag 020bb => 서브필드 $g 누락!\r\n" + missing.arg("056") +
                                      missing.arg("082") + missing.arg("090") + missing.arg("300"));
}

TEST_F(EditorTest, TheLookUpPanelFindsAndInsertsASubject) {
  LoadPanelRows();
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  form.show();
  Grid* g = form.StringGrid5;
  auto search = [&](int by, const QString& text) {
    form.ComboBox2->setCurrentIndex(by);
    form.Edit29->setText(text);
    QStringList rows = GridRows(g);
    std::sort(rows.begin(), rows.end() - 1);
    return rows;
  };
  EXPECT_EQ(search(0, "00"), QStringList({"1|004|QA76|Computer science", "2|005.1|QA76.6|Computer programming", "|||"}));
  EXPECT_EQ(search(0, "5"), QStringList({"3|510|QA36|Mathematics", "4|530|QC21|Physics", "|||"}));
  EXPECT_EQ(search(1, "QA7"), QStringList({"1|004|QA76|Computer science", "2|005.1|QA76.6|Computer programming", "|||"}));
  EXPECT_EQ(search(2, "literature"),
            QStringList({"5|028.5|PN1009|Children's literature", "6|895.7|PL950|Korean literature", "|||"}));
  EXPECT_EQ(search(2, "n's"), QStringList({"5|028.5|PN1009|Children's literature", "|||"}));  // a quote typed
  EXPECT_EQ(search(0, "%.1"), QStringList({"2|005.1|QA76.6|Computer programming", "|||"}));  // wildcards act
  EXPECT_EQ(search(0, "999"), QStringList({"|||"}));
  search(2, "Physics");
  form.Edit29->setText("  ");  // nothing to search: the last results stay
  EXPECT_EQ(GridRows(g), QStringList({"4|530|QC21|Physics", "|||"}));
  EXPECT_TRUE(dialogs_.messages().isEmpty());

  g->setCurrentCell(0, 1);
  form.StringGrid5DblClick();
  EXPECT_EQ(SplitLines(MemoText(form.Memo2)),
            QStringList({"020  ▼a9788936434120 :▼c13000▲", "24500▼a소년이 온다 /▼d한강 지음▲", "260  ▼a파주 :▼b창비,▼c2014.▲",
                         "650 8▼a한국 소설▲", "650 1▼aPhysics▲"}));
  g->setCurrentCell(1, 1);  // the empty last row
  form.StringGrid5DblClick();
  EXPECT_EQ(SplitLines(MemoText(form.Memo2)).at(5), "650 1▼a▲");
}

TEST_F(EditorTest, F3OpensThePanelWithTheSelectionAndEscClosesIt) {
  LoadPanelRows();
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc form(&bench);
  form.show();
  ASSERT_FALSE(form.Panel2->isVisible());
  QTextCursor cursor(form.Memo2->document());
  cursor.insertText("Korean");
  cursor.setPosition(0);
  cursor.setPosition(6, QTextCursor::KeepAnchor);
  form.Memo2->setTextCursor(cursor);
  form.ComboBox2->setCurrentIndex(2);
  QTest::keyClick(form.Memo2, Qt::Key_F3);
  EXPECT_TRUE(form.Panel2->isVisible());
  EXPECT_EQ(form.Edit29->text(), "Korean");
  EXPECT_EQ(GridRows(form.StringGrid5), QStringList({"6|895.7|PL950|Korean literature", "|||"}));
  TestKit::SavePicture(&form, "TfrmMakeMarc_panel");

  QTest::keyClick(form.Memo2, Qt::Key_Escape);
  EXPECT_FALSE(form.Panel2->isVisible());
  cursor.clearSelection();
  form.Memo2->setTextCursor(cursor);
  QTest::keyClick(form.Memo2, Qt::Key_F3);  // no selection: the grid stays as it was
  EXPECT_EQ(form.Edit29->text(), "");
  EXPECT_EQ(GridRows(form.StringGrid5), QStringList({"6|895.7|PL950|Korean literature", "|||"}));
  form.Button15Click();
  EXPECT_FALSE(form.Panel2->isVisible());
}

TEST_F(EditorTest, NewRecordInsertedWithTheNextNumberAndTheLoginOffice) {
  Store(41, kStored, "ofcB", "9780000000002");
  TfrmNewMarc form;
  EXPECT_EQ(form.windowTitle(), "신규마크생성");
  EXPECT_EQ(SplitLines(MemoText(form.Memo1)), OpeningTemplate(Editor::NewForm));
  form.Edit22->setText("2014");
  form.Edit10->setText("ulk");
  form.Edit16->setText("kor");
  SetMemoText(form.Memo1, "020  ▼a8936434128 :▼c13000▲\n24500▼aHello, World! /▼d한강 지음▲\n"
                          "260  ▼a파주 :▼b창비,▼c2014.▲\n701  ▼a한강");
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"저장할 isbn [ 9788936434120 ] \r\n[ ]에 isbn이 안보이면 \r\n 저장/업데이트가 않되므로 마크를 확인해보세요",
                         "0", "저장완료"}));
  const QString expected = QStringLiteral(
      "000nam  \r\n001%\r\n00520240305070809%\r\n008240305s2014    ulk                 kor  %\r\n"
      "020  $a8936434128 :$c13000%\r\n24500$aHello, World! /$d한강 지음%\r\n260  $a파주 :$b창비,$c2014.%\r\n"
      "700  $a한강%&\r\n");
  EXPECT_EQ(db().rows("select NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE, GUBUN, COMPANY "
                      "from MARCTEXT where NO = 42"),
            Rows({{"42", "9788936434120", "Hello World!", "HELLOWORLD", "한강 지음", "창비", "2014", "20240305070809", "",
                   "1", "ofcA"}}));
  EXPECT_EQ(StoredText(db(), "NO = 42"), expected);
  EXPECT_EQ(SplitLines(MemoText(form.Memo1)).last(), "700  ▼a한강▲↔");
}

TEST_F(EditorTest, NewRecordOverTheRowsWithItsIsbnWhenConfirmed) {
  Store(1, kStored, "ofcA", "9788936434120");
  Store(2, kStored, "ofcB", "9788936434120");
  Store(3, kStored, "ofcB", "9788936434121");
  TfrmNewMarc form;
  form.ComboBox1->setCurrentIndex(1);  // USMARC: the author from ▼c
  SetMemoText(form.Memo1, "020  ▼a8936434128▲\n24510▼aTitle /▼cAn Author▲\n260  ▼aSeoul :▼bPub,▼c2015.▲");
  dialogs_.answer(false);
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages().mid(1), QStringList({"2"}));
  EXPECT_EQ(dialogs_.shown.back().text, ReplaceAsked({"NO 1 「제목」"}, "NO 2 「제목」(업체 ofcB)"));
  EXPECT_EQ(StoredText(db(), "NO = 1"), kStored);

  dialogs_.clear();
  dialogs_.answer(true);
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages().mid(1), QStringList({"2", "업데이트완료"}));
  EXPECT_EQ(db().rows("select NO, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE, GUBUN, COMPANY "
                      "from MARCTEXT order by NO"),
            Rows({{"1", "Title", "TITLE", "An Author", "Pub", "2015", "20240101", "20240305070809", "2", "ofcA"},
                  {"2", "제목", "", "", "", "", "20240101", "", "1", "ofcB"},
                  {"3", "제목", "", "", "", "", "20240101", "", "1", "ofcB"}}));
  // Another office's record of the ISBN stays as it was.
  EXPECT_EQ(StoredText(db(), "NO = 2"), kStored);

  // Only another office's record holds the ISBN: refused by name, nothing asked.
  db().exec("delete from MARCTEXT where NO = 1");
  dialogs_.clear();
  form.Button1Click();
  EXPECT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("ISBN 9788936434120: 다른 업체의 마크는 수정할 수 없습니다. 아무것도 "
                                                   "수정하지 않았습니다: NO 2 (업체 ofcB)"));
  EXPECT_EQ(StoredText(db(), "NO = 2"), kStored);
}

// The new-record form stores no record whose memo holds no field with data, and what it stores enters
// as typed text does: marks and controls left out.
TEST_F(EditorTest, NewRecordWithoutAFieldOrWithMarksTyped) {
  TfrmNewMarc form;
  for (const QString& memo : {QStringLiteral("\u00A0\n\u3000"), QStringLiteral("24510"), QStringLiteral("245  ▼a▲"),
                             QStringLiteral("020  ▼a▲\n24510▼a\u200B▲")}) {
    SCOPED_TRACE(memo.toStdString());
    dialogs_.clear();
    SetMemoText(form.Memo1, memo);
    form.Button1Click();
    EXPECT_EQ(dialogs_.messages(), QStringList({"메모에 마크가 없어 저장하지 않았습니다."}));
  }
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 0);

  SetMemoText(form.Memo1, QStringLiteral("020  ▼a8936434128▲\n24500▼a제\x1E목") + QChar(0) + "\t\uFEFF /▼d한강\x1F 지음▲");
  dialogs_.clear();
  form.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
  const QString saved = StoredText(db(), "ISBN = '9788936434120'");
  EXPECT_TRUE(saved.contains("\r\n24500$a제목 /$d한강 지음%&\r\n")) << saved.toStdString();
}

TEST_F(EditorTest, NoIsbnNoStore) {
  TfrmNewMarc form;
  SetMemoText(form.Memo1, "020  ▼a89A1234567▲\n24500▼a제목▲");
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"020 ▼a의 isbn이 올바르지 않아 저장/업데이트를 하지 않습니다. 마크를 확인해보세요"}));
  SetMemoText(form.Memo1, "24500▼a제목▲");
  form.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "저장할 isbn [  ] \r\n[ ]에 isbn이 안보이면 \r\n 저장/업데이트가 않되므로 마크를 확인해보세요");
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 0);
}

TEST_F(EditorTest, BoxesLimitTypingOnly) {
  QString stored = kStored;
  stored.replace("001KMO7%", "001KMO2015000000123%");  // longer than the box lets one type
  Store(7, stored, "ofcA");
  FakeBench bench;
  bench.add(3, "7", stored, "1");
  TfrmMakeMarc form(&bench);
  form.show();
  EXPECT_EQ(form.Edit26->text(), "KMO2015000000123");
  form.Edit22->clear();
  QTest::keyClicks(form.Edit22, "20245");
  EXPECT_EQ(form.Edit22->text(), "2024");
  form.Edit26->setCursorPosition(16);
  QTest::keyClick(form.Edit26, Qt::Key_Backspace);  // a long text can still be shortened
  QTest::keyClicks(form.Edit26, "9");
  EXPECT_EQ(form.Edit26->text(), "KMO201500000012");
  form.Button1Click();
  EXPECT_TRUE(StoredText(db(), "NO = 7").contains("\r\n001KMO201500000012%\r\n"));
}

TEST_F(EditorTest, OpenersAndAnEditorWithoutARow) {
  Store(7, kStored, "ofcA");
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  bench.add(3, "8", "000nam k\r\n24500$a다른 책%\r\n", "1");
  TfrmMakeMarc* first = TfrmMakeMarc::ShowForRow(&bench, QSize(899, 780));
  EXPECT_EQ(frmMakeMarc.data(), first);
  EXPECT_EQ(first->size(), QSize(899, 780));
  bench.pages[3].current = 1;
  // Brought forward with its first record, not reloaded.
  EXPECT_EQ(TfrmMakeMarc::ShowForRow(&bench, QSize(899, 780)), first);
  EXPECT_TRUE(MemoText(first->Memo2).startsWith("020  ▼a9788936434120"));
  TfrmMakeMarc* second = TfrmMakeMarc::CreateForRow(&bench, QSize(899, 640));
  EXPECT_NE(second, first);
  EXPECT_EQ(frmMakeMarc.data(), second);
  EXPECT_EQ(MemoText(second->Memo2), "24500▼a다른 책▲");

  TfrmMakeMarc alone(nullptr);
  EXPECT_EQ(SplitLines(MemoText(alone.Memo2)), OpeningTemplate(Editor::EditForm));
  alone.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "마크다운로드 창의 행에서 연 마크가 아니어서 DB에 저장할 곳이 없습니다.");
  EXPECT_EQ(StoredText(db(), "NO = 7"), kStored);

  TfrmNewMarc* made = TfrmNewMarc::CreateNew(QSize(912, 688));
  EXPECT_NE(TfrmNewMarc::CreateNew(QSize(912, 688)), made);
  EXPECT_EQ(made->size(), QSize(912, 688));
}

TEST_F(EditorTest, TheNewRecordFormTakesF3AndEscOnItselfToo) {
  LoadPanelRows();
  TfrmNewMarc form;
  form.ComboBox2->setCurrentIndex(1);
  form.Edit29->setText("QA3");
  QTest::keyClick(&form, Qt::Key_F3);
  EXPECT_TRUE(form.Panel2->isVisibleTo(&form));
  EXPECT_EQ(form.Edit29->text(), "");
  EXPECT_EQ(GridRows(form.StringGrid5), QStringList({"3|510|QA36|Mathematics", "|||"}));
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.Panel2->isVisibleTo(&form));
  form.show();
  QTest::keyClick(form.Memo1, Qt::Key_F3);
  TestKit::SavePicture(&form, "TfrmNewMarc_panel");
}

TEST_F(EditorTest, OnlyTheEditFormsPanelIsDragged) {
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc edit(&bench);
  TfrmNewMarc fresh;
  for (TMarcEditorForm* f : {static_cast<TMarcEditorForm*>(&edit), static_cast<TMarcEditorForm*>(&fresh)}) {
    f->show();
    QTest::keyClick(f->recordMemo(), Qt::Key_F3);
    QWidget* panel = f->Panel2;
    const QPoint before = panel->pos();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent e(type, QPointF(at), QPointF(panel->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(panel, &e);
    };
    send(QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton);
    send(QEvent::MouseMove, {-20, 40}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {-20, 40}, Qt::NoButton);
    EXPECT_EQ(panel->pos(), f == &edit ? before + QPoint(-40, 30) : before) << f->callerName().toStdString();
  }
}

TEST_F(EditorTest, RenderWithoutCrashOrStrayDialog) {
  FakeBench bench;
  bench.add(3, "7", kStored, "1");
  TfrmMakeMarc edit(&bench);
  edit.resize(899, 780);
  edit.show();
  TestKit::SavePicture(&edit, "TfrmMakeMarc");
  TfrmNewMarc fresh;
  fresh.resize(916, 736);
  fresh.show();
  TestKit::SavePicture(&fresh, "TfrmNewMarc");
}

namespace {

// Dialogs during which a second station acts.
class StationDialogs : public ScriptedDialogs {
 public:
  std::function<void(const QString&)> onMessage;
  std::function<void(const QString&)> onQuestion;
  void message(const QString& text, const QString& caption) override {
    if (onMessage) onMessage(text);
    ScriptedDialogs::message(text, caption);
  }
  bool question(const QString& text, const QString& caption, Dialogs::Default def) override {
    if (onQuestion) onQuestion(text);
    return ScriptedDialogs::question(text, caption, def);
  }
};

}  // namespace

// The records of the new record's ISBN are found under its key and its twin, and one another station
// stores between the count and the insert is asked about before anything is stored.
TEST_F(EditorTest, NewRecordFindsItsIsbnInEitherFormAndOneStoredMeanwhile) {
  Store(1, kStored, "ofcA", "8936434128");  // stored under its ISBN-10; the new record stores its ISBN-13
  TfrmNewMarc form;
  SetMemoText(form.Memo1, "020  ▼a8936434128 :▼c13000▲\n24500▼a새 책 /▼d한강 지음▲");
  dialogs_.answer(false);
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages().mid(1), QStringList({"1"}));
  EXPECT_EQ(dialogs_.shown.back().text, ReplaceAsked({"NO 1 「제목」"}));
  EXPECT_TRUE(dialogs_.shown.back().defaultNo);
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 1);
  dialogs_.clear();
  dialogs_.answer(true);
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages().mid(1), QStringList({"1", "업데이트완료"}));
  EXPECT_EQ(db().rows("select NO, TITLE from MARCTEXT"), Rows({{"1", "새 책"}}));

  // A text without a number is no ISBN: nothing is counted or stored.
  dialogs_.clear();
  SetMemoText(form.Memo1, "020  ▼a없음▲\n24500▼a책▲");
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages().size(), 1);
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 1);

  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  StationDialogs dialogs;
  dialogs.onMessage = [&](const QString& text) {
    if (text == "0")
      station2.exec("insert into MARCTEXT (NO, ISBN, TITLE, REGDATE, GUBUN, MARCFILE, COMPANY) "
                    "values (9, '9791162540640', '다른 곳의 책', '20240101', '1', 'x', 'ofcA')");
  };
  SetMemoText(form.Memo1, "020  ▼a9791162540640▲\n24500▼a979-11 책▲");
  dialogs.answer(false);
  form.Button1Click();
  EXPECT_EQ(dialogs.messages().mid(1), QStringList({"0"}));
  EXPECT_EQ(dialogs.shown.back().text,
            ReplaceAsked({"NO 9 「다른 곳의 책」 - 저장을 누른 뒤 다른 곳에서 저장된 마크입니다"}));
  EXPECT_EQ(db().rows("select NO, TITLE from MARCTEXT where ISBN = '9791162540640'"), Rows({{"9", "다른 곳의 책"}}));
}

// An ISBN-10 whose check character is wrong names no book: the new record form says so, stores the record
// under the number as written and does not take the real book's record for a duplicate; ten digits
// beginning "11" are stored as their 978 ISBN-13.
TEST_F(EditorTest, NewRecordWithAWrongCheckCharacterIsStoredAsWrittenAndSaidSo) {
  Store(1, kStored, "ofcA", "9788932917245");  // the real book, whose nine digits the typo shares
  TfrmNewMarc form;
  SetMemoText(form.Memo1, "020  ▼a8932917249▲\n24500▼a오타 책▲");
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"저장할 isbn [ 8932917249 ] \r\n[ ]에 isbn이 안보이면 \r\n 저장/업데이트가 않되므로 마크를 확인해보세요"
                         "\r\n\r\n검사 문자가 맞지 않아 ISBN이 아닌 값입니다. 다른 책의 ISBN으로 바꾸지 않고 적힌 그대로 저장합니다.",
                         "0", "저장완료"}));
  EXPECT_EQ(db().rows("select ISBN from MARCTEXT order by NO"), Rows({{"9788932917245"}, {"8932917249"}}));

  dialogs_.clear();
  SetMemoText(form.Memo1, "020  ▼a1118008189▲\n24500▼aProfessional C++▲");
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages().mid(1), QStringList({"0", "저장완료"}));
  EXPECT_EQ(db().scalar("select ISBN from MARCTEXT where TITLE = 'Professional C++'").toString(), "9781118008188");
}

// A record whose 020 is corrected to another stored record's ISBN is saved only when the clerk says so,
// naming that record; one another station stores under the ISBN while the question is open is asked about
// before anything is written.
TEST_F(EditorTest, AnIsbnOfAnotherRecordIsAskedAboutAlsoWhenOneIsStoredMeanwhile) {
  const QString other = QString(kStored).replace("9788936434120", "9788932917245");
  Store(1, kStored, "ofcA", "9788936434120");
  Store(2, other, "ofcB", "9788932917245");
  FakeBench bench;
  bench.add(3, "1", kStored, "1");
  TfrmMakeMarc form(&bench);
  SetMemoText(form.Memo2, MemoText(form.Memo2).replace("9788936434120", "9788932917245"));

  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  StationDialogs dialogs;
  dialogs.onQuestion = [&](const QString&) {
    if (db().scalar("select count(*) from MARCTEXT").toInt() == 2)
      station2.exec("insert into MARCTEXT (NO, ISBN, TITLE, REGDATE, GUBUN, MARCFILE, COMPANY) "
                    "values (3, '9788932917245', '제목', '20240101', '1', :m, 'ofcC')",
                    {{":m", other.toUtf8()}});
  };
  const QString first = Asked::IsbnOfOthers("NO 1", "9788932917245", {"2"});
  const QString both = Asked::IsbnOfOthers("NO 1", "9788932917245", {"2", "3"});
  EXPECT_EQ(both, "NO 1: ISBN 9788932917245의 마크가 이미 저장되어 있습니다(NO 2, NO 3).\r\n저장하면 이 마크도 같은 ISBN이 "
                  "되어 한 ISBN에 마크가 3건이 됩니다. 그래도 저장하시겠습니까?");
  dialogs.answer(true);
  dialogs.answer(false);
  form.Button1Click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, first);
  EXPECT_EQ(dialogs.shown[1].text, both);
  EXPECT_TRUE(dialogs.shown[1].defaultNo);
  EXPECT_EQ(StoredText(db(), "NO = 1"), kStored);
  EXPECT_EQ(db().scalar("select ISBN from MARCTEXT where NO = 1").toString(), "9788936434120");
  EXPECT_EQ(bench.pages[3].rows[0].record, kStored);

  dialogs.clear();
  dialogs.answer(true);
  form.Button1Click();
  EXPECT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown.at(0).text, both);
  EXPECT_EQ(dialogs.messages(), QStringList({"DB update Ok"}));
  EXPECT_EQ(db().scalar("select ISBN from MARCTEXT where NO = 1").toString(), "9788932917245");
  EXPECT_TRUE(StoredText(db(), "NO = 1").contains("020  $a9788932917245 :$c13000%"));
}

// Records 5 and 7 of the office and record 2 of another office hold the ISBN a new record is saved under.
// Another station changes record 7 after the save began: the question names the office's two records by number
// and title, record 7 as changed elsewhere since, and the other office's as left alone, 아니오 ready; 아니오
// stores nothing. Saved again, another station changes record 7 while the question stands: 예 replaces record 5,
// and record 7 is asked about by name before that change is written over; 아니오 keeps it, and the clerk is told
// which record was replaced and which was not.
TEST_F(EditorTest, TheNewRecordFormNamesEachRecordItWouldReplace) {
  const QString isbn = QStringLiteral("9788936434120");
  Store(5, kStored, "ofcA", isbn);
  Store(7, kStored, "ofcA", isbn);
  Store(2, kStored, "ofcB", isbn);
  db().exec("update MARCTEXT set TITLE = case NO when 7 then '소년이 온다 (개정판)' else '소년이 온다' end");
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  const auto noteAtStation2 = [&](const QString& note) {
    station2.exec("update MARCTEXT set MARCFILE = concat(MARCFILE, :more) where NO = 7", {{":more", note.toUtf8()}});
  };
  TfrmNewMarc form;
  SetMemoText(form.Memo1, "020  ▼a8936434128 :▼c13000▲\n24500▼a새 마크 /▼d한강 지음▲\n260  ▼a파주 :▼b창비,▼c2014.▲");

  StationDialogs dialogs;
  dialogs.onMessage = [&](const QString& text) {
    if (text == "3") noteAtStation2(QStringLiteral("590  $a다른 PC의 주기%\r\n"));
  };
  dialogs.answer(false);
  form.Button1Click();
  EXPECT_EQ(dialogs.messages().mid(1), QStringList({"3"}));
  ASSERT_EQ(dialogs.shown.back().kind, "question");
  EXPECT_EQ(dialogs.shown.back().text,
            ReplaceAsked({"NO 5 「소년이 온다」", "NO 7 「소년이 온다 (개정판)」 - 저장을 누른 뒤 다른 곳에서 바뀐 마크입니다"},
                         "NO 2 「소년이 온다」(업체 ofcB)"));
  EXPECT_TRUE(dialogs.shown.back().defaultNo);
  const QString theirs = StoredText(db(), "NO = 7");
  EXPECT_TRUE(theirs.endsWith("590  $a다른 PC의 주기%\r\n"));
  EXPECT_EQ(StoredText(db(), "NO = 5"), kStored);

  dialogs.clear();
  dialogs.onMessage = {};
  dialogs.onQuestion = [&](const QString& text) {
    if (text.startsWith("중복 마크가 존재합니다.")) noteAtStation2(QStringLiteral("590  $a또 다른 주기%\r\n"));
  };
  dialogs.answer(true);
  dialogs.answer(false);
  form.Button1Click();
  const QStringList asked = dialogs.questions();
  EXPECT_EQ(asked, QStringList({ReplaceAsked({"NO 5 「소년이 온다」", "NO 7 「소년이 온다 (개정판)」"}, "NO 2 「소년이 온다」(업체 ofcB)"),
                                Asked::RecordChanged("NO 7 「소년이 온다 (개정판)」")}));
  EXPECT_EQ(dialogs.lastMessage(), "업데이트완료: NO 5 「소년이 온다」\r\n바꾸지 않은 마크(다른 곳에서 바뀌었거나 지워짐): NO 7 "
                                   "「소년이 온다 (개정판)」");
  const QString mine = StoredText(db(), "NO = 5");
  EXPECT_TRUE(mine.contains("\r\n24500$a새 마크 /$d한강 지음%\r\n")) << mine.toStdString();
  EXPECT_EQ(StoredText(db(), "NO = 7"), theirs + "590  $a또 다른 주기%\r\n");
  EXPECT_EQ(StoredText(db(), "NO = 2"), kStored);
  EXPECT_EQ(db().rows("select NO, TITLE, COMPANY, REGDATE from MARCTEXT order by NO"),
            Rows({{"2", "소년이 온다", "ofcB", "20240101"}, {"5", "새 마크", "ofcA", "20240101"},
                  {"7", "소년이 온다 (개정판)", "ofcA", "20240101"}}));
}
