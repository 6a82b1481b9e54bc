#pragma once
// The versions of the sibling programs' current releases (table VERSION).
#include <QString>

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

// Stores the trimmed version; throws AppError when the program has no row.
void Write(SqlConnection& db, const QString& target, const QString& version);
}  // namespace VersionStore
