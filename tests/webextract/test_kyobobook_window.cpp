#include <gtest/gtest.h>

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>

#include "WebTestUtil.h"
#include "platform/SqlConnection.h"
#include "webextract/Kyobobook.h"

using namespace WebTest;

namespace {
const QString kEnd = QString(102, u'.');

QByteArray NewPage(const QByteArray& code, int page) {
  return "/kyobolists/newproduct/newProductKorList.laf?linkClass=" + code + "&mallGb=KOR&targetPage=" +
         QByteArray::number(page) + "&sortColumn=near_date&pageNumber=1";
}
QByteArrayList NewPages(const QByteArray& code) {
  QByteArrayList all;
  for (int p = 1; p <= 25; ++p) all << NewPage(code, p);
  return all;
}
QByteArray CategoryPage(const QByteArray& cat, int start) {
  return "/kyobolists/category/search/SearchCategoryMain.jsp?linkClass=" + cat + "&mallGb=KOR&tid=5&vPstartno=" +
         QByteArray::number(start) + "&vPsort=DATE&vPsortid=1&vPviewCount=20&kbCategoryCd=" + cat;
}
// A list file as it must be: CP949, CR LF after every line.
QByteArray ListBytes(const QStringList& lines) {
  QByteArray b;
  for (const QString& l : lines) b += Ansi(l) + "\r\n";
  return b;
}

// The texts a label showed, in order, as it was painted.
class ShownTexts : public QObject {
 public:
  explicit ShownTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
  QStringList texts;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != label_->text())) texts << label_->text();
    return false;
  }

 private:
  QLabel* label_;
};
}  // namespace

class KyobobookTest : public WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    Settings::instance().setValue("kyobo/base_url", web().base("kyobolists"));
    TestDb::truncate({"INFO_BOOK"});
    form_ = new TfrmKyobobook;
    form_->show();
  }
  void TearDown() override {
    delete form_.data();
    WebFixture::TearDown();
  }
  QStringList Lines(QPlainTextEdit* m) { return m->toPlainText().split(u'\n'); }
  QPointer<TfrmKyobobook> form_;
};

TEST_F(KyobobookTest, StartsAsDesigned) {
  TfrmKyobobook* f = form_;
  // Every activation shows the category list instead of the boxes.
  ASSERT_TRUE(WaitFor([&] { return f->isActiveWindow(); }));
  EXPECT_FALSE(f->CategoryListGroup->isHidden());
  EXPECT_TRUE(f->CategoryBoxGroup->isHidden());
  EXPECT_EQ(f->windowTitle(), "인터넷서점 신간도서 ISBN 추출");
  EXPECT_FALSE(f->RadioButton1->isEnabled());
  EXPECT_TRUE(f->RadioButton1->isChecked());
  EXPECT_TRUE(f->CheckBox2->isHidden());
  EXPECT_TRUE(f->Button10->isHidden());
  EXPECT_FALSE(f->Memo1->isEnabled());
  f->Memo1->setPlainText("01\n05");
  EXPECT_EQ(f->LabelListCount->text(), "2");
  f->MemoLineSelect(f->Memo1, 1);
  EXPECT_EQ(f->Memo1->textCursor().selectedText(), "05");
  f->MemoLineSelect(f->Memo1, 2);  // no such line: nothing changes
  EXPECT_EQ(f->Memo1->textCursor().selectedText(), "05");
  f->CheckBox3->click();
  EXPECT_FALSE(f->CategoryBoxGroup->isHidden());
  EXPECT_TRUE(f->CategoryListGroup->isHidden());
  f->CheckBoxAll->click();
  for (QCheckBox* b : f->CategoryBoxes) EXPECT_TRUE(b->isChecked());
  // As the main window opens it: on navy.
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, QColor(0, 0, 128));
  f->setPalette(p);
  TestKit::SavePicture(f, "kyobobook_categories");
  f->CheckBox3->click();
  f->CheckBox1->click();
  EXPECT_EQ(f->Button1->text(), "자동처리");
  EXPECT_TRUE(f->Memo1->isEnabled());
  EXPECT_FALSE(f->CheckBox2->isHidden());
  f->Memo2->setPlainText("9788932917245\n9791162540640");
  EXPECT_EQ(f->LabelCount->text(), "2");
  TestKit::SavePicture(f, "kyobobook");
  f->close();
  ASSERT_TRUE(WaitFor([this] { return form_.isNull(); }));
}

TEST_F(KyobobookTest, NewBookListGivesTheDeduplicatedIsbns) {
  ShownTexts progress(form_->LabelProgress);
  form_->Button7Click();
  EXPECT_EQ(progress.texts, (QStringList{" 신간 isbn 추출중....", QString(8, u'.') + " 신간 html 파싱중......",
                                         QString(24, u'.') + " 신간 isbn 중복제거중......",
                                         QString(61, u'.') + "공백 라인 제거중...",
                                         QString(76, u'.') + " 5.파일저장을 클릭하여 저장하세요..",
                                         kEnd + "신간받기 작업완료 ^__^ 수고~"}));
  EXPECT_EQ(web().targets(), NewPages(""));
  EXPECT_EQ(Lines(form_->Memo2), (QStringList{"9788932917245", "9788936434267", "9791162540640", "9788937460449"}));
  EXPECT_EQ(form_->LabelCount->text(), "4");
  EXPECT_EQ(Lines(form_->Memo6), (QStringList{"KOR 01 9788932917245", "KOR 05 9788936434267", "KOR 01 9788932917245",
                                              "KOR 41 9791162540640", "KOR 05 9788936434267"}));
  // The domestic pages come in the store's code page.
  EXPECT_TRUE(form_->pageBuffer().contains("한국사 편지 1"));
  EXPECT_EQ(form_->LabelProgress->text(), kEnd + "신간받기 작업완료 ^__^ 수고~");
  EXPECT_EQ(form_->Gauge1->value(), 25);
  // Every control comes back, the radio buttons now usable, held-title removal checked.
  EXPECT_TRUE(form_->RadioButton1->isEnabled());
  EXPECT_TRUE(form_->RadioButton2->isEnabled());
  EXPECT_TRUE(form_->Edit1->isEnabled());
  EXPECT_TRUE(form_->Button7->isEnabled());
  EXPECT_TRUE(form_->CheckBox2->isChecked());
  EXPECT_TRUE(dialogs_.shown.empty());

  // Saving: the dialog's name, ".txt" added, held titles noted in no name (manual save).
  dialogs_.answer(workPath("신간"));
  form_->Button5Click();
  EXPECT_EQ(ReadBytes(workPath("신간.txt")),
            ListBytes({"9788932917245", "9788936434267", "9791162540640", "9788937460449"}));
  // An existing file is asked about; No leaves it.
  dialogs_.answer(workPath("신간.txt"));
  dialogs_.answer(false);
  form_->Memo2->setPlainText("9788954651134");
  form_->Button5Click();
  EXPECT_EQ(dialogs_.shown.back().text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  EXPECT_EQ(ReadBytes(workPath("신간.txt")).size(), 4 * 15);
  // A cancelled dialog writes nothing.
  dialogs_.answer(QVariant());
  form_->Button5Click();
  EXPECT_EQ(ReadBytes(workPath("신간.txt")).size(), 4 * 15);

  // The detail links alone.
  web().clearLog();
  form_->Button9Click();
  EXPECT_EQ(web().targets(), NewPages(""));
  EXPECT_EQ(Lines(form_->Memo6), (QStringList{"KOR 01 9788932917245", "KOR 05 9788936434267", "KOR 41 9791162540640"}));
  EXPECT_EQ(form_->LabelProgress->text(), kEnd + "교보신간받기 작업완료 ^__^ 수고~");
}

TEST_F(KyobobookTest, ManualCategorySearchThenTheUsersSteps) {
  form_->Edit1->setText(" 01 ");
  form_->Edit2->setText("20");
  form_->Edit3->setText("1");
  form_->Edit4->setText("2");
  form_->Button1Click();
  EXPECT_EQ(web().targets(), (QByteArrayList{CategoryPage("01", 0), CategoryPage("01", 20)}));
  EXPECT_EQ(form_->Edit1->text(), "01");
  EXPECT_EQ(form_->LabelProgress->text(), "카테고리 isbn 검색중.....");
  EXPECT_EQ(form_->LabelSize->text(), QString::number(form_->pageBuffer().size()));
  EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());

  form_->Button2Click();
  EXPECT_EQ(Lines(form_->Memo2), (QStringList{"9788937460449", "9788932917245", "9788937460449", "9788954651134", ""}));
  // Held under its ISBN-10: gone after "4.복본isbn제거"; the duplicate after "3.중복isbn제거".
  db().exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (1, '8932917248')");
  form_->Button4Click();
  EXPECT_EQ(Lines(form_->Memo2), (QStringList{"9788937460449", "9788937460449", "9788954651134"}));
  form_->Button3Click();
  EXPECT_EQ(Lines(form_->Memo2), (QStringList{"9788937460449", "9788954651134"}));
  EXPECT_EQ(form_->LabelCount->text(), "2");
  // Twins go too: an ISBN-13, itself again, its ISBN-10 and another keep the first and the last.
  form_->Memo2->setPlainText("9788932917245\n9788932917245\n8932917248\n\n9791162540640\n");
  form_->Button3Click();
  EXPECT_EQ(Lines(form_->Memo2), (QStringList{"9788932917245", "9791162540640"}));
  form_->Button6Click();
  EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());
  EXPECT_TRUE(form_->pageBuffer().isEmpty());
  EXPECT_EQ(form_->LabelSize->text(), "");

  // Missing conditions, in order; a last page below the first fetches nothing.
  web().clearLog();
  form_->Edit4->clear();
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "종료페이지를 입력하세요.");
  form_->Edit2->clear();
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "보여줄 갯수를 입력하세요.");
  form_->Edit2->setText("20");
  form_->Edit3->setText("3");
  form_->Edit4->setText("2");
  form_->Button1Click();
  form_->Button2Click();
  EXPECT_TRUE(web().targets().isEmpty());
  EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());
}

// "4.복본isbn제거" asks the holdings by an ISBN's key and its twin: a 979-10 ISBN stays when only the ISBN-10
// its digits would make (another book's) is held, one written with hyphens goes when it is held, and a
// line that holds no ISBN stays to be looked at.
TEST_F(KyobobookTest, HeldTitlesAreFoundByTheIsbnKeyAndOnlyARealTwin) {
  db().exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (1, '1090636075'), (2, '8932917248'), (3, '')");
  form_->Memo2->setPlainText("9791090636071\n978-89-329-1724-5\nabc\n9788954651134");
  form_->Button4Click();
  EXPECT_EQ(Lines(form_->Memo2), (QStringList{"9791090636071", "abc", "9788954651134"}));
  EXPECT_TRUE(dialogs_.shown.empty());
}

// The automatic runs name their files themselves: a list an earlier run left under the same name is
// written over only when the clerk says so, asked once a run (the integrated list is written again as
// it grows).
TEST_F(KyobobookTest, AnAutomaticRunAsksBeforeWritingOverAnEarlierList) {
  const auto put = [this](const QString& name, const QByteArray& bytes) {
    QFile f(workPath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  put("인터넷서점(KOR, 복본제거no)_01_20개_1p~2p.txt", "mine");
  put("인터넷서점_통합카테고리isbn2024-06-07.txt", "old");
  form_->Edit2->setText("20");
  form_->Edit3->setText("1");
  form_->Edit4->setText("2");
  form_->CheckBox1->click();
  form_->Memo1->setPlainText("01\n02");
  dialogs_.answer(false);  // keep the category list
  dialogs_.answer(true);   // write over the integrated list
  form_->Button1Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  for (const auto& q : dialogs_.shown) {
    EXPECT_EQ(q.text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
    EXPECT_TRUE(q.defaultNo);
  }
  EXPECT_EQ(ReadBytes(workPath("인터넷서점(KOR, 복본제거no)_01_20개_1p~2p.txt")), "mine");
  const QByteArray list = ListBytes({"9788937460449", "9788932917245", "9788954651134"});
  EXPECT_EQ(ReadBytes(workPath("인터넷서점_통합카테고리isbn2024-06-07.txt")), list);
  EXPECT_EQ(ReadBytes(workPath("교보문고_통합카테고리isbn2024-06-07.txt")), list);
  EXPECT_EQ(form_->LabelProgress->text(), "카테고리 isbn 작업완료....");

  // The category run alike: 아니오 keeps the file and ends the run, as the save dialog's 아니오 does.
  form_->CheckBox3->click();
  form_->CategoryBoxes.at(0)->setChecked(true);
  form_->CategoryBoxes.at(1)->setChecked(true);
  put("인터넷서점카테고리_소설_신간_2024-06-07_.txt", "mine");
  web().clearLog();
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Button8Click();
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(ReadBytes(workPath("인터넷서점카테고리_소설_신간_2024-06-07_.txt")), "mine");
  EXPECT_EQ(web().targets(), NewPages("01"));
}

// A search whose second page fails leaves no page to be parsed and saved as if the list were whole.
TEST_F(KyobobookTest, ASearchThatStoppedLeavesNothingToSave) {
  form_->Edit1->setText("03");
  form_->Edit2->setText("20");
  form_->Edit3->setText("1");
  form_->Edit4->setText("2");
  form_->Button1Click();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("목록 페이지를 가져오지 못했습니다: "));
  EXPECT_TRUE(dialogs_.lastMessage().endsWith("\r\n앞서 받은 페이지도 비웠습니다. 다시 검색해 주세요."));
  EXPECT_TRUE(form_->pageBuffer().isEmpty());
  form_->Button2Click();
  EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());
  dialogs_.answer(workPath("list.txt"));
  form_->Button5Click();
  EXPECT_FALSE(QFile::exists(workPath("list.txt")));
}

TEST_F(KyobobookTest, AConditionThatIsNoNumberIsNamedAndFetchesNothing) {
  // The bar of an earlier run does not stay as if this one had fetched its pages.
  form_->Button7Click();
  ASSERT_EQ(form_->Gauge1->value(), form_->Gauge1->maximum());
  struct Case {
    const char *count, *first, *last;
    QString message;
  };
  const Case cases[] = {
      {"x", "1", "2", "보여줄 갯수 칸에는 정수만 넣을 수 있습니다: x"},
      {"20", "1쪽", "2", "시작페이지 칸에는 정수만 넣을 수 있습니다: 1쪽"},
      {"20", "1", "2.5", "종료페이지 칸에는 정수만 넣을 수 있습니다: 2.5"},
      {"2,0", "1", "2", "보여줄 갯수 칸에는 정수만 넣을 수 있습니다: 2,0"},
  };
  form_->Edit1->setText("01");
  for (const Case& c : cases) {
    web().clearLog();
    dialogs_.clear();
    form_->Edit2->setText(c.count);
    form_->Edit3->setText(c.first);
    form_->Edit4->setText(c.last);
    form_->Button1Click();
    EXPECT_EQ(dialogs_.messages(), QStringList{c.message});
    EXPECT_TRUE(web().targets().isEmpty());
    EXPECT_EQ(form_->Gauge1->value(), 0) << c.message.toStdString();
  }
}

TEST_F(KyobobookTest, TheBarFollowsThePagesFetched) {
  // A run that ended leaves its bar full; the next run's bar starts empty and moves page by page.
  form_->Button7Click();
  ASSERT_EQ(form_->Gauge1->value(), form_->Gauge1->maximum());
  QList<int> shown;
  QObject::connect(form_->Gauge1, &QProgressBar::valueChanged, form_, [&](int v) { shown << v; });
  form_->Edit1->setText("01");
  form_->Edit2->setText("20");
  form_->Edit3->setText("1");
  form_->Edit4->setText("2");
  form_->Button1Click();
  EXPECT_EQ(shown, (QList<int>{0, 1, 2}));
  EXPECT_EQ(form_->Gauge1->maximum(), 2);

  // While the first page is still on its way, nothing is shown as done.
  form_->Edit1->setText("99");
  form_->Edit4->setText("3");
  int during = -1, of = -1;
  QTimer::singleShot(0, form_, [&] {
    ASSERT_TRUE(web().waitForRequests(1));
    during = form_->Gauge1->value();
    of = form_->Gauge1->maximum();
    form_->close();
  });
  web().clearLog();
  form_->Button1Click();
  ASSERT_TRUE(WaitFor([this] { return form_.isNull(); }));
  EXPECT_EQ(during, 0);
  EXPECT_EQ(of, 3);
}

TEST_F(KyobobookTest, AutomaticCategorySearchSavesEveryCategory) {
  db().exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (1, '8937460440')");
  form_->Edit2->setText("20");
  form_->Edit3->setText("1");
  form_->Edit4->setText("2");
  form_->CheckBox1->click();
  form_->CheckBox2->setChecked(true);
  form_->Memo1->setPlainText("01\n\n02");
  ShownTexts progress(form_->LabelProgress);
  form_->Button1Click();
  const QStringList perLine{"카테고리 isbn 검색중.....",   "카테고리 html 파싱중.....",     "카테고리 isbn 중복제거중.....",
                            "카테고리 isbn 복본제거중.....", "공백 라인 제거중.....",         "카테고리 isbn 파일저장중.....",
                            "카테고리 임시저장소 삭제중....."};
  EXPECT_EQ(progress.texts, perLine + perLine + perLine + QStringList{"카테고리 isbn 작업완료...."});
  EXPECT_EQ(web().targets(), (QByteArrayList{CategoryPage("01", 0), CategoryPage("01", 20), CategoryPage("02", 0),
                                             CategoryPage("02", 20)}));
  // The empty line asks for its category and yields nothing.
  EXPECT_EQ(dialogs_.messages(), QStringList{"카테고리번호를 입력하세요."});
  EXPECT_EQ(ReadBytes(workPath("인터넷서점(KOR, 복본제거yes)_01_20개_1p~2p.txt")),
            ListBytes({"9788932917245", "9788954651134"}));
  EXPECT_FALSE(QFile::exists(workPath("인터넷서점(KOR, 복본제거yes)_02_20개_1p~2p.txt")));
  EXPECT_EQ(ReadBytes(workPath("인터넷서점_통합카테고리isbn2024-06-07.txt")), ListBytes({"9788932917245", "9788954651134"}));
  EXPECT_EQ(ReadBytes(workPath("교보문고_통합카테고리isbn2024-06-07.txt")), ListBytes({"9788932917245", "9788954651134"}));
  EXPECT_EQ(form_->LabelProgress->text(), "카테고리 isbn 작업완료....");
  EXPECT_EQ(form_->Gauge1->value(), 3);
  EXPECT_EQ(form_->Edit1->text(), "02");
}

TEST_F(KyobobookTest, CategoryNewBooksOneFilePerCheckedCategory) {
  form_->CheckBox1->click();
  form_->CategoryBoxes.at(0)->setChecked(true);  // 소설 01
  form_->CategoryBoxes.at(1)->setChecked(true);  // 시/에세이 03
  ShownTexts progress(form_->LabelProgress);
  form_->Button8Click();
  const QStringList perCategory{"인터넷서점 카테고리 신간 isbn 추출중....",
                                QString(8, u'.') + "인터넷서점 카테고리 신간 html 파싱중......",
                                QString(24, u'.') + "인터넷서점 카테고리 신간 isbn 중복제거중......",
                                QString(61, u'.') + "공백 라인 제거중...",
                                QString(76, u'.') + "인터넷서점 카테고리 신간 파일 저장중...",
                                QString(57, u'.') + "임시저장소 비우는중..."};
  EXPECT_EQ(progress.texts, perCategory + perCategory + QStringList{kEnd + "인터넷 신간받기 작업완료 ^__^ 수고~"});
  QByteArrayList want = NewPages("01");
  want += NewPages("03");
  EXPECT_EQ(web().targets(), want);
  EXPECT_EQ(ReadBytes(workPath("인터넷서점카테고리_소설_신간_2024-06-07_.txt")),
            ListBytes({"9788937460449", "9788932917245", "9788954651134"}));
  EXPECT_FALSE(QFile::exists(workPath("인터넷서점카테고리_시_에세이_신간_2024-06-07_.txt")));
  EXPECT_EQ(form_->LabelProgress->text(), kEnd + "인터넷 신간받기 작업완료 ^__^ 수고~");
  EXPECT_TRUE(dialogs_.shown.empty());

  // Nothing checked: nothing fetched, the end label all the same.
  web().clearLog();
  for (QCheckBox* b : form_->CategoryBoxes) b->setChecked(false);
  form_->Button8Click();
  EXPECT_TRUE(web().targets().isEmpty());
  EXPECT_EQ(form_->LabelProgress->text(), kEnd + "인터넷 신간받기 작업완료 ^__^ 수고~");

  // Without the automatic process the dialog names each file; No ends the whole run.
  form_->CheckBox1->click();
  form_->CategoryBoxes.at(0)->setChecked(true);
  form_->CategoryBoxes.at(2)->setChecked(true);
  dialogs_.answer(workPath("인터넷서점카테고리_소설_신간_2024-06-07_.txt"));
  dialogs_.answer(false);
  web().clearLog();
  form_->Button8Click();
  EXPECT_EQ(web().targets(), NewPages("01"));
  EXPECT_EQ(dialogs_.shown.at(0).kind, "save");
  EXPECT_EQ(dialogs_.shown.back().text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  EXPECT_TRUE(form_->Edit1->isEnabled());
}

TEST_F(KyobobookTest, AFailedPageEndsTheRunAndSaysSo) {
  form_->CheckBox1->click();
  form_->CategoryBoxes.at(0)->setChecked(true);  // 01: written
  form_->CategoryBoxes.at(2)->setChecked(true);  // 05: page 7 fails
  form_->CategoryBoxes.at(3)->setChecked(true);  // 07: never reached
  form_->Button8Click();
  QByteArrayList want = NewPages("01");
  want += NewPages("05").mid(0, 7);
  EXPECT_EQ(web().targets(), want);
  EXPECT_TRUE(QFile::exists(workPath("인터넷서점카테고리_소설_신간_2024-06-07_.txt")));
  EXPECT_EQ(form_->LabelProgress->text(), "작업 중 오류로 중단되었습니다.");
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업 중 오류로 중단되었습니다.\r\n\r\n목록 페이지를 가져오지 못했습니다: "));
  EXPECT_TRUE(dialogs_.lastMessage().contains(QString::fromUtf8(NewPage("05", 7)))) << dialogs_.lastMessage().toStdString();
  EXPECT_TRUE(form_->Button8->isEnabled());
  EXPECT_TRUE(form_->RadioButton2->isEnabled());
}

TEST_F(KyobobookTest, ForeignParseReadsTheBrowserPages) {
  form_->Button10Click();
  EXPECT_EQ(dialogs_.lastMessage(), "페이지 오류가 있어서 잠시 닫아둠!");
  EXPECT_TRUE(form_->RadioButton2->isEnabled());
  form_->RadioButton2->setChecked(true);
  form_->HTMLCopy("<a href=\"javascript:parent.goProduct('9780141036144')\">1984</a>");
  form_->HTMLCopy("<a href=\"javascript:parent.goProduct('9780141439518')\">Pride</a>");
  form_->Button2Click();
  EXPECT_EQ(Lines(form_->Memo2), (QStringList{"9780141036144", "9780141439518", ""}));
}

TEST_F(KyobobookTest, ClosingDuringASlowPageStopsTheRun) {
  form_->Edit1->setText("99");
  form_->Edit2->setText("20");
  form_->Edit3->setText("1");
  form_->Edit4->setText("3");
  QTimer::singleShot(0, form_, [this] {
    ASSERT_TRUE(web().waitForRequests(1));
    EXPECT_TRUE(form_->isRunning());
    // A second start is refused while the first runs.
    form_->Button7Click();
    EXPECT_FALSE(form_->Button1->isEnabled());
    form_->close();
  });
  form_->Button1Click();
  ASSERT_TRUE(WaitFor([this] { return form_.isNull(); }));
  EXPECT_EQ(web().targets(), QByteArrayList{"/kyobolists/category/search/SearchCategoryMain.jsp?linkClass=99&mallGb=KOR&tid=5"
                                            "&vPstartno=0&vPsort=DATE&vPsortid=1&vPviewCount=20&kbCategoryCd=99"});
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(KyobobookTest, ALastPageTypedWithDigitsTooManyCostsOnlyThePagesFetched) {
  // Pages up to two thousand million: the run starts at once, fetches page after page and stops
  // when the window closes.
  form_->Edit1->setText("01");
  form_->Edit2->setText("20");
  form_->Edit3->setText("1");
  form_->Edit4->setText("2000000000");
  QTimer::singleShot(0, form_, [this] {
    ASSERT_TRUE(web().waitForRequests(4));
    form_->close();
  });
  form_->Button1Click();
  ASSERT_TRUE(WaitFor([this] { return form_.isNull(); }));
  const QByteArrayList got = web().targets();
  ASSERT_GE(got.size(), 4);
  for (int i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], CategoryPage("01", 20 * i));
}
