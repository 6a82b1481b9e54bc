// .xlsx: the workbook's parts read into the cell store.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/SheetFormat.h"
#include "platform/SheetPackage.h"
#include "platform/SheetStore.h"

using namespace SheetXml;
using SheetStore::kMaxCols;
using SheetStore::kMaxRows;

namespace {
// Only space, tab, CR and LF count as blanks here, so a text made only of them comes back empty.
std::string_view trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Whole text as a number in the C locale ("1.5", "-0", "1E+20", "+3"); false when it is none.
bool toNumber(std::string_view s, double& v) {
  // std::from_chars takes no leading '+', so one '+' is dropped first: "+3" reads as 3, while
  // "++3", "+-3" and a lone "+" keep their sign and fail.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used: "1.5x" fails even though "1.5" parses.
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Like toNumber but with no '+' handling; an out-of-range value, such as "-1" for an unsigned type
// or a row number too large for Int, makes from_chars report an error, so the result is false.
template <typename Int>
bool toInt(std::string_view s, Int& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// A missing attribute (null) gives a null QString, so absent Id, Type or Target read as empty.
QString toQString(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

struct Relationship {
  QString type;
  QString target;  // resolved part name
};

// Part names inside the package: relative targets resolve against the folder of the source part.
QString resolvePart(const QString& sourcePart, const QString& target) {
  // Example: source "xl/workbook.xml" with target "worksheets/sheet1.xml" starts from ["xl"] and
  // gives "xl/worksheets/sheet1.xml"; a target starting with '/' starts from nothing, so
  // "/xl/styles.xml" gives "xl/styles.xml". A ".." above the root is dropped.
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

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name (no slash, index -1) gives
// "_rels/.rels", the package's own relationships.
QString relsPartOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Relationships keyed by Id, with targets resolved against part; external targets are left out, a
// later duplicate Id replaces the earlier one, and a part with no .rels part gives an empty hash.
QHash<QString, Relationship> readRels(Package& package, const SheetReader::Data& d, const QString& part) {
  struct Rels : XmlHandler {
    QString part;
    QHash<QString, Relationship> rels;
    void start(Name name, const char** atts) override {
      if (name != "Relationship") return;
      const char* mode = attribute(atts, "TargetMode");
      if (mode && std::string_view(mode) == "External") return;
      rels.insert(toQString(attribute(atts, "Id")),
                  {toQString(attribute(atts, "Type")), resolvePart(part, toQString(attribute(atts, "Target")))});
    }
    void end(Name) override {}
  } h;
  h.part = part;
  const QString relsPart = relsPartOf(part);
  if (package.has(relsPart)) h.parse(package, d, relsPart);
  return h.rels;
}

// Decodes UTF-8 (as the XML readers give it: always valid) into UTF-16; returns the end of what it
// wrote, never more units than bytes.
char16_t* fromUtf8(const char* s, size_t n, char16_t* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  const auto* e = p + n;
  // Each lead byte takes as many bytes as its sequence needs; a sequence cut short by the end of
  // the input gives U+FFFD for each byte left. 1, 2 and 3 byte sequences write one unit and 4 byte
  // ones write two, so the output never outgrows n.
  while (p < e) {
    const unsigned c = *p;
    if (c < 0x80) {
      *out++ = static_cast<char16_t>(c);
      ++p;
    } else if (c < 0xE0 && p + 1 < e) {
      *out++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if (c < 0xF0 && p + 2 < e) {
      *out++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
      p += 3;
    } else if (p + 3 < e) {
      // Above U+FFFF a surrogate pair is written: for U+1F600, u >> 10 is 0x7D, so the high unit
      // is 0xD7C0 + 0x7D = 0xD83D, and the low unit is 0xDC00 | 0x200 = 0xDE00.
      const unsigned u = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      *out++ = static_cast<char16_t>(0xD7C0 + (u >> 10));
      *out++ = static_cast<char16_t>(0xDC00 | (u & 0x3FF));
      p += 4;
    } else {
      *out++ = u'\uFFFD';
      ++p;
    }
  }
  return out;
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Decodes OOXML's escapes of characters XML cannot carry (_x000D_) in place; returns the new end.
char16_t* unescapeOoxml(char16_t* b, char16_t* e) {
  // Reading and writing share the buffer: each 7-unit escape writes one unit, so w never passes r.
  // "_x000D_" becomes U+000D; "_xZZ12_" fails a hex digit and is copied as it stands.
  char16_t* w = b;
  for (char16_t* r = b; r < e;) {
    if (*r == u'_' && e - r >= 7 && r[1] == u'x' && r[6] == u'_') {
      int code = 0;
      bool ok = true;
      for (int k = 2; k < 6 && ok; ++k) {
        const int h = hexDigit(r[k]);
        ok = h >= 0;
        code = code * 16 + h;
      }
      if (ok) {
        *w++ = static_cast<char16_t>(code);
        r += 7;
        continue;
      }
    }
    *w++ = *r++;
  }
  return w;
}

// Keeps a text given in UTF-8 and returns its index.
quint32 keepText(SheetReader::Data& d, std::string_view utf8, bool unescape) {
  // Room for as many units as there are bytes is enough because fromUtf8 never writes more; the
  // escape pass runs only when "_x" occurs.
  char16_t* b = d.roomForText(static_cast<qint64>(utf8.size()));
  char16_t* e = fromUtf8(utf8.data(), utf8.size(), b);
  if (unescape && utf8.find("_x") != std::string_view::npos) e = unescapeOoxml(b, e);
  return d.commitText(e - b);
}

// Collects the text of an <si> or <is> element: all its <t> runs, phonetic runs left out. Begins
// inside the element; finished when its end comes.
struct RichText {
  // depth counts elements opened after begin(), phonetic the open rPh elements and inT the open t
  // elements. For <si><r><t>A</t></r><rPh><t>x</t></rPh></si> only "A" is kept.
  int depth = 0, phonetic = 0, inT = 0;
  void begin() { depth = phonetic = inT = 0; }
  void start(Name name) {
    ++depth;
    if (name == "rPh") ++phonetic;
    if (name == "t") ++inT;
  }
  // True at the end of the element itself.
  bool end(Name name) {
    // Depth 0 means the closing tag matches no element opened since begin(), so it is the <si> or
    // <is> itself.
    if (depth == 0) return true;
    --depth;
    if (name == "rPh") --phonetic;
    if (name == "t") --inT;
    return false;
  }
  bool keeps() const { return inT > 0 && phonetic == 0; }
};

// Text gathered for one value, within the text limit.
struct TextBuffer {
  std::string s;
  qint64 limit = 0;
  const SheetReader::Data* d = nullptr;
  // limit counts UTF-8 bytes of one value; d must be set before the first add.
  void add(const char* t, int len) {
    if (qint64(s.size()) + len > limit) d->tooMuchText();
    s.append(t, static_cast<size_t>(len));
  }
};

// Each <si> adds one text in document order, so shared string i is the i-th text kept here; the
// handler comes from make with its store and text limit set, and the second callback passes 0 to
// forgetCells.
void readSharedStrings(Package& package, SheetReader::Data& d, const QString& part) {
  struct Strings : XmlHandler {
    SheetReader::Data* d = nullptr;
    TextBuffer buf;
    RichText rich;
    bool inSi = false;
    qint64 count = 0;
    void start(Name name, const char**) override {
      if (inSi) {
        rich.start(name);
      } else if (name == "si") {
        // The count is checked before the text is kept, so one more <si> than the limit is
        // reported.
        if (++count > d->limits.sharedStrings)
          d->damaged(QStringLiteral("공유 문자열이 %1개보다 많습니다").arg(d->limits.sharedStrings));
        inSi = true;
        rich.begin();
        buf.s.clear();
      }
    }
    void end(Name name) override {
      if (inSi && rich.end(name)) {
        inSi = false;
        // Shared strings may carry _xHHHH_ escapes, so they are unescaped.
        keepText(*d, buf.s, true);
      }
    }
    void text(const char* s, int len) override {
      // Text outside <t> runs, such as blanks between elements, and phonetic runs are not
      // gathered.
      if (inSi && rich.keeps()) buf.add(s, len);
    }
  };
  auto make = [&d] {
    Strings h;
    h.d = &d;
    h.buf.d = &d;
    h.buf.limit = d.limits.textChars;
    return h;
  };
  readLargePart(package, d, part, make, [&d] { d.forgetCells(0); });
}

// For each cell format index: whether it shows a date.
std::vector<bool> readDateStyles(Package& package, const SheetReader::Data& d, const QString& part) {
  struct Styles : XmlHandler {
    // Each format is decided once, where it is defined: a long code is walked once, not once more
    // for every cell format that uses it.
    QHash<int, bool> dateCodes;
    std::vector<bool> dates;
    bool inCellXfs = false;
    // A missing or unreadable number counts as format 0.
    static int number(const char* s) {
      int v = 0;
      return s && toInt(trimmed(s), v) ? v : 0;
    }
    void start(Name name, const char** atts) override {
      if (name == "numFmt") {
        // A repeated numFmtId replaces the earlier decision.
        dateCodes.insert(number(attribute(atts, "numFmtId")), SheetFormat::isDateFormatCode(toQString(attribute(atts, "formatCode"))));
      } else if (name == "cellXfs") {
        inCellXfs = true;
      } else if (inCellXfs && name == "xf") {
        const int id = number(attribute(atts, "numFmtId"));
        const auto code = dateCodes.constFind(id);
        dates.push_back(code != dateCodes.constEnd() ? *code : SheetFormat::isDateFormatId(id));
      }
    }
    void end(Name name) override {
      if (name == "cellXfs") inCellXfs = false;
    }
  } h;
  h.parse(package, d, part);
  return std::move(h.dates);
}

// "B12" -> row 11, column 1 (from 0); false when it is no cell reference.
bool parseRef(const char* ref, qint64& row, qint64& col) {
  // Letters are folded to upper case with ~0x20; "B12" gives column 2 and row 12, stored as 1 and
  // 11, and "AA1" gives 1*26+1 = 27, column 26. Limits are checked on each digit so the sums
  // cannot overflow. "B", "12", "B0" and "B1x" all fail.
  const char* p = ref;
  qint64 c = 0, r = 0;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
    c = c * 26 + ((*p & ~0x20) - 'A' + 1);
    if (c > kMaxCols) return false;
    ++p;
  }
  if (p == ref || !*p) return false;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    r = r * 10 + (*p - '0');
    if (r > kMaxRows) return false;
  }
  if (r == 0) return false;
  row = r - 1;
  col = c - 1;
  return true;
}

// The worksheet's cells, kept compact: numbers as numbers, texts once in the text store.
class SheetCells : public XmlHandler {
 public:
  // dateStyles must outlive the handler, since only a reference is kept; sharedCount bounds the
  // shared string indices cells may use.
  SheetCells(SheetReader::Data& d, const std::vector<bool>& dateStyles, quint32 sharedCount)
      : d_(d), dateStyles_(dateStyles), sharedCount_(sharedCount) {
    value_.d = &d;
    value_.limit = d.limits.textChars;
  }

  // Outside a cell the handler waits for <sheetData>, then takes <row> and <c>; inside a cell it
  // tracks which child is being captured.
  void start(Name name, const char** atts) override {
    if (!inCell_) {
      if (!inData_) {
        inData_ = name == "sheetData";
      } else if (name == "row") {
        const char* r = attribute(atts, "r");
        if (r && *r) {
          qint64 n = 0;
          // A row without r follows the previous one; col_ goes back to -1 so cells without r
          // count from the first column.
          if (!toInt(r, n) || n < 1 || n > kMaxRows) d_.damaged(QStringLiteral("행 번호가 잘못되었습니다: %1").arg(toQString(r)));
          row_ = n - 1;
        } else {
          ++row_;
        }
        col_ = -1;
      } else if (name == "c") {
        beginCell(atts);
      }
      return;
    }
    // Elements nested in a captured child are counted so that only the child's own end closes the
    // capture.
    if (capture_ != None) {
      ++captureDepth_;
      if (capture_ == Rich) rich_.start(name);
      return;
    }
    // <f> is captured as Skip: text() gathers nothing for it and it sets no value, so the cached
    // <v> alone gives the cell's value.
    if (name == "v" || name == "is" || name == "f") {
      capture_ = name == "v" ? Value : name == "is" ? Rich : Skip;
      captureDepth_ = 0;
      if (capture_ == Skip) return;
      hasValue_ = true;
      fromRich_ = capture_ == Rich;
      value_.s.clear();
      rich_.begin();
      return;
    }
    // Any other child of <c> is counted so its end is not taken for the cell's end.
    ++cellDepth_;
  }

  void end(Name name) override {
    if (!inCell_) {
      if (name == "sheetData") inData_ = false;
      return;
    }
    if (capture_ != None) {
      if (capture_ == Rich) rich_.end(name);
      // captureDepth_ is 0 only at the end of the captured element itself.
      if (captureDepth_-- == 0) capture_ = None;
      return;
    }
    if (cellDepth_ > 0) {
      --cellDepth_;
      return;
    }
    inCell_ = false;
    endCell();
  }

  void text(const char* s, int len) override {
    if (capture_ == Value || (capture_ == Rich && rich_.keeps())) value_.add(s, len);
  }

 private:
  enum Capture { None, Value, Rich, Skip };
  enum Type { Shared, Inline, Formula, Boolean, ErrorValue, IsoDate, Numeric };

  void beginCell(const char** atts) {
    const char *ref = nullptr, *type = nullptr, *style = nullptr;
    for (const char** a = atts; *a; a += 2) {
      // Only one-character attribute names are looked at, so "r", "t" and "s" are found without
      // looking attributes up by name.
      if (a[0][0] == 0 || a[0][1] != 0) continue;
      if (a[0][0] == 'r') ref = a[1];
      else if (a[0][0] == 't') type = a[1];
      else if (a[0][0] == 's') style = a[1];
    }
    // A cell without r takes the next column; a cell before any <row> is put in row 0.
    if (!ref || !*ref) {
      ++col_;
      if (row_ < 0) row_ = 0;
    } else if (!parseRef(ref, row_, col_)) {
      d_.damaged(QStringLiteral("셀 주소가 잘못되었습니다: %1").arg(QString::fromUtf8(ref)));
    }
    // A run of cells without r can step past the last column even though parseRef keeps its own
    // results within range.
    if (row_ >= kMaxRows || col_ >= kMaxCols) d_.damaged(QStringLiteral("시트 밖에 셀이 있습니다"));
    type_ = Numeric;
    if (type) {
      const Name t = localName(type);
      type_ = t == "s" ? Shared : t == "inlineStr" ? Inline : t == "str" ? Formula : t == "b" ? Boolean
            : t == "e" ? ErrorValue : t == "d" ? IsoDate : Numeric;
    }
    style_ = 0;
    // An unreadable style falls back to 0.
    if (style && !toInt(trimmed(style), style_)) style_ = 0;
    inCell_ = true;
    cellDepth_ = 0;
    capture_ = None;
    hasValue_ = false;
  }

  QString cellName() const { return SheetFormat::columnName(col_) + QString::number(row_ + 1); }

  void endCell() {
    if (!hasValue_) {
      // With no <v> or <is> the cell only widens the used range.
      d_.touch(row_, col_);  // a formatted empty cell still belongs to the used range
      return;
    }
    // Blanks are trimmed for numbers, indices and the other types, while inline and formula texts
    // below keep theirs.
    const std::string_view v = trimmed(value_.s);
    switch (type_) {
      case Shared: {
        quint32 i = 0;
        if (!toInt(v, i) || i >= sharedCount_)
          d_.damaged(QStringLiteral("%1 셀의 공유 문자열이 잘못되었습니다").arg(cellName()));
        // An empty shared string only touches the cell, as an empty inline text does.
        if (d_.textSize(i) == 0)
          d_.touch(row_, col_);
        else
          d_.add(row_, col_, SheetReader::Data::Text, i);
        break;
      }
      case Inline:
      case Formula:
        if (value_.s.empty())
          d_.touch(row_, col_);
        else
          d_.add(row_, col_, SheetReader::Data::Text, keepText(d_, value_.s, fromRich_ || type_ == Formula));
        break;
      case Boolean:
        // Only "0" is false; any other text, empty included, gives 1.
        d_.add(row_, col_, SheetReader::Data::Bool, Name{v} == "0" ? 0 : 1);
        break;
      case ErrorValue:
        d_.add(row_, col_, SheetReader::Data::Error, keepText(d_, v, false));
        break;
      case IsoDate: {
        // The value is stored as text; the time is added only when it is not midnight, and
        // milliseconds are dropped.
        const QDateTime t = QDateTime::fromString(QString::fromUtf8(v), Qt::ISODateWithMs);
        if (!t.isValid()) d_.damaged(QStringLiteral("%1 셀의 날짜가 잘못되었습니다").arg(cellName()));
        QString text = t.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (t.time() != QTime(0, 0)) text += u' ' + t.time().toString(QStringLiteral("HH:mm:ss"));
        d_.put(row_, col_, text);
        break;
      }
      case Numeric: {
        if (v.empty()) {
          d_.touch(row_, col_);
          break;
        }
        double n = 0;
        if (!toNumber(v, n)) d_.damaged(QStringLiteral("%1 셀의 숫자가 잘못되었습니다").arg(cellName()));
        // A negative style or one past the styles read counts as no date.
        const bool isDate = style_ >= 0 && static_cast<size_t>(style_) < dateStyles_.size() && dateStyles_[style_];
        d_.addNumber(row_, col_, n, isDate);
        break;
      }
    }
  }

  SheetReader::Data& d_;
  const std::vector<bool>& dateStyles_;
  const quint32 sharedCount_;
  bool inData_ = false, inCell_ = false;
  // -1 before the first row or cell, so the first implied row or column becomes 0.
  qint64 row_ = -1, col_ = -1;
  // The cell being read.
  Type type_ = Numeric;
  int style_ = 0;
  int cellDepth_ = 0;
  Capture capture_ = None;
  int captureDepth_ = 0;
  RichText rich_;
  TextBuffer value_;
  bool hasValue_ = false, fromRich_ = false;
};

}  // namespace

// The relationships at the package root point to the workbook, whose own relationships name the
// sheets, shared strings and styles; shared strings and styles are read before the sheet, whose
// cells use both.
void SheetStore::readXlsx(SheetReader::Data& d) {
  Package package(d);
  QString workbookPart = QStringLiteral("xl/workbook.xml");
  for (const auto& rel : readRels(package, d, QString())) {
    if (rel.type.endsWith(QStringLiteral("/officeDocument"))) workbookPart = rel.target;
  }
  const auto bookRels = readRels(package, d, workbookPart);

  // The first worksheet in tab order (chart sheets are not worksheets), and the date system.
  struct Workbook : XmlHandler {
    // Namespace prefixes pile up from every element and are never scoped; a sheet's id is any
    // attribute named "id" whose prefix maps to a URI ending in "/relationships".
    const QHash<QString, Relationship>* rels = nullptr;
    QHash<QByteArray, QByteArray> namespaces;  // prefix -> URI
    bool date1904 = false;
    QString sheetPart, sheetName;
    void start(Name name, const char** atts) override {
      for (const char** a = atts; *a; a += 2)
        if (std::strncmp(a[0], "xmlns:", 6) == 0) namespaces.insert(QByteArray(a[0] + 6), QByteArray(a[1]));
      if (name == "workbookPr") {
        const char* v = attribute(atts, "date1904");
        date1904 = v && (std::string_view(v) == "1" || std::string_view(v) == "true");
      } else if (name == "sheet") {
        QString id;
        for (const char** a = atts; *a; a += 2) {
          const std::string_view n = a[0];
          const size_t colon = n.find(':');
          if (colon != std::string_view::npos && n.substr(colon + 1) == "id" &&
              namespaces.value(QByteArray(n.data(), qsizetype(colon))).endsWith("/relationships"))
            id = toQString(a[1]);
        }
        const Relationship rel = rels->value(id);
        if (rel.type.endsWith(QStringLiteral("/worksheet"))) {
          sheetPart = rel.target;
          sheetName = toQString(attribute(atts, "name"));
          // Parsing stops at the first sheet whose relationship is a worksheet; chart sheets are
          // passed over.
          done();
        }
      }
    }
    void end(Name) override {}
  } book;
  book.rels = &bookRels;
  book.parse(package, d, workbookPart);
  if (book.sheetPart.isEmpty()) d.damaged(QStringLiteral("워크시트가 없습니다"));
  d.sheetName = book.sheetName;
  d.date1904 = book.date1904;

  std::vector<bool> dateStyles;
  bool haveStrings = false;
  // QHash order is not file order, so when several sharedStrings relationships exist, which one is
  // read is not fixed, and of several styles parts the last met wins.
  for (const auto& rel : bookRels) {
    if (rel.type.endsWith(QStringLiteral("/sharedStrings")) && !haveStrings && package.has(rel.target)) {
      readSharedStrings(package, d, rel.target);
      haveStrings = true;
    } else if (rel.type.endsWith(QStringLiteral("/styles")) && package.has(rel.target)) {
      dateStyles = readDateStyles(package, d, rel.target);
    }
  }
  // The texts kept so far bound the shared indices a cell may name, and the same count is passed
  // to forgetCells, where the shared string read passes 0.
  const auto sharedCount = static_cast<quint32>(d.textEnds.size());
  readLargePart(
      package, d, book.sheetPart, [&] { return SheetCells(d, dateStyles, sharedCount); },
      [&] { d.forgetCells(sharedCount); });
}
