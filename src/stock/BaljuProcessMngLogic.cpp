/*
 * Reads order lines of OrderDetailMng_2, scoped to the login office, for the purchase-order
 * window, and writes their purchase attempts. LineColumns() is the single source of both the
 * selected columns and the per-line state that is taken off the rows into FormEdit::ListedRows.
 * Every later write is checked against that state: PurchaseOrder and CancelOrder run
 * LineSteps::OverLines line by line, and the supplier setters go through LineSteps::WriteLines and
 * WriteLine. As each line is committed, its grid state is moved on with FormEdit::Adopt and
 * reported through the done callback. The summary functions turn the returned counts and named
 * lines into the message the window shows.
 */
#include "stock/BaljuProcessMngLogic.h"

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineGrams.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"

using namespace Stock;

namespace BaljuProcess {

// One caption per Column value, kCheck to kOffice, 36 in all; the first is empty for the check
// column. The static list is built on the first call and shared afterwards.
const QStringList& Titles() {
  static const QStringList t{
      QString(), QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("주문처"), QStringLiteral("발주처"),
      QStringLiteral("발주처2"), QStringLiteral("발주처3"), QStringLiteral("관리번호"), QStringLiteral("서명"),
      QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"), QStringLiteral("화폐단위"),
      QStringLiteral("외화가격"), QStringLiteral("(\\)원화가격"), QStringLiteral("주문수량"), QStringLiteral("긴급"),
      QStringLiteral("주문일"), QStringLiteral("발주"), QStringLiteral("발주2차"), QStringLiteral("발주3차"),
      QStringLiteral("입고"), QStringLiteral("입고수량"), QStringLiteral("출고"), QStringLiteral("출고수량"),
      QStringLiteral("idx"), QStringLiteral("주문키"), QStringLiteral("(%)매입률"), QStringLiteral("(\\)매입가"),
      QStringLiteral("사유1"), QStringLiteral("메모1"), QStringLiteral("사유2"), QStringLiteral("메모2"),
      QStringLiteral("사유3"), QStringLiteral("메모3"), QStringLiteral("업체코드")};
  return t;
}

// Attempt 2, for example, gives kBaljucom2 (5), kBalju2 (19), kCause2 (31) and kMemo2 (32);
// ByAttempt makes the choice.
int SupplierColumn(int attempt) { return ByAttempt(attempt, kBaljucom, kBaljucom2, kBaljucom3); }
int TimeColumn(int attempt) { return ByAttempt(attempt, kBalju, kBalju2, kBalju3); }
int CauseColumn(int attempt) { return ByAttempt(attempt, kCause1, kCause2, kCause3); }
int MemoColumn(int attempt) { return ByAttempt(attempt, kMemo1, kMemo2, kMemo3); }

// Captions for the ListColumn values kListNo to kListCount, the not-yet-ordered grid.
const QStringList& ListTitles() {
  static const QStringList t{QStringLiteral("no"), QStringLiteral("주문번호"), QStringLiteral("발주처명"),
                             QStringLiteral("미발주건수")};
  return t;
}

// Search accepts only entries found in this list and skips any other ticked text.
const QStringList& SupplierEntries() { return DesignSupplierList(); }

namespace {
// The cash entry does not match a supplier by equality. Search matches it with the prefix pattern
// "현매_%" in all three supplier columns.
const QString kCashEntry = QStringLiteral("현매");

// The line columns in the grid's order, kIsbn to kOffice, and then what else the list keeps of the line.
const FormEdit::ListedColumns& LineColumns() {
  // The 34 select expressions must stay in Column order from kIsbn (2) to kOffice (35), because
  // rows are shown from kIsbn on. The price is formatted to two decimals by the server, so the row
  // holds text.
  static const FormEdit::ListedColumns columns(
      FormEdit::Table::PurchaseAttempts,
      {QStringLiteral("odisbn"), QStringLiteral("odjumuncom"), QStringLiteral("odbaljucom"), QStringLiteral("odbaljucom2"),
       QStringLiteral("odbaljucom3"), QStringLiteral("odsuseonum"), QStringLiteral("odtitle"), QStringLiteral("odauthor"),
       QStringLiteral("odpub"), QStringLiteral("odpubdate"), QStringLiteral("odprice_unit"),
       QStringLiteral("format(odprice,2) odprice"), QStringLiteral("odprice_won"), QStringLiteral("odamount"),
       QStringLiteral("odemergency"), QStringLiteral("odregdate"), QStringLiteral("odbalju"), QStringLiteral("odbalju2"),
       QStringLiteral("odbalju3"), QStringLiteral("odipgo"), QStringLiteral("odipgoamount"), QStringLiteral("odchulgo"),
       QStringLiteral("odchulgoamount"), QStringLiteral("idx"), QStringLiteral("odkey"), QStringLiteral("odmaeip_rate"),
       QStringLiteral("odmaeip_price"), QStringLiteral("odcause1"), QStringLiteral("odcausememo1"),
       QStringLiteral("odcause2"), QStringLiteral("odcausememo2"), QStringLiteral("odcause3"),
       QStringLiteral("odcausememo3"), QStringLiteral("odofficecode")});
  return columns;
}

// The lines read, with what the list keeps of them taken off the rows.
Rows Listed(SqlConnection& db, const QString& sql, const Binds& b, FormEdit::ListedRows* listed) {
  Rows rows = db.rows(sql, b);
  // take removes what the list keeps of each line from the rows. If listed is null, that kept
  // state is discarded and only the rows are returned.
  FormEdit::ListedRows kept = LineColumns().take(rows);
  if (listed) *listed = std::move(kept);
  return rows;
}

// Builds the select list from LineColumns, so the grid's column order and the kept state cannot
// drift apart.
QString LineSelect() { return QStringLiteral("select ") + LineColumns().select() + QStringLiteral(" from OrderDetailMng_2 "); }

QString Scoped(const TLoginContext& login, Binds& b) {
  // Appends the office condition and adds its binds to b, so callers add it to the same Binds as
  // their own parameters.
  return OfficeCondition(OfficeScope::Scoped, login, QStringLiteral("OrderDetailMng_2"), b);
}

// For example, "  abc " becomes "%abc%"; the surrounding spaces are trimmed before the wildcards
// are added.
QString Like(const QString& text) { return QStringLiteral("%") + Trim(text) + QStringLiteral("%"); }

// A line that carries an earlier order's payment and is paid again, named with both payments (row: its number,
// payment and payment date, then the earlier order's), each column as the declaration captions it.
FormEdit::ChangedRow CarryingRow(const FormEdit::Loaded& over, const Row& row) {
  // These are matched against row.value(i + 1), because the row's column 0 is the order number
  // read at the payment select. So odpayment pairs with value 1, and odprevpaymentdate pairs with
  // value 5.
  const QStringList columns{QStringLiteral("odpayment"), QStringLiteral("odpaymentdate"),
                            QStringLiteral("odprevbaljunum"), QStringLiteral("odprevpayment"),
                            QStringLiteral("odprevpaymentdate")};
  QStringList named;
  for (int i = 0; i < columns.size(); ++i)
    for (const FormEdit::Column& c : FormEdit::Of(FormEdit::Table::PurchaseAttempts).columns)
      if (c.name == columns[i]) named << QStringLiteral("%1 「%2」").arg(c.caption, row.value(i + 1));
  // All captioned values are joined into one text, so each refused line carries a single
  // description.
  return {over.key, over.name, {named.join(QStringLiteral(", "))}};
}

}  // namespace

QStringList SupplierNamesInLines(SqlConnection& db, const TLoginContext& login) {
  Binds b;
  const QString office = Scoped(login, b);
  QStringList names;
  // Only the first supplier column is grouped, so each distinct odbaljucom appears once, in sorted
  // order.
  for (const Row& r : db.rows(QStringLiteral("select odbaljucom from OrderDetailMng_2 where 1=1 ") + office +
                                  QStringLiteral(" group by odbaljucom order by odbaljucom "),
                              b))
    names << r.value(0);
  return names;
}

Rows NotOrderedLists(SqlConnection& db, const TLoginContext& login) {
  Binds b;
  const QString office = Scoped(login, b);
  // Selects lines that are not released (odchulgo null) and have no purchase-order number (null or
  // empty). For example, a list with three such lines for supplier A and two for B yields two
  // rows, with counts 3 and 2.
  return db.rows(QStringLiteral("select odkey, odbaljucom, count(*) cnt from OrderDetailMng_2 where 1=1 ") + office +
                     QStringLiteral(" and odchulgo is null and (odbaljunum is null or odbaljunum = '') "
                                    " group by odkey, odbaljucom order by max(odregdate) desc, odkey, odbaljucom"),
                 b);
}

Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey, FormEdit::ListedRows* listed) {
  Binds b{{QStringLiteral(":odkey"), BindText(odkey)}};
  const QString office = Scoped(login, b);
  // The key is bound as text; lines come back in idx order, the same order Search uses.
  return Listed(db, LineSelect() + QStringLiteral(" where odkey = :odkey ") + office + QStringLiteral(" order by idx"),
                b, listed);
}

// The checks run in a fixed order and the first failure is returned. Typed mode checks only the
// text and list mode only the entries; date ranges are not checked here.
std::optional<Problem> CheckCriteria(const Criteria& c) {
  if (c.bySupplier && c.supplierTyped && c.supplierText.isEmpty())
    return Problem{Field::SupplierText, QStringLiteral("발주처 검색어를 입력해주세요")};
  if (c.bySupplier && !c.supplierTyped && c.supplierEntries.isEmpty())
    return Problem{Field::SupplierList, QStringLiteral("목록에서 검색할 발주처를 최소 1개 선택하세요!")};
  if (c.byCustomer && c.customer.isEmpty())
    return Problem{Field::Customer, QStringLiteral("주문처 검색어를 입력해주세요")};
  if (c.byListName && c.listName.isEmpty())
    return Problem{Field::ListName, QStringLiteral("주문목록명을 입력해주세요")};
  if (c.byIsbn && c.isbn.isEmpty()) return Problem{Field::Isbn, QStringLiteral("검색할 ISBN을 입력해주세요")};
  if (c.byTitle && c.title.isEmpty()) return Problem{Field::Title, QStringLiteral("검색할 도서명을 입력해주세요")};
  return std::nullopt;
}

Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c, FormEdit::ListedRows* listed) {
  Binds b;
  // Suppliers alone: the open lines are read through the index that holds their three suppliers, so
  // that only the chosen suppliers' lines are fetched (the server would rather read every line).
  const bool suppliersOnly =
      c.bySupplier && !c.byCustomer && !c.byPurchaseDate && !c.byOrderDate && !c.byListName && !c.byIsbn && !c.byTitle;
  // The index hint is added only when the supplier criterion stands alone; with any other
  // criterion the server chooses the plan.
  QString sql = LineSelect() + (suppliersOnly ? QStringLiteral(" force index (idx_od_office_chulgo) ") : QString()) +
                QStringLiteral(" where 1=1 ") + Scoped(login, b) + QStringLiteral(" and odchulgo is null ");
  if (c.bySupplier) {
    QStringList any;
    int n = 0;
    // Each call binds a new name: :sup0, :sup1, and so on. For entries {A, 현매}, A fills :sup0 to
    // :sup2 across the three columns and the cash pattern fills :sup3 to :sup5.
    auto bind = [&](const QString& value) {
      const QString name = QStringLiteral(":sup%1").arg(n++);
      b.emplace_back(name, BindText(value));
      return name;
    };
    for (const QString& entry : c.supplierEntries) {
      if (!SupplierEntries().contains(entry)) continue;  // the list's own entries only
      if (entry == kCashEntry) {
        for (const QString& col : {QStringLiteral("odbaljucom"), QStringLiteral("odbaljucom2"), QStringLiteral("odbaljucom3")})
          any << col + QStringLiteral(" like ") + bind(QStringLiteral("현매_%"));
      } else {
        for (const QString& col : {QStringLiteral("odbaljucom"), QStringLiteral("odbaljucom2"), QStringLiteral("odbaljucom3")})
          any << col + QStringLiteral(" = ") + bind(entry);
      }
    }
    // Typed text is matched with like against the first supplier column only. It is added whenever
    // it is non-blank, alongside any ticked entries.
    if (!Trim(c.supplierText).isEmpty()) any << QStringLiteral("odbaljucom like ") + bind(Like(c.supplierText));
    // Keeps the or-group from being empty. With no valid entry and no text, the clause becomes "(
    // 1=2 )" and matches nothing, instead of producing invalid SQL.
    any << QStringLiteral("1=2");
    sql += QStringLiteral(" and ( ") + any.join(QStringLiteral(" or ")) + QStringLiteral(" ) ");
  }
  if (c.byCustomer)
    sql += ContainsCondition(db, GramText::Customer, QStringLiteral("odjumuncom"), QStringLiteral(":customer"),
                             Trim(c.customer), QStringLiteral("odkey"), b);
  if (c.byPurchaseDate)
    sql += DateRangeCondition(QStringLiteral("odbalju"), c.purchaseFrom, c.purchaseTo, QStringLiteral(":balju"), b);
  if (c.byOrderDate)
    sql += DateRangeCondition(QStringLiteral("odregdate"), c.orderFrom, c.orderTo, QStringLiteral(":reg"), b);
  if (c.byListName)
    sql += ContainsCondition(db, GramText::ListName, QStringLiteral("odlistname"), QStringLiteral(":listname"),
                             Trim(c.listName), QStringLiteral("odkey"), b);
  if (c.byIsbn) sql += IsbnPartCondition(QStringLiteral("odisbn"), c.isbn, b);
  if (c.byTitle)
    sql += ContainsCondition(db, GramText::Title, QStringLiteral("odtitle"), QStringLiteral(":title"), Trim(c.title),
                             QStringLiteral("idx"), b);
  return Listed(db, sql + QStringLiteral(" order by idx"), b, listed);
}

Placed PurchaseOrder(SqlConnection& db, const TLoginContext& login, int attempt, const std::vector<Line>& lines,
                     const QDateTime& time, const PlacedDone& done) {
  const LineSteps::Command command = LineSteps::Command::PurchaseOrder;
  // Refused before a number is taken.
  RefuseOtherOfficesOf(db, login, lines, LineSteps::Of(command, attempt).verb);
  using FormEdit::Table;
  const FormEdit::WorkName work(QStringLiteral("발주처리"));
  Placed placed;
  placed.time = time;
  // Only attempt 1 gives the lines a purchase-order number, made from the purchase time the lines hold.
  const QString number = attempt == 1 ? IssueClockNumber(db, ClockNumber::PurchaseOrder, time) : QString();
  // Every line, and every done call, gets the time encoded in the number rather than the requested
  // time.
  if (attempt == 1) placed.time = PurchaseOrderTime(number);
  std::vector<ListedLine> listed;
  listed.reserve(lines.size());
  // listed and now run in parallel with lines by index. Until a line is written, now holds its
  // listed state, so a refused line reports that state unchanged.
  for (const Line& line : lines) listed.push_back({line.ref, line.over});
  std::vector<FormEdit::Loaded> now;
  for (const Line& line : lines) now.push_back(line.over);
  // Builds a ChangedRow with no changed columns, used for lines refused for a reason of their own.
  const auto named = [&](size_t i) { return FormEdit::ChangedRow{lines[i].over.key, lines[i].over.name, {}}; };
  const Stock::ListedBatch batch = LineSteps::OverLines(
      db, login, command, attempt, listed,
      [&](int n) {
        const size_t i = static_cast<size_t>(n);
        const Line& line = lines[i];
        // A blank or whitespace-only supplier is refused before anything is read or written.
        if (Trim(line.supplier).isEmpty()) {
          placed.noSupplier << named(i);
          return LineSteps::Outcome::Refused;
        }
        // Each attempt writes its own time, supplier and placed flag; the placed flag is set to
        // "y".
        FormEdit::Values values{{AttemptTimeColumn(attempt), placed.time},
                                {AttemptSupplierColumn(attempt), BindText(line.supplier)},
                                {AttemptPlacedColumn(attempt), QStringLiteral("y")}};
        if (attempt == 1) {
          values.emplace_back(QStringLiteral("odbaljunum"), number);
          // A payment the line carries from an earlier order moves beside it, so that the new order is unpaid;
          // one that already keeps an earlier order's payment there would lose it: passed over, named with both.
          const Row paid = db.rows(QStringLiteral("select odbaljunum, odpayment, odpaymentdate, odprevbaljunum, "
                                                  " odprevpayment, odprevpaymentdate from OrderDetailMng_2 "
                                                  " where idx = :idx"),
                                   {{QStringLiteral(":idx"), StrToInt(line.ref.idx)}})
                               .value(0);
          // A line counts as paid if either the payment or its date is set.
          const bool paidNow = !paid.value(1).isEmpty() || !paid.value(2).isEmpty();
          if (paidNow && (!paid.value(4).isEmpty() || !paid.value(5).isEmpty())) {
            placed.carrying << CarryingRow(line.over, paid);
            return LineSteps::Outcome::Refused;
          }
          // For example, a line numbered X with a payment and no earlier payment gets X, the
          // payment and its date (null if empty) as the earlier order's, and its own payment and
          // date are cleared.
          if (paidNow)
            values.insert(values.end(), {{QStringLiteral("odprevbaljunum"), BindText(paid.value(0))},
                                         {QStringLiteral("odprevpayment"), BindText(paid.value(1))},
                                         {QStringLiteral("odprevpaymentdate"),
                                          paid.value(2).isEmpty() ? NullTime() : QVariant(paid.value(2))},
                                         {QStringLiteral("odpayment"), QStringLiteral("")},
                                         {QStringLiteral("odpaymentdate"), NullTime()}});
        }
        // The line's grid state advances by exactly the columns written, so later writes from the
        // grid go by what is now stored.
        now[i] = FormEdit::Adopt(Table::PurchaseAttempts, line.over,
                                 LineSteps::WriteListed(db, login, command, attempt, line.ref, line.over, values),
                                 ColumnsOf(values));
        return LineSteps::Outcome::Done;
      },
      [&](int n, LineSteps::Outcome outcome) {
        // changed is true only for Done; refused and passed-over lines report false with their
        // listed state.
        if (done) done(n, outcome == LineSteps::Outcome::Done, now[static_cast<size_t>(n)], placed.time);
      },
      // An order that stands is placed once, seen or not: only its cancel unplaces it.
      [&](int n) { return ReadAttempt(db, login, lines[static_cast<size_t>(n)].ref.idx, attempt).placed; });
  // OverLines' counts are renamed. idle (already placed, per the third callback) becomes taken,
  // and changed (altered elsewhere since the list) becomes refused.
  placed.changed = batch.done;
  placed.taken = batch.idle;
  placed.refused = batch.changed;
  placed.gone = batch.gone;
  return placed;
}

Cancelled CancelOrder(SqlConnection& db, const TLoginContext& login, int attempt, const std::vector<ListedLine>& lines,
                      const LineDone& done) {
  const LineSteps::Command command = LineSteps::Command::PurchaseCancel;
  using FormEdit::Table;
  const FormEdit::WorkName work(QStringLiteral("발주취소"));
  // The three column names of the attempt are fixed once, so the check and the write address the
  // same columns.
  const QString timeColumn = AttemptTimeColumn(attempt), supplierColumn = AttemptSupplierColumn(attempt),
                placedColumn = AttemptPlacedColumn(attempt);
  std::vector<FormEdit::Loaded> now;
  for (const ListedLine& line : lines) now.push_back(line.over);
  // A line changed since the grid listed it (its attempt placed or changed elsewhere, or the line received,
  // released or paid) is not cleared: that would undo what was done without a word.
  return LineSteps::OverLines(
      db, login, command, attempt, lines,
      [&](int n) {
        const ListedLine& line = lines[static_cast<size_t>(n)];
        // Only a line with something to cancel counts as cancelled: pressed twice, the second press changes none.
        Binds b{{QStringLiteral(":idx"), StrToInt(line.ref.idx)}};
        // The server evaluates the boolean, and 1 means all three columns are already clear.
        if (db.scalar(QStringLiteral("select %1 is null and %2 = '' and %3 = '' from OrderDetailMng_2 where idx = :idx")
                          .arg(timeColumn, supplierColumn, placedColumn),
                      b)
                .toInt() == 1)
          return LineSteps::Outcome::Idle;
        // The number and payments are not touched; only the attempt's time, supplier and placed
        // flag are cleared.
        const FormEdit::Values values{
            {timeColumn, NullTime()}, {supplierColumn, QStringLiteral("")}, {placedColumn, QStringLiteral("")}};
        now[static_cast<size_t>(n)] =
            FormEdit::Adopt(Table::PurchaseAttempts, line.over,
                            LineSteps::WriteListed(db, login, command, attempt, line.ref, line.over, values),
                            ColumnsOf(values));
        return LineSteps::Outcome::Done;
      },
      [&](int n, LineSteps::Outcome outcome) {
        // A line with nothing to cancel is without the attempt too.
        if (done)
          done(n, outcome == LineSteps::Outcome::Done || outcome == LineSteps::Outcome::Idle,
               now[static_cast<size_t>(n)]);
      });
}

// lines is taken by reference so that WriteLines can move each stored line's state on. The
// purchase time is not written to lines whose order stands.
Stock::Marked SetSupplierForLines(SqlConnection& db, const TLoginContext& login, int attempt,
                                  std::vector<ListedLine>& lines, const QString& supplier, const QDateTime& time,
                                  const FormEdit::Ask& ask) {
  const FormEdit::WorkName work(QStringLiteral("발주처일괄수정"));
  return LineSteps::WriteLines(db, login, LineSteps::Command::OrderSupplierBatch, attempt, lines,
                               SupplierValues(attempt, supplier, time), ask);
}

// On success, loaded is updated in place; passedOver and found are filled only when given.
LineSteps::Wrote SetSupplierOfLine(SqlConnection& db, const TLoginContext& login, int attempt, const LineRef& line,
                                   const QString& supplier, const QDateTime& time, FormEdit::Loaded& loaded,
                                   const FormEdit::Ask& ask, FormEdit::ChangedRow* passedOver, AttemptFound* found) {
  const FormEdit::WorkName work(QStringLiteral("발주처 수정"));
  return LineSteps::WriteLine(db, login, LineSteps::Command::OrderSupplierCell, attempt, line, loaded,
                              SupplierValues(attempt, supplier, time), ask, passedOver, found);
}

QString PurchaseSummary(int requested, const Placed& placed) {
  QStringList named;
  // Parts are listed in a fixed order: taken, no supplier, carrying, refused, gone. An empty part
  // is dropped, and each part kept is followed by a blank line.
  for (const QString& part :
       {LinesText(QStringLiteral("이미 발주된 주문건이라 처리하지 않았습니다"), placed.taken),
        LinesText(QStringLiteral("발주처가 없는 주문건이라 처리하지 않았습니다"), placed.noSupplier),
        LinesText(QStringLiteral("입금과 이전 발주의 입금을 함께 지닌 주문건이라 처리하지 않았습니다. 다시 발주하면 그중 "
                                 "하나가 없어집니다"),
                  placed.carrying),
        ChangedLinesText(
            QStringLiteral("목록을 불러온 뒤에 다른 곳에서 고쳐져 처리하지 않았습니다. 다시 불러와 확인해 주세요"),
            QStringLiteral("목록을 불러온 뒤에 이 자리에서 한 작업으로 바뀌어 처리하지 않았습니다. 다시 불러와 확인해 주세요"),
            placed.refused, QStringLiteral("\r\r")),
        LinesText(QStringLiteral("다른 곳에서 삭제되어 처리하지 않았습니다"), placed.gone)})
    if (!part.isEmpty()) named << part + QStringLiteral("\r\r");
  // For example, 5 requested with 3 changed gives "5 건 발주 요청건중" and "3 건 발주처리함", followed by the
  // named parts.
  return QStringLiteral("%1 건 발주 요청건중 .\r\r--------------------------\r\r%2 건 발주처리함.\r\r")
             .arg(requested)
             .arg(placed.changed) +
         named.join(QString());
}

QString CancelSummary(int requested, const Cancelled& cancelled) {
  // The lines passed over are named with the cancel verb; lines that had no attempt get the
  // message that there was nothing to cancel.
  const QString named =
      PassedOverText(cancelled, QStringLiteral("취소"), QStringLiteral("발주되지 않은 주문건이라 취소할 것이 없었습니다"));
  // The separator after the named lines is added only if any line was named.
  return QStringLiteral("%1 건 발주 취소요청건중 .\r\r--------------------------\r\r%2 건 발주 취소처리함.\r\r")
             .arg(requested)
             .arg(cancelled.done) +
         (named.isEmpty() ? QString() : named + QStringLiteral("\r\r"));
}

}  // namespace BaljuProcess
