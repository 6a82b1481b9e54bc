#pragma once
// UTF-8 <-> UTF-16 for record texts: straight loops for ASCII, Hangul and the rest of the BMP, and Qt's
// codecs from the first unit they do not cover (4-byte sequences, surrogates, invalid bytes), so the
// result is always exactly Qt's.
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace Utf8Fast {

// Decodes `n` bytes into `out`, which has room for `n` units; returns the end. A byte-order mark is data.
inline QChar* decode(QChar* out, const char* in, qsizetype n) {
  const auto* s = reinterpret_cast<const unsigned char*>(in);
  const auto* e = s + n;
  auto* d = reinterpret_cast<char16_t*>(out);
  while (s < e) {
    while (e - s >= 8) {
      quint64 w;
      std::memcpy(&w, s, 8);
      if (w & 0x8080808080808080ULL) break;
      for (int k = 0; k < 8; ++k) d[k] = s[k];
      s += 8;
      d += 8;
    }
    if (s == e) break;
    const unsigned c = *s;
    if (c < 0x80) {
      *d++ = char16_t(c);
      ++s;
      continue;
    }
    if (c >= 0xE0 && c < 0xF0 && e - s >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
      const unsigned u = ((c & 0x0F) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
      if (u >= 0x800 && (u < 0xD800 || u > 0xDFFF)) {
        *d++ = char16_t(u);
        s += 3;
        continue;
      }
    } else if (c >= 0xC2 && c < 0xE0 && e - s >= 2 && (s[1] & 0xC0) == 0x80) {
      *d++ = char16_t(((c & 0x1F) << 6) | (s[1] & 0x3Fu));
      s += 2;
      continue;
    }
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return dec.appendToBuffer(reinterpret_cast<QChar*>(d), QByteArrayView(reinterpret_cast<const char*>(s), e - s));
  }
  return reinterpret_cast<QChar*>(d);
}

// Encodes `n` units into `out`, which has room for 3 * `n` bytes; returns the end.
inline char* encode(char* out, const QChar* in, qsizetype n) {
  const auto* s = reinterpret_cast<const char16_t*>(in);
  const auto* e = s + n;
  auto* d = reinterpret_cast<unsigned char*>(out);
  while (s < e) {
    const unsigned c = *s;
    if (c < 0x80) {
      *d++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      QStringEncoder enc(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
      return enc.appendToBuffer(reinterpret_cast<char*>(d), QStringView(s, e - s));
    }
    ++s;
  }
  return reinterpret_cast<char*>(d);
}

// The UTF-8 bytes of a text appended to `out`; returns how many.
inline qsizetype append(QByteArray& out, QStringView text) {
  const qsizetype at = out.size();
  out.resize(at + 3 * text.size());
  char* end = encode(out.data() + at, text.data(), text.size());
  out.resize(end - out.constData());
  return out.size() - at;
}

}  // namespace Utf8Fast
