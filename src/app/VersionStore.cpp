#include "app/VersionStore.h"

#include "app/AdminShared.h"
#include "app/DM.h"
#include "platform/TextUtil.h"

namespace VersionStore {

QString Read(const QString& target) {
  return AdminShared::ColumnText(
      DataModule2->SQLConnection1->scalar(QStringLiteral("select version from VERSION where TARGET = :t"), {{":t", target}}));
}

void Write(const QString& target, const QString& version) {
  DataModule2->SQLConnection1->execOne(QStringLiteral("update VERSION set version=:ver where TARGET = :t"),
                                       {{":ver", BindText(Trim(version))}, {":t", target}}, AdminShared::kNothingToUpdate);
}

}  // namespace VersionStore
