#include "stock/ReleaseMngLogic.h"

#include <QSet>

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineGrams.h"
#include "stock/PurchaseAttempts.h"

using namespace Stock;

namespace ReleaseMng {

const QStringList& Titles() {
  static const QStringList t{
      QString(), QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("주문처"), QStringLiteral("발주처"),
      QStringLiteral("발주처2"), QStringLiteral("발주처3"), QStringLiteral("간지번호"), QStringLiteral("입고"),
      QStringLiteral("입고수량"), QStringLiteral("출고"), QStringLiteral("출고수량"), QStringLiteral("등급"),
      QStringLiteral("분야"), QStringLiteral("서명"), QStringLiteral("저자"), QStringLiteral("출판사"),
      QStringLiteral("출판일"), QStringLiteral("화폐단위"), QStringLiteral("외화가격"), QStringLiteral("(\\)원화가격"),
      QStringLiteral("커버(표지)"), QStringLiteral("주문수량"), QStringLiteral("재고여부"), QStringLiteral("재고수량"),
      QStringLiteral("긴급"), QStringLiteral("주문일"), QStringLiteral("발주"), QStringLiteral("발주2차"),
      QStringLiteral("발주3차"), QStringLiteral("idx"), QStringLiteral("주문번호"), QStringLiteral("(%)매입률"),
      QStringLiteral("(\\)매입가"), QStringLiteral("주문목록명"), QStringLiteral("업체코드")};
  return t;
}

const QStringList& ListTitles() {
  static const QStringList t{QStringLiteral("no"), QStringLiteral("주문목록명"), QStringLiteral("건수"), QString()};
  return t;
}

namespace {
// The line columns in the grid's order, kIsbn to kListName (the stock cells filled afterwards), and the
// line's office.
const QString kLineSelect = QStringLiteral(
    "select A.odisbn, A.odjumuncom, A.odbaljucom, A.odbaljucom2, A.odbaljucom3, A.odsuseonum, A.odipgo, "
    " A.odipgoamount, A.odchulgo, A.odchulgoamount, A.odgrade, A.odcategory, A.odtitle, A.odauthor, A.odpub, "
    " A.odpubdate, A.odprice_unit, format(A.odprice,2) odprice, A.odprice_won, A.odcover, A.odamount, "
    " '' mngcode, '' stock, A.odemergency, A.odregdate, A.odbalju, A.odbalju2, A.odbalju3, A.idx, A.odkey, "
    " A.odmaeip_rate, A.odmaeip_price, A.odlistname, A.odofficecode from OrderDetailMng_2 A ");

const QString kUnreleased = QStringLiteral(" and A.odchulgo is null ");

Rows Lines(SqlConnection& db, const QString& where, const Binds& b) {
  Rows rows = db.rows(kLineSelect + where, b);
  ShowStockOf(db, rows, 0, kStockNo - kIsbn, kStock - kIsbn);
  return rows;
}

QString Scoped(const TLoginContext& login, Binds& b, const QString& alias = QStringLiteral("A")) {
  return OfficeCondition(OfficeScope::Scoped, login, QStringLiteral("OrderDetailMng_2"), b, alias);
}

QString Like(const QString& text) { return QStringLiteral("%") + text + QStringLiteral("%"); }

// The copies typed for a release: a whole number of at least one (a line released with none or with
// fewer would leave the lists while no book went out).
int ReleasedCopies(const QString& typed, int row = 0) {
  const int copies = CellGroupedInt(typed, CellPlace(row, QStringLiteral("출고수량")));
  if (copies < 1) throw AppError(QStringLiteral("출고수량은 1 이상이어야 합니다."));
  return copies;
}

const QString kReleaseSet =
    QStringLiteral("update OrderDetailMng_2 set odchulgo = :ODCHULGO , odchulgoamount = :ODCHULGOAMOUNT ");
const QString kUnreleasedLine = QStringLiteral(" and odchulgo is null ");
}  // namespace

Rows OrderLists(SqlConnection& db, const TLoginContext& login, const QString& name) {
  Binds b{{QStringLiteral(":name"), Like(Trim(name))}};
  const QString office = Scoped(login, b, QString());
  const QString names = GramCondition(db, GramText::ListName, Like(Trim(name)), QStringLiteral("odkey"), b);
  return db.rows(QStringLiteral("select odlistname, count(*) cnt, odkey from OrderDetailMng_2 "
                                " where odlistname like :name and odchulgo is null ") +
                     names + office + QStringLiteral(" group by odkey, odlistname"),
                 b);
}

Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey, bool withReleased) {
  Binds b{{QStringLiteral(":Ordercode"), BindText(odkey)}};
  const QString office = Scoped(login, b);
  return Lines(db,
               QStringLiteral(" where A.odkey = :Ordercode ") + office + (withReleased ? QString() : kUnreleased) +
                   QStringLiteral(" order by A.idx"),
               b);
}

Rows ByCustomer(SqlConnection& db, const TLoginContext& login, const QString& customer) {
  Binds b;
  const QString office = Scoped(login, b);
  const QString customers = ContainsCondition(db, GramText::Customer, QStringLiteral("A.odjumuncom"),
                                              QStringLiteral(":customer"), Trim(customer), QStringLiteral("A.odkey"), b);
  return Lines(db, QStringLiteral(" where 1=1 ") + office + kUnreleased + customers + QStringLiteral(" order by A.idx"), b);
}

Rows ByIsbn(SqlConnection& db, const TLoginContext& login, const QString& isbn, const QString& customer,
            bool withReleased) {
  // The ISBN's key and its twin: however the memo line writes it, the lines of its book.
  const QStringList keys = IsbnLookupKeys(isbn);
  if (keys.isEmpty()) return {};
  Binds b{{QStringLiteral(":isbn"), keys.first()}, {QStringLiteral(":twin"), keys.last()}};
  QString where = QStringLiteral(" where 1=1 ") + Scoped(login, b) + (withReleased ? QString() : kUnreleased);
  if (!Trim(customer).isEmpty()) {
    where += QStringLiteral(" and A.odjumuncom like :customer ");
    b.emplace_back(QStringLiteral(":customer"), Like(Trim(customer)));
  }
  return Lines(db, where + QStringLiteral(" and A.odisbn in (:isbn, :twin) order by A.idx"), b);
}

Rows ByTitleOrIsbn(SqlConnection& db, const TLoginContext& login, const QString& text) {
  const QString t = Trim(text);
  Binds b{{QStringLiteral(":title"), Like(t)}};
  // A whole ISBN finds the lines of its key and its twin, never a longer number that begins with it; a
  // part of one typed, the lines whose ISBN begins with its digits.
  const QString key = IsbnKey(t);
  const QStringList keys = key.size() == 10 || key.size() == 13 ? IsbnLookupKeys(t) : QStringList();
  QString isbnTest = QStringLiteral("%1.odisbn like :isbn");
  if (!keys.isEmpty()) {
    isbnTest = QStringLiteral("%1.odisbn in (:isbn, :twin)");
    b.emplace_back(QStringLiteral(":isbn"), keys.first());
    b.emplace_back(QStringLiteral(":twin"), keys.last());
  } else if (!key.isEmpty()) {
    b.emplace_back(QStringLiteral(":isbn"), key + QStringLiteral("%"));
  } else {
    isbnTest = QStringLiteral("1=0 and %1.idx = 0");  // no number: the title alone
  }
  // The lines whose title holds the text's pairs, and those whose ISBN is the one typed, each through
  // its own index; the two tests themselves stay as they are.
  QString candidates = GramCondition(db, GramText::Title, Like(t), QStringLiteral("T.idx"), b);
  if (!candidates.isEmpty())
    candidates = QStringLiteral(" and A.idx in (select K.idx from (select T.idx from OrderDetailMng_2 T where 1=1 ") +
                 candidates + QStringLiteral(" union select I.idx from OrderDetailMng_2 I where ") +
                 isbnTest.arg(QStringLiteral("I")) + QStringLiteral(") K) ");
  // The office condition limits both tests.
  const QString office = Scoped(login, b);
  return Lines(db,
               QStringLiteral(" where ((A.odtitle like :title) or (") + isbnTest.arg(QStringLiteral("A")) +
                   QStringLiteral(")) ") + candidates + office + QStringLiteral(" order by A.idx"),
               b);
}

QList<int> ReleasedLines(SqlConnection& db, const TLoginContext& login, const std::vector<LineRef>& lines) {
  QVariantList b;
  const QString own = OfficeTables::Condition(OfficeScope::LoginOffice, login, QStringLiteral("OrderDetailMng_2"), b);
  QStringList marks;
  for (const LineRef& line : lines) {
    int idx = 0;
    if (!TryStrToInt(Trim(line.idx), idx)) continue;  // no line to look up
    marks << QStringLiteral("?");
    b << idx;
  }
  QList<int> released;
  if (marks.isEmpty()) return released;
  QSet<QString> found;
  for (const Row& r : db.rowsPositional(QStringLiteral("select idx, odkey from OrderDetailMng_2 where 1=1") + own +
                                            QStringLiteral(" and odchulgo is not null and idx in (") +
                                            marks.join(u',') + u')',
                                        b))
    found.insert(r.value(0) + u'\t' + r.value(1));
  for (size_t i = 0; i < lines.size(); ++i)
    if (found.contains(Trim(lines[i].idx) + u'\t' + lines[i].odkey)) released << static_cast<int>(i);
  return released;
}

int ReleaseLines(SqlConnection& db, const TLoginContext& login, const std::vector<ReleaseLine>& lines,
                 const QDateTime& time, const LineDone& done) {
  {
    std::vector<LineRef> refs;
    for (const ReleaseLine& line : lines) refs.push_back(line.ref);
    RefuseOtherOfficesLines(db, login, refs, QStringLiteral("출고"));
  }
  int changed = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    int n = 0;
    InTransaction(db, [&] {
      Binds b{{QStringLiteral(":ODCHULGO"), time},
              {QStringLiteral(":ODCHULGOAMOUNT"), ReleasedCopies(lines[i].copies, lines[i].row)}};
      n = db.exec(kReleaseSet + LineCondition(lines[i].ref, OfficeScope::LoginOffice, login, b) +
                      (lines[i].again ? QString() : kUnreleasedLine),
                  b);
    });
    changed += n;
    if (done) done(static_cast<int>(i), n > 0);
  }
  return changed;
}

int CancelReleases(SqlConnection& db, const TLoginContext& login, const std::vector<LineRef>& lines,
                   const LineDone& done) {
  RefuseOtherOfficesLines(db, login, lines, QStringLiteral("출고 취소"));
  int changed = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    int n = 0;
    InTransaction(db, [&] {
      Binds b{{QStringLiteral(":ODCHULGO"), NullTime()}, {QStringLiteral(":ODCHULGOAMOUNT"), 0}};
      // Only a released line has a release to cancel: the count says what was cancelled.
      n = db.exec(kReleaseSet + LineCondition(lines[i], OfficeScope::LoginOffice, login, b) +
                      QStringLiteral(" and odchulgo is not null "),
                  b);
    });
    changed += n;
    if (done) done(static_cast<int>(i), n > 0);
  }
  return changed;
}

bool ReleaseOne(SqlConnection& db, const TLoginContext& login, const LineRef& line, const QString& copies,
                const QDateTime& time, bool again, QString* releasedOn) {
  Binds b{{QStringLiteral(":ODCHULGO"), time}, {QStringLiteral(":ODCHULGOAMOUNT"), ReleasedCopies(copies)}};
  RefuseOtherOfficesLines(db, login, {line}, QStringLiteral("출고"));
  const QString where = LineCondition(line, OfficeScope::LoginOffice, login, b);
  if (again) {
    db.execOne(kReleaseSet + where, b, NoLineChangedText());
    return true;
  }
  // The update itself tells whether the line is still unreleased: two stations never both release it.
  if (db.exec(kReleaseSet + where + kUnreleasedLine, b) > 0) return true;
  Binds find;
  const QString on = CellText(db.scalar(QStringLiteral("select odchulgo from OrderDetailMng_2 ") +
                                            LineCondition(line, OfficeScope::LoginOffice, login, find),
                                        find));
  if (on.isEmpty()) throw AppError(NoLineChangedText());
  if (releasedOn) *releasedOn = on;
  return false;
}

QString ReleasedBeforeQuestion(const QString& releasedOn) {
  return QStringLiteral("이 주문건은 이미 %1 에 출고되었습니다.\r\n출고일과 출고수량을 새로 저장하시겠습니까?").arg(releasedOn);
}

QString ReleaseSummary(int released) { return QString::number(released) + QStringLiteral(" 건 출고."); }
QString CancelSummary(int cancelled) { return QString::number(cancelled) + QStringLiteral(" 건 출고 취소."); }

}  // namespace ReleaseMng
