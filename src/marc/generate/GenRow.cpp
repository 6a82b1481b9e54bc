/*
 * ColumnIndex maps a table's column names to positions. BookRow holds one row's values and hands
 * them out by name: raw, trimmed as a copy, or trimmed as a view. LineOut gathers record text line
 * by line and keeps each line's end, so lines() can cut the text back into lines. GenText holds
 * helpers used while building record text: splitting into pieces, a place code lookup, the 008 and
 * 005 field texts, the 29–34 position blocks and half-even rounding.
 */
#include "marc/generate/GenRow.h"

#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

ColumnIndex::ColumnIndex(const QStringList& names) : names_(names) {
  // Names are stored upper-cased, and at() upper-cases its argument, so lookups ignore case.
  for (int i = 0; i < names.size(); ++i) byName_.insert(names[i].toUpper(), i);
}

int ColumnIndex::at(const char* name) const {
  // The first cache is keyed by the literal's pointer. A call that repeats the same literal hits
  // its slot without hashing; a different pointer landing on the same slot simply replaces it.
  auto& slot = fast_[(reinterpret_cast<quintptr>(name) >> 2) % fast_.size()];
  if (slot.first == name) return slot.second;
  int i = -1;
  if (const auto it = byLiteral_.constFind(name); it != byLiteral_.cend()) {
    i = *it;
  } else {
    i = byName_.value(QString::fromLatin1(name).toUpper(), -1);
    // An unknown name throws, naming the table and the column.
    if (i < 0) throw AppError(QStringLiteral("%1: 열 %2 이(가) 없습니다.").arg(table_, QString::fromLatin1(name)));
    byLiteral_.insert(name, i);
  }
  slot = {name, i};
  return i;
}

BookRow::BookRow(std::shared_ptr<const ColumnIndex> index, QStringList values)
    : index_(std::move(index)), values_(std::move(values)) {
  // Extra values are allowed but too few are not, so every index at() returns is in range of
  // values_.
  if (values_.size() < index_->names().size())
    throw AppError(QStringLiteral("%1: 열 %2개에 값 %3개").arg(index_->table()).arg(index_->names().size()).arg(values_.size()));
}

const QString& BookRow::stored(const char* column) const { return values_.at(index_->at(column)); }

QString BookRow::value(const char* column) const { return Trim(stored(column)); }

QStringView BookRow::view(const char* column) const {
  // Code units up to U+0020 are stripped from both ends without copying: "  ab\t" gives a view of
  // "ab".
  QStringView s(stored(column));
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20) ++b;
  while (e > b && s[e - 1].unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

void LineOut::putValue(QStringView value) { text_ += MarcDataToText(value); }

void LineOut::end() {
  text_ += u"%\r\n";
  // The end recorded is the position of the "\r", so the line keeps its "%": "245ab" becomes
  // "245ab%\r\n" with end 6, and lines() returns "245ab%".
  ends_ << text_.size() - 2;
}

void LineOut::endPlain() {
  text_ += u"\r\n";
  ends_ << text_.size() - 2;
}

QStringList LineOut::lines() const {
  QStringList out;
  out.reserve(ends_.size());
  qsizetype from = 0;
  for (qsizetype e : ends_) {
    out << text_.mid(from, e - from);
    // The line breaks are skipped by starting two past each end. Text added after the last end()
    // is not returned.
    from = e + 2;
  }
  return out;
}

namespace GenText {

QStringList SplitPieces(const QString& text, QChar separator) {
  QStringList out;
  QString piece;
  const auto flush = [&] {
    if (!piece.isEmpty()) out << piece;
    piece.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // With ';' as the separator, "a;;b" gives "a" and "b": empty pieces are dropped.
    if (c == separator || c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      flush();
    } else if (c == u'\'' || c == u'"') {
      // A quoted stretch runs to its closing quote (or the end) and stays whole, quotes included.
      const qsizetype close = text.indexOf(c, i + 1);
      // An unclosed quote runs to the end of the text, so "a;'b;c" gives "a" and "'b;c".
      const qsizetype end = close < 0 ? text.size() : close + 1;
      piece += QStringView(text).mid(i, end - i);
      i = end - 1;
    } else {
      piece += c;
    }
  }
  flush();
  return out;
}

QString KoreanPlaceCode(const QString& place) {
  static const QHash<QString, QString> codes = {
      {QStringLiteral("서울"), QStringLiteral("ulk")},      {QStringLiteral("부산"), QStringLiteral("bnk")},
      {QStringLiteral("대구"), QStringLiteral("tgk")},      {QStringLiteral("인천"), QStringLiteral("ick")},
      {QStringLiteral("광주"), QStringLiteral("kjk")},      {QStringLiteral("대전"), QStringLiteral("tjk")},
      {QStringLiteral("경기도"), QStringLiteral("ggk")},    {QStringLiteral("경기 파주"), QStringLiteral("ggk")},
      {QStringLiteral("경기 부천"), QStringLiteral("ggk")}, {QStringLiteral("경기 고양"), QStringLiteral("ggk")},
      {QStringLiteral("강원도"), QStringLiteral("gak")},    {QStringLiteral("충청북도"), QStringLiteral("hbk")},
      {QStringLiteral("충청남도"), QStringLiteral("hck")},  {QStringLiteral("전라북도"), QStringLiteral("jbk")},
      {QStringLiteral("전라남도"), QStringLiteral("jnk")},  {QStringLiteral("경상북도"), QStringLiteral("gbk")},
      {QStringLiteral("경상남도"), QStringLiteral("gnk")},  {QStringLiteral("제주도"), QStringLiteral("jjk")}};
  // Only exact matches count; any other place gives an empty string.
  return codes.value(place);
}

QString Field008(const QDate& today, const QString& date1, const QString& place, QChar illustration,
                 const QString& positions29to34, const QString& language) {
  // A batch builds every record on the same day: its text is made once.
  static QDate lastDay;
  static QString lastText;
  // The date text is cached for the last day seen, in a static shared by all calls.
  if (today != lastDay) {
    lastDay = today;
    lastText = today.toString(QStringLiteral("yyMMdd"));
  }
  QString s;
  s.reserve(48 + date1.size());
  s += u"008";
  s += lastText;
  s += u's';
  s += date1;
  s += u"    ";
  // Padded or cut to three characters: "ab" becomes "ab ", "abcd" becomes "abc".
  s += place.leftJustified(3, u' ', true);
  s += illustration;
  s += u"          ";
  s += positions29to34;
  s += language.leftJustified(3, u' ', true);
  s += u"  %";
  return s;
}

// Always six characters; only the third depends on `index`.
QString Korean29to34(bool index) { return QStringLiteral("00") + (index ? u'1' : u'0') + QStringLiteral("   "); }

QString Other29to34() { return QStringLiteral("000 0 "); }

QString Field005(const QDateTime& now) {
  static QDateTime last;
  static QString lastText;
  // The whole field is cached until `now` differs; the result is "005", fourteen digits, then "%".
  if (now != last) {
    last = now;
    lastText = QStringLiteral("005") + now.toString(QStringLiteral("yyyyMMddHHmmss")) + u'%';
  }
  return lastText;
}

qint64 RoundHalfEven(qint64 numerator, qint64 denominator) {
  // A negative denominator is turned positive by flipping both signs, so the floor fix-up below
  // only handles a negative remainder.
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  qint64 q = numerator / denominator;
  qint64 r = numerator % denominator;
  if (r < 0) {  // floor division
    --q;
    r += denominator;
  }
  // Ties go to the even quotient: 5/2 gives 2, 7/2 gives 4, and -5/2 floors to -3 with remainder
  // 1, then rounds to -2.
  if (2 * r > denominator || (2 * r == denominator && q % 2 != 0)) ++q;
  return q;
}

}  // namespace GenText
