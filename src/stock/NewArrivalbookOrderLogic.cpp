#include "stock/NewArrivalbookOrderLogic.h"

#include <QDate>
#include <QRegularExpression>
#include <QVariant>

#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/StockCommon.h"

namespace NewArrivalbookOrder {

const QStringList& Titles() {
  static const QStringList t = {QStringLiteral("연번"), QStringLiteral("ISBN"), QStringLiteral("서명"),
                                QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
                                QStringLiteral("가격"), QStringLiteral("수량")};
  return t;
}

bool IsDeliveringLevel(const QString& adminLevel) {
  bool ok = false;
  const int level = Trim(adminLevel).toInt(&ok);
  return ok && level >= 5 && level < 9;
}

QList<Office> DeliveringOffices(SqlConnection& db) {
  QList<Office> offices;
  QStringList codes;
  for (const Row& r : db.rows(QStringLiteral("select OFFICECODE, OFFICEDEPT, ADMIN_LEVEL from FOLIOARK_USER "
                                             " order by OFFICEDEPT, OFFICECODE"))) {
    const QString code = Trim(r.value(0));
    if (code.isEmpty() || codes.contains(code) || !IsDeliveringLevel(r.value(2))) continue;
    codes << code;
    const QString name = Trim(r.value(1));
    offices.append({code, name.isEmpty() ? code : name});
  }
  return offices;
}

qint64 LineAmount(const QStringList& line, int row) {
  return qint64(CellGroupedInt(line.value(kPrice), CellPlace(row, Titles()[kPrice]))) *
         CellGroupedInt(line.value(kAmount), CellPlace(row, Titles()[kAmount]));
}

QString PubdateDigits(const QString& text, const QString& where) {
  QString t = Trim(text);
  if (t.isEmpty()) return t;
  // A date cell with a time, or a date typed with one.
  static const QRegularExpression timePart(QStringLiteral("\\s+\\d{1,2}:\\d{2}(:\\d{2})?$"));
  t.remove(timePart);
  static const QRegularExpression written(QStringLiteral("^[0-9 \\-./년월일]+$"));
  static const QRegularExpression nonDigits(QStringLiteral("[^0-9]+"));
  const QStringList parts = t.split(nonDigits, Qt::SkipEmptyParts);
  QString y, m, d;
  if (parts.size() == 1) {
    const QString& digits = parts[0];
    if (digits.size() == 8 || digits.size() == 6 || digits.size() == 4) {
      y = digits.left(4);
      m = digits.mid(4, 2);
      d = digits.mid(6, 2);
    }
  } else if (parts.size() >= 2 && parts.size() <= 3 && parts[0].size() == 4 && parts[1].size() <= 2 &&
             (parts.size() < 3 || parts[2].size() <= 2)) {
    y = parts[0];
    m = parts[1].rightJustified(2, u'0');
    if (parts.size() == 3) d = parts[2].rightJustified(2, u'0');
  }
  bool known = !y.isEmpty() && written.match(t).hasMatch();
  if (known && !m.isEmpty()) {
    const int month = m.toInt();
    known = month >= 1 && month <= 12 && (d.isEmpty() || QDate(y.toInt(), month, d.toInt()).isValid());
  }
  if (!known) throw AppError(DateNeededText(where, text));
  return y + m + d;
}

QString FormatTotal(qint64 total) { return FormatThousands(QString::number(total)); }

void ReadOrderSheet(const QString& fileName, Rows& lines, qint64& total,
                    const std::function<void(int, int, qint64)>& onLine, const std::function<void(int)>& begin) {
  lines.clear();
  total = 0;
  SheetReader sheet(fileName);
  const int last = sheet.lastRowIn(1, kColumnCount) - 1;  // sheet rows 2.. are lines 1..
  if (begin) begin(std::max(last, 0));
  for (int r = 1; r <= last; ++r) {
    QStringList line;
    for (int c = 0; c < kColumnCount; ++c) line << sheet.cell(r + 1, c + 1);  // sheet columns count from 1
    lines << line;
    // The messages name the row as the sheet shows it.
    const qint64 amount = LineAmount(line, r + 1);
    PubdateDigits(line.value(kPubdate), CellPlace(r + 1, Titles()[kPubdate]));
    total += amount;
    if (onLine) onLine(r, last, total);
  }
}

QString SendOrder(SqlConnection& db, const TLoginContext& login, const Rows& lines, const QString& deliveringOffice,
                  const QDateTime& now, const std::function<void(int)>& onLine) {
  const QString orderNo = Stock::IssueClockNumber(db, Stock::ClockNumber::NewBookOrder, now);
  const QDateTime regdate = now;
  Stock::InTransaction(db, [&] {
    int done = 0;
    for (const QStringList& line : lines) {
      auto place = [&](int col) { return CellPlace(done + 1, Titles()[col]); };
      db.exec(QStringLiteral("insert into BookOrder (orderno, isbn, title, author, pub, pubdate, price, orderamount, "
                             "orderofficecode, nappumofficecode, status, regdate ) values (:ORDERNO, :ISBN, :TITLE, "
                             ":AUTHOR, :PUB, :PUBDATE, :PRICE, :ORDERAMOUNT, :ORDEROFFICECODE, :NAPPUMOFFICECODE, "
                             ":STATUS, :REGDATE)"),
              {{QStringLiteral(":ORDERNO"), orderNo},
               {QStringLiteral(":ISBN"), BindText(line.value(kIsbn))},
               {QStringLiteral(":TITLE"), BindText(CutAtChar(Trim(line.value(kTitle)), 200))},
               {QStringLiteral(":AUTHOR"), BindText(CutAtChar(Trim(line.value(kAuthor)), 100))},
               {QStringLiteral(":PUB"), BindText(CutAtChar(Trim(line.value(kPub)), 50))},
               {QStringLiteral(":PUBDATE"), BindText(PubdateDigits(line.value(kPubdate), place(kPubdate)))},
               {QStringLiteral(":PRICE"), EmptyIsZero(CellGroupedInt, line.value(kPrice), place(kPrice))},
               {QStringLiteral(":ORDERAMOUNT"), EmptyIsZero(CellGroupedInt, line.value(kAmount), place(kAmount))},
               {QStringLiteral(":ORDEROFFICECODE"), BindText(login.OfficeCode)},
               {QStringLiteral(":NAPPUMOFFICECODE"), BindText(deliveringOffice)},
               {QStringLiteral(":STATUS"), QStringLiteral("주문")},
               {QStringLiteral(":REGDATE"), regdate}});
      if (onLine) onLine(++done);
    }
  });
  return orderNo;
}

}  // namespace NewArrivalbookOrder
