#pragma once
// The record read from the bytes of a non-UTF-16 file: the ISO form is cut by byte positions.
#include <QByteArray>
#include <QString>

#include "platform/TextCodec.h"

class RTMARC {
 public:
  RTMARC() = default;
  // From either form, given as bytes in a code page (Utf8 or Ansi = CP949). Both forms are byte strings in
  // that code page: the ISO form is cut by byte positions, and the text form keeps the bytes of every field,
  // so a UTF-8 record keeps every character (it is narrowed only when an ANSI file is written).
  // Never throws.
  explicit RTMARC(const QByteArray& cStr, TextCodec::Encoding codePage = TextCodec::Encoding::Ansi);
  // The tagged text of an ISO record with one field put in: "iso|tag|ind1|ind2|data". Never throws.
  static RTMARC CreateInsertTag(const QByteArray& cStr, TextCodec::Encoding codePage = TextCodec::Encoding::Ansi);

  // The bytes of the ISO form; one built from text counts the bytes of its fields.
  const QByteArray& MarcStr() const { return FMarcStr; }
  // The bytes of the tagged text form, in CodePage().
  const QByteArray& RawMarc() const { return FRawMarc; }
  const QByteArray& MarcStrInsTag() const { return FRawMarc; }
  TextCodec::Encoding CodePage() const { return FCodePage; }
  // The tagged text form as text.
  QString RawMarcText() const;
  // Why a record given as text has no ISO form; empty when it was built.
  const QString& IsoError() const { return FIsoError; }

  // As in TMARC; the result is text.
  QString GetTagItem(const QString& Tag, bool lOffSub) const;
  QString GetTagItem(const QString& Tag, const QString& sSub, bool lStdSub) const;
  QString GetTagItem(const QString&, const char*) const = delete;

  // Bytes of a code page as text.
  static QString Decode(QByteArrayView bytes, TextCodec::Encoding codePage);

 private:
  QString decode(QByteArrayView bytes) const;
  QByteArray encode(QStringView text) const;
  bool findLine(const QString& Tag, QString& line) const;

  QByteArray FMarcStr;
  QByteArray FRawMarc;
  QString FIsoError;
  TextCodec::Encoding FCodePage = TextCodec::Encoding::Ansi;
};
