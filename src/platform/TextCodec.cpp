/*
 * Converts text between Unicode and CP949 through one ICU converter per thread, and between
 * Unicode and the UTF file encodings through Qt. toAnsi and fromAnsi reset that shared converter
 * and install their callback with this call's counter before converting, so a count never carries
 * over from an earlier call. ansiLength converts only when the text holds a non-ASCII character.
 * decode skips a byte-order mark only when it matches the requested encoding, and encode writes
 * one for each encoding that carries it.
 */
#include "platform/TextCodec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace TextCodec {
namespace {

// A lead byte whose pair is no character costs one U+FFFD; the converter would take an ASCII byte
// after it into the bad pair and lose it, so that byte is given back as the character it is (ASCII
// bytes stand for themselves in CP949 and never begin a pair). A context counts the bad sequences.
void U_CALLCONV replaceBadLead(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
                               UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;  // reset / close / clone
  if (context) ++*static_cast<int*>(const_cast<void*>(context));
  *err = U_ZERO_ERROR;
  // Room for the replacement plus the one byte given back; n tells the writer how many units to
  // take, so the trailing zero is never written.
  UChar out[2] = {0xFFFD, 0};
  int32_t n = 1;
  // The byte is given back only for a two-byte bad sequence whose second byte is ASCII: a bad lead
  // followed by the byte 'x' yields U+FFFD and then 'x', not a lone U+FFFD.
  if (length == 2 && static_cast<unsigned char>(codeUnits[1]) < 0x80) out[n++] = static_cast<unsigned char>(codeUnits[1]);
  ucnv_cbToUWriteUChars(args, out, n, 0, err);
}

// Owns one converter and closes it in the destructor. The constructor throws if ICU cannot open
// CP949 or cannot take the callback.
struct Converter {
  UConverter* conv = nullptr;
  Converter() {
    UErrorCode err = U_ZERO_ERROR;
    conv = ucnv_open("windows-949-2000", &err);
    if (U_FAILURE(err)) throw std::runtime_error("CP949 converter unavailable");
    // Installed here with no counter; fromAnsi installs it again with its own counter, or with
    // null when the caller wants no count.
    ucnv_setToUCallBack(conv, replaceBadLead, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) throw std::runtime_error("CP949 converter unavailable");
  }
  ~Converter() { ucnv_close(conv); }
};

UConverter* cp949() {
  // ICU converters keep conversion state, so each thread opens its own converter on first use and
  // closes it when the thread ends.
  thread_local Converter c;
  return c.conv;
}

void U_CALLCONV countingSubstitute(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                                   UChar32, UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;  // reset / close / clone
  // The context is never null here, because toAnsi always passes the address of its local count.
  ++*static_cast<int*>(const_cast<void*>(context));
  *err = U_ZERO_ERROR;
  ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
}

}  // namespace

QByteArray toAnsi(QStringView text, int* unmappable) {
  int missing = 0;
  QByteArray out;
  if (!text.isEmpty()) {
    UConverter* conv = cp949();
    // Clears any state left on this thread's converter by an earlier or failed conversion.
    ucnv_reset(conv);
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv, countingSubstitute, &missing, nullptr, nullptr, &err);
    // Each UTF-16 unit becomes at most two CP949 bytes, and an unmappable surrogate pair becomes a
    // single "?", so three Hangul syllables need 6 of the 14 bytes reserved.
    out.resize(text.size() * 2 + 8);
    err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()),
                                      static_cast<int32_t>(text.size()), &err);
    // On any error the result is emptied rather than left truncated; the count still reaches the
    // caller.
    out.resize(U_SUCCESS(err) ? n : 0);
  }
  if (unmappable) *unmappable = missing;
  return out;
}

QString fromAnsi(QByteArrayView bytes, int* invalid) {
  int bad = 0;
  if (invalid) *invalid = 0;
  if (bytes.isEmpty()) return {};
  UConverter* conv = cp949();
  ucnv_reset(conv);
  // Each input byte yields at most one UTF-16 unit, and a bad lead plus an ASCII byte yields two
  // units for two bytes, so size + 1 also leaves room for ICU's terminating zero.
  QString out(bytes.size() + 1, Qt::Uninitialized);
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setToUCallBack(conv, replaceBadLead, invalid ? &bad : nullptr, nullptr, nullptr, &err);
  err = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                  bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  // The not-terminated warning only means the zero did not fit; the n units written are complete.
  out.resize(U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING ? n : 0);
  if (invalid) *invalid = bad;
  return out;
}

// Pure ASCII text counts one byte per character without converting. At the first non-ASCII
// character the whole text is converted and measured instead, so "a한" gives 1 + 2 = 3.
qsizetype ansiLength(QStringView text) {
  qsizetype n = 0;
  bool plain = true;
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      ++n;
    } else {
      plain = false;
      break;
    }
  }
  if (plain) return n;
  return toAnsi(text).size();
}

// The three-byte UTF-8 mark is checked before the two-byte UTF-16 marks. With fewer than two bytes
// the result is always Ansi.
Encoding detectBom(QByteArrayView b) {
  if (b.size() >= 3 && uchar(b[0]) == 0xEF && uchar(b[1]) == 0xBB && uchar(b[2]) == 0xBF) return Encoding::Utf8Bom;
  if (b.size() >= 2 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xFE) return Encoding::Utf16LE;
  if (b.size() >= 2 && uchar(b[0]) == 0xFE && uchar(b[1]) == 0xFF) return Encoding::Utf16BE;
  return Encoding::Ansi;
}

qsizetype bomLength(Encoding e) {
  switch (e) {
    case Encoding::Utf8Bom: return 3;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: return 2;
    default: return 0;
  }
}

// A mark is removed only when it matches e, and a UTF-8 mark is also accepted for Utf8. So EF BB
// BF 'a' decoded as Ansi keeps all four bytes and sends them through CP949.
QString decode(QByteArrayView bytes, Encoding e) {
  if (detectBom(bytes) == e || (e == Encoding::Utf8 && detectBom(bytes) == Encoding::Utf8Bom))
    bytes = bytes.sliced(bomLength(detectBom(bytes)));
  switch (e) {
    case Encoding::Ansi: return fromAnsi(bytes);
    case Encoding::Utf8:
    case Encoding::Utf8Bom: return QString::fromUtf8(bytes);
    case Encoding::Utf16LE: {
      QStringDecoder d(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
      return d(bytes);
    }
    case Encoding::Utf16BE: {
      QStringDecoder d(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
      return d(bytes);
    }
  }
  // Reached only by a value outside the enumerators, since the switch returns for each of them.
  return {};
}

QByteArray encode(QStringView text, Encoding e, int* unmappable) {
  // Zeroed first, because only the Ansi branch sets the count.
  if (unmappable) *unmappable = 0;
  switch (e) {
    case Encoding::Ansi: return toAnsi(text, unmappable);
    case Encoding::Utf8: return text.toUtf8();
    // The UTF-8 mark is prepended by hand; in the UTF-16 branches the encoder writes the mark
    // itself.
    case Encoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
    case Encoding::Utf16LE: {
      QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
      return enc(text);
    }
    case Encoding::Utf16BE: {
      QStringEncoder enc(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
      return enc(text);
    }
  }
  return {};
}

}  // namespace TextCodec
