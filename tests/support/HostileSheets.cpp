/*
 * Builds spreadsheet files that put stress on a reader. The .xlsx files are packages written with
 * libzip from XML text; the .xls files are built record by record and wrapped by
 * SheetFormat::compoundFile. WriteXlsx writes fixed package parts around the rows, shared strings,
 * styles and trailing XML the caller gives, and the Xlsx* builders only make that XML. Each .xls
 * record is a little-endian 2-byte type and 2-byte length followed by its body. WriteXls joins a
 * globals part, one entry per item pointing at a sheet's byte offset, and the sheets. The last two
 * functions write fixed sets of files into a folder and return their paths, with "not written" in
 * place of any file that failed.
 */
#include "support/HostileSheets.h"

#include <zip.h>

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/SheetFormat.h"

namespace HostileSheets {

namespace {
// Ends in a slash, so relationship types are made by appending a name; chopped(1) drops the slash
// where the namespace itself is wanted.
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const QByteArray kPkg = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray le16(quint16 v) {
  QByteArray b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}
QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// The largest body the .xls builders put in one record; string data that does not fit continues in
// further records.
constexpr int kMaxBody = 8224;

// The kind is set by the caller: WriteXls passes 0x0005 for the globals, and XlsWorksheet passes
// 0x0010 for each sheet.
QByteArray bof(quint16 kind) { return XlsRecord(0x0809, le16(0x0600) + le16(kind) + QByteArray(12, '\0')); }
QByteArray eof() { return XlsRecord(0x000A, {}); }
// Cell formats are numbered in the order they appear. With empty globals, xf(0) is number 0 and
// xf(14) is number 1, the one XlsDateSerials uses.
QByteArray xf(quint16 format) { return XlsRecord(0x00E0, le16(0) + le16(format) + QByteArray(16, '\0')); }
// A shared-string cell at row 0, column 0 that refers to string 0; every caller's string table
// puts "ISBN" there.
QByteArray labelSstTitle() { return XlsLabelSst(0, 0, 0); }
}  // namespace

bool WriteZip(const QString& path, const QList<QPair<const char*, QByteArray>>& parts, bool stored) {
  int err = 0;
  // ZIP_TRUNCATE replaces any file already at path.
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const auto& [name, data] : parts) {
    // libzip frees the buffer itself (last argument 1), so each part is copied into malloc'd
    // memory. At least 1 byte is allocated, so an empty part still gets a pointer.
    void* copy = std::malloc(static_cast<size_t>(std::max<qsizetype>(data.size(), 1)));
    std::memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
    zip_source_t* src = zip_source_buffer(z, copy, static_cast<zip_uint64_t>(data.size()), 1);
    const zip_int64_t i = src ? zip_file_add(z, name, src, ZIP_FL_OVERWRITE) : -1;
    // With stored, parts are written without compression. Any failure discards the whole archive.
    if (i < 0 || (stored && zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0) != 0)) {
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

bool WriteXlsx(const QString& path, const QByteArray& rows, const QByteArray& shared, const QByteArray& styles,
               const QByteArray& after) {
  // Writes one sheet named S that the workbook links as rId1. sharedStrings.xml and styles.xml are
  // always written, and empty shared strings are allowed. The default styles give cell format 0
  // with number format 0 and cell format 1 with number format 14; the date builders use the latter
  // through s="1".
  return WriteZip(
      path,
      {{"_rels/.rels", kPkg + "<Relationship Id=\"rId1\" Type=\"" + kRel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                                "</Relationships>"},
       {"xl/workbook.xml", "<workbook " + kMain + " xmlns:r=\"" + kRel.chopped(1) +
                               "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        kPkg + "<Relationship Id=\"rId1\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
               "<Relationship Id=\"rId2\" Type=\"" + kRel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
               "<Relationship Id=\"rId3\" Type=\"" + kRel + "styles\" Target=\"styles.xml\"/></Relationships>"},
       {"xl/sharedStrings.xml", "<sst " + kMain + ">" + shared + "</sst>"},
       {"xl/styles.xml", "<styleSheet " + kMain + ">" +
                             (styles.isEmpty() ? "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>" : styles) +
                             "</styleSheet>"},
       {"xl/worksheets/sheet1.xml", "<worksheet " + kMain + "><sheetData>" + rows + "</sheetData>" + after + "</worksheet>"}});
}

bool XlsxFarCell(const QString& path) {
  // Puts a title in A1 and a single number at XFD1048576, the last column and row an .xlsx can
  // name, with nothing in between.
  return WriteXlsx(path, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ISBN</t></is></c></row>"
                         "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>");
}

bool XlsxLongSharedText(const QString& path, int chars, int cells) {
  // Rows and cells without their numbers follow one another, as some writers give them.
  const QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ISBN</t></is></c></row>" +
                          QByteArray("<row><c t=\"s\"><v>0</v></c></row>").repeated(cells);
  // Every cell refers to shared string 0, so the text is stored once but repeated cells times. For
  // example, 1000000 characters in 20000 cells, as RefusedWorkbooks uses, add up to 2×10^10
  // characters.
  return WriteXlsx(path, rows, "<si><t>" + QByteArray(chars, 'a') + "</t></si>");
}

bool XlsxWithStrayCell(const QString& path, const QList<QStringList>& rows) {
  QByteArray xml;
  for (int r = 0; r < rows.size(); ++r) {
    xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
    for (const QString& text : rows[r])
      xml += "<c t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() + "</t></is></c>";
    xml += "</row>";
  }
  // A single empty styled cell at AZ60000 stretches the sheet's extent far past the text rows.
  return WriteXlsx(path, xml + "<row r=\"60000\"><c r=\"AZ60000\" s=\"1\"/></row>");
}

bool XlsxFilledDownFormula(const QString& path, const QStringList& titles, const QStringList& line, int lines,
                           int formulaCol) {
  auto inlineText = [](const QByteArray& ref, const QString& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() + "</t></is></c>";
  };
  // formulaCol counts from 1, while columnName takes an index that counts from 0.
  const QByteArray col = SheetFormat::columnName(formulaCol - 1).toLatin1();
  QByteArray xml = "<row r=\"1\">";
  for (int c = 0; c < titles.size(); ++c) xml += inlineText(SheetFormat::columnName(c).toLatin1() + "1", titles[c]);
  xml += "</row>";
  constexpr int kLastRow = 1048576;
  // A row is written for every row up to the last, so the text runs to tens of megabytes;
  // reserving about 64 bytes per row avoids growing it step by step.
  xml.reserve(kLastRow * 64);
  for (int r = 2; r <= kLastRow; ++r) {
    const QByteArray row = QByteArray::number(r);
    const bool inLines = r <= lines + 1;
    xml += "<row r=\"" + row + "\">";
    // Rows within lines get every column of line. Later rows reach only the formula column, and
    // there only the formula cell is written. With formulaCol 7 and 6 values, the first rows get A
    // to G and the others get G alone.
    for (int c = 0; c < std::max<int>(formulaCol, inLines ? line.size() : 0); ++c) {
      if (c != formulaCol - 1) {
        if (inLines) xml += inlineText(SheetFormat::columnName(c).toLatin1() + row, line.value(c));
        continue;
      }
      // Excel writes the formula once, at its first cell; the others refer to it.
      xml += "<c r=\"" + col + row + "\"><f t=\"shared\"" +
             (r == 2 ? " ref=\"" + col + "2:" + col + QByteArray::number(kLastRow) + "\" si=\"0\">E2*F2</f>" : " si=\"0\"/>") +
             "<v>" + (inLines ? line.value(c).toLatin1() : QByteArray("0")) + "</v></c>";
    }
    xml += "</row>";
  }
  return WriteXlsx(path, xml);
}

bool XlsxLongFormatCode(const QString& path, int chars, int formats) {
  // Letters that are no date part: the whole code is walked to find that it shows a number.
  const QByteArray code = QByteArray(chars - 1, 'z') + "0";
  const QByteArray styles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"" + code + "\"/></numFmts>"
                            "<cellXfs>" + QByteArray("<xf numFmtId=\"164\"/>").repeated(formats) + "</cellXfs>";
  // Style index formats - 1 picks the last of the identical cell formats, so a reader has to keep
  // all of them.
  return WriteXlsx(path, "<row r=\"1\"><c r=\"A1\" s=\"" + QByteArray::number(formats - 1) + "\"><v>45356</v></c></row>",
                   {}, styles);
}

bool XlsxDeepNesting(const QString& path, int depth) {
  // Names of one letter picked at random: packed like a real part, not as a zip bomb.
  QByteArray names(depth, 'a');
  quint32 seed = 1;
  for (char& n : names) {
    // A fixed seed with a linear congruential step gives the same names on every run; (seed >> 16)
    // % 16 picks letters a to p.
    seed = seed * 1103515245u + 12345u;
    n = static_cast<char>('a' + (seed >> 16) % 16);
  }
  QByteArray xml;
  xml.reserve(qsizetype(depth) * 7);
  for (const char n : names) xml += QByteArray("<") + n + '>';
  // Elements are closed in reverse order, so the XML stays well formed at depth levels; it goes
  // after sheetData through the after argument.
  for (qsizetype i = names.size(); i-- > 0;) xml += QByteArray("</") + names[i] + '>';
  return WriteXlsx(path, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", {}, {}, xml);
}

bool XlsxLongToken(const QString& path, qint64 bytes, bool text) {
  // Runs of letters of random lengths: packed about 40 to 1, as a real part may be, not as a zip bomb.
  QByteArray filler(bytes, 'a');
  quint32 seed = 1;
  for (qint64 at = 0; at < bytes;) {
    seed = seed * 1103515245u + 12345u;
    // Each step puts a 'b' 64 to 255 bytes after the previous one, which breaks the 'a's into runs
    // of varied length.
    at += 64 + (seed >> 16) % 192;
    if (at < bytes) filler[at] = 'b';
  }
  return WriteXlsx(path, text ? "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + filler + "</t></is></c></row>"
                              : "<row r=\"1\"><c r=\"A1\" x=\"" + filler + "\"><v>1</v></c></row>");
}

bool XlsxPlainList(const QString& path, int lines, int cols) {
  QByteArray shared;
  // Shared strings 0 to cols-1 are the column titles, and strings cols to cols+99 are the 100 book
  // titles. Data rows refer to them as cols + r % 100, the same text PlainListCell returns.
  for (int c = 1; c <= cols; ++c) shared += "<si><t>열" + QByteArray::number(c) + "</t></si>";
  for (int t = 0; t < 100; ++t) shared += "<si><t>책 제목 " + QByteArray::number(t) + "</t></si>";
  // The sheet goes through a file of its own, so that neither this process nor the zip holds it whole.
  const QString xmlPath = path + QStringLiteral(".sheet.xml");
  {
    QFile xml(xmlPath);
    if (!xml.open(QIODevice::WriteOnly)) return false;
    QByteArray chunk = "<worksheet " + kMain + "><sheetData><row>";
    for (int c = 0; c < cols; ++c) chunk += "<c t=\"s\"><v>" + QByteArray::number(c) + "</v></c>";
    chunk += "</row>";
    for (int r = 1; r <= lines; ++r) {
      chunk += "<row><c><v>" + QByteArray::number(r) + "</v></c>";
      for (int c = 1; c < cols; ++c)
        chunk += c % 2 ? "<c><v>" + QByteArray::number(Q_INT64_C(9788900000000) + r) + "</v></c>"
                       : "<c t=\"s\"><v>" + QByteArray::number(cols + r % 100) + "</v></c>";
      chunk += "</row>";
      // The buffer is written after about 1 MiB or at the last line, so memory stays bounded
      // whatever lines is.
      if (chunk.size() > (1 << 20) || r == lines) {
        if (xml.write(chunk) != chunk.size()) return false;
        chunk.clear();
      }
    }
    // When lines is 0 the loop writes nothing, and the header row goes out here along with the
    // closing tags.
    chunk += "</sheetData></worksheet>";
    if (xml.write(chunk) != chunk.size()) return false;
  }
  // The package is first written with an empty sheet. It is then reopened and sheet1.xml is
  // replaced by the file, which zip_source_file reads only at zip_close, so the file is removed
  // afterwards.
  bool ok = WriteXlsx(path, {}, shared);
  int err = 0;
  zip_t* z = ok ? zip_open(QFile::encodeName(path).constData(), 0, &err) : nullptr;
  zip_source_t* src = z ? zip_source_file(z, QFile::encodeName(xmlPath).constData(), 0, -1) : nullptr;
  const zip_int64_t i = src ? zip_file_add(z, "xl/worksheets/sheet1.xml", src, ZIP_FL_OVERWRITE) : -1;
  // When zip_file_add fails, the source still belongs to this code and is freed here.
  if (src && i < 0) zip_source_free(src);
  ok = i >= 0 && zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1) == 0;
  if (z) {
    if (ok)
      ok = zip_close(z) == 0;
    else
      zip_discard(z);
  }
  QFile::remove(xmlPath);
  return ok;
}

QString PlainListCell(int line, int col) {
  if (line == 0) return QStringLiteral("열%1").arg(col);
  if (col == 1) return QString::number(line);
  return col % 2 ? QStringLiteral("책 제목 %1").arg(line % 100) : QString::number(Q_INT64_C(9788900000000) + line);
}

bool XlsxDateSerials(const QString& path, const QStringList& serials) {
  QByteArray row = "<row r=\"1\">";
  // Every cell uses style 1, number format 14 in the default styles, and holds the serial as its
  // raw value.
  for (const QString& s : serials) row += "<c s=\"1\"><v>" + s.toLatin1() + "</v></c>";
  return WriteXlsx(path, row + "</row>");
}

// The length field is 16 bits wide, so builders keep bodies within kMaxBody.
QByteArray XlsRecord(quint16 type, const QByteArray& body) { return le16(type) + le16(static_cast<quint16>(body.size())) + body; }

QByteArray XlsDimensions(int rows, int cols) {
  return XlsRecord(0x0200, le32(0) + le32(static_cast<quint32>(rows)) + le16(0) + le16(static_cast<quint16>(cols)) + le16(0));
}

QByteArray XlsLabelSst(int row, int col, quint32 string) {
  return XlsRecord(0x00FD, le16(static_cast<quint16>(row)) + le16(static_cast<quint16>(col)) + le16(0) + le32(string));
}

QByteArray XlsNumber(int row, int col, double value, int xf) {
  QByteArray v(8, '\0');
  // bit_cast yields the IEEE bits of value, which are written little-endian as 8 bytes.
  qToLittleEndian(std::bit_cast<quint64>(value), v.data());
  return XlsRecord(0x0203, le16(static_cast<quint16>(row)) + le16(static_cast<quint16>(col)) +
                               le16(static_cast<quint16>(xf)) + v);
}

QByteArray XlsSst(const QStringList& strings) {
  QByteArray out;
  // The first record's body begins with the string count twice.
  QByteArray body = le32(static_cast<quint32>(strings.size())) + le32(static_cast<quint32>(strings.size()));
  quint16 type = 0x00FC;
  auto flush = [&] {
    out += XlsRecord(type, body);
    type = 0x003C;
    body.clear();
  };
  for (const QString& s : strings) {
    // A string with any character above 0xFF is stored entirely as 2-byte characters; otherwise
    // each character takes 1 byte.
    const bool wide = std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
    // If fewer than 3 bytes are left, the record is closed first, so a string's 2-byte length and
    // its option byte always share a record.
    if (kMaxBody - body.size() < 3) flush();  // a string's header never splits
    body += le16(static_cast<quint16>(s.size())) + QByteArray(1, wide ? '\x01' : '\x00');
    for (qsizetype i = 0; i < s.size(); ++i) {
      // A character that does not fit starts a continuation record of type 0x003C. That record
      // repeats the option byte, so a wide character needs 2 free bytes.
      if (kMaxBody - body.size() < (wide ? 2 : 1)) {
        flush();
        body += QByteArray(1, wide ? '\x01' : '\x00');  // characters run on after their option byte
      }
      if (wide)
        body += le16(s.at(i).unicode());
      else
        body += static_cast<char>(s.at(i).unicode());
    }
  }
  // The last record is always flushed; with no strings it holds only the two counts.
  flush();
  return out;
}

QByteArray XlsWorksheet(const QByteArray& records) { return bof(0x0010) + records + eof(); }

bool WriteXls(const QString& path, const QByteArray& globals, const QList<QByteArray>& sheets,
              const QList<QPair<int, int>>& entries) {
  // The stream is laid out as the globals BOF, the caller's globals, two cell formats, one entry
  // record per item in entries, an EOF, and then the sheets back to back.
  const QByteArray head = bof(0x0005) + globals + xf(0) + xf(14);
  const QByteArray name = "S";
  // Each entry record takes its 4-byte header, a 4-byte offset, 2 zero bytes, a length byte, a
  // zero byte and the name: 13 bytes for "S".
  const qsizetype entryBytes = 4 + 8 + name.size();
  // Sheet offsets are known before anything is written. With two entries, the first sheet starts
  // at head.size() + 2*13 + 4.
  qsizetype at = head.size() + entries.size() * entryBytes + 4;  // the sheets begin after the EOF
  QList<qsizetype> sheetAt;
  for (const QByteArray& s : sheets) {
    sheetAt << at;
    at += s.size();
  }
  QByteArray stream = head;
  for (const auto& [sheet, offset] : entries)
    stream += XlsRecord(0x0085, le32(static_cast<quint32>(sheetAt.value(sheet) + offset)) + QByteArray(2, '\0') +
                                    QByteArray(1, static_cast<char>(name.size())) + QByteArray(1, '\0') + name);
  stream += eof();
  for (const QByteArray& s : sheets) stream += s;
  // The whole stream is stored in a compound file under the name "Workbook".
  return writeFile(path, SheetFormat::compoundFile(QStringLiteral("Workbook"), stream));
}

bool XlsFarCell(const QString& path) {
  // The dimensions declare 65536 rows and 256 columns, and the one number sits at row 65535,
  // column 255.
  return WriteXls(path, XlsSst({"ISBN"}),
                  {XlsWorksheet(XlsDimensions(65536, 256) + labelSstTitle() + XlsNumber(65535, 255, 1))}, {{0, 0}});
}

bool XlsLongSharedText(const QString& path, int chars, int cells) {
  QByteArray records = XlsDimensions(cells + 1, 1) + labelSstTitle();
  // Every data row refers to string 1, the long text; its length must fit the 16-bit count, so it
  // can be at most 65535.
  for (int r = 1; r <= cells; ++r) records += XlsLabelSst(r, 0, 1);
  return WriteXls(path, XlsSst({"ISBN", QString(chars, u'a')}), {XlsWorksheet(records)}, {{0, 0}});
}

bool XlsManyEntries(const QString& path, int entries, int rows) {
  QByteArray records = XlsDimensions(rows, 1);
  for (int r = 0; r < rows; ++r) records += XlsNumber(r, 0, r + 1);
  // Makes entries copies of one entry, all pointing at the start of the same sheet.
  return WriteXls(path, {}, {XlsWorksheet(records)}, QList<QPair<int, int>>(entries, {0, 0}));
}

bool XlsOverlappingSheets(const QString& path) {
  // The outer sheet's BOF, then a whole sheet that ends both: each reads well by itself.
  const QByteArray inner = XlsWorksheet(XlsDimensions(1, 1) + XlsNumber(0, 0, 7));
  // The outer BOF record is 4 + 16 = 20 bytes, so the second entry's offset 20 lands on the inner
  // sheet's own BOF.
  return WriteXls(path, {}, {bof(0x0010) + inner}, {{0, 0}, {0, 20}});
}

bool XlsLongFormulaText(const QString& path, int chars, bool cut) {
  // A formula in A2 whose last result is a text: the STRING record after it holds the text.
  const QByteArray result = QByteArray(6, '\0') + QByteArray("\xFF\xFF", 2);
  const QByteArray formula = XlsRecord(0x0006, le16(1) + le16(0) + le16(0) + result + le16(0) + le32(0) + le16(0));
  QByteArray text;
  for (int i = 0; i < chars; ++i) text += static_cast<char>('a' + i % 26);
  QByteArray records = XlsDimensions(2, 1) + labelSstTitle() + formula;
  QByteArray body = le16(static_cast<quint16>(chars)) + QByteArray(1, '\0');
  const qsizetype first = std::min<qsizetype>(text.size(), kMaxBody - body.size());
  records += XlsRecord(0x0207, body + text.left(first));
  // The rest of the text follows in records of up to kMaxBody - 1 characters, each after a zero
  // option byte. With cut only the first record is written, so fewer characters follow than the
  // declared length.
  for (qsizetype at = first; at < text.size() && !cut; at += kMaxBody - 1)
    records += XlsRecord(0x003C, QByteArray(1, '\0') + text.mid(at, kMaxBody - 1));
  return WriteXls(path, XlsSst({"ISBN"}), {XlsWorksheet(records)}, {{0, 0}});
}

bool XlsLongFormatCode(const QString& path, int chars, int rows) {
  const QByteArray code = QByteArray(chars - 1, 'z') + "0";
  // The FORMAT and its cell format come first: the cell format is number 0.
  const QByteArray globals = XlsRecord(0x041E, le16(164) + le16(static_cast<quint16>(code.size())) + QByteArray(1, '\0') + code) +
                             xf(164);
  QByteArray records = XlsDimensions(rows, 5);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 5; ++c) records += XlsNumber(r, c, r * 5 + c + 0.5, 0);
  return WriteXls(path, globals, {XlsWorksheet(records)}, {{0, 0}});
}

bool XlsDateSerials(const QString& path, const QList<double>& serials) {
  QByteArray records = XlsDimensions(1, static_cast<int>(serials.size()));
  // Format 1 here is xf(14), because the globals are empty.
  for (int c = 0; c < serials.size(); ++c) records += XlsNumber(0, c, serials[c], 1);
  return WriteXls(path, {}, {XlsWorksheet(records)}, {{0, 0}});
}

QList<QPair<QString, QString>> RefusedWorkbooks(const QString& dir) {
  // The reason both refused files are expected to give in their messages.
  const QString text = QStringLiteral("셀의 글자를 모두 합하면 67108864자보다 많습니다");
  QList<QPair<QString, QString>> out;
  auto add = [&](const char* name, bool written, const QString& reason) {
    const QString path = dir + u'/' + QString::fromLatin1(name);
    // Each pair holds a path and either the full message expected when reading it, or "not
    // written".
    out.append({path, written ? QStringLiteral("\"%1\" 엑셀 파일을 읽을 수 없습니다: %2").arg(path, reason)
                              : QStringLiteral("not written")});
  };
  add("long.xlsx", XlsxLongSharedText(dir + QStringLiteral("/long.xlsx"), 1000000, 20000), text);
  add("long.xls", XlsLongSharedText(dir + QStringLiteral("/long.xls"), 65535, 2000), text);
  return out;
}

QStringList FarCellWorkbooks(const QString& dir) {
  const QString xlsx = dir + QStringLiteral("/far.xlsx"), xls = dir + QStringLiteral("/far.xls");
  return {XlsxFarCell(xlsx) ? xlsx : QStringLiteral("not written"), XlsFarCell(xls) ? xls : QStringLiteral("not written")};
}

}  // namespace HostileSheets
