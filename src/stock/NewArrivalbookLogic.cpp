/*
 * Builds the new-book catalogue search and what is done with its result. The three category lists
 * come from BookMng_category. CheckCriteria refuses an incomplete filter before Search builds a
 * BookMng query with named binds, and PeriodBounds supplies the publication-date range that Search
 * always applies. WithinBudget and PriceValue read the price column of the found rows. ExportRows
 * and WriteExport turn ticked grid rows into a workbook of the kExported columns, titled from
 * Titles. The Column enum indexes Titles, kExported and the grid rows alike, so a change to it
 * moves all three.
 */
#include "stock/NewArrivalbookLogic.h"

#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SheetWriter.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/BookCatalogue.h"
#include "stock/StockCommon.h"

namespace NewArrivalbook {

namespace {
// The columns the workbook takes, in its order.
const QList<int> kExported = {kNo, kIsbn, kTitle, kAuthor, kPub, kPubdate, kPrice, kCategory1, kCategory2, kCategory3};

// Each query here selects a single column, so only the first cell of each row is kept, in the
// query's own order.
QStringList FirstColumn(const Rows& rows) {
  QStringList out;
  out.reserve(rows.size());
  for (const Row& r : rows) out << r.value(0);
  return out;
}
}  // namespace

// Entry c is the title of grid column c, 14 entries to match kColumnCount; the check column's
// title is empty.
const QStringList& Titles() {
  static const QStringList t{QString(),           QStringLiteral("연번"),   QStringLiteral("ISBN"),
                             QStringLiteral("서명"), QStringLiteral("저자"),   QStringLiteral("출판사"),
                             QStringLiteral("출판일"), QStringLiteral("가격"), QStringLiteral("책소개"),
                             QStringLiteral("목차"), QStringLiteral("분류1"),  QStringLiteral("분류2"),
                             QStringLiteral("분류3"), QStringLiteral("등록업체")};
  return t;
}

QStringList FirstLevels(SqlConnection& db) {
  return FirstColumn(db.rows(QStringLiteral("select category1 from BookMng_category group by category1 order by category1")));
}

QStringList SecondLevels(SqlConnection& db, const QString& first) {
  return FirstColumn(db.rows(QStringLiteral("select category2 from BookMng_category where category1 = :c "
                                            "group by category2 order by category2"),
                             {{QStringLiteral(":c"), BindText(first)}}));
}

// Only the second level filters, so a second-level name that appears under two first levels lists
// the third levels of both.
QStringList ThirdLevels(SqlConnection& db, const QString& second) {
  return FirstColumn(db.rows(QStringLiteral("select category3 from BookMng_category where category2 = :c "
                                            "group by category3 order by category3"),
                             {{QStringLiteral(":c"), BindText(second)}}));
}

// The text filters' problems keep their field.
static_assert(static_cast<int>(Field::Isbn) == static_cast<int>(BookCatalogue::TextField::Isbn) &&
              static_cast<int>(Field::Title) == static_cast<int>(BookCatalogue::TextField::Title) &&
              static_cast<int>(Field::Author) == static_cast<int>(BookCatalogue::TextField::Author));

// The checks run in a fixed order (text filters, publisher, budget, category), and only the first
// problem found is returned. The cast of the text field relies on the static_assert above.
std::optional<Problem> CheckCriteria(const Criteria& c) {
  if (const auto missing = BookCatalogue::MissingText(c))
    return Problem{static_cast<Field>(missing->first), missing->second};
  if (c.byPub && Trim(c.pub).isEmpty()) return Problem{Field::Pub, QStringLiteral("출판사명을 입력해주세요!")};
  if (c.byBudget) {
    if (BlankCell(c.budget)) return Problem{Field::Budget, QStringLiteral("설정금액을 입력해주세요!")};
    try {
      // Called only for its throw: the value is dropped, and the AppError's message becomes the
      // problem.
      BudgetValue(c.budget);
    } catch (const AppError& e) {
      return Problem{Field::Budget, e.message()};
    }
  }
  // Only the first level is required; the second and third levels are each optional.
  if (c.byCategory && !c.category1)
    return Problem{Field::Category, QStringLiteral("최소한 분류1은 선택하세요.")};
  return std::nullopt;
}

// Each preset ends on today and counts back, for example Month1 gives today minus 30 days to
// today. Free returns the typed from and to unchanged.
std::pair<QDate, QDate> PeriodBounds(const Criteria& c, const QDate& today) {
  switch (c.period) {
    case Period::Days15: return {today.addDays(-15), today};
    case Period::Month1: return {today.addDays(-30), today};
    case Period::Months3: return {today.addDays(-90), today};
    case Period::Free: break;
  }
  return {c.from, c.to};
}

// "where 1=1" lets every later condition start with " and", whichever filters are on. b gathers
// the binds as the conditions are added. The 12 selected columns fill grid columns kIsbn through
// kOffice in order.
Rows Search(SqlConnection& db, const Criteria& c, const QDate& today) {
  Binds b;
  QString sql = QStringLiteral(
      "select isbn, title, author, pub, pubdate, price, bookintro, bookindex, category1, category2, category3, officecode "
      " from BookMng where 1=1 ");
  sql += BookCatalogue::TextConditions(c, false, b);
  if (c.byPub) sql += BookCatalogue::ContainsCondition(QStringLiteral("pub"), QStringLiteral(":pub"), c.pub, b);
  // The second and third levels are each added on their own, and only when the first level is set.
  if (c.byCategory && c.category1) {
    sql += QStringLiteral(" and category1 = :category1 ");
    b.emplace_back(QStringLiteral(":category1"), BindText(*c.category1));
    if (c.category2) {
      sql += QStringLiteral(" and category2 = :category2 ");
      b.emplace_back(QStringLiteral(":category2"), BindText(*c.category2));
    }
    if (c.category3) {
      sql += QStringLiteral(" and category3 = :category3 ");
      b.emplace_back(QStringLiteral(":category3"), BindText(*c.category3));
    }
  }
  // The date range is always applied, including for Free.
  const auto [from, to] = PeriodBounds(c, today);
  sql += BookCatalogue::PubdateCondition(from, to, b);
  // Newest first whatever form the date is stored in; equal dates in the order they were stored.
  sql += QStringLiteral(" order by ") + BookCatalogue::PubdateKey() + QStringLiteral(" desc, idx");
  return db.rows(sql, b);
}

int BudgetValue(const QString& text) { return CellNonNegativeInt(text, QStringLiteral("설정금액")); }

// The scan stops at the first row that pushes the total over the budget, and cheaper rows after it
// are not counted. For example, prices 3000, 5000 and 4000 with a budget of 8000 give running
// totals of 3000 and 8000 (equal is allowed), then 12000 breaks, so the result is 2. Unparsable
// prices add 0.
int WithinBudget(const Rows& rows, int priceAt, qint64 budget) {
  qint64 total = 0;
  int n = 0;
  for (const Row& r : rows) {
    total += PriceValue(r.value(priceAt));
    if (total > budget) break;
    ++n;
  }
  return n;
}

// A failed parse and a value of 0 or less both give 0.
qint64 PriceValue(const QString& cell) {
  int v = 0;
  return TryGroupedInt(cell, v) && v > 0 ? v : 0;
}

// The first output row holds the titles of the kExported columns. In each book row, a price cell
// that parses is rewritten as plain digits ("9,800" becomes "9800"); every other cell is copied as
// it is.
QList<QStringList> ExportRows(const Rows& ticked) {
  QList<QStringList> out;
  out.reserve(ticked.size() + 1);
  QStringList titles;
  for (int c : kExported) titles << Titles().at(c);
  out << titles;
  for (const Row& r : ticked) {
    QStringList cells;
    for (int c : kExported) {
      int price = 0;
      cells << (c == kPrice && TryGroupedInt(r.value(c), price) ? QString::number(price) : r.value(c));
    }
    out << cells;
  }
  return out;
}

// List indexes 1 and 5 are kIsbn and kPubdate in kExported's order, so reordering kExported means
// moving these too.
void WriteExport(const QString& fileName, const Rows& ticked) {
  // Sheet columns 1 (ISBN) and 5 (date) stay text, as the ISBN written with a leading quote did.
  SheetWriter::write(fileName, ExportRows(ticked), {1, 5});
}

}  // namespace NewArrivalbook
