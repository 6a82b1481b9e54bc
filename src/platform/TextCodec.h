#pragma once
// The "ANSI" code page of the system (CP949) and the Unicode file encodings.
#include <QByteArray>
#include <QString>

namespace TextCodec {

enum class Encoding { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };

// Unicode -> CP949. A character CP949 lacks is written as "?" and counted in *unmappable.
QByteArray toAnsi(QStringView text, int* unmappable = nullptr);
// CP949 -> Unicode. A byte sequence CP949 does not hold costs one U+FFFD (an ASCII byte after a bad lead
// byte stays itself), counted in *invalid.
QString fromAnsi(QByteArrayView bytes, int* invalid = nullptr);
// Bytes the text takes in CP949 (an unmappable character counts as its "?").
qsizetype ansiLength(QStringView text);

// The encoding a byte-order mark announces; Ansi when there is none.
Encoding detectBom(QByteArrayView bytes);
qsizetype bomLength(Encoding e);
// Decodes with the given encoding; a matching byte-order mark at the start is skipped.
QString decode(QByteArrayView bytes, Encoding e);
// Encodes, with the byte-order mark for Utf8Bom / Utf16LE / Utf16BE.
QByteArray encode(QStringView text, Encoding e, int* unmappable = nullptr);

}  // namespace TextCodec
