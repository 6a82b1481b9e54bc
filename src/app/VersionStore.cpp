#include "app/VersionStore.h"

#include "app/AdminShared.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace VersionStore {

QString Read(SqlConnection& db, const QString& target) {
  return CellText(db.scalar(QStringLiteral("select version from VERSION where TARGET = :t"), {{":t", target}}));
}

void Write(SqlConnection& db, const QString& target, const QString& version) {
  db.execOne(QStringLiteral("update VERSION set version=:ver where TARGET = :t"),
             {{":ver", BindText(Trim(version))}, {":t", target}}, AdminShared::kNothingToUpdate);
}

}  // namespace VersionStore
