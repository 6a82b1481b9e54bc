#include "app/VersionStore.h"

#include <QRegularExpression>

#include "app/AdminShared.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace VersionStore {

bool IsComparable(const QString& version) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
  return digits.match(Trim(version)).hasMatch();
}

QString NotComparableText(const QString& version) {
  return QStringLiteral("버전은 숫자로, 또는 점으로 나눈 숫자로 입력하세요 (예: 7.1, 1.4.0.10): %1").arg(Trim(version));
}

QString Read(SqlConnection& db, const QString& target) {
  return CellText(db.scalar(QStringLiteral("select version from VERSION where TARGET = :t"), {{":t", target}}));
}

void Write(SqlConnection& db, const QString& target, const QString& version) {
  db.execOne(QStringLiteral("update VERSION set version=:ver where TARGET = :t"),
             {{":ver", BindText(Trim(version))}, {":t", target}}, AdminShared::kNothingToUpdate);
}

}  // namespace VersionStore
