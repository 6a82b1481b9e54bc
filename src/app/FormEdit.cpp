#include "app/FormEdit.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "app/AdminShared.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

namespace FormEdit {

namespace {

Column col(const char* name, const QString& caption) { return {QString::fromLatin1(name), caption, false}; }
Column secret(const char* name, const QString& caption) { return {QString::fromLatin1(name), caption, true}; }
// A whole record: which record changed is named; its text (ISO 2709, whose first characters are counts) is not.
Column record(const char* name, const QString& caption) { return {QString::fromLatin1(name), caption, true}; }

// The nine service flags, each as its check item names it.
QList<Column> Services() {
  QList<Column> c;
  const QStringList& names = AdminShared::ServiceNames();
  for (int i = 0; i < names.size(); ++i) c << Column{QStringLiteral("MENU%1").arg(i + 1), names[i], false};
  return c;
}

// An order line's three purchase attempts (whether each one's order stands among them) with their reasons,
// as the line grids title them.
QList<Column> Attempts() {
  return {col("odbaljucom", QStringLiteral("발주처")),      col("odbalju", QStringLiteral("발주")),
          col("odbaljunum", QStringLiteral("발주번호")),    col("odbaljuplaced", QStringLiteral("발주완료")),
          col("odbaljucom2", QStringLiteral("발주처2")),    col("odbalju2", QStringLiteral("발주2차")),
          col("odbaljuplaced2", QStringLiteral("발주완료2")), col("odbaljucom3", QStringLiteral("발주처3")),
          col("odbalju3", QStringLiteral("발주3차")),       col("odbaljuplaced3", QStringLiteral("발주완료3")),
          col("odcause1", QStringLiteral("사유1")),         col("odcausememo1", QStringLiteral("메모1")),
          col("odcause2", QStringLiteral("사유2")),         col("odcausememo2", QStringLiteral("메모2")),
          col("odcause3", QStringLiteral("사유3")),         col("odcausememo3", QStringLiteral("메모3"))};
}

// The payment of an earlier purchase order a line carried when it was placed on a new one.
QList<Column> PaidBefore() {
  return {col("odprevbaljunum", QStringLiteral("이전발주번호")), col("odprevpayment", QStringLiteral("이전입금액")),
          col("odprevpaymentdate", QStringLiteral("이전입금일자"))};
}

// Whether the office declaration keeps a clerk's edits of the table to the login office: a table an
// office owns, unless the administration consoles keep every office's rows of it.
bool KeptToOffice(const QString& table) {
  for (const OfficeTables::Table& t : OfficeTables::All())
    if (t.name.compare(table, Qt::CaseInsensitive) == 0) return !t.administered;
  return false;
}

Rule rule(const char* table, const char* key, const QString& caption, const char* name, QList<Column> columns,
          QStringList stamps = {}) {
  const QString t = QString::fromLatin1(table);
  return {t, QString::fromLatin1(key), caption, QString::fromLatin1(name), std::move(columns), std::move(stamps),
          KeptToOffice(t)};
}

std::map<Table, Rule> Declarations() {
  std::map<Table, Rule> d;
  d.emplace(Table::Schools,
            rule("DLSMng", "idx", QStringLiteral("학교 거래처"), "school",
                 {col("dls_id", QStringLiteral("아이디")), secret("dls_pass", QStringLiteral("비밀번호")),
                  col("school", QStringLiteral("거래처명")), col("tel", QStringLiteral("전화번호")),
                  col("fax", QStringLiteral("팩스")), col("damdangja", QStringLiteral("담당자")),
                  col("damdang_tel", QStringLiteral("담당자 전화")),
                  col("kyuljae_damdangja", QStringLiteral("결제담당자")),
                  col("yonggikansu", QStringLiteral("용지칸수")), col("tirabel", QStringLiteral("띠라벨종류")),
                  col("regnumprint", QStringLiteral("등록번호출력")), col("gauraegubun", QStringLiteral("거래구분")),
                  col("use_program", QStringLiteral("사용프로그램")), col("jiyuek", QStringLiteral("지역")),
                  col("zipcode", QStringLiteral("우편번호")), col("juso", QStringLiteral("주소")),
                  col("bigo", QStringLiteral("비고"))}));
  d.emplace(Table::Suppliers,
            rule("BALJUCOM", "no", QStringLiteral("거래처"), "baljucom",
                 {col("baljucom", QStringLiteral("거래처명")), col("checkcachebuy", QStringLiteral("현매(현금매입)")),
                  col("tel", QStringLiteral("전화")), col("fax", QStringLiteral("팩스")),
                  col("operator", QStringLiteral("담당자명")), col("email", QStringLiteral("이메일")),
                  col("banknumber", QStringLiteral("계좌정보")), col("comment", QStringLiteral("추신(코멘트)")),
                  col("discountpercent", QStringLiteral("할인률"))}));
  QList<Column> office{col("OFFICEDEPT", QStringLiteral("업체명")),     col("OFFICECODE", QStringLiteral("업체코드")),
                       col("GRADE", QStringLiteral("Grade")),            col("ADMIN_LEVEL", QStringLiteral("Admin_Lebel")),
                       col("MONTHLY_PAY", QStringLiteral("월과금")),     col("PHONE", QStringLiteral("전화")),
                       col("ZIP", QStringLiteral("ZIP")),               col("ADDRESS1", QStringLiteral("주소1")),
                       col("ADDRESS2", QStringLiteral("주소2"))};
  office << Services();
  office << col("MEMO", QStringLiteral("비고")) << col("STATE", QStringLiteral("현재상태"))
         << col("CONTRACT_UNIT", QStringLiteral("계약단위"));
  d.emplace(Table::Offices, rule("FOLIOARK_USER", "NO", QStringLiteral("업체"), "OFFICEDEPT", office));
  d.emplace(Table::ProgramUsers,
            rule("FOLIOARK_USER_PRG", "NO", QStringLiteral("프로그램 사용자"), "ID",
                 {col("ID", QStringLiteral("아이디")), col("NAME", QStringLiteral("담당자이름")),
                  secret("PASSWORD", QStringLiteral("비밀번호")), col("EMAIL", QStringLiteral("E-Mail")),
                  col("OFFICEDEPT", QStringLiteral("업체명")), col("OFFICECODE", QStringLiteral("업체코드")),
                  col("HANDPHONE", QStringLiteral("휴대폰")), col("REMARK", QStringLiteral("비고")),
                  col("TOOLNAME", QStringLiteral("프로그램종류"))}));
  QList<Column> account{col("ID", QStringLiteral("아이디")),
                        col("NAME", QStringLiteral("담당자이름")),
                        secret("PASSWORD", QStringLiteral("비밀번호")),
                        col("EMAIL", QStringLiteral("E-Mail")),
                        col("OFFICEDEPT", QStringLiteral("업체명")),
                        col("OFFICECODE", QStringLiteral("업체코드")),
                        col("GRADE", QStringLiteral("Grade")),
                        col("ADMIN_LEVEL", QStringLiteral("Admin_Lebel")),
                        col("REGDATE", QStringLiteral("마크프로그램 최초설치일")),
                        col("MONTHLY_PAY", QStringLiteral("월과금")),
                        col("PHONE", QStringLiteral("전화")),
                        col("HANDPHONE", QStringLiteral("휴대폰")),
                        col("ZIP", QStringLiteral("ZIP")),
                        col("ADDRESS1", QStringLiteral("주소1")),
                        col("ADDRESS2", QStringLiteral("주소2")),
                        col("REMARK", QStringLiteral("비고")),
                        col("REGDATE_D", QStringLiteral("복본프로그램 최초설치일"))};
  account << Services();
  d.emplace(Table::Accounts, rule("USER_INFO_C", "NO", QStringLiteral("계정"), "ID", account));
  d.emplace(Table::SalesNotes, rule("FOLIOARK_USER_HISTORY", "NO", QStringLiteral("영업 메모"), "OFFICEDEPT",
                                    {col("HISTORY", QStringLiteral("내용"))},
                                    // The time of the edit, which the save makes.
                                    {QStringLiteral("EDITDATE")}));
  d.emplace(Table::OrderLineBooks,
            rule("OrderDetailMng_2", "idx", QStringLiteral("주문건"), "odtitle",
                 {col("odisbn", QStringLiteral("ISBN")), col("odtitle", QStringLiteral("도서명")),
                  col("odauthor", QStringLiteral("저자")), col("odpub", QStringLiteral("출판사")),
                  col("odpubdate", QStringLiteral("출판일")), col("odprice", QStringLiteral("가격"))}));
  d.emplace(Table::Stock,
            rule("VorevAro", "idx", QStringLiteral("재고 도서"), "title",
                 {col("mngcode", QStringLiteral("재고(관리)번호")), col("grade", QStringLiteral("등급")),
                  col("category", QStringLiteral("분야")), col("age", QStringLiteral("연령층")),
                  col("isbn", QStringLiteral("ISBN")), col("title", QStringLiteral("서명")),
                  col("author", QStringLiteral("저자")), col("publisher", QStringLiteral("출판사")),
                  col("pubdate", QStringLiteral("출판일")), col("pricekrw", QStringLiteral("원화가격")),
                  col("price", QStringLiteral("외화가격")), col("stock", QStringLiteral("재고수량")),
                  col("krwratio", QStringLiteral("원화환률")), col("memo1", QStringLiteral("비고")),
                  col("maeip_rate", QStringLiteral("매입률")), col("maeip_price", QStringLiteral("매입가")),
                  col("price_unit", QStringLiteral("화폐단위")), col("cover", QStringLiteral("표지"))}));
  // Captioned as the line grids title them.
  QList<Column> attempts = Attempts();
  attempts << col("odipgo", QStringLiteral("입고")) << col("odipgoamount", QStringLiteral("입고수량"))
           << col("odchulgo", QStringLiteral("출고")) << col("odchulgoamount", QStringLiteral("출고수량"))
           << col("odpayment", QStringLiteral("입금액")) << col("odpaymentdate", QStringLiteral("입금일자"))
           << PaidBefore();
  d.emplace(Table::PurchaseAttempts, rule("OrderDetailMng_2", "idx", QStringLiteral("주문건"), "odtitle", attempts));
  // What a delete of a listed line would take with it: what the clerk ordered and what every step has done
  // to the line since (purchase attempts, reasons, receipt, release, payment).
  QList<Column> whole{col("odlistname", QStringLiteral("주문목록명")), col("odsuseonum", QStringLiteral("간지(관리)번호")),
                      col("odjumuncom", QStringLiteral("주문처")),     col("odgrade", QStringLiteral("등급(구분)")),
                      col("odstocknum", QStringLiteral("재고번호")),   col("odorderjong", QStringLiteral("주문수량(종수)")),
                      col("odamount", QStringLiteral("(주문)권수")),   col("odisbn", QStringLiteral("ISBN")),
                      col("odtitle", QStringLiteral("서명")),          col("odauthor", QStringLiteral("저자")),
                      col("odpub", QStringLiteral("출판사")),          col("odcover", QStringLiteral("커버")),
                      col("odpubdate", QStringLiteral("출판년")),      col("odprice_unit", QStringLiteral("화폐단위")),
                      col("odprice", QStringLiteral("외화가격")),      col("odprice_won", QStringLiteral("원화가격")),
                      col("odcategory", QStringLiteral("분야")),       col("odmaeip_rate", QStringLiteral("매입률")),
                      col("odmaeip_price", QStringLiteral("매입가")),  col("odemergency", QStringLiteral("긴급"))};
  whole << Attempts();
  whole << col("odipgo", QStringLiteral("입고")) << col("odipgoamount", QStringLiteral("입고수량"))
        << col("odchulgo", QStringLiteral("출고")) << col("odchulgoamount", QStringLiteral("출고수량"))
        << col("odpayment", QStringLiteral("입금액")) << col("odpaymentdate", QStringLiteral("입금일자"))
        << PaidBefore();
  d.emplace(Table::WholeOrderLines, rule("OrderDetailMng_2", "idx", QStringLiteral("주문건"), "odtitle", whole));
  d.emplace(Table::Requests, rule("FOLIOARK_Req_User", "NO", QStringLiteral("요청사항"), "Request",
                                  {col("Complete", QStringLiteral("등록여부"))}));
  // Captioned as the creator's list of stored records titles them.
  d.emplace(Table::MarcSearchRows,
            rule("MARCSCH", "NO", QStringLiteral("마크"), "TITLE",
                 {col("ISBN", QStringLiteral("Isbn")), col("CHECKED", QStringLiteral("Checked")),
                  col("TITLE", QStringLiteral("Title")), col("AUTHOR", QStringLiteral("Author")),
                  col("PUBLISHER", QStringLiteral("Publisher")), col("PUBYEAR", QStringLiteral("Pubyear")),
                  col("REGDATE", QStringLiteral("Regdate")), col("EDITDATE", QStringLiteral("Moditydate"))}));
  d.emplace(Table::IsoRecords, rule("MARCFILE", "no", QStringLiteral("마크"), "isbn", {record("marcfile", QStringLiteral("마크"))}));
  // Captioned as the download form's list titles them.
  d.emplace(Table::SecondRecords, rule("MARCFILE", "NO", QStringLiteral("마크"), "ISBN",
                                       {col("ISBN", QStringLiteral("ISBN")), record("MARCFILE", QStringLiteral("marcStr"))}));
  // Captioned as the download form's search boxes name them.
  d.emplace(Table::SecondSearchRows,
            rule("MARCSCH", "NO", QStringLiteral("마크 검색행"), "TITLE",
                 {col("TITLE", QStringLiteral("서명")), col("AUTHOR", QStringLiteral("저자")),
                  col("PUBLISHER", QStringLiteral("출판사")), col("PUBYEAR", QStringLiteral("출판년"))}));
  return d;
}

const std::map<Table, Rule>& All() {
  static const std::map<Table, Rule> all = Declarations();
  return all;
}

QString Qualified(const QString& alias, const QString& column) {
  return alias.isEmpty() ? column : alias + u'.' + column;
}

// The state of the columns: each one's MD5, in the given order. Over the bytes, so that another letter case
// or blank is another state; NULL as the empty text, which is what a form shows and writes for it.
QString StateSql(const QList<Column>& columns, const QString& alias) {
  QStringList parts;
  for (const Column& c : columns) parts << QStringLiteral("md5(coalesce(%1, ''))").arg(Qualified(alias, c.name));
  return QStringLiteral("concat_ws(',', %1)").arg(parts.join(QStringLiteral(", ")));
}

// A column's state as StateSql has the server make it, of the value a list read of it (NULL read as the
// empty text): the MD5 of its bytes, the tables holding UTF-8.
QString Md5Of(const QString& value) {
  return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Md5).toHex());
}

const QString kStateName = QStringLiteral("formstate");
const QString kNameName = QStringLiteral("formname");

// The declared columns among `written`, in the rule's order; a column the rule does not declare is a
// statement that must not run.
QList<int> IndexesOf(const Rule& r, const QStringList& written) {
  QList<int> at;
  for (const QString& w : written) {
    int found = -1;
    for (int i = 0; i < r.columns.size(); ++i)
      if (r.columns[i].name.compare(w, Qt::CaseInsensitive) == 0) found = i;
    if (found < 0) throw AppError(QStringLiteral("%1: 불러온 상태를 선언하지 않은 칸입니다: %2").arg(r.table, w));
    if (!at.contains(found)) at << found;
  }
  std::sort(at.begin(), at.end());
  return at;
}

QList<Column> Picked(const Rule& r, const QList<int>& at) {
  QList<Column> c;
  for (int i : at) c << r.columns[i];
  return c;
}

// The state of the picked columns out of a whole row's state; empty when the state is not one of the rule.
QString PickedState(const Rule& r, const QString& state, const QList<int>& at) {
  const QStringList parts = state.split(u',');
  if (parts.size() != r.columns.size()) return {};
  QStringList picked;
  for (int i : at) picked << parts[i];
  return picked.join(u',');
}

// The key as stored (a number), or empty for a text that is none.
QString KeyText(const QString& key) {
  qint64 n = 0;
  return TryStrToInt64(Trim(key), n) ? QString::number(n) : QString();
}

// The row now: its loaded columns and each declared column's value, by key (and the login office).
struct Now {
  Loaded loaded;
  QStringList values;  // in the rule's order
};
std::optional<Now> ReadNow(SqlConnection& db, const Rule& r, const QString& key, const TLoginContext* login,
                           bool lock) {
  if (KeyText(key).isEmpty()) return std::nullopt;
  Binds b{{QStringLiteral(":formEditKey"), KeyText(key).toLongLong()}};
  QString office;
  if (r.office) {
    if (!login) throw AppError(QStringLiteral("%1: 업체를 알 수 없어 읽지 않았습니다.").arg(r.table));
    office = OfficeTables::WriteCondition(*login, r.table, b);
  }
  QStringList names;
  for (const Column& c : r.columns) names << c.name;
  const Rows rows = db.rows(QStringLiteral("select %1, %2, %3 from %4 where %5 = :formEditKey ")
                                    .arg(StateSql(r.columns, {}), r.nameColumn, names.join(QStringLiteral(", ")),
                                         r.table, r.key) +
                                office + (lock ? QStringLiteral(" for update") : QString()),
                            b);
  if (rows.isEmpty()) return std::nullopt;
  const Row& row = rows.first();
  return Now{{KeyText(key), row.value(1), row.value(0)}, row.mid(2)};
}

QString RowName(const Rule& r, const QString& key, const QString& name) {
  QString label = QStringLiteral("%1 %2").arg(r.key, key);
  if (!Trim(name).isEmpty()) label += QStringLiteral(" 「%1」").arg(Trim(name));
  return label;
}

// A value as the question shows it: its first line, cut short.
QString Shown(const QString& value) {
  constexpr int kShown = 30;
  QString v = value.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
  const bool cut = v.size() > kShown || v.size() < value.size();
  if (v.size() > kShown) v = v.left(kShown);
  return cut ? v + QStringLiteral("…") : v;
}

// --- The station's own work.

// A column a state leaves out: the window that holds the state did not show it.
bool NotShown(const QString& part) { return part.isEmpty(); }

QString& CurrentWorkName() {
  static QString name;
  return name;
}

std::vector<OwnWorkWatch*>& Watches() {
  static std::vector<OwnWorkWatch*> watches;
  return watches;
}

// What the station's own writes changed, column by column, of the rows a form or list held when they were
// written: a change a save then finds is named as the station's own work when these lead from the state the
// form loaded to the state found.
// A step is kept for as long as a form or list told of it holds its row, however many other writes the
// station makes meanwhile; then it goes, since a form that loads the row later loaded what it left. So what
// is kept is bounded by the rows the open forms and lists hold, and by the station's writes of those rows.
struct OwnStep {
  QString before, after, what;
  QList<quint64> told;  // the watches told of it
};
// The steps of one column of one row, as one station wrote them, in their order.
struct OwnSteps {
  const SqlConnection* db = nullptr;
  QString table;  // lower case
  QString key;
  std::vector<OwnStep> steps;
};
struct OwnJournal {
  QHash<QString, OwnSteps> columns;  // by StepsKey
  qsizetype steps = 0;
  // The steps are looked over once they reach this many: twice as many as were kept at the last look, so
  // that the looks cost as much as the steps recorded.
  qsizetype lookAt = 0;
};
constexpr qsizetype kFirstLook = 1024;

OwnJournal& Journal() {
  static OwnJournal journal;
  return journal;
}

QString StepsKey(const SqlConnection* db, const QString& table, const QString& key, const QString& column) {
  return QStringLiteral("%1\t%2\t%3\t%4")
      .arg(QString::number(reinterpret_cast<quintptr>(db)), table.toLower(), key, column.toLower());
}

// Whether a watch told of the step still lives and holds its row.
bool StillHeld(const OwnSteps& s, const OwnStep& step) {
  for (const OwnWorkWatch* w : Watches())
    if (step.told.contains(w->serial()) && w->holds(*s.db, s.table, s.key, true)) return true;
  return false;
}

// Lets go of the steps of rows no watch told of them holds any more.
void LookOver() {
  OwnJournal& j = Journal();
  j.steps = 0;
  for (auto it = j.columns.begin(); it != j.columns.end();) {
    std::vector<OwnStep>& steps = it->steps;
    steps.erase(std::remove_if(steps.begin(), steps.end(), [&](const OwnStep& step) { return !StillHeld(*it, step); }),
                steps.end());
    j.steps += static_cast<qsizetype>(steps.size());
    it = steps.empty() ? j.columns.erase(it) : std::next(it);
  }
  j.lookAt = std::max(kFirstLook, 2 * j.steps);
}

void Record(SqlConnection& db, const OwnWork& work, const QList<quint64>& told) {
  OwnJournal& j = Journal();
  for (const OwnChange& c : work.changes) {
    OwnSteps& s = j.columns[StepsKey(&db, work.table, work.key, c.column)];
    if (!s.db) s = {&db, work.table.toLower(), work.key, {}};
    s.steps.push_back({c.before, c.after, work.what, told});
    ++j.steps;
  }
  if (j.steps >= std::max(kFirstLook, j.lookAt)) LookOver();
}

// The station's own works that took the column from `from` to `to`, as the clerk knows them; empty when
// another station's change is among what lies between.
QString OwnWorkBetween(SqlConnection& db, const QString& table, const QString& key, const QString& column,
                       const QString& from, const QString& to) {
  if (from == to) return {};
  const auto found = Journal().columns.constFind(StepsKey(&db, table, key, column));
  if (found == Journal().columns.constEnd()) return {};
  QString at = from;
  QStringList what;
  for (const OwnStep& step : found->steps) {
    if (step.before != at || !StillHeld(*found, step)) continue;
    at = step.after;
    if (!what.contains(step.what)) what << step.what;
    if (at == to) return what.join(QStringLiteral(", "));
  }
  return {};
}

// Tells the station's forms and lists, once stored.
void Tell(SqlConnection& db, const QList<OwnWork>& works) {
  for (const OwnWork& w : works) {
    if (w.changes.isEmpty()) continue;
    QList<quint64> told;
    for (const OwnWorkWatch* watch : Watches())
      if (watch->holds(db, w.table, w.key)) told << watch->serial();
    if (told.isEmpty()) continue;
    Record(db, w, told);
    // A form told may close, and its watch go, meanwhile.
    for (quint64 serial : told) {
      for (const OwnWorkWatch* watch : Watches()) {
        if (watch->serial() != serial) continue;
        watch->tell(db, w);
        break;
      }
    }
  }
}

void TellWhenStored(SqlConnection& db, QList<OwnWork> works) {
  if (works.isEmpty()) return;
  SqlConnection* c = &db;
  db.afterCommit([c, works] { Tell(*c, works); });
}

QString WorkNameOf(const Rule& r) {
  return CurrentWorkName().isEmpty() ? r.caption + QStringLiteral(" 저장") : CurrentWorkName();
}

// Whose the changes a question names are.
enum class Whose { Other, Own, Both };
Whose WhoseOf(bool own, bool other) { return own ? (other ? Whose::Both : Whose::Own) : Whose::Other; }

// One changed column as a question names it, the station's own work named after it.
QString ChangeText(const Column& c, const QString& value, const QString& ownWork) {
  QString text = c.secret ? c.caption : QStringLiteral("%1 「%2」").arg(c.caption, Shown(value));
  if (!ownWork.isEmpty()) text += QStringLiteral("(이 자리의 %1)").arg(ownWork);
  return text;
}

QString WhoseText(Whose whose) {
  switch (whose) {
    case Whose::Own: return QStringLiteral("이 자리에서 한 작업으로 바뀌었습니다");
    case Whose::Both: return QStringLiteral("다른 곳에서 고쳤고, 이 자리에서 한 작업으로도 바뀌었습니다");
    case Whose::Other: break;
  }
  return QStringLiteral("다른 곳에서 고쳤습니다");
}

// The changes between the state `before` and the row as read now, of the columns at: each as the questions
// name it. A column `before` leaves out is no change.
struct Changes {
  QStringList texts;
  bool own = false;
  bool other = false;
};
Changes ChangesOf(SqlConnection& db, const Rule& r, const QString& key, const QString& before, const QString& after,
                  const QStringList& values, const QList<int>& at) {
  Changes out;
  const QStringList b = before.split(u','), a = after.split(u',');
  for (int i : at) {
    if (NotShown(b.value(i)) || b.value(i) == a.value(i)) continue;
    const QString own = OwnWorkBetween(db, r.table, key, r.columns[i].name, b.value(i), a.value(i));
    (own.isEmpty() ? out.other : out.own) = true;
    out.texts << ChangeText(r.columns[i], values.value(i), own);
  }
  return out;
}

}  // namespace

QList<Table> Tables() {
  QList<Table> t;
  for (const auto& [table, rule] : All()) t << table;
  return t;
}

const Rule& Of(Table table) { return All().at(table); }

Table TableNamed(const QString& name) {
  for (const auto& [table, rule] : All())
    if (rule.table.compare(name, Qt::CaseInsensitive) == 0) return table;
  throw AppError(QStringLiteral("불러온 상태를 선언하지 않은 표입니다: %1").arg(name));
}

QStringList Columns(Table table) {
  QStringList names;
  for (const Column& c : Of(table).columns) names << c.name;
  return names;
}

QString LoadedColumns(Table table, const QString& alias) {
  const Rule& r = Of(table);
  return QStringLiteral("%1 as %2, %3 as %4")
      .arg(StateSql(r.columns, alias), kStateName, Qualified(alias, r.nameColumn), kNameName);
}

Loaded TakeLoaded(Row& row, int keyAt) {
  Loaded l;
  if (row.size() < 2) return l;
  l.name = row.takeLast();
  l.state = row.takeLast();
  l.key = KeyText(row.value(keyAt));
  return l;
}

LoadedRows TakeLoaded(Rows& rows, int keyAt) {
  LoadedRows out;
  for (Row& r : rows) {
    const Loaded l = TakeLoaded(r, keyAt);
    if (!l.key.isEmpty()) out.insert(l.key, l);
  }
  return out;
}

Loaded TakeLoaded(ColumnValues& values, const QString& key) {
  Loaded l;
  l.key = KeyText(key);
  // Named as the server gave the names back, in whatever case the reader keeps them.
  for (const QString& name : values.keys()) {
    if (name.compare(kStateName, Qt::CaseInsensitive) == 0) l.state = values.take(name);
    if (name.compare(kNameName, Qt::CaseInsensitive) == 0) l.name = values.take(name);
  }
  return l;
}

namespace {
// The name a select expression gives its column: the word that ends it, without a table's alias.
QString SelectedName(const QString& expression) {
  QString name = expression.trimmed();
  name = name.mid(name.lastIndexOf(QRegularExpression(QStringLiteral("\\s"))) + 1);
  return name.mid(name.lastIndexOf(u'.') + 1);
}

int IndexOfName(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
}  // namespace

ListedColumns::ListedColumns(Table table, const QStringList& selected, const QString& alias)
    : table_(table), selected_(selected) {
  const Rule& r = Of(table);
  QStringList names;
  for (const QString& e : selected) names << SelectedName(e);
  // Read after the list's own columns: each, once, where the list lacks it; as the server writes it out (a
  // time as "yyyy-mm-dd hh:nn:ss"), the text its state is made of, which costs no conversion on the way.
  auto place = [&](const QString& column) {
    int at = IndexOfName(names, column);
    if (at < 0) {
      at = static_cast<int>(names.size());
      names << column;
      added_ << QStringLiteral("cast(%1 as char) %2").arg(Qualified(alias, column), column);
    }
    return at;
  };
  for (const Column& c : r.columns) at_ << place(c.name);
  keyAt_ = place(r.key);
  nameAt_ = place(r.nameColumn);
}

QString ListedColumns::select() const { return (selected_ + added_).join(QStringLiteral(", ")); }

ListedRows ListedColumns::take(Rows& rows) const {
  ListedRows listed(table_);
  const qsizetype own = selected_.size(), added = added_.size();
  listed.own_ = own;
  listed.addedPerRow_ = added;
  listed.at_ = at_;
  listed.keyAt_ = keyAt_;
  listed.nameAt_ = nameAt_;
  listed.added_.reserve(rows.size() * added);
  for (Row& row : rows) {
    // Moved out, last first: the values of a row's added columns stand in added_ in reverse.
    for (qsizetype i = 0; i < added; ++i) listed.added_ << (row.size() > own ? row.takeLast() : QString());
    if (row.size() > own) row.resize(own);
  }
  // Shared, not copied: the rows stay as the list reads them.
  listed.rows_ = rows;
  return listed;
}

const QString& ListedRows::readValue(qsizetype r, int column) const {
  static const QString none;
  if (column < own_) return r < rows_.size() && column < rows_.at(r).size() ? rows_.at(r).at(column) : none;
  const qsizetype at = r * addedPerRow_ + (addedPerRow_ - 1 - (column - own_));
  return column - own_ < addedPerRow_ && at < added_.size() ? added_.at(at) : none;
}

qsizetype ListedRows::rowOf(const QString& key) const {
  if (index_.isEmpty() && !rows_.isEmpty()) {
    index_.reserve(rows_.size());
    for (qsizetype r = 0; r < rows_.size(); ++r) {
      // The key column as read is its number already; anything else is made one as a form's key is.
      const QString& read = readValue(r, keyAt_);
      const bool number = !read.isEmpty() && read.size() < 19 && read.front() != u'0' &&
                          std::all_of(read.cbegin(), read.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
      const QString k = number ? read : KeyText(read);
      if (!k.isEmpty()) index_.insert(k, r);
    }
  }
  return index_.value(key, -1);
}

bool ListedRows::contains(const QString& key) const {
  if (const auto it = written_.constFind(key); it != written_.constEnd()) return !it->isEmpty();
  return rowOf(key) >= 0;
}

QStringList ListedRows::keys() const {
  rowOf(QString());
  QStringList out;
  out.reserve(index_.size());
  for (auto it = index_.constBegin(); it != index_.constEnd(); ++it) {
    const auto w = written_.constFind(it.key());
    if (w == written_.constEnd() || !w->isEmpty()) out << it.key();
  }
  for (auto it = written_.constBegin(); it != written_.constEnd(); ++it)
    if (!it->isEmpty() && !index_.contains(it.key())) out << it.key();
  return out;
}

qsizetype ListedRows::size() const {
  rowOf(QString());
  qsizetype n = index_.size();
  for (auto it = written_.constBegin(); it != written_.constEnd(); ++it) {
    const bool read = index_.contains(it.key());
    if (read && it->isEmpty()) --n;
    if (!read && !it->isEmpty()) ++n;
  }
  return n;
}

Loaded ListedRows::value(const QString& key) const {
  if (const auto it = written_.constFind(key); it != written_.constEnd()) return *it;
  const qsizetype r = rowOf(key);
  if (r < 0) return {};
  QStringList states;
  states.reserve(at_.size());
  for (int at : at_) states << Md5Of(readValue(r, at));
  return {key, readValue(r, nameAt_), states.join(u',')};
}

void ListedRows::insert(const QString& key, const Loaded& shown) {
  written_.insert(key, shown.isEmpty() ? Loaded{} : shown);
}

void ListedRows::moveOn(const QString& key, const Loaded& now, const QStringList& columns) {
  if (!contains(key)) return;
  insert(key, MovedOn(table_, value(key), now, columns));
}

void ListedRows::unite(const ListedRows& other) {
  if (rows_.isEmpty() && written_.isEmpty()) {
    *this = other;
    return;
  }
  // A row read again stands as read now.
  other.rowOf(QString());
  for (auto it = other.index_.constBegin(); it != other.index_.constEnd(); ++it) written_.remove(it.key());
  if (other.at_ == at_ && other.own_ == own_ && other.addedPerRow_ == addedPerRow_ && other.keyAt_ == keyAt_ &&
      other.nameAt_ == nameAt_) {
    rows_ << other.rows_;
    added_ << other.added_;
    index_.clear();
  } else {
    // Read otherwise: its rows are kept as their states.
    other.rowOf(QString());
    for (auto it = other.index_.constBegin(); it != other.index_.constEnd(); ++it)
      written_.insert(it.key(), other.value(it.key()));
  }
  for (auto it = other.written_.constBegin(); it != other.written_.constEnd(); ++it) written_.insert(it.key(), it.value());
}

Loaded StoredNow(SqlConnection& db, Table table, const QString& key, const TLoginContext* login) {
  const std::optional<Now> now = ReadNow(db, Of(table), key, login, false);
  return now ? now->loaded : Loaded{};
}

void MoveOn(Loaded& loaded, Table table, const QString& key, const QString& column, const QString& before,
            const QString& after) {
  const Rule& r = Of(table);
  if (loaded.isEmpty() || loaded.key != KeyText(key)) return;
  QStringList parts = loaded.state.split(u',');
  if (parts.size() != r.columns.size()) return;
  for (int i = 0; i < r.columns.size(); ++i) {
    if (r.columns[i].name.compare(column, Qt::CaseInsensitive) != 0) continue;
    if (parts[i] != Md5Of(before)) return;
    parts[i] = Md5Of(after);
    loaded.state = parts.join(u',');
    return;
  }
  throw AppError(QStringLiteral("%1: 불러온 상태를 선언하지 않은 칸입니다: %2").arg(r.table, column));
}

Ask AskTheClerk() {
  return [](const QString& question) { return Dialogs::questionDefaultNo(question); };
}

namespace {
// A single row's question, by whose the changes are: "고친 칸" for another station's, "바뀐 칸" for this
// station's own work alone.
QString RowQuestion(Table table, const QString& key, const QString& name, const QStringList& changes, Whose whose,
                    bool remove) {
  return QStringLiteral("이 %1을(를) 불러온 뒤에 %2: %3\r\n%4: %5\r\n%6")
      .arg(Of(table).caption, WhoseText(whose), RowName(Of(table), key, name),
           whose == Whose::Own ? QStringLiteral("바뀐 칸") : QStringLiteral("고친 칸"), changes.join(QStringLiteral(", ")),
           remove ? QStringLiteral("삭제하면 그 변경은 없어집니다. 그래도 삭제하시겠습니까?")
                  : QStringLiteral("저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?"));
}
}  // namespace

QString ChangedText(Table table, const QString& key, const QString& name, const QStringList& changes) {
  return RowQuestion(table, key, name, changes, Whose::Other, false);
}

QString ChangedBeforeDeleteText(Table table, const QString& key, const QString& name, const QStringList& changes) {
  return RowQuestion(table, key, name, changes, Whose::Other, true);
}

QString ChangedRowsText(Table table, const QList<ChangedRow>& rows, bool remove) {
  QStringList lines;
  bool own = false, other = false;
  for (const ChangedRow& r : rows) {
    lines << QStringLiteral("%1: %2").arg(RowName(Of(table), r.key, r.name), r.changes.join(QStringLiteral(", ")));
    own = own || r.own;
    other = other || r.other;
  }
  const QString verb = remove ? QStringLiteral("삭제") : QStringLiteral("저장");
  return QStringLiteral("이 %1 %2건을(를) 불러온 뒤에 %5:\r\n%3\r\n"
                        "%4하면 그 변경은 없어집니다. 그 %2건도 %4하시겠습니까?")
      .arg(Of(table).caption)
      .arg(rows.size())
      .arg(lines.join(QStringLiteral("\r\n")), verb, WhoseText(WhoseOf(own, other || !own)));
}

QString GoneText(Table table, const QString& key, const QString& name) {
  return QStringLiteral("수정할 %1이(가) 없습니다: %2. 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다.")
      .arg(Of(table).caption, RowName(Of(table), key, name));
}

QString GoneBeforeDeleteText(Table table, const QString& key, const QString& name) {
  return QStringLiteral("삭제할 %1이(가) 없습니다: %2. 이미 다른 곳에서 삭제되었습니다.")
      .arg(Of(table).caption, RowName(Of(table), key, name));
}

QString NotLoadedText(Table table) {
  return QStringLiteral("저장할 %1을(를) 불러오지 않았습니다. 다시 불러온 뒤 저장해 주세요.").arg(Of(table).caption);
}

QString NotLoadedBeforeDeleteText(Table table) {
  return QStringLiteral("삭제할 %1을(를) 불러오지 않았습니다. 목록에서 불러온 뒤 삭제해 주세요.").arg(Of(table).caption);
}

QString OtherRowText(Table table, const QString& shown, const Loaded& loaded, bool remove) {
  const Rule& r = Of(table);
  return QStringLiteral("창에 보이는 %1 %2 %3은(는) 불러온 %1 %4이(가) 아닙니다. 아무것도 %5하지 않았습니다. "
                        "목록에서 다시 불러온 뒤 %5해 주세요.")
      .arg(r.caption, r.key, Trim(shown), RowName(r, loaded.key, loaded.name),
           remove ? QStringLiteral("삭제") : QStringLiteral("저장"));
}

void RefuseOtherRow(Table table, const QString& shown, const Loaded& loaded, bool remove) {
  if (loaded.isEmpty() || KeyText(shown) == loaded.key) return;
  throw AppError(OtherRowText(table, shown, loaded, remove));
}

namespace {

enum class Found { Stored, Changed, Gone };

struct Try {
  Found found = Found::Stored;
  Loaded now;
  QStringList changes;  // when changed: each changed column as the question names it
  bool own = false;     // some of them are the station's own work
  bool other = false;   // some are another station's
  QList<Loaded> alongNow;  // a row deleted with others (RowWrite::alongside): each of theirs, as now
};

// The columns a write compares: those of `values` the rule declares (stamps aside), or every declared
// column for a delete; a column the rule declares neither way is a statement that must not run.
QList<int> ComparedOf(const Rule& r, const Values* values, const QStringList& also = {}) {
  QList<int> at;
  if (!values) {
    for (int i = 0; i < r.columns.size(); ++i) at << i;
    return at;
  }
  QStringList compared;
  for (const auto& [name, value] : *values) {
    if (r.stamps.contains(name, Qt::CaseInsensitive)) continue;
    compared << name;
  }
  at = IndexesOf(r, compared + also);
  if (at.isEmpty()) throw AppError(QStringLiteral("%1: 비교할 칸이 없는 쓰기입니다.").arg(r.table));
  return at;
}

// One write of one row (an update of `values`, or a delete when none) over `over`, in the caller's
// transaction: the statement is made here from the rule alone.
Try WriteOnce(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over, qint64 key,
              const Values* values, const QStringList& also = {}) {
  const Rule& r = Of(table);
  QList<int> at = ComparedOf(r, values, also);
  // A column the state leaves out was not shown: a delete does not compare it, and nothing writes it unseen.
  const QStringList overParts = over.state.split(u',');
  if (overParts.size() == r.columns.size()) {
    for (qsizetype n = at.size() - 1; n >= 0; --n) {
      if (!NotShown(overParts[at[n]])) continue;
      if (values) throw AppError(NotLoadedText(table));
      at.removeAt(n);
    }
    if (at.isEmpty()) throw AppError(QStringLiteral("%1: 비교할 칸이 없는 쓰기입니다.").arg(r.table));
  }
  const QString expected = PickedState(r, over.state, at);
  if (expected.isEmpty() || over.key != QString::number(key)) {
    // A row gone is said as such, whatever the form holds.
    if (!ReadNow(db, r, QString::number(key), login, false))
      throw AppError(values ? GoneText(table, QString::number(key), {})
                            : GoneBeforeDeleteText(table, QString::number(key), {}));
    throw AppError(NotLoadedText(table));
  }
  Binds binds{{QStringLiteral(":formEditKey"), key}};
  QString sql;
  if (values) {
    QStringList sets;
    for (size_t i = 0; i < values->size(); ++i) {
      const QString param = QStringLiteral(":formEditValue%1").arg(i);
      sets << QStringLiteral("%1 = %2").arg((*values)[i].first, param);
      binds.emplace_back(param, (*values)[i].second);
    }
    sql = QStringLiteral("update %1 set %2 where %3 = :formEditKey")
              .arg(r.table, sets.join(QStringLiteral(", ")), r.key);
  } else {
    sql = QStringLiteral("delete from %1 where %2 = :formEditKey").arg(r.table, r.key);
  }
  if (r.office) {
    if (!login) throw AppError(QStringLiteral("%1: 업체를 알 수 없어 쓰지 않았습니다.").arg(r.table));
    sql += OfficeTables::WriteCondition(*login, r.table, binds);
  }
  binds.emplace_back(QStringLiteral(":formEditState"), expected);
  // Compared as bytes: hex digits need no collation, and the connection's may differ from the tables'.
  sql += QStringLiteral(" and cast(") + StateSql(Picked(r, at), {}) +
         QStringLiteral(" as binary) = cast(:formEditState as binary)");
  const bool written = db.exec(sql, binds) > 0;
  Try out;
  // Read under the row's lock: the state written, or the row another station left.
  const std::optional<Now> now = ReadNow(db, r, over.key, login, true);
  if (written) {
    if (!now) return out;
    out.now = now->loaded;
    // The station's forms and lists that hold the row follow what it wrote, once stored.
    if (values && Held(db, r.table, over.key)) {
      OwnWork work{r.table, over.key, WorkNameOf(r), {}};
      const QStringList after = now->loaded.state.split(u',');
      for (int i : at)
        if (overParts.value(i) != after.value(i))
          work.changes << OwnChange{r.columns[i].name, overParts.value(i), after.value(i), now->values.value(i)};
      TellWhenStored(db, {work});
    }
    return out;
  }
  if (!now) {
    out.found = Found::Gone;
    return out;
  }
  out.now = now->loaded;
  const Changes changes = ChangesOf(db, r, over.key, over.state, now->loaded.state, now->values, at);
  out.changes = changes.texts;
  out.own = changes.own;
  out.other = changes.other;
  // The statement's own conditions left the row out, not a change of the compared columns.
  out.found = out.changes.isEmpty() ? Found::Gone : Found::Changed;
  return out;
}

template <typename F>
void InOwnTransaction(SqlConnection& db, const F& run) {
  if (db.inTransaction()) {
    run();
    return;
  }
  TransactionGuard tx(db);
  run();
  tx.commit();
}

Outcome Single(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over, qint64 key,
               const Values* values, const QStringList& also = {}) {
  Outcome out;
  InOwnTransaction(db, [&] {
    const Try t = WriteOnce(db, table, login, over, key, values, also);
    if (t.found == Found::Gone)
      throw AppError(values ? GoneText(table, over.key, over.name) : GoneBeforeDeleteText(table, over.key, over.name));
    out.now = t.now;
    out.stored = t.found == Found::Stored;
    if (!out.stored) out.question = RowQuestion(table, over.key, over.name, t.changes, WhoseOf(t.own, t.other), !values);
  });
  return out;
}

// The state of a row whose every declared column is empty or NULL: what a list's outer join reads for a
// row that is not there.
QString EmptyState(const Rule& r) {
  const QString none = QString::fromLatin1(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Md5).toHex());
  QStringList parts;
  for (qsizetype i = 0; i < r.columns.size(); ++i) parts << none;
  return parts.join(u',');
}

// A row kept in several declared tables under one key (RowWrite::alongside), deleted from all of them in the
// caller's transaction: every part is read under its lock and compared with the state its list read first,
// so that either all that is there goes or nothing does, with the changes of every part named together.
Try DeleteTogether(SqlConnection& db, Table table, const TLoginContext* login, const RowWrite& w) {
  QList<std::pair<Table, Loaded>> parts{{table, w.over}};
  parts << w.alongside;
  const QString key = KeyText(w.over.key);
  if (key.isEmpty()) throw AppError(NotLoadedText(table));
  QList<std::optional<Now>> now;
  bool there = false;
  for (auto& [t, over] : parts) {
    const Rule& r = Of(t);
    if (over.state.isEmpty()) over = {key, over.name, EmptyState(r)};
    if (over.key != key || over.state.split(u',').size() != r.columns.size()) throw AppError(NotLoadedText(t));
    now << ReadNow(db, r, key, login, true);
    there = there || now.last().has_value();
  }
  Try out;
  if (!there) {
    out.found = Found::Gone;
    return out;
  }
  for (qsizetype p = 0; p < parts.size(); ++p) {
    const Loaded seen = now[p] ? now[p]->loaded : parts[p].second;
    if (p == 0)
      out.now = seen;
    else
      out.alongNow << seen;
    if (!now[p]) continue;
    const Rule& r = Of(parts[p].first);
    QList<int> all;
    for (int i = 0; i < r.columns.size(); ++i) all << i;
    const Changes changes = ChangesOf(db, r, key, parts[p].second.state, now[p]->loaded.state, now[p]->values, all);
    out.changes << changes.texts;
    out.own = out.own || changes.own;
    out.other = out.other || changes.other;
  }
  if (!out.changes.isEmpty()) {
    out.found = Found::Changed;
    return out;
  }
  for (qsizetype p = 0; p < parts.size(); ++p) {
    if (!now[p]) continue;
    // Locked and found as read: the declaration's own compared delete takes it.
    if (WriteOnce(db, parts[p].first, login, parts[p].second, key.toLongLong(), nullptr).found != Found::Stored)
      throw AppError(NotLoadedText(parts[p].first));
  }
  out.now = {};
  out.alongNow.clear();
  return out;
}

}  // namespace

Values ValuesOf(const Binds& binds) {
  Values v;
  for (const auto& [name, value] : binds) v.emplace_back(name.startsWith(u':') ? name.mid(1) : name, value);
  return v;
}

Outcome Update(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over, qint64 key,
               const Values& values, const QStringList& alsoCompared) {
  return Single(db, table, login, over, key, &values, alsoCompared);
}

Outcome Delete(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over, qint64 key) {
  return Single(db, table, login, over, key, nullptr);
}

RowsOutcome SaveRows(SqlConnection& db, Table table, const TLoginContext* login, QList<RowWrite>& rows,
                     const Ask& ask) {
  if (db.inTransaction()) throw AppError(QStringLiteral("%1: 열린 트랜잭션 안에서는 묻지 못합니다.").arg(Of(table).table));
  RowsOutcome out;
  QList<int> pending;
  for (int i = 0; i < rows.size(); ++i) pending << i;
  QList<ChangedRow> goneRows;
  while (!pending.isEmpty()) {
    QList<int> changed;
    QList<ChangedRow> asked;
    QList<Loaded> seen;
    QList<QList<Loaded>> seenAlong;
    InOwnTransaction(db, [&] {
      for (int i : pending) {
        RowWrite& w = rows[i];
        if (!w.alongside.isEmpty() && !w.remove)
          throw AppError(QStringLiteral("%1: 다른 표와 함께 쓰는 것은 삭제뿐입니다.").arg(Of(table).table));
        const Try t = w.alongside.isEmpty()
                          ? WriteOnce(db, table, login, w.over, w.over.key.toLongLong(),
                                      w.remove ? nullptr : &w.values, w.alsoCompared)
                          : DeleteTogether(db, table, login, w);
        if (t.found == Found::Stored) {
          out.stored << i;
          w.over = t.now;
        } else if (t.found == Found::Gone) {
          out.gone << i;
          goneRows << ChangedRow{w.over.key, w.over.name, {}};
        } else {
          changed << i;
          seen << t.now;
          seenAlong << t.alongNow;
          asked << ChangedRow{w.over.key, w.over.name, t.changes, t.own, t.other};
        }
      }
    });
    pending.clear();
    if (changed.isEmpty()) break;
    const bool remove = rows[changed.first()].remove;
    const QString question = ChangedRowsText(table, asked, remove);
    if (!ask) throw AppError(question);
    if (!ask(question)) {
      out.declined << changed;
      break;
    }
    // Over what the clerk was just told of; a change after that is asked about again.
    for (int k = 0; k < changed.size(); ++k) {
      RowWrite& w = rows[changed[k]];
      w.over = seen[k];
      for (qsizetype p = 0; p < w.alongside.size() && p < seenAlong[k].size(); ++p) w.alongside[p].second = seenAlong[k][p];
    }
    pending = changed;
  }
  std::sort(out.stored.begin(), out.stored.end());
  if (!goneRows.isEmpty()) {
    QStringList names;
    for (const ChangedRow& g : goneRows) names << RowName(Of(table), g.key, g.name);
    const bool removing = std::all_of(out.gone.begin(), out.gone.end(), [&](int i) { return rows[i].remove; });
    out.goneText = (removing ? QStringLiteral("%1이(가) 이미 다른 곳에서 삭제되었습니다: %2")
                             : QStringLiteral("%1이(가) 다른 곳에서 삭제되어 쓰지 않았습니다: %2"))
                       .arg(Of(table).caption, names.join(QStringLiteral(", ")));
  }
  return out;
}

Written Save(Loaded& loaded, const Ask& ask, const std::function<Outcome(const Loaded& over)>& attempt) {
  Loaded over = loaded;
  for (;;) {
    const Outcome o = attempt(over);
    if (o.stored) {
      loaded = o.now;
      return Written::Stored;
    }
    if (!ask) throw AppError(o.question);
    if (!ask(o.question)) return Written::Declined;
    // Over what the clerk was just told of; a change after that is asked about again.
    over = o.now;
  }
}

const QList<Unshown>& UnshownWrites() {
  static const QList<Unshown> writes{
      // The login and the consoles.
      {"RehashPlainPassword", "folioark_user_prg",
       "A login's plain password rewritten as its hash, only while the row still holds that plain password "
       "(compared in the statement): the same password in its stored form.",
       "update folioark_user_prg set password = :hash where no = :no and toolname = 'S' and password = :old"},
      {"TLogin::OKBtnClick", "folioark_user_prg", "The login's own last-login time, a mark the program keeps.",
       "update folioark_user_prg set lastlogin = :uLlogin "
       "where id = :uID and toolname='S' and officecode = :uOfficecode"},
      {"VersionStore::Write", "VERSION",
       "The release version the updaters read, typed in the version console: written only while the row holds "
       "the version the console showed (compared in the statement); one stored since is asked about first.",
       "update VERSION set version=:ver where TARGET = :t and coalesce(version, '') = :shown"},
      {"refuseRetiredCode", "OfficeCodeRetired",
       "The program's own record of a deleted office's code, taken away once no row holds the code (read just "
       "before).",
       "delete from OfficeCodeRetired where OFFICECODE = :code"},
      {"OfficeStore::DeleteOffice", "FOLIOARK_USER_PRG",
       "The office's logins go with it: exactly those the clerk was asked about, compared under the office "
       "lock in the same transaction.",
       "delete from FOLIOARK_USER_PRG where OFFICECODE = :uOFFICECODE"},
      {"OfficeStore::DeleteOffice", "OfficeCodeRetired",
       "The program's own record that a deleted office's code still has rows under it.",
       "replace into OfficeCodeRetired (OFFICECODE, OFFICEDEPT, RETIRED) values (:code, :name, now())"},
      // The order desk.
      {"DlsMng::PortalAccountOf", "DLSMng",
       "The station seals a portal password kept in clear, only while the row still holds that clear value "
       "(compared in the statement): the same password, sealed.",
       "update DLSMng set dls_pass = :sealed "
       "where idx = :idx and cast(dls_pass as binary) = cast(:clear as binary)«OfficeTables::WriteCondition(DLSMng)»"},
      {"PortalKey::Record", "SealingKey",
       "The program's own record of the installation's sealing key (its fingerprint and the station that made "
       "it).",
       "replace into SealingKey (name, fingerprint, station, settings_file, made) "
       "values (:n, :f, :s, :file, now())"},
      {"Stock::AttemptSupplierStatement", "OrderDetailMng_2",
       "Not sent: the statement a typed supplier of attempts 2 and 3 is stored with, as the receipt list shows it "
       "to the clerk first; the write itself goes through the declaration (LineSteps::WriteLine).",
       "update OrderDetailMng_2 set «AttemptSupplierColumn(...)» = :ODBALJUCOM , «AttemptTimeColumn(...)» = :chdate "
       "where odkey = :ODKEY «OfficeTables::Condition(OrderDetailMng_2)» and idx = :IDX"},
      {"TfrmkumsuList::AdvColumnGrid2EditCellDone", "OrderDetailMng_2",
       "Not sent: the receipt list shows the clerk the statement a typed supplier is stored with; the write goes "
       "through the declaration (LineSteps::WriteLine).",
       "update OrderDetailMng_2 set «AttemptSupplierColumn(...)» = :ODBALJUCOM , «AttemptTimeColumn(...)» = :chdate "
       "where odkey = :ODKEY «OfficeTables::Condition(OrderDetailMng_2)» and idx = :IDX"},
      {"Receipt::ChangeStock", "VorevAro", "A relative change of the stock row: copies received or given back.",
       "update VorevAro set stock = stock + :stock where idx = :idx«OfficeTables::WriteCondition(VorevAro)»"},
      {"Receipt::ReceiveLocked", "OrderDetailMng_2",
       "A receipt of a line still open: the line is read under its lock in the same transaction and written "
       "only while no receipt stands (and only while the steps the receipt builds on are as its list showed "
       "them, compared through the declaration, stock/LineSteps); it sets the receipt's own columns, and the "
       "release of a book the office keeps no stock of only while no release stands.",
       "update OrderDetailMng_2 set odipgo = :ODIPGO, odipgoamount = :ODIPGOAMOUNT, odipgostock = :ODIPGOSTOCK , "
       "odchulgo = :odchulgo, odchulgoamount = :odchulgoamount "
       "where odkey = :ODKEY «OfficeTables::Condition(OrderDetailMng_2)» and idx = :IDX"},
      {"Receipt::CancelLocked", "OrderDetailMng_2",
       "The receipt and release stored on the line are cleared only while the steps the cancel builds on are as "
       "the list showed them (read under the line's lock and compared through the declaration in the same "
       "transaction, stock/LineSteps); the copies the receipt took and that were not released go back to stock.",
       "update OrderDetailMng_2 set odipgo = :ODIPGO, odipgoamount = 0, odipgostock = NULL, "
       "odchulgo = :ODCHULGO, odchulgoamount = 0 "
       "where odkey = :ODKEY «OfficeTables::Condition(OrderDetailMng_2)» and idx = :IDX"},
      // A stock sheet's upload, in each of its three modes: the sheet's count is the stock, or is added to it,
      // or only the stock number is written.
      {QStringLiteral("StockBook::Uploader::updateAll"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's rows, found by ISBN in the office's stock: the sheet's count is the stock, "
                      "whatever the table holds. The values written are the sheet's, not a list's of the table "
                      "(rows a list read go over what it showed, through the declaration); a sheet's row uploaded "
                      "again keeps the sheet's meaning"),
       QStringLiteral("update vorevaro v join («.join(...)») d on v.isbn = d.i set v.stock = d.s, v.mngcode = d.m "
                      "where 1=1«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::updateAll"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's rows, found by ISBN in the office's stock: the sheet's count is added to the "
                      "stock (a relative change), after the clerk was told which books the office keeps and asked"),
       QStringLiteral("update vorevaro v join («.join(...)») d on v.isbn = d.i set v.stock = v.stock + d.s, "
                      "v.mngcode = d.m where 1=1«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::updateAll"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's rows, found by ISBN in the office's stock: the sheet's stock number alone, "
                      "whatever the table holds, as the sheet gives it"),
       QStringLiteral("update vorevaro v join («.join(...)») d on v.isbn = d.i set v.mngcode = d.m "
                      "where 1=1«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::storeOne"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's row stored by itself (its chunk names one book twice), as updateAll stores "
                      "a chunk: the sheet's count is the stock"),
       QStringLiteral("update vorevaro set stock = :STOCK, mngcode = :MNGCODE "
                      "where isbn in (:ISBN, :TWIN)«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::storeOne"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's row stored by itself (its chunk names one book twice), as updateAll stores "
                      "a chunk: the sheet's count added to the stock"),
       QStringLiteral("update vorevaro set stock = stock + :STOCK, mngcode = :MNGCODE "
                      "where isbn in (:ISBN, :TWIN)«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::storeOne"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's row stored by itself (its chunk names one book twice), as updateAll stores "
                      "a chunk: the stock number alone"),
       QStringLiteral("update vorevaro set mngcode = :MNGCODE "
                      "where isbn in (:ISBN, :TWIN)«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::DeleteAll"), QStringLiteral("VorevAro"),
       QStringLiteral("every stock row of the office, listed or not, after the clerk's confirmation that says so "
                      "and how many rows go, and only while the office holds that many (counted under their locks "
                      "in the delete's transaction)"),
       QStringLiteral("delete from vorevaro where 1=1«OfficeTables::WriteCondition(VorevAro)»")},
      {QStringLiteral("StockBook::ReleaseOneCopy"), QStringLiteral("VorevAro"),
       QStringLiteral("a relative change: one copy off the stock as it stands (stock = stock - 1)"),
       QStringLiteral("update VorevAro set stock = stock - 1 "
                      "where idx = :IDX «OfficeTables::WriteCondition(VorevAro)»")},
      // The bibliographic searches.
      {"AladinSearch::SaveCatalogueRow", "BookMng",
       "Categories filled in only where the catalogue row has none of the three (the statement's condition).",
       "update BookMng set category1 = :CATEGORY1, category2 = :CATEGORY2 , category3 = :CATEGORY3 "
       "WHERE isbn in (:ISBN«+») and (category1 is null or category1= :n) and (category2 is null or category2 = :n) "
       "and (category3 is null or category3 = :n) «OfficeTables::WriteCondition(BookMng)»"},
      {"BookSearch::LoadStoredWords", "NOT_SEARCHTALVERN",
       "The program's own queue of words no search found: a word taken into the window is marked taken.",
       "update NOT_SEARCHTALVERN set chk=:chk where no =:cno"},
      {"BookSearch::PurgeStoredWords", "not_searchtalvern",
       "The program's own queue of words no search found: the words marked taken are deleted.",
       "delete from not_searchtalvern where chk=:ck"},
      // The MARC work.
      {"CreateMarc::SaveRecord", "MARCSCH",
       "The search row's edit date, stamped in the transaction that writes its record.",
       "update MARCSCH set EDITDATE = :modidate where ISBNKEY in (:isbn, :twin)"},
      {"CreateMarc::UpdateStored", "MARCSCH",
       "The search row's checked mark, written in the record door's transaction after the record's text was "
       "written over the state read.",
       "update MARCSCH set checked = 'y' where no = :no"},
      {"CreateMarc::UpdateStored", "MARCSCH",
       "The search row's edit date, written in the record door's transaction after the record's text was "
       "written over the state read.",
       "update MARCSCH set editdate = :editdate where no = :no"},
      {"MarcUpload::SaveTempGrid", "MARCTEMP",
       "The import's own parked grid of the login's user, replaced whole by the grid; one the window loaded or "
       "stored is replaced only in the state it saw (compared under the MARCTEMP lock in the same transaction), "
       "one parked at another station since is asked about first.",
       "delete from MARCTEMP where USERID = :UserID and LISTNUM is null"},
      {"Bench::SaveList", "MARCTEMP",
       "The user's own temporary lists: the oldest goes when they are full.",
       "delete from MARCTEMP where USERID = :UserID «OfficeTables::Condition(MARCTEMP)» and LISTNUM = 1"},
      {"Bench::SaveList", "MARCTEMP",
       "The user's own temporary lists: when the oldest went, the others' numbers move down by one (a relative "
       "change).",
       "update MARCTEMP set LISTNUM = LISTNUM - 1 where USERID = :UserID «OfficeTables::Condition(MARCTEMP)»"},
      {"Bench::DeleteList", "MARCTEMP",
       "The user's own temporary list, only while the list at that number carries the name and the rows the "
       "list grid showed (compared under the lists' lock in the same transaction).",
       "delete from MARCTEMP where USERID = :UserID «OfficeTables::Condition(MARCTEMP)» and LISTNUM = :LISTNUM"},
      {"Bench::DeleteList", "MARCTEMP",
       "The numbers of the user's own temporary lists after the one deleted move down by one (a relative "
       "change).",
       "update MARCTEMP set LISTNUM = LISTNUM - 1 "
       "where USERID = :UserID «OfficeTables::Condition(MARCTEMP)» and LISTNUM > :LISTNUM"},
      {"Bench::SaveWorkList", "project_tmpMarc",
       "The project's work list replaced whole by the grid's rows, only while the rows stored are those the "
       "window read (compared under their locks in the same transaction).",
       "delete from project_tmpMarc where projectcode = :projectcode"},
      {"Bench::UpdateWorkRowsInOrder", "project_tmpMarc",
       "The ticked work rows written only while the rows stored are those the window read (compared under "
       "their locks in the same transaction).",
       "update project_tmpMarc set isbn = :isbn, title = :title, author = :author, publisher = :publisher, "
       "pubyear = :pubyear, marctext = :marctext, modifyid = :modifyid, modifydate = :modifydate, snover = :snover "
       "where no = :no and projectcode = :projectcode"},
  };
  return writes;
}

QStringList ChangedSince(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over,
                         const QStringList& columns) {
  return ChangedRowSince(db, table, login, over, columns).changes;
}

ChangedRow ChangedRowSince(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over,
                           const QStringList& columns) {
  const Rule& r = Of(table);
  const QList<int> at = IndexesOf(r, columns);
  if (over.isEmpty()) throw AppError(NotLoadedText(table));
  const std::optional<Now> now = ReadNow(db, r, over.key, login, true);
  if (!now) throw AppError(GoneText(table, over.key, over.name));
  if (PickedState(r, over.state, at).isEmpty()) throw AppError(NotLoadedText(table));
  const Changes c = ChangesOf(db, r, over.key, over.state, now->loaded.state, now->values, at);
  return {over.key, over.name, c.texts, c.own, c.other};
}

Loaded MovedOn(Table table, const Loaded& shown, const Loaded& now, const QStringList& columns) {
  const Rule& r = Of(table);
  QStringList kept = shown.state.split(u',');
  const QStringList moved = now.state.split(u',');
  if (shown.key != now.key || kept.size() != r.columns.size() || moved.size() != r.columns.size()) return now;
  for (int i : IndexesOf(r, columns)) kept[i] = moved[i];
  return {now.key, now.name, kept.join(u',')};
}

QString RowsText(Table table, const QList<ChangedRow>& rows) {
  QStringList lines;
  for (const ChangedRow& row : rows) {
    QString line = RowName(Of(table), row.key, row.name);
    if (!row.changes.isEmpty()) line += QStringLiteral(": ") + row.changes.join(QStringLiteral(", "));
    lines << line;
  }
  return lines.join(QStringLiteral("\r\n"));
}

QStringList OwnWork::columns() const {
  QStringList c;
  for (const OwnChange& ch : changes) c << ch.column;
  return c;
}

const OwnChange* OwnWork::change(const QString& column) const {
  for (const OwnChange& ch : changes)
    if (ch.column.compare(column, Qt::CaseInsensitive) == 0) return &ch;
  return nullptr;
}

OwnWorkWatch::OwnWorkWatch(Holds holds, Keys keys, Told told, SqlConnection* station)
    : holds_(std::move(holds)), keys_(std::move(keys)), told_(std::move(told)), station_(station) {
  static quint64 made = 0;
  serial_ = ++made;
  Watches().push_back(this);
}

OwnWorkWatch::~OwnWorkWatch() {
  std::vector<OwnWorkWatch*>& w = Watches();
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
  // What only this form or list held goes with it.
  if (Journal().steps > 0) LookOver();
}

OwnWorkWatch::Mute::Mute(OwnWorkWatch& watch) : watch_(watch) { ++watch_.muted_; }
OwnWorkWatch::Mute::~Mute() { --watch_.muted_; }

bool OwnWorkWatch::mine(const SqlConnection& db, bool evenMuted) const {
  if (muted_ > 0 && !evenMuted) return false;
  const SqlConnection* station = station_ ? station_ : (DataModule2 ? DataModule2->SQLConnection1 : nullptr);
  return station == &db;
}

bool OwnWorkWatch::holds(const SqlConnection& db, const QString& table, const QString& key, bool evenMuted) const {
  return mine(db, evenMuted) && holds_ && holds_(table, KeyText(key));
}

QStringList OwnWorkWatch::keys(SqlConnection& db, const QString& table) const {
  return mine(db) && keys_ ? keys_(table) : QStringList();
}

void OwnWorkWatch::tell(SqlConnection& db, const OwnWork& work) const {
  if (!holds(db, work.table, work.key) || !told_) return;
  // What a form does with it is its own: a failure there leaves its state as it was, and its save asks.
  try {
    told_(work);
  } catch (const std::exception&) {
  }
}

qsizetype OwnStepsKept() { return Journal().steps; }

bool Held(SqlConnection& db, const QString& table, const QString& key) {
  for (const OwnWorkWatch* w : Watches())
    if (w->holds(db, table, key)) return true;
  return false;
}

QStringList HeldKeys(SqlConnection& db, const QString& table) {
  QStringList keys;
  for (const OwnWorkWatch* w : Watches())
    for (const QString& k : w->keys(db, table))
      if (!keys.contains(KeyText(k))) keys << KeyText(k);
  return keys;
}

QStringList MoveOn(Loaded& loaded, Table table, const OwnWork& work, const QStringList& typed) {
  const Rule& r = Of(table);
  QStringList moved;
  if (loaded.isEmpty() || r.table.compare(work.table, Qt::CaseInsensitive) != 0 || loaded.key != KeyText(work.key))
    return moved;
  QStringList parts = loaded.state.split(u',');
  if (parts.size() != r.columns.size()) return moved;
  for (int i = 0; i < r.columns.size(); ++i) {
    const OwnChange* c = work.change(r.columns[i].name);
    if (!c || typed.contains(r.columns[i].name, Qt::CaseInsensitive)) continue;
    // As the work found it: anything else is another station's change before the work, still to be asked.
    if (NotShown(parts[i]) || parts[i] != c->before) continue;
    parts[i] = c->after;
    moved << r.columns[i].name;
  }
  loaded.state = parts.join(u',');
  return moved;
}

OwnWrite::OwnWrite(SqlConnection& db, Table table, QString what) : db_(db), table_(table), what_(std::move(what)) {}

namespace {
// Each key's columns as stored now: their states and values, by key.
QHash<QString, QList<OwnChange>> OwnStates(SqlConnection& db, const Rule& r, const QStringList& keys,
                                           const QStringList& columns) {
  QHash<QString, QList<OwnChange>> out;
  if (keys.isEmpty()) return out;
  QStringList select;
  for (const QString& c : columns)
    select << QStringLiteral("md5(coalesce(%1, ''))").arg(c) << c;
  // Locked: what is read is what the write changes, and what it left.
  const Rows rows = db.rowsIn(QStringLiteral("select %1, %2 from %3 where %1 in (%4) for update")
                                  .arg(r.key, select.join(QStringLiteral(", ")), r.table, QStringLiteral("%1")),
                              {}, keys);
  for (const Row& row : rows) {
    QList<OwnChange> states;
    for (int i = 0; i < columns.size(); ++i)
      states << OwnChange{columns[i], row.value(1 + 2 * i), row.value(1 + 2 * i), row.value(2 + 2 * i)};
    out.insert(KeyText(row.value(0)), states);
  }
  return out;
}
}  // namespace

void OwnWrite::before(const QStringList& keys, const QStringList& columns) {
  const Rule& r = Of(table_);
  QStringList held;
  for (const QString& k : keys)
    if (!KeyText(k).isEmpty() && Held(db_, r.table, k)) held << KeyText(k);
  if (held.isEmpty()) return;
  // Declared columns only, as the declaration names them.
  columns_.clear();
  for (int i : IndexesOf(r, columns)) columns_ << r.columns[i].name;
  const QHash<QString, QList<OwnChange>> now = OwnStates(db_, r, held, columns_);
  for (auto it = now.begin(); it != now.end(); ++it) before_.insert(it.key(), it.value());
}

void OwnWrite::after() {
  if (before_.isEmpty()) return;
  const Rule& r = Of(table_);
  const QHash<QString, QList<OwnChange>> now = OwnStates(db_, r, before_.keys(), columns_);
  QList<OwnWork> works;
  for (auto it = before_.begin(); it != before_.end(); ++it) {
    const QList<OwnChange> after = now.value(it.key());
    if (after.size() != it->size()) continue;  // gone
    OwnWork w{r.table, it.key(), what_, {}};
    for (int i = 0; i < after.size(); ++i)
      if ((*it)[i].before != after[i].before)
        w.changes << OwnChange{after[i].column, (*it)[i].before, after[i].before, after[i].value};
    if (!w.changes.isEmpty()) works << w;
  }
  before_.clear();
  TellWhenStored(db_, works);
}

WorkName::WorkName(const QString& name) : previous_(CurrentWorkName()) { CurrentWorkName() = name; }
WorkName::~WorkName() { CurrentWorkName() = previous_; }

Loaded StateOf(Table table, const QString& key, const QString& name, const QHash<QString, QVariant>& values) {
  const Rule& r = Of(table);
  QStringList parts;
  for (const Column& c : r.columns) {
    QString text;
    bool shown = false;
    for (auto it = values.begin(); it != values.end() && !shown; ++it) {
      if (it.key().compare(c.name, Qt::CaseInsensitive) != 0) continue;
      const QVariant& v = it.value();
      switch (v.typeId()) {
        case QMetaType::Double: {
          // As the server writes a double: its shortest digits, in plain notation for ordinary numbers only.
          const double d = v.toDouble();
          if (std::isfinite(d) && (d == 0 || (std::fabs(d) >= 1e-4 && std::fabs(d) < 1e15))) {
            text = QString::number(d, 'f', QLocale::FloatingPointShortest);
            shown = true;
          }
          break;
        }
        default:
          text = v.isNull() ? QString() : v.toString();
          shown = true;
      }
    }
    parts << (shown ? Md5Of(text) : QString());
  }
  return {KeyText(key), name, parts.join(u',')};
}

}  // namespace FormEdit
