#include "stock/PaymentLogic.h"

#include <algorithm>

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineGrams.h"
#include "stock/StockCommon.h"

using namespace Stock;

namespace Payment {

const QStringList& SummaryTitles() {
  static const QStringList t{QString(),
                             QStringLiteral("no"),
                             QStringLiteral("주문목록명"),
                             QStringLiteral("주문등록일"),
                             QStringLiteral("주문처"),
                             QStringLiteral("입금액"),
                             QStringLiteral("입금일자"),
                             QStringLiteral("발주번호"),
                             QStringLiteral("합계금액")};
  return t;
}

const QStringList& Titles() {
  static const QStringList t =
      OrderprocessMng::Titles() + QStringList{QStringLiteral("입금액"), QStringLiteral("입금일자")};
  return t;
}

namespace {
const QString kOffice = QStringLiteral(":ODOFFICECODE");

// Every statement of this window keeps to the login office, the maker's office too: " and <alias>.odofficecode
// = :ODOFFICECODE ", from the office declaration of the order lines (which this view of them shows).
QString Own(const TLoginContext& login, Binds& b, const QString& alias = {}) {
  return OfficeTables::Condition(OfficeScope::LoginOffice, login, QStringLiteral("OrderDetailMng_2"), b, alias, kOffice);
}

// The lines of a purchase order of the login office: " where odbaljunum = :baljunum and odofficecode = ...".
QString OrderLines(const TLoginContext& login, const QString& baljunum, Binds& b) {
  b.emplace_back(QStringLiteral(":baljunum"), BindText(baljunum));
  return QStringLiteral(" where odbaljunum = :baljunum ") + Own(login, b);
}

QString Like(const QString& text) { return QStringLiteral("%") + Trim(text) + QStringLiteral("%"); }
}  // namespace

std::optional<Problem> CheckCriteria(const Criteria& c) {
  if (c.byListName && c.listName.isEmpty()) return Problem{Field::ListName, QStringLiteral("주문목록명을 입력해주세요")};
  if (c.bySupplier && c.supplier.isEmpty()) return Problem{Field::Supplier, QStringLiteral("발주처명을 입력해주세요")};
  return std::nullopt;
}

Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c) {
  Binds b;
  QString where = QStringLiteral(" where 1=1 ") + Own(login, b, QStringLiteral("A"));
  if (c.byListName)
    where += ContainsCondition(db, GramText::ListName, QStringLiteral("A.odlistname"), QStringLiteral(":listname"),
                               Trim(c.listName), QStringLiteral("A.odkey"), b);
  if (c.cashOnly) {
    where += QStringLiteral(" and (A.odbaljucom like :cash or A.odbaljucom2 like :cash or A.odbaljucom3 like :cash) ");
    b.emplace_back(QStringLiteral(":cash"), QStringLiteral("현매_%"));
  }
  if (c.bySupplier) {
    where += QStringLiteral(" and (A.odbaljucom like :sup or A.odbaljucom2 like :sup or A.odbaljucom3 like :sup) ");
    b.emplace_back(QStringLiteral(":sup"), Like(c.supplier));
  }
  if (c.unpaid) where += QStringLiteral(" and A.odpaymentdate is null ");
  if (c.ordered) where += QStringLiteral(" and A.odbalju is not null ");
  if (c.byPurchaseDate)
    where += DateRangeCondition(QStringLiteral("A.odbalju"), c.purchaseFrom, c.purchaseTo, QStringLiteral(":balju"), b);
  if (c.byOrderDate)
    where += DateRangeCondition(QStringLiteral("A.odregdate"), c.orderFrom, c.orderTo, QStringLiteral(":reg"), b);
  // The value of each purchase order counts all its lines of the office, whatever the filters; it is
  // summed for the purchase orders listed only.
  const QString totalled = Own(login, b, QStringLiteral("T"));
  return db.rows(
      QStringLiteral("select A.odlistname, A.odregdate, A.odjumuncom, A.odpayment, A.odpaymentdate, A.odbaljunum, "
                     " (select cast(cast(sum(T.odprice * T.odamount) as decimal(20,2)) as char) from OrderDetailMng T "
                     "   where T.odbaljunum = A.odbaljunum") +
          totalled + QStringLiteral(") total  from OrderDetailMng A ") +
          where +
          QStringLiteral(" group by A.odlistname, A.odregdate, A.odjumuncom, A.odpayment, A.odpaymentdate, "
                         " A.odofficecode, A.odbaljunum order by A.odbaljunum desc"),
      b);
}

Rows LinesOf(SqlConnection& db, const TLoginContext& login, const QString& baljunum) {
  Binds b;
  const QString lines = OrderLines(login, baljunum, b);
  return db.rows(QStringLiteral("select odisbn, odjumuncom, odbaljucom, odbaljucom2, odbaljucom3, odsuseonum, odtitle, "
                                " odauthor, odpub, odpubdate, odprice, odamount, odemergency, odregdate, odbalju, "
                                " odbalju2, odbalju3, odipgo, odipgoamount, odchulgo, odchulgoamount, idx, odkey, "
                                " odofficecode, odpayment, odpaymentdate from OrderDetailMng ") +
                     lines + QStringLiteral(" order by idx"),
                 b);
}

PaidLines LoadPaid(SqlConnection& db, const TLoginContext& login, const QString& baljunum) {
  PaidLines paid;
  paid.baljunum = baljunum;
  Binds b;
  const QString lines = OrderLines(login, baljunum, b);
  // The declared order lines themselves, which this window's view shows.
  Rows rows = db.rows(QStringLiteral("select idx, odpayment, odpaymentdate, ") +
                          FormEdit::LoadedColumns(FormEdit::Table::WholeOrderLines) +
                          QStringLiteral(" from OrderDetailMng_2 ") + lines + QStringLiteral(" order by idx"),
                      b);
  for (Row& r : rows) {
    paid.lines << FormEdit::TakeLoaded(r, 0);
    paid.paidOn = std::max(paid.paidOn, r.value(2));
  }
  QStringList amounts;
  for (const Row& r : rows)
    if (!paid.paidOn.isEmpty() && r.value(2) == paid.paidOn && !amounts.contains(r.value(1))) amounts << r.value(1);
  paid.amount = amounts.join(QStringLiteral(", "));
  return paid;
}

QString PaidBeforeQuestion(const PaidLines& paid, const QString& amount, const QString& date) {
  return QStringLiteral("선택한 도서는 이미  ") + paid.paidOn + QStringLiteral(" 일자 로 기입금처리 되었습니다.") +
         QStringLiteral("\r\r저장된 입금액: %1원, 입금일자: %2\r\n예를 누르면 입금액 %3원, 입금일자 %4(으)로 바꿉니다.")
             .arg(paid.amount, paid.paidOn, amount, date) +
         QStringLiteral("\r\r계속진행하시겠습니까?");
}

std::optional<QString> CheckAmount(const QString& amount) {
  try {
    PaidAmount(amount);
  } catch (const AppError& e) {
    return e.message();
  }
  return std::nullopt;
}

QString PaidAmount(const QString& amount) {
  // A payment of nothing would mark the purchase order paid with no money in.
  return QString::number(CellPositiveInt(amount, QStringLiteral("입금액")));
}

FormEdit::RowsOutcome Pay(SqlConnection& db, const TLoginContext& login, PaidLines& paid, const QString& amount,
                          const QDateTime& date, const FormEdit::Ask& ask) {
  // Lines not yet on a purchase order share the empty number: paying it would pay all of them.
  if (paid.baljunum.trimmed().isEmpty()) throw AppError(QStringLiteral("발주번호가 없는 주문은 입금처리할 수 없습니다."));
  const QString stored = PaidAmount(amount);
  if (paid.lines.isEmpty()) throw AppError(NoLineChangedText());
  const FormEdit::WorkName work(QStringLiteral("입금처리"));
  QList<FormEdit::RowWrite> rows;
  for (const FormEdit::Loaded& line : paid.lines)
    rows << FormEdit::RowWrite{line,
                               {{QStringLiteral("odpayment"), BindText(stored)}, {QStringLiteral("odpaymentdate"), date}}};
  const FormEdit::RowsOutcome out = FormEdit::SaveRows(db, FormEdit::Table::WholeOrderLines, &login, rows, ask);
  for (int i = 0; i < rows.size(); ++i) paid.lines[i] = rows[i].over;
  return out;
}

}  // namespace Payment
