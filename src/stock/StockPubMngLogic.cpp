/*
 * The widget-free side of the publisher stock view: grid titles, status choices, criteria checking
 * and the query. CheckCriteria is meant to run before Search. Search converts the stock bounds
 * with GroupedInt, and IsBound has already tried that conversion on them. The SQL text this file
 * adds is fixed, and the status and stock bounds go in as named binds in b.
 */
#include "stock/StockPubMngLogic.h"

#include "platform/CellValues.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/BookCatalogue.h"
#include "stock/StockCommon.h"

namespace StockPubMng {

namespace {
// A stock bound as the search binds it (GroupedInt): a whole number, never pasted into the statement.
bool IsBound(const QString& text) {
  // The converted value is dropped; only whether TryGroupedInt succeeds matters.
  int v = 0;
  return TryGroupedInt(text, v);
}
}  // namespace

const QStringList& Titles() {
  // Eleven titles, one per Column value from kCheck to kIdx, in the same order; the first is empty
  // for the tick column.
  static const QStringList t{QString(),
                             QStringLiteral("no"),
                             QStringLiteral("ISBN"),
                             QStringLiteral("서명"),
                             QStringLiteral("저자"),
                             QStringLiteral("출판사"),
                             QStringLiteral("출판일"),
                             QStringLiteral("가격"),
                             QStringLiteral("수량"),
                             QStringLiteral("상태"),
                             QStringLiteral("idx")};
  return t;
}

const QStringList& StatusItems() {
  static const QStringList t{QString(), QStringLiteral("품절"), QStringLiteral("절판"), QStringLiteral("미간"),
                             QStringLiteral("주문제작"), QStringLiteral("보류")};
  return t;
}

// The text filters' problems keep their field.
static_assert(static_cast<int>(Field::Isbn) == static_cast<int>(BookCatalogue::TextField::Isbn) &&
              static_cast<int>(Field::Title) == static_cast<int>(BookCatalogue::TextField::Title) &&
              static_cast<int>(Field::Author) == static_cast<int>(BookCatalogue::TextField::Author));

std::optional<Problem> CheckCriteria(const Criteria& c) {
  // Checks run in a fixed order and stop at the first problem. Missing filter text comes first,
  // then the stock bounds. The static_assert above lets the cast keep the text field's identity.
  if (const auto missing = BookCatalogue::MissingText(c))
    return Problem{static_cast<Field>(missing->first), missing->second};
  // With 재고건수 unticked, the bounds are not checked at all, and Search ignores them too.
  if (c.byCount) {
    // Both bounds empty, e.g. atLeast " " and atMost "", is reported on the at-least edit.
    if (Trim(c.atLeast).isEmpty() && Trim(c.atMost).isEmpty())
      return Problem{Field::AtLeast, QStringLiteral("재고 수량입력부에 적어도 1곳에 입력해주세요!")};
    // With atLeast "abc" and atMost "x", only the at-least edit is reported, because this check
    // returns first.
    if (!Trim(c.atLeast).isEmpty() && !IsBound(c.atLeast))
      return Problem{Field::AtLeast, QStringLiteral("재고 수량은 숫자로 입력해주세요!")};
    if (!Trim(c.atMost).isEmpty() && !IsBound(c.atMost))
      return Problem{Field::AtMost, QStringLiteral("재고 수량은 숫자로 입력해주세요!")};
  }
  return std::nullopt;
}

Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c) {
  Binds b;
  // "1=1" lets every later condition start with " and" whether or not any came before it.
  QString sql = QStringLiteral("select isbn, title, author, pub, pubdate, price, amount, status, idx "
                               " from BookMng where 1=1 ") +
                Stock::OfficeCondition(Stock::OfficeScope::LoginOffice, login, QStringLiteral("BookMng"), b);
  sql += BookCatalogue::TextConditions(c, true, b);
  if (c.byPubdate) sql += BookCatalogue::PubdateCondition(c.pubFrom, c.pubTo, b);
  if (c.byStatus) {
    sql += QStringLiteral(" and status = :status ");
    b.emplace_back(QStringLiteral(":status"), BindText(Trim(c.status)));
  }
  // Fixed text with no bind: "유" becomes amount > 0, "무" becomes amount = 0.
  if (c.byStock) sql += c.inStock ? QStringLiteral(" and amount > 0 ") : QStringLiteral(" and amount = 0 ");
  if (c.byCount) {
    // Each bound is added on its own. For example, atLeast "5" with atMost empty gives only amount
    // >= 5.
    if (!Trim(c.atLeast).isEmpty()) {
      sql += QStringLiteral(" and amount >= :atleast ");
      b.emplace_back(QStringLiteral(":atleast"), GroupedInt(c.atLeast));
    }
    if (!Trim(c.atMost).isEmpty()) {
      sql += QStringLiteral(" and amount <= :atmost ");
      b.emplace_back(QStringLiteral(":atmost"), GroupedInt(c.atMost));
    }
  }
  // Passes ":reg" as the bind-name prefix for the registration date range.
  if (c.byRegdate) sql += Stock::DateRangeCondition(QStringLiteral("regdate"), c.regFrom, c.regTo, QStringLiteral(":reg"), b);
  // Rows come in row key order, which is the order fill numbers them.
  return db.rows(sql + QStringLiteral(" order by idx"), b);
}

}  // namespace StockPubMng
