#pragma once
// The ISBN-10/13 conversions the twin search calls, in one place so that they follow the common
// routines.
#include <QString>

namespace IsbnConvert {
QString To13(const QString& isbn10);  // "0" when unusable
QString To10(const QString& isbn13);  // "0" when unusable
}  // namespace IsbnConvert
