/*
 * Builds the release window's queries and its writes over order lines in OrderDetailMng_2. Every
 * line search goes through Lines. Lines selects LineColumns under a WHERE made of the office scope
 * and the search's own conditions, splits off the snapshot the window keeps per line, and fills
 * the stock cells. Release and cancel hand each line, with that snapshot, to LineSteps, which
 * writes it and reports each outcome through done. ReleasedLines reads which lines are stored as
 * released, and the summaries turn a finished batch into the clerk's message.
 */
#include "stock/ReleaseMngLogic.h"

#include <QHash>

#include "app/FormEdit.h"
#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineGrams.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"

using namespace Stock;

namespace ReleaseMng {

// Grid titles by column. Column 0 is the tick column, and from ISBN on the titles follow
// LineColumns in order.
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
  // List grid titles for number, list name, line count and the hidden key. The last three follow
  // OrderLists's select order.
  static const QStringList t{QStringLiteral("no"), QStringLiteral("주문목록명"), QStringLiteral("건수"), QString()};
  return t;
}

namespace {
// The line columns in the grid's order, kIsbn to kListName (the stock cells filled afterwards), the line's
// office, and then what else the list keeps of the line.
const FormEdit::ListedColumns& LineColumns() {
  // The two '' columns hold places for the stock cells that ShowStockOf fills. The foreign price
  // comes back already formatted to two decimals by the query.
  static const FormEdit::ListedColumns columns(
      FormEdit::Table::PurchaseAttempts,
      {QStringLiteral("A.odisbn"), QStringLiteral("A.odjumuncom"), QStringLiteral("A.odbaljucom"),
       QStringLiteral("A.odbaljucom2"), QStringLiteral("A.odbaljucom3"), QStringLiteral("A.odsuseonum"),
       QStringLiteral("A.odipgo"), QStringLiteral("A.odipgoamount"), QStringLiteral("A.odchulgo"),
       QStringLiteral("A.odchulgoamount"), QStringLiteral("A.odgrade"), QStringLiteral("A.odcategory"),
       QStringLiteral("A.odtitle"), QStringLiteral("A.odauthor"), QStringLiteral("A.odpub"), QStringLiteral("A.odpubdate"),
       QStringLiteral("A.odprice_unit"), QStringLiteral("format(A.odprice,2) odprice"), QStringLiteral("A.odprice_won"),
       QStringLiteral("A.odcover"), QStringLiteral("A.odamount"), QStringLiteral("'' mngcode"), QStringLiteral("'' stock"),
       QStringLiteral("A.odemergency"), QStringLiteral("A.odregdate"), QStringLiteral("A.odbalju"),
       QStringLiteral("A.odbalju2"), QStringLiteral("A.odbalju3"), QStringLiteral("A.idx"), QStringLiteral("A.odkey"),
       QStringLiteral("A.odmaeip_rate"), QStringLiteral("A.odmaeip_price"), QStringLiteral("A.odlistname"),
       QStringLiteral("A.odofficecode")},
      QStringLiteral("A"));
  return columns;
}

// Matches lines that have no release time. Searches add it unless released lines are asked for.
const QString kUnreleased = QStringLiteral(" and A.odchulgo is null ");

Rows Lines(SqlConnection& db, const QString& where, const Binds& b, FormEdit::ListedRows* listed) {
  Rows rows = db.rows(QStringLiteral("select ") + LineColumns().select() + QStringLiteral(" from OrderDetailMng_2 A ") +
                          where,
                      b);
  // take leaves rows holding the grid's columns and returns what the window keeps per line.
  // Without a listed pointer that part is dropped.
  FormEdit::ListedRows kept = LineColumns().take(rows);
  if (listed) *listed = std::move(kept);
  // The offsets subtract kIsbn because each row begins at the ISBN column, not at grid column 0.
  ShowStockOf(db, rows, 0, kStockNo - kIsbn, kStock - kIsbn);
  return rows;
}

// Returns the office condition for OrderDetailMng_2 under the given alias and adds its binds to b.
// OrderLists passes no alias because its query uses none.
QString Scoped(const TLoginContext& login, Binds& b, const QString& alias = QStringLiteral("A")) {
  return OfficeCondition(OfficeScope::Scoped, login, QStringLiteral("OrderDetailMng_2"), b, alias);
}

QString Like(const QString& text) { return QStringLiteral("%") + text + QStringLiteral("%"); }

// The copies typed for a release: a whole number of at least one (a line released with none or with
// fewer would leave the lists while no book went out).
int ReleasedCopies(const QString& typed, int row = 0) {
  // row names the grid row in the error. ReleaseOne leaves it at 0.
  const int copies = CellGroupedInt(typed, CellPlace(row, QStringLiteral("출고수량")));
  // Typed 0 or a negative count throws, while 2 returns 2.
  if (copies < 1) throw AppError(QStringLiteral("출고수량은 1 이상이어야 합니다."));
  return copies;
}

// What the station's open forms and lists that hold a line are told a release of it is.
const QString kReleaseWork = QStringLiteral("출고");
}  // namespace

Rows OrderLists(SqlConnection& db, const TLoginContext& login, const QString& name) {
  Binds b{{QStringLiteral(":name"), Like(Trim(name))}};
  const QString office = Scoped(login, b, QString());
  // The name gram condition narrows through its own index using the same pattern as the LIKE,
  // which stays in the WHERE. The count per list is therefore of unreleased lines only.
  const QString names = GramCondition(db, GramText::ListName, Like(Trim(name)), QStringLiteral("odkey"), b);
  return db.rows(QStringLiteral("select odlistname, count(*) cnt, odkey from OrderDetailMng_2 "
                                " where odlistname like :name and odchulgo is null ") +
                     names + office + QStringLiteral(" group by odkey, odlistname"),
                 b);
}

Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey, bool withReleased,
                 FormEdit::ListedRows* listed) {
  Binds b{{QStringLiteral(":Ordercode"), BindText(odkey)}};
  const QString office = Scoped(login, b);
  return Lines(db,
               QStringLiteral(" where A.odkey = :Ordercode ") + office + (withReleased ? QString() : kUnreleased) +
                   QStringLiteral(" order by A.idx"),
               b, listed);
}

Rows ByCustomer(SqlConnection& db, const TLoginContext& login, const QString& customer, FormEdit::ListedRows* listed) {
  Binds b;
  const QString office = Scoped(login, b);
  const QString customers = ContainsCondition(db, GramText::Customer, QStringLiteral("A.odjumuncom"),
                                              QStringLiteral(":customer"), Trim(customer), QStringLiteral("A.odkey"), b);
  // Unlike the other line searches, this one never lists released lines.
  return Lines(db, QStringLiteral(" where 1=1 ") + office + kUnreleased + customers + QStringLiteral(" order by A.idx"), b,
               listed);
}

Rows ByIsbn(SqlConnection& db, const TLoginContext& login, const QString& isbn, const QString& customer,
            bool withReleased, FormEdit::ListedRows* listed) {
  // The ISBN's key and its twin: however the memo line writes it, the lines of its book.
  const QStringList keys = IsbnLookupKeys(isbn);
  // A text that yields no key returns no rows without querying.
  if (keys.isEmpty()) return {};
  // When a single key comes back, first and last are the same entry and both binds hold it.
  Binds b{{QStringLiteral(":isbn"), keys.first()}, {QStringLiteral(":twin"), keys.last()}};
  QString where = QStringLiteral(" where 1=1 ") + Scoped(login, b) + (withReleased ? QString() : kUnreleased);
  if (!Trim(customer).isEmpty()) {
    where += QStringLiteral(" and A.odjumuncom like :customer ");
    b.emplace_back(QStringLiteral(":customer"), Like(Trim(customer)));
  }
  return Lines(db, where + QStringLiteral(" and A.odisbn in (:isbn, :twin) order by A.idx"), b, listed);
}

Rows ByTitleOrIsbn(SqlConnection& db, const TLoginContext& login, const QString& text, FormEdit::ListedRows* listed) {
  const QString t = Trim(text);
  Binds b{{QStringLiteral(":title"), Like(t)}};
  // A whole ISBN finds the lines of its key and its twin, never a longer number that begins with it; a
  // part of one typed, the lines whose ISBN begins with its digits.
  const QString key = IsbnKey(t);
  // Only 10 or 13 digits count as a whole ISBN.
  const QStringList keys = key.size() == 10 || key.size() == 13 ? IsbnLookupKeys(t) : QStringList();
  QString isbnTest = QStringLiteral("%1.odisbn like :isbn");
  if (!keys.isEmpty()) {
    isbnTest = QStringLiteral("%1.odisbn in (:isbn, :twin)");
    b.emplace_back(QStringLiteral(":isbn"), keys.first());
    b.emplace_back(QStringLiteral(":twin"), keys.last());
  } else if (!key.isEmpty()) {
    // A part of an ISBN such as 8934 matches the ISBNs that begin with 8934.
    b.emplace_back(QStringLiteral(":isbn"), key + QStringLiteral("%"));
  } else {
    isbnTest = QStringLiteral("1=0 and %1.idx = 0");  // no number: the title alone
  }
  // The lines whose title holds the text's pairs, and those whose ISBN is the one typed, each through
  // its own index; the two tests themselves stay as they are.
  QString candidates = GramCondition(db, GramText::Title, Like(t), QStringLiteral("T.idx"), b);
  // An empty gram condition adds no candidate restriction, and both tests then run over all lines.
  if (!candidates.isEmpty())
    candidates = QStringLiteral(" and A.idx in (select K.idx from (select T.idx from OrderDetailMng_2 T where 1=1 ") +
                 candidates + QStringLiteral(" union select I.idx from OrderDetailMng_2 I where ") +
                 isbnTest.arg(QStringLiteral("I")) + QStringLiteral(") K) ");
  // The office condition limits both tests.
  const QString office = Scoped(login, b);
  // A text with digits also searches titles holding that text. A text with no number matches by
  // title alone, because its ISBN test is always false.
  return Lines(db,
               QStringLiteral(" where ((A.odtitle like :title) or (") + isbnTest.arg(QStringLiteral("A")) +
                   QStringLiteral(")) ") + candidates + office + QStringLiteral(" order by A.idx"),
               b, listed);
}

// Binds are positional. The office condition's binds go into b first and then each idx, the same
// order in which their marks stand in the statement.
QList<int> ReleasedLines(SqlConnection& db, const TLoginContext& login, const std::vector<LineRef>& lines,
                         QStringList* on) {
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
  // on is cleared even when nothing is looked up, so it always matches the returned indexes.
  if (on) on->clear();
  if (marks.isEmpty()) return released;
  QHash<QString, QString> found;
  // Keyed by idx and odkey together, so a stored line whose key differs from the listed one is not
  // taken as released.
  for (const Row& r : db.rowsPositional(QStringLiteral("select idx, odkey, odchulgo from OrderDetailMng_2 where 1=1") +
                                            own + QStringLiteral(" and odchulgo is not null and idx in (") +
                                            marks.join(u',') + u')',
                                        b))
    found.insert(r.value(0) + u'\t' + r.value(1), r.value(2));
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto it = found.constFind(Trim(lines[i].idx) + u'\t' + lines[i].odkey);
    if (it == found.constEnd()) continue;
    // Returns indexes into lines, and on holds each one's stored release time at the same
    // position.
    released << static_cast<int>(i);
    if (on) *on << it.value();
  }
  return released;
}

Stock::ListedBatch ReleaseLines(SqlConnection& db, const TLoginContext& login, const std::vector<ReleaseLine>& lines,
                                const QDateTime& time, const LineDone& done) {
  // The work name is held while the batch runs.
  const FormEdit::WorkName work(kReleaseWork);
  std::vector<ListedLine> listed;
  for (const ReleaseLine& line : lines) listed.push_back({line.ref, line.over});
  // Holds one stored state per line, filled by that line's write and handed to done. A line that
  // is not written keeps an empty state.
  std::vector<FormEdit::Loaded> now(lines.size());
  return LineSteps::OverLines(
      db, login, LineSteps::Command::BatchRelease, 0, listed,
      [&](int i) {
        const ReleaseLine& line = lines[static_cast<size_t>(i)];
        const FormEdit::Values values{{QStringLiteral("odchulgo"), time},
                                      {QStringLiteral("odchulgoamount"), ReleasedCopies(line.copies, line.row)}};
        now[static_cast<size_t>(i)] =
            LineSteps::WriteListed(db, login, LineSteps::Command::BatchRelease, 0, line.ref, line.over, values);
        return LineSteps::Outcome::Done;
      },
      [&](int i, LineSteps::Outcome outcome) {
        // changed is true only when the step wrote the line.
        if (done) done(i, outcome == LineSteps::Outcome::Done, now[static_cast<size_t>(i)]);
      });
}

Stock::ListedBatch CancelReleases(SqlConnection& db, const TLoginContext& login, const std::vector<ListedLine>& lines,
                                  const LineDone& done) {
  // Cancel names its work with its own text, distinct from kReleaseWork.
  const FormEdit::WorkName work(QStringLiteral("출고취소"));
  std::vector<FormEdit::Loaded> now(lines.size());
  return LineSteps::OverLines(
      db, login, LineSteps::Command::ReleaseCancel, 0, lines,
      [&](int i) {
        const ListedLine& line = lines[static_cast<size_t>(i)];
        Binds b;
        // A line whose release time is already empty is Idle. Nothing is written, and done is told
        // the line is unchanged.
        if (db.scalar(QStringLiteral("select odchulgo is null from OrderDetailMng_2 ") +
                          LineCondition(line.ref, OfficeScope::LoginOffice, login, b),
                      b)
                .toInt() == 1)
          return LineSteps::Outcome::Idle;
        // Clears the release time to the null time and the copies to 0.
        const FormEdit::Values values{{QStringLiteral("odchulgo"), NullTime()}, {QStringLiteral("odchulgoamount"), 0}};
        now[static_cast<size_t>(i)] =
            LineSteps::WriteListed(db, login, LineSteps::Command::ReleaseCancel, 0, line.ref, line.over, values);
        return LineSteps::Outcome::Done;
      },
      [&](int i, LineSteps::Outcome outcome) {
        if (done) done(i, outcome == LineSteps::Outcome::Done, now[static_cast<size_t>(i)]);
      });
}

LineSteps::Wrote ReleaseOne(SqlConnection& db, const TLoginContext& login, const LineRef& line, FormEdit::Loaded& listed,
                            const QString& copies, const QDateTime& time, const FormEdit::Ask& ask,
                            FormEdit::ChangedRow* passedOver) {
  // Copies are read before anything is written, so a bad count throws without touching the line.
  const FormEdit::Values values{{QStringLiteral("odchulgo"), time},
                                {QStringLiteral("odchulgoamount"), ReleasedCopies(copies)}};
  const FormEdit::WorkName work(kReleaseWork);
  // ask and passedOver are passed straight on to WriteLine.
  return LineSteps::WriteLine(db, login, LineSteps::Command::ScanRelease, 0, line, listed, values, ask, passedOver);
}

QString ReleaseSummary(const Stock::ListedBatch& released) {
  // The summary is the done count, with the passed-over note after a blank line only when one
  // exists.
  const QString passed = PassedOverText(released, QStringLiteral("출고"), {});
  return QString::number(released.done) + QStringLiteral(" 건 출고.") +
         (passed.isEmpty() ? QString() : QStringLiteral("\r\r") + passed);
}

QString CancelSummary(const Stock::ListedBatch& cancelled) {
  // The extra text is used for lines that were passed over because they were never released.
  const QString passed =
      PassedOverText(cancelled, QStringLiteral("취소"), QStringLiteral("출고되지 않은 주문건이라 취소할 것이 없었습니다"));
  return QString::number(cancelled.done) + QStringLiteral(" 건 출고 취소.") +
         (passed.isEmpty() ? QString() : QStringLiteral("\r\r") + passed);
}

}  // namespace ReleaseMng
