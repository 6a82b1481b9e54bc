#include "platform/SheetReader.h"

#include <freexl.h>
#include <zip.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <vector>

#include "platform/AppError.h"
#include "platform/SheetFormat.h"

struct SheetReader::Data {
  struct Cell {
    qint32 row;
    qint32 col;
    bool error;
    QString text;
  };
  QString fileName;
  QString sheetName;
  // Used range, counted from 0; lastRow < 0 for an empty sheet.
  qint64 firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
  bool any = false;
  std::vector<Cell> cells;

  void touch(qint64 r, qint64 c) {
    if (!any) {
      firstRow = lastRow = r;
      firstCol = lastCol = c;
      any = true;
      return;
    }
    firstRow = std::min(firstRow, r);
    lastRow = std::max(lastRow, r);
    firstCol = std::min(firstCol, c);
    lastCol = std::max(lastCol, c);
  }
  void put(qint32 r, qint32 c, const QString& text, bool error = false) {
    touch(r, c);
    if (!text.isEmpty() || error) cells.push_back({r, c, error, text});
  }
  void finish() {
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    // A cell given twice keeps its last value.
    std::vector<Cell> unique;
    unique.reserve(cells.size());
    for (auto& c : cells) {
      if (!unique.empty() && unique.back().row == c.row && unique.back().col == c.col)
        unique.back() = std::move(c);
      else
        unique.push_back(std::move(c));
    }
    cells.swap(unique);
  }
  [[noreturn]] void damaged(const QString& what) const {
    throw AppError(QStringLiteral("The workbook \"%1\" cannot be read: %2").arg(fileName, what));
  }
};

namespace {
constexpr qint64 kMaxRows = 1048576, kMaxCols = 16384;
constexpr qint64 kMaxPart = 1024LL * 1024 * 1024;  // no part of a workbook is larger; guards against zip bombs

QString columnName(qint64 col) {
  QString s;
  for (qint64 c = col + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar(static_cast<char16_t>(u'A' + (c - 1) % 26)));
  return s;
}

// ---------------------------------------------------------------------------------------------
// .xlsx

class Zip {
 public:
  explicit Zip(SheetReader::Data& d) : d_(d) {
    int err = 0;
    zip_ = zip_open(QFile::encodeName(d.fileName).constData(), ZIP_RDONLY, &err);
    if (!zip_) {
      zip_error_t e;
      zip_error_init_with_code(&e, err);
      const QString text = QString::fromUtf8(zip_error_strerror(&e));
      zip_error_fini(&e);
      d.damaged(text);
    }
  }
  ~Zip() {
    if (zip_) zip_discard(zip_);
  }
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;

  bool has(const QString& name) const { return locate(name) >= 0; }

  QByteArray read(const QString& name) const {
    const zip_int64_t index = locate(name);
    if (index < 0) d_.damaged(QStringLiteral("part %1 is missing").arg(name));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, index, 0, &st) != 0) d_.damaged(QString::fromUtf8(zip_strerror(zip_)));
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(kMaxPart))
      d_.damaged(QStringLiteral("part %1 is too large").arg(name));
    zip_file_t* f = zip_fopen_index(zip_, index, 0);
    if (!f) d_.damaged(QString::fromUtf8(zip_strerror(zip_)));
    QByteArray out;
    char buf[65536];
    for (;;) {
      const zip_int64_t n = zip_fread(f, buf, sizeof buf);
      if (n < 0) {
        const QString text = QString::fromUtf8(zip_file_strerror(f));
        zip_fclose(f);
        d_.damaged(text);
      }
      if (n == 0) break;
      if (out.size() + n > kMaxPart) {
        zip_fclose(f);
        d_.damaged(QStringLiteral("part %1 is too large").arg(name));
      }
      out.append(buf, static_cast<qsizetype>(n));
    }
    zip_fclose(f);
    return out;
  }

 private:
  zip_int64_t locate(const QString& name) const {
    return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
  }
  SheetReader::Data& d_;
  zip_t* zip_ = nullptr;
};

struct Relationship {
  QString type;
  QString target;  // resolved part name
};

// Part names inside the package: relative targets resolve against the folder of the source part.
QString resolvePart(const QString& sourcePart, const QString& target) {
  QStringList parts;
  if (!target.startsWith(u'/')) {
    parts = sourcePart.split(u'/');
    parts.removeLast();
  }
  for (const QString& p : target.split(u'/', Qt::SkipEmptyParts)) {
    if (p == u".") continue;
    if (p == u"..") {
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts << p;
  }
  return parts.join(u'/');
}

QString relsPartOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QHash<QString, Relationship> readRels(const Zip& zip, SheetReader::Data& d, const QString& part) {
  QHash<QString, Relationship> rels;
  const QString relsPart = relsPartOf(part);
  if (!zip.has(relsPart)) return rels;
  QXmlStreamReader x(zip.read(relsPart));
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"Relationship") {
      const auto a = x.attributes();
      if (a.value(QLatin1String("TargetMode")) != u"External")
        rels.insert(a.value(QLatin1String("Id")).toString(),
                    {a.value(QLatin1String("Type")).toString(), resolvePart(part, a.value(QLatin1String("Target")).toString())});
    }
  }
  if (x.hasError()) d.damaged(QStringLiteral("%1: %2").arg(relsPart, x.errorString()));
  return rels;
}

// Text with OOXML's escapes of characters XML cannot carry (_x000D_) decoded.
QString unescapeOoxml(const QString& s) {
  if (!s.contains(QStringLiteral("_x"))) return s;
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) == u'_' && i + 6 < s.size() && s.at(i + 1) == u'x' && s.at(i + 6) == u'_') {
      bool ok = false;
      const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 6;
        continue;
      }
    }
    out += s.at(i);
  }
  return out;
}

// Text of an <si> or <is> element: all its <t> runs, phonetic runs left out. The reader stands on
// the start element and ends on its end element.
QString readRichText(QXmlStreamReader& x) {
  QString text;
  int phonetic = 0;
  int depth = 1;
  while (depth > 0 && !x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"rPh") {
        ++phonetic;
        ++depth;
      } else if (x.name() == u"t") {
        const QString t = x.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!phonetic) text += t;
      } else {
        ++depth;
      }
    } else if (x.isEndElement()) {
      if (x.name() == u"rPh") --phonetic;
      --depth;
    }
  }
  return unescapeOoxml(text);
}

QStringList readSharedStrings(const QByteArray& xml, SheetReader::Data& d) {
  QStringList out;
  QXmlStreamReader x(xml);
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"si") out << readRichText(x);
  }
  if (x.hasError()) d.damaged(QStringLiteral("shared strings: %1").arg(x.errorString()));
  return out;
}

// For each cell format index: whether it shows a date.
std::vector<bool> readDateStyles(const QByteArray& xml, SheetReader::Data& d) {
  QHash<int, QString> codes;
  std::vector<bool> dates;
  QXmlStreamReader x(xml);
  bool inCellXfs = false;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"numFmt") {
        codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
      } else if (x.name() == u"cellXfs") {
        inCellXfs = true;
      } else if (inCellXfs && x.name() == u"xf") {
        const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
        dates.push_back(codes.contains(id) ? SheetFormat::isDateFormatCode(codes.value(id))
                                           : SheetFormat::isDateFormatId(id));
      }
    } else if (x.isEndElement() && x.name() == u"cellXfs") {
      inCellXfs = false;
    }
  }
  if (x.hasError()) d.damaged(QStringLiteral("styles: %1").arg(x.errorString()));
  return dates;
}

// "B12" -> row 11, column 1 (from 0); false when it is no cell reference.
bool parseRef(QStringView ref, qint64& row, qint64& col) {
  qsizetype i = 0;
  qint64 c = 0, r = 0;
  while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
    c = c * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
    if (c > kMaxCols) return false;
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  for (; i < ref.size(); ++i) {
    const char16_t u = ref.at(i).unicode();
    if (u < u'0' || u > u'9') return false;
    r = r * 10 + (u - u'0');
    if (r > kMaxRows) return false;
  }
  if (r == 0) return false;
  row = r - 1;
  col = c - 1;
  return true;
}

void readXlsx(SheetReader::Data& d) {
  Zip zip(d);
  QString workbookPart = QStringLiteral("xl/workbook.xml");
  for (const auto& rel : readRels(zip, d, QString())) {
    if (rel.type.endsWith(QStringLiteral("/officeDocument"))) workbookPart = rel.target;
  }
  const auto bookRels = readRels(zip, d, workbookPart);

  // The first worksheet in tab order (chart sheets are not worksheets), and the date system.
  bool date1904 = false;
  QString sheetPart;
  {
    QXmlStreamReader x(zip.read(workbookPart));
    while (!x.atEnd() && sheetPart.isEmpty()) {
      x.readNext();
      if (!x.isStartElement()) continue;
      const auto a = x.attributes();
      if (x.name() == u"workbookPr") {
        const auto v = a.value(QLatin1String("date1904"));
        date1904 = v == u"1" || v == u"true";
      } else if (x.name() == u"sheet") {
        QString id;
        for (const auto& attr : a)
          if (attr.name() == u"id" && attr.namespaceUri().endsWith(u"/relationships")) id = attr.value().toString();
        const Relationship rel = bookRels.value(id);
        if (rel.type.endsWith(QStringLiteral("/worksheet"))) {
          sheetPart = rel.target;
          d.sheetName = a.value(QLatin1String("name")).toString();
        }
      }
    }
    if (x.hasError()) d.damaged(QStringLiteral("workbook: %1").arg(x.errorString()));
  }
  if (sheetPart.isEmpty()) d.damaged(QStringLiteral("it has no worksheet"));

  QStringList shared;
  std::vector<bool> dateStyles;
  for (const auto& rel : bookRels) {
    if (rel.type.endsWith(QStringLiteral("/sharedStrings")) && zip.has(rel.target))
      shared = readSharedStrings(zip.read(rel.target), d);
    else if (rel.type.endsWith(QStringLiteral("/styles")) && zip.has(rel.target))
      dateStyles = readDateStyles(zip.read(rel.target), d);
  }

  QXmlStreamReader x(zip.read(sheetPart));
  qint64 row = -1, col = -1;
  bool inData = false;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isEndElement() && x.name() == u"sheetData") inData = false;
    if (!x.isStartElement()) continue;
    if (x.name() == u"sheetData") {
      inData = true;
      continue;
    }
    if (!inData) continue;
    if (x.name() == u"row") {
      const auto r = x.attributes().value(QLatin1String("r"));
      bool ok = false;
      const qint64 n = r.toLongLong(&ok);
      if (!r.isEmpty() && (!ok || n < 1 || n > kMaxRows)) d.damaged(QStringLiteral("bad row number %1").arg(r));
      row = r.isEmpty() ? row + 1 : n - 1;
      col = -1;
      continue;
    }
    if (x.name() != u"c") continue;
    const auto a = x.attributes();
    const QString ref = a.value(QLatin1String("r")).toString();
    if (ref.isEmpty()) {
      ++col;
      if (row < 0) row = 0;
    } else if (!parseRef(ref, row, col)) {
      d.damaged(QStringLiteral("bad cell reference %1").arg(ref));
    }
    if (row >= kMaxRows || col >= kMaxCols) d.damaged(QStringLiteral("cell outside the sheet"));
    const QString type = a.value(QLatin1String("t")).toString();
    const int style = a.value(QLatin1String("s")).toInt();
    QString value;
    bool hasValue = false;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
      x.readNext();
      if (x.isStartElement()) {
        if (x.name() == u"v") {
          value = x.readElementText(QXmlStreamReader::IncludeChildElements);
          hasValue = true;
        } else if (x.name() == u"is") {
          value = readRichText(x);
          hasValue = true;
        } else if (x.name() == u"f") {
          x.skipCurrentElement();
        } else {
          ++depth;
        }
      } else if (x.isEndElement()) {
        --depth;
      }
    }
    const qint32 r32 = static_cast<qint32>(row), c32 = static_cast<qint32>(col);
    if (!hasValue) {
      d.touch(row, col);  // a formatted empty cell still belongs to the used range
      continue;
    }
    if (type == u"s") {
      bool ok = false;
      const int i = value.trimmed().toInt(&ok);
      if (!ok || i < 0 || i >= shared.size()) d.damaged(QStringLiteral("bad shared string in %1").arg(ref));
      d.put(r32, c32, shared.at(i));
    } else if (type == u"inlineStr") {
      d.put(r32, c32, value);
    } else if (type == u"str") {
      d.put(r32, c32, unescapeOoxml(value));
    } else if (type == u"b") {
      d.put(r32, c32, value.trimmed() == u"0" ? QStringLiteral("False") : QStringLiteral("True"));
    } else if (type == u"e") {
      d.put(r32, c32, value.trimmed(), true);
    } else if (type == u"d") {
      const QDateTime t = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
      if (!t.isValid()) d.damaged(QStringLiteral("bad date in %1").arg(ref));
      QString text = t.date().toString(QStringLiteral("yyyy-MM-dd"));
      if (t.time() != QTime(0, 0)) text += u' ' + t.time().toString(QStringLiteral("HH:mm:ss"));
      d.put(r32, c32, text);
    } else {
      const QString v = value.trimmed();
      if (v.isEmpty()) {
        d.touch(row, col);
        continue;
      }
      bool ok = false;
      const double n = QLocale::c().toDouble(v, &ok);
      if (!ok) d.damaged(QStringLiteral("bad number in %1").arg(ref));
      const bool isDate = style >= 0 && static_cast<size_t>(style) < dateStyles.size() && dateStyles[style];
      d.put(r32, c32, isDate ? SheetFormat::dateText(n, date1904) : SheetNumberText(n));
    }
  }
  if (x.hasError()) d.damaged(QStringLiteral("%1: %2").arg(sheetPart, x.errorString()));
}

// ---------------------------------------------------------------------------------------------
// .xls: freexl reads the cells. Before it sees a file, our own bounded walk over the container and
// the records checks that every length and string fits (freexl trusts them), and it collects what
// freexl does not tell apart: booleans and error values (which it gives as numbers) and the last
// results of formulas.

struct BiffExtra {
  QString problem;      // why the file must not go to freexl; empty when it may
  int sheetIndex = -1;  // index of the first worksheet among all sheets
  // (row, col) -> text, error flag; an empty text with no error leaves the cell empty.
  struct Value {
    QString text;
    bool error;
  };
  QHash<quint64, Value> values;
  // Corners of the formatted empty cells (which belong to the used range); blankRow0 < 0: none.
  qint64 blankRow0 = -1, blankRow1 = -1, blankCol0 = -1, blankCol1 = -1;
  void blank(qint64 row, qint64 col0, qint64 col1) {
    if (blankRow0 < 0) {
      blankRow0 = blankRow1 = row;
      blankCol0 = col0;
      blankCol1 = col1;
      return;
    }
    blankRow0 = std::min(blankRow0, row);
    blankRow1 = std::max(blankRow1, row);
    blankCol0 = std::min(blankCol0, col0);
    blankCol1 = std::max(blankCol1, col1);
  }
};

quint64 key(quint32 r, quint32 c) { return (static_cast<quint64>(r) << 32) | c; }

QString errorName(int code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR");
  }
}

quint16 le16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 le32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

double rkValue(quint32 rk) {
  const double v = (rk & 0x02) ? double(static_cast<qint32>(rk) >> 2)
                               : std::bit_cast<double>(static_cast<quint64>(rk & 0xFFFFFFFCu) << 32);
  return (rk & 0x01) ? v / 100 : v;
}

// A BIFF8 string with a one-byte (short) or two-byte length at pos inside one record; empty
// optional when it runs past the record.
std::optional<QString> biffString(const QByteArray& rec, qsizetype pos, bool shortLength = false) {
  const int lengthBytes = shortLength ? 1 : 2;
  if (pos + lengthBytes + 1 > rec.size()) return std::nullopt;
  const quint16 cch = shortLength ? static_cast<quint8>(rec.at(pos)) : le16(rec, pos);
  const quint8 flags = static_cast<quint8>(rec.at(pos + lengthBytes));
  pos += lengthBytes + 1;
  if (flags & 0x08) pos += 2;  // rich text run count
  if (flags & 0x04) pos += 4;  // phonetic size
  const bool wide = flags & 0x01;
  const qsizetype bytes = wide ? 2 * qsizetype(cch) : cch;
  if (pos + bytes > rec.size()) return std::nullopt;
  QString s;
  s.reserve(cch);
  for (qsizetype i = 0; i < cch; ++i)
    s += wide ? QChar(le16(rec, pos + 2 * i)) : QChar(static_cast<quint8>(rec.at(pos + i)));
  return s;
}

struct Record {
  quint16 type;
  QByteArray body;  // shares the stream's bytes
  qsizetype pos;    // of the record header in the stream
};

// The records from pos to the first EOF (or the stream's end); false when a length runs past the
// stream or beyond the BIFF8 limit.
bool recordsFrom(const QByteArray& s, qsizetype pos, std::vector<Record>& out) {
  while (pos + 4 <= s.size()) {
    const quint16 type = le16(s, pos);
    const quint16 len = le16(s, pos + 2);
    if (len > 8224 || pos + 4 + len > s.size()) return false;
    out.push_back({type, QByteArray::fromRawData(s.constData() + pos + 4, len), pos});
    pos += 4 + len;
    if (type == 0x000A) return true;
  }
  return true;
}

// Walks the shared strings (an SST record and its CONTINUE records) the way a reader must: a
// string's header never splits, characters continued in the next record start with an option
// byte. Returns the number of strings, or a problem.
std::optional<QString> checkSharedStrings(const std::vector<QByteArray>& parts, quint32& count) {
  if (parts.empty() || parts[0].size() < 8) return QStringLiteral("bad shared strings");
  count = le32(parts[0], 4);
  size_t part = 0;
  qsizetype at = 8;
  auto skip = [&](qsizetype n) {  // raw bytes that may cross parts (formatting runs, extensions)
    while (n > 0) {
      if (at >= parts[part].size()) {
        if (++part >= parts.size()) return false;
        at = 0;
        continue;
      }
      const qsizetype k = std::min(n, parts[part].size() - at);
      at += k;
      n -= k;
    }
    return true;
  };
  for (quint32 i = 0; i < count; ++i) {
    if (at == parts[part].size() && part + 1 < parts.size()) {
      ++part;
      at = 0;
    }
    const QByteArray& p = parts[part];
    if (at + 3 > p.size()) return QStringLiteral("bad shared strings");
    qint64 chars = le16(p, at);
    quint8 flags = static_cast<quint8>(p.at(at + 2));
    at += 3;
    const quint16 runs = (flags & 0x08) && at + 2 <= p.size() ? le16(p, at) : 0;
    if (flags & 0x08) at += 2;
    const quint32 ext = (flags & 0x04) && at + 4 <= p.size() ? le32(p, at) : 0;
    if (flags & 0x04) at += 4;
    if (at > p.size()) return QStringLiteral("bad shared strings");
    int spans = 1;
    while (chars > 0) {
      const int width = (flags & 0x01) ? 2 : 1;
      const qsizetype fit = (parts[part].size() - at) / width;
      const qsizetype n = std::min<qint64>(fit, chars);
      at += n * width;
      chars -= n;
      if (chars == 0) break;
      if (++part >= parts.size()) return QStringLiteral("bad shared strings");
      at = 0;
      if (parts[part].isEmpty()) return QStringLiteral("bad shared strings");
      flags = static_cast<quint8>(parts[part].at(0));
      at = 1;
      ++spans;
    }
    if (spans > 2) return QStringLiteral("it holds texts too long for the .xls reader; save it as .xlsx and try again");
    if (!skip(qsizetype(runs) * 4 + ext)) return QStringLiteral("bad shared strings");
  }
  return std::nullopt;
}

BiffExtra scanBiff(const QByteArray& file) {
  BiffExtra out;
  const auto book = SheetFormat::compoundStream(file, QStringLiteral("Workbook"));
  if (!book) {
    out.problem = SheetFormat::compoundStream(file, QStringLiteral("Book"))
                      ? QStringLiteral("it is in a format older than Excel 97")
                      : QStringLiteral("its container is damaged");
    return out;
  }
  const QByteArray& s = *book;
  const QString bad = QStringLiteral("its records are damaged");

  std::vector<Record> globals;
  if (!recordsFrom(s, 0, globals) || globals.empty() || globals[0].type != 0x0809 ||
      globals[0].body.size() < 4 || le16(globals[0].body, 0) != 0x0600) {
    out.problem = globals.empty() || globals[0].type != 0x0809 ? bad
                                                               : QStringLiteral("it is in a format older than Excel 97");
    return out;
  }
  bool date1904 = false;
  QHash<int, QString> formats;
  std::vector<int> xfFormat;
  std::vector<qsizetype> worksheets;
  std::vector<QByteArray> sst;
  int sheetCount = 0;
  for (size_t i = 0; i < globals.size(); ++i) {
    const Record& r = globals[i];
    const QByteArray& b = r.body;
    switch (r.type) {
      case 0x0022:
        if (b.size() >= 2) date1904 = le16(b, 0) == 1;
        break;
      case 0x041E: {  // FORMAT
        const auto code = b.size() >= 2 ? biffString(b, 2) : std::nullopt;
        if (!code) out.problem = bad;
        else formats.insert(le16(b, 0), *code);
        break;
      }
      case 0x0031:  // FONT
        if (b.size() < 16 || !biffString(b, 14, true)) out.problem = bad;
        break;
      case 0x00E0:
        if (b.size() >= 4) xfFormat.push_back(le16(b, 2));
        break;
      case 0x0085: {  // BOUNDSHEET
        if (b.size() < 8 || !biffString(b, 6, true)) {
          out.problem = bad;
          break;
        }
        const qsizetype at = le32(b, 0);
        if (at + 4 > s.size() || le16(s, at) != 0x0809) out.problem = bad;
        if (static_cast<quint8>(b.at(5)) == 0) {
          if (out.sheetIndex < 0) out.sheetIndex = sheetCount;
          worksheets.push_back(at);
        }
        ++sheetCount;
        break;
      }
      case 0x00FC:
        sst.push_back(b);
        for (size_t k = i + 1; k < globals.size() && globals[k].type == 0x003C; ++k) sst.push_back(globals[k].body);
        break;
      default:
        break;
    }
    if (!out.problem.isEmpty()) return out;
  }
  quint32 strings = 0;
  if (!sst.empty()) {
    if (const auto problem = checkSharedStrings(sst, strings)) {
      out.problem = *problem;
      return out;
    }
  }
  if (worksheets.empty()) {
    out.problem = QStringLiteral("it has no worksheet");
    return out;
  }
  auto isDate = [&](quint16 xf) {
    if (xf >= xfFormat.size()) return false;
    const int id = xfFormat[xf];
    return formats.contains(id) ? SheetFormat::isDateFormatCode(formats.value(id)) : SheetFormat::isDateFormatId(id);
  };

  for (size_t w = 0; w < worksheets.size(); ++w) {
    std::vector<Record> recs;
    if (!recordsFrom(s, worksheets[w], recs)) {
      out.problem = bad;
      return out;
    }
    quint64 pendingString = 0;
    bool waitString = false;
    // Cells outside the declared dimensions are damage: the .xls reader sizes its table by them.
    qint64 rowLimit = -1, colLimit = -1;
    for (const Record& r : recs) {
      const QByteArray& b = r.body;
      bool ok = true;
      switch (r.type) {
        case 0x0200:  // DIMENSIONS
          ok = b.size() >= 12 && rowLimit < 0;
          if (ok) {
            rowLimit = le32(b, 4);
            colLimit = le16(b, 10);
            ok = le32(b, 0) <= rowLimit && rowLimit <= 65536 && le16(b, 8) <= colLimit && colLimit <= 256;
          }
          break;
        case 0x00FD:  // LABELSST
          ok = b.size() >= 10 && le32(b, 6) < strings;
          break;
        case 0x0204:  // LABEL
        case 0x00D6:  // RSTRING
          ok = b.size() >= 8 && biffString(b, 6).has_value();
          break;
        case 0x00BD:  // MULRK
        case 0x00BE:  // MULBLANK
          ok = b.size() >= 6 && le16(b, b.size() - 2) >= le16(b, 2) &&
               (b.size() - 6) / (r.type == 0x00BD ? 6 : 2) == le16(b, b.size() - 2) - le16(b, 2) + 1 &&
               le16(b, b.size() - 2) < colLimit;
          break;
        case 0x0203:  // NUMBER
        case 0x0006:  // FORMULA
          ok = b.size() >= 14;
          break;
        case 0x027E:  // RK
          ok = b.size() >= 10;
          break;
        case 0x0201:  // BLANK
        case 0x0205:  // BOOLERR
          ok = b.size() >= 6;
          break;
        case 0x0001: case 0x0002: case 0x0003: case 0x0004: case 0x0005:  // cells of older formats
        case 0x0206: case 0x0406:
          ok = false;
          break;
        default:
          break;
      }
      static constexpr quint16 kCells[] = {0x00FD, 0x0204, 0x00D6, 0x00BD, 0x00BE, 0x0203, 0x0006, 0x027E, 0x0201, 0x0205};
      if (ok && std::find(std::begin(kCells), std::end(kCells), r.type) != std::end(kCells))
        ok = le16(b, 0) < rowLimit && le16(b, 2) < colLimit;
      if (!ok) {
        out.problem = bad;
        return out;
      }
      if (w != 0) continue;
      // Date cells read by their value, as in .xlsx: the time of day stays even where the format
      // shows only the date (freexl would drop it), and a date stays where it shows only the time.
      if (r.type == 0x0203 || r.type == 0x027E) {  // NUMBER, RK
        if (isDate(le16(b, 4))) {
          const double v = r.type == 0x0203 ? std::bit_cast<double>(qFromLittleEndian<quint64>(b.constData() + 6))
                                            : rkValue(le32(b, 6));
          out.values.insert(key(le16(b, 0), le16(b, 2)), {SheetFormat::dateText(v, date1904), false});
        }
      } else if (r.type == 0x00BD) {  // MULRK
        for (qsizetype at = 4, c = le16(b, 2); at + 6 <= b.size() - 2; at += 6, ++c)
          if (isDate(le16(b, at)))
            out.values.insert(key(le16(b, 0), static_cast<quint32>(c)),
                              {SheetFormat::dateText(rkValue(le32(b, at + 2)), date1904), false});
      } else if (r.type == 0x0201) {  // BLANK
        out.blank(le16(b, 0), le16(b, 2), le16(b, 2));
      } else if (r.type == 0x00BE) {  // MULBLANK
        out.blank(le16(b, 0), le16(b, 2), le16(b, b.size() - 2));
      }
      if (r.type == 0x0205 && b.size() >= 8) {  // BOOLERR
        const quint64 k = key(le16(b, 0), le16(b, 2));
        const quint8 v = static_cast<quint8>(b.at(6));
        if (b.at(7))
          out.values.insert(k, {errorName(v), true});
        else
          out.values.insert(k, {v ? QStringLiteral("True") : QStringLiteral("False"), false});
      } else if (r.type == 0x0006 && b.size() >= 14) {  // FORMULA: its last result
        const quint64 k = key(le16(b, 0), le16(b, 2));
        const quint16 xf = le16(b, 4);
        const uchar* res = reinterpret_cast<const uchar*>(b.constData() + 6);
        if (res[6] == 0xFF && res[7] == 0xFF) {
          switch (res[0]) {
            case 0:
              pendingString = k;
              waitString = true;
              break;
            case 1: out.values.insert(k, {res[2] ? QStringLiteral("True") : QStringLiteral("False"), false}); break;
            case 2: out.values.insert(k, {errorName(res[2]), true}); break;
            default: out.values.insert(k, {QString(), false}); break;
          }
        } else {
          const double v = std::bit_cast<double>(qFromLittleEndian<quint64>(res));
          out.values.insert(k, {isDate(xf) ? SheetFormat::dateText(v, date1904) : SheetNumberText(v), false});
        }
      } else if (r.type == 0x0207 && waitString) {  // STRING after a formula with a text result
        if (const auto text = biffString(b, 0)) out.values.insert(pendingString, {*text, false});
        waitString = false;
      }
    }
  }
  return out;
}

class FreeXl {
 public:
  explicit FreeXl(SheetReader::Data& d) {
    const int rc = freexl_open(QFile::encodeName(d.fileName).constData(), &h_);
    if (rc != FREEXL_OK) {
      h_ = nullptr;
      d.damaged(QStringLiteral("error %1 of the .xls reader").arg(rc));
    }
  }
  ~FreeXl() {
    if (h_) freexl_close(h_);
  }
  FreeXl(const FreeXl&) = delete;
  FreeXl& operator=(const FreeXl&) = delete;
  const void* handle() const { return h_; }

 private:
  const void* h_ = nullptr;
};

void readXls(SheetReader::Data& d, const QByteArray& bytes) {
  const BiffExtra extra = scanBiff(bytes);
  if (!extra.problem.isEmpty()) d.damaged(extra.problem);
  FreeXl xl(d);
  unsigned int info = 0;
  if (freexl_get_info(xl.handle(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    d.damaged(QStringLiteral("it is protected by a password"));
  if (freexl_get_info(xl.handle(), FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
    d.damaged(QStringLiteral("it has no worksheet"));
  const unsigned short sheet = extra.sheetIndex > 0 ? static_cast<unsigned short>(extra.sheetIndex) : 0;
  if (freexl_select_active_worksheet(xl.handle(), sheet) != FREEXL_OK) d.damaged(QStringLiteral("it has no worksheet"));
  const char* name = nullptr;
  if (freexl_get_worksheet_name(xl.handle(), sheet, &name) == FREEXL_OK && name) d.sheetName = QString::fromUtf8(name);
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_worksheet_dimensions(xl.handle(), &rows, &cols) != FREEXL_OK) d.damaged(QStringLiteral("no dimensions"));
  if (rows > 65536 || cols > 256) d.damaged(QStringLiteral("bad dimensions"));

  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < cols; ++c) {
      const auto it = extra.values.constFind(key(r, c));
      if (it != extra.values.constEnd()) {
        d.put(static_cast<qint32>(r), c, it->text, it->error);
        continue;
      }
      FreeXL_CellValue v;
      if (freexl_get_cell_value(xl.handle(), r, c, &v) != FREEXL_OK) d.damaged(QStringLiteral("bad cell"));
      QString text;
      switch (v.type) {
        case FREEXL_CELL_NULL: continue;
        case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = SheetNumberText(v.value.double_value); break;
        case FREEXL_CELL_DATETIME:
          text = QString::fromUtf8(v.value.text_value);
          if (text.endsWith(QStringLiteral(" 00:00:00"))) text.chop(9);
          break;
        default: text = QString::fromUtf8(v.value.text_value); break;
      }
      d.put(static_cast<qint32>(r), c, text);
    }
  }
  if (extra.blankRow0 >= 0) {
    d.touch(extra.blankRow0, extra.blankCol0);
    d.touch(extra.blankRow1, extra.blankCol1);
  }
  // Rows and columns the sheet declares (formatted empty cells included) belong to the used range.
  if (d.any) {
    d.lastRow = std::max<qint64>(d.lastRow, qint64(rows) - 1);
    d.lastCol = std::max<qint64>(d.lastCol, qint64(cols) - 1);
  }
}
}  // namespace

SheetReader::SheetReader(const QString& fileName) : d_(std::make_unique<Data>()) {
  d_->fileName = fileName;
  QFile f(fileName);
  if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Cannot open file \"%1\". %2")
                       .arg(QFileInfo(fileName).fileName(), QFileInfo::exists(fileName) ? f.errorString()
                                                                                         : QStringLiteral("No such file")));
  const QByteArray head = f.peek(8);
  if (head.startsWith("PK\x03\x04")) {
    f.close();
    readXlsx(*d_);
  } else if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    const QByteArray bytes = f.readAll();
    f.close();
    readXls(*d_, bytes);
  } else {
    throw AppError(QStringLiteral("The file \"%1\" is not an Excel workbook").arg(QFileInfo(fileName).fileName()));
  }
  d_->finish();
}

SheetReader::~SheetReader() = default;
SheetReader::SheetReader(SheetReader&&) noexcept = default;
SheetReader& SheetReader::operator=(SheetReader&&) noexcept = default;

int SheetReader::rowCount() const { return d_->any ? static_cast<int>(d_->lastRow - d_->firstRow + 1) : 0; }
int SheetReader::colCount() const { return d_->any ? static_cast<int>(d_->lastCol - d_->firstCol + 1) : 0; }
int SheetReader::firstRow() const { return d_->any ? static_cast<int>(d_->firstRow + 1) : 1; }
int SheetReader::firstCol() const { return d_->any ? static_cast<int>(d_->firstCol + 1) : 1; }
QString SheetReader::sheetName() const { return d_->sheetName; }

QString SheetReader::cell(int row, int col) const {
  if (row < 1 || col < 1) return QString();
  const qint32 r = row - 1, c = col - 1;
  const auto it = std::lower_bound(d_->cells.begin(), d_->cells.end(), std::pair{r, c},
                                   [](const Data::Cell& a, const std::pair<qint32, qint32>& b) {
                                     return a.row != b.first ? a.row < b.first : a.col < b.second;
                                   });
  if (it == d_->cells.end() || it->row != r || it->col != c) return QString();
  if (it->error)
    throw AppError(QStringLiteral("Cell %1%2 holds the error value %3").arg(columnName(c)).arg(row).arg(it->text));
  return it->text;
}

QString SheetCancelMessage(const QString& errorText, bool lineBreak) {
  return QStringLiteral("작업이 취소되었습니다.") + (lineBreak ? QStringLiteral("\r\n") : QStringLiteral(" ")) +
         QStringLiteral("Data확인요망-") + errorText;
}
