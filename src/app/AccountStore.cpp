#include "AccountStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "AppError.h"
#include "DM.h"
#include "TextUtil.h"

namespace {
SqlConnection& db() { return *DataModule2->SQLConnection1; }

// Search field index -> column; names come from this fixed list only.
const QStringList kSearchColumns{"OFFICEDEPT", "OFFICECODE", "NAME", "ID"};

ColumnValues readRow(const QSqlQuery& q) {
  ColumnValues row;
  const QSqlRecord rec = q.record();
  for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toUpper(), AdminShared::ColumnText(q.value(i)));
  return row;
}

Binds bindsFor(const ColumnValues& values, bool withPassword) {
  Binds b;
  for (const QString& col : AccountStore::WrittenColumns()) {
    if (col == u"PASSWORD" && !withPassword) continue;
    b.emplace_back(QStringLiteral(":u") + col, AdminShared::TextValue(Trim(values.value(col))));
  }
  return b;
}
}  // namespace

namespace AccountStore {

const QStringList& WrittenColumns() {
  static const QStringList cols{"ID",       "NAME",     "PASSWORD", "EMAIL",     "OFFICEDEPT", "OFFICECODE",
                                "GRADE",    "ADMIN_LEVEL", "REGDATE", "MONTHLY_PAY", "PHONE",   "HANDPHONE",
                                "ZIP",      "ADDRESS1", "ADDRESS2", "REMARK",    "REGDATE_D",  "MENU1",
                                "MENU2",    "MENU3",    "MENU4",    "MENU5",     "MENU6",      "MENU7",
                                "MENU8",    "MENU9"};
  return cols;
}

QList<ColumnValues> Search(int field, const QString& keyword) {
  if (field < 0 || field >= kSearchColumns.size()) return {};
  const QString sql = QStringLiteral(
                          "select NO, ID, NAME, OFFICEDEPT, OFFICECODE, REGDATE, REGDATE_D, MONTHLY_PAY from USER_INFO_C "
                          " where %1 like :kw order by OFFICECODE , REGDATE desc")
                          .arg(kSearchColumns[field]);
  QSqlQuery q = db().query(sql, {{":kw", u'%' + Trim(keyword) + u'%'}});
  QList<ColumnValues> rows;
  while (q.next()) rows << readRow(q);
  return rows;
}

std::optional<ColumnValues> Load(const QString& no) {
  QSqlQuery q = db().query(QStringLiteral("select * from USER_INFO_C where NO = :no"), {{":no", Trim(no)}});
  if (!q.next()) return std::nullopt;
  ColumnValues row = readRow(q);
  row[QStringLiteral("PASSWORD")] = AdminShared::MaskedPassword(row.value(QStringLiteral("PASSWORD")));
  return row;
}

QString Check(const ColumnValues& v, bool isNew) {
  auto blank = [&](const char* col) { return Trim(v.value(QLatin1String(col))).isEmpty(); };
  if (blank("ID")) return QStringLiteral("아이디를 입력하세요!");
  if (blank("NAME")) return QStringLiteral("담당자 이름을 입력하세요!");
  if (isNew && blank("PASSWORD")) return QStringLiteral("비밀번호를 입력하세요!");
  if (blank("OFFICEDEPT")) return QStringLiteral("업체명을 입력하세요!");
  if (blank("OFFICECODE")) return QStringLiteral("업체코드를 입력하세요!");
  return {};
}

void Update(qint64 no, const ColumnValues& values) {
  const bool newPassword = !Trim(values.value(QStringLiteral("PASSWORD"))).isEmpty();
  Binds b = bindsFor(values, newPassword);
  QStringList sets;
  for (const auto& [name, value] : b) sets << name.mid(2) + u'=' + name;
  b.emplace_back(QStringLiteral(":uNO"), no);
  db().execOne(QStringLiteral("update USER_INFO_C set ") + sets.join(QStringLiteral(", ")) +
                   QStringLiteral(" where NO = :uNO "),
               b, AdminShared::kNothingToUpdate);
}

qint64 Insert(const ColumnValues& values) {
  Binds cols;
  for (const auto& [name, value] : bindsFor(values, true)) cols.emplace_back(name.mid(2), value);
  return db().insertWithNextKey(QStringLiteral("USER_INFO_C"), QStringLiteral("NO"), cols);
}

}  // namespace AccountStore
