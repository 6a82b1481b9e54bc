#include "app/FormEdit.h"

#include <QCryptographicHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "app/AdminShared.h"
#include "app/FormEditShared.h"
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

// The state of the columns: each one's MD5, in the given order. Over the bytes, so that another letter case
// or blank is another state; NULL as the empty text, which is what a form shows and writes for it.
QString StateSql(const QList<Column>& columns, const QString& alias) {
  QStringList parts;
  for (const Column& c : columns) parts << QStringLiteral("md5(coalesce(%1, ''))").arg(Qualified(alias, c.name));
  return QStringLiteral("concat_ws(',', %1)").arg(parts.join(QStringLiteral(", ")));
}

const QString kStateName = QStringLiteral("formstate");
const QString kNameName = QStringLiteral("formname");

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

}  // namespace

QString Qualified(const QString& alias, const QString& column) {
  return alias.isEmpty() ? column : alias + u'.' + column;
}

// A column's state as StateSql has the server make it, of the value a list read of it (NULL read as the
// empty text): the MD5 of its bytes, the tables holding UTF-8.
QString Md5Of(const QString& value) {
  return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Md5).toHex());
}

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

// The key as stored (a number), or empty for a text that is none.
QString KeyText(const QString& key) {
  qint64 n = 0;
  return TryStrToInt64(Trim(key), n) ? QString::number(n) : QString();
}

// A column a state leaves out: the window that holds the state did not show it.
bool NotShown(const QString& part) { return part.isEmpty(); }

namespace {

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

Loaded StoredNow(SqlConnection& db, Table table, const QString& key, const TLoginContext* login) {
  const std::optional<Now> now = ReadNow(db, Of(table), key, login, false);
  return now ? now->loaded : Loaded{};
}

Ask AskTheClerk() {
  return [](const QString& question) { return Dialogs::questionDefaultNo(question); };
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

Loaded Adopt(Table table, const Loaded& shown, const Loaded& now, const QStringList& columns) {
  const Rule& r = Of(table);
  QStringList kept = shown.state.split(u',');
  const QStringList moved = now.state.split(u',');
  if (shown.key != now.key || kept.size() != r.columns.size() || moved.size() != r.columns.size()) return now;
  for (int i : IndexesOf(r, columns)) kept[i] = moved[i];
  return {now.key, now.name, kept.join(u',')};
}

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
