#pragma once
// The record read from the bytes of a non-UTF-16 file: the ISO form is cut by byte positions.
#include <QByteArray>
#include <QString>

#include "TextCodec.h"

class RTMARC {
 public:
  RTMARC() = default;
  // From either form, given as bytes in a code page (Utf8 or Ansi = CP949). The ISO form is kept as its
  // bytes and cut by byte positions; each field's bytes are decoded from the code page. The text form keeps
  // every character: it is narrowed only when an ANSI file is written. Never throws.
  explicit RTMARC(const QByteArray& cStr, TextCodec::Encoding codePage = TextCodec::Encoding::Ansi);
  // The tagged text of an ISO record with one field put in: "iso|tag|ind1|ind2|data". Never throws.
  static RTMARC CreateInsertTag(const QByteArray& cStr, TextCodec::Encoding codePage = TextCodec::Encoding::Ansi);

  // The bytes of the ISO form; one built from text is in the record's code page and counts its bytes.
  const QByteArray& MarcStr() const { return FMarcStr; }
  const QString& RawMarc() const { return FRawMarc; }
  const QString& MarcStrInsTag() const { return FRawMarc; }
  TextCodec::Encoding CodePage() const { return FCodePage; }
  // Why a record given as text has no ISO form; empty when it was built.
  const QString& IsoError() const { return FIsoError; }

  QString GetTagItem(const QString& Tag, bool lOffSub) const;
  QString GetTagItem(const QString& Tag, const QString& sSub, bool lStdSub) const;
  QString GetTagItem(const QString&, const char*) const = delete;

 private:
  QByteArray FMarcStr;
  QString FRawMarc;
  QString FIsoError;
  TextCodec::Encoding FCodePage = TextCodec::Encoding::Ansi;
};
