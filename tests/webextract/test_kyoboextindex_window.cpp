#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "StoreTestUtil.h"
#include "support/HostileSheets.h"
#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "platform/ServiceSettings.h"
#include "platform/SheetReader.h"
#include "platform/SheetWriter.h"
#include "webextract/KyoboExtIndex.h"

using namespace WebTest;
using namespace StoreTest;
using ExtIndex::kContents;
using ExtIndex::kCover;
using ExtIndex::kIntro;
using ExtIndex::kReview;

class ExtIndexWindowTest : public WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    PointStoresAt(web());
    form_ = new TfrmKyoboExtIndex;
  }
  void TearDown() override {
    delete form_.data();
    WebFixture::TearDown();
  }
  // Ticks the kinds of a page and gives each its own folder under the work folder.
  void Choose(const TfrmKyoboExtIndex::PageChoices& p, std::initializer_list<ExtIndex::Kind> kinds) {
    static const char* names[] = {"cover", "contents", "intro", "review"};
    for (ExtIndex::Kind k : kinds) {
      p.rows[k].box->setChecked(true);
      QDir().mkpath(workPath(names[k]));
      p.rows[k].folder->setText(workPath(names[k]) + "/");
    }
  }
  QString Dir(const char* name) { return workPath(name); }
  QByteArray File(const char* dir, const QString& name) { return ReadBytes(workPath(dir) + "/" + name); }
  void Wait() { ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); })); }

  QPointer<TfrmKyoboExtIndex> form_;
};

TEST_F(ExtIndexWindowTest, StartsIdleWithFolderBoxesOff) {
  EXPECT_EQ(form_->windowTitle(), "목차 해제 이미지 다운로드");
  EXPECT_EQ(form_->Rdo_Target->itemIndex(), 0);
  EXPECT_EQ(form_->PageControl1->tabText(0), "ISBN 목록으로 검색");
  EXPECT_EQ(form_->PageControl1->tabText(1), "엑셀목록으로 검색");
  EXPECT_EQ(form_->AdvStringGrid1->titles(), (QStringList{"NO", "ISBN", "서명", "저자", "출판사", "이미지", "목차", "책소개", "출판사서평"}));
  for (QLineEdit* e : {form_->Edit1, form_->Edit2, form_->Edit3, form_->Edit4, form_->Edit5, form_->Edit6, form_->Edit7, form_->Edit8})
    EXPECT_FALSE(e->isEnabled());
  form_->CB_savefolder7->setChecked(true);
  EXPECT_TRUE(form_->Edit7->isEnabled());
  EXPECT_TRUE(form_->Button15->isEnabled());
  form_->CB_savefolder7->setChecked(false);
  EXPECT_FALSE(form_->Button15->isEnabled());
  // The folder button puts the picked folder with its separator; a cancelled picker changes nothing.
  form_->CB_savefolder2->setChecked(true);
  dialogs_.answer(QStringLiteral("/data/목차"));
  form_->Button7->click();
  EXPECT_EQ(form_->Edit2->text(), "/data/목차/");
  dialogs_.answer(QString());
  form_->Button7->click();
  EXPECT_EQ(form_->Edit2->text(), "/data/목차/");

  form_->show();
  form_->PageControl1->setCurrentIndex(0);
  TestKit::SavePicture(form_, "kyoboextindex_list");
  form_->PageControl1->setCurrentIndex(1);
  TestKit::SavePicture(form_, "kyoboextindex_excel");
}

TEST_F(ExtIndexWindowTest, StartChecksInOrder) {
  form_->show();
  form_->Button3Click();
  form_->Memo1->setPlainText("8932917248");
  form_->Button3Click();
  // Boxes ticked without folders: the first in the order cover, contents, introduction, review.
  form_->CB_savefolder4->setChecked(true);
  form_->CB_savefolder3->setChecked(true);
  form_->Button3Click();
  form_->Edit3->setText(workPath("x/"));
  form_->Button3Click();
  EXPECT_EQ(dialogs_.messages(), (QStringList{"검색할 isbn을 입력해주세요.", "최소 1개 이상의 저장할 폴더를 지정해야합니다.",
                                              "책소개를 저장할 폴더를 지정해야합니다.", "출판사서평을 저장할 폴더를 지정해야합니다."}));
  EXPECT_EQ(form_->focusWidget(), form_->Edit4);
  EXPECT_TRUE(web().targets().isEmpty());

  dialogs_.clear();
  form_->Button10Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"검색할 목록을 입력해주세요."});
}

TEST_F(ExtIndexWindowTest, KindsThatWouldWriteTheSameFileStartNothing) {
  form_->show();
  form_->Memo1->setPlainText("8932917248");
  // The natural choice: one folder for every kind, each picker starting at the same place. The folder
  // may be written in different ways and still be the same.
  QDir().mkpath(workPath("texts"));
  Choose(form_->listPage(), {kCover, kContents, kIntro, kReview});
  form_->Edit1->setText(workPath("texts/"));
  form_->Edit2->setText(workPath("texts/"));
  form_->Edit3->setText(workPath("texts"));
  form_->Edit4->setText(workPath("texts/../texts/./"));
  form_->Button3Click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList{"목차, 책소개, 출판사서평 파일이 같은 폴더에 같은 이름(ISBN.txt)으로 저장됩니다.\r\n"
                        "종류마다 다른 폴더를 지정하세요."});
  EXPECT_EQ(form_->focusWidget(), form_->Edit3);
  EXPECT_FALSE(form_->isRunning());
  EXPECT_TRUE(web().targets().isEmpty());
  EXPECT_TRUE(FilesIn(workPath("texts")).isEmpty());

  // The Excel page is held to the same rule; two kinds apart from the others may share nothing.
  dialogs_.clear();
  form_->AdvStringGrid1->setCell(0, TfrmKyoboExtIndex::kIsbn, "8932917248");
  Choose(form_->excelPage(), {kContents, kReview});
  form_->Edit6->setText(workPath("contents"));
  form_->Com_fileExtension1->setCurrentIndex(1);
  form_->Button10Click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList{"목차, 출판사서평 파일이 같은 폴더에 같은 이름(ISBN.cnt)으로 저장됩니다.\r\n"
                        "종류마다 다른 폴더를 지정하세요."});
  EXPECT_TRUE(web().targets().isEmpty());

  // The cover (.jpg) may share its folder with one text kind.
  dialogs_.clear();
  form_->Edit1->setText(workPath("texts/"));
  form_->Edit2->setText(workPath("texts/"));
  form_->CB_savefolder3->setChecked(false);
  form_->CB_savefolder4->setChecked(false);
  form_->Button3Click();
  Wait();
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  EXPECT_EQ(FilesIn(workPath("texts")), (QStringList{"8932917248.jpg", "8932917248.txt"}));
}

TEST_F(ExtIndexWindowTest, ARunNeverWritesOverAFileItWrote) {
  // The same book twice in one list: what the run wrote for the first stays as it is (here changed
  // by hand once the first book is done), and the grid still gets both rows' texts.
  form_->Memo1->setPlainText("8932917248\n89-329-1724-8");
  Choose(form_->listPage(), {kCover, kContents});
  QObject::connect(form_->Gauge1, &QProgressBar::valueChanged, [&](int n) {
    if (n != 1) return;
    for (const QString& f : {Dir("contents") + "/8932917248.txt", Dir("cover") + "/8932917248.jpg"}) {
      QFile file(f);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("first");
    }
  });
  form_->Button3Click();
  Wait();
  // The second detail page is still read; the cover the run has is not asked for again.
  EXPECT_EQ(web().targets().size(), 3);
  EXPECT_EQ(File("contents", "8932917248.txt"), "first");
  EXPECT_EQ(File("cover", "8932917248.jpg"), "first");
  EXPECT_TRUE(dialogs_.messages().isEmpty());
}

TEST_F(ExtIndexWindowTest, OnlyTheContentsBoxNeedsOnlyItsFolder) {
  // A blank line is passed over: no request, no file named by the extension alone.
  form_->Memo1->setPlainText("89-329-1724-8\n  \n");
  Choose(form_->listPage(), {kContents});
  form_->Button3Click();
  Wait();
  EXPECT_EQ(FilesIn(Dir("contents")), QStringList{"8932917248.txt"});
  EXPECT_EQ(web().targets().size(), 1);
  EXPECT_EQ(form_->Gauge1->value(), 2);
  EXPECT_TRUE(dialogs_.messages().isEmpty());
}

// A line is read by its ISBN key, however the ISBN is written; a line that holds no ISBN (nor one that
// would leave the folder) is asked for nothing and writes nothing, and the end names it.
TEST_F(ExtIndexWindowTest, ALineWithoutAnIsbnIsPassedOverAndNamed) {
  form_->Memo1->setPlainText("ISBN 89-329-1724-8 (pbk.)\n../8932917248\n\n978 89 364 3426 7");
  Choose(form_->listPage(), {kIntro});
  form_->Button3Click();
  Wait();
  EXPECT_EQ(dialogs_.messages(),
            QStringList{"ISBN이 없는 줄 1건은 추출하지 않았습니다.\r\n2번째 줄: ../8932917248"});
  EXPECT_EQ(web().targets(),
            (QByteArrayList{"/kyoboshop/product/detailViewKor.laf?mallGb=KOR&ejkGb=KOR&barcode=9788932917245&orderClick=LAH&Kc=",
                            "/kyoboshop/product/detailViewKor.laf?mallGb=KOR&ejkGb=KOR&barcode=9788936434267&orderClick=LAH&Kc="}));
  EXPECT_EQ(FilesIn(Dir("intro")), (QStringList{"8932917248.txt", "9788936434267.txt"}));
  EXPECT_TRUE(FilesIn(workPath("")).isEmpty());
  EXPECT_EQ(form_->Gauge1->value(), 4);
}

// Files the folders already hold are written over only when the clerk says so: asked with counts,
// 아니오 ready; 아니오 leaves them and extracts the others. A line that names no ISBN writes no file: it is
// not asked about, and the end names it.
TEST_F(ExtIndexWindowTest, FilesTheFoldersHoldAreWrittenOverOnlyWhenAsked) {
  form_->Memo1->setPlainText("8932917248\nabc\n9788936434267");
  Choose(form_->listPage(), {kCover, kIntro});
  QFile mine(Dir("intro") + "/8932917248.txt");
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("mine");
  mine.close();
  dialogs_.answer(true);  // only the rest
  form_->Button3Click();
  Wait();
  ASSERT_GE(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "2건 중 1건은 폴더에 같은 ISBN의 파일로 이미 저장되어 있습니다.\r\n나머지 1건만 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(File("intro", "8932917248.txt"), "mine");
  EXPECT_EQ(FilesIn(Dir("intro")), (QStringList{"8932917248.txt", "9788936434267.txt"}));
  EXPECT_EQ(web().targets(),
            (QByteArrayList{"/kyoboshop/product/detailViewKor.laf?mallGb=KOR&ejkGb=KOR&barcode=9788936434267&orderClick=LAH&Kc=",
                            "/kyoboshop/images/book/xlarge/267/x9788936434267.jpg"}));
  EXPECT_EQ(dialogs_.messages(), QStringList{"ISBN이 없는 줄 1건은 추출하지 않았습니다.\r\n2번째 줄: abc"});

  // Pressed again: every ISBN has its file now; 아니오 writes nothing, 예 writes all.
  web().clearLog();
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Button3Click();
  EXPECT_FALSE(form_->isRunning());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "2건 중 2건은 폴더에 같은 ISBN의 파일로 이미 저장되어 있습니다.\r\n2건을 모두 다시 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_TRUE(web().targets().isEmpty());
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button3Click();
  Wait();
  EXPECT_EQ(web().targets().size(), 4);  // both detail pages and both covers
  EXPECT_NE(File("intro", "8932917248.txt"), "mine");
}

// The foreign job asks the product store for a cover by the ISBN-10 only where the ISBN has one: the ten
// digits a 979-8 (or 979-10) ISBN would make name another book, whose cover was saved under its name.
TEST_F(ExtIndexWindowTest, AForeign979IsbnWithoutAnIsbn10IsAskedForByItsIsbn13) {
  form_->Rdo_Target->setItemIndex(1);
  form_->Memo1->setPlainText("979-8-00-000000-7");
  Choose(form_->listPage(), {kCover});
  form_->Button3Click();
  Wait();
  EXPECT_EQ(web().targets(),
            (QByteArrayList{
                "/bookshop/jsp/search_results.jsp?wcp=1&quicksearch=1&cntType=&searchType=keywords&searchData=9798000000007&g=",
                "/amazonus/gp/aw/d/9798000000007/ref=mw_dp_img_z?is=l",
                "/amazonus/images/I/51B-cover.jpg",
            }));
  EXPECT_EQ(FilesIn(Dir("cover")), QStringList{"9798000000007.jpg"});
  EXPECT_EQ(File("cover", "9798000000007.jpg"), Fixture("amazonus/cover_B.jpg"));
}

TEST_F(ExtIndexWindowTest, DomesticListRunWritesTheGoldenFilesInEachEncoding) {
  struct Case {
    int encoding;
    int extension;
    QString ext;
    QString golden;
  };
  const QList<Case> cases = {{0, 0, "txt", "ansi"}, {1, 1, "cnt", "utf16"}, {2, 0, "txt", "utf8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden.toStdString());
    for (const char* d : {"cover", "contents", "intro", "review"}) QDir(workPath(d)).removeRecursively();
    web().clearLog();
    form_->Memo1->setPlainText("89-329-1724-8\n  9788936434267  ");
    Choose(form_->listPage(), {kCover, kContents, kIntro, kReview});
    form_->RadioGroup1->setItemIndex(c.encoding);
    form_->Com_fileExtension->setCurrentIndex(c.extension);
    form_->Button3Click();
    Wait();

    auto golden = [&](const QString& kind) { return Fixture("kyoboshop/golden/" + kind + "." + c.golden); };
    const QString a = "8932917248." + c.ext;
    const QString b = "9788936434267." + c.ext;
    EXPECT_EQ(FilesIn(Dir("contents")), QStringList{a});  // "목차가 없습니다." writes nothing
    EXPECT_EQ(FilesIn(Dir("intro")), (QStringList{a, b}));
    EXPECT_EQ(FilesIn(Dir("review")), QStringList{a});
    EXPECT_EQ(File("contents", a), golden("contents"));
    EXPECT_EQ(File("intro", a), golden("intro"));
    EXPECT_EQ(File("review", a), golden("review"));
    EXPECT_EQ(File("intro", b), golden("intro_meta"));
    // The second cover is not on the image host: no file at all.
    EXPECT_EQ(FilesIn(Dir("cover")), QStringList{"8932917248.jpg"});
    EXPECT_EQ(File("cover", "8932917248.jpg"), Fixture("kyoboshop/cover_9788932917245.jpg"));
    EXPECT_EQ(web().targets(),
              (QByteArrayList{
                  "/kyoboshop/product/detailViewKor.laf?mallGb=KOR&ejkGb=KOR&barcode=9788932917245&orderClick=LAH&Kc=",
                  "/kyoboshop/images/book/xlarge/245/x9788932917245.jpg",
                  "/kyoboshop/product/detailViewKor.laf?mallGb=KOR&ejkGb=KOR&barcode=9788936434267&orderClick=LAH&Kc=",
                  "/kyoboshop/images/book/xlarge/267/x9788936434267.jpg",
              }));
    EXPECT_EQ(form_->Gauge1->value(), 2);
    EXPECT_EQ(form_->Gauge1->maximum(), 2);
    EXPECT_TRUE(dialogs_.messages().isEmpty());
  }
}

TEST_F(ExtIndexWindowTest, OnlyTheCoverStillFetchesEveryDetailPage) {
  form_->Memo1->setPlainText("8932917248\n9788936434267");
  Choose(form_->listPage(), {kCover});
  form_->Button3Click();
  Wait();
  EXPECT_EQ(web().targets().size(), 4);
  EXPECT_EQ(FilesIn(Dir("cover")), QStringList{"8932917248.jpg"});
  EXPECT_FALSE(QDir(workPath("contents")).exists());
}

TEST_F(ExtIndexWindowTest, ExcelRunFillsTheGridFromALoadedSheet) {
  const QString book = workPath("list.xlsx");
  SheetWriter::write(book,
                     {{"NO", "ISBN", "서명", "저자", "출판사"},
                      {"1", "8932917248", "사계절", "김작가", "한빛"},
                      {"2", "9788936434267", "섬", "박작가", "바다"}},
                     {1});
  dialogs_.answer(book);
  form_->Button12Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"엑셀 타이틀바를 제외한 2건을 읽어들였습니다."});
  Grid* g = form_->AdvStringGrid1;
  ASSERT_EQ(g->rowCount(), 2);
  EXPECT_EQ(g->rowTexts(1), (QStringList{"2", "9788936434267", "섬", "박작가", "바다", "", "", "", ""}));

  dialogs_.clear();
  Choose(form_->excelPage(), {kCover, kContents, kIntro, kReview});
  form_->RadioGroup2->setItemIndex(2);
  form_->Button10Click();
  Wait();
  EXPECT_EQ(g->rowTexts(0).mid(5), (QStringList{"o", "제1부 첫 만남\r\n1장 봄\r\n2장 여름\r\n제2부 헤어짐",
                                                "이 책은 계절에 관한 이야기다.\r\n봄에서 겨울까지.\r\n마지막 문단.",
                                                "긴 서평의 첫 줄\r\n둘째 줄 - 끝."}));
  EXPECT_EQ(g->rowTexts(1).mid(5), (QStringList{"", "", "바다와 섬의 사계절.", ""}));
  EXPECT_EQ(File("intro", "9788936434267.txt"), Fixture("kyoboshop/golden/intro_meta.utf8"));
  EXPECT_TRUE(dialogs_.messages().isEmpty());

  // The grid goes out as .xls, with the extension added, and reads back as shown.
  dialogs_.answer(workPath("result"));
  form_->Button11Click();
  {
    SheetReader back(workPath("result.xls"));
    EXPECT_EQ(back.sheetName(), "ResultSheet");
    EXPECT_EQ(back.cell(1, 9), "출판사서평");
    EXPECT_EQ(back.cell(2, 2), "8932917248");
    EXPECT_EQ(back.cell(2, 7), g->cell(0, TfrmKyoboExtIndex::kContentsCol));
    EXPECT_EQ(back.cell(3, 8), "바다와 섬의 사계절.");
  }

  // A workbook that cannot be read leaves nothing of the list before it to run.
  dialogs_.answer(workPath("missing.xlsx"));
  form_->Button12Click();
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-")) << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(g->rowCount(), 1);
  EXPECT_TRUE(g->rowIsBlank(0));
  dialogs_.clear();
  form_->Button10Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 목록을 입력해주세요.");

  // A sheet with only its title row reads nothing.
  SheetWriter::write(book, {{"NO", "ISBN", "서명", "저자", "출판사"}});
  dialogs_.answer(book);
  form_->Button12Click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀 타이틀바를 제외한 0건을 읽어들였습니다.");
  EXPECT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->cell(0, TfrmKyoboExtIndex::kIsbn), "");
}

TEST_F(ExtIndexWindowTest, AStrayFormattedCellFarBelowAddsNoRows) {
  const QString book = workPath("stray.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxWithStrayCell(
      book, {{"NO", "ISBN", "서명", "저자", "출판사"}, {"1", "8932917248", "사계절", "김작가", "한빛"}}));
  dialogs_.answer(book);
  form_->Button12Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"엑셀 타이틀바를 제외한 1건을 읽어들였습니다."});
  ASSERT_EQ(form_->AdvStringGrid1->rowCount(), 1);
  EXPECT_EQ(form_->AdvStringGrid1->cell(0, TfrmKyoboExtIndex::kIsbn), "8932917248");
}

TEST_F(ExtIndexWindowTest, AFormulaFilledDownToTheLastRowAddsNoRows) {
  const QString book = workPath("filled.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxFilledDownFormula(book, {"NO", "ISBN", "서명", "저자", "출판사"},
                                                   {"1", "8932917248", "사계절", "김작가", "7"}, 500, 5));
  dialogs_.answer(book);
  form_->Button12Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"엑셀 타이틀바를 제외한 500건을 읽어들였습니다."});
  EXPECT_EQ(form_->AdvStringGrid1->rowCount(), 500);
}

TEST_F(ExtIndexWindowTest, AFailedPageEndsTheRunAndNamesTheIsbn) {
  form_->Memo1->setPlainText("8932917248\n9791162540640\n9788936434267");
  Choose(form_->listPage(), {kContents});
  form_->Button3Click();
  Wait();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.messages()[0].startsWith("2 번째 ISBN 9791162540640 처리 중 오류로 작업을 멈췄습니다.\r\n"))
      << dialogs_.messages()[0].toStdString();
  EXPECT_TRUE(dialogs_.messages()[0].contains("500"));
  // Files written before stay; the third ISBN is not asked for.
  EXPECT_EQ(FilesIn(Dir("contents")), QStringList{"8932917248.txt"});
  EXPECT_EQ(web().targets().size(), 2);
  EXPECT_TRUE(form_->Button3->isEnabled());
}

TEST_F(ExtIndexWindowTest, AFolderThatIsGoneEndsTheRun) {
  form_->Memo1->setPlainText("8932917248\n9788936434267");
  Choose(form_->listPage(), {kIntro});
  form_->Edit3->setText(workPath("gone/"));
  form_->Button3Click();
  Wait();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.messages()[0].startsWith("1 번째 ISBN 8932917248 처리 중 오류로 작업을 멈췄습니다."));
  EXPECT_EQ(web().targets().size(), 1);
}

TEST_F(ExtIndexWindowTest, ForeignRunAsksTheCatalogueOncePerIsbn) {
  form_->Rdo_Target->setItemIndex(1);
  form_->Memo1->setPlainText("9780141439518\n9780199535569\n9780000000002");
  Choose(form_->listPage(), {kCover, kContents, kIntro, kReview});
  form_->Button3Click();
  Wait();
  // The one character CP949 lacks (in a review) is told once the run is over.
  EXPECT_EQ(dialogs_.messages(), QStringList{"CP949에 없는 글자 1자는 \"?\"로 저장했습니다."});
  EXPECT_EQ(web().targets(),
            (QByteArrayList{
                "/bookshop/jsp/search_results.jsp?wcp=1&quicksearch=1&cntType=&searchType=keywords&searchData=9780141439518&g=",
                "/catalogue/search?q=bn%3A9780141439518&fq=x0%3Abook&qt=advanced&dblist=638",
                "/catalogue/oclc/111",
                "/bookshop/images/jackets/l/80/9780141439518.jpg",
                "/bookshop/jsp/search_results.jsp?wcp=1&quicksearch=1&cntType=&searchType=keywords&searchData=9780199535569&g=",
                "/catalogue/search?q=bn%3A9780199535569&fq=x0%3Abook&qt=advanced&dblist=638",
                "/catalogue/oclc/222",
                "/amazonus/gp/aw/d/0199535566/ref=mw_dp_img_z?is=l",
                "/amazonus/images/I/51B-cover.jpg",
                "/bookshop/jsp/search_results.jsp?wcp=1&quicksearch=1&cntType=&searchType=keywords&searchData=9780000000002&g=",
                "/catalogue/search?q=bn%3A9780000000002&fq=x0%3Abook&qt=advanced&dblist=638",
                "/catalogue",
                "/amazonus/gp/aw/d/0000000000/ref=mw_dp_img_z?is=l",
            }));
  auto ansi = [](const char* text) { return Ansi(QString::fromUtf8(text)); };
  // The synopsis from the bookshop, the contents from the catalogue, the reviews from the bookshop.
  EXPECT_EQ(File("intro", "9780141439518.txt"), ansi("A novel of manners in three volumes.\r\nSet in rural England.\r\n"));
  EXPECT_EQ(File("contents", "9780141439518.txt"), ansi("Volume I.\r\nVolume II.\r\nVolume III.\r\n"));
  EXPECT_EQ(File("review", "9780141439518.txt"), ansi("\"A classic.\"\r\n- The Reader\r\n"));
  // All three from the one record page.
  EXPECT_EQ(File("intro", "9780199535569.txt"), ansi("An epic of two cities.\r\n"));
  EXPECT_EQ(File("contents", "9780199535569.txt"), ansi("Book the First\r\nBook the Second\r\nBook the Third\r\n"));
  EXPECT_EQ(File("review", "9780199535569.txt"), QByteArray("A tale told well.\r\nWidely read?twice.\r\n"));
  // No hit: the catalogue's start page gives nothing, "Read more..." alone included.
  EXPECT_EQ(FilesIn(Dir("intro")), (QStringList{"9780141439518.txt", "9780199535569.txt"}));
  EXPECT_EQ(FilesIn(Dir("cover")), (QStringList{"9780141439518.jpg", "9780199535569.jpg"}));
  EXPECT_EQ(File("cover", "9780141439518.jpg"), Fixture("bookshop/jacket_A.jpg"));
  EXPECT_EQ(File("cover", "9780199535569.jpg"), Fixture("amazonus/cover_B.jpg"));
}

TEST_F(ExtIndexWindowTest, ForeignCoverAloneComesFromTheProductPage) {
  form_->Rdo_Target->setItemIndex(1);
  form_->Memo1->setPlainText("978-0-14-143951-8");
  Choose(form_->listPage(), {kCover});
  form_->Button3Click();
  Wait();
  EXPECT_EQ(web().targets(),
            (QByteArrayList{
                "/bookshop/jsp/search_results.jsp?wcp=1&quicksearch=1&cntType=&searchType=keywords&searchData=9780141439518&g=",
                "/amazonus/gp/aw/d/0141439513/ref=mw_dp_img_z?is=l",
                "/amazonus/images/I/41A-cover.jpg",
            }));
  EXPECT_EQ(FilesIn(Dir("cover")), QStringList{"9780141439518.jpg"});
}

TEST_F(ExtIndexWindowTest, ForeignShopFailureEndsTheRun) {
  form_->Rdo_Target->setItemIndex(1);
  form_->Memo1->setPlainText("9780306406157\n9780141439518");
  Choose(form_->listPage(), {kIntro});
  form_->Button3Click();
  Wait();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.messages()[0].startsWith("1 번째 ISBN 9780306406157 처리 중 오류로 작업을 멈췄습니다."));
  EXPECT_EQ(web().targets().size(), 1);
}

TEST_F(ExtIndexWindowTest, SecondStartIsRefusedAndClosingMidRunStopsIt) {
  form_->show();
  form_->Memo1->setPlainText("9788937460449\n8932917248");
  Choose(form_->listPage(), {kContents});
  form_->Button3Click();
  ASSERT_TRUE(web().waitForRequests(1));
  EXPECT_TRUE(form_->isRunning());
  EXPECT_FALSE(form_->Button3->isEnabled());
  form_->Button3Click();
  form_->Button10Click();
  form_->close();
  ASSERT_TRUE(WaitFor([&] { return form_.isNull(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(web().targets().size(), 1);
  EXPECT_TRUE(dialogs_.messages().isEmpty());
}

TEST_F(ExtIndexWindowTest, AMissingStoreAddressIsNamedAndNothingStarts) {
  Settings::instance().setValue(QStringLiteral("stores/catalogue_web"), QString());
  form_->Rdo_Target->setItemIndex(1);
  form_->Memo1->setPlainText("9780141439518");
  Choose(form_->listPage(), {kIntro});
  form_->Button3Click();
  EXPECT_FALSE(form_->isRunning());
  EXPECT_TRUE(form_->Button3->isEnabled());
  EXPECT_EQ(dialogs_.messages(), QStringList{ServiceSettings::MissingText(QStringLiteral("stores/catalogue_web"))});
  EXPECT_TRUE(web().targets().isEmpty());
}
