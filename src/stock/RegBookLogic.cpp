/*
 * Reads a sheet of new books into rows of texts, turns one grid row into a book's catalogue
 * fields, and stores ticked rows into BookMng. Callers read the sheet with ReadBookSheet. Before
 * asking the clerk, they may check rows with WithoutIsbn and StoredBefore, and then pass the count
 * they showed to Upload. Upload takes a named database lock, counts again under it, and inserts
 * every row through BookOf in one transaction, so a failing row leaves none of the upload stored.
 */
#include "stock/RegBookLogic.h"

#include <QSet>
#include <algorithm>

#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/StockCommon.h"

namespace RegBook {

// Index c holds the title of column c, and index 0, the tick column, has none. These titles name
// the cell or field in sheet and number errors.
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
  // The result of lastLineRow is taken as a 1-based sheet row, less one for the title row. Data
  // ending on sheet row 5 gives 4 rows, read from sheet rows 2 to 5 through i + 2 below. A sheet
  // holding only titles gives 0 rather than a negative count.
  const int rows = std::max(0, sheet.lastLineRow({kIsbn, kTitle}, kNo, kColumnCount - 1) - 1);
  // begin runs once, before any row. Either callback may be empty, and the sheet is still read
  // through.
  if (begin) begin(rows);
  for (int i = 0; i < rows; ++i) {
    QStringList texts;
    texts.reserve(kColumnCount - 1);
    // texts[0] holds column kNo, so a grid row built from these texts puts them from column 1 on
    // and leaves column 0 to the tick.
    for (int c = kNo; c < kColumnCount; ++c) texts << Stock::SheetCell(sheet, i + 2, c, Titles().at(c));
    if (row) row(i, texts);
  }
}

Book BookOf(const QStringList& gridRow) {
  Book b;
  // value() yields an empty string past the row's end, so a short row gives empty text fields and
  // 0 for price and quantity.
  b.isbn = IsbnKey(gridRow.value(kIsbn));
  b.title = CutAtChar(Trim(gridRow.value(kTitle)), 200);
  b.author = CutAtChar(Trim(gridRow.value(kAuthor)), 100);
  b.pub = CutAtChar(Trim(gridRow.value(kPub)), 50);
  b.pubdate = Trim(gridRow.value(kPubdate));
  b.price = EmptyIsZero(CellNonNegativeInt, gridRow.value(kPrice), Titles().at(kPrice));
  b.amount = EmptyIsZero(CellNonNegativeInt, gridRow.value(kAmount), Titles().at(kAmount));
  // Status and the three long texts are bound exactly as typed, neither trimmed nor cut.
  b.status = gridRow.value(kStatus);
  b.bookintro = gridRow.value(kIntro);
  b.bookindex = gridRow.value(kIndex);
  b.bookauthorintro = gridRow.value(kAuthorIntro);
  return b;
}

// Uses the same IsbnKey test as BookOf, so exactly the rows that Upload would refuse for a missing
// ISBN are listed.
QList<int> WithoutIsbn(const Rows& gridRows) {
  QList<int> rows;
  for (int i = 0; i < gridRows.size(); ++i)
    if (IsbnKey(gridRows[i].value(kIsbn)).isEmpty()) rows << i;
  return rows;
}

SameRow::Found HeldRows(SqlConnection& db, const TLoginContext& login, const Rows& gridRows) {
  QList<SameRow::Probe> probes;
  probes.reserve(gridRows.size());
  // There is one probe per row in the same order, so found index i is grid row i. Only the ISBN
  // text goes in, and the other probe parts stay empty.
  for (const QStringList& r : gridRows) probes.append({{r.value(kIsbn)}, {}, {}});
  return SameRow::Look(db, SameRow::Of(SameRow::Table::Catalogue), login.OfficeCode, probes);
}

int StoredBefore(SqlConnection& db, const TLoginContext& login, const Rows& gridRows) {
  // Counts the probes whose book the catalogue already stores.
  return static_cast<int>(HeldRows(db, login, gridRows).stored().size());
}

QString NoIsbnText(const QString& rows) {
  return QStringLiteral("ISBN이 없는 도서는 저장할 수 없습니다: %1\r\n체크를 풀거나 ISBN을 넣은 뒤 다시 저장해 주세요.").arg(rows);
}

QString StoredMeanwhileText() {
  return QStringLiteral("그 사이에 다른 자리에서 체크한 도서를 저장했습니다. 저장하지 않았습니다.\r\r다시 저장하면 저장된 도서를 "
                        "알려 드립니다.");
}

int Upload(SqlConnection& db, const TLoginContext& login, const Rows& gridRows, const QDateTime& regdate,
           const std::function<void(int index)>& progress, std::optional<int> storedSeen) {
  // Whole seconds, so that every row stores exactly the same time.
  const QDateTime time(regdate.date(), QTime(regdate.time().hour(), regdate.time().minute(), regdate.time().second()));
  // Stations storing books into the catalogue take turns, so that the look at what it holds stays true
  // until these books are in.
  NamedLock lock(db, QStringLiteral("folioark_bookmng"));
  // Taken before the recount below, so no other station can store books between that recount and
  // these inserts. The text tells the clerk that another station is storing and to try again
  // later.
  lock.take(60, QStringLiteral("다른 자리에서 도서를 저장하는 중입니다. 잠시 뒤 다시 저장해 주십시오."));
  // Refuses only when more rows are stored now than the clerk was shown. Seen 2 and now 3 throws
  // before any insert, while an equal or smaller count goes ahead.
  if (storedSeen && StoredBefore(db, login, gridRows) > *storedSeen) throw AppError(StoredMeanwhileText());
  int inserted = 0;
  // An AppError thrown inside leaves the transaction, so no row of this upload stays stored.
  Stock::InTransaction(db, [&] {
    for (int i = 0; i < gridRows.size(); ++i) {
      const QStringList& r = gridRows.at(i);
      try {
        const Book b = BookOf(r);
        // The catalogue is searched and ordered from by ISBN: a book without one is never stored empty.
        if (b.isbn.isEmpty()) throw AppError(NoIsbnText(Titles().at(kIsbn) + QStringLiteral(" '") + Trim(r.value(kIsbn)) + u'\''));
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
        // Prefixes the row's no cell, or its 1-based position when that cell is empty. The fifth
        // row with an empty no reads "no 5 : " and then the message.
        throw AppError(QStringLiteral("no %1 : %2").arg(no.isEmpty() ? QString::number(i + 1) : no, e.message()));
      }
      // Counted only after the insert has run, so whenever Upload returns the count equals
      // gridRows.size().
      ++inserted;
      if (progress) progress(i);
    }
  });
  // Released once the transaction has finished, so another station's recount under the lock sees
  // these books.
  lock.release();
  return inserted;
}

}  // namespace RegBook
