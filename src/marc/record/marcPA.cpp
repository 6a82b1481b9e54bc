#include "marc/record/marcPA.h"

#include "platform/TextCodec.h"

qsizetype AnsiByteLength(QStringView text) {
  // ASCII and the Hangul syllables (all of which CP949 holds in two bytes) are the bulk of a record.
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80)
      n += 1;
    else if (c >= 0xAC00 && c <= 0xD7A3)
      n += 2;
    else
      return n + TextCodec::ansiLength(text.sliced(i));
  }
  return n;
}

ATMARC::ATMARC(const QString& cStr) {
  build(cStr, AnsiByteLength, true);
}

ATMARC ATMARC::CreateInsertTag(const QString& cStr) {
  ATMARC r;
  r.buildInsertTag(cStr);
  return r;
}
