#include "stock/RegBookLogic.h"

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/StockCommon.h"

namespace RegBook {

const QStringList& Titles() {
  static const QStringList t{QString(),
                             QStringLiteral("no"),
                             QStringLiteral("ISBN"),
                             QStringLiteral("서명"),
                             QStringLiteral("저자"),
                             QStringLiteral("출판사"),
                             QStringLiteral("출판일"),
                             QStringLiteral("가격"),
                             QStringLiteral("수량"),
                             QStringLiteral("상태(품절..)"),
                             QStringLiteral("책소개"),
                             QStringLiteral("목차"),
                             QStringLiteral("저자소개")};
  return t;
}

void ReadBookSheet(const QString& fileName, const std::function<void(int rows)>& begin,
                   const std::function<void(int index, const QStringList& texts)>& row) {
  const SheetReader sheet(fileName);
  const int rows = std::max(0, sheet.lastRowIn(kNo, kColumnCount - 1) - 1);
  if (begin) begin(rows);
  for (int i = 0; i < rows; ++i) {
    QStringList texts;
    texts.reserve(kColumnCount - 1);
    for (int c = kNo; c < kColumnCount; ++c) texts << sheet.cell(i + 2, c);
    if (row) row(i, texts);
  }
}

Book BookOf(const QStringList& gridRow) {
  Book b;
  b.isbn = gridRow.value(kIsbn);
  b.title = CutAtChar(Trim(gridRow.value(kTitle)), 200);
  b.author = CutAtChar(Trim(gridRow.value(kAuthor)), 100);
  b.pub = CutAtChar(Trim(gridRow.value(kPub)), 50);
  b.pubdate = Trim(gridRow.value(kPubdate));
  b.price = EmptyIsZero(CellGroupedInt, gridRow.value(kPrice), Titles().at(kPrice));
  b.amount = EmptyIsZero(CellGroupedInt, gridRow.value(kAmount), Titles().at(kAmount));
  b.status = gridRow.value(kStatus);
  b.bookintro = gridRow.value(kIntro);
  b.bookindex = gridRow.value(kIndex);
  b.bookauthorintro = gridRow.value(kAuthorIntro);
  return b;
}

int Upload(SqlConnection& db, const TLoginContext& login, const Rows& gridRows, const QDateTime& regdate,
           const std::function<void(int index)>& progress) {
  // Whole seconds, so that every row stores exactly the same time.
  const QDateTime time(regdate.date(), QTime(regdate.time().hour(), regdate.time().minute(), regdate.time().second()));
  int inserted = 0;
  Stock::InTransaction(db, [&] {
    for (int i = 0; i < gridRows.size(); ++i) {
      const QStringList& r = gridRows.at(i);
      try {
        const Book b = BookOf(r);
        db.exec(QStringLiteral("insert into BookMng (isbn, title, author, pub, pubdate, price, amount, bookintro, "
                               "bookindex, bookauthorintro, id, officecode, regdate, status ) values (:ISBN, :TITLE, "
                               ":AUTHOR, :PUB, :PUBDATE, :PRICE, :AMOUNT, :BOOKINTRO, :BOOKINDEX, :BOOKAUTHORINTRO, "
                               ":ID, :OFFICECODE, :REGDATE, :STATUS)"),
                {{QStringLiteral(":ISBN"), BindText(b.isbn)},
                 {QStringLiteral(":TITLE"), BindText(b.title)},
                 {QStringLiteral(":AUTHOR"), BindText(b.author)},
                 {QStringLiteral(":PUB"), BindText(b.pub)},
                 {QStringLiteral(":PUBDATE"), BindText(b.pubdate)},
                 {QStringLiteral(":PRICE"), b.price},
                 {QStringLiteral(":AMOUNT"), b.amount},
                 {QStringLiteral(":BOOKINTRO"), BindText(b.bookintro)},
                 {QStringLiteral(":BOOKINDEX"), BindText(b.bookindex)},
                 {QStringLiteral(":BOOKAUTHORINTRO"), BindText(b.bookauthorintro)},
                 {QStringLiteral(":ID"), BindText(login.UserId)},
                 {QStringLiteral(":OFFICECODE"), BindText(login.OfficeCode)},
                 {QStringLiteral(":REGDATE"), time},
                 {QStringLiteral(":STATUS"), BindText(b.status)}});
      } catch (const AppError& e) {
        const QString no = Trim(r.value(kNo));
        throw AppError(QStringLiteral("no %1 : %2").arg(no.isEmpty() ? QString::number(i + 1) : no, e.message()));
      }
      ++inserted;
      if (progress) progress(i);
    }
  });
  return inserted;
}

}  // namespace RegBook
