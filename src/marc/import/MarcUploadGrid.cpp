#include "marc/import/MarcUploadGrid.h"

#include "common/Unit4.h"
#include "marc/record/MarcFile.h"
#include "marc/record/marcCore.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPR.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace MarcUpload {

const QStringList& Titles() {
  static const QStringList t{
      QString(),
      QStringLiteral("번호"),
      QStringLiteral("isbn"),
      QStringLiteral("구분"),
      QStringLiteral("서명"),
      QStringLiteral("저자"),
      QStringLiteral("출판사"),
      QStringLiteral("출판년도"),
      QStringLiteral("원본파일"),
      QStringLiteral("원본파일길이"),
      QStringLiteral("DDC"),
      QStringLiteral("KDC"),
      QStringLiteral("본문언어"),
      QStringLiteral("원서언어"),
      QStringLiteral("페이지수"),
      QStringLiteral("총서명"),
      QString(),
  };
  return t;
}

// ---- field look-ups ----

int GridFields::slot(QStringView tag) {
  // The tags the grid reads: 020 041 049 056 082 245 260 300 440.
  if (tag.size() != 3) return -1;
  const char16_t a = tag[0].unicode(), b = tag[1].unicode(), c = tag[2].unicode();
  if (a < u'0' || a > u'9' || b < u'0' || b > u'9' || c < u'0' || c > u'9') return -1;
  switch ((a - u'0') * 100 + (b - u'0') * 10 + (c - u'0')) {
    case 20: return 0;
    case 41: return 1;
    case 49: return 2;
    case 56: return 3;
    case 82: return 4;
    case 245: return 5;
    case 260: return 6;
    case 300: return 7;
    case 440: return 8;
    default: return -1;
  }
}

GridFields::GridFields(QStringView raw) {
  int found = 0;
  // Lines split as the record's own look-up splits them: at CR LF, CR or LF.
  auto line = [&](QStringView l) {
    if (l.size() < 3) return;
    const int s = slot(l.first(3));
    if (s >= 0 && lines_[s].isNull()) {
      lines_[s] = l;
      ++found;
    }
  };
  qsizetype start = 0;
  const char16_t* p = raw.utf16();
  const qsizetype n = raw.size();
  for (qsizetype i = 0; i < n && found < kSlots; ++i) {
    const char16_t c = p[i];
    if (c != u'\r' && c != u'\n') continue;
    line(raw.sliced(start, i - start));
    if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (found < kSlots && start < n) line(raw.sliced(start));
}

QString GridFields::value(QStringView tag, QStringView sub) const {
  const int s = slot(tag);
  if (s < 0 || lines_[s].isNull()) return {};
  return MarcCore::subfieldValue(lines_[s], tag, sub, false);
}

// ---- cuts ----

QString LeftChars(const QString& text, qsizetype count) {
  if (text.size() <= count) return text;
  if (count > 0 && text.at(count - 1).isHighSurrogate()) --count;
  return text.left(count);
}

QString LeftAnsi(const QString& text, qsizetype bytes) {
  // CP949 takes at most two bytes a character.
  if (text.size() * 2 <= bytes) return text;
  qsizetype used = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    qsizetype units = 1, width = 1;
    if (c >= 0x80) {
      if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;  // outside CP949: written as one "?"
      } else if (c >= 0xAC00 && c <= 0xD7A3) {
        width = 2;
      } else {
        width = TextCodec::ansiLength(QStringView(text).sliced(i, 1));
      }
    }
    if (used + width > bytes) return text.left(i);
    used += width;
    i += units - 1;
  }
  return text;
}

// ---- the agency step ----

namespace {

// The lines with the agency's 040, or false when nothing changed.
bool PutAgency(QStringList& lines, const QString& code) {
  if (lines.isEmpty()) return false;
  SortLines(lines);
  const QString line040 = QStringLiteral("040  $a") + code + u'%';
  for (QString& l : lines) {
    if (Trim(l.left(3)) == u"040") {
      l = line040;
      return true;
    }
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    int tag = 0;
    if (TryStrToInt(lines[i].left(3), tag) && tag > 40) {
      lines.insert(i, line040);
      return true;
    }
  }
  return true;  // sorted all the same
}

}  // namespace

QString WithAgency(const QString& record, const QString& code) {
  const TMARC r(record);
  QStringList lines = SplitLines(r.RawMarc());
  if (!PutAgency(lines, code)) return record;
  const TMARC rebuilt(JoinLines(lines));
  return rebuilt.MarcStr().isEmpty() ? record : rebuilt.MarcStr();
}

QByteArray WithAgency(const QByteArray& record, TextCodec::Encoding codePage, const QString& code) {
  const RTMARC r(record, codePage);
  QStringList lines = SplitLines(r.RawMarcText());
  if (!PutAgency(lines, code)) return record;
  const QString text = JoinLines(lines);
  const bool ansi = codePage == TextCodec::Encoding::Ansi;
  // Built again from bytes of the file's own code page, so the directory counts what the file holds.
  const RTMARC rebuilt(ansi ? TextCodec::toAnsi(text) : text.toUtf8(), codePage);
  return rebuilt.MarcStr().isEmpty() ? record : rebuilt.MarcStr();
}

// ---- rows ----

namespace {

template <class Cut>
QStringList RowFromText(const QString& raw, qsizetype fileLength, const ParseOptions& options, Cut cut) {
  QStringList row(kColumnCount);
  const GridFields f(raw);
  QString isbn = f.value(u"020", u"a");
  if (isbn.isEmpty()) isbn = f.value(u"020", u"z");
  row[kIsbn] = Trim(isbn);
  row[kGubun] = IsbnCountryCode(row[kIsbn]);
  row[kTitle] = cut(f.value(u"245", u"a"), 250);
  QString author = f.value(u"245", u"d");
  if (author.isEmpty()) author = f.value(u"245", u"c");
  row[kAuthor] = cut(author, 150);
  row[kPublisher] = cut(f.value(u"260", u"b"), 150);
  const QString year = f.value(u"260", u"c").left(4);
  row[kPubYear] = Trim(year).isEmpty() ? QString() : year;
  row[kRawMarc] = raw;
  row[kFileLen] = QString::number(fileLength);
  row[kDdc] = cut(f.value(u"082", u"a"), 30);
  row[kKdc] = cut(f.value(u"056", u"a"), 30);
  row[kLan1] = cut(f.value(u"041", u"a"), 3);
  row[kLan2] = cut(f.value(u"041", u"h"), 3);
  row[kPage] = cut(f.value(u"300", u"a"), 20);
  row[kTotTitle] = cut(f.value(u"440", u"a"), 250);
  if (options.regNum) row[kRegNum] = Trim(f.value(u"049", u"l"));
  return row;
}

}  // namespace

QStringList RecordRow(QStringView record, const ParseOptions& options) {
  QString iso = record.toString();
  if (!options.agency.isEmpty()) iso = WithAgency(iso, options.agency);
  const TMARC r(iso);
  return RowFromText(r.RawMarc(), iso.size(), options, LeftChars);
}

QStringList RecordRow(QByteArrayView record, TextCodec::Encoding codePage, const ParseOptions& options) {
  QByteArray iso = QByteArray::fromRawData(record.data(), record.size());
  if (!options.agency.isEmpty()) iso = WithAgency(iso, codePage, options.agency);
  const RTMARC r(iso, codePage);
  return RowFromText(r.RawMarcText(), iso.size(), options, LeftAnsi);
}

// ---- the run of records ----

RecordCursor::RecordCursor(const MarcFileBuffer& buffer) : buffer_(buffer) {}

bool RecordCursor::next(const ParseOptions& options, QStringList& row) {
  if (done_ >= buffer_.count) return false;
  qsizetype len = -1;
  if (buffer_.holdsChars()) {
    const QStringView all(buffer_.chars);
    len = MarcRecordLengthAt(all, pos_);
    if (len < 0) return false;
    len = std::min(len, all.size() - pos_);
    row = RecordRow(all.sliced(pos_, len), options);
  } else if (!buffer_.bytes.isEmpty()) {
    const QByteArrayView all(buffer_.bytes);
    len = MarcRecordLengthAt(all, pos_);
    if (len < 0) return false;
    len = std::min(len, all.size() - pos_);
    row = RecordRow(all.sliced(pos_, len), buffer_.codePage, options);
  } else {
    return false;
  }
  pos_ += len;
  ++done_;
  return true;
}

}  // namespace MarcUpload
