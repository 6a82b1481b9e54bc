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

QString PaidOn(SqlConnection& db, const TLoginContext& login, const QString& baljunum) {
  Binds b;
  const QString lines = OrderLines(login, baljunum, b);
  return CellText(db.scalar(QStringLiteral("select max(odpaymentdate) from OrderDetailMng ") + lines, b));
}

namespace {
// Rows of idx, odpayment, odpaymentdate in the order of idx.
QString StateOf(const Rows& lines) {
  QString state;
  for (const Row& line : lines)
    if (!line.value(1).isEmpty() || !line.value(2).isEmpty())
      state += line.value(0) + u'\t' + line.value(1) + u'\t' + line.value(2) + u'\n';
  return state;
}
}  // namespace

QString PaidState(SqlConnection& db, const TLoginContext& login, const QString& baljunum) {
  Binds b;
  const QString lines = OrderLines(login, baljunum, b);
  return StateOf(
      db.rows(QStringLiteral("select idx, odpayment, odpaymentdate from OrderDetailMng ") + lines +
                  QStringLiteral(" order by idx"),
              b));
}

QString PaidBeforeQuestion(const QString& paidOn) {
  return QStringLiteral("선택한 도서는 이미  ") + paidOn + QStringLiteral(" 일자 로 기입금처리 되었습니다.") +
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

QString PaidMeanwhileText(const QString& paidOn) {
  if (paidOn.isEmpty())
    return QStringLiteral("그 사이에 다른 자리에서 이 발주건의 입금처리를 바꾸었습니다. 입금액을 저장하지 않았습니다.\r\r"
                          "다시 검색해 확인한 뒤 처리해 주세요.");
  return QStringLiteral("그 사이에 다른 자리에서 이 발주건을 %1 일자로 입금처리했습니다. 입금액을 저장하지 않았습니다.\r\r"
                        "다시 검색해 확인한 뒤 처리해 주세요.")
      .arg(paidOn);
}

int Pay(SqlConnection& db, const TLoginContext& login, const QString& baljunum, const QString& amount,
        const QDateTime& date, const QString& paidStateSeen) {
  // Lines not yet on a purchase order share the empty number: paying it would pay all of them.
  if (baljunum.trimmed().isEmpty()) throw AppError(QStringLiteral("발주번호가 없는 주문은 입금처리할 수 없습니다."));
  const QString stored = PaidAmount(amount);
  int paid = 0;
  InTransaction(db, [&] {
    Binds find;
    const QString order = OrderLines(login, baljunum, find);
    const Rows lines = db.rows(QStringLiteral("select idx, odpayment, odpaymentdate, odkey from OrderDetailMng ") + order +
                                   QStringLiteral(" order by idx for update"),
                               find);
    // Read under the lines' locks: another station's payment since the clerk looked is not replaced,
    // also one of the same day (the window pays at midnight of the chosen day).
    if (StateOf(lines) != paidStateSeen) {
      QString paidOn;
      for (const Row& line : lines) paidOn = std::max(paidOn, line.value(2));
      throw AppError(PaidMeanwhileText(paidOn));
    }
    for (const Row& line : lines) {
      Binds b{{QStringLiteral(":ODPAYMENT"), BindText(stored)}, {QStringLiteral(":ODPAYMENTDATE"), date}};
      const QString where = LineCondition({line.value(3), line.value(0)}, OfficeScope::LoginOffice, login, b);
      paid += db.exec(QStringLiteral("update OrderDetailMng set odpayment = :ODPAYMENT, odpaymentdate = :ODPAYMENTDATE ") +
                          where,
                      b);
    }
    if (paid == 0) throw AppError(NoLineChangedText());
  });
  return paid;
}

}  // namespace Payment
