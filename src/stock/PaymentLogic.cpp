#include "stock/PaymentLogic.h"

#include <algorithm>

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineGrams.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"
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
      OrderprocessMng::Titles() + QStringList{QStringLiteral("입금액"), QStringLiteral("입금일자"),
                                              QStringLiteral("이전발주번호"), QStringLiteral("이전입금액"),
                                              QStringLiteral("이전입금일자")};
  return t;
}

namespace {
const QString kOffice = QStringLiteral(":ODOFFICECODE");

// Every statement of this window keeps to the login office, the maker's office too: " and <alias>.odofficecode
// = :ODOFFICECODE ", from the office declaration of the order lines (which this view of them shows).
QString Own(const TLoginContext& login, Binds& b, const QString& alias = {}) {
  return OfficeTables::Condition(OfficeScope::LoginOffice, login, QStringLiteral("OrderDetailMng_2"), b, alias, kOffice);
}

// A line stands on the purchase order its number names while that order stands (its cancel keeps the number);
// a line never ordered stands under no number.
QString OnOrder(const QString& alias = {}) {
  const QString a = alias.isEmpty() ? QString() : alias + u'.';
  return QStringLiteral(" and (%1odbaljuplaced = 'y' or %1odbaljunum = '') ").arg(a);
}

// The lines on a purchase order of the login office: " where odbaljunum = :baljunum and ... odofficecode = ...".
QString OrderLines(const TLoginContext& login, const QString& baljunum, Binds& b) {
  b.emplace_back(QStringLiteral(":baljunum"), BindText(baljunum));
  return QStringLiteral(" where odbaljunum = :baljunum ") + OnOrder() + Own(login, b);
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
  QString where = QStringLiteral(" where 1=1 ") + Own(login, b, QStringLiteral("A")) + OnOrder(QStringLiteral("A"));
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
  if (c.ordered) where += QStringLiteral(" and A.odbaljuplaced = 'y' ");
  if (c.byPurchaseDate)
    where += DateRangeCondition(QStringLiteral("A.odbalju"), c.purchaseFrom, c.purchaseTo, QStringLiteral(":balju"), b);
  if (c.byOrderDate)
    where += DateRangeCondition(QStringLiteral("A.odregdate"), c.orderFrom, c.orderTo, QStringLiteral(":reg"), b);
  // The value of each purchase order counts all its lines of the office, whatever the filters; it is
  // summed for the purchase orders listed only.
  const QString totalled = OnOrder(QStringLiteral("T")) + Own(login, b, QStringLiteral("T"));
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
                                " odofficecode, odpayment, odpaymentdate, odprevbaljunum, odprevpayment, "
                                " odprevpaymentdate from OrderDetailMng ") +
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

PayOutcome Pay(SqlConnection& db, const TLoginContext& login, PaidLines& paid, const QString& amount,
               const QDateTime& date) {
  // Lines not yet on a purchase order share the empty number: paying it would pay all of them.
  if (paid.baljunum.trimmed().isEmpty()) throw AppError(QStringLiteral("발주번호가 없는 주문은 입금처리할 수 없습니다."));
  const QString stored = PaidAmount(amount);
  if (paid.lines.isEmpty()) throw AppError(NoLineChangedText());
  const FormEdit::WorkName work(QStringLiteral("입금처리"));
  using FormEdit::Table;
  // The line's purchase attempt 1 as loaded (the order it stands on) and its payment, as the steps declare.
  const QStringList compared = LineSteps::BuiltOnColumns(LineSteps::Command::Payment);
  const FormEdit::Values values{{QStringLiteral("odpayment"), BindText(stored)}, {QStringLiteral("odpaymentdate"), date}};
  LineSteps::Refuse(LineSteps::Command::Payment, 0, ColumnsOf(values));
  PayOutcome out;
  QList<FormEdit::Loaded> now = paid.lines;
  InTransaction(db, [&] {
    for (int i = 0; i < paid.lines.size(); ++i) {
      const FormEdit::Loaded& line = paid.lines[i];
      Binds b{{QStringLiteral(":idx"), line.key.toLongLong()}};
      const QString office = Own(login, b);
      if (db.rows(QStringLiteral("select idx from OrderDetailMng_2 where idx = :idx ") + office + QStringLiteral(" for update"), b)
              .isEmpty()) {
        out.gone << FormEdit::ChangedRow{line.key, line.name, {}};
        continue;
      }
      // A line cancelled from the order, placed again or paid since the panel loaded it is not this payment's.
      const FormEdit::ChangedRow since = FormEdit::ChangedRowSince(db, Table::WholeOrderLines, &login, line, compared);
      if (!since.changes.isEmpty()) {
        out.changed << since;
        continue;
      }
      const FormEdit::Outcome o =
          FormEdit::Update(db, Table::WholeOrderLines, &login, line, line.key.toLongLong(), values);
      // Locked and compared above: the write stores.
      if (!o.stored) throw AppError(o.question);
      now[i] = o.now;
      out.stored << i;
    }
  });
  paid.lines = now;
  return out;
}

QString PassedOverText(const PayOutcome& out) {
  QStringList parts;
  for (const QString& part :
       {ChangedLinesText(QStringLiteral("입금창을 연 뒤에 다른 곳에서 발주가 바뀌었거나 입금되어 입금처리하지 않았습니다. "
                                        "다시 불러와 확인해 주세요"),
                         QStringLiteral("입금창을 연 뒤에 이 자리에서 한 작업으로 발주가 바뀌었거나 입금되어 입금처리하지 "
                                        "않았습니다. 다시 불러와 확인해 주세요"),
                         out.changed),
        LinesText(QStringLiteral("다른 곳에서 삭제되어 입금처리하지 않았습니다"), out.gone)})
    if (!part.isEmpty()) parts << part;
  return parts.join(QStringLiteral("\r\r"));
}

}  // namespace Payment
