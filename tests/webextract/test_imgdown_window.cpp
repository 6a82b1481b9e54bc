/*
 * Tests each store's cover-download window against the fixture web server, driving it the way a
 * clerk would: ISBNs in the memo, a folder in the folder box, then a click on the download button.
 * Most store behaviour is written as StoreCase rows that RunCase replays one by one. For each row
 * RunCase builds a fresh window, empties the folder, runs the download and waits for the worker to
 * finish. It then compares the requests made, the saved files and their bytes, the not-found list,
 * the message boxes, the status lines and the progress gauge. The remaining tests cover the
 * already-saved prompt, stop conditions, the start checks, saving the not-found list, empty-file
 * clean-up, each window's controls, closing mid-run and a missing store address. form_ and folder_
 * are shared by every test, and TearDown deletes whatever window form_ still points at.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>

#include "StoreTestUtil.h"
#include "app/RadioGroup.h"
#include "platform/ServiceSettings.h"
#include "webextract/ImgDown.h"

using namespace WebTest;
using namespace StoreTest;

namespace {
// One store's table: the memo lines, then what the run must leave.
struct StoreCase {
  const char* name;
  // Builds a new window for each row, so no state carries over from the previous row; RunCase
  // takes ownership through form_.
  std::function<TImgDownForm*()> make;
  // Memo text with one ISBN per line. A blank line or padded line counts too, because the gauge
  // check uses the raw line count.
  QString lines;
  QByteArrayList targets;            // requests, in order (after the service folder)
  QStringList files;                 // files in the folder
  QList<QPair<QString, QString>> bytes;  // file -> fixture it must equal
  // Entries are memo lines exactly as typed, not the normalised keys, e.g. "978-0-00-000000-2"
  // stays hyphenated.
  QStringList notFound;
  QStringList messages;              // message boxes
  QStringList status;                // status area lines (windows with one)
};

// Returns a factory for window type T. Each call allocates a new window that the caller must
// delete.
template <class T>
std::function<TImgDownForm*()> Make() {
  return [] { return new T; };
}
}  // namespace

class ImgDownWindowTest : public WebFixture {
 protected:
  // The stores are pointed at the test web server before any window exists, and the covers folder
  // is made up front because a window refuses to start on a folder that is not there.
  void SetUp() override {
    WebFixture::SetUp();
    PointStoresAt(web());
    folder_ = workPath("covers");
    QDir().mkpath(folder_);
  }
  void TearDown() override {
    // form_ is a QPointer, so it is already null if the window destroyed itself (as after close),
    // and deleting null does nothing.
    delete form_.data();
    WebFixture::TearDown();
  }
  void Run() {
    form_->BtnImgDownClick();
    // The click only starts a background worker; waiting for isRunning to turn false makes every
    // check below see the finished run.
    ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); }));
  }
  QStringList Status() const {
    // Windows without a status area yield an empty list. Blank lines are skipped, so a trailing
    // newline adds no entry.
    return form_->StatusMemo ? form_->StatusMemo->toPlainText().split(u'\n', Qt::SkipEmptyParts) : QStringList();
  }
  void RunCase(const StoreCase& c) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty folder, because covers left by an earlier row would trigger
    // the already-saved prompt and change both requests and messages.
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
    web().clearLog();
    dialogs_.clear();
    delete form_.data();
    form_ = c.make();
    form_->Memo1->setPlainText(c.lines);
    form_->Edit2->setText(folder_ + "/");
    Run();
    QByteArrayList targets;
    for (const QByteArray& t : web().targets()) targets << t;
    EXPECT_EQ(targets, c.targets);
    EXPECT_EQ(FilesIn(folder_), c.files);
    for (const auto& [file, fixture] : c.bytes) EXPECT_EQ(ReadBytes(folder_ + "/" + file), Fixture(fixture));
    EXPECT_EQ(form_->notFound(), c.notFound);
    EXPECT_EQ(dialogs_.messages(), c.messages);
    EXPECT_EQ(Status(), c.status);
    // The gauge must end at the number of memo lines, blank ones included; "a\n\nb" counts 3.
    const int lines = int(c.lines.split('\n').size());
    EXPECT_EQ(form_->Gauge2->value(), lines);
    // Only windows whose config asks for a progress label have Label7, shown as "done / total",
    // e.g. "3 / 3".
    if (form_->config().progressLabel) {
      EXPECT_EQ(form_->Label7->text(), QString("%1 / %1").arg(lines));
    }
    // The button is disabled while running, so finding it enabled again shows the run released the
    // window.
    EXPECT_TRUE(form_->BtnImgDown->isEnabled());
  }
  QPointer<TImgDownForm> form_;
  QString folder_;
};

// Per store: a found cover, one the store answers 404 for, and one without an image (an empty
// answer, or a page that names none).
TEST_F(ImgDownWindowTest, EachStoreOverFoundMissingAndImageless) {
  // Worked paths from the rows: Kyobo asks " 8932917248 " by its ISBN-13 9788932917245 under
  // folder "245" (its last three digits) but saves 8932917248.jpg as typed. Best Web Buy files
  // 9780141439518 under "18". Booklooker splits 9783161484100 into 97831/61/48/4100. Barnes &
  // Noble first fetches an inquiry page and requests an image only when the page names one.
  // Bestwebbuy and bn report through status lines, not a message box.
  const QList<StoreCase> cases = {
      {"kyobo", Make<TfrmKbImgDown>(), " 8932917248 \n9780000000002\n9791162540640",
       {"/kyoboshop/images/book/large/245/l9788932917245.jpg", "/kyoboshop/images/book/large/002/l9780000000002.jpg",
        "/kyoboshop/images/book/large/640/l9791162540640.jpg"},
       {"8932917248.jpg"}, {{"8932917248.jpg", "kyoboshop/cover_large.jpg"}},
       {"9780000000002", "9791162540640"}, {"다운로드 완료\r\n저장 1건, 미검색 2건"}, {}},
      // The service's path takes the ISBN-10: an ISBN-13 is asked for by its twin, saved as typed; a 979
      // ISBN has none and is asked for as it is.
      {"aladin", Make<TfrmAladdinImgDown>(), "9788932917245\n9780000000002\n9791162540640\n8932917248",
       {"/aladincover/cover/cover/8932917248_1.jpg", "/aladincover/cover/cover/0000000000_1.jpg",
        "/aladincover/cover/cover/9791162540640_1.jpg", "/aladincover/cover/cover/8932917248_1.jpg"},
       {"8932917248.jpg", "9788932917245.jpg"},
       {{"8932917248.jpg", "aladincover/cover.jpg"}, {"9788932917245.jpg", "aladincover/cover.jpg"}},
       {"9780000000002", "9791162540640"}, {"이미지 다운로드 완료\r\n저장 2건, 미검색 2건"}, {}},
      {"bestwebbuy", Make<TfrmBestWebBuy>(), "0141439513\n9780000000002\n9791162540640",
       {"/bestwebbuy/muze/books/18/9780141439518.jpg", "/bestwebbuy/muze/books/02/9780000000002.jpg",
        "/bestwebbuy/muze/books/40/9791162540640.jpg"},
       {"0141439513.jpg"}, {{"0141439513.jpg", "bestwebbuy/cover.jpg"}},
       {"9780000000002", "9791162540640"}, {}, {"다운로드 완료!", "저장 1건, 미검색 2건"}},
      {"bn", Make<TfrmBNimageDown>(), "9780141439518\n9780000000002\n9780199535569\n9780306406157",
       {"/bn/booksearch/isbninquiry.asp?ean=9780141439518", "/bn/images/12345678/87654321.JPG",
        "/bn/booksearch/isbninquiry.asp?ean=9780000000002", "/bn/booksearch/isbninquiry.asp?ean=9780199535569",
        "/bn/booksearch/isbninquiry.asp?ean=9780306406157", "/bn/images/11112222/33334444.JPG"},
       {"9780141439518.jpg"}, {{"9780141439518.jpg", "bn/cover.jpg"}},
       {"9780000000002", "9780199535569", "9780306406157"}, {}, {"다운로드 완료!", "저장 1건, 미검색 3건"}},
      // A product page that cannot be had is listed too.
      {"amazon us", Make<TfrmEngImageAmazon>(), "9780199535569\n9780306406157\n9780000000002",
       {"/amazonus/gp/aw/d/0199535566/ref=mw_dp_img_z?is=l", "/amazonus/images/I/51B-cover.jpg",
        "/amazonus/gp/aw/d/0306406152/ref=mw_dp_img_z?is=l", "/amazonus/gp/aw/d/0000000000/ref=mw_dp_img_z?is=l"},
       {"9780199535569.jpg"}, {{"9780199535569.jpg", "amazonus/cover_B.jpg"}},
       {"9780306406157", "9780000000002"}, {"다운로드 완료\r\n저장 1건, 미검색 2건"}, {}},
      {"booklooker", Make<TfrmDeutchBookImage>(), "316148410X\n9780000000002\n9791162540640",
       {"/booklooker/images/cover/isbn/97831/61/48/4100.jpg", "/booklooker/images/cover/isbn/97800/00/00/0002.jpg",
        "/booklooker/images/cover/isbn/97911/62/54/0640.jpg"},
       {"9783161484100.jpg"}, {{"9783161484100.jpg", "booklooker/cover.jpg"}},
       {"9780000000002", "9791162540640"}, {"다운로드 완료\r\n저장 1건, 미검색 2건"}, {}},
      {"amazon de", Make<TfrmDeutchAmazonImg>(), "9783161484100\n9780000000002",
       {"/amazonde/gp/product/images/316148410X/", "/amazonde/images/I/big.jpg", "/amazonde/gp/product/images/0000000000/"},
       {"9783161484100.jpg"}, {{"9783161484100.jpg", "amazonde/cover.jpg"}},
       {"9780000000002"}, {"다운로드 완료\r\n저장 1건, 미검색 1건"}, {}},
  };
  for (const StoreCase& c : cases) RunCase(c);
}

// A 979 ISBN outside 979-11 has no ISBN-10: the stores that name books by their ISBN-10 are asked by
// its ISBN-13, never by the ISBN-10 its digits would make (another book's, here with a cover).
TEST_F(ImgDownWindowTest, A979IsbnWithoutAnIsbn10IsAskedForByItsIsbn13) {
  // Each row here expects the 979 ISBN-13 itself in the request path and the saved file named
  // after it.
  const QList<StoreCase> cases = {
      {"aladin", Make<TfrmAladdinImgDown>(), "9798936434129",
       {"/aladincover/cover/cover/9798936434129_1.jpg"},
       {"9798936434129.jpg"}, {{"9798936434129.jpg", "aladincover/cover_979.jpg"}},
       {}, {"이미지 다운로드 완료\r\n저장 1건, 미검색 0건"}, {}},
      {"amazon us", Make<TfrmEngImageAmazon>(), "9798000000007",
       {"/amazonus/gp/aw/d/9798000000007/ref=mw_dp_img_z?is=l", "/amazonus/images/I/51B-cover.jpg"},
       {"9798000000007.jpg"}, {{"9798000000007.jpg", "amazonus/cover_B.jpg"}},
       {}, {"다운로드 완료\r\n저장 1건, 미검색 0건"}, {}},
      {"amazon de", Make<TfrmDeutchAmazonImg>(), "9798936434129",
       {"/amazonde/gp/product/images/9798936434129/", "/amazonde/images/I/big.jpg"},
       {"9798936434129.jpg"}, {{"9798936434129.jpg", "amazonde/cover.jpg"}},
       {}, {"다운로드 완료\r\n저장 1건, 미검색 0건"}, {}},
  };
  for (const StoreCase& c : cases) RunCase(c);
}

// Ten digits beginning 11 are an ISBN-10 of a 978 book: every store is asked for that book, never for the
// 979-11 number its digits would make, and the cover is saved under the number typed.
TEST_F(ImgDownWindowTest, TenDigitsBeginningElevenAreA978Book) {
  // Booklooker is asked for 9781118008188 but saves nothing, so the typed ten digits land in the
  // not-found list. Aladin's 9791118008187 stays a 979 request and is not found.
  const QList<StoreCase> cases = {
      {"kyobo", Make<TfrmKbImgDown>(), "1118008189",
       {"/kyoboshop/images/book/large/188/l9781118008188.jpg"},
       {"1118008189.jpg"}, {{"1118008189.jpg", "kyoboshop/cover_large.jpg"}},
       {}, {"다운로드 완료\r\n저장 1건, 미검색 0건"}, {}},
      {"aladin", Make<TfrmAladdinImgDown>(), "9781118008188\n9791118008187",
       {"/aladincover/cover/cover/1118008189_1.jpg", "/aladincover/cover/cover/9791118008187_1.jpg"},
       {"9781118008188.jpg"}, {{"9781118008188.jpg", "aladincover/cover.jpg"}},
       {"9791118008187"}, {"이미지 다운로드 완료\r\n저장 1건, 미검색 1건"}, {}},
      {"booklooker", Make<TfrmDeutchBookImage>(), "1118008189",
       {"/booklooker/images/cover/isbn/97811/18/00/8188.jpg"},
       {}, {}, {"1118008189"}, {"다운로드 완료\r\n저장 0건, 미검색 1건"}, {}},
  };
  for (const StoreCase& c : cases) RunCase(c);
}

// However an ISBN is written (hyphens, a label, a qualifier), the store is asked by its key and the file
// is named by it; the not-found list shows the line as typed.
TEST_F(ImgDownWindowTest, AnIsbnIsAskedForAndNamedByItsKey) {
  // Hyphens, the "ISBN" label and "(pbk.)" are stripped before the request. The Aladin file is
  // named by the 13-digit key, the Kyobo one by the 10-digit key typed.
  const QList<StoreCase> cases = {
      {"aladin", Make<TfrmAladdinImgDown>(), "ISBN 978-89-329-1724-5 (pbk.)\n978-0-00-000000-2",
       {"/aladincover/cover/cover/8932917248_1.jpg", "/aladincover/cover/cover/0000000000_1.jpg"},
       {"9788932917245.jpg"}, {{"9788932917245.jpg", "aladincover/cover.jpg"}},
       {"978-0-00-000000-2"}, {"이미지 다운로드 완료\r\n저장 1건, 미검색 1건"}, {}},
      {"kyobo", Make<TfrmKbImgDown>(), "89-329-1724-8",
       {"/kyoboshop/images/book/large/245/l9788932917245.jpg"},
       {"8932917248.jpg"}, {{"8932917248.jpg", "kyoboshop/cover_large.jpg"}},
       {}, {"다운로드 완료\r\n저장 1건, 미검색 0건"}, {}},
  };
  for (const StoreCase& c : cases) RunCase(c);
}

// A cover the folder holds already (from an earlier run or another store's window) is fetched over it
// only when the clerk says so: asked with counts, 아니오 ready.
TEST_F(ImgDownWindowTest, CoversTheFolderHoldsAreFetchedAgainOnlyWhenAsked) {
  form_ = new TfrmAladdinImgDown;
  form_->Memo1->setPlainText("8932917248\n8936434128");
  form_->Edit2->setText(folder_ + "/");
  QFile mine(folder_ + "/8932917248.jpg");
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("mine");
  mine.close();
  // True answers "save only the rest" in the prompt shown because 8932917248.jpg is already there.
  dialogs_.answer(true);  // only the other one
  Run();
  // Two dialogs: the already-saved prompt and the closing summary.
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, "2건 중 1건은 폴더에 같은 이름의 표지 파일로 이미 저장되어 있습니다.\r\n나머지 1건만 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.messages(), QStringList{"이미지 다운로드 완료\r\n저장 1건, 미검색 0건"});
  EXPECT_EQ(web().targets(), QByteArrayList{"/aladincover/cover/cover/8936434128_1.jpg"});
  EXPECT_EQ(ReadBytes(folder_ + "/8932917248.jpg"), "mine");
  // The gauge is sized to the single cover that was actually fetched, not to both memo lines.
  EXPECT_EQ(form_->Gauge2->maximum(), 1);

  // Every cover there now: 아니오 fetches nothing; 예 fetches both again.
  web().clearLog();
  dialogs_.clear();
  // With every cover present, "no" ends the click at once: no worker starts, so isRunning is
  // already false without waiting.
  dialogs_.answer(false);
  form_->BtnImgDownClick();
  EXPECT_FALSE(form_->isRunning());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "2건 중 2건은 폴더에 같은 이름의 표지 파일로 이미 저장되어 있습니다.\r\n2건을 모두 다시 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_TRUE(web().targets().isEmpty());
  dialogs_.clear();
  // "Yes" fetches both again, overwriting the clerk's "mine" file with the store's cover.
  dialogs_.answer(true);
  Run();
  EXPECT_EQ(web().targets().size(), 2);
  EXPECT_EQ(ReadBytes(folder_ + "/8932917248.jpg"), Fixture("aladincover/cover.jpg"));
}

// Three requests: the first ISBN's product page and image, then the second ISBN's product page,
// which fails. The run stops there, so the third ISBN is never asked for and is missing from the
// not-found list.
TEST_F(ImgDownWindowTest, GermanProductPageOutOfReachEndsTheRun) {
  form_ = new TfrmDeutchAmazonImg;
  form_->Memo1->setPlainText("9783161484100\n9780306406157\n9780000000002");
  form_->Edit2->setText(folder_ + "/");
  Run();
  EXPECT_EQ(web().targets().size(), 3);
  EXPECT_EQ(form_->notFound(), QStringList{"9780306406157"});
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.messages()[0].startsWith("2 번째 ISBN 9780306406157 에서 다운로드를 멈췄습니다.\r\n"));
}

TEST_F(ImgDownWindowTest, AFolderThatCannotTakeTheFile) {
  // Kyobo and Aladin stop there and say so; the others list the ISBN and go on. A folder of the
  // cover's name stands where the file would go.
  for (const char* isbn : {"8932917248", "0141439513", "9791162540640"}) QDir().mkpath(folder_ + "/" + isbn + ".jpg");
  form_ = new TfrmAladdinImgDown;
  form_->Memo1->setPlainText("8932917248\n9791162540640");
  form_->Edit2->setText(folder_ + "/");
  Run();
  // Aladin stops after the first ISBN's single request and names its position in the message, so
  // the second line is never fetched.
  EXPECT_EQ(web().targets().size(), 1);
  EXPECT_EQ(form_->notFound(), QStringList{"8932917248"});
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.messages()[0].startsWith("1 번째 ISBN 8932917248 에서 다운로드를 멈췄습니다."));

  delete form_.data();
  dialogs_.clear();
  web().clearLog();
  form_ = new TfrmBestWebBuy;
  form_->Memo1->setPlainText("0141439513\n9791162540640");
  form_->Edit2->setText(folder_ + "/");
  Run();
  // Best Web Buy lists each blocked ISBN and goes on, so both lines are requested and the result
  // goes to the status area.
  EXPECT_EQ(web().targets().size(), 2);
  EXPECT_EQ(form_->notFound(), (QStringList{"0141439513", "9791162540640"}));
  EXPECT_EQ(Status(), (QStringList{"다운로드 완료!", "저장 0건, 미검색 2건"}));
}

TEST_F(ImgDownWindowTest, StartChecksAndLinesThatCannotNameAFile) {
  form_ = new TfrmKbImgDown;
  // Empty memo first, then no folder, blanks only and a missing folder. Each refusal adds exactly
  // one message and sends no request.
  form_->BtnImgDownClick();
  form_->Memo1->setPlainText("8932917248");
  form_->BtnImgDownClick();
  // Blanks alone name no folder, and a folder that is not there is not made up.
  form_->Edit2->setText("   ");
  form_->BtnImgDownClick();
  form_->Edit2->setText(workPath("gone") + "/");
  form_->BtnImgDownClick();
  EXPECT_EQ(dialogs_.messages(), (QStringList{"검색할 isbn이 없슴", "저장할 폴더를 지정해야합니다.",
                                              "저장할 폴더를 지정해야합니다.",
                                              "저장할 폴더가 없습니다.\r\n" + workPath("gone") + "/"}));
  EXPECT_TRUE(web().targets().isEmpty());
  EXPECT_FALSE(form_->isRunning());

  dialogs_.clear();
  // A line with a path part and a blank line name no file, so both go to the not-found list
  // without a request; only the plain ISBN is fetched.
  form_->Memo1->setPlainText("../8932917248\n\n8932917248");
  form_->Edit2->setText(folder_ + "/");
  Run();
  EXPECT_EQ(form_->notFound(), (QStringList{"../8932917248", ""}));
  EXPECT_EQ(web().targets().size(), 1);
  EXPECT_EQ(FilesIn(folder_), QStringList{"8932917248.jpg"});
}

TEST_F(ImgDownWindowTest, NotFoundListSavedAsAnsiAndNoKeepsAnExistingFile) {
  form_ = new TfrmBNimageDown;
  form_->ListBox1->addItems({"9780000000002", "978000000000가"});
  const QString file = workPath("Barnes&Nobles_미검색isbn.txt");
  dialogs_.answer(file);
  form_->Button4Click();
  // Lines are written in the ANSI code page with CRLF endings, Hangul included.
  EXPECT_EQ(ReadBytes(file), Ansi("9780000000002\r\n978000000000가\r\n"));
  EXPECT_EQ(Status(), QStringList{"미검색된 이미지isbn 저장완료!"});

  form_->ListBox1->clear();
  form_->ListBox1->addItem("1");
  dialogs_.answer(file);
  // Queued answers: the file name, then "no" to overwriting it. The old contents, status and empty
  // message list show nothing was written or reported.
  dialogs_.answer(false);
  form_->Button4Click();
  EXPECT_EQ(ReadBytes(file), Ansi("9780000000002\r\n978000000000가\r\n"));
  EXPECT_EQ(Status(), QStringList{"미검색된 이미지isbn 저장완료!"});
  EXPECT_EQ(dialogs_.messages(), QStringList());

  delete form_.data();
  form_ = new TfrmAladdinImgDown;
  form_->ListBox1->addItem("8932917248");
  dialogs_.answer(file);
  // "Yes" replaces the file's contents. This window has no status area, so success is reported by
  // a message box instead.
  dialogs_.answer(true);
  form_->Button4Click();
  EXPECT_EQ(ReadBytes(file), Ansi("8932917248\r\n"));
  EXPECT_EQ(dialogs_.messages(), QStringList{"미검색된 이미지isbn 저장완료"});
  // Button5 empties the not-found list.
  form_->Button5Click();
  EXPECT_EQ(form_->ListBox1->count(), 0);
}

TEST_F(ImgDownWindowTest, CleanUpDeletesOnlyEmptyFiles) {
  form_ = new TfrmDeutchBookImage;
  // With no folder given, clean-up only complains.
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제할 폴더를 지정해야합니다!");
  for (const char* name : {"a.jpg", "b.txt", "c.jpg"}) {
    QFile f(folder_ + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    if (QString(name) == "c.jpg") f.write("x");
  }
  // Blanks around the folder are trimmed. Every zero-byte file goes regardless of extension (a.jpg
  // and b.txt), while c.jpg with one byte stays.
  form_->Edit2->setText("  " + folder_ + "/  ");
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "0 size 2개 파일삭제!");
  EXPECT_EQ(FilesIn(folder_), QStringList{"c.jpg"});
}

TEST_F(ImgDownWindowTest, WindowsDifferOnlyInTextsAndControls) {
  struct Look {
    std::function<TImgDownForm*()> make;
    QString caption, listCaption, folderButton;
    // Flags: cleanUp means Button2 exists, status means StatusMemo exists, readOnly applies to the
    // folder box, and kind means RadioGroup1 exists.
    bool cleanUp, status, readOnly, kind;
    const char* screen;
  };
  const QList<Look> looks = {
      {Make<TfrmKbImgDown>(), "교보문고이미지다운", "검색대상 isbn", "저장", false, false, false, false, "imgdown_kyobo"},
      {Make<TfrmAladdinImgDown>(), "알라딘이미지다운", "이미지없는 isbn 추출", "저장위치", true, false, false, false, "imgdown_aladin"},
      {Make<TfrmBestWebBuy>(), "Best Web Buy 이미지 다운", "검색대상 isbn", "저장", true, true, true, false, "imgdown_bestwebbuy"},
      {Make<TfrmBNimageDown>(), "반스엔노블 이미지 다운", "검색대상 isbn", "저장위치", true, true, false, false, "imgdown_bn"},
      {Make<TfrmEngImageAmazon>(), "아마존 US  이미지 다운", "검색대상 isbn", "저장", true, false, false, true, "imgdown_amazon_us"},
      {Make<TfrmDeutchBookImage>(), "Booklooker(독일도서) 이미지 다운", "이미지없는 isbn 추출", "저장", true, false, false, false,
       "imgdown_booklooker"},
      {Make<TfrmDeutchAmazonImg>(), "아마존 De 이미지 다운", "이미지없는 isbn 추출", "저장", true, false, false, false,
       "imgdown_amazon_de"},
  };
  for (const Look& l : looks) {
    std::unique_ptr<TImgDownForm> f(l.make());
    SCOPED_TRACE(l.caption.toStdString());
    EXPECT_EQ(f->windowTitle(), l.caption);
    EXPECT_EQ(f->Button3->text(), l.folderButton);
    EXPECT_EQ(f->Button2 != nullptr, l.cleanUp);
    EXPECT_EQ(f->StatusMemo != nullptr, l.status);
    EXPECT_EQ(f->Edit2->isReadOnly(), l.readOnly);
    EXPECT_EQ(f->RadioGroup1 != nullptr, l.kind);
    if (f->RadioGroup1) {
      // Only the Amazon US window has the choice, fixed at item 1 and disabled.
      EXPECT_EQ(f->RadioGroup1->itemIndex(), 1);
      EXPECT_FALSE(f->RadioGroup1->isEnabled());
    }
    f->show();
    f->Memo1->setPlainText("9788932917245\n8932917248");
    TestKit::SavePicture(f.get(), l.screen);
  }
}

TEST_F(ImgDownWindowTest, ClosingMidRunStopsTheWorker) {
  form_ = new TfrmDeutchAmazonImg;
  form_->show();
  form_->Memo1->setPlainText("0141439513\n9783161484100");
  form_->Edit2->setText(folder_ + "/");
  form_->BtnImgDownClick();
  ASSERT_TRUE(web().waitForRequests(1));
  // While the worker runs the button is disabled, and the second click below starts nothing.
  EXPECT_FALSE(form_->BtnImgDown->isEnabled());
  form_->BtnImgDownClick();
  // Closing destroys the window mid-run. processEvents then delivers anything the worker still
  // posts, so the checks show it made no further request, showed no message and saved no file.
  form_->close();
  ASSERT_TRUE(WaitFor([&] { return form_.isNull(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(web().targets().size(), 1);
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  EXPECT_TRUE(FilesIn(folder_).isEmpty());
}

TEST_F(ImgDownWindowTest, AMissingStoreAddressIsNamedAndNothingStarts) {
  // An empty address for this store makes the window name the missing setting and start nothing,
  // leaving the button enabled.
  Settings::instance().setValue(QStringLiteral("stores/booklooker_image"), QString());
  form_ = new TfrmDeutchBookImage;
  form_->Memo1->setPlainText("9783161484100");
  form_->Edit2->setText(folder_ + "/");
  form_->BtnImgDownClick();
  EXPECT_FALSE(form_->isRunning());
  EXPECT_TRUE(form_->BtnImgDown->isEnabled());
  EXPECT_EQ(dialogs_.messages(), QStringList{ServiceSettings::MissingText(QStringLiteral("stores/booklooker_image"))});
  EXPECT_TRUE(web().targets().isEmpty());
}
