// The download form on the second MARC database: its own connection (settings, a server that is not
// there), the two searches, the ANSI download with the 040/049/020 options read back by yaz-marcdump,
// the deletion of both rows of a record in one transaction, and a picture of the window.
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "BenchTestUtil.h"
#include "app/DM.h"
#include "common/Unit4.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BatchICCD.h"
#include "marc/workbench/BatchNonFlexable.h"
#include "marc/workbench/BatchSpaceCommaInsertDel.h"
#include "marc/record/marcPA.h"
#include "marc/record/StoredRecord.h"
#include "marc/workbench/MarcDownRk.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "support/SecondDb.h"
#include "support/SmallDisk.h"

using namespace MarcDownRk;

namespace {

using Col = TfrmMarcDown_rk::Col;

// A record as the other system keeps them: control fields, two 020s, 040, 049, Korean title and a
// long note.
QStringList Lines(const QString& isbn, const QString& title) {
  return {QStringLiteral("000nam k"),
          QStringLiteral("001KMO2014000001%"),
          QStringLiteral("00520141110093015%"),
          QStringLiteral("007ta%"),
          QStringLiteral("008141110s2014    ulk           000 f kor  %"),
          QStringLiteral("020  $a") + isbn + QStringLiteral(" :$c13000%"),
          QStringLiteral("020  $a9791234567896 (세트)%"),
          QStringLiteral("040  $a011001$c011001%"),
          QStringLiteral("049  $lEM0000123$f아동%"),
          QStringLiteral("056  $a813.7$26%"),
          QStringLiteral("090  $a813.7$b김92ㅂ%"),
          QStringLiteral("24510$a") + title + QStringLiteral(" /$d김하늘 지음%"),
          QStringLiteral("260  $a서울 :$b한빛출판사,$c2014.%"),
          QStringLiteral("300  $a312 p. ;$c21 cm%"),
          QStringLiteral("500  $a") + QString(200, u'긴') + u'%',
          QStringLiteral("9500 $b13000원%")};
}
QString Iso(const QStringList& lines) { return TMARC(JoinLines(lines)).MarcStr(); }

// Checks every record of an ISO file against its own numbers, counted in the file's bytes: the
// record length, the directory's end and every field's end mark. Returns the number of records.
int CheckByteCounts(const QByteArray& file) {
  int n = 0;
  qsizetype at = 0;
  while (at + 24 < file.size()) {
    const int length = file.mid(at, 5).toInt();
    const int base = file.mid(at + 12, 5).toInt();
    EXPECT_EQ(static_cast<unsigned char>(file[at + length - 1]), 0x1D) << "record " << n;
    EXPECT_EQ(static_cast<unsigned char>(file[at + base - 1]), 0x1E) << "record " << n;
    for (qsizetype e = at + 24; e + 12 < at + base; e += 12) {
      const int len = file.mid(e + 3, 4).toInt();
      const int start = file.mid(e + 7, 5).toInt();
      EXPECT_EQ(static_cast<unsigned char>(file[at + base + start + len - 1]), 0x1E)
          << "record " << n << " field " << file.mid(e, 3).toStdString();
    }
    at += length;
    ++n;
  }
  EXPECT_EQ(file.mid(at), QByteArray("\r\n"));
  return n;
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RkTest : public BenchTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    c2_ = &SecondDb::ensure();
    SecondDb::truncate();
    SecondDb::pointSettingsHere();
    SecondDb::runSql("drop trigger if exists refuse_sch_delete;");
  }
  void TearDown() override {
    Fixture::TearDown();
    SecondDb::runSql("drop trigger if exists refuse_sch_delete;");
    SecondDb::pointSettingsHere();
  }
  SqlConnection& c2() { return *c2_; }

  TfrmMarcDown_rk* form() {
    if (!frmMarcDown_rk) {
      frmMarcDown_rk = new TfrmMarcDown_rk;
      frmMarcDown_rk->show();
    }
    return frmMarcDown_rk;
  }

  // A record of the second database with its search row; an isbn of QString() is stored as NULL.
  void Store(qint64 no, const QString& isbn, const QString& record, const QString& regdate = "20141110093015",
             const QString& gubun = "1", const QString& ititle = "바람의정원") {
    const QVariant isbnValue = isbn.isNull() ? QVariant() : QVariant(isbn);
    c2().exec("insert into MARCFILE (NO, ISBN, GUBUN, REGDATE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE) "
              "values (:no, :isbn, :gubun, :reg, :ititle, '김하늘', '한빛출판사', '2014', :m)",
              {{":no", no}, {":isbn", isbnValue}, {":gubun", gubun}, {":reg", regdate}, {":ititle", ititle},
               {":m", record.toUtf8()}});
    c2().exec("insert into MARCSCH (NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR) "
              "values (:no, :isbn, '바람의 정원', '김하늘', '한빛출판사', '2014')",
              {{":no", no}, {":isbn", isbnValue}});
  }
  void Store(qint64 no, const QString& isbn) { Store(no, isbn, Iso(Lines(isbn, "바람의 정원"))); }
  int Count(const char* table, qint64 no) {
    return c2().scalar(QString("select count(*) from %1 where NO = :no").arg(table), {{":no", no}}).toInt();
  }
  static QStringList Column(const Grid* g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->cell(r, col);
    return out;
  }
  // Writes the marked rows through the form into a new file of the run's folder; returns its bytes.
  QByteArray Download(TfrmMarcDown_rk* w, const QString& name) {
    const QString path = dir_.filePath(name);
    dialogs_.answer(path);
    w->BtnMarcDownClick();
    return ReadBytes(WithDefaultExtension(path));
  }

  SqlConnection* c2_ = nullptr;
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(RkTest, OpensWithItsListAndBoxesSet) {
  TfrmMarcDown_rk* w = form();
  EXPECT_EQ(w->windowTitle(), "마크다운로드_rk");
  EXPECT_EQ(w->StringGrid1->titles(), QStringList({"No", "chk", "Sno", "ISBN", "SRH_ISBN", "marcStr"}));
  EXPECT_EQ(w->StringGrid1->rowCount(), 1);
  EXPECT_EQ(w->Edit7->text(), "20141110");
  EXPECT_EQ(w->Edit5->maxLength(), 4);
  EXPECT_EQ(w->ComboBox2->currentText(), "국내(1)");
  EXPECT_EQ(w->PageControl1->tabText(1), "isbn일괄검색");
  EXPECT_FALSE(w->Edit6->isEnabled());
  EXPECT_TRUE(w->AllCheck->isVisible());
  EXPECT_FALSE(w->AllUnCheck->isVisible());
  for (QPushButton* hidden : {w->Button3, w->Button4, w->Button5}) EXPECT_FALSE(hidden->isVisible());
  // Nothing is asked of the second server until a search or a deletion.
  EXPECT_FALSE(w->SQLConnection1.isOpen());

  w->CheckBox1->click();
  EXPECT_TRUE(w->Edit6->isEnabled());
  w->Edit6->setFocus();
  QTest::keyClicks(w->Edit6, "lib");
  EXPECT_EQ(w->Edit6->text(), "LIB");
  EXPECT_FALSE(w->Edit5KeyPress(u'a'));
  EXPECT_TRUE(w->Edit7KeyPress(u'7'));
  EXPECT_EQ(dialogs_.messages(), QStringList{"숫자만 입력하세요"});
}

TEST_F(RkTest, DetailSearchListsAtMostNineteenOfItsMatches) {
  for (int i = 1; i <= 25; ++i) Store(i, QString("97889000000%1").arg(i, 2, 10, QChar('0')));
  Store(26, "9780140449136", Iso(Lines("9780140449136", "A winter garden")), "20141110093015", "2");
  Store(27, "9788900000027", Iso(Lines("9788900000027", "바람의 정원")), "20141111093015");
  TfrmMarcDown_rk* w = form();
  w->Button2Click();  // the work date as the form starts: 20141110, domestic
  const Grid* g = w->StringGrid1;
  ASSERT_EQ(g->rowCount(), 19);
  EXPECT_EQ(g->cell(0, Col::kNo), "1");
  EXPECT_EQ(g->cell(18, Col::kNo), "19");
  for (int r = 0; r < 19; ++r) {
    const int no = g->cell(r, Col::kSno).toInt();
    EXPECT_GE(no, 1);
    EXPECT_LE(no, 25);
    // No ISBN typed: the row's own ISBN is the one searched for.
    EXPECT_EQ(g->cell(r, Col::kSrhIsbn), g->cell(r, Col::kIsbn));
    EXPECT_EQ(g->cell(r, Col::kMarcStr), Iso(Lines(g->cell(r, Col::kIsbn), "바람의 정원")));
    EXPECT_EQ(g->cell(r, Col::kChk), "");
  }
  EXPECT_TRUE(w->SQLConnection1.isOpen());
  EXPECT_TRUE(w->Memo5->toPlainText().contains("A.REGDATE like :regdate")) << w->Memo5->toPlainText().toStdString();
  EXPECT_TRUE(w->Memo5->toPlainText().contains(":regdate = '20141110%'"));

  // The foreign one, by its origin.
  w->ComboBox2->setCurrentIndex(1);
  w->Button2Click();
  EXPECT_EQ(Column(g, Col::kSno), QStringList{"26"});
  // Nothing typed at all.
  for (QLineEdit* e : {w->Edit1, w->Edit2, w->Edit3, w->Edit4, w->Edit5, w->Edit7}) e->setText("  ");
  w->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 검색어를 최소 1개이상  입력하세요.");
  EXPECT_EQ(w->Memo5->toPlainText().count("SELECT A.NO"), 2);
}

TEST_F(RkTest, DetailSearchConditions) {
  Store(1, "9788936434120", Iso(Lines("9788936434120", "바람의 정원")), "20141110093015", "1", "바람의정원");
  Store(2, "8936434128", Iso(Lines("8936434128", "바람의 정원")), "20141110093015", "1", "바람의정원 100%");
  Store(3, "89364341", Iso(Lines("89364341", "짧은")), "20141110093015", "1", "짧은");
  Store(4, "", Iso(Lines("", "빈 ISBN")), "20141110093015", "1", "빈");
  Store(5, QString(), Iso(Lines("", "없는 ISBN")), "20141110093015", "1", "없는");
  Store(6, "0", Iso(Lines("0", "영")), "20141110093015", "1", "영");
  TfrmMarcDown_rk* w = form();
  struct Case {
    const char *isbn, *title, *year, *workDate;
    QStringList found;
  } cases[] = {
      // The key and its twin, however typed: 13 finds the 10, 10 finds the 13, another length only itself.
      {"9788936434120", "", "", "", {"1", "2"}},
      {"8936434128", "", "", "", {"1", "2"}},
      {"978-89-364-3412-0", "", "", "", {"1", "2"}},
      {"ISBN 89-364-3412-8 (pbk.)", "", "", "", {"1", "2"}},
      {"89364341", "", "", "", {"3"}},
      // Nine digits and a hyphen have no twin; a text without a number finds nothing, "0" and empty
      // ISBNs included.
      {"8936-43412", "", "", "", {}},
      {"없음", "", "", "", {}},
      // Typed wildcards act as before; a quote is harmless.
      {"", "100%", "", "", {"2"}},
      {"", "정원", "", "", {"1", "2"}},
      {"", "바람'의", "", "", {}},
      {"", "", "2014", "", {"1", "2", "3", "4", "5", "6"}},
      {"", "", "2015", "", {}},
      {"", "", "", "2014111", {"1", "2", "3", "4", "5", "6"}},
      {"", "", "", "20141110", {"1", "2", "3", "4", "5", "6"}},
      {"", "", "", "20141111", {}},
      {"", "", "", "2015", {}},
  };
  for (const Case& c : cases) {
    w->Edit1->setText(c.isbn);
    w->Edit2->setText(c.title);
    w->Edit5->setText(c.year);
    w->Edit7->setText(c.workDate);
    w->Button2Click();
    QStringList found;
    for (const QString& s : Column(w->StringGrid1, Col::kSno))
      if (!s.isEmpty()) found << s;
    found.sort();
    EXPECT_EQ(found, c.found) << c.isbn << "/" << c.title << "/" << c.year << "/" << c.workDate;
    if (!c.found.isEmpty() && *c.isbn) {
      EXPECT_EQ(w->StringGrid1->cell(0, Col::kSrhIsbn), c.isbn);
    }
  }
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join("|").toStdString();
}

TEST_F(RkTest, IsbnListSearch) {
  Store(1, "9788936434120");
  Store(2, "9788937462733");
  Store(3, "9788937462733", Iso(Lines("9788937462733", "푸른 도시 이야기")));
  Store(4, "");  // an empty text: never the answer to a blank line
  TfrmMarcDown_rk* w = form();
  w->PageControl1->setCurrentIndex(1);
  SetMemoText(w->Memo1, "8936434128\r\n   \r\n9788937462733\r\n9790000000001\r\n");
  EXPECT_EQ(w->Label2->text(), "4");
  w->Button1Click();
  EXPECT_EQ(Column(w->StringGrid1, Col::kSno), QStringList({"1", "2", "3"}));
  EXPECT_EQ(Column(w->StringGrid1, Col::kNo), QStringList({"1", "2", "3"}));
  EXPECT_EQ(Column(w->StringGrid1, Col::kSrhIsbn), QStringList({"8936434128", "9788937462733", "9788937462733"}));
  EXPECT_EQ(w->StringGrid1->cell(2, Col::kMarcStr), Iso(Lines("9788937462733", "푸른 도시 이야기")));
  EXPECT_EQ(w->Label4->text(), "3");
  EXPECT_EQ(MemoText(w->Memo3), "9790000000001");
  EXPECT_EQ(w->Label18->text(), "1");
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join("|").toStdString();

  // The list of ISBNs not found grows; a search never empties it.
  SetMemoText(w->Memo1, "9790000000002");
  w->Button1Click();
  EXPECT_EQ(w->StringGrid1->rowCount(), 1);
  EXPECT_EQ(w->StringGrid1->cell(0, Col::kSno), "");
  EXPECT_EQ(MemoText(w->Memo3), "9790000000001\r\n9790000000002");
  EXPECT_EQ(w->Label18->text(), "2");

  // Lines are looked up by their key, however typed; a 979-10 ISBN has no ISBN-10 twin, so the ten
  // digits cut from it, another book's ISBN, find nothing.
  Store(5, "1090636075");
  SetMemoText(w->Memo3, "");
  SetMemoText(w->Memo1, "978-89-364-3412-0 (pbk.)\r\n9791090636071\r\n979-10-90636-07-1");
  w->Button1Click();
  EXPECT_EQ(Column(w->StringGrid1, Col::kSno), QStringList({"1"}));
  EXPECT_EQ(Column(w->StringGrid1, Col::kSrhIsbn), QStringList({"978-89-364-3412-0 (pbk.)"}));
  EXPECT_EQ(MemoText(w->Memo3), "9791090636071\r\n979-10-90636-07-1");

  EXPECT_TRUE(IsbnRows(c2(), "  ").isEmpty());
  EXPECT_TRUE(IsbnRows(c2(), "없음").isEmpty());
  SetMemoText(w->Memo1, "");
  w->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 Isbn을 입력하세요.");

  // A click shows the row's stored record.
  SetMemoText(w->Memo1, "9788936434120");
  w->Button1Click();
  w->StringGrid1Click(0);
  EXPECT_EQ(MemoText(w->Memo2), Iso(Lines("9788936434120", "바람의 정원")));
}

// The other system writes the ISBN column as it will: the ISBN with an additional code or a qualifier, an
// ISBN-10, hyphens. Both searches find such a record under any form of its book (its ISBN-13, its ISBN-10, either
// hyphenated), and never a record of another book or of a longer number that begins with its digits; the server
// reads the ISBN index's ranges for it, not the table.
TEST_F(RkTest, AnIsbnIsFoundUnderAnyFormTheOtherSystemStoredItIn) {
  const struct {
    QString stored, book, ten;  // as stored, its book's ISBN-13 and ISBN-10 (none for a 979 book)
  } cases[] = {
      {"9788936433871 03810", "9788936433871", "8936433873"},
      {"9788936433871 (v.1)", "9788936433871", "8936433873"},
      {"978-89-364-3387-1", "9788936433871", "8936433873"},
      {"89-364-3387-3", "9788936433871", "8936433873"},
      {"8936433873 (pbk.)", "9788936433871", "8936433873"},
      {"0-460-01021-2 (pbk.)", "9780460010214", "0460010212"},
      {"979-11-6254-064-0", "9791162540640", ""},
  };
  TfrmMarcDown_rk* w = form();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    SecondDb::truncate();
    Store(5, c.stored);
    Store(7, c.book + "0");           // a longer number that begins with the book's digits
    Store(9, "9788936433864 03810");  // another book
    QStringList typed = {c.book, c.book.left(3) + "-" + c.book.mid(3, 2) + "-" + c.book.mid(5)};
    if (!c.ten.isEmpty()) typed << c.ten << c.ten.left(1) + "-" + c.ten.mid(1);
    for (const QString& t : typed) {
      SCOPED_TRACE(t.toStdString());
      w->PageControl1->setCurrentIndex(0);
      w->Edit1->setText(t);
      w->Button2Click();
      EXPECT_EQ(Column(w->StringGrid1, Col::kSno), QStringList({"5"}));
      EXPECT_EQ(w->StringGrid1->cell(0, Col::kIsbn), c.stored);
      w->PageControl1->setCurrentIndex(1);
      SetMemoText(w->Memo3, "");
      SetMemoText(w->Memo1, t);
      w->Button1Click();
      EXPECT_EQ(Column(w->StringGrid1, Col::kSno), QStringList({"5"}));
      EXPECT_EQ(MemoText(w->Memo3), "");
    }
  }
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join("|").toStdString();

  // Among many records, the search reads ranges of the ISBN index.
  c2().exec("insert into MARCFILE (NO, ISBN, GUBUN, REGDATE) "
            "select seq + 1000, concat('97911', lpad(seq, 8, '0')), '1', '20141110' from seq_1_to_5000");
  c2().exec("analyze table MARCFILE");
  const Statement st = IsbnStatement("9788936433871");
  const Rows plan = c2().rows("explain " + st.sql, st.binds);
  ASSERT_FALSE(plan.isEmpty());
  EXPECT_TRUE(plan.first().join(u' ').contains("range") && plan.first().join(u' ').contains("idx_m2file_isbn"))
      << plan.first().join(u' ').toStdString();
}

TEST_F(RkTest, MarksChangeAllAtOnce) {
  Store(1, "9788936434120");
  Store(2, "9788937462733");
  TfrmMarcDown_rk* w = form();
  SetMemoText(w->Memo1, "9788936434120\r\n9788937462733");
  w->Button1Click();
  EXPECT_TRUE(w->markedRows().isEmpty());
  w->AllCheck->click();
  EXPECT_EQ(w->markedRows(), QList<int>({0, 1}));
  EXPECT_FALSE(w->AllCheck->isVisible());
  EXPECT_TRUE(w->AllUnCheck->isVisible());
  // A click on a row, its mark cell included, changes no mark.
  w->StringGrid1Click(1);
  EXPECT_EQ(w->markedRows(), QList<int>({0, 1}));
  w->AllUnCheck->click();
  EXPECT_TRUE(w->markedRows().isEmpty());
  EXPECT_TRUE(w->AllCheck->isVisible());
  w->StringGridClick2(1, Col::kChk);
  EXPECT_EQ(w->markedRows(), QList<int>({1}));
}

// ---- the download ----

TEST_F(RkTest, DownloadWithoutOptionsWritesTheStoredRecordsInCp949Bytes) {
  const QStringList korean = Lines("9788936434120", "바람의 정원");
  Store(1, "9788936434120", Iso(korean));
  Store(2, "9780140449136", Iso({"000nam a", "008141110s2012    nyu           000 f eng  %",
                                 "020  $a9780140449136%", "24510$aA winter garden /$dSmith, Jane.%"}));
  TfrmMarcDown_rk* w = form();
  SetMemoText(w->Memo1, "9788936434120\r\n9780140449136");
  w->Button1Click();

  // Nothing marked: nothing to write.
  w->BtnMarcDownClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"마크작성기관 수정하시고 싶으시면 040 Tag에 입력해주세요.", "No items selected"}));
  dialogs_.clear();

  w->AllCheckClick();
  const QByteArray file = Download(w, "plain");
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"마크작성기관 수정하시고 싶으시면 040 Tag에 입력해주세요.", "2건을 파일에 썼습니다."}));
  ASSERT_TRUE(QFile::exists(dir_.filePath("plain.mrc")));  // the dialog's default extension
  EXPECT_EQ(CheckByteCounts(file), 2);
  // The same record, its lengths counted in CP949 bytes: as the ANSI builder lays out the record's text.
  EXPECT_EQ(file, TextCodec::toAnsi(ATMARC(JoinLines(korean)).MarcStr() + w->StringGrid1->cell(1, Col::kMarcStr)) +
                      "\r\n");
  const TestKit::YazRun yaz = TestKit::YazLines(dir_.filePath("plain.mrc"));
  EXPECT_EQ(yaz.exitCode, 0);
  EXPECT_EQ(yaz.err, "");
  EXPECT_TRUE(yaz.out.contains("245 10 $a 바람의 정원 / $d 김하늘 지음\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("$a A winter garden / $d Smith, Jane.\n")) << yaz.out.toStdString();
  EXPECT_EQ(yaz.out.count("020    $a 9791234567896 (세트)\n"), 1);

  // An existing file is kept unless the user agrees.
  dialogs_.answer(dir_.filePath("plain.mrc"));
  dialogs_.answer(false);
  QFile::resize(dir_.filePath("plain.mrc"), 10);
  w->BtnMarcDownClick();
  EXPECT_EQ(ReadBytes(dir_.filePath("plain.mrc")).size(), 10);
  EXPECT_EQ(dialogs_.shown.back().text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  EXPECT_EQ(DefaultFileName(BenchTest::kNow), "2024_03_05_07_08_09");
  EXPECT_EQ(WithDefaultExtension("/tmp/a.mac"), "/tmp/a.mac");
}

TEST_F(RkTest, DownloadOptions) {
  QStringList noAgency = Lines("9788936434120", "바람의 정원");
  noAgency.removeAt(7);  // 040
  Store(1, "9788936434120", Iso(noAgency));
  Store(2, "9788937462733", Iso(Lines("9788937462733", "푸른 도시 이야기")));
  TfrmMarcDown_rk* w = form();
  SetMemoText(w->Memo1, "9788936434120\r\n9788937462733");
  w->Button1Click();
  w->AllCheckClick();
  w->CheckBox1->click();
  w->Edit6->setText("  LIB01 ");
  w->CheckBox3->setChecked(true);
  SetMemoText(w->Memo4, "07 | EM0001 | 9788936434120\r\n- | EM0002 | 9788937462733");
  w->del020Tag->setChecked(true);
  const QByteArray file = Download(w, "options.mrc");
  EXPECT_EQ(dialogs_.messages(), QStringList{"2건을 파일에 썼습니다."});
  EXPECT_EQ(CheckByteCounts(file), 2);
  const TestKit::YazRun yaz = TestKit::YazLines(dir_.filePath("options.mrc"));
  EXPECT_EQ(yaz.exitCode, 0);
  EXPECT_EQ(yaz.err, "");
  const QStringList records = yaz.out.split("\n\n", Qt::SkipEmptyParts);
  ASSERT_EQ(records.size(), 2) << yaz.out.toStdString();
  // The agency: put in before 049 where there was none, replaced where there was one.
  EXPECT_TRUE(records[0].contains("\n040    $a LIB01\n049    $a 07 $l EM0001\n")) << records[0].toStdString();
  EXPECT_TRUE(records[1].contains("\n040    $a LIB01\n049    $l EM0002\n")) << records[1].toStdString();
  // The first 020 goes, the second stays.
  for (const QString& r : records) {
    EXPECT_EQ(r.count("\n020 "), 1) << r.toStdString();
    EXPECT_TRUE(r.contains("\n020    $a 9791234567896 (세트)\n")) << r.toStdString();
  }

  // The registration option needs its list.
  SetMemoText(w->Memo4, "");
  dialogs_.clear();
  w->BtnMarcDownClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"등록번호에는 반드시 기관코드와 등록번호가 있어야 합니다."});
  // A matching line of one part ends the download; nothing is written.
  SetMemoText(w->Memo4, "07 9788936434120");
  dialogs_.clear();
  w->BtnMarcDownClick();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().contains("07 9788936434120")) << dialogs_.lastMessage().toStdString();
  // The agency option needs its name.
  w->Edit6->setText("  ");
  dialogs_.clear();
  w->BtnMarcDownClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"040 Tag에 체크할 경우 반드시 작성자이름을 넣어주세요."});
  EXPECT_TRUE(dialogs_.answers.empty());
}

TEST(MarcDownRkLines, RegistrationForms) {
  const QStringList base = {"000nam k", "020  $a9788992649650%", "049  $lEM0000123$f아동%", "24510$a제목%"};
  struct Case {
    QString regLine, searched;
    QString expected049;  // the 049 line afterwards
  } cases[] = {
      {"07 | EM0001 | 9788992649650", "9788992649650", "049  $a07$lEM0001%"},
      {"- | EM0001 | 9788992649650", "9788992649650", "049  $lEM0001%"},
      {"07 | - | 9788992649650", "9788992649650", "049  $a07%"},
      {"- | - | 9788992649650", "9788992649650", "049  $lEM0000123$f아동%"},
      {"07 | EM0001 | 9788992649650", "9788900000000", "049  $lEM0000123$f아동%"},
      // An empty searched ISBN is in no line.
      {"07 | EM0001 | 9788992649650", " ", "049  $lEM0000123$f아동%"},
      // The ISBN part and the searched ISBN meet by their keys (or the twin), however written, and
      // never by a part of a longer number.
      {"07 | EM0001 | 978-89-92649-65-0", "9788992649650", "049  $a07$lEM0001%"},
      {"07 | EM0001 | 9788992649650", "89-92649-65-7 (pbk.)", "049  $a07$lEM0001%"},
      {"07 | EM0001 | 97889926496501", "9788992649650", "049  $lEM0000123$f아동%"},
      {"07 | EM0001 | 9788992649650", "978899264965", "049  $lEM0000123$f아동%"},
      {"||07||EM0001|9788992649650", "9788992649650", "049  $a07$lEM0001%"},
      // Marks typed into the memo are data.
      {"0&7 | EM$01% | 9788992649650", "9788992649650", "049  $a0＆7$lEM＄01％%"},
  };
  for (const Case& c : cases) {
    QStringList lines = base;
    SetRegistration(lines, {"99 | X | 9790000000000", c.regLine}, c.searched);
    EXPECT_EQ(lines[2], c.expected049) << c.regLine.toStdString();
  }
  // Without a 049 the field is added, in tag order.
  QStringList lines = {"24510$a제목%", "000nam k", "020  $a9788992649650%"};
  SetRegistration(lines, {"07 | EM0001 | 9788992649650"}, "9788992649650");
  EXPECT_EQ(lines, QStringList({"000nam k", "020  $a9788992649650%", "049  $a07$lEM0001%", "24510$a제목%"}));

  // 040 before the first greater tag; none greater: none.
  lines = {"000nam k", "020  $a1%", "24510$a제목%"};
  SetAgency(lines, "LIB");
  EXPECT_EQ(lines, QStringList({"000nam k", "020  $a1%", "040  $aLIB%", "24510$a제목%"}));
  lines = {"000nam k", "020  $a1%"};
  SetAgency(lines, "LIB");
  EXPECT_EQ(lines.size(), 2);
  lines = {"000nam k", "02X  $a1%", "245  $a1%"};
  EXPECT_EQ(TestKit::ErrorOf([&] { SetAgency(lines, "LIB"); }), "태그 칸에는 정수만 넣을 수 있습니다: 02X");
}

TEST(MarcDownRkLines, ARecordWhoseTagIsNoNumberEndsTheDownloadNamingItsRow) {
  QStringList bad = Lines("9788936434120", "바람의 정원");
  bad.removeAt(7);  // 040: the agency goes in before the first greater tag
  bad[5] = "02X  $a9788936434120%";
  DownloadOptions o;
  o.agency = true;
  o.agencyName = "LIB01";
  const QList<DownloadRow> rows{{1, "11", Iso(Lines("9788937462733", "푸른 도시 이야기")), "9788937462733"},
                                {2, "12", Iso(bad), "9788936434120"}};
  EXPECT_EQ(TestKit::ErrorOf([&] { BuildDownload(rows, o); }), "2번 행(번호 12): 태그 칸에는 정수만 넣을 수 있습니다: 02X");
}

// Stored records as other systems keep them: counted in characters with a blank leader/05, in UTF-8
// bytes, in CP949 bytes, a US record with a "$" price, and one cut short. Without options each good record
// goes out as stored, counted in CP949 bytes; with an option each is read in its own count and written
// anew. The cut one is never written and is named; every file reads back cleanly.
TEST_F(RkTest, DownloadReadsEachStoredRecordByItsStructure) {
  auto fixture = [](const char* name) {
    QFile f(TestKit::FixturePath(QStringLiteral("marc/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const QByteArray all = f.readAll();
    return all.left(all.left(5).toInt());  // the first record
  };
  const QByteArray cp949 = fixture("kormarc_cp949.mrc");
  const QByteArray utf8 = fixture("kormarc_utf8.mrc");  // the same record in UTF-8, counted in its bytes
  const QByteArray us = fixture("us_sandburg.mrc");
  const QStringList blankLines = {"000 am k", "001KMO2014000009%", "008141110s2014    ulk           000 f kor  %",
                                  "020  $a9788936434999 :$c＄12.00%", "24510$a100％ 한국어 /$d김하늘 지음%"};
  const QString blank = Iso(blankLines);
  ASSERT_EQ(blank.mid(5, 3), " am");
  QString cut = QString::fromUtf8(utf8);
  cut.chop(40);
  Store(11, "9788936434999", blank);
  Store(12, "9788932917245", QString::fromUtf8(utf8));
  Store(13, "9788932917246", TextCodec::fromAnsi(cp949));
  Store(14, "0152038655", QString::fromLatin1(us));
  Store(15, "9788932917247", cut);
  TfrmMarcDown_rk* w = form();
  SetMemoText(w->Memo1, "9788936434999\r\n9788932917245\r\n9788932917246\r\n0152038655\r\n9788932917247");
  w->Button1Click();
  ASSERT_EQ(w->StringGrid1->rowCount(), 5);
  w->AllCheckClick();
  const QString refused = QStringLiteral("5번 행(번호 15): ") + StoredRecord::UnreadableText();

  const QByteArray plain = Download(w, "stored.mrc");
  EXPECT_EQ(dialogs_.lastMessage(),
            "4건을 파일에 썼습니다.\r\n\r\n읽을 수 없어 쓰지 않은 레코드 1건:\r\n" + refused);
  EXPECT_EQ(plain, TextCodec::toAnsi(ATMARC(JoinLines(blankLines)).MarcStr()) + cp949 + cp949 + us + "\r\n");
  const TestKit::YazRun yaz = TestKit::YazLines(dir_.filePath("stored.mrc"));
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("245 10 $a 100% 한국어 / $d 김하늘 지음\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("020    $a 0152038655 : $c $15.95\n")) << yaz.out.toStdString();
  EXPECT_EQ(yaz.out.count("245 00 $a 어린 왕자 / $d 생텍쥐페리 지음 ; $e 황현산 옮김\n"), 2);

  // With the agency option: read in each record's own count, written anew.
  dialogs_.clear();
  w->CheckBox1->click();
  w->Edit6->setText("LIB&CO");
  const QByteArray agency = Download(w, "agency.mrc");
  EXPECT_EQ(dialogs_.lastMessage(),
            "4건을 파일에 썼습니다.\r\n\r\n읽을 수 없어 쓰지 않은 레코드 1건:\r\n" + refused);
  EXPECT_EQ(CheckByteCounts(agency), 4);
  const TestKit::YazRun yaz2 = TestKit::YazLines(dir_.filePath("agency.mrc"));
  EXPECT_EQ(TestKit::YazProblems(yaz2), "");
  EXPECT_EQ(yaz2.out.count("\n040    $a LIB&CO\n"), 4) << yaz2.out.toStdString();
  EXPECT_TRUE(yaz2.out.contains("245 10 $a 100% 한국어 / $d 김하늘 지음\n")) << yaz2.out.toStdString();
  EXPECT_TRUE(yaz2.out.contains("020    $a 0152038655 : $c $15.95\n")) << yaz2.out.toStdString();
  EXPECT_EQ(yaz2.out.count("245 00 $a 어린 왕자 / $d 생텍쥐페리 지음 ; $e 황현산 옮김\n"), 2);

  // Only the cut record marked: nothing to write, and no file is offered.
  SetMemoText(w->Memo1, "9788932917247");
  w->Button1Click();
  w->AllCheckClick();
  dialogs_.clear();
  w->BtnMarcDownClick();
  EXPECT_EQ(dialogs_.lastMessage(), "0건을 파일에 썼습니다.\r\n\r\n읽을 수 없어 쓰지 않은 레코드 1건:\r\n1번 행(번호 15): " +
                                        StoredRecord::UnreadableText());
  EXPECT_TRUE(std::none_of(dialogs_.shown.begin(), dialogs_.shown.end(),
                           [](const ScriptedDialogs::Shown& d) { return d.kind == "save"; }));
}

TEST_F(RkTest, DownloadToAFullDiskKeepsTheOldFile) {
  Store(1, "9788936434120");
  TfrmMarcDown_rk* w = form();
  SetMemoText(w->Memo1, "9788936434120");
  w->Button1Click();
  w->AllCheckClick();
  const QString path = dir_.filePath("full.mrc");
  QString why;
  const auto got = TestKit::OnSmallDisk(dir_.path(), [&] {
    {
      QFile old(path);
      old.open(QIODevice::WriteOnly);
      old.write("old");
    }
    TestKit::FillDisk(dir_.path());
    dialogs_.clear();
    dialogs_.answer(path);
    dialogs_.answer(true);
    w->BtnMarcDownClick();
    return QStringList{dialogs_.lastMessage(), QString::fromLatin1(ReadBytes(path))};
  }, &why);
  if (!got) GTEST_SKIP() << why.toStdString();
  ASSERT_EQ(got->size(), 2) << got->join("|").toStdString();
  EXPECT_TRUE((*got)[0].contains("디스크 공간이 부족합니다")) << (*got)[0].toStdString();
  EXPECT_EQ((*got)[1], "old");
}

// ---- deleting ----

TEST_F(RkTest, DeleteRemovesBothRowsOfEachMarkedRecord) {
  Store(0, "9788900000000");  // a record numbered 0: never the target of an empty number
  Store(1, "9788936434120");
  Store(2, "9788937462733");
  Store(3, "9788970123455");
  TfrmMarcDown_rk* w = form();

  // The empty list row is marked: nothing to delete.
  w->AllCheckClick();
  dialogs_.answer(true);
  w->btnDelMarcClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"선택한 아이템이 없습니다."});
  EXPECT_EQ(Count("MARCFILE", 0), 1);

  SetMemoText(w->Memo1, "9788936434120\r\n9788937462733");
  w->Button1Click();
  // No: nothing goes.
  w->AllCheckClick();
  dialogs_.answer(false);
  w->btnDelMarcClick();
  EXPECT_EQ(Count("MARCFILE", 1), 1);
  dialogs_.clear();
  dialogs_.answer(true);
  w->btnDelMarcClick();
  EXPECT_EQ(dialogs_.shown.front().text, "삭제할까요?.");
  EXPECT_EQ(dialogs_.messages(), QStringList{"삭제완료"});
  for (qint64 no : {1, 2}) {
    EXPECT_EQ(Count("MARCFILE", no), 0);
    EXPECT_EQ(Count("MARCSCH", no), 0);
  }
  EXPECT_EQ(Count("MARCFILE", 3), 1);
  EXPECT_EQ(Count("MARCFILE", 0), 1);
  // The list stays as it was.
  EXPECT_EQ(Column(w->StringGrid1, Col::kSno), QStringList({"1", "2"}));

  // Deleted already by this window: nothing to delete, and no other station to name.
  dialogs_.clear();
  dialogs_.answer(true);
  w->btnDelMarcClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"선택한 마크가 DB에 없습니다. 이미 삭제되었는지 확인하세요."});

  // One of two deleted meanwhile by another station: the message counts what this deletion took.
  Store(4, "9788936434137");
  SetMemoText(w->Memo1, "9788970123455\r\n9788936434137");
  w->Button1Click();
  w->AllCheckClick();
  c2().exec("delete from MARCFILE where NO = 4");
  c2().exec("delete from MARCSCH where NO = 4");
  dialogs_.clear();
  dialogs_.answer(true);
  w->btnDelMarcClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"삭제완료\r\n2건 중 1건을 삭제했습니다.\r\n"
                                             "마크이(가) 이미 다른 곳에서 삭제되었습니다: NO 4 「9788936434137」"});
  EXPECT_EQ(Count("MARCFILE", 3), 0);
}

// Two stations: the marked records go only over what the search read of them. Those the other station
// changed since (the record, its search row) are named in one question, 아니오 ready: 아니오 keeps both rows
// of each, 예 deletes them; the unchanged one goes either way. A record deleted meanwhile is named as such.
TEST_F(RkTest, ADeleteAsksAboutTheRecordsAnotherStationChangedSinceTheSearch) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "예" : "아니오");
    SecondDb::truncate();
    Store(1, "9788936434120");
    Store(2, "9788937462733");
    Store(3, "9788970123455");
    Store(4, "9788936434137");
    TfrmMarcDown_rk* w = form();
    SetMemoText(w->Memo1, "9788936434120\r\n9788937462733\r\n9788970123455");
    w->Button1Click();
    ASSERT_EQ(Column(w->StringGrid1, Col::kSno), QStringList({"1", "2", "3"}));
    w->AllCheckClick();

    c2().exec("update MARCFILE set MARCFILE = :m where NO = 1", {{":m", Iso(Lines("9788936434120", "고친 정원")).toUtf8()}});
    c2().exec("update MARCSCH set TITLE = '바람의 정원 (개정판)' where NO = 2");
    dialogs_.clear();
    dialogs_.answer(true);  // 삭제할까요?.
    dialogs_.answer(yes);
    w->btnDelMarcClick();
    ASSERT_EQ(dialogs_.shown.size(), 3u);
    EXPECT_EQ(dialogs_.shown[1].text, "이 마크 2건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n"
                                      "NO 1 「9788936434120」: marcStr\r\n"
                                      "NO 2 「9788937462733」: 서명 「바람의 정원 (개정판)」\r\n"
                                      "삭제하면 그 변경은 없어집니다. 그 2건도 삭제하시겠습니까?");
    EXPECT_TRUE(dialogs_.shown[1].defaultNo);
    EXPECT_EQ(dialogs_.messages(), QStringList{yes ? "삭제완료" : "삭제완료\r\n3건 중 1건을 삭제했습니다."});
    for (qint64 no : {1, 2}) {
      EXPECT_EQ(Count("MARCFILE", no), yes ? 0 : 1) << no;
      EXPECT_EQ(Count("MARCSCH", no), yes ? 0 : 1) << no;
    }
    EXPECT_EQ(Count("MARCFILE", 3) + Count("MARCSCH", 3), 0);
    if (!yes) {
      EXPECT_EQ(c2().scalar("select TITLE from MARCSCH where NO = 2").toString(), "바람의 정원 (개정판)");
    }

    // Deleted at the other station after the search: named, with what this deletion took counted.
    SetMemoText(w->Memo1, "9788936434137");
    w->Button1Click();
    w->AllCheckClick();
    c2().exec("delete from MARCSCH where NO = 4");
    c2().exec("delete from MARCFILE where NO = 4");
    dialogs_.clear();
    dialogs_.answer(true);
    w->btnDelMarcClick();
    EXPECT_EQ(dialogs_.messages(), QStringList{"마크이(가) 이미 다른 곳에서 삭제되었습니다: NO 4 「9788936434137」"});
  }
}

TEST_F(RkTest, AFailedSecondDeleteKeepsTheRecordWhole) {
  Store(1, "9788936434120");
  Store(2, "9788937462733");
  Store(3, "9788970123455");
  SecondDb::runSql(
      "delimiter //\n"
      "create trigger refuse_sch_delete before delete on MARCSCH for each row "
      "begin if old.NO = 2 then signal sqlstate '45000' set message_text = 'refused by the catalogue'; end if; end//\n"
      "delimiter ;\n");
  TfrmMarcDown_rk* w = form();
  SetMemoText(w->Memo1, "9788936434120\r\n9788937462733\r\n9788970123455");
  w->Button1Click();
  w->AllCheckClick();
  dialogs_.answer(true);
  w->btnDelMarcClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"삭제중 에러발생. Data확인요망-데이터베이스 오류 1644: \"refused by the catalogue\""});
  // The deletion is one transaction: the record before the failure keeps both rows too, and so does the
  // failing one; the one after is untouched.
  EXPECT_EQ(Count("MARCFILE", 1) + Count("MARCSCH", 1), 2);
  EXPECT_EQ(Count("MARCFILE", 2), 1);
  EXPECT_EQ(Count("MARCSCH", 2), 1);
  EXPECT_EQ(Count("MARCFILE", 3) + Count("MARCSCH", 3), 2);
}

// ---- the connection ----

TEST_F(RkTest, ASecondServerThatIsNotThereLeavesTheWorkBenchWorking) {
  // A port nothing listens on.
  int port = 0;
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    port = ntohs(a.sin_port);
    ::close(fd);
  }
  Settings& s = Settings::instance();
  s.setValue("database2/socket", "");
  s.setValue("database2/host", "127.0.0.1");
  s.setValue("database2/port", QString::number(port));
  const QString password = s.value("database2/password");
  TfrmMarcDown_rk* w = form();
  SetMemoText(w->Memo1, "9788936434120");
  w->Button1Click();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  const QString said = dialogs_.lastMessage();
  EXPECT_TRUE(said.startsWith("두 번째 MARC DB에 연결할 수 없습니다.")) << said.toStdString();
  EXPECT_TRUE(said.contains("[database2]")) << said.toStdString();
  EXPECT_TRUE(said.contains(s.path())) << said.toStdString();
  EXPECT_FALSE(said.contains(password));
  EXPECT_EQ(w->StringGrid1->rowCount(), 1);
  dialogs_.clear();
  w->Button2Click();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().contains("[database2]"));

  // The program's own connection and the work bench go on.
  Store(1, "9788936434120");
  BenchTest::Fixture::Store(7, "9788936434120", "바람의 정원", "ofcA");
  TfrmMarcDown* bench = this->bench();
  SetMemoText(bench->Memo1, "9788936434120");
  dialogs_.clear();
  bench->AdvSearchEXEClick();
  EXPECT_EQ(bench->AdvStringGrid1->cell(0, Bench::kSno), "7");
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join("|").toStdString();

  // Settings mended: the next search of the same form finds the server.
  SecondDb::pointSettingsHere();
  w->Button1Click();
  EXPECT_EQ(w->StringGrid1->cell(0, Col::kSno), "1");
}

TEST_F(RkTest, SettingsThatCannotServeSayWhichKey) {
  Settings& s = Settings::instance();
  const QString file = s.path();
  struct Case {
    const char *key, *value;
    QString said;
  } cases[] = {
      {"database2/password", "", QString("설정 파일 %1에 [database2] password 값이 없습니다.").arg(file)},
      {"database2/driver", "QNOSUCH",
       QString("설정 파일 %1 의 [database2] driver 값 \"QNOSUCH\"에 맞는 데이터베이스 드라이버가 이 컴퓨터에 없습니다.").arg(file)},
  };
  for (const Case& c : cases) {
    SecondDb::pointSettingsHere();
    s.setValue(c.key, c.value);
    TfrmMarcDown_rk* w = form();
    dialogs_.clear();
    w->Button2Click();
    EXPECT_EQ(dialogs_.messages(), QStringList{c.said});
    EXPECT_FALSE(w->SQLConnection1.isOpen());
    delete w;
  }
  // An empty driver is the MariaDB/MySQL one.
  SecondDb::pointSettingsHere();
  s.setValue("database2/driver", "");
  EXPECT_EQ(DbParams::fromSettings("database2", DefaultDatabase()).driver, "QMYSQL");
}

TEST_F(RkTest, TheConnectionIsTheFormsAndGoesWithIt) {
  Store(1, "9788936434120");
  TfrmMarcDown_rk* w = form();
  SetMemoText(w->Memo1, "9788936434120");
  w->Button1Click();
  const QString name = w->SQLConnection1.connectionName();
  ASSERT_TRUE(QSqlDatabase::contains(name));
  EXPECT_NE(name, DataModule2->SQLConnection1->connectionName());
  EXPECT_EQ(QSqlDatabase::database(name, false).databaseName(), SecondDb::name());
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frmMarcDown_rk.isNull());
  EXPECT_FALSE(QSqlDatabase::contains(name));
  EXPECT_TRUE(DataModule2->SQLConnection1->connected());
}

// ---- the editor ----

TEST_F(RkTest, DoubleClickOpensANewEditorOnTheWorkBenchRow) {
  BenchTest::Fixture::Store(7, "9788936434120", "바람의 정원", "ofcA");
  TfrmMarcDown* bench = this->bench();
  SetMemoText(bench->Memo1, "9788936434120");
  bench->AdvSearchEXEClick();
  bench->AdvStringGrid1->setCurrentCell(0, 3);
  TfrmMarcDown_rk* w = form();
  w->StringGrid1DblClick();
  w->StringGrid1DblClick();
  const QList<TfrmMakeMarc*> editors = TestKit::OpenWindows<TfrmMakeMarc>();
  for (TfrmMakeMarc* e : editors) {
    EXPECT_EQ(e->size(), QSize(899, 640));
    EXPECT_TRUE(MemoText(e->Memo2).contains("바람의 정원")) << MemoText(e->Memo2).toStdString();
  }
  EXPECT_EQ(editors.size(), 2);
}

// The hidden openers of the batch forms open them as the work bench does, while it is open: the forms act
// on its rows.
TEST_F(RkTest, BatchFormsOpenForTheWorkBench) {
  TfrmMarcDown_rk* w = form();
  w->Button3Click();
  EXPECT_TRUE(frmBatchNonFlexable.isNull());
  bench();
  w->Button3Click();
  w->Button4Click();
  w->Button5Click();
  EXPECT_FALSE(frmBatchNonFlexable.isNull());
  EXPECT_FALSE(frmBatchICCD.isNull());
  EXPECT_FALSE(frmBatchSpaceCommaInsertDel.isNull());
  TfrmBatchNonFlexable* first = frmBatchNonFlexable;
  w->Button3Click();
  EXPECT_EQ(frmBatchNonFlexable.data(), first);
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join("|").toStdString();
}

// ---- a picture ----

TEST_F(RkTest, FindsByIsbnFitsASmallScreenAndRendersWithoutCrashOrStrayDialog) {
  SecondDb::loadFile("db/marc2/demo/01_marc2.sql");
  TfrmMarcDown_rk* w = form();
  w->Button2Click();
  ASSERT_EQ(w->StringGrid1->rowCount(), 3);
  w->AllCheckClick();
  w->StringGrid1->setCurrentCell(0, 2);
  w->StringGrid1Click(0);
  SetMemoText(w->Memo4, "07 | EM0001 | 9788936434120");
  TestKit::SavePicture(w, "marcdown_rk_detail");
  w->PageControl1->setCurrentIndex(1);
  SetMemoText(w->Memo1, "9788936434120\r\n" + Isbn13To10("9788970123455") + "\r\n9790000000001");
  w->Button1Click();
  EXPECT_EQ(Column(w->StringGrid1, Col::kSno), QStringList({"1", "3"}));
  TestKit::SavePicture(w, "marcdown_rk_isbn");
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join("|").toStdString();

  // On a 1366x768 screen the room below the main strip leaves the window about 574 pixels inside its
  // frame: the form fits there without scrolling, the query log and the registration list giving way.
  EXPECT_LE(w->minimumSizeHint().height(), 574);
  w->resize(1256, 574);
  TestKit::SavePicture(w, "marcdown_rk_small_screen");
  EXPECT_GE(w->Memo4->height(), 40);
  EXPECT_GE(w->Memo5->height(), 36);
}

// A record stored with a field or record mark inside a field (typed into a record before every write went
// through the door) goes into the file without the mark, the field whole; an agency name typed with marks
// and controls enters the 040 as its data. The file reads cleanly.
TEST_F(RkTest, MarksInsideStoredFieldsOrTypedIntoTheAgencyStayOutOfTheFile) {
  QString inner = Iso({"000nam k", "001KMO1%", "020  $a9788936434999%", "24510$a바람의~정원 /$d김하늘^ 지음%",
                       "500  $a첫째~둘째%"});
  inner.replace(u'~', QChar(0x1E)).replace(u'^', QChar(0x1D));  // one unit each, as the marks they stand for
  Store(21, "9788936434999", inner);
  Store(22, "9788936434120");
  TfrmMarcDown_rk* w = form();
  SetMemoText(w->Memo1, "9788936434999\r\n9788936434120");
  w->Button1Click();
  ASSERT_EQ(w->StringGrid1->rowCount(), 2);
  w->AllCheckClick();

  Download(w, "inner.mrc");
  EXPECT_EQ(dialogs_.lastMessage(), "2건을 파일에 썼습니다.");
  const TestKit::YazRun yaz = TestKit::YazLines(dir_.filePath("inner.mrc"));
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("245 10 $a 바람의정원 / $d 김하늘 지음\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("500    $a 첫째둘째\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("245 10 $a 바람의 정원 / $d 김하늘 지음\n")) << yaz.out.toStdString();

  dialogs_.clear();
  w->CheckBox1->click();
  w->Edit6->setText(QStringLiteral("LIB\x1E\x1F") + QChar(0) + "C\tO\x7F\uFEFF");
  Download(w, "agency.mrc");
  EXPECT_EQ(dialogs_.lastMessage(), "2건을 파일에 썼습니다.");
  const TestKit::YazRun yaz2 = TestKit::YazLines(dir_.filePath("agency.mrc"));
  EXPECT_EQ(TestKit::YazProblems(yaz2), "");
  EXPECT_EQ(yaz2.out.count("\n040    $a LIBCO\n"), 2) << yaz2.out.toStdString();
}
