/*
 * Builds the receipt window's order-list and line queries and its supplier choices without
 * touching widgets. Every line query starts from LineSelect, whose columns come from Shape, and
 * adds the office scope through Scoped. It then runs through Lines, which orders by row key, keeps
 * what FormEdit takes of each row, and fills the stock cells. Each condition helper appends its
 * binds to the same Binds that goes to db.rows with the SQL text, so text and binds have to be
 * built together.
 */
#include "stock/kumsuListLogic.h"

#include <algorithm>

#include "app/GlobalVar.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineGrams.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"

using namespace Stock;

namespace KumsuList {

// Built once on first use: 37 titles, one per Column value up to kColumnCount, with an empty title
// over the check column.
const QStringList& Titles() {
  static const QStringList t{
      QString(), QStringLiteral("순서번호"), QStringLiteral("ISBN"), QStringLiteral("주문처"),
      QStringLiteral("발주처"), QStringLiteral("발주처2"), QStringLiteral("발주처3"), QStringLiteral("간지(관리)번호"),
      QStringLiteral("입고"), QStringLiteral("입고수량"), QStringLiteral("등급"), QStringLiteral("분야"),
      QStringLiteral("서명"), QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
      QStringLiteral("커버(표지)"), QStringLiteral("화페단위"), QStringLiteral("외화가격"),
      QStringLiteral("(\\)원화가격"), QStringLiteral("주문수량(종수)"), QStringLiteral("(주문)권수"),
      QStringLiteral("긴급"), QStringLiteral("주문일"), QStringLiteral("발주"), QStringLiteral("발주2차"),
      QStringLiteral("발주3차"), QStringLiteral("출고"), QStringLiteral("출고수량"), QStringLiteral("idx"),
      QStringLiteral("주문키"), QStringLiteral("(%)매입률"), QStringLiteral("(\\)매입가"),
      QStringLiteral("주문목록명"), QStringLiteral("재고여부"), QStringLiteral("재고수량"), QStringLiteral("업체코드")};
  return t;
}

// The supplier columns are 4, 5 and 6 and the time columns 24, 25 and 26, one per attempt; for
// example AttemptOfColumn(5) gives attempt 2.
int SupplierColumn(int attempt) { return ByAttempt(attempt, kBaljucom, kBaljucom2, kBaljucom3); }
int TimeColumn(int attempt) { return ByAttempt(attempt, kBalju, kBalju2, kBalju3); }
int AttemptOfColumn(int col) { return AttemptOf(col, kBaljucom, kBaljucom2, kBaljucom3); }

// One title per ListColumn; the rows of OrderLists begin at kListsName, so the no column is not
// filled here.
const QStringList& ListTitles() {
  static const QStringList t{QStringLiteral("no"), QStringLiteral("주문목록명"), QStringLiteral("건수"),
                             QStringLiteral("주문코드")};
  return t;
}

namespace {

// The line columns in the grid's order, kIsbn to kOffice (the stock cells filled afterwards), and then what
// else the list keeps of the line; price is the price column.
QStringList LineColumns(const QString& price) {
  // There are 35 entries, one for each grid column from kIsbn (2) to kOffice (36), so row index i
  // lands in grid column i + 2. The two '' entries hold the places of kStockStatus and kStockCount
  // until Lines fills them.
  return {QStringLiteral("A.odisbn"), QStringLiteral("A.odjumuncom"), QStringLiteral("A.odbaljucom"),
          QStringLiteral("A.odbaljucom2"), QStringLiteral("A.odbaljucom3"), QStringLiteral("A.odsuseonum"),
          QStringLiteral("A.odipgo"), QStringLiteral("A.odipgoamount"), QStringLiteral("A.odgrade"),
          QStringLiteral("A.odcategory"), QStringLiteral("A.odtitle"), QStringLiteral("A.odauthor"),
          QStringLiteral("A.odpub"), QStringLiteral("A.odpubdate"), QStringLiteral("A.odcover"),
          QStringLiteral("A.odprice_unit"), price, QStringLiteral("A.odprice_won"), QStringLiteral("A.odorderjong"),
          QStringLiteral("A.odamount"), QStringLiteral("A.odemergency"), QStringLiteral("A.odregdate"),
          QStringLiteral("A.odbalju"), QStringLiteral("A.odbalju2"), QStringLiteral("A.odbalju3"),
          QStringLiteral("A.odchulgo"), QStringLiteral("A.odchulgoamount"), QStringLiteral("A.idx"),
          QStringLiteral("A.odkey"), QStringLiteral("A.odmaeip_rate"), QStringLiteral("A.odmaeip_price"),
          QStringLiteral("A.odlistname"), QStringLiteral("'' mngcode"), QStringLiteral("'' stock"),
          QStringLiteral("A.odofficecode")};
}

// The two column sets differ only in the price column. The same flag has to choose the Shape both
// for the select text and for take in Lines, or the kept values would be read against the wrong
// columns.
const FormEdit::ListedColumns& Shape(bool formattedPrice) {
  static const FormEdit::ListedColumns formatted(FormEdit::Table::PurchaseAttempts,
                                                 LineColumns(QStringLiteral("format(A.odprice,2) odprice")),
                                                 QStringLiteral("A"));
  static const FormEdit::ListedColumns stored(FormEdit::Table::PurchaseAttempts, LineColumns(QStringLiteral("A.odprice")),
                                              QStringLiteral("A"));
  return formattedPrice ? formatted : stored;
}

// The select of the lines, read through index when one is named.
QString LineSelect(bool formattedPrice, const QString& index = QString()) {
  // index is placed right after the alias, so a text such as "force index (...)" applies to table
  // A.
  return QStringLiteral("select ") + Shape(formattedPrice).select() + QStringLiteral(" from OrderDetailMng_2 A ") + index +
         u' ';
}

// The office condition comes back as text and its binds go into b, which must be the Binds later
// passed with the query.
QString Scoped(const TLoginContext& login, Binds& b) {
  return OfficeCondition(OfficeScope::Scoped, login, QStringLiteral("OrderDetailMng_2"), b, QStringLiteral("A"));
}

// Example: " abc " becomes "%abc%"; an empty text gives "%%".
QString Like(const QString& text) { return QStringLiteral("%") + Trim(text) + QStringLiteral("%"); }

Rows Lines(SqlConnection& db, bool formattedPrice, const QString& sql, const Binds& b, FormEdit::ListedRows* listed) {
  // The order clause goes last, so every caller passes SQL that ends in its conditions.
  Rows rows = db.rows(sql + QStringLiteral(" order by A.idx"), b);
  // Taken from the rows as read, before the stock cells are overwritten.
  FormEdit::ListedRows kept = Shape(formattedPrice).take(rows);
  if (listed) *listed = std::move(kept);
  // Row index 0 is the ISBN; the stock cells are at row indexes 32 and 33 (grid columns 34 and
  // 35).
  ShowStockOf(db, rows, 0, kStockStatus - kIsbn, kStockCount - kIsbn);
  return rows;
}

}  // namespace

Rows OrderLists(SqlConnection& db, const TLoginContext& login, const QString& name, bool includeReceived) {
  Binds b;
  // "1=1" lets every added condition start with "and"; count(*) counts only the lines that pass
  // the received filter.
  QString sql = QStringLiteral("select A.odlistname, count(*) cnt, A.odkey from OrderDetailMng_2 A where 1=1 ") +
                Scoped(login, b);
  if (!includeReceived) sql += QStringLiteral(" and A.odipgo is null ");
  sql += ContainsCondition(db, GramText::ListName, QStringLiteral("A.odlistname"), QStringLiteral(":name"), Trim(name),
                           QStringLiteral("A.odkey"), b) +
         QStringLiteral(" group by A.odkey, A.odlistname order by max(A.odregdate) desc, A.odkey");
  return db.rows(sql, b);
}

Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey, bool includeReceived,
                 FormEdit::ListedRows* listed) {
  // The key is bound before Scoped adds its own binds to the same set.
  Binds b{{QStringLiteral(":Ordercode"), BindText(odkey)}};
  QString sql = LineSelect(true) + QStringLiteral(" where A.odkey = :Ordercode ");
  if (!includeReceived) sql += QStringLiteral(" and A.odipgo is null ");
  return Lines(db, true, sql + Scoped(login, b), b, listed);
}

Rows NotFullyReceived(SqlConnection& db, const TLoginContext& login, FormEdit::ListedRows* listed) {
  Binds b;
  // The office's lines in key order with their copies beside them: only the lines not fully received
  // are read, and nothing is sorted (the server would rather read every line of the office).
  const QString sql = LineSelect(true, QStringLiteral("force index (idx_od_office_received)")) +
                      QStringLiteral(" where (A.odamount <> A.odipgoamount) and A.odkey <> '' ") + Scoped(login, b);
  return Lines(db, true, sql, b, listed);
}

Rows LinesOfListsNamed(SqlConnection& db, const TLoginContext& login, const QString& name, bool onlyFullyReceived,
                       FormEdit::ListedRows* listed) {
  Binds b;
  // No received filter is applied here, so received lines always appear; the price is read
  // unformatted.
  QString sql = LineSelect(false) + QStringLiteral(" where A.odkey <> '' ") +
                ContainsCondition(db, GramText::ListName, QStringLiteral("A.odlistname"), QStringLiteral(":name"),
                                  Trim(name), QStringLiteral("A.odkey"), b);
  if (onlyFullyReceived) sql += QStringLiteral(" and (A.odamount = A.odipgoamount) ");
  return Lines(db, false, sql + Scoped(login, b), b, listed);
}

Rows LinesWithTitle(SqlConnection& db, const TLoginContext& login, const QString& title, FormEdit::ListedRows* listed) {
  // The same "%text%" serves both the like condition and the gram condition.
  Binds b{{QStringLiteral(":title"), Like(title)}};
  const QString sql = LineSelect(true) + QStringLiteral(" where A.odtitle like :title ") +
                      GramCondition(db, GramText::Title, Like(title), QStringLiteral("A.idx"), b) + Scoped(login, b);
  return Lines(db, true, sql, b, listed);
}

QStringList SupplierNames(SqlConnection& db) {
  QStringList names;
  // Only the first column, the name, is kept for each supplier.
  for (const Row& r : db.rows(QStringLiteral("select baljucom, checkcachebuy from BALJUCOM order by no")))
    names << r.value(0);
  return names;
}

// stable_sort keeps texts that are equal but for case in their input order, so the first one is
// the copy kept. Example: {"b","A","a"} sorts to {"A","a","b"} and yields {"A","b"}.
QStringList RemoveDuplicates(const QStringList& texts) {
  QStringList sorted = texts;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QStringList out;
  for (const QString& t : sorted)
    if (out.isEmpty() || out.last().compare(t, Qt::CaseInsensitive) != 0) out << t;
  return out;
}

QStringList SupplierChoices(const QStringList& supplierNames, const Rows& lines) {
  QStringList all = supplierNames;
  // Each row starts at kIsbn, so the attempt-1 supplier is at index 2; an empty cell adds an empty
  // choice, which sorts first.
  for (const Row& r : lines) all << r.value(kBaljucom - kIsbn);
  return RemoveDuplicates(all);
}

}  // namespace KumsuList
