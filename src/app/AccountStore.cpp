/*
 * Reads and writes the account table USER_INFO_C for the account console. Search and ListRow share
 * one select of the list's columns, with Search building its where clause only from a fixed list
 * of column names. Load reads every column plus FormEdit's loaded columns, uppercases the names
 * and masks the password. Update and Insert both bind the columns from WrittenColumns (Update
 * leaves PASSWORD out when none was typed) and give AdminShared a check that refuses a taken ID;
 * Update also runs inside FormEdit::Save against the snapshot Load returned.
 */
#include "app/AccountStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "app/SameRow.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace {
// Search field index -> column; names come from this fixed list only.
const QStringList kSearchColumns{"OFFICEDEPT", "OFFICECODE", "NAME", "ID"};
// The list's columns, in its order.
const QString kListSelect =
    QStringLiteral("select NO, ID, NAME, OFFICEDEPT, REGDATE, REGDATE_D, MONTHLY_PAY from USER_INFO_C ");

// Field names are uppercased, so lookups such as "NO" and "PASSWORD" match whatever case the
// driver reports.
ColumnValues readRow(const QSqlQuery& q) {
  ColumnValues row;
  const QSqlRecord rec = q.record();
  for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toUpper(), CellText(q.value(i)));
  return row;
}

// Works on a copy of WrittenColumns, so removing PASSWORD here leaves the shared static list
// unchanged.
Binds bindsFor(const ColumnValues& values, bool withPassword) {
  QStringList cols = AccountStore::WrittenColumns();
  if (!withPassword) cols.removeAll(QStringLiteral("PASSWORD"));
  Binds b = AdminShared::TrimmedBinds(cols, values);
  // The monthly fee is rebound after trimming, as AdminShared::BindFeeAsNumber does it.
  AdminShared::BindFeeAsNumber(b, values);
  return b;
}
}  // namespace

namespace AccountStore {

const QStringList& WrittenColumns() {
  // A function-local static, built on the first call and shared by every later call.
  static const QStringList cols = FormEdit::Columns(FormEdit::Table::Accounts);
  return cols;
}

const QStringList& ListTitles() {
  static const QStringList t{"NO",
                             QStringLiteral("아이디"),
                             QStringLiteral("이름"),
                             QStringLiteral("업체명"),
                             QStringLiteral("마크등록일"),
                             QStringLiteral("복본등록일"),
                             QStringLiteral("월과금")};
  return t;
}

Rows Search(SqlConnection& db, int field, const QString& keyword) {
  // An index outside 0..3 returns no rows and runs no query; only the four fixed names ever reach
  // the SQL text.
  if (field < 0 || field >= kSearchColumns.size()) return {};
  const QString sql = kListSelect + QStringLiteral(" where %1 like :kw order by OFFICECODE , REGDATE desc")
                                        .arg(kSearchColumns[field]);
  // The keyword is bound, trimmed and wrapped in % on both sides for a contains match: "kim"
  // becomes "%kim%".
  return db.rows(sql, {{":kw", u'%' + Trim(keyword) + u'%'}});
}

std::optional<Row> ListRow(SqlConnection& db, const QString& no) {
  // The key is converted with StrToInt64 before binding; only the first matching row is returned.
  const Rows rows = db.rows(kListSelect + QStringLiteral(" where NO = :no"), {{":no", StrToInt64(no)}});
  if (rows.isEmpty()) return std::nullopt;
  return rows.first();
}

std::optional<ColumnValues> Load(SqlConnection& db, const QString& no, FormEdit::Loaded* loaded) {
  // The key is bound trimmed here, while ListRow converts it to a number.
  QSqlQuery q = db.query(QStringLiteral("select *, ") + FormEdit::LoadedColumns(FormEdit::Table::Accounts) +
                             QStringLiteral(" from USER_INFO_C where NO = :no"),
                         {{":no", Trim(no)}});
  // When there is no row, the result is empty and *loaded is left untouched.
  if (!q.next()) return std::nullopt;
  ColumnValues row = readRow(q);
  const FormEdit::Loaded read = FormEdit::TakeLoaded(row, row.value(QStringLiteral("NO")));
  if (loaded) *loaded = read;
  // The stored PASSWORD value is replaced by AdminShared::MaskedPassword of it before the row goes
  // back to the panel.
  row[QStringLiteral("PASSWORD")] = AdminShared::MaskedPassword(row.value(QStringLiteral("PASSWORD")));
  return row;
}

QString Check(const ColumnValues& v, bool isNew) {
  const QString missing = AdminShared::CheckPerson(v, isNew);
  // The fee is checked only when nothing is missing, so a single message comes back.
  return missing.isEmpty() ? AdminShared::FeeProblem(v) : missing;
}

QString IdTakenText(const QString& id) {
  return QStringLiteral("아이디 %1은(는) 이미 등록된 아이디입니다. 다른 아이디를 입력하세요.").arg(id);
}

namespace {
// Refuses an ID another account (any but `self`) holds: the account is logged in by its ID, and a
// second row under it would be a second password for one login. Runs under the table's key lock.
void refuseTakenId(SqlConnection& db, const ColumnValues& values, qint64 self) {
  const QString id = Trim(values.value(QStringLiteral("ID")));
  const SameRow::Found found = SameRow::Look(db, SameRow::Of(SameRow::Table::Accounts), {},
                                             {SameRow::Probe{{id}, {}, self > 0 ? QString::number(self) : QString()}});
  if (!found.stored().isEmpty()) throw AppError(IdTakenText(id));
}
}  // namespace

FormEdit::Written Update(SqlConnection& db, qint64 no, const ColumnValues& values, FormEdit::Loaded& loaded,
                         const FormEdit::Ask& ask) {
  // A password made only of spaces counts as none and keeps the stored one.
  const bool newPassword = !Trim(values.value(QStringLiteral("PASSWORD"))).isEmpty();
  const Binds binds = bindsFor(values, newPassword);
  // FormEdit::Save calls this with the snapshot to write over; the ID check is handed to
  // UpdateByNo to run inside the update.
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    return AdminShared::UpdateByNo(db, QStringLiteral("USER_INFO_C"), binds, no, over,
                                   [&] { refuseTakenId(db, values, no); });
  });
}

qint64 Insert(SqlConnection& db, const ColumnValues& values) {
  // A new account binds PASSWORD every time; Check has already required one for new accounts.
  return AdminShared::InsertWithNextNo(db, QStringLiteral("USER_INFO_C"), bindsFor(values, true), {},
                                       [&] { refuseTakenId(db, values, 0); });
}

}  // namespace AccountStore
