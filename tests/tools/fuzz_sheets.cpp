// libFuzzer target for the workbook readers: any bytes, written to a file, read as a workbook.
// Bytes that begin with "<" are taken as the XML of a worksheet and put into a small .xlsx with
// shared strings and date styles, so that mutations reach the cell reader rather than the zip's
// checks; the fast XML reader must then report them exactly as expat does, or decline them, fed
// whole or in pieces. Failures must be AppErrors, never crashes or reads outside the data. Built
// by fuzz_sheets.sh, which first runs it with FOLIOARK_FUZZ_SEEDS set to write the workbooks built to
// break the readers (test support's HostileSheets) into the corpus as seeds.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/AppError.h"
#include "platform/SheetFormat.h"
#include "platform/SheetReader.h"
#include "support/HostileSheets.h"
#include "support/XmlEventLog.h"

namespace {
bool writeWorkbook(const QString& path, const QByteArray& sheet) {
  static const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  static const QByteArray pkg = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const QList<QPair<const char*, QByteArray>> parts = {
      {"_rels/.rels", pkg + "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns:r=\"" + rel.chopped(1) + "\"><workbookPr date1904=\"0\"/><sheets>"
                          "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       pkg + "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
             "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/sharedStrings.xml", "<sst><si><t>a</t></si><si><r><t>b_x000D_</t></r><rPh><t>c</t></rPh></si><si><t/></si></sst>"},
      {"xl/styles.xml", "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
                        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
      {"xl/worksheets/sheet1.xml", sheet},
  };
  // Stored, so that the fuzzer's mutations of the sheet reach the XML reader as they are.
  return HostileSheets::WriteZip(path, parts, true);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const QString seeds = qEnvironmentVariable("FOLIOARK_FUZZ_SEEDS");
  if (seeds.isEmpty()) return 0;
  using namespace HostileSheets;
  auto at = [&](const char* name) { return seeds + u'/' + QString::fromLatin1(name); };
  // Small enough for the fuzzer's input size, and beyond its limits where they are to be refused.
  const bool written =
      XlsxFarCell(at("hostile-far.xlsx")) && XlsFarCell(at("hostile-far.xls")) &&
      XlsxLongSharedText(at("hostile-long.xlsx"), 100000, 50) && XlsLongSharedText(at("hostile-long.xls"), 20000, 300) &&
      XlsManyEntries(at("hostile-entries.xls"), 2000, 1000) && XlsOverlappingSheets(at("hostile-overlapping.xls")) &&
      XlsLongFormulaText(at("hostile-formula.xls"), 10000) && XlsLongFormulaText(at("hostile-formula-cut.xls"), 10000, true) &&
      XlsxDateSerials(at("hostile-dates.xlsx"), {"NaN", "INF", "-INF", "1E+20", "-1", "2958466", "45356.5"}) &&
      XlsDateSerials(at("hostile-dates.xls"), {-1, 1e20, 2958466, 45356.5}) &&
      WriteXlsx(at("hostile-stray.xlsx"), "<row r=\"1\"><c><v>1</v></c></row><row r=\"60000\"><c r=\"AZ60000\" s=\"1\"/></row>") &&
      XlsxLongFormatCode(at("hostile-format.xlsx"), 20000, 2000) && XlsLongFormatCode(at("hostile-format.xls"), 8000, 400) &&
      XlsxDeepNesting(at("hostile-deep.xlsx"), 5000);
  std::exit(written ? 0 : 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  (void)SheetFormat::compoundStream(bytes, QStringLiteral("Workbook"));
  const QString path = dir.filePath(QStringLiteral("input"));
  if (bytes.startsWith('<')) {
    const std::string_view xml(bytes.constData(), static_cast<size_t>(bytes.size()));
    const std::string whole = XmlEventLog::scanned(xml, xml.size() + 1);
    if (whole != XmlEventLog::scanned(xml, 1) || whole != XmlEventLog::scanned(xml, 7) ||
        (whole != "declined" && whole != XmlEventLog::parsed(xml)))
      std::abort();
    if (!writeWorkbook(path, bytes)) return 0;
  } else {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(bytes);
  }
  // Small limits keep each run short (a packed input of a few kilobytes may unpack to megabytes);
  // the refusing paths are the same.
  SheetLimits limits;
  limits.inflatedBytes = 8 << 20;
  limits.cells = 1 << 20;
  limits.sharedStrings = 1 << 16;
  limits.textChars = 1 << 22;
  try {
    const SheetReader sheet(path, limits);
    const int lastRow = std::min(sheet.lastRow(), sheet.firstRow() + 200);
    const int lastCol = std::min(sheet.lastCol(), sheet.firstCol() + 50);
    try {
      (void)sheet.lineRowCount({1, 2}, 1, lastCol + 1);
    } catch (const AppError&) {
    }
    for (int r = 1; r <= lastRow + 1; ++r) {
      for (int c = 1; c <= lastCol + 1; ++c) {
        try {
          (void)sheet.cell(r, c);
        } catch (const AppError&) {
        }
      }
    }
  } catch (const AppError&) {
  }
  return 0;
}
