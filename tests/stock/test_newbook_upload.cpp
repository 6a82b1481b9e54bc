#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QValidator>
#include <memory>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/Grid.h"
#include "stock/RegBook.h"
#include "stock/RegBookLogic.h"
#include "support/HostileSheets.h"
#include "support/ScriptedDialogs.h"
#include "CatalogueFixture.h"
#include "StockTestUtil.h"

using namespace RegBook;

namespace {
QString Sheet(const char* name) { return TestKit::FixturePath(QStringLiteral("stock/") + QString::fromUtf8(name)); }

const char* kStoredColumns =
    "isbn, title, author, pub, pubdate, price, amount, status, bookintro, bookindex, bookauthorintro, id, "
    "officecode, regdate, coalesce(category1, 'NULL')";
}  // namespace

class NewBookUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanCatalogue();
    StockTest::LoginAs("ofcA", "pub7");
    form_ = new TfrmRegBook;
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvColumnGrid1; }
  int Stored() { return db().scalar("select count(*) from BookMng").toInt(); }
  // An upload of `ticked` books, all of which were stored before: asked, 아니오 ready; answered 아니오,
  // the catalogue keeps its `stored` rows.
  void UploadDeclined(int ticked, int stored) {
    dialogs_.answer(false);
    form_->btnElxupupdateClick();
    ASSERT_EQ(dialogs_.shown.back().kind, "question");
    EXPECT_EQ(dialogs_.shown.back().text,
              QStringLiteral("%1건 중 %1건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n%1건을 모두 다시 저장하시겠습니까?").arg(ticked));
    EXPECT_TRUE(dialogs_.shown.back().defaultNo);
    EXPECT_EQ(Stored(), stored);
  }
  Rows StoredRows() {
    return db().rows(QStringLiteral("select %1 from BookMng order by idx").arg(QString::fromUtf8(kStoredColumns)));
  }

  SqlConnection* db_ = nullptr;
  TfrmRegBook* form_ = nullptr;
  ScriptedDialogs dialogs_;
  StockTest::FixedClock clock_;
};

TEST_F(NewBookUploadTest, ReadsTheSheetIntoUntickedRows) {
  EXPECT_EQ(form_->windowTitle(), "신규(출간)도서등록");
  EXPECT_EQ(grid()->titles(), Titles());
  EXPECT_EQ(form_->btnOrderXlsRead->text(), "도서목록가져오기");
  EXPECT_EQ(form_->btnElxupupdate->text(), "저장(업로드)");
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());

  dialogs_.answer(Sheet("newbooks_sheet.xlsx"));
  form_->btnOrderXlsReadClick();
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());
  ASSERT_EQ(grid()->rowCount(), 4);
  EXPECT_EQ(grid()->checkedCount(), 0);
  EXPECT_EQ(grid()->rowTexts(0).mid(kNo),
            QStringList({"1", "9788932917245", "  어린 왕자  ", " 앙투안 드 생텍쥐페리 ", "열린책들", " 2024-06-01 ", "9800",
                         "3", "", "사막에 불시착한 비행사와\n어린 왕자의 만남.", "1장 보아뱀 그림\n2장 양을 그려 줘",
                         "프랑스의 작가이자 비행사."}));
  EXPECT_EQ(grid()->cell(1, kIsbn), "9791162540640");  // a numeric cell keeps all its digits
  EXPECT_EQ(grid()->cell(1, kPrice), "");
  EXPECT_EQ(grid()->cell(2, kPubdate), "2024-05-20");  // a date cell
  EXPECT_EQ(grid()->cell(3, kPrice), "1만");

  dialogs_.answer(QVariant());  // cancelled: the grid keeps what it has
  form_->btnOrderXlsReadClick();
  EXPECT_EQ(grid()->rowCount(), 4);
}

TEST_F(NewBookUploadTest, UploadsTheTickedRowsIntoTheCatalogue) {
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "업로드 할 데이타를 체크해주세요!");
  EXPECT_EQ(Stored(), 0);

  for (int r : {0, 1, 2}) grid()->setChecked(r, true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());
  const Rows rows = StoredRows();
  ASSERT_EQ(rows.size(), 3);
  const QString when = "2024-03-05 07:08:09";  // one time for the whole upload
  EXPECT_EQ(rows[0], QStringList({"9788932917245", "어린 왕자", "앙투안 드 생텍쥐페리", "열린책들", "2024-06-01", "9800", "3",
                                  "", "사막에 불시착한 비행사와\n어린 왕자의 만남.", "1장 보아뱀 그림\n2장 양을 그려 줘",
                                  "프랑스의 작가이자 비행사.", "pub7", "ofcA", when, "NULL"}));
  EXPECT_EQ(rows[1], QStringList({"9791162540640", QString(200, 'T'), QString(100, u'가'), QString("출판사").repeated(20).left(50),
                                  "", "0", "0", "품절", "", "", "", "pub7", "ofcA", when, "NULL"}));
  EXPECT_EQ(rows[2].mid(0, 8), QStringList({"8932917248", "Harry's Book", "J. K. Rowling", "O'Reilly", "2024-05-20",
                                            "15000", "0", "절판"}));
  EXPECT_EQ(rows[2][8], "<b>마법</b> 학교 이야기");
  EXPECT_EQ(rows[2][13], when);

  // The ticks stay: storing the same rows again asks first, 아니오 by default; told so, they go in
  // again as new rows.
  clock_.set(QDateTime(QDate(2024, 3, 6), QTime(8, 0, 0, 999)));
  UploadDeclined(3, 3);
  // A row not stored yet among them: asked to store it alone, then whether to store all four.
  grid()->setChecked(3, true);
  grid()->setCell(3, kPrice, "10000");
  dialogs_.answer(false);
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 3].text,
            "4건 중 3건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n나머지 1건만 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 2].text, "이미 저장된 3건까지 4건을 모두 다시 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Stored(), 7);
  EXPECT_EQ(db().scalar("select count(distinct regdate) from BookMng").toInt(), 2);
  EXPECT_EQ(db().scalar("select count(*) from BookMng where isbn = '9788932917245'").toInt(), 2);
}

TEST_F(NewBookUploadTest, BooksTheCatalogueHoldsAreAskedAboutInAReopenedWindowAndByAnotherStation) {
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  for (int r : {0, 1}) grid()->setChecked(r, true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  // Closed and opened again, the same sheet: the catalogue holds the first two books, and the third
  // (the ISBN-10 of the first); the fourth is new. Told to store the new one alone, only it goes in.
  delete form_;
  form_ = new TfrmRegBook;
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  grid()->setAllChecked(true);
  grid()->setCell(3, kPrice, "10000");
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 2].text,
            "4건 중 3건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n나머지 1건만 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[dialogs_.shown.size() - 2].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Stored(), 3);
  EXPECT_EQ(db().scalar("select count(*) from BookMng where isbn = '9788936434120'").toInt(), 1);
  // Written with hyphens and a blank, a held book is known too.
  grid()->setAllChecked(false);
  grid()->setChecked(0, true);
  grid()->setCell(0, kIsbn, " 978-89-329-1724-5 ");
  UploadDeclined(1, 3);

  // Another station stores a book after this one looked: told, and nothing is stored.
  Row fourth = grid()->rowTexts(3);
  fourth[kIsbn] = "9791190000009";
  const Rows one = {fourth};
  const int seen = StoredBefore(db(), LoginContext, one);
  ASSERT_EQ(seen, 0);
  SqlConnection station2("station2", TestDb::params());
  EXPECT_EQ(Upload(station2, LoginContext, one, StockTest::FixedTime()), 1);
  EXPECT_EQ(TestKit::ErrorOf([&] { Upload(db(), LoginContext, one, StockTest::FixedTime(), {}, seen); }),
            StoredMeanwhileText());
  EXPECT_EQ(Stored(), 4);
}

TEST_F(NewBookUploadTest, ABookWithoutIsbnIsNamedAndNothingIsStored) {
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  grid()->setAllChecked(true);
  grid()->setCell(3, kPrice, "10000");
  grid()->setCell(1, kIsbn, "");
  grid()->setCell(3, kIsbn, "미정");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            "ISBN이 없는 도서는 저장할 수 없습니다: 2, 4번째 행 (2건)\r\n체크를 풀거나 ISBN을 넣은 뒤 다시 저장해 주세요.");
  EXPECT_EQ(Stored(), 0);
  grid()->setChecked(1, false);
  grid()->setCell(3, kIsbn, "ISBN 979-11-6254-064-0 (pbk.)");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  // Stored under their keys.
  EXPECT_EQ(db().rows("select isbn from BookMng order by idx"),
            (Rows{{"9788932917245"}, {"8932917248"}, {"9791162540640"}}));
}

TEST_F(NewBookUploadTest, OneBadNumberStoresNothingOfTheUpload) {
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  grid()->setAllChecked(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "입력실패.\r\rno 4 : 가격 칸에는 정수만 넣을 수 있습니다: 1만");
  EXPECT_EQ(Stored(), 0);
  EXPECT_TRUE(form_->isEnabled());

  grid()->setCell(3, kPrice, "10000");
  grid()->setCell(3, kAmount, "x");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "입력실패.\r\rno 4 : 수량 칸에는 정수만 넣을 수 있습니다: x");
  EXPECT_EQ(Stored(), 0);

  grid()->setCell(3, kAmount, " 2 ");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Stored(), 4);
}

TEST_F(NewBookUploadTest, TheWindowTakesNoOtherCommandWhileUploading) {
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  for (int r : {0, 1, 2}) grid()->setChecked(r, true);
  bool enabledMeanwhile = true;
  bool closedMeanwhile = true;
  // Runs while the upload shows its progress.
  QTimer::singleShot(0, form_, [&] {
    enabledMeanwhile = form_->isEnabled();
    EXPECT_FALSE(form_->AdvProgressBar1->isHidden());
    QTest::mouseClick(form_->btnElxupupdate, Qt::LeftButton);
    QTest::mouseClick(form_->btnOrderXlsRead, Qt::LeftButton);
    closedMeanwhile = form_->close();
  });
  form_->btnElxupupdateClick();
  EXPECT_FALSE(enabledMeanwhile);
  EXPECT_FALSE(closedMeanwhile);  // the window stays until the upload has stopped
  // The second click started nothing; the close stopped the upload, whose one transaction stored nothing.
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(dialogs_.messages(), QStringList({"창을 닫아 작업을 멈췄습니다. 아무것도 저장하지 않았습니다."}));
  EXPECT_FALSE(form_->isVisible());  // and then it closed
}

TEST_F(NewBookUploadTest, AFailedReadKeepsTheRowsReadBeforeItAndStoresNone) {
  // The second book's price is an error cell: the first book stays to be looked at, no empty rows
  // stand for the books never read, and the list is not stored.
  form_->ReadSheet(Sheet("newbooks_sheet_error.xlsx"));
  ASSERT_EQ(dialogs_.messages().size(), 1);
  // The cell is named as every number message of the window names it, not by its letters ("G3 셀").
  EXPECT_EQ(dialogs_.lastMessage(), "작업이 취소되었습니다. Data확인요망-3행 가격 칸에 오류 값이 있습니다: #N/A");
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kIsbn), "9788932917245");
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());
  EXPECT_TRUE(form_->isEnabled());
  grid()->setAllChecked(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            "파일의 3번째 행부터 읽지 못했습니다. 읽지 못한 행이 있는 목록은 저장하지 않습니다.\r\n파일을 고친 뒤 다시 불러오세요.");
  EXPECT_EQ(Stored(), 0);

  // A file that cannot be opened leaves nothing of the list before it to store.
  form_->ReadSheet(TestKit::TempDir() + "/없는파일.xlsx");
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-"));
  EXPECT_TRUE(grid()->rowIsBlank(0));
  grid()->setAllChecked(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "업로드 할 데이타를 체크해주세요!");
  EXPECT_EQ(Stored(), 0);
  // The whole sheet read again is stored.
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  grid()->setChecked(0, true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Stored(), 1);
}

// A publication date that a formula left at 0 under a date format is no date: it reads and is stored as
// an empty date, never as 1899-12-30.
TEST_F(NewBookUploadTest, ADateFormattedZeroIsNoPublicationDate) {
  const QString book = TestKit::TempDir() + "/zero_date.xlsx";
  auto text = [](const char* ref, const char* t) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
  };
  ASSERT_TRUE(HostileSheets::WriteXlsx(
      book, "<row r=\"1\">" + text("A1", "no") + text("B1", "ISBN") + text("C1", "title") + text("F1", "date") + "</row>"
            "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>9788932917245</v></c>" + text("C2", "zero") +
            "<c r=\"F2\" s=\"1\"><f>IFERROR(VLOOKUP(B2,Z:Z,2,0),0)</f><v>0</v></c></row>"
            "<row r=\"3\"><c r=\"A3\"><v>2</v></c><c r=\"B3\"><v>9791162540640</v></c>" + text("C3", "dated") +
            "<c r=\"F3\" s=\"1\"><v>45356</v></c></row>"));
  form_->ReadSheet(book);
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
  ASSERT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(grid()->cell(0, kPubdate), "");
  EXPECT_EQ(grid()->cell(1, kPubdate), "2024-03-05");
  grid()->setAllChecked(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(db().rows("select title, pubdate from BookMng order by idx"), (Rows{{"zero", ""}, {"dated", "2024-03-05"}}));
}

TEST_F(NewBookUploadTest, PriceAndQuantityAreEditedAsNumbers) {
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  const QModelIndex amount = grid()->model()->index(0, kAmount);
  QAbstractItemDelegate* spin = grid()->itemDelegateForColumn(kAmount);
  ASSERT_TRUE(spin);
  std::unique_ptr<QWidget> editor(spin->createEditor(grid()->viewport(), QStyleOptionViewItem(), amount));
  auto* box = qobject_cast<QSpinBox*>(editor.get());
  ASSERT_TRUE(box);
  spin->setEditorData(box, amount);
  EXPECT_EQ(box->value(), 3);
  box->setValue(12);
  spin->setModelData(box, grid()->model(), amount);
  EXPECT_EQ(grid()->cell(0, kAmount), "12");

  const QModelIndex price = grid()->model()->index(0, kPrice);
  QAbstractItemDelegate* number = grid()->itemDelegateForColumn(kPrice);
  ASSERT_TRUE(number);
  std::unique_ptr<QWidget> line(number->createEditor(grid()->viewport(), QStyleOptionViewItem(), price));
  auto* edit = qobject_cast<QLineEdit*>(line.get());
  ASSERT_TRUE(edit && edit->validator());
  QString typed = "1만";
  int at = 0;
  EXPECT_EQ(edit->validator()->validate(typed, at), QValidator::Invalid);
  typed = "12000";
  EXPECT_EQ(edit->validator()->validate(typed, at), QValidator::Acceptable);
}

TEST(NewBookRow, TrimsCutsAndReadsNumbers) {
  QStringList row(kColumnCount);
  row[kNo] = "7";
  row[kIsbn] = " 9788932917245 ";
  row[kTitle] = " " + QString(201, 'T') + " ";
  row[kAuthor] = QString(100, 'a');
  row[kPub] = QString(51, 'p');
  row[kPubdate] = "  ";
  row[kPrice] = " 12000";
  row[kStatus] = " 품절 ";
  const Book b = BookOf(row);
  EXPECT_EQ(b.isbn, "9788932917245");  // its key
  EXPECT_EQ(b.title, QString(200, 'T'));
  EXPECT_EQ(b.author, QString(100, 'a'));
  EXPECT_EQ(b.pub, QString(50, 'p'));
  EXPECT_EQ(b.pubdate, "");
  EXPECT_EQ(b.price, 12000);
  EXPECT_EQ(b.amount, 0);
  EXPECT_EQ(b.status, " 품절 ");
  for (const char* bad : {"1.5", "1e3"}) {
    row[kPrice] = QString::fromUtf8(bad);
    EXPECT_EQ(TestKit::ErrorOf([&] { BookOf(row); }), QStringLiteral("가격 칸에는 정수만 넣을 수 있습니다: %1").arg(bad));
  }
  // A cut never splits a character of two UTF-16 units (an emoji, a rare Han character): half of one
  // would be stored as "?".
  const QString emoji = QString::fromUtf8("😀"), han = QString::fromUtf8("𠀀");
  row[kPrice] = "";
  row[kTitle] = QString(199, 'T') + emoji;
  row[kAuthor] = QString(99, 'a') + han + "b";
  row[kPub] = QString(48, 'p') + emoji + "q";
  const Book cut = BookOf(row);
  EXPECT_EQ(cut.title, QString(199, 'T'));
  EXPECT_EQ(cut.author, QString(99, 'a'));
  EXPECT_EQ(cut.pub, QString(48, 'p') + emoji);
}

TEST(NewBookRow, PricesAndQuantitiesAreDecimalTrimmedAndGrouped) {
  const struct {
    const char* text;
    QString got;  // the value read, or the words after the column's title
  } cases[] = {
      {"$12", QStringLiteral("칸에는 정수만 넣을 수 있습니다: $12")},
      {" 5 ", "5"},
      {"1,000", "1000"},
      {"2147483648", QStringLiteral("칸의 값이 너무 큽니다 (2147483647까지): 2147483648")},
      {"abc", QStringLiteral("칸에는 정수만 넣을 수 있습니다: abc")},
      {"", "0"},
      {" ", "0"},
      {"-5", QStringLiteral("칸의 값이 너무 작습니다 (0부터): -5")},
      {"0", "0"},
      {"1e3", QStringLiteral("칸에는 정수만 넣을 수 있습니다: 1e3")},
      {"12,34", QStringLiteral("칸에는 정수만 넣을 수 있습니다: 12,34")},
  };
  for (const auto& c : cases)
    for (const int column : {kPrice, kAmount}) {
      QStringList row(kColumnCount);
      row[column] = QString::fromUtf8(c.text);
      const QString got = TestKit::ErrorOf([&] {
        const Book b = BookOf(row);
        throw AppError(QString::number(column == kPrice ? b.price : b.amount));
      });
      const QString expected = c.got.startsWith(QStringLiteral("칸")) ? Titles().at(column) + ' ' + c.got : c.got;
      EXPECT_EQ(got, expected) << column << " " << c.text;
    }
}

TEST_F(NewBookUploadTest, APastedPriceIsStoredAsItsDecimalNumber) {
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  grid()->setChecked(0, true);
  grid()->setCell(0, kPrice, "$12");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "입력실패.\r\rno 1 : 가격 칸에는 정수만 넣을 수 있습니다: $12");
  EXPECT_EQ(Stored(), 0);
  grid()->setCell(0, kPrice, " 12,000 ");
  grid()->setCell(0, kAmount, "1,000 ");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(db().scalar("select concat(price, '/', amount) from BookMng").toString(), "12000/1000");
}

// What a clerk types into the price and quantity cells, through the upload: the stored number, or the
// refusal naming the row, with nothing stored.
TEST_F(NewBookUploadTest, TypedPricesAndQuantitiesAreStoredAsTheirNumbersNeverBelowZero) {
  const struct {
    const char* typed;
    QString stored;  // or the words after the column's title
  } cases[] = {
      {"-5", QStringLiteral("칸의 값이 너무 작습니다 (0부터): -5")},
      {"0", "0"},
      {" 5 ", "5"},
      {"1,000", "1000"},
      {"1e3", QStringLiteral("칸에는 정수만 넣을 수 있습니다: 1e3")},
      {"12,34", QStringLiteral("칸에는 정수만 넣을 수 있습니다: 12,34")},
      {"2147483648", QStringLiteral("칸의 값이 너무 큽니다 (2147483647까지): 2147483648")},
  };
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  grid()->setChecked(0, true);
  for (const auto& c : cases)
    for (const int column : {kPrice, kAmount}) {
      db().exec("delete from BookMng");
      grid()->setCell(0, kPrice, "9800");
      grid()->setCell(0, kAmount, "3");
      grid()->setCell(0, column, QString::fromUtf8(c.typed));
      dialogs_.clear();
      form_->btnElxupupdateClick();
      if (c.stored.startsWith(QStringLiteral("칸"))) {
        EXPECT_EQ(dialogs_.messages(),
                  QStringList{QStringLiteral("입력실패.\r\rno 1 : %1 %2").arg(Titles().at(column), c.stored)})
            << c.typed;
        EXPECT_EQ(Stored(), 0) << c.typed;
      } else {
        EXPECT_EQ(dialogs_.messages(), QStringList{"저장완료!"}) << c.typed;
        EXPECT_EQ(db().rows("select price, amount from BookMng"),
                  Rows({column == kPrice ? QStringList{c.stored, "3"} : QStringList{"9800", c.stored}}))
            << c.typed;
      }
    }
}

TEST_F(NewBookUploadTest, FitsItsOpeningSizeAndRendersWithoutCrashOrStrayDialog) {
  form_->ReadSheet(Sheet("newbooks_sheet.xlsx"));
  grid()->setChecked(0, true);
  grid()->setChecked(2, true);
  TestKit::SavePicture(form_, QStringLiteral("TfrmRegBook"));
  EXPECT_LE(form_->minimumSizeHint().width(), 1515);  // fits the size its command opens it at
}
