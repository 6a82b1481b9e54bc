#pragma once
// MARCTEMP holds two kinds of rows: the import window's parked grid and the work bench's named lists.
#include <QString>

namespace MarcTemp {
// The named lock every writer of MARCTEMP holds until its transaction has ended. Writers under locks of
// their own deadlock on the gaps of the table's indexes (one clerk's delete locks the gap another clerk's
// insert needs), and the server would refuse one of them.
inline QString LockName() { return QStringLiteral("folioark_marctemp"); }
}  // namespace MarcTemp
