/*
 * Reads a new-book order list from a workbook, checks it, and stores it as BookOrder rows sent to
 * another office. ReadOrderSheet checks each line with LineAmount and PubdateDigits while it
 * reads. StoredLine repeats those checks and turns a line into the seven stored fields that both
 * SentBefore and SendOrder use, so the duplicate lookup and the insert see the same ISBN keys.
 * SendOrder first takes the login office's order lock and looks for duplicates again against the
 * count the clerk saw. It then takes the office table's key lock to confirm the delivering office,
 * issues one order number and inserts every chosen line in one transaction. DeliveringOffices
 * feeds both the window's office list and that confirmation.
 */
#include "stock/NewArrivalbookOrderLogic.h"

#include <QDate>
#include <QRegularExpression>
#include <QVariant>
#include <algorithm>

#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/StockCommon.h"

namespace NewArrivalbookOrder {

// Eight titles indexed by Column; they also name the column in every error place.
const QStringList& Titles() {
  static const QStringList t = {QStringLiteral("연번"), QStringLiteral("ISBN"), QStringLiteral("서명"),
                                QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
                                QStringLiteral("가격"), QStringLiteral("수량")};
  return t;
}

// For example, " 8 " trims to 8 and is accepted, while "9", "4", "abc" and an empty text are
// refused.
bool IsDeliveringLevel(const QString& adminLevel) {
  bool ok = false;
  const int level = Trim(adminLevel).toInt(&ok);
  return ok && level >= 5 && level < 9;
}

// Rows come sorted by OFFICEDEPT, so the list is in name order. A code is kept from its first row
// that has a delivering level; later rows with the same code are skipped. A blank name shows the
// code instead.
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

// For example, a price of "9,800" and a quantity of "3" give 29400. The cast to qint64 comes
// before the multiplication, so large products do not overflow int.
qint64 LineAmount(const QStringList& line, int row) {
  return qint64(CellNonNegativeInt(line.value(kPrice), CellPlace(row, Titles()[kPrice]))) *
         CellPositiveInt(line.value(kAmount), CellPlace(row, Titles()[kAmount]));
}

// The date's digits are cut into y, m and d. A date that cannot be read throws, naming `where` and
// the untrimmed original text.
QString PubdateDigits(const QString& text, const QString& where) {
  QString t = Trim(text);
  if (t.isEmpty()) return t;
  // A date cell with a time, or a date typed with one.
  static const QRegularExpression timePart(QStringLiteral("\\s+\\d{1,2}:\\d{2}(:\\d{2})?$"));
  // The time goes first so that its digits do not become extra date parts.
  t.remove(timePart);
  static const QRegularExpression written(QStringLiteral("^[0-9 \\-./년월일]+$"));
  static const QRegularExpression nonDigits(QStringLiteral("[^0-9]+"));
  const QStringList parts = t.split(nonDigits, Qt::SkipEmptyParts);
  QString y, m, d;
  // One run of digits is read by length: 8 as year, month and day, 6 as year and month, 4 as the
  // year only, since mid past the end gives an empty string. Any other length leaves y empty and
  // throws.
  if (parts.size() == 1) {
    const QString& digits = parts[0];
    if (digits.size() == 8 || digits.size() == 6 || digits.size() == 4) {
      y = digits.left(4);
      m = digits.mid(4, 2);
      d = digits.mid(6, 2);
    }
  } else if (parts.size() >= 2 && parts.size() <= 3 && parts[0].size() == 4 && parts[1].size() <= 2 &&
             (parts.size() < 3 || parts[2].size() <= 2)) {
    // Separated parts need a 4-digit year and a month and day of at most 2 digits each; a 1-digit
    // month or day is padded with a leading zero.
    y = parts[0];
    m = parts[1].rightJustified(2, u'0');
    if (parts.size() == 3) d = parts[2].rightJustified(2, u'0');
  }
  // The `written` pattern refuses any letter other than 년, 월 and 일, even when the digit parts fit.
  // The month must be 1 to 12, a present day must make a valid calendar date, and a lone year is
  // not range-checked.
  bool known = !y.isEmpty() && written.match(t).hasMatch();
  if (known && !m.isEmpty()) {
    const int month = m.toInt();
    known = month >= 1 && month <= 12 && (d.isEmpty() || QDate(y.toInt(), month, d.toInt()).isValid());
  }
  if (!known) throw AppError(DateNeededText(where, text));
  return y + m + d;
}

QString FormatTotal(qint64 total) { return FormatThousands(QString::number(total)); }

int SheetRowOf(int line) { return line + 2; }

void ReadOrderSheet(const QString& fileName, Rows& lines, qint64& total,
                    const std::function<void(int, int, qint64)>& onLine, const std::function<void(int)>& begin) {
  // Both outputs are reset first, so a failed read never adds to an earlier list.
  lines.clear();
  total = 0;
  SheetReader sheet(fileName);
  // Sheet rows 2.. are lines 1.., down to the last holding an ISBN or a title.
  const int last = sheet.lastLineRow({kIsbn + 1, kTitle + 1}, 1, kColumnCount) - 1;
  if (begin) begin(std::max(last, 0));
  for (int r = 1; r <= last; ++r) {
    QStringList line;
    const int sheetRow = SheetRowOf(r - 1);
    // Sheet columns count from 1.
    for (int c = 0; c < kColumnCount; ++c) line << Stock::SheetCell(sheet, sheetRow, c + 1, Titles()[c]);
    // The line is added before it is checked, so a failing line stays in `lines`, while `total`
    // only grows after both checks pass.
    lines << line;
    // The messages name the row as the sheet shows it.
    const qint64 amount = LineAmount(line, sheetRow);
    // Called only to validate the date; the digits are dropped here and taken again by StoredLine.
    PubdateDigits(line.value(kPubdate), CellPlace(sheetRow, Titles()[kPubdate]));
    total += amount;
    if (onLine) onLine(r, last, total);
  }
}

namespace {

// A line as the sending stores it, from the ISBN to the quantity. A quantity of at least one is needed as
// the reading needs it: a line without one would be an order of nothing.
QStringList StoredLine(const QStringList& line, int index) {
  auto place = [&](int col) { return CellPlace(SheetRowOf(index), Titles()[col]); };
  // Checks run price, quantity, date, then ISBN, and the first failure throws. Through
  // EmptyIsZero, an empty price is stored as 0.
  const int price = EmptyIsZero(CellNonNegativeInt, line.value(kPrice), place(kPrice));
  const int amount = CellPositiveInt(line.value(kAmount), place(kAmount));
  const QString pubdate = PubdateDigits(line.value(kPubdate), place(kPubdate));
  // The ISBN as its key; a cell that holds words and no number is no ISBN to order by.
  const QString isbn = IsbnKey(line.value(kIsbn));
  // A blank ISBN cell passes with an empty key. A non-blank cell that gives no key is refused.
  if (isbn.isEmpty() && !Trim(line.value(kIsbn)).isEmpty()) throw AppError(NotAnIsbnText(place(kIsbn), line.value(kIsbn)));
  // The field order (ISBN, title, author, publisher, date, price, quantity) is the one SendOrder
  // binds by position as line[0] to line[6].
  return {isbn,
          CutAtChar(Trim(line.value(kTitle)), 200),
          CutAtChar(Trim(line.value(kAuthor)), 100),
          CutAtChar(Trim(line.value(kPub)), 50),
          pubdate,
          QString::number(price),
          QString::number(amount)};
}

QList<QStringList> StoredLines(const Rows& lines) {
  QList<QStringList> stored;
  stored.reserve(lines.size());
  // The index lets error messages name the line's sheet row through SheetRowOf.
  for (int i = 0; i < lines.size(); ++i) stored << StoredLine(lines[i], i);
  return stored;
}

// The lines' probes under the new-book orders' declaration, as the sending stores them.
QList<SameRow::Probe> ProbesOf(const QList<QStringList>& stored, const QString& office) {
  QList<SameRow::Probe> probes;
  probes.reserve(stored.size());
  // Probe i matches stored line i: it looks up the ISBN key and the title, each paired with the
  // delivering office.
  for (const QStringList& line : stored) probes.append({{office, line.value(0)}, {office, line.value(1)}, {}});
  return probes;
}

SameRow::Found SentAmong(SqlConnection& db, const TLoginContext& login, const QList<QStringList>& stored,
                         const QString& office) {
  return SameRow::Look(db, SameRow::Of(SameRow::Table::NewBookOrders), login.OfficeCode, ProbesOf(stored, office));
}
}  // namespace

SameRow::Found SentBefore(SqlConnection& db, const TLoginContext& login, const Rows& lines,
                          const QString& deliveringOffice) {
  // StoredLines throws first for any line the sending would refuse, so a bad list fails here
  // before any lookup.
  return SentAmong(db, login, StoredLines(lines), deliveringOffice);
}

QString NotAnIsbnText(const QString& where, const QString& text) {
  return QStringLiteral("%1 칸에는 ISBN만 넣을 수 있습니다: %2").arg(where, text);
}

QString SentMeanwhileText() {
  return QStringLiteral("그 사이에 다른 자리에서 같은 도서를 주문했습니다. 주문하지 않았습니다.\r\r"
                        "주문내역을 확인한 뒤 다시 주문해 주세요.");
}

QString SendOrder(SqlConnection& db, const TLoginContext& login, const Rows& lines, const QString& deliveringOffice,
                  const QDateTime& now, const std::function<void(int)>& onLine, std::optional<int> sentSeen,
                  const QList<int>& only) {
  // Every line is converted, even when `only` picks a few, so a bad line that was not chosen still
  // stops the order.
  const QList<QStringList> all = StoredLines(lines);
  QList<QStringList> stored;
  if (only.isEmpty())
    stored = all;
  else
    for (int i : only) stored << all.value(i);
  // Two stations of one office sending take turns, so that each one's look at the stored orders holds
  // until its own order is in.
  NamedLock lock(db, QStringLiteral("folioark_bookorder_") + login.OfficeCode.left(40));
  lock.take(60, QStringLiteral("다른 자리에서 이 사무소의 신간도서 주문을 보내고 있습니다. 잠시 뒤 다시 주문해 주십시오."));
  // The lookup covers only the chosen lines. For example, if the clerk saw 2 of them already sent
  // and the lookup now finds 3, another station sent one meanwhile, and the order is refused.
  if (sentSeen && SentAmong(db, login, stored, deliveringOffice).stored().size() > *sentSeen)
    throw AppError(SentMeanwhileText());
  // The delivering office is another office's code: it must be a stored office's while the order goes
  // in, under the lock a change of an office's code takes.
  NamedLock offices(db, SqlConnection::KeyLockName(QStringLiteral("FOLIOARK_USER")));
  offices.take(30, QStringLiteral("다른 자리에서 업체를 저장하는 중입니다. 잠시 뒤 다시 주문해 주십시오."));
  bool delivers = false;
  // The chosen code is compared trimmed against the current delivering offices.
  for (const Office& o : DeliveringOffices(db)) delivers = delivers || o.code == Trim(deliveringOffice);
  if (!delivers) throw AppError(UnknownDeliveringOfficeText(deliveringOffice));
  const QString orderNo = Stock::IssueClockNumber(db, Stock::ClockNumber::NewBookOrder, now);
  const QDateTime regdate = now;
  Stock::InTransaction(db, [&] {
    int done = 0;
    for (const QStringList& line : stored) {
      db.exec(QStringLiteral("insert into BookOrder (orderno, isbn, title, author, pub, pubdate, price, orderamount, "
                             "orderofficecode, nappumofficecode, status, regdate ) values (:ORDERNO, :ISBN, :TITLE, "
                             ":AUTHOR, :PUB, :PUBDATE, :PRICE, :ORDERAMOUNT, :ORDEROFFICECODE, :NAPPUMOFFICECODE, "
                             ":STATUS, :REGDATE)"),
              {{QStringLiteral(":ORDERNO"), orderNo},
               {QStringLiteral(":ISBN"), BindText(line[0])},
               {QStringLiteral(":TITLE"), BindText(line[1])},
               {QStringLiteral(":AUTHOR"), BindText(line[2])},
               {QStringLiteral(":PUB"), BindText(line[3])},
               {QStringLiteral(":PUBDATE"), BindText(line[4])},
               {QStringLiteral(":PRICE"), line[5].toInt()},
               {QStringLiteral(":ORDERAMOUNT"), line[6].toInt()},
               {QStringLiteral(":ORDEROFFICECODE"), BindText(login.OfficeCode)},
               {QStringLiteral(":NAPPUMOFFICECODE"), BindText(deliveringOffice)},
               {QStringLiteral(":STATUS"), QStringLiteral("주문")},
               {QStringLiteral(":REGDATE"), regdate}});
      if (onLine) onLine(++done);
    }
  });
  // The locks are released after the transaction, in the reverse of the order they were taken.
  offices.release();
  lock.release();
  return orderNo;
}

QString UnknownDeliveringOfficeText(const QString& code) {
  return QStringLiteral("납품처 %1은(는) 신간도서를 납품하는 등록된 업체가 아닙니다 (그 사이에 바뀌었거나 삭제되었습니다). "
                        "주문하지 않았습니다. 창을 다시 열어 납품처를 고르세요.")
      .arg(code);
}

}  // namespace NewArrivalbookOrder
