#pragma once
// The versions of the sibling programs' current releases (table VERSION).
#include <QString>
#include <optional>

class SqlConnection;

namespace VersionStore {
// The rows the version console shows and edits.
inline const QString kMarc = QStringLiteral("marc");
inline const QString kDupChk = QStringLiteral("dupchk");

// The stored version of a program, empty when its row is missing.
QString Read(SqlConnection& db, const QString& target);
// What the updaters can compare: digits, or groups of digits joined by dots ("7.1", "1.4.0.10", "1404").
bool IsComparable(const QString& version);
// The refusal of a version that is not comparable.
QString NotComparableText(const QString& version);

// Stores the trimmed version over the one the console showed (`shown`, as Read gave it). When another
// station stored another version since, nothing is written and that version is returned; nothing when
// the version was stored (or the row holds it already). Throws AppError when the program has no row.
std::optional<QString> Write(SqlConnection& db, const QString& target, const QString& version, const QString& shown);
// The question when the stored version changed since the console showed it.
QString ChangedText(const QString& program, const QString& shown, const QString& now);
}  // namespace VersionStore
