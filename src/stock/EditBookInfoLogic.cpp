/*
 * Checks the six book boxes, turns a price text into a number, counts the other order lines an
 * ISBN change would duplicate, reads a stored line and writes it back. The editor calls Check
 * first, then SameLines and SameLinesQuestion, then Save. StoredBook fills the boxes and records
 * the Loaded snapshot that Save later writes over. Save runs inside FormEdit::Save; when sameSeen
 * is false it first takes the office's save turn and counts the same lines again. The line is then
 * locked for update and written in one transaction.
 */
#include "stock/EditBookInfoLogic.h"

#include "app/OfficeTables.h"
#include "app/SameRow.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineSteps.h"
#include "stock/OrderMngLogic.h"
#include "stock/StockCommon.h"

namespace EditBookInfo {

std::optional<Problem> Check(const BookInfo& b) {
  // Listed in the window's box order, so the first empty box found is the one the editor focuses.
  const std::pair<const QString*, Problem> boxes[] = {
      {&b.title, {Field::Title, QStringLiteral("도서명을 입력해 주세요")}},
      {&b.author, {Field::Author, QStringLiteral("저자를을 입력해 주세요")}},
      {&b.pub, {Field::Pub, QStringLiteral("출판사를 입력해 주세요")}},
      {&b.pubdate, {Field::Pubdate, QStringLiteral("출판일을 입력해 주세요")}},
      {&b.price, {Field::Price, QStringLiteral("가격을 입력해 주세요")}},
      {&b.isbn, {Field::Isbn, QStringLiteral("ISBN을 입력해 주세요")}},
  };
  // A box holding only blanks counts as empty; the first such box ends the check.
  for (const auto& [text, problem] : boxes)
    if (Trim(*text).isEmpty()) return problem;
  // Counted by its key: hyphens, blanks and a qualifier are no digits of it.
  if (const qsizetype n = IsbnKey(b.isbn).size(); n != 10 && n != 13)
    return Problem{Field::Isbn, QStringLiteral("ISBN 자리수가 맞지 않습니다. 확인해주세요.")};
  return std::nullopt;
}

double PriceValue(const QString& text) { return CellNonNegativeFloat(text, QStringLiteral("가격")); }

QString ReceivedIsbnText() {
  return QStringLiteral("입고 때 재고에서 뺀 주문건은 ISBN을 바꿀 수 없습니다. 입고취소 후 ISBN을 고쳐 주세요.");
}

// Reads the line's customer and stored ISBN within the office's write condition. It probes SameRow
// with the customer and the new ISBN, and with the customer and the trimmed title. The line's own
// idx is excluded.
int SameLines(SqlConnection& db, const TLoginContext& login, const QString& idxText, const BookInfo& b) {
  Binds own{{QStringLiteral(":IDX"), StrToInt(idxText)}};
  const QString office = OfficeTables::WriteCondition(login, QStringLiteral("OrderDetailMng_2"), own);
  const Rows line = db.rows(
      QStringLiteral("select odjumuncom, odisbn from OrderDetailMng_2 where idx = :IDX") + office, own);
  // No line of the office has this idx: nothing to compare, and Save reports the missing line
  // itself.
  if (line.isEmpty()) return 0;
  const QString before = line[0].value(1);
  // The same key, or the ISBN-10 and ISBN-13 forms of one book, keeps the line's book, so nothing
  // is asked.
  if (IsbnKey(before) == IsbnKey(b.isbn) || SameIsbn(before, b.isbn)) return 0;
  const SameRow::Found found =
      SameRow::Look(db, SameRow::Of(SameRow::Table::OrderLines), login.OfficeCode,
                    {SameRow::Probe{{line[0].value(0), b.isbn}, {line[0].value(0), Trim(b.title)}, Trim(idxText)}});
  // Takes the first probe's count, or 0 when SameRow returns no counts.
  return found.count.value(0);
}

QString SameLinesQuestion(const BookInfo& b, int lines) {
  return QStringLiteral("%1 이미 저장된 주문건이 %2건 있습니다: %3\r\n그래도 수정하시겠습니까?")
      .arg(SameRow::Of(SameRow::Table::OrderLines).byKey)
      .arg(lines)
      .arg(IsbnKey(b.isbn));
}

std::optional<BookInfo> StoredBook(SqlConnection& db, const TLoginContext& login, const QString& idxText,
                                   FormEdit::Loaded* loaded) {
  qint64 idx = 0;
  // A key that is no whole number reads nothing and leaves loaded untouched.
  if (!TryStrToInt64(Trim(idxText), idx)) return std::nullopt;
  Binds b{{QStringLiteral(":IDX"), idx}};
  const QString office = OfficeTables::WriteCondition(login, QStringLiteral("OrderDetailMng_2"), b);
  Rows rows = db.rows(QStringLiteral("select odtitle, odauthor, odpub, odpubdate, format(odprice,2), odisbn, idx, ") +
                          FormEdit::LoadedColumns(FormEdit::Table::OrderLineBooks) +
                          QStringLiteral(" from OrderDetailMng_2 where idx = :IDX") + office,
                      b);
  if (rows.isEmpty()) return std::nullopt;
  // The first six columns are the book values; the columns from index 6 on (idx and FormEdit's
  // loaded columns) become the snapshot.
  const FormEdit::Loaded read = FormEdit::TakeLoaded(rows.first(), 6);
  if (loaded) *loaded = read;
  const Row& r = rows.first();
  return BookInfo{r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5)};
}

FormEdit::Written Save(SqlConnection& db, const TLoginContext& login, const QString& idxText, const BookInfo& b,
                       FormEdit::Loaded& loaded, const FormEdit::Ask& ask, std::optional<bool> sameSeen) {
  const int idx = StrToInt(idxText);
  // Parsed before any lock or transaction, so a bad price throws before anything is written.
  const double price = PriceValue(b.price);
  // The book's data, no step of the line.
  const QStringList written{QStringLiteral("odisbn"), QStringLiteral("odtitle"), QStringLiteral("odauthor"),
                            QStringLiteral("odpub"), QStringLiteral("odpubdate"), QStringLiteral("odprice")};
  LineSteps::Refuse(LineSteps::Command::BookInfo, 0, written);
  const FormEdit::WorkName work(QStringLiteral("도서정보 수정"));
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    // An edit the clerk was told makes no line the same as another holds so in the office's saving turn.
    std::optional<NamedLock> turn;
    // Without sameSeen, or when the clerk already agreed to same lines, no turn is taken and
    // nothing is counted again.
    if (sameSeen && !*sameSeen) {
      turn.emplace(db, OrderMng::SaveTurnName(login));
      OrderMng::TakeSaveTurn(*turn);
      // Counted again under the turn: a line stored meanwhile by another station refuses this
      // save.
      if (SameLines(db, login, idxText, b) > 0) throw AppError(OrderMng::StoredMeanwhileText());
    }
    FormEdit::Outcome outcome;
    Stock::InTransaction(db, [&] {
      OfficeTables::RefuseOthers(db, login, QStringLiteral("OrderDetailMng_2"), {idxText}, QStringLiteral("수정"));
      Binds own;
      const QString office = OfficeTables::WriteCondition(login, QStringLiteral("OrderDetailMng_2"), own);
      // A receipt's cancel gives its copies back to the stock row of the line's ISBN: a line whose receipt
      // took copies keeps that ISBN until the receipt is cancelled. The row lock holds off a receipt
      // until this save ends.
      const Rows line = db.rows(QStringLiteral("select odisbn, odipgo is not null, "
                                               " coalesce(odipgostock, odipgoamount) from OrderDetailMng_2 "
                                               " where idx = :IDX") + office + QStringLiteral(" for update"),
                                [&] {
                                  Binds b = own;
                                  b.emplace_back(QStringLiteral(":IDX"), idx);
                                  return b;
                                }());
      const QString isbn = IsbnKey(b.isbn);
      // Another form of the same book (its ISBN-10 for its ISBN-13) leads to the same stock row.
      const QString before = line.isEmpty() ? QString() : line[0].value(0);
      const bool sameBook = IsbnKey(before) == isbn || SameIsbn(before, b.isbn);
      // Refused only when the new ISBN is another book, the line has a receipt, and that receipt
      // took more than 0 copies. For example, a stock column of 3 refuses the change, while 0 lets
      // it through.
      if (!line.isEmpty() && !sameBook && line[0].value(1) == QStringLiteral("1") && line[0].value(2).toInt() > 0)
        throw AppError(ReceivedIsbnText());
      // In the same order as `written`, so each column name is paired with its value by index.
      const QVariant values[] = {BindText(isbn),           BindText(Trim(b.title)),   BindText(Trim(b.author)),
                                 BindText(Trim(b.pub)),    BindText(Trim(b.pubdate)), price};
      FormEdit::Values set;
      for (int i = 0; i < written.size(); ++i) set.emplace_back(written[i], values[i]);
      outcome = FormEdit::Update(db, FormEdit::Table::OrderLineBooks, &login, over, idx, set);
    });
    // Released only after the transaction has returned.
    if (turn) turn->release();
    return outcome;
  });
}

}  // namespace EditBookInfo
