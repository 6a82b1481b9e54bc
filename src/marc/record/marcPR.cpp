/*
 * Holds both forms of a record as bytes in one code page (UTF-8 or CP949). The constructor tells
 * an ISO record from tagged text and derives the other form through MarcCore, with lengths counted
 * in the code page's bytes. decode and encode convert between those bytes and QString according to
 * FCodePage. Lookups find a line on the bytes and decode only that line. CreateInsertTag decodes
 * an "iso|tag|ind1|ind2|data" request, turns the ISO bytes into lines, inserts the field and
 * stores the result encoded back in the code page.
 */
#include "marc/record/marcPR.h"

#include <QList>

#include "marc/record/Utf8Fast.h"
#include "marc/record/marcCore.h"
#include "marc/record/marcP.h"

namespace {

using TextCodec::Encoding;

// The BOM variant counts bytes the same way as plain UTF-8.
bool isUtf8(Encoding e) { return e == Encoding::Utf8 || e == Encoding::Utf8Bom; }

// Chooses whether the ISO directory and leader count UTF-8 bytes or CP949 bytes.
MarcCore::Units UnitsOf(Encoding e) { return isUtf8(e) ? MarcCore::Units::Utf8 : MarcCore::Units::Cp949; }

}  // namespace

QString RTMARC::decode(QByteArrayView bytes) const { return Decode(bytes, FCodePage); }

QString RTMARC::Decode(QByteArrayView bytes, TextCodec::Encoding codePage) {
  if (!isUtf8(codePage)) return TextCodec::fromAnsi(bytes);
  // The buffer allows one UTF-16 unit per byte plus one. decode returns the end of what it wrote,
  // and truncate cuts the string to that end.
  QString s(bytes.size() + 1, Qt::Uninitialized);
  s.truncate(Utf8Fast::decode(s.data(), bytes.data(), bytes.size()) - s.constData());
  return s;
}

QByteArray RTMARC::encode(QStringView text) const {
  if (!isUtf8(FCodePage)) return TextCodec::toAnsi(text);
  QByteArray b;
  Utf8Fast::append(b, text);
  return b;
}

RTMARC::RTMARC(const QByteArray& cStr, TextCodec::Encoding codePage) : FCodePage(codePage) {
  // Any exception is swallowed, so bad input leaves whichever forms were already set.
  try {
    // Empty input leaves both forms and IsoError empty.
    if (cStr.isEmpty()) return;
    const auto v = MarcCore::span(QByteArrayView(cStr));
    if (MarcCore::isIso(v)) {
      FMarcStr = cStr;
      MarcCore::isoToText(v, FRawMarc, nullptr, UnitsOf(FCodePage));
    } else {
      FRawMarc = cStr;
      // FRawMarc is a copy of cStr, so the in-place control-mark conversion detaches it and leaves
      // the caller's bytes untouched.
      if (MarcCore::hasCtrlMarks(cStr.constData(), cStr.size())) MarcCore::ctrlToText(FRawMarc.data(), FRawMarc.size());
      auto bytes = [](MarcCore::Span<char> s) { return s.n; };
      auto text = [this](MarcCore::Span<char> s) { return decode(QByteArrayView(s.p, s.n)); };
      // A field's length is its byte count, and its text is the decoded bytes. textToIso writes
      // its reason to FIsoError when no ISO form can be built.
      FMarcStr = MarcCore::textToIso(v, bytes, text, FIsoError, true, UnitsOf(FCodePage));
    }
  } catch (...) {
  }
}

RTMARC RTMARC::CreateInsertTag(const QByteArray& cStr, TextCodec::Encoding codePage) {
  RTMARC r;
  r.FCodePage = codePage;
  try {
    QString iso, tag, ind1, ind2, data;
    // complete is false when the request lacks any of its parts.
    const bool complete = MarcCore::insertTagParts(r.decode(cStr), iso, tag, ind1, ind2, data);
    // The ISO record is kept as the bytes it was given.
    QByteArray isoBytes;
    // The ISO bytes are the first non-empty '|' piece of the raw request.
    for (const QByteArray& part : cStr.split('|'))
      if (!part.isEmpty()) {
        isoBytes = part;
        break;
      }
    r.FMarcStr = isoBytes;
    // For an incomplete request only MarcStr is set, and the text form stays empty.
    if (!complete) return r;
    QByteArray raw;
    std::vector<qsizetype> starts;
    // starts receives each line's start offset in raw, so lines can be taken from it without
    // splitting.
    if (!MarcCore::isoToText(MarcCore::span(QByteArrayView(isoBytes)), raw, &starts, UnitsOf(codePage))) return r;
    auto text = [&r](MarcCore::Span<char> s) { return r.decode(QByteArrayView(s.p, s.n)); };
    QString out;
    // FRawMarc is set only when the insert succeeds; otherwise it stays empty.
    if (MarcCore::insertTag(MarcCore::linesAt<char>(raw, starts, text), tag, ind1, ind2, data, out))
      r.FRawMarc = r.encode(out);
  } catch (...) {
  }
  return r;
}

QString RTMARC::RawMarcText() const { return decode(FRawMarc); }

bool RTMARC::findLine(const QString& Tag, QString& line) const {
  // A line break or an ASCII tag never occurs inside a character of either code page, so the line is found
  // on the bytes and only it is decoded.
  const QByteArray tag = encode(Tag);
  MarcCore::Span<char> found;
  if (!MarcCore::findLine(MarcCore::span(QByteArrayView(FRawMarc)), MarcCore::span(QByteArrayView(tag)), found))
    return false;
  line = decode(QByteArrayView(found.p, found.n));
  return true;
}

QString RTMARC::GetTagItem(const QString& Tag, bool lOffSub) const {
  QString line;
  if (!findLine(Tag, line)) return {};
  // With lOffSub the subfield marks are stripped from the returned line.
  return lOffSub ? MarcCore::lineWithoutSubfieldMarks(line) : line;
}

QString RTMARC::GetTagItem(const QString& Tag, const QString& sSub, bool lStdSub) const {
  QString line;
  if (!findLine(Tag, line)) return {};
  return MarcCore::subfieldValue(line, Tag, sSub, lStdSub);
}
