// The harvest window against the loopback catalogues: the requests of each catalogue, first found first
// kept, failures logged apart from "not found", time-outs, Stop and close during a run, each run's
// list starting empty, and the download of the checked records.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/RadioGroup.h"
#include "marc/import/GetMarcHtml.h"
#include "marc/import/MarcUploadFiles.h"
#include "marc/record/MarcFile.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "support/FixtureHttp.h"
#include "support/ScriptedDialogs.h"
#include "support/TestKit.h"

using namespace Harvest;
using MarcUpload::ProcessLogPath;

namespace {

// A file that was never written reads as empty bytes, so a missing output fails on content instead
// of stopping the test.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The exact search path the national library must request. Only isbnCode varies, so any change in
// parameter order or values fails the target comparison.
QByteArray DibrarySearch(const QByteArray& isbn) {
  return "/dibrary/nl/search/search.jsp?detailSearch=true&all=on&f1=title&v1=&and1=and&f2=author&v2=&and2=and&f3="
         "publisher&v3=&and3=and&f4=keyword&v4=&and4=and&f5=toc_keyword&v5=&and5=and&isbnOp=isbn&isbnCode=" +
         isbn +
         "&and6=and&gu2=kdc&guCode2=&and7=and&guCode3=&guCode4=&guCode5=&guCode6=&and8=and&guCode7=&gu7=&and9="
         "and&guCode8=&gu8=&and10=and&gu9=&gu10=&and11=and&guCode11=&gu12=&gu13=&pageSize=30&gu14=&gu16=&"
         "sYear=&eYear=&lib=&context_type=&edit=&ct=";
}
// Query shared by the open university's list request and its marc request; the marc request
// appends the uid.
QByteArray SnuQuery(const QByteArray& isbn) {
  return "?format=&pageSize=10&method=PREFIX&fields=ALL&keywords=" + isbn + "&x=26&y=4";
}
// The three university catalogues share one page design but not one query. Kyung Hee appends
// "%3A1" to q and sends pageSize=0. Any service other than myungji or kookmin gets the Kyung Hee
// form.
QByteArray AxSearch(const QByteArray& service, const QByteArray& isbn) {
  if (service == "myungji")
    return "/myungji/search/Search.Result.ax?sid=1&q=ISBN%3A" + isbn + "&eq=&mf=true&qt=ISBN%3D" + isbn + "&qf=" + isbn +
           "&f=&br=&rl=&page=&pageSize=10&s=&st=&h=&cr=&py=&subj=&facet=Y&nd=&vid=0&tabID=&fv=%24esc.html%28%24%21%7B"
           "Filters%7D%29";
  if (service == "kookmin")
    return "/kookmin/search/Search.Result.ax?sid=1&q=ISBN%3A" + isbn + "&eq=&mf=true&qt=ISBN%3D" + isbn + "&qf=" + isbn +
           "&pageSize=10&facet=Y";
  return "/kyunghee/search/Search.Result.ax?sid=1&q=ISBN%3A" + isbn + "%3A1&eq=&mf=true&qt=ISBN%3D" + isbn + "&qf=" +
         isbn + "&rl=&pageSize=0&s=&facet=Y&vid=0";
}
QByteArray KoreaSearch(const QByteArray& isbn) {
  return "/korea/search/lat/result?st=FRNT&si=6&q=" + isbn +
         "&b0=and&weight0=50&si=2&q=&b1=and&weight1=50&si=3&q=&weight2=50&lmt0=TOTAL&_lmt0=on&lmtsn=000000000001&"
         "lmtst=OR&_lmt0=on&_lmt0=on&_lmt0=on&_lmt0=on&_lmt0=on&_inc=on&lmt1=TOTAL";
}

// Every test gets a new window aimed at the shared loopback server. The server's request log and
// the process log are cleared first, each test has its own temporary folder, and the clock is
// fixed, so the log stamps and LC's SEQ value are predictable.
class HarvestWindowTest : public ::testing::Test {
 protected:
  FixtureHttp& web() { return FixtureHttp::shared(); }

  void SetUp() override {
    Settings& s = Settings::instance();
    // "harvest/dibrary_url".mid(8) is "dibrary_url", and its part before "_" is "dibrary". Each
    // catalogue's address is therefore the loopback base of the service with that name.
    for (const Catalogue* c : Catalogues()) s.setValue(c->settingsKey(), web().base(c->settingsKey().mid(8).section(u'_', 0, 0)));
    // A 1.5 s limit keeps the time-out case short. Tests that must catch a run while it is under
    // way raise it to 60 s.
    s.setValue("harvest/timeout_ms", "1500");
    web().clearLog();
    // The process log is one file on disk, so an earlier test's failure lines are removed before
    // Log() reads it.
    QFile::remove(ProcessLogPath());
    ASSERT_TRUE(dir_.isValid());
    // form_ is a QPointer, so if the window has already deleted itself (as after close), TearDown
    // deletes null, which does nothing.
    form_ = new TfrmGetMarc;
  }
  void TearDown() override { delete form_.data(); }

  void Check(std::initializer_list<Target> targets) {
    for (Target t : targets) form_->targetBox(t)->setChecked(true);
  }
  // ASSERT inside this void helper returns only from the helper. The calling test carries on after
  // a failed start or wait and then fails on its own checks.
  void Run(const QString& list) {
    form_->Memo1->setPlainText(list);
    form_->Button1Click();
    ASSERT_TRUE(form_->isRunning());
    ASSERT_TRUE(TestKit::WaitUntil([&] { return !form_->isRunning(); }));
  }
  QByteArrayList Targets() const { return FixtureHttp::shared().targets(); }
  Grid* grid() { return form_->AdvColumnGrid1; }
  // The process log is written in the ANSI code page, so it is decoded with fromAnsi before the
  // Korean text is compared.
  QString Log() { return TextCodec::fromAnsi(ReadBytes(ProcessLogPath())); }
  QString path(const QString& name) { return QDir(dir_.path()).filePath(name); }

  ScriptedDialogs dialogs_;
  // The fixed clock appears in the log prefix to the minute and, to the second, in the SEQ value
  // of the LC search request.
  TestKit::ScopedClock clock_{QDateTime(QDate(2024, 6, 7), QTime(10, 20, 30))};
  QTemporaryDir dir_{TestKit::TempDir() + "/harvest_XXXXXX"};
  QPointer<TfrmGetMarc> form_;
};

}  // namespace

// A new window has no target checked, one empty grid row and output type index 1 (Unicode, as the
// download messages show). Label2 counts the list's lines as typed: three lines give "3".
TEST_F(HarvestWindowTest, OpensEmptyWithTheKoreanPageFirst) {
  EXPECT_EQ(form_->windowTitle(), "Marc 추출 / 업데이트");
  EXPECT_EQ(form_->PageControl1->currentIndex(), 0);
  EXPECT_EQ(form_->PageControl1->tabText(0), "타겟(국내)");
  EXPECT_EQ(form_->PageControl1->tabText(1), "타겟(해외)");
  for (const Catalogue* c : Catalogues()) EXPECT_FALSE(form_->targetBox(c->target())->isChecked());
  EXPECT_EQ(grid()->titles(), (QStringList{"no", "ISBN", "도서명", "저자", "출판사", "출판년도", "마크"}));
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(form_->RadioGroup3->itemIndex(), 1);
  form_->Memo1->setPlainText("1\n2\n3");
  EXPECT_EQ(form_->Label2->text(), "3");
}

// Changing tabs unchecks the boxes on the tab that was left. Moving to tab 1 clears the national
// library's box, and moving back to tab 0 clears LC.
TEST_F(HarvestWindowTest, StartNeedsATargetAndAList) {
  form_->PageControl1->setCurrentIndex(1);
  form_->CB_Target_LC->setChecked(true);
  form_->CB_Target_dibrary->setChecked(true);
  form_->PageControl1Change(1);
  EXPECT_FALSE(form_->CB_Target_dibrary->isChecked());
  EXPECT_TRUE(form_->CB_Target_LC->isChecked());
  form_->PageControl1->setCurrentIndex(0);
  EXPECT_FALSE(form_->CB_Target_LC->isChecked());
  form_->Memo1->setPlainText("9788901000001");
  form_->Button1Click();
  // The target check comes before the list check. A list with no box checked is refused with the
  // target message, and an empty list with a box checked with the list message.
  EXPECT_EQ(dialogs_.lastMessage(), "최소한 1개의 대상사이트를 선정하세요!");
  Check({Target::Dibrary});
  form_->Memo1->clear();
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "목록에 isbn이 없습니다. 확인바랍니다.!");
  EXPECT_FALSE(form_->isRunning());
  // A catalogue without its address is named with the settings file and key.
  Settings::instance().setValue("harvest/dibrary_url", "");
  form_->Memo1->setPlainText("9788901000001");
  form_->Button1Click();
  EXPECT_FALSE(form_->isRunning());
  EXPECT_TRUE(dialogs_.lastMessage().contains("[harvest] dibrary_url")) << dialogs_.lastMessage().toStdString();
  // Refused before any request: the loopback server logged nothing.
  EXPECT_TRUE(Targets().isEmpty());
}

TEST_F(HarvestWindowTest, EachCatalogueSendsItsRequestsAndListsItsRecord) {
  struct Case {
    Target target;
    QByteArray isbn;
    QByteArrayList targets;
    QString title;
  };
  const QList<Case> cases{
      {Target::Dibrary,
       "9788901000001",
       {DibrarySearch("9788901000001"),
        "/dibrary/nl/search/SearchKolis.nl?searchmode=MarcViewAction&vdkvgwkey=KMO202300001&vdkvgwkeys=KMO202300001&"
        "colltype=dan-hold&colltype_ori=DAN_HOLD&marc_mode=&mat_class=1&contents_yn=Y&abstracts_yn=N&originals_yn=N&"
        "service=KOLIS"},
       "한국의 책 100% 이야기 & 모음"},
      {Target::LC,
       "9780300000001",
       {"/lc/cgi-bin/Pwebrecon.cgi?PAGE=sbSearch&SEQ=74408370774501&PID=Tb7WmQx41hKeRv06NpJdZs3GcLuY",
        "/lc/cgi-bin/Pwebrecon.cgi?v4=1&ti=1,1&SEQ=20240607102030&Search%5FArg=9780300000001&Search%5FCode=STNO&"
        "CNT=10&PID=Qx7ZpWm3&&SID=5"},
       "Rivers of the north"},
      {Target::Snu,
       "9788901000003",
       {"/snu/material/list" + SnuQuery("9788901000003"),
        "/snu/material/marc" + SnuQuery("9788901000003") + "&uid=CAT-00000000000012345"},
       "방송대 교재 기초편"},
      {Target::Myungji,
       "9788901000004",
       {AxSearch("myungji", "9788901000004"), "/myungji/search/DisplayMetaData.axa?cid=5551"},
       "명지 연구"},
      {Target::Kookmin,
       "9788901000005",
       {AxSearch("kookmin", "9788901000005"), "/kookmin/search/DisplayMetaData.axa?cid=6661"},
       "국민 연구"},
      {Target::Kyunghee,
       "9788901000006",
       {AxSearch("kyunghee", "9788901000006"), "/kyunghee/search/DisplayMetaData.axa?cid=7771"},
       "경희 연구"},
      {Target::Korea, "9788901000007", {KoreaSearch("9788901000007"), "/korea/search/media/marc/KUL000007771"}, "고려 역사 새로운 시각"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isbn.toStdString());
    // Only this case's box is checked, so the request log holds that catalogue's chain alone.
    for (const Catalogue* k : Catalogues()) form_->targetBox(k->target())->setChecked(k->target() == c.target);
    web().clearLog();
    // The blanks and tab around the ISBN must be trimmed, since the expected targets carry the
    // bare number.
    Run("  " + QString::fromLatin1(c.isbn) + " \t");
    // A search and then a record request, in that order. The record key in the second request
    // (KMO202300001, cid=5551 and so on) must come from the search page.
    EXPECT_EQ(Targets(), c.targets);
    // Every request carries the client's agent and accept texts.
    for (const FixtureHttp::Request& r : web().requests()) {
      EXPECT_EQ(r.headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
      EXPECT_EQ(r.headers.value("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    }
    // The cookie a catalogue sets goes back with its next request.
    if (c.target == Target::Korea) {
      // Exactly two requests, so the second one, the record request, must carry the cookie the
      // search page set.
      ASSERT_EQ(web().requests().size(), 2);
      EXPECT_EQ(web().requests()[1].headers.value("cookie"), "JSESSIONID=k1");
    }
    // Found last: no spare row after the one listed.
    ASSERT_EQ(grid()->rowCount(), 1);
    EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kNo), "1");
    EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kTitle), c.title);
    // The marc column holds the record's tagged text, starting with the leader and its CR LF.
    EXPECT_TRUE(grid()->cell(0, TfrmGetMarc::kMarc).startsWith("000nam a\r\n"));
    // Label14 counts the records found in this run, and Label6 shows the completion text. The
    // empty Memo2 means nothing went to the not-found list.
    EXPECT_EQ(form_->Label14->text(), "1");
    EXPECT_EQ(form_->Label6->text(), "작업완료!!");
    EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());
  }
  // The page memo shows the open university's record address above its page; the national library's
  // page does not pass through it.
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  // Each run starts empty, so row 0 now holds the last case's record. Clicking it shows the record
  // in Memo5 with its CR LF ends read back as LF.
  grid()->setCurrentCell(0, 2);
  form_->AdvColumnGrid1Click(0, 2);
  EXPECT_EQ(form_->Memo5->toPlainText(), grid()->cell(0, TfrmGetMarc::kMarc).replace("\r\n", "\n"));
}

// LC's search form is fetched again before every ISBN's search, not once per run.
TEST_F(HarvestWindowTest, LibraryOfCongressAsksItsFormForEveryIsbn) {
  Check({Target::LC});
  Run("9780300000001\n9780300000002");
  const QByteArray form = "/lc/cgi-bin/Pwebrecon.cgi?PAGE=sbSearch&SEQ=74408370774501&PID=Tb7WmQx41hKeRv06NpJdZs3GcLuY";
  auto search = [](const QByteArray& isbn) {
    return "/lc/cgi-bin/Pwebrecon.cgi?v4=1&ti=1,1&SEQ=20240607102030&Search%5FArg=" + isbn +
           "&Search%5FCode=STNO&CNT=10&PID=Qx7ZpWm3&&SID=5";
  };
  // Form, search, form, search: the second search waits for its own form request.
  EXPECT_EQ(Targets(), (QByteArrayList{form, search("9780300000001"), form, search("9780300000002")}));
  // A record page without the table is "not found", not a failure.
  EXPECT_EQ(form_->Memo2->toPlainText(), "9780300000002");
  // Not found writes nothing to the process log.
  EXPECT_TRUE(Log().isEmpty());
  // Memo3 shows the page received, here LC's no-result page.
  EXPECT_TRUE(form_->Memo3->toPlainText().contains("Your search found no results."));
  // The first ISBN was found and the second was not, so the spare row stays below the one record.
  ASSERT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kAuthor), "John Smith.");
}

TEST_F(HarvestWindowTest, FirstFoundIsKeptAndTheRestAreNotAsked) {
  Check({Target::Dibrary, Target::Snu, Target::Myungji, Target::Kookmin});
  Run("9788901000001\n9788901000004\n9788901009999\n9788901000005");
  const QByteArrayList t = Targets();
  auto asked = [&](const QByteArray& service, const QByteArray& isbn) {
    for (const QByteArray& target : t)
      if (target.startsWith("/" + service + "/") && target.contains(isbn)) return true;
    return false;
  };
  EXPECT_TRUE(asked("dibrary", "9788901000001"));
  EXPECT_FALSE(asked("snu", "9788901000001"));
  EXPECT_FALSE(asked("myungji", "9788901000001"));
  EXPECT_TRUE(asked("myungji", "9788901000004"));
  EXPECT_FALSE(asked("kookmin", "9788901000004"));
  EXPECT_TRUE(asked("kookmin", "9788901009999"));
  // Not found anywhere: one search per catalogue, no record request, one line in the not-found list.
  // (Kookmin answers in EUC-KR: its no-result text is read after decoding.)
  EXPECT_EQ(form_->Memo2->toPlainText(), "9788901009999");
  EXPECT_EQ(form_->Label12->text(), "1");
  // Catalogues are asked in order until one finds the ISBN. 0001: the national library's search
  // and record (2). 0004: three searches, then Myungji's record (4). 9999: four searches (4).
  // 0005: four searches and Kookmin's record (5). Total 15.
  EXPECT_EQ(t.size(), 2 + 4 + 4 + 5);
  // A search page with the total "0" ends the chain before any record request.
  int records = 0;
  for (const QByteArray& target : t) records += target.contains("SearchKolis") ? 1 : 0;
  // Only the first ISBN was found at the national library, so only one of its record requests went
  // out.
  EXPECT_EQ(records, 1);
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kIsbn), "9788901000001");
  EXPECT_EQ(grid()->cell(1, TfrmGetMarc::kIsbn), "9788901000004");
  EXPECT_EQ(grid()->cell(2, TfrmGetMarc::kIsbn), "9788901000005");
  // Label8, Label10 and the gauge all reach 4, the number of ISBNs. Label14 counts the 3 found.
  EXPECT_EQ(form_->Label8->text(), "4");
  EXPECT_EQ(form_->Label10->text(), "4");
  EXPECT_EQ(form_->Gauge1->value(), 4);
  EXPECT_EQ(form_->Label14->text(), "3");
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(HarvestWindowTest, FailuresAreLoggedAndTheNextCatalogueIsAsked) {
  Check({Target::Dibrary, Target::Snu});
  // 500 at the national library, then a time-out there, then an unreadable record page at the open
  // university (its search page has no 17-digit id, so the record request goes out with "CAT-" alone).
  Run("9788901000500\n9788901000777\n9788901000333");
  const QByteArrayList t = Targets();
  // A 500 and a time-out at the national library both count as failures, so the open university is
  // asked next and supplies both records.
  EXPECT_TRUE(t.contains("/snu/material/marc" + SnuQuery("9788901000500") + "&uid=CAT-00000000000012345"));
  EXPECT_TRUE(t.contains("/snu/material/marc" + SnuQuery("9788901000777") + "&uid=CAT-00000000000012345"));
  EXPECT_TRUE(t.contains("/snu/material/marc" + SnuQuery("9788901000333") + "&uid=CAT-"));
  // The failing catalogue is still asked for the ISBNs after.
  EXPECT_TRUE(t.contains(DibrarySearch("9788901000777")));
  EXPECT_TRUE(t.contains(DibrarySearch("9788901000333")));
  ASSERT_EQ(grid()->rowCount(), 3);  // two records and the spare row: the last ISBN was not found
  EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kTitle), "방송대 교재 기초편");
  EXPECT_EQ(grid()->cell(1, TfrmGetMarc::kTitle), "방송대 교재 기초편");
  // The spare row keeps all seven cells empty.
  EXPECT_EQ(grid()->rowTexts(2), QStringList(7, QString()));
  EXPECT_EQ(form_->Memo2->toPlainText(), "9788901000333");

  const QStringList log = SplitLines(Log());
  // Three failure lines, one for each failing catalogue and ISBN, then a closing rule. The
  // national library lines end with the error text, which for the 500 must contain the status.
  ASSERT_EQ(log.size(), 4) << Log().toStdString();
  EXPECT_TRUE(log[0].startsWith("[2024-06-07 10:20] / 마크추출 실패 : 국립중앙도서관 / 9788901000500 / ")) << log[0].toStdString();
  EXPECT_TRUE(log[0].contains("500")) << log[0].toStdString();
  EXPECT_TRUE(log[1].startsWith("[2024-06-07 10:20] / 마크추출 실패 : 국립중앙도서관 / 9788901000777 / "));
  EXPECT_EQ(log[2], "[2024-06-07 10:20] / 마크추출 실패 : 방송통신대 / 9788901000333 / 기록 페이지의 태그가 숫자가 아닙니다: XY9");
  // The run's log block closes with a rule of 81 dashes.
  EXPECT_EQ(log[3], QString(81, u'-'));
  // One dialog after the run gives the number of failed searches, 3, and the log's path written
  // with native separators.
  EXPECT_EQ(dialogs_.lastMessage(),
            "도서관 응답 오류로 3건의 검색이 실패했습니다.\r\n처리 로그(" + QDir::toNativeSeparators(ProcessLogPath()) +
                ")를 확인하세요.");
}

TEST_F(HarvestWindowTest, PagesAreReadByTheCharsetTheyName) {
  // The same record page as UTF-8, as CP949 naming its charset only in a meta tag, and as CP949 naming
  // none (read as UTF-8, which it is not): the first two give the same record, the third no record.
  Check({Target::Dibrary});
  Run("9788901000001\n9788901000012\n9788901000013");
  ASSERT_EQ(grid()->rowCount(), 3);  // two records and the spare row
  EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kTitle), "한국의 책 100% 이야기 & 모음");
  // Every column but the number matches row 0, so the CP949 page that names its charset in a meta
  // tag decodes to the same record.
  EXPECT_EQ(grid()->rowTexts(1).mid(1), grid()->rowTexts(0).mid(1));
  EXPECT_EQ(grid()->rowTexts(2), QStringList(7, QString()));
  EXPECT_EQ(form_->Memo2->toPlainText(), "9788901000013");
  const QStringList log = SplitLines(Log());
  // The UTF-8 decoding failure for the third ISBN and the closing rule; the same failure also puts
  // that ISBN on the not-found list.
  ASSERT_EQ(log.size(), 2) << Log().toStdString();
  EXPECT_TRUE(log[0].startsWith("[2024-06-07 10:20] / 마크추출 실패 : 국립중앙도서관 / 9788901000013 / 페이지를 utf-8(으)로 "
                                "읽을 수 없습니다"))
      << log[0].toStdString();
}

TEST_F(HarvestWindowTest, ANewRunStartsEmpty) {
  // Run after run of the same list leaves its records once, not once per run.
  Check({Target::Dibrary, Target::Myungji});
  // Each run must clear the grid, the not-found list and the counters first, or the found row and
  // the not-found line would pile up run after run.
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    Run("9788901000001\n9788901009999");
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kNo), "1");
    EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kIsbn), "9788901000001");
    EXPECT_EQ(form_->Memo2->toPlainText(), "9788901009999");
    // A check set before the next run must not survive into it; the run after the loop confirms
    // this.
    grid()->setChecked(0, true);
  }
  // Its only ISBN is found, so there is no spare row, the not-found list is empty and its count is
  // "0".
  Run("9788901000004");
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kNo), "1");
  EXPECT_EQ(grid()->cell(0, TfrmGetMarc::kIsbn), "9788901000004");
  EXPECT_FALSE(grid()->isChecked(0));
  EXPECT_EQ(form_->Memo2->toPlainText(), "");
  EXPECT_EQ(form_->Label12->text(), "0");
  EXPECT_EQ(form_->Label6->text(), "작업완료!!");

  // The download holds the record once.
  grid()->setChecked(0, true);
  // The save dialog is answered with one.mrc. The default Unicode type writes the record's ISO
  // form and one CR LF as UTF-16LE.
  dialogs_.answer(path("one.mrc"));
  form_->AdvGlassButton1Click();
  EXPECT_EQ(ReadBytes(path("one.mrc")), TextCodec::encode(TMARC(grid()->cell(0, TfrmGetMarc::kMarc)).MarcStr() + "\r\n",
                                                          TextCodec::Encoding::Utf16LE));
}

TEST_F(HarvestWindowTest, SecondStartIsRefusedAndStopEndsTheRun) {
  // A run that ended before: its end must not stand for the stopped run's.
  Check({Target::Dibrary, Target::Snu});
  Run("9788901000001");
  EXPECT_EQ(form_->Label6->text(), "작업완료!!");
  web().clearLog();
  form_->Memo1->setPlainText("9788901000888\n9788901000001");
  Settings::instance().setValue("harvest/timeout_ms", "60000");
  form_->Button1Click();
  EXPECT_EQ(form_->Label6->text(), "");
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(form_->Gauge1->value(), 0);
  ASSERT_TRUE(web().waitForRequests(1));
  EXPECT_FALSE(form_->Button1->isEnabled());
  form_->Button1Click();  // refused: the run under way goes on alone
  form_->Button3Click();
  ASSERT_TRUE(TestKit::WaitUntil([&] { return !form_->isRunning(); }));
  EXPECT_EQ(Targets(), (QByteArrayList{DibrarySearch("9788901000888")}));
  EXPECT_TRUE(form_->Button1->isEnabled());
  EXPECT_EQ(form_->Label6->text(), "작업중지!! (0 / 2 처리)");
  EXPECT_EQ(form_->Gauge1->value(), 0);
  EXPECT_EQ(form_->Label8->text(), "0");
  EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(HarvestWindowTest, ClosingDuringARunCancelsIt) {
  Check({Target::Dibrary});
  form_->Memo1->setPlainText("9788901000888\n9788901000001");
  Settings::instance().setValue("harvest/timeout_ms", "60000");
  form_->Button1Click();
  ASSERT_TRUE(web().waitForRequests(1));
  const size_t shown = dialogs_.shown.size();
  form_->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form_.isNull());
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_.shown.size(), shown);
  EXPECT_EQ(Targets(), (QByteArrayList{DibrarySearch("9788901000888")}));
}

TEST_F(HarvestWindowTest, DownloadWritesTheCheckedRecords) {
  Check({Target::Dibrary, Target::Snu, Target::Korea});
  Run("9788901000001\n9788901000003\n9788901000007");
  ASSERT_EQ(grid()->rowCount(), 3);
  // With no row checked the download only warns and writes nothing.
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "다운로드 할 마크를 선택하지 않았습니다.");

  // Rows 0 and 2 are checked and the open university record in row 1 is left out.
  grid()->toggleAllChecked();
  grid()->setChecked(1, false);
  const QStringList records{grid()->cell(0, TfrmGetMarc::kMarc), grid()->cell(2, TfrmGetMarc::kMarc)};
  dialogs_.clear();
  // The name is given without a suffix, and the file must appear as out.mrc.
  dialogs_.answer(path("out"));
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.messages(), (QStringList{"저장 파일 타입은 Unicode 입니다.", "다운로드 완료"}));
  const QByteArray unicode = ReadBytes(path("out.mrc"));
  // The checked records' ISO forms are joined in row order, followed by one CR LF, in UTF-16LE.
  EXPECT_EQ(unicode, TextCodec::encode(TMARC(records[0]).MarcStr() + TMARC(records[1]).MarcStr() + "\r\n",
                                       TextCodec::Encoding::Utf16LE));

  // UTF-16 writes the same file; an existing file is kept when the user says no.
  form_->RadioGroup3->setItemIndex(2);
  dialogs_.clear();
  dialogs_.answer(path("out.mrc"));
  // The second answer says No to the overwrite question, so that click writes nothing. The next
  // click is given a new name.
  dialogs_.answer(false);
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.shown.back().text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  dialogs_.answer(path("utf16.mrc"));
  form_->AdvGlassButton1Click();
  // The UTF-16 type (index 2) writes bytes identical to the Unicode type's.
  EXPECT_EQ(ReadBytes(path("utf16.mrc")), unicode);
  // A name typed with ".mrc" keeps its one suffix.
  EXPECT_FALSE(QFile::exists(path("out.mrc.mrc")));

  // ANSI: CP949 bytes whose directory counts those bytes.
  form_->RadioGroup3->setItemIndex(0);
  dialogs_.clear();
  dialogs_.answer(path("ansi"));
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.messages(), (QStringList{"저장 파일 타입은 Ansi 입니다.", "다운로드 완료"}));
  const QByteArray ansi = ReadBytes(path("ansi.mrc"));
  // ATMARC builds the ISO form with the directory counted in CP949 bytes, and only then is the
  // text encoded. This keeps each record's length in step with the bytes written.
  EXPECT_EQ(ansi, TextCodec::toAnsi(ATMARC(records[0]).MarcStr() + ATMARC(records[1]).MarcStr() + "\r\n"));
  EXPECT_EQ(CountMarcRecords(QByteArrayView(ansi)), 2);
  // The first record's length equals the offset of its first 0x1D end mark plus one.
  EXPECT_EQ(MarcRecordLengthAt(QByteArrayView(ansi), 0), ansi.indexOf('\x1d') + 1);

  // Another reader of ISO 2709 agrees.
  const TestKit::YazRun yaz = TestKit::YazLines(path("ansi.mrc"));
  ASSERT_EQ(yaz.exitCode, 0) << yaz.err.toStdString();
  // The data's "%" and "&", held full-width in the record text, go into the file as they were on the page.
  EXPECT_TRUE(yaz.out.contains("245 00 $a 한국의 책 : $b 100% 이야기 & 모음 / $d 김철수 지음\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("245 10 $a 고려 역사 : $b 새로운 시각 / $d 박민수 저\n")) << yaz.out.toStdString();
  // No warning from the outside reader about lengths or structure.
  EXPECT_EQ(yaz.err, "");
}

// A row built by hand holds one character CP949 lacks. The message reports 1 such character, and
// the file has "?" in its place.
TEST_F(HarvestWindowTest, AnsiDownloadCountsCharactersTheCodePageLacks) {
  grid()->setCell(0, TfrmGetMarc::kNo, "1");
  grid()->setCell(0, TfrmGetMarc::kMarc, "000nam a\r\n24510$aRivers ạ north%\r\n");
  grid()->setChecked(0, true);
  form_->RadioGroup3->setItemIndex(0);
  dialogs_.answer(path("lack"));
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "다운로드 완료\r\n\r\nANSI(CP949)에 없는 문자 1자는 \"?\"로 저장되었습니다.");
  EXPECT_TRUE(ReadBytes(path("lack.mrc")).contains("Rivers ? north"));
}

TEST_F(HarvestWindowTest, LargeDownloadIsWrittenWhole) {
  // Forty records of nine 3,000-character notes: over 2 MB of UTF-16, far beyond 64K characters.
  Grid* g = grid();
  g->clearRows();
  QString notes;
  // Each note is 3,000 copies of one syllable, a different syllable per note. A record is about
  // 27,000 characters, and forty of them make about 1.08 million, over 2 MB in UTF-16.
  for (int k = 0; k < 9; ++k) notes += "520  $a" + QString(3000, QChar(u'가' + k)) + "%\r\n";
  for (int i = 0; i < 40; ++i) {
    const int row = g->addRow();
    g->setCell(row, TfrmGetMarc::kNo, QString::number(i + 1));
    g->setCell(row, TfrmGetMarc::kMarc, QStringLiteral("000nam a\r\n001R%1%\r\n").arg(i, 4, 10, QLatin1Char('0')) + notes);
  }
  g->setAllChecked(true);
  dialogs_.answer(path("big"));
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "다운로드 완료");
  const QByteArray bytes = ReadBytes(path("big.mrc"));
  EXPECT_GT(bytes.size(), 2 * 1024 * 1024);
  // Reading the file back finds all 40 records. The text ends with the last record's 0x1D followed
  // by the trailing CR LF.
  const MarcFileBuffer loaded = LoadMarcFile(path("big.mrc"), false);
  EXPECT_EQ(loaded.count, 40);
  EXPECT_TRUE(loaded.chars.endsWith(QString(QChar(0x1D)) + "\r\n"));
}

TEST_F(HarvestWindowTest, NotFoundListIsSavedAsTyped) {
  form_->Memo2->setPlainText("9788901009999\n8901000000");
  EXPECT_EQ(form_->Label12->text(), "2");
  dialogs_.answer(path("notfound"));
  form_->Button2Click();
  EXPECT_EQ(dialogs_.shown.front().kind, "save");
  // The not-found list is saved line by line as typed, each line ending in CR LF, with no suffix
  // added to the name.
  EXPECT_EQ(ReadBytes(path("notfound")), "9788901009999\r\n8901000000\r\n");
  // A file that exists is written over only on Yes.
  form_->Memo2->setPlainText("9788901000001");
  // No keeps the old content and Yes replaces it. Each time, the overwrite question is the second
  // dialog and its default is No.
  for (const bool yes : {false, true}) {
    dialogs_.clear();
    dialogs_.answer(path("notfound"));
    dialogs_.answer(yes);
    form_->Button2Click();
    ASSERT_EQ(dialogs_.shown.size(), 2u);
    EXPECT_EQ(dialogs_.shown[1].text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
    EXPECT_TRUE(dialogs_.shown[1].defaultNo);
    EXPECT_EQ(ReadBytes(path("notfound")), yes ? QByteArray("9788901000001\r\n") : QByteArray("9788901009999\r\n8901000000\r\n"));
  }
}

// Only needs to finish: a run with found and not-found ISBNs, a row click and two window sizes,
// with pictures saved at both sizes.
TEST_F(HarvestWindowTest, RendersWithoutCrashOrStrayDialog) {
  Check({Target::Dibrary, Target::Korea});
  Run("9788901000001\n9788901000007\n9788901009999");
  form_->resize(1350, 745);
  form_->AdvColumnGrid1Click(0, 1);
  TestKit::SavePicture(form_, "harvest_window");
  form_->resize(622, 500);
  TestKit::SavePicture(form_, "harvest_window_small");
}
