// libFuzzer target: records built from arbitrary bytes, in every form and code page, must neither crash
// nor read out of range, a record built from text must carry its own length in its leader, end every field
// of its directory with a field mark (under a tag of three letters or digits; a data field after two
// indicators of letters, digits or blanks and a subfield, no subfield mark without a code) and end with the
// record mark, no text form may grow beyond a small multiple of what it was read from, and every line shows
// in the editors' on-screen form as a line that reads back as it was.
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "marc/record/MarcFile.h"
#include "marc/record/marcCore.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "marc/record/marcPR.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

// Every field the directory of an ISO record built from text names ends with its field mark; a data field
// (tag not "00" and a digit) begins with two indicators readers take and a subfield.
template <class S>
void wellFormed(const S& iso) {
  const auto unit = [&](qsizetype i) -> unsigned {
    if constexpr (std::is_same_v<S, QString>)
      return iso.at(i).unicode();
    else
      return static_cast<unsigned char>(iso.at(i));
  };
  const qsizetype base = iso.mid(12, 5).toInt();
  check(base >= 25 && base <= iso.size());
  for (qsizetype at = 24; at + 12 <= base - 1; at += 12) {
    const qsizetype length = iso.mid(at + 3, 4).toInt(), start = iso.mid(at + 7, 5).toInt();
    check(length >= 1 && base + start + length <= iso.size());
    check(unit(base + start + length - 1) == 0x1E);
    const auto alnum = [](unsigned c) {
      return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    for (qsizetype i = 0; i < 3; ++i) check(alnum(unit(at + i)));
    const bool control = unit(at) == '0' && unit(at + 1) == '0' && unit(at + 2) >= '0' && unit(at + 2) <= '9';
    if (!control) {
      // Two indicators readers take, then a subfield; no subfield mark without its code.
      check(length >= 4);
      for (qsizetype i = 0; i < 2; ++i) check(unit(base + start + i) == ' ' || alnum(unit(base + start + i)));
      check(unit(base + start + 2) == 0x1F);
      for (qsizetype i = 2; i + 1 < length; ++i) {
        const unsigned next = unit(base + start + i + 1);
        if (unit(base + start + i) == 0x1F) check(next != 0x1F && next != 0x1E);
      }
    }
  }
}

template <class Record>
void lookUps(const Record& r) {
  (void)r.GetTagItem("245", "a", false);
  (void)r.GetTagItem("020", "a", false);
  (void)r.GetTagItem("260", "c", false);
  (void)r.GetTagItem("300", "a", true);
  (void)r.GetTagItem("245", true);
}

// The bytes as a file, loaded as the import loads it, every record cut out and read.
void loadAsFile(const QByteArray& bytes) {
  const QString path = QStringLiteral("fuzz_input.mrc");  // in the fuzzer's work folder
  QFile f(path);
  check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
  f.close();
  for (bool utf8 : {false, true}) {
    const MarcFileBuffer b = LoadMarcFile(path, utf8);
    qsizetype pos = 0;
    for (qsizetype i = 0; i < b.count; ++i) {
      if (b.holdsChars()) {
        const qsizetype len = MarcRecordLengthAt(QStringView(b.chars), pos);
        check(len > 0);
        lookUps(TMARC(b.chars.mid(pos, len)));
        pos += len;
      } else {
        const qsizetype len = MarcRecordLengthAt(b.bytes, pos);
        check(len > 0);
        lookUps(RTMARC(b.bytes.sliced(pos, std::min(len, b.bytes.size() - pos)).toByteArray(), b.codePage));
        pos += len;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (auto cp : {TextCodec::Encoding::Utf8, TextCodec::Encoding::Ansi}) {
    const RTMARC r(bytes, cp);
    (void)r.RawMarcText();
    // The text form of an ISO record is never more than a small multiple of it: its fields take at most
    // twice the record, and a data "$", "%" or "&" takes three bytes in UTF-8.
    check(r.RawMarc().size() <= 7 * bytes.size() + 16);
    // Read from the ISO form, the text breaks lines only where its lines end: a break inside the record
    // is held as "|".
    if (r.MarcStr() == bytes && !r.RawMarc().isEmpty()) {
      const qsizetype ends = r.RawMarc().count("\r\n");
      check(r.RawMarc().count('\r') == ends && r.RawMarc().count('\n') == ends);
    }
    lookUps(r);
    if (!r.MarcStr().isEmpty() && r.MarcStr() != bytes) {
      check(r.MarcStr().left(5).toInt() == r.MarcStr().size());
      // Every field ends with its mark, and the record mark follows the last one directly.
      check(r.MarcStr().endsWith("\x1e\x1d"));
      wellFormed(r.MarcStr());
    }
    lookUps(RTMARC::CreateInsertTag(bytes, cp));
  }
  for (const QString& text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
    const TMARC t(text);
    lookUps(t);
    check(t.RawMarc().size() <= 3 * text.size() + 16);
    if (!t.MarcStr().isEmpty() && t.MarcStr() != text) {
      check(t.MarcStr().left(5).toInt() == t.MarcStr().size());
      check(t.MarcStr().endsWith(QStringLiteral("\x1e\x1d")));
      wellFormed(t.MarcStr());
    }
    lookUps(ATMARC(text));
    lookUps(TMARC::CreateInsertTag(text));
    (void)CountMarcRecords(QStringView(text));
    (void)DisplayToRawMarc(RawMarcToDisplay(text));
    // Every line of the text form shows as an on-screen line that reads back as it was.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
      for (bool last : {false, true}) check(DisplayLineToRawMarc(RawMarcLineToDisplay(line, last)) == line);
    (void)DisplayTypedToRawMarc(text);
    (void)DisplayLinesToRawMarc(text);
    (void)RawMarcLinesToDisplay(text);
  }
  // Lines are found in bytes by memchr and in units one by one: both must cut the same lines.
  const QString latin = QString::fromLatin1(bytes);
  std::vector<qsizetype> inBytes, inUnits;
  MarcCore::forEachLine(MarcCore::span(QByteArrayView(bytes)), [&](MarcCore::Span<char> l) {
    inBytes.insert(inBytes.end(), {l.p - bytes.constData(), l.n});
    return true;
  });
  MarcCore::forEachLine(MarcCore::span(QStringView(latin)), [&](MarcCore::Span<char16_t> l) {
    inUnits.insert(inUnits.end(), {l.p - reinterpret_cast<const char16_t*>(latin.utf16()), l.n});
    return true;
  });
  check(inBytes == inUnits);
  const qsizetype n = CountMarcRecords(QByteArrayView(bytes));
  check(n * 24 <= bytes.size() + 24);
  // Files are slow to write and map: a quarter of the inputs, chosen by length so that a crash reproduces.
  if (size % 4 == 0) loadAsFile(bytes);
  return 0;
}
