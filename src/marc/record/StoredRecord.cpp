#include "marc/record/StoredRecord.h"

#include <QByteArray>
#include <QList>

#include "marc/record/marcCore.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "marc/record/marcPR.h"
#include "platform/TextCodec.h"

namespace StoredRecord {

namespace {

// The record in the units its count counts, and text of a stretch of them.
struct Units {
  QString chars;
  QByteArray bytes;
  bool utf8 = false;
  qsizetype size() const { return bytes.isNull() ? chars.size() : bytes.size(); }
  QString text(qsizetype from, qsizetype n) const {
    if (bytes.isNull()) return chars.mid(from, n);
    const QByteArrayView b = QByteArrayView(bytes).sliced(from, n);
    return utf8 ? QString::fromUtf8(b) : TextCodec::fromAnsi(b);
  }
  bool agrees() const {
    return bytes.isNull() ? MarcCore::agrees(MarcCore::span(QStringView(chars)))
                          : MarcCore::agrees(MarcCore::span(QByteArrayView(bytes)));
  }
};

Units UnitsOf(const QString& record, Count count) {
  Units u;
  switch (count) {
    case Count::Utf16Units: u.chars = record; break;
    case Count::Utf8Bytes:
      u.bytes = record.toUtf8();
      u.utf8 = true;
      break;
    case Count::Cp949Bytes: u.bytes = TextCodec::toAnsi(record); break;
  }
  return u;
}

qint64 Number(const QString& s, qsizetype at, int width) { return s.mid(at, width).toLongLong(); }

}  // namespace

QString UnreadableText() {
  return QStringLiteral("레코드 길이, 기준 주소, 디렉토리가 레코드의 내용과 맞지 않아 읽을 수 없습니다.");
}

std::optional<Count> CountOf(const QString& record) {
  for (Count c : {Count::Cp949Bytes, Count::Utf16Units, Count::Utf8Bytes})
    if (UnitsOf(record, c).agrees()) return c;
  return std::nullopt;
}

QString TextOf(const QString& record, Count count) {
  switch (count) {
    case Count::Utf16Units: return TMARC(record).RawMarc();
    case Count::Utf8Bytes: return RTMARC(record.toUtf8(), TextCodec::Encoding::Utf8).RawMarcText();
    case Count::Cp949Bytes: return RTMARC(TextCodec::toAnsi(record), TextCodec::Encoding::Ansi).RawMarcText();
  }
  return {};
}

bool HoldsMarksInsideFields(const QString& record) {
  // Every field ends with its field mark and the directory with one; the record mark ends the record.
  const qint64 fields = (record.mid(12, 5).toLongLong() - 25) / 12;
  return record.count(QChar(0x1E)) != fields + 1 || record.count(QChar(0x1D)) != 1;
}

QString Cp949Counted(const QString& record, Count count, QString& why) {
  why.clear();
  if (count == Count::Cp949Bytes) return record;
  const Units u = UnitsOf(record, count);
  if (!u.agrees()) {
    why = UnreadableText();
    return {};
  }
  // The leader and the directory are ASCII in every count, so the base address stays.
  const QString header = u.text(0, u.text(12, 5).toLongLong());
  for (QChar c : header)
    if (c.unicode() >= 0x80) {
      why = QStringLiteral("리더나 디렉토리에 ASCII가 아닌 문자가 있어 ANSI 파일에 맞게 길이를 다시 셀 수 없습니다.");
      return {};
    }
  const qsizetype base = header.size();
  const qsizetype recLen = u.size();
  // Each place counted again: the CP949 bytes of the data area in front of it.
  auto bytesTo = [&](qsizetype units) { return AnsiByteLength(u.text(base, units)); };
  QString directory;
  for (qsizetype e = 24; e + 12 <= base - 1; e += 12) {
    const qsizetype len = Number(header, e + 3, 4), pos = Number(header, e + 7, 5);
    const qint64 start = bytesTo(pos);
    const qint64 length = bytesTo(pos + len) - start;
    if (length > 9999 || start > 99999) {
      why = QStringLiteral("%1 필드가 CP949로 %2바이트여서 ISO 2709 레코드에 적을 수 없습니다.").arg(header.mid(e, 3)).arg(length);
      return {};
    }
    directory += header.mid(e, 3) + ZeroPad(length, 4) + ZeroPad(start, 5);
  }
  const QString data = u.text(base, recLen - base);
  const qint64 total = base + AnsiByteLength(data);
  if (total > 99999) {
    why = QStringLiteral("레코드가 CP949로 %1바이트여서 ISO 2709 레코드에 적을 수 없습니다.").arg(total);
    return {};
  }
  const QString out = ZeroPad(total, 5) + header.mid(5, 19) + directory + QChar(0x1E) + data;
  // A field that began inside a character of the stored count cannot be placed in bytes again.
  if (!UnitsOf(out, Count::Cp949Bytes).agrees()) {
    why = UnreadableText();
    return {};
  }
  return out;
}

}  // namespace StoredRecord
