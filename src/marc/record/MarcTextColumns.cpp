#include "marc/record/MarcTextColumns.h"

#include "common/Unit4.h"
#include "marc/record/TitleKey.h"
#include "marc/record/marcCore.h"
#include "marc/record/marcP.h"
#include "platform/TextUtil.h"

namespace MarcText {

namespace {

// Cut, then trimmed again: a cut may end on a blank, and the value must stay what it is when it is
// taken through these columns a second time (the import stores its grid's cells).
QString Cut(const QString& value, qsizetype width) { return Trim(LeftChars(Trim(value), width)); }

// The text of the first subfield `code` of a field line as written, up to the next mark: what GetTagItem
// would cut at a hyphen or a blank, an ISBN keeps.
QStringView Written(QStringView line, char16_t code) {
  for (qsizetype i = 3; i + 1 < line.size(); ++i) {
    if (line[i] != u'$' || line[i + 1] != QChar(code)) continue;
    qsizetype end = i + 2;
    while (end < line.size() && line[end] != u'$' && line[end] != u'%') ++end;
    return line.sliced(i + 2, end - i - 2);
  }
  return {};
}

QString Value(QStringView line, const char16_t* tag, const char16_t* code) {
  return line.isNull() ? QString() : MarcCore::subfieldValue(line, QStringView(tag), QStringView(code), false);
}

}  // namespace

QString LeftChars(const QString& text, qsizetype count) { return CutAtChar(text, count); }

QString StoredIsbn(const QString& written) {
  const QString key = IsbnKey(written);
  if (key.size() != 10 && key.size() != 13) return {};
  // A number whose check character is wrong names no book: kept as written, never made another's ISBN-13.
  return key.size() == 10 && IsValidIsbnKey(key) ? IsbnTwinKey(key) : key;
}

Columns ColumnsOf(const QString& title, const QString& author, const QString& publisher, const QString& pubyear) {
  Columns c;
  c.title = Cut(title, kTitleWidth);
  c.titleKey = MarcTitleKey(c.title);
  c.author = Cut(author, kAuthorWidth);
  c.publisher = Cut(publisher, kPublisherWidth);
  c.pubyear = Trim(pubyear);
  return c;
}

Columns ColumnsOfLines(const ColumnLines& lines) {
  QString author = Value(lines.title, u"245", u"d");
  if (author.isEmpty()) author = Value(lines.title, u"245", u"c");
  Columns c = ColumnsOf(Value(lines.title, u"245", u"a"), author, Value(lines.imprint, u"260", u"b"),
                        Value(lines.imprint, u"260", u"c").left(kYearWidth));
  bool written = false;
  // A valid ISBN first, so that a mistyped number before it does not key the record; else the first
  // whole number, kept as written.
  for (const char16_t code : {u'a', u'z'}) {
    QString whole;
    for (QStringView line : lines.isbn) {
      const QStringView w = Written(line, code);
      if (code == u'a' && !Trim(w.toString()).isEmpty()) written = true;
      const QString stored = StoredIsbn(w.toString());
      if (stored.isEmpty()) continue;
      if (IsValidIsbnKey(stored)) {
        c.isbn = stored;
        break;
      }
      if (whole.isEmpty()) whole = stored;
    }
    if (c.isbn.isEmpty()) c.isbn = whole;
    if (!c.isbn.isEmpty()) break;
  }
  c.isbnUnusable = written && c.isbn.isEmpty();
  c.nationalClass = IsbnCountryCode(c.isbn);
  return c;
}

ColumnLines ColumnLinesOf(const QString& text) {
  ColumnLines lines;
  MarcCore::forEachLine(MarcCore::span(text), [&](MarcCore::Span<char16_t> s) {
    const QStringView line = MarcCore::view(s);
    if (line.startsWith(u"020"))
      lines.isbn << line;
    else if (line.startsWith(u"245") && lines.title.isNull())
      lines.title = line;
    else if (line.startsWith(u"260") && lines.imprint.isNull())
      lines.imprint = line;
    return true;
  });
  return lines;
}

Columns ColumnsOfRecord(const QString& record) {
  const TMARC m(record);
  return ColumnsOfLines(ColumnLinesOf(m.RawMarc()));
}

QStringList StoredIsbnOfEachLine(const ColumnLines& lines) {
  for (const char16_t code : {u'a', u'z'}) {
    QStringList out;
    bool any = false;
    for (QStringView line : lines.isbn) {
      out << StoredIsbn(Written(line, code).toString());
      any = any || !out.last().isEmpty();
    }
    if (any) return out;
  }
  return QStringList(lines.isbn.size());
}

QStringList StoredIsbnsOfLines(const ColumnLines& lines) {
  QStringList out;
  for (const char16_t code : {u'a', u'z'}) {
    for (QStringView line : lines.isbn) {
      const QString isbn = StoredIsbn(Written(line, code).toString());
      if (!isbn.isEmpty() && !out.contains(isbn)) out << isbn;
    }
    if (!out.isEmpty()) break;
  }
  return out;
}

}  // namespace MarcText
