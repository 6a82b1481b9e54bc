/*
 * Reads and writes the rows of table VERSION by target name and checks that a typed version is
 * digits joined by dots. It also builds the two texts the console shows.
 */
#include "app/VersionStore.h"

#include <QRegularExpression>

#include "app/AdminShared.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace VersionStore {

bool IsComparable(const QString& version) {
  // Anchored at both ends: "7.1" and "1404" match, while "7.", ".1", "7..1" and "v7" do not.
  // Surrounding blanks are trimmed first.
  static const QRegularExpression digits(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
  return digits.match(Trim(version)).hasMatch();
}

QString NotComparableText(const QString& version) {
  return QStringLiteral("버전은 숫자로, 또는 점으로 나눈 숫자로 입력하세요 (예: 7.1, 1.4.0.10): %1").arg(Trim(version));
}

QString Read(SqlConnection& db, const QString& target) {
  return CellText(db.scalar(QStringLiteral("select version from VERSION where TARGET = :t"), {{":t", target}}));
}

std::optional<QString> Write(SqlConnection& db, const QString& target, const QString& version, const QString& shown) {
  const QString typed = Trim(version);
  // Only over the version the console showed: one another station stored since is not put back unasked.
  if (db.exec(QStringLiteral("update VERSION set version=:ver where TARGET = :t and coalesce(version, '') = :shown"),
              {{":ver", BindText(typed)}, {":t", target}, {":shown", shown}}) > 0)
    return std::nullopt;
  // When nothing matched, the row is read again: no row gives an invalid value and an error, and a
  // row already holding the typed version counts as stored.
  const QVariant now = db.scalar(QStringLiteral("select coalesce(version, '') from VERSION where TARGET = :t"), {{":t", target}});
  if (!now.isValid()) throw AppError(AdminShared::kNothingToUpdate);
  if (CellText(now) == typed) return std::nullopt;
  return CellText(now);
}

QString ChangedText(const QString& program, const QString& shown, const QString& now) {
  return QStringLiteral("이 창이 %1 버전을 불러온 뒤에 다른 곳에서 고쳤습니다: 「%2」 → 「%3」\r\n"
                        "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
      .arg(program, shown, now);
}

}  // namespace VersionStore
