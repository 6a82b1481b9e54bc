// Workbook reading and writing: the committed fixtures, hand-built .xlsx parts, hostile workbooks
// built here, the grid export read back by python3-xlrd, and SheetWriter read back by
// SheetReader.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <limits>

#include "platform/AppError.h"
#include "support/HostileSheets.h"
#include "support/TestKit.h"
#include "platform/SheetFormat.h"
#include "platform/SheetReader.h"
#include "platform/SheetWriter.h"
#include "support/ChildRun.h"
#include "support/SmallDisk.h"
#include "support/TestDb.h"
#include "support/XmlEventLog.h"
#include "platform/XmlScanner.h"
#include "platform/XlsWriter.h"

namespace {
QString fixture(const QString& name) { return TestKit::FixturePath(QStringLiteral("sheets/") + name); }

// Every cell of rows 1..rows, columns 1..cols; an error cell reads as "!ERR".
QList<QStringList> allCells(const SheetReader& s, int rows, int cols) {
  QList<QStringList> out;
  for (int r = 1; r <= rows; ++r) {
    QStringList row;
    for (int c = 1; c <= cols; ++c) {
      try {
        row << s.cell(r, c);
      } catch (const AppError&) {
        row << QStringLiteral("!ERR");
      }
    }
    out << row;
  }
  return out;
}

const QList<QStringList> kOrders = {
    {"간지번호", "ISBN", "서명", "저자", "가격", "출판일", "메모", "재고", "비고", ""},
    {"", "", "", "", "", "", "", "", "", ""},
    {"A-001", "9788912345678", "한글 제목", "홍길동", "15000", "2024-03-05", "", "1.5", "", ""},
    {"A-002", "0123456789", "Title: 영문 & <기호>", "", "12500.75", "2024-03-05 14:30:15", "메모 있음", "True", "", ""},
    {"", "8912345678", "빈 셀 뒤", "", "0.1", "", "", "-3", "", ""},
    {"A-004", "979-11-5678-901-2", "", "", "", "", "", "", "1.23456789012346E+17", ""},
    {"A-005", "", "", "", "", "", "", "False", "", "!ERR"},
};
}  // namespace

TEST(SheetReader, FixturesReadAsExcelShowsThem) {
  for (const char* name : {"orders.xlsx", "orders.xls"}) {
    SCOPED_TRACE(name);
    const SheetReader s(fixture(QString::fromLatin1(name)));
    EXPECT_EQ(s.sheetName(), QStringLiteral("주문"));  // the first sheet, never "Other"
    EXPECT_EQ(s.rowCount(), 7);
    EXPECT_EQ(s.colCount(), 10);
    EXPECT_EQ(allCells(s, 7, 10), kOrders);
    EXPECT_EQ(s.cell(8, 1), QString());
    EXPECT_EQ(s.cell(1, 11), QString());
    EXPECT_EQ(s.cell(0, 0), QString());
    try {
      s.cell(7, 10);
      ADD_FAILURE() << "error cell read";
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("J7 셀에 오류 값이 있습니다: #N/A"));
    }
  }
}

TEST(SheetReader, UsedRangeStartsAtFirstUsedCell) {
  for (const char* name : {"offset.xlsx", "offset.xls"}) {
    SCOPED_TRACE(name);
    const SheetReader s(fixture(QString::fromLatin1(name)));
    EXPECT_EQ(s.rowCount(), 3);  // rows 3 to 5, as Excel's UsedRange counts them
    EXPECT_EQ(s.colCount(), 2);
    EXPECT_EQ(s.firstRow(), 3);
    EXPECT_EQ(s.firstCol(), 2);
    EXPECT_EQ(s.lastRow(), 5);  // data rows under a title row run to here, however many rows are blank above
    EXPECT_EQ(s.lastCol(), 3);
    EXPECT_EQ(s.cell(3, 2), QStringLiteral("a"));  // cells stay addressed from A1
    EXPECT_EQ(s.cell(5, 3), QStringLiteral("b"));
  }
}

TEST(SheetReader, FormulaCellsGiveTheirLastResult) {
  for (const char* name : {"formulas.xlsx", "formulas.xls"}) {
    SCOPED_TRACE(name);
    const SheetReader s(fixture(QString::fromLatin1(name)));
    EXPECT_EQ(s.rowCount(), 1);
    EXPECT_EQ(s.colCount(), 4);
    EXPECT_EQ(allCells(s, 1, 4), QList<QStringList>({{"3", "True", "2024-03-05", "!ERR"}}));
  }
}

TEST(SheetReader, XlsDatesByValueAndFormattedBlanksInUsedRange) {
  // Made by python3-xlwt: row 1 holds only formatted empty cells; a date-only format over a value
  // with a time, a time-only format over a value with a date, a date as RK and in a MULRK run.
  const char* script =
      "import sys, xlwt, datetime\n"
      "wb = xlwt.Workbook()\n"
      "ws = wb.add_sheet('S')\n"
      "d = xlwt.easyxf(num_format_str='yyyy-mm-dd')\n"
      "t = xlwt.easyxf(num_format_str='hh:mm')\n"
      "ws.write(0, 1, '', d)\n"
      "ws.write(0, 2, '', d)\n"
      "ws.write(1, 0, datetime.datetime(2024, 3, 5, 12, 0, 0), d)\n"
      "ws.write(1, 1, datetime.datetime(2024, 3, 5), d)\n"
      "ws.write(1, 2, datetime.datetime(2024, 3, 5, 7, 8, 9), t)\n"
      "ws.write(2, 0, 9788912345678)\n"
      "ws.write(2, 1, 45356, d)\n"
      "ws.write(2, 2, 45357, d)\n"
      "ws.write(2, 3, 12)\n"
      "wb.save(sys.argv[1])\n";
  QTemporaryDir dir;
  const QString path = dir.filePath("dates.xls");
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const SheetReader s(path);
  EXPECT_EQ(s.rowCount(), 3);  // the formatted empty B1:C1 belong to the used range, as in .xlsx
  EXPECT_EQ(s.firstRow(), 1);
  EXPECT_EQ(s.colCount(), 4);
  const QList<QStringList> expected = {
      {"", "", "", ""},
      {"2024-03-05 12:00:00", "2024-03-05", "2024-03-05 07:08:09", ""},
      {"9788912345678", "2024-03-05", "2024-03-06", "12"},
  };
  EXPECT_EQ(allCells(s, 3, 4), expected);
}

// ---- hand-built .xlsx parts ----

namespace {
const char* kNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A workbook whose first tab is a chart sheet and whose worksheet holds the given sheetData rows.
void writeXlsx(const QString& path, const QByteArray& rows, bool date1904 = false, const QByteArray& shared = {},
               const QByteArray& sheetProlog = {}) {
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const QList<QPair<const char*, QByteArray>> parts = {
      {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"/xl/book.xml\"/>"
                      "</Relationships>"},
      {"xl/book.xml", "<workbook " + QByteArray(kNs) + ">" +
                          (date1904 ? QByteArray("<workbookPr date1904=\"1\"/>") : QByteArray()) +
                          "<sheets><sheet name=\"Chart\" sheetId=\"2\" r:id=\"rId2\"/>"
                          "<sheet name=\"데이터\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/book.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"sheets/data.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + rel + "chartsheet\" Target=\"charts/c.xml\"/>"
       "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>"
       "<Relationship Id=\"rId4\" Type=\"" + rel + "sharedStrings\" Target=\"../xl/strings.xml\"/>"
       "</Relationships>"},
      {"xl/styles.xml", "<styleSheet " + QByteArray(kNs) + "><numFmts>"
                        "<numFmt numFmtId=\"164\" formatCode=\"[Red]0.00;[Blue]\\-0.00\"/>"
                        "<numFmt numFmtId=\"165\" formatCode=\"yy/m/d\"/>"
                        "<numFmt numFmtId=\"166\" formatCode=\"&quot;day&quot;0\"/>"
                        "<numFmt numFmtId=\"167\" formatCode=\"[h]:mm\"/></numFmts>"
                        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>"
                        "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"14\"/>"
                        "<xf numFmtId=\"20\"/><xf numFmtId=\"166\"/><xf numFmtId=\"49\"/><xf numFmtId=\"167\"/>"
                        "</cellXfs></styleSheet>"},
      {"xl/strings.xml", "<sst " + QByteArray(kNs) + ">" + shared + "</sst>"},
      {"xl/charts/c.xml", "<chartsheet/>"},
      {"xl/sheets/data.xml", sheetProlog + "<worksheet " + QByteArray(kNs) + "><dimension ref=\"A1\"/><sheetData>" + rows +
                                 "</sheetData></worksheet>"},
  };
  ASSERT_TRUE(HostileSheets::WriteZip(path, parts));
}
}  // namespace

TEST(SheetReader, XlsxCellKinds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("kinds.xlsx");
  const QByteArray shared =
      "<si><t>plain</t></si>"
      "<si><r><rPr><b/></rPr><t>굵은 </t></r><r><t xml:space=\"preserve\">글씨 </t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>ふりがな</t></rPh></si>"
      "<si><t>line_x000D__x000A_two</t></si>";
  const QByteArray rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c><c t=\"inlineStr\"><is><t>인라인</t></is></c>"
      "<c t=\"str\"><f>A1&amp;\"x\"</f><v>수식 결과</v></c></row>"
      "<row><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"b\"><v>0</v></c>"
      "<c r=\"C2\" t=\"d\"><v>2024-03-05T00:00:00</v></c><c r=\"D2\" t=\"d\"><v>2024-03-05T07:08:09</v></c></row>"
      "<row r=\"4\"><c r=\"A4\" s=\"1\"><v>1.5</v></c><c r=\"B4\" s=\"2\"><v>45356</v></c>"
      "<c r=\"C4\" s=\"3\"><v>45356.5</v></c><c r=\"D4\" s=\"4\"><v>0.75</v></c><c r=\"E4\" s=\"5\"><v>7</v></c>"
      "<c r=\"F4\" s=\"6\"><v>0123</v></c><c r=\"G4\" s=\"7\"><v>1.5</v></c></row>"
      "<row r=\"5\"><c r=\"A5\"><v>9788912345678</v></c><c r=\"B5\"><v>9.788912345678E+12</v></c>"
      "<c r=\"C5\"><v>1E-7</v></c><c r=\"D5\"><v>-0</v></c><c r=\"E5\"><v>0.30000000000000004</v></c>"
      "<c r=\"F5\"><v>1E+20</v></c><c r=\"G5\"><v>12</v></c><c r=\"G5\"><v>13</v></c></row>"
      "<row r=\"6\"><c r=\"A6\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"C6\" s=\"1\"/></row>"
      "<row r=\"9\"><c r=\"H9\" s=\"1\"/></row>";
  writeXlsx(path, rows, false, shared);
  const SheetReader s(path);
  EXPECT_EQ(s.sheetName(), QStringLiteral("데이터"));
  EXPECT_EQ(s.rowCount(), 9);  // the formatted empty H9 belongs to the used range
  EXPECT_EQ(s.colCount(), 8);
  const QList<QStringList> expected = {
      {"굵은 글씨 ", "line\r\ntwo", "인라인", "수식 결과", "", "", "", ""},
      {"True", "False", "2024-03-05", "2024-03-05 07:08:09", "", "", "", ""},
      {"", "", "", "", "", "", "", ""},
      {"1.5", "2024-03-05", "2024-03-05 12:00:00", "18:00:00", "7", "123", "1900-01-01 12:00:00", ""},
      {"9788912345678", "9788912345678", "1E-07", "0", "0.3", "1E+20", "13", ""},
      {"!ERR", "", "", "", "", "", "", ""},
  };
  EXPECT_EQ(allCells(s, 6, 8), expected);
  try {
    s.cell(6, 1);
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("A6 셀에 오류 값이 있습니다: #DIV/0!"));
  }
}

TEST(SheetReader, XlsxCellsOutOfOrderAndGivenTwice) {
  // Rows and cells in any order, a row given in two places: each cell keeps the value given last.
  QTemporaryDir dir;
  const QString path = dir.filePath("order.xlsx");
  writeXlsx(path,
            "<row r=\"3\"><c r=\"B3\"><v>1</v></c><c r=\"A3\"><v>2</v></c></row>"
            "<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>c</t></is></c><c r=\"A1\"><v>3</v></c></row>"
            "<row r=\"3\"><c r=\"B3\"><v>4</v></c><c r=\"D3\"><v>5</v></c><c r=\"B3\"><v>7</v></c></row>"
            "<row r=\"2\"><c r=\"A2\"><v>6</v></c></row>");
  const SheetReader s(path);
  EXPECT_EQ(s.lastRow(), 3);
  EXPECT_EQ(s.lastCol(), 4);
  EXPECT_EQ(allCells(s, 3, 4), QList<QStringList>({{"3", "", "c", ""}, {"6", "", "", ""}, {"2", "7", "", "5"}}));

  // A few cells far apart.
  writeXlsx(path, "<row r=\"1048576\"><c r=\"B1048576\"><v>3</v></c></row><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                  "<row r=\"500000\"><c r=\"A500000\"><v>2</v></c><c r=\"C500000\"><v>4</v></c></row>");
  const SheetReader sparse(path);
  EXPECT_EQ(sparse.lastRow(), 1048576);
  const QStringList got = {sparse.cell(1, 1), sparse.cell(2, 1), sparse.cell(500000, 1), sparse.cell(500000, 2),
                           sparse.cell(500000, 3), sparse.cell(1048576, 2), sparse.cell(1048576, 1)};
  EXPECT_EQ(got, QStringList({"1", "", "2", "", "4", "3", ""}));
}

TEST(SheetReader, Xlsx1904Dates) {
  QTemporaryDir dir;
  const QString path = dir.filePath("d.xlsx");
  writeXlsx(path,
            "<row r=\"1\"><c r=\"A1\" s=\"3\"><v>1</v></c><c r=\"B1\" s=\"3\"><v>43894</v></c>"
            "<c r=\"C1\" s=\"3\"><v>0</v></c></row>",
            true);
  const SheetReader s(path);
  EXPECT_EQ(s.cell(1, 1), QStringLiteral("1904-01-02"));
  EXPECT_EQ(s.cell(1, 2), QStringLiteral("2024-03-05"));
  // A date cell holding 0 is no date in either date system.
  EXPECT_EQ(s.cell(1, 3), QString());
}

TEST(SheetReader, DateSerials) {
  const struct {
    double serial;
    const char* text;
  } cases[] = {{1, "1900-01-01"},     {59, "1900-02-28"},          {61, "1900-03-01"},
               {45356, "2024-03-05"}, {45356.99999999, "2024-03-06"}, {0.5, "12:00:00"},
               {36526.25, "2000-01-01 06:00:00"},
               // 0, and a serial before 1900-01-01, is no date (a formula's fallback under a date format).
               {0, ""}, {0.000001, ""}, {-1, ""}, {-0.5, ""}};
  for (const auto& c : cases) EXPECT_EQ(SheetFormat::dateText(c.serial, false), QString::fromLatin1(c.text)) << c.serial;
  for (const char* code : {"yyyy-mm-dd", "m/d/yy h:mm", "[$-412]yyyy\"년\" m\"월\"", "[h]:mm:ss", "hh:mm AM/PM"})
    EXPECT_TRUE(SheetFormat::isDateFormatCode(QString::fromUtf8(code))) << code;
  for (const char* code : {"General", "0.00", "#,##0", "[Red]0.00", "\"d\"0", "0.00E+00", "@", "0;\\-0;\"day\""})
    EXPECT_FALSE(SheetFormat::isDateFormatCode(QString::fromUtf8(code))) << code;
}

TEST(SheetReader, UnreadableFilesFailWithTheirReason) {
  QTemporaryDir dir;
  auto put = [&](const char* name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  QFile orders(fixture("orders.xls"));
  ASSERT_TRUE(orders.open(QIODevice::ReadOnly));
  QByteArray damagedXls = orders.readAll();
  damagedXls.truncate(1500);
  // A directory entry whose name is longer than its field; cells outside the declared dimensions.
  QByteArray badName = orders.seek(0) ? orders.readAll() : QByteArray();
  const qsizetype dirAt = (qFromLittleEndian<quint32>(badName.constData() + 48) + 1) * 512;
  qToLittleEndian<quint16>(200, badName.data() + dirAt + 128 + 64);
  QByteArray badUnused = badName;  // an unused entry that claims a size
  badUnused.replace(dirAt + 128 + 64, 2, QByteArray("\x12\x00", 2));
  qToLittleEndian<quint32>(255, badUnused.data() + dirAt + 2 * 128 + 120);
  QByteArray badDims = badName;
  badDims.replace(dirAt + 128 + 64, 2, QByteArray("\x12\x00", 2));  // the name length as it was
  const qsizetype dims = badDims.indexOf(QByteArray("\x00\x02\x0e\x00", 4));
  ASSERT_GT(dims, 0);
  qToLittleEndian<quint32>(2, badDims.data() + dims + 8);  // rows 0 to 1 only
  QFile ordersX(fixture("orders.xlsx"));
  ASSERT_TRUE(ordersX.open(QIODevice::ReadOnly));
  QByteArray damagedXlsx = ordersX.readAll();
  damagedXlsx.truncate(damagedXlsx.size() / 2);

  const struct {
    QString path;
    QString message;
  } cases[] = {
      {dir.filePath("none.xlsx"), "\"none.xlsx\" 파일을 열 수 없습니다: 파일이 없습니다"},
      {put("list.txt", "9788912345678\r\n"), "\"list.txt\" 파일은 엑셀 파일이 아닙니다"},
      {put("empty.xls", ""), "\"empty.xls\" 파일은 엑셀 파일이 아닙니다"},
      {put("cut.xls", damagedXls), ""},
      {put("cut.xlsx", damagedXlsx), ""},
      {put("name.xls", badName), "\"" + dir.filePath("name.xls") + "\" 엑셀 파일을 읽을 수 없습니다: 파일 구조가 손상되었습니다"},
      {put("unused.xls", badUnused), "\"" + dir.filePath("unused.xls") + "\" 엑셀 파일을 읽을 수 없습니다: 파일 구조가 손상되었습니다"},
      {put("dims.xls", badDims), "\"" + dir.filePath("dims.xls") + "\" 엑셀 파일을 읽을 수 없습니다: 레코드가 손상되었습니다"},
  };
  for (const auto& c : cases) {
    try {
      SheetReader s(c.path);
      ADD_FAILURE() << c.path.toStdString() << " was read";
    } catch (const AppError& e) {
      if (!c.message.isEmpty())
        EXPECT_EQ(e.message(), c.message);
      else
        EXPECT_TRUE(e.message().startsWith("\"" + c.path + "\" 엑셀 파일을 읽을 수 없습니다: ")) << e.message().toStdString();
    }
  }
  EXPECT_EQ(SheetCancelMessage(QStringLiteral("boom")), QStringLiteral("작업이 취소되었습니다. Data확인요망-boom"));
  EXPECT_EQ(SheetCancelMessage(QStringLiteral("boom"), true),
            QStringLiteral("작업이 취소되었습니다.\r\nData확인요망-boom"));
}

TEST(XmlScanner, ReadsAsExpatOrDeclines) {
  // Each document is fed whole and in pieces of one and three bytes: the fast reader either
  // reports exactly what expat reports, or declines.
  const struct {
    std::string xml;
    bool read;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a x=\"1\" y='2>3' z=\"\"><b/>t</a>\n", true},
      {"\xEF\xBB\xBF<a/>", true},
      {"<x:a xmlns:x=\"urn:x\"><x:c r=\"A1\" t=\"s\"><x:v>12</x:v></x:c></x:a>", true},
      {"<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x4E00;&#x1F600;&#13;</a>", true},
      {"<a b=\"한글 값\"  c = 'x' >\xED\x95\x9C\xEA\xB8\x80 \t\n\xF0\x9F\x98\x80]] ]></a >", true},
      {"  \n<a\r\nb=\"1\"\t/>\n\n", true},
      {"<a>x\r\ny\rz\r</a>\r\n", true},
      // Well formed, but for expat to read.
      {"<!-- made elsewhere --><a/>", false},
      {"<a><![CDATA[x]]></a>", false},
      {"<!DOCTYPE a><a/>", false},
      {"<a><?pi x?></a>", false},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", false},
      {"<a b=\"1&amp;2\"/>", false},
      {"<a b=\"1\t2\"/>", false},
      {"<\xC3\xA9/>", false},
      // Not well formed.
      {"<a></b>", false},
      {"<a b=\"1\" b=\"2\"/>", false},
      {"<a b=\"1\"c=\"2\"/>", false},
      {"<a b=1/>", false},
      {"<a b=\"<\"/>", false},
      {"< a/>", false},
      {"<a>\xC3</a>", false},
      {"<a>\xED\xA0\x80</a>", false},
      {"<a>\xEF\xBF\xBE</a>", false},
      {"<a>\x01</a>", false},
      {"<a>&nbsp;</a>", false},
      {"<a>&#0;</a>", false},
      {"<a>&#xD800;</a>", false},
      {"<a>x]]>y</a>", false},
      {"<a/><b/>", false},
      {"text<a/>", false},
      {"<a>", false},
      {"<a/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    const std::string expat = XmlEventLog::parsed(c.xml);
    if (c.read) {
      EXPECT_NE(expat, "error");
    }
    for (const size_t piece : {size_t(1), size_t(3), c.xml.size() + 1})
      EXPECT_EQ(XmlEventLog::scanned(c.xml, piece), c.read ? expat : "declined") << "pieces of " << piece;
  }
}

TEST(SheetReader, XlsxSheetReadTheSameInAnyXmlForm) {
  // Whatever the form of the XML (some go to expat from the start), the cells are the same.
  const QByteArray rows =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&amp;b</t></is></c><c r=\"B1\"><v>9788912345678</v></c></row>"
      "<row r=\"3\"><c r=\"A3\" s=\"3\"><v>45356</v></c><c r=\"B3\" t=\"s\"><v>1</v></c><c r=\"C3\" t=\"b\"><v>1</v></c></row>";
  const QByteArray shared = "<si><t>첫째</t></si><si><r><t>둘</t></r><r><t>째</t></r></si>";
  const QList<QStringList> expected = {{"a&b", "9788912345678", ""}, {"", "", ""}, {"2024-03-05", "둘째", "True"}};
  const struct {
    const char* name;
    QByteArray rows, shared, prolog;
  } forms[] = {
      {"plain", rows, shared, {}},
      {"declared", rows, shared, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"},
      {"comment", rows, shared, "<!-- written elsewhere -->"},
      {"cdata", QByteArray(rows).replace("<t>a&amp;b</t>", "<t><![CDATA[a&b]]></t>"), shared, {}},
      {"cdata-shared", rows, QByteArray(shared).replace("<t>째</t>", "<t><![CDATA[째]]></t>"), {}},
      {"lines", QByteArray(rows).replace("</row>", "</row>\r\n"), QByteArray(shared).replace("</si>", "</si>\r\n"), {}},
      {"tabbed", QByteArray(rows).replace("r=\"B1\"", "r=\"B1\"\n  "), shared, {}},
      {"latin1", rows, shared, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
  };
  QTemporaryDir dir;
  for (const auto& f : forms) {
    SCOPED_TRACE(f.name);
    const QString path = dir.filePath(QString::fromLatin1(f.name) + ".xlsx");
    writeXlsx(path, f.rows, false, f.shared, f.prolog);
    const SheetReader s(path);
    EXPECT_EQ(s.lastRow(), 3);
    EXPECT_EQ(allCells(s, 3, 3), expected);
  }
}

// ---- hostile workbooks ----

namespace {
quint32 crcOf(const QByteArray& b) {
  return static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(b.constData()), static_cast<uInt>(b.size())));
}

// A part of a zip written byte by byte, so that it may be packed any way at all and state any size.
struct RawPart {
  QByteArray name;
  QByteArray packed;
  quint16 method;  // 0 stored, 8 deflated
  quint32 crc;
  quint32 size;  // as the headers state it
};

RawPart storedPart(const QByteArray& name, const QByteArray& data) {
  return {name, data, 0, crcOf(data), static_cast<quint32>(data.size())};
}

// Raw deflate of pieces, each repeated as often as it says, made without ever holding the unpacked
// bytes: each piece is packed by itself to a byte boundary, so its packed bytes can be repeated.
RawPart packedPart(const QByteArray& name, const QList<QPair<QByteArray, int>>& pieces) {
  auto pack = [](const QByteArray& data, int flush) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size())) + 64), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
    out.truncate(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
  };
  RawPart p{name, {}, 8, crcOf({}), 0};
  qint64 size = 0;
  for (const auto& [piece, copies] : pieces) {
    const QByteArray packed = pack(piece, Z_FULL_FLUSH);
    for (int i = 0; i < copies; ++i) {
      p.packed += packed;
      p.crc = static_cast<quint32>(crc32_combine(p.crc, crcOf(piece), piece.size()));
    }
    size += qint64(copies) * piece.size();
  }
  p.packed += pack({}, Z_FINISH);
  p.size = static_cast<quint32>(size);
  return p;
}

// Raw deflate of head, copies times chunk, and tail.
RawPart bombPart(const QByteArray& name, const QByteArray& head, const QByteArray& chunk, int copies,
                 const QByteArray& tail) {
  return packedPart(name, {{head, 1}, {chunk, copies}, {tail, 1}});
}

void writeRawZip(const QString& path, const QList<RawPart>& parts) {
  QByteArray out, dir;
  QDataStream o(&out, QIODevice::WriteOnly), d(&dir, QIODevice::WriteOnly);
  o.setByteOrder(QDataStream::LittleEndian);
  d.setByteOrder(QDataStream::LittleEndian);
  for (const RawPart& p : parts) {
    const auto at = static_cast<quint32>(out.size());
    auto header = [&](QDataStream& s, bool central) {
      s << quint32(central ? 0x02014b50 : 0x04034b50);
      if (central) s << quint16(20);
      s << quint16(20) << quint16(0) << p.method << quint16(0) << quint16(0x21);  // flags, method, 1980-01-01
      s << p.crc << quint32(p.packed.size()) << p.size << quint16(p.name.size()) << quint16(0);
      if (central) s << quint16(0) << quint16(0) << quint16(0) << quint32(0) << at;
      s.writeRawData(p.name.constData(), static_cast<int>(p.name.size()));
    };
    header(o, false);
    o.writeRawData(p.packed.constData(), static_cast<int>(p.packed.size()));
    header(d, true);
  }
  const auto dirAt = static_cast<quint32>(out.size());
  o.writeRawData(dir.constData(), static_cast<int>(dir.size()));
  o << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(parts.size()) << quint16(parts.size())
    << quint32(dir.size()) << dirAt << quint16(0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(out), out.size());
}

// A workbook of one sheet (and shared strings, when given) around the given parts.
void writeRawWorkbook(const QString& path, const RawPart& sheet, const std::optional<RawPart>& strings = {}) {
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  QList<RawPart> parts = {
      storedPart("_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                                "</Relationships>"),
      storedPart("xl/workbook.xml", "<workbook " + QByteArray(kNs) +
                                        "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"),
      storedPart("xl/_rels/workbook.xml.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                 "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                 "</Relationships>"),
      sheet,
  };
  if (strings) parts << *strings;
  writeRawZip(path, parts);
}

// What the work gives ("read", or the error's text, or "out of memory") while the process may take
// at most `megabytes` more data memory than it holds now.
QString Within(qint64 megabytes, const std::function<QString()>& work) {
  const qint64 now = TestKit::DataMemoryBytes();
  EXPECT_GT(now, 0);
  rlimit old{};
  EXPECT_EQ(getrlimit(RLIMIT_DATA, &old), 0);
  rlimit tight = old;
  tight.rlim_cur = static_cast<rlim_t>(now + (megabytes << 20));
  EXPECT_EQ(setrlimit(RLIMIT_DATA, &tight), 0);
  QString result;
  try {
    result = work();
  } catch (const AppError& e) {
    result = e.message();
  } catch (const std::bad_alloc&) {
    result = QStringLiteral("out of memory");
  }
  EXPECT_EQ(setrlimit(RLIMIT_DATA, &old), 0);
  return result;
}

// What reading the workbook gives within the memory.
QString ReadWithin(const QString& path, qint64 megabytes, const SheetLimits& limits = {}) {
  return Within(megabytes, [&] {
    const SheetReader s(path, limits);
    return QStringLiteral("read");
  });
}
}  // namespace

TEST(SheetReader, ZipBombsAreRefusedWithinBoundedMemory) {
  // Each unpacks to a gigabyte from a few megabytes: the same cell again and again, one-letter
  // shared strings by the million, and the first again with headers that claim 1000 bytes.
  const QByteArray sheetHead = "<worksheet " + QByteArray(kNs) + "><sheetData><row r=\"1\">";
  const QByteArray sheetTail = "</row></sheetData></worksheet>";
  const QByteArray sameCell = QByteArray("<c r=\"A1\"><v>1</v></c>").repeated((1 << 20) / 22);
  const QByteArray oneLetter = QByteArray("<si><t>x</t></si>").repeated((1 << 20) / 17);
  const int copies = 1024;
  const RawPart cellBomb = bombPart("xl/worksheets/sheet1.xml", sheetHead, sameCell, copies, sheetTail);
  RawPart lyingBomb = cellBomb;
  lyingBomb.size = 1000;
  const RawPart plainSheet = storedPart("xl/worksheets/sheet1.xml", sheetHead + "<c r=\"A1\" t=\"s\"><v>0</v></c>" + sheetTail);
  const RawPart stringBomb = bombPart("xl/sharedStrings.xml", "<sst " + QByteArray(kNs) + ">", oneLetter, copies, "</sst>");
  ASSERT_GT(qint64(cellBomb.size), qint64(1000) << 20);
  ASSERT_LT(cellBomb.packed.size(), 4 << 20);

  QTemporaryDir dir;
  const QString ratio = QStringLiteral("부분은 압축을 풀면 200배보다 커집니다");
  const struct {
    const char* name;
    RawPart sheet;
    std::optional<RawPart> strings;
    QString part;
  } cases[] = {
      {"cells.xlsx", cellBomb, std::nullopt, "xl/worksheets/sheet1.xml"},
      {"lying.xlsx", lyingBomb, std::nullopt, "xl/worksheets/sheet1.xml"},
      {"strings.xlsx", plainSheet, stringBomb, "xl/sharedStrings.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    writeRawWorkbook(path, c.sheet, c.strings);
    EXPECT_EQ(ReadWithin(path, 64),
              QStringLiteral("\"%1\" 엑셀 파일을 읽을 수 없습니다: %2 %3").arg(path, c.part, ratio));
  }
  // The same parts packed at a ratio a sheet has are read.
  const QString plain = dir.filePath("plain.xlsx");
  writeRawWorkbook(plain, plainSheet, storedPart("xl/sharedStrings.xml", "<sst " + QByteArray(kNs) + ">" + oneLetter + "</sst>"));
  EXPECT_EQ(ReadWithin(plain, 64), QStringLiteral("read"));
  EXPECT_EQ(SheetReader(plain).cell(1, 1), QStringLiteral("x"));
}

TEST(SheetReader, LimitsHoldForTheWholeWorkbook) {
  // Shared strings and a sheet within a 1 MB budget one by one, not together.
  QByteArray strings, cells;
  for (int i = 0; i < 15000; ++i) {
    strings += "<si><t>s" + QByteArray::number(i) + "</t></si>";
    cells += "<row r=\"" + QByteArray::number(i + 1) + "\"><c r=\"A" + QByteArray::number(i + 1) + "\" t=\"s\"><v>" +
             QByteArray::number(i) + "</v></c></row>";
  }
  ASSERT_LT(cells.size(), 1 << 20);
  ASSERT_LT(strings.size(), 1 << 20);
  ASSERT_GT(cells.size() + strings.size(), 1 << 20);
  QByteArray thousand;  // exactly 1000 cells with a value, and formatted empty ones
  for (int r = 1; r <= 100; ++r) {
    thousand += "<row r=\"" + QByteArray::number(r) + "\">";
    for (int c = 0; c < 10; ++c) thousand += "<c><v>" + QByteArray::number(r * c) + "</v></c><c s=\"1\"/>";
    thousand += "</row>";
  }
  const QByteArray longText = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(101, 'a') + "</t></is></c></row>";
  auto limits = [](qint64 bytes, qint64 cells, qint64 shared, qint64 chars) {
    SheetLimits l;
    l.inflatedBytes = bytes;
    l.cells = cells;
    l.sharedStrings = shared;
    l.textChars = chars;
    return l;
  };
  const SheetLimits plenty;
  const struct {
    const char* name;
    QByteArray rows, shared, prolog;
    SheetLimits limits;
    QString message;  // empty: read
  } cases[] = {
      {"budget.xlsx", cells, strings, {}, limits(1 << 20, plenty.cells, plenty.sharedStrings, plenty.textChars),
       "압축을 풀면 1 MB보다 큽니다"},
      {"budget-ok.xlsx", cells, strings, {}, plenty, ""},
      {"cells.xlsx", thousand + "<row r=\"200\"><c><v>1</v></c></row>", {}, {}, limits(1 << 30, 1000, 10, 100),
       "셀이 1000개보다 많습니다. 읽지 않을 열과 행의 값을 지우거나 목록을 나누어 다시 불러오세요"},
      {"cells-ok.xlsx", thousand, {}, {}, limits(1 << 30, 1000, 10, 100), ""},
      {"shared.xlsx", "", QByteArray("<si><t>a</t></si>").repeated(11), {}, limits(1 << 30, 1000, 10, 100),
       "공유 문자열이 10개보다 많습니다"},
      {"shared-ok.xlsx", "", QByteArray("<si><t>a</t></si>").repeated(10), {}, limits(1 << 30, 1000, 10, 100), ""},
      {"chars.xlsx", longText, {}, {}, limits(1 << 30, 1000, 10, 100), "글자가 모두 100자보다 많습니다"},
      {"chars-shared.xlsx", "", "<si><t>" + QByteArray(60, 'a') + "</t></si><si><t>" + QByteArray(41, 'b') + "</t></si>",
       {}, limits(1 << 30, 1000, 10, 100), "글자가 모두 100자보다 많습니다"},
      {"doctype.xlsx", "", {}, "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">]>", plenty,
       "xl/sheets/data.xml: 문서 형식 선언(DOCTYPE)이 있습니다"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    writeXlsx(path, c.rows, false, c.shared, c.prolog);
    EXPECT_EQ(ReadWithin(path, 256, c.limits),
              c.message.isEmpty() ? QStringLiteral("read")
                                  : QStringLiteral("\"%1\" 엑셀 파일을 읽을 수 없습니다: %2").arg(path, c.message));
  }
  const SheetReader s(dir.filePath("budget-ok.xlsx"));
  EXPECT_EQ(s.lastRow(), 15000);
  EXPECT_EQ(s.cell(15000, 1), QStringLiteral("s14999"));
  EXPECT_EQ(SheetReader(dir.filePath("cells-ok.xlsx"), limits(1 << 30, 1000, 10, 100)).cell(100, 19), QStringLiteral("900"));
}

namespace {
// What reading the workbook and then taking the text of every cell a window would take (columns to
// the last holding a value, rows to the last holding one in column A), all held at once as a grid
// holds them, gives within the memory.
QString ReadAndTakeWithin(const QString& path, qint64 megabytes) {
  return Within(megabytes, [&] {
    const SheetReader s(path);
    const int cols = s.lastValueCol(), rows = s.lastLineRow({1}, 1, cols);
    if (qint64(rows) * cols > 50000000) return QStringLiteral("would take %1 cells").arg(qint64(rows) * cols);
    QList<QStringList> grid;
    for (int r = 1; r <= rows; ++r) {
      QStringList row;
      for (int c = 1; c <= cols; ++c) row << s.cell(r, c);
      grid << row;
    }
    return QStringLiteral("read");
  });
}
}  // namespace

TEST(SheetReader, WorkbooksBuiltToBreakTheReaderAreRefusedOrReadAsTheirCells) {
  // Each is refused with its reason or read as its cells, taken whole as a window takes them, within
  // its memory (200 MB unless said); each takes well under a second (bench/sheets shows the times).
  using namespace HostileSheets;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const QString dates = "NAN|INF|-INF|1E+20|||2958466|9999-12-31 12:00:00|2024-03-05 12:00:00";
  QString formula;
  for (int i = 0; i < 10000; ++i) formula += QChar(u'a' + i % 26);
  auto row = [](const SheetReader& s, int r, int cols) {
    QStringList texts;
    for (int c = 1; c <= cols; ++c) texts << s.cell(r, c);
    return texts.join(u'|');
  };
  const struct {
    const char* name;
    std::function<bool(const QString&)> write;
    QString refused;                                        // the reason; empty: read
    std::function<QString(const SheetReader&)> cells = {};  // what a read one holds
    QString expected = {};
    qint64 megabytes = 200;  // 0: the reader alone, within twice the file's size
  } cases[] = {
      // One long text that many cells refer to: each cell would hand out its own copy.
      {"long-shared.xlsx", [](const QString& p) { return XlsxLongSharedText(p, 1000000, 20000); },
       "셀의 글자를 모두 합하면 67108864자보다 많습니다"},
      {"long-shared.xls", [](const QString& p) { return XlsLongSharedText(p, 65535, 2000); },
       "셀의 글자를 모두 합하면 67108864자보다 많습니다"},
      // Within the limit, the cells share the one text: 60 million characters taken in 32 MB.
      {"shared.xlsx", [](const QString& p) { return XlsxLongSharedText(p, 30000, 2000); }, {},
       [](const SheetReader& s) { return QStringLiteral("%1 %2").arg(s.lastRow()).arg(s.cell(2001, 1).size()); },
       "2001 30000", 32},
      {"shared.xls", [](const QString& p) { return XlsLongSharedText(p, 30000, 2000); }, {},
       [](const SheetReader& s) { return QStringLiteral("%1 %2").arg(s.lastRow()).arg(s.cell(2001, 1).size()); },
       "2001 30000", 32},
      // One far cell holding a value: a window reads its own columns down to its last line, so that
      // nobody walks billions of cells.
      {"far.xlsx", XlsxFarCell, {},
       [](const SheetReader& s) {
         return QStringLiteral("%1 %2 %3").arg(s.lastRow()).arg(s.lastValueCol()).arg(s.lastLineRow({1}, 1, 8));
       },
       "1048576 16384 1"},
      {"far.xls", XlsFarCell, {},
       [](const SheetReader& s) {
         return QStringLiteral("%1 %2 %3").arg(s.lastRow()).arg(s.lastValueCol()).arg(s.lastLineRow({1}, 1, 8));
       },
       "65536 256 1"},
      // A stray formatted cell far away belongs to the used range, but the values end where they end.
      {"stray.xlsx",
       [](const QString& p) {
         return WriteXlsx(p, "<row r=\"1\"><c t=\"inlineStr\"><is><t>ISBN</t></is></c><c><v>2</v></c></row>"
                             "<row r=\"3\"><c r=\"B3\"><v>4</v></c></row>"
                             "<row r=\"1048576\"><c r=\"XFD1048576\" s=\"1\"/></row>");
       },
       {},
       [&](const SheetReader& s) {
         return QStringLiteral("%1 %2 %3 %4 %5 %6 ")
                    .arg(s.lastRow()).arg(s.lastCol()).arg(s.lastRowIn(1, 2)).arg(s.lastRowIn(1, 1))
                    .arg(s.lastRowIn(3, 9)).arg(s.lastValueCol()) + row(s, 1, 2) + u' ' + row(s, 3, 2);
       },
       "1048576 16384 3 1 0 2 ISBN|2 |4"},
      // Many sheet entries naming one worksheet: it is walked once.
      {"entries.xls", [](const QString& p) { return XlsManyEntries(p, 2000, 50000); }, {},
       [&](const SheetReader& s) { return QStringLiteral("%1 ").arg(s.lastRow()) + row(s, 50000, 1); }, "50000 50000"},
      {"overlapping.xls", XlsOverlappingSheets, "워크시트의 레코드가 서로 겹칩니다"},
      // A formula's text result longer than one record.
      {"formula.xls", [](const QString& p) { return XlsLongFormulaText(p, 10000); }, {},
       [&](const SheetReader& s) { return QStringLiteral("%1 ").arg(s.lastRow()) + s.cell(2, 1); },
       QStringLiteral("2 ") + formula},
      {"cut-formula.xls", [](const QString& p) { return XlsLongFormulaText(p, 10000, true); }, "레코드가 손상되었습니다"},
      // Date-formatted numbers past Excel's dates read as the numbers; 0 and below are no date and read
      // as empty cells.
      {"dates.xlsx",
       [](const QString& p) {
         return XlsxDateSerials(p, {"NaN", "INF", "-INF", "1E+20", "-1", "0", "2958466", "2958465.5", "45356.5"});
       },
       {}, [&](const SheetReader& s) { return row(s, 1, 9); }, dates},
      {"dates.xls",
       [&](const QString& p) { return XlsDateSerials(p, {nan, inf, -inf, 1e20, -1, 0, 2958466, 2958465.5, 45356.5}); },
       {}, [&](const SheetReader& s) { return row(s, 1, 9); }, dates},
      // A large .xls costs what its cells do, not copies of the file.
      {"large.xls",
       [](const QString& p) {
         XlsWriter::write(p, QStringLiteral("S"), 60000, 16, [](int r, int c) { return QString::number(r * 16 + c); });
         return true;
       },
       {}, [](const SheetReader& s) { return QStringLiteral("%1 ").arg(s.lastRow()) + s.cell(60000, 16); },
       "60000 959999", 0},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(c.write(path));
    const qint64 size = QFileInfo(path).size();
    const QString got = c.megabytes ? ReadAndTakeWithin(path, c.megabytes) : ReadWithin(path, 2 * size >> 20);
    if (!c.refused.isEmpty()) {
      EXPECT_LT(size, 100 << 10);  // a few kilobytes
      EXPECT_EQ(got, QStringLiteral("\"%1\" 엑셀 파일을 읽을 수 없습니다: %2").arg(path, c.refused));
      continue;
    }
    EXPECT_EQ(got, QStringLiteral("read"));
    EXPECT_EQ(c.cells(SheetReader(path)), c.expected);
  }
}

TEST(SheetReader, WorkbooksThatCostMinutesOrGigabytesAreRefusedOrReadInBoundedTimeAndMemory) {
  // Each is read in a child process that may take 300 MB and 20 s of processor time: it is refused
  // with its reason or read as its cells, as a window reads them.
  using namespace HostileSheets;
  const QStringList titles{"no", "ISBN", "서명", "저자", "출판사", "가격", "금액", "수량", "비고", "분류", "메모"};
  const QStringList line{"1", "9788932917245", "어린 왕자", "생텍쥐페리", "열린책들", "9800", "9800", "1", "", "", ""};
  QByteArray list;  // a thousand lines and a note typed far to their right
  for (int r = 1; r <= 1001; ++r)
    list += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r) + "</v></c><c><v>2</v></c>" +
            (r == 2 ? "<c r=\"XFD2\" t=\"inlineStr\"><is><t>메모</t></is></c>" : "") + "</row>";
  QByteArray farLine = "<row r=\"1048576\">";  // a line at the sheet's last row
  for (int c = 0; c < 11; ++c) farLine += "<c><v>1</v></c>";
  farLine += "</row>";
  const QString token = QStringLiteral("xl/worksheets/sheet1.xml: 1048576바이트보다 긴 태그가 있습니다");
  const struct {
    const char* name;
    std::function<bool(const QString&)> write;
    std::function<QString(const SheetReader&)> read;
    QString expected;  // what read gives, or the reason it is refused for
    bool refused = false;
  } cases[] = {
      // A formula filled down to the last row below 500 lines: the lines are read, nothing below.
      {"filled-down.xlsx", [&](const QString& p) { return XlsxFilledDownFormula(p, titles, line, 500, 7); },
       [](const SheetReader& s) {
         return QStringLiteral("%1 %2 %3 %4 %5")
             .arg(s.lastRow()).arg(s.lastLineRow({2, 3}, 1, 11)).arg(s.lineRowCount({2, 3}, 1, 11))
             .arg(s.cell(501, 7), s.cell(502, 7));
       },
       "1048576 501 501 9800 0"},
      // A note far to the right of a long list lies outside the columns read.
      {"note.xlsx", [&](const QString& p) { return WriteXlsx(p, list); },
       [](const SheetReader& s) { return QStringLiteral("%1 ").arg(s.lastLineRow({1}, 1, 2)) + s.cell(2, 16384); },
       "1001 메모"},
      // Read by a window that takes every column up to the last holding a value (the holdings check):
      // what makes it wide is the note, and the message says so.
      {"note-read.xlsx", [&](const QString& p) { return WriteXlsx(p, list); },
       [](const SheetReader& s) { return QString::number(s.lastLineRow({1}, 1, s.lastValueCol())); },
       "값이 있는 범위(A1:XFD1001)가 10000000셀보다 넓습니다. XFD2 셀처럼 오른쪽 멀리 떨어진 값을 지운 뒤 다시 불러오세요",
       true},
      // Lines down to the sheet's last row in the columns read: more than the limit, refused with what
      // to do.
      {"far-line.xlsx", [&](const QString& p) { return WriteXlsx(p, farLine); },
       [](const SheetReader& s) { return QString::number(s.lastLineRow({2, 3}, 1, 11)); },
       "값이 있는 범위(A1:K1048576)가 10000000셀보다 넓습니다. 아래쪽까지 채워진 수식이나 값을 지운 뒤 다시 불러오세요", true},
      // The same line read by a window of a hundred columns: the sheet's eleven are what it walks.
      {"far-line-wide.xlsx", [&](const QString& p) { return WriteXlsx(p, farLine); },
       [](const SheetReader& s) { return QString::number(s.lastLineRow({2, 3}, 1, 100)); },
       "값이 있는 범위(A1:K1048576)가 10000000셀보다 넓습니다. 아래쪽까지 채워진 수식이나 값을 지운 뒤 다시 불러오세요", true},
      // Long number format codes, each decided once: not for every cell format, or every cell.
      {"long-format.xlsx", [](const QString& p) { return XlsxLongFormatCode(p, 1000000, 100000); },
       [](const SheetReader& s) { return s.cell(1, 1); }, "45356"},
      {"long-format.xls", [](const QString& p) { return XlsLongFormatCode(p, 8000, 65536); },
       [](const SheetReader& s) { return s.cell(65536, 5); }, "327679.5"},
      // Elements nested deeper than any workbook's.
      {"deep.xlsx", [](const QString& p) { return XlsxDeepNesting(p, 1000000); },
       [](const SheetReader& s) { return s.cell(1, 1); },
       "xl/worksheets/sheet1.xml: XML 요소가 256단계보다 깊게 들어 있습니다", true},
      // One attribute, or one text, longer than the text limit.
      {"long-attribute.xlsx", [](const QString& p) { return XlsxLongToken(p, qint64(80) << 20); },
       [](const SheetReader& s) { return s.cell(1, 1); }, token, true},
      {"long-text.xlsx", [](const QString& p) { return XlsxLongToken(p, qint64(80) << 20, true); },
       [](const SheetReader& s) { return s.cell(1, 1); }, "글자가 모두 67108864자보다 많습니다", true},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(c.write(path));
    EXPECT_LT(QFileInfo(path).size(), 6 << 20);  // small workbooks
    const QString got = TestKit::InChildWithin(300, 20, [&] { return c.read(SheetReader(path)); });
    EXPECT_EQ(got, c.refused ? QStringLiteral("\"%1\" 엑셀 파일을 읽을 수 없습니다: %2").arg(path, c.expected) : c.expected);
  }
}

namespace {
// A megabyte of name characters: runs of one letter broken by another every few hundred, packed
// about 120 to 1, as a real part may be, not as a zip bomb.
QByteArray NameChunk() {
  QByteArray chunk(1 << 20, 'a');
  quint32 seed = 7;
  for (qsizetype at = 0;;) {
    seed = seed * 1103515245u + 12345u;
    at += 150 + (seed >> 16) % 300;
    if (at >= chunk.size()) break;
    chunk[at] = static_cast<char>('b' + (seed >> 8) % 15);
  }
  return chunk;
}
}  // namespace

TEST(SheetReader, LongNamesAndTagsAreRefusedInThePieceThatMakesThemTooLong) {
  // Each is read in a child process that may take 300 MB and 20 s of processor time. Tags are short
  // in a workbook, element names shorter still; texts are no tags and may be long.
  const QByteArray chunk = NameChunk();
  const QByteArray head = "<worksheet " + QByteArray(kNs) + "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  // The sheet as packed pieces: its start, then each piece as often as it says.
  auto sheet = [&](QList<QPair<QByteArray, int>> pieces) {
    pieces.prepend({head, 1});
    return [pieces](const QString& path) {
      writeRawWorkbook(path, packedPart("xl/worksheets/sheet1.xml", pieces));
      return true;
    };
  };
  // Sixteen elements, one inside the other, and fifteen side by side, each named by 60 MB; fifteen
  // attributes of 63 MB, each just under the text limit (each cost seconds or gigabytes).
  QList<QPair<QByteArray, int>> nested, siblings, attributes;
  nested << QPair<QByteArray, int>("</sheetData>", 1);
  for (int i = 0; i < 16; ++i) nested << QPair<QByteArray, int>("<", 1) << QPair<QByteArray, int>(chunk, 60) << QPair<QByteArray, int>(">", 1);
  siblings << QPair<QByteArray, int>("</sheetData>", 1);
  for (int i = 0; i < 15; ++i) siblings << QPair<QByteArray, int>("<", 1) << QPair<QByteArray, int>(chunk, 60) << QPair<QByteArray, int>("/>", 1);
  siblings << QPair<QByteArray, int>("</worksheet>", 1);
  for (int i = 0; i < 15; ++i)
    attributes << QPair<QByteArray, int>("<row r=\"" + QByteArray::number(i + 2) + "\"><c r=\"A" + QByteArray::number(i + 2) + "\" x=\"", 1)
               << QPair<QByteArray, int>(chunk, 63) << QPair<QByteArray, int>("\"><v>1</v></c></row>", 1);
  attributes << QPair<QByteArray, int>("</sheetData></worksheet>", 1);
  // A cell whose tag is `bytes` long, read by the fast reader first or, after a comment, by expat.
  auto tagOf = [](qint64 bytes, bool comment) {
    return [bytes, comment](const QString& path) {
      writeXlsx(path, "<row r=\"1\"><c r=\"A1\" x=\"" + QByteArray(bytes - 15, 'x') + "\"><v>1</v></c></row>", false, {},
                comment ? "<!-- written elsewhere -->" : "");
      return true;
    };
  };
  // Elements nested after the sheet data, named by `bytes` letters.
  auto namedBy = [](int bytes) {
    return [bytes](const QString& path) {
      const QByteArray name(bytes, 'n');
      writeXlsx(path, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData><" + name + "><" + name + "/></" + name +
                          "><sheetData>");
      return true;
    };
  };
  const QByteArray text(3 << 20, 't');
  auto textCell = [](const QByteArray& cell, const QByteArray& shared) {
    return [cell, shared](const QString& path) {
      writeXlsx(path, "<row r=\"1\"><c r=\"A1\"" + cell + "</c></row>", false, shared);
      return true;
    };
  };
  const QString kLimit = QStringLiteral("1048576바이트보다 긴 태그가 있습니다");
  const struct {
    const char* name;
    std::function<bool(const QString&)> write;
    QString part;      // of the refusal; empty: read, A1 as expected
    QString expected;  // the refusal's reason, or A1 as read
  } cases[] = {
      {"nested-names.xlsx", sheet(nested), "xl/worksheets/sheet1.xml", kLimit},
      {"sibling-names.xlsx", sheet(siblings), "xl/worksheets/sheet1.xml", kLimit},
      {"long-attributes.xlsx", sheet(attributes), "xl/worksheets/sheet1.xml", kLimit},
      {"tag-at-limit.xlsx", tagOf(1 << 20, false), {}, "1"},
      {"tag-over-limit.xlsx", tagOf((1 << 20) + 1, false), "xl/sheets/data.xml", kLimit},
      {"tag-at-limit-expat.xlsx", tagOf(1 << 20, true), {}, "1"},
      {"tag-over-limit-expat.xlsx", tagOf((1 << 20) + 1, true), "xl/sheets/data.xml", kLimit},
      {"name-256.xlsx", namedBy(256), {}, "1"},
      {"name-257.xlsx", namedBy(257), "xl/sheets/data.xml", "이름이 256바이트보다 긴 XML 요소가 있습니다"},
      // Texts of 3 MB: shared, inline, and in a CDATA section.
      {"long-shared.xlsx", textCell(" t=\"s\"><v>0</v>", "<si><t>" + text + "</t></si>"), {}, QString::number(text.size())},
      {"long-inline.xlsx", textCell(" t=\"inlineStr\"><is><t>" + text + "</t></is>", {}), {}, QString::number(text.size())},
      {"long-cdata.xlsx", textCell(" t=\"inlineStr\"><is><t><![CDATA[" + text + "]]></t></is>", {}), {},
       QString::number(text.size())},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(c.write(path));
    EXPECT_LT(QFileInfo(path).size(), 10 << 20);
    const QString got = TestKit::InChildWithin(300, 20, [&] {
      const SheetReader s(path);
      const QString a1 = s.cell(1, 1);
      return a1.size() > 100 ? QString::number(a1.size()) : a1;
    });
    EXPECT_EQ(got, c.part.isEmpty() ? c.expected
                                    : QStringLiteral("\"%1\" 엑셀 파일을 읽을 수 없습니다: %2: %3").arg(path, c.part, c.expected));
  }
}

TEST(SheetReader, AWindowsColumnsCountUpToTheSheetsLastHoldingAValue) {
  // A window reads its own columns, but those past the sheet's last holding a value are empty: the
  // limit counts the sheet's. Here with a limit of 5,000 cells, so that small sheets show the rule.
  SheetLimits limits;
  limits.rangeCells = 5000;
  auto lines = [](int count, int cols, const QByteArray& note = {}) {
    QByteArray xml;
    for (int r = 1; r <= count + 1; ++r) {
      xml += "<row r=\"" + QByteArray::number(r) + "\">";
      for (int c = 0; c < cols; ++c) xml += "<c><v>" + QByteArray::number(r * 10 + c) + "</v></c>";
      if (r == 3) xml += note;
      xml += "</row>";
    }
    return xml;
  };
  const QByteArray note = "<c r=\"AX3\" t=\"inlineStr\"><is><t>메모</t></is></c>";
  const struct {
    const char* name;
    QByteArray rows;
    int keyCol, firstCol, lastCol;
    QString expected;  // the last line's row, or the reason it is refused for
  } cases[] = {
      // A thousand lines of three columns in a window of a hundred: 3,003 cells.
      {"narrow.xlsx", lines(1000, 3), 2, 1, 100, "1001"},
      {"narrow-from-b.xlsx", lines(1000, 3), 2, 2, 100, "1001"},
      // Two thousand lines: 6,003 cells, too many whatever the window.
      {"long.xlsx", lines(2000, 3), 2, 1, 100,
       "값이 있는 범위(A1:C2001)가 5000셀보다 넓습니다. 아래쪽까지 채워진 수식이나 값을 지운 뒤 다시 불러오세요"},
      // A note in the 50th column: the columns between hold nothing, and the note is named.
      {"note.xlsx", lines(1000, 3, note), 2, 1, 100,
       "값이 있는 범위(A1:AX1001)가 5000셀보다 넓습니다. AX3 셀처럼 오른쪽 멀리 떨어진 값을 지운 뒤 다시 불러오세요"},
      // The note beyond the window's own columns still makes them count to its end.
      {"note-beyond.xlsx", lines(1000, 3, note), 2, 1, 20,
       "값이 있는 범위(A1:T1001)가 5000셀보다 넓습니다. AX3 셀처럼 오른쪽 멀리 떨어진 값을 지운 뒤 다시 불러오세요"},
      // A window of two columns does not reach the note.
      {"note-outside.xlsx", lines(1000, 3, note), 2, 1, 2, "1001"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    writeXlsx(path, c.rows);
    const QString got = TestKit::ErrorOf([&] {
      const SheetReader s(path, limits);
      throw AppError(QString::number(s.lastLineRow({c.keyCol}, c.firstCol, c.lastCol)));
    });
    EXPECT_EQ(got, c.expected.startsWith(u'값') ? QStringLiteral("\"%1\" 엑셀 파일을 읽을 수 없습니다: %2").arg(path, c.expected)
                                               : c.expected);
  }

  // Plain lists of 120,000 lines in ten columns and 300,000 in twenty, read by the bibliographic upload's
  // hundred and 117 columns: each in a child process that may take 300 MB and 20 s.
  for (const auto& [count, cols] : {std::pair{120000, 10}, std::pair{300000, 20}}) {
    SCOPED_TRACE(count);
    const QString path = dir.filePath(QStringLiteral("list-%1.xlsx").arg(count));
    ASSERT_TRUE(HostileSheets::XlsxPlainList(path, count, cols));
    const QString got = TestKit::InChildWithin(300, 20, [&] {
      const SheetReader s(path);
      return QStringLiteral("%1 %2 %3 %4")
          .arg(s.lastLineRow({3, 22}, 1, 100))
          .arg(s.lastLineRow({3, 24}, 1, 117))
          .arg(s.cell(count + 1, 3), s.cell(count + 1, 4));
    });
    EXPECT_EQ(got, QStringLiteral("%1 %1 %2 %3")
                       .arg(count + 1)
                       .arg(HostileSheets::PlainListCell(count, 3), HostileSheets::PlainListCell(count, 4)));
  }
}

TEST(SheetReader, EachFormatCodeIsDecidedOnceWhateverUsesIt) {
  // A number format used by 100,000 cell formats (.xlsx), and one used by 327,680 numbers (.xls):
  // each code is walked once, where it is defined.
  QTemporaryDir dir;
  const struct {
    const char* name;
    std::function<bool(const QString&)> write;
    int row, col;
    QString expected;
  } cases[] = {
      {"formats.xlsx", [](const QString& p) { return HostileSheets::XlsxLongFormatCode(p, 1000, 100000); }, 1, 1, "45356"},
      {"formats.xls", [](const QString& p) { return HostileSheets::XlsLongFormatCode(p, 1000, 65536); }, 65536, 5, "327679.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(c.write(path));
    const qint64 before = SheetFormat::formatCodesDecided();
    const SheetReader s(path);
    EXPECT_EQ(SheetFormat::formatCodesDecided() - before, 1);
    EXPECT_EQ(s.cell(c.row, c.col), c.expected);
  }
}

TEST(XmlScanner, ATagCutIntoManyPiecesIsLookedAtOnce) {
  // A tag of nearly the limit and a text twice as long, fed a byte at a time: each byte is looked at
  // once more at most, not once for every piece after it (a million pieces of a million bytes). In a
  // child process that may take 20 s.
  const std::string xml = "<a x=\"" + std::string((1 << 20) - 16, 'v') + "\">" + std::string(2 << 20, 't') + "</a>";
  const QString got = TestKit::InChildWithin(300, 20, [&] {
    const std::string fed = XmlEventLog::scanned(xml, 1);
    return fed == "declined" ? QStringLiteral("declined") : QString::number(fed.size());
  });
  // The text is longer than a token may wait: the scanner hands the document on to expat.
  EXPECT_EQ(got, "declined");
  const std::string shorter = "<a x=\"" + std::string((1 << 20) - 16, 'v') + "\">" + std::string(1000, 't') + "</a>";
  const QString read = TestKit::InChildWithin(300, 20, [&] {
    const std::string fed = XmlEventLog::scanned(shorter, 1);
    return fed == XmlEventLog::parsed(shorter) ? QStringLiteral("as expat") : QString::fromStdString(fed.substr(0, 40));
  });
  EXPECT_EQ(read, "as expat");
  // White space walked a byte at a time: were it walked again for every piece, the million pieces
  // would take some 500 billion steps, far beyond the child's 20 s.
  const std::string spaced = "<a" + std::string((1 << 20) - 16, ' ') + "x=\"1\">t</a>";
  const QString spacedRead = TestKit::InChildWithin(300, 20, [&] {
    const std::string fed = XmlEventLog::scanned(spaced, 1);
    return fed == XmlEventLog::parsed(spaced) ? QStringLiteral("as expat") : QString::fromStdString(fed.substr(0, 40));
  });
  EXPECT_EQ(spacedRead, "as expat");
}

TEST(XmlTokenFence, HandsOnWholeTokensAndRefusesALongOneInItsPiece) {
  // What may be handed on after each piece, fed a byte at a time: never part of a tag, all of a text.
  const std::string xml =
      "<?xml version=\"1.0\"?><a b='1>2' c=\"x\">te&amp;xt<!-- c>d --><![CDATA[<x>]]><?pi z?></a>";
  std::string handed;  // the lengths after each byte where they changed
  XmlTokenFence fence(1000);
  unsigned long long last = 0;
  for (size_t i = 0; i < xml.size(); ++i) {
    ASSERT_TRUE(fence.look(xml.data() + i, 1));
    if (fence.whole() != last) handed += xml.substr(last, fence.whole() - last) + "|";
    last = fence.whole();
  }
  EXPECT_EQ(handed,
            "<?xml version=\"1.0\"?>|<a b='1>2' c=\"x\">|t|e|&amp;|x|t|<!-- c>d -->|<![CDATA[|<|x|>|]|]|>|<?pi z?>|</a>|");

  // A token of the limit goes; one byte more is refused in the piece that brings it, ended or not.
  const struct {
    std::string head, fill, tail;
    bool refused;
  } cases[] = {
      {"<a x=\"", std::string(1000 - 8, 'v'), "\">", false},
      {"<a x=\"", std::string(1000 - 7, 'v'), "\">", true},
      {"<a x=\"", std::string(1000 - 6, 'v'), "", false},
      {"<a x=\"", std::string(1000 - 5, 'v'), "", true},
      {"<!--", std::string(1000 - 7, 'c'), "-->", false},
      {"<!--", std::string(1000 - 6, 'c'), "-->", true},
      {"<?p ", std::string(1000 - 5, 'p'), "?>", true},
      {"<!ENTITY e '", std::string(1000 - 14, '>'), "'>", false},
      {"<!ENTITY e '", std::string(1000 - 13, '>'), "'>", true},
      {"&", std::string(1000 - 2, 'e'), ";", false},
      {"&", std::string(1000 - 1, 'e'), ";", true},
      {"</", std::string(1000 - 2, 'n'), ">", true},
      {"t", std::string(100000, 't'), "<a/>", false},
      {"<![CDATA[", std::string(100000, 'c'), "]]>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    XmlTokenFence one(1000);
    const std::string doc = c.head + c.fill + c.tail;
    EXPECT_EQ(!one.look(doc.data(), doc.size()), c.refused);
  }
}

// ---- writers ----

namespace {
// The sheets of an .xls as python3-xlrd sees them: {"sheets": [...], "cells": [[[type, value], ...]]}.
QJsonObject readWithXlrd(const QString& path) {
  const char* script =
      "import json, sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1])\n"
      "s = b.sheet_by_index(0)\n"
      "cells = [[[c.ctype, c.value] for c in s.row(r)] for r in range(s.nrows)]\n"
      "print(json.dumps({'sheets': b.sheet_names(), 'cells': cells}))\n";
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
  EXPECT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
}  // namespace

TEST(XlsWriter, LongAndManyStringsSurviveRecordSplits) {
  // Far more than one record of shared strings, and strings that cross record boundaries in the
  // two-byte and the one-byte form.
  QList<QStringList> rows;
  for (int r = 0; r < 3000; ++r)
    rows << QStringList{QStringLiteral("행 %1 한글").arg(r), QStringLiteral("row-%1").arg(r), QString()};
  rows[0][2] = QString(6000, QChar(u'가')) + QStringLiteral("끝");
  rows[1][2] = QString(9000, QChar(u'é')) + QStringLiteral("end");
  QTemporaryDir dir;
  const QString path = dir.filePath("many.xls");
  XlsWriter::write(path, QStringLiteral("ResultSheet"), rows);

  const SheetReader s(path);
  EXPECT_EQ(s.sheetName(), QStringLiteral("ResultSheet"));
  ASSERT_EQ(s.rowCount(), 3000);
  EXPECT_EQ(allCells(s, 3000, 3), rows);

  // A text needing three records, as another reader and ours read it.
  rows[2][2] = QString(9000, QChar(u'나'));
  XlsWriter::write(path, QStringLiteral("ResultSheet"), rows);
  const QJsonObject x = readWithXlrd(path);
  EXPECT_EQ(x.value("sheets").toArray(), QJsonArray({"ResultSheet"}));
  const QJsonArray cells = x.value("cells").toArray();
  ASSERT_EQ(cells.size(), 3000);
  QList<QStringList> got;
  for (const auto& row : cells) {
    QStringList texts;
    for (const auto& c : row.toArray()) texts << c.toArray().at(1).toString();
    got << texts;
  }
  EXPECT_EQ(got, rows);
  EXPECT_EQ(allCells(SheetReader(path), 3000, 3), rows);
}

TEST(XlsWriter, TextsLongerThanACellHoldsAreCutAndCounted) {
  // The format stores a text's length in 16 bits; Excel holds 32767 characters in a cell. A longer text
  // keeps its first 32767 (a record of 40,000 characters in a grid export), and the rest of the sheet
  // is written.
  QTemporaryDir dir;
  const QString path = dir.filePath("long.xls");
  const QString longText = QString(39999, u'가') + u'끝';
  // A surrogate pair standing across the limit goes whole.
  const QString pairAcross = QString(32766, u'x') + QStringLiteral("😀") + QStringLiteral("yy");
  QList<QStringList> rows = {{"번호", "내용", "영문", "다음"}, {"1", longText, pairAcross, "다음 칸"}};
  EXPECT_EQ(XlsWriter::write(path, QStringLiteral("ResultSheet"), rows), 2);
  QJsonArray cells = readWithXlrd(path).value("cells").toArray();
  ASSERT_EQ(cells.size(), 2);
  QJsonArray row = cells.at(1).toArray();
  ASSERT_EQ(row.size(), 4);
  EXPECT_EQ(row.at(1).toArray().at(1).toString(), longText.left(32767));
  EXPECT_EQ(row.at(2).toArray().at(1).toString(), QString(32766, u'x'));
  EXPECT_EQ(row.at(3).toArray().at(1).toString(), QStringLiteral("다음 칸"));
  const SheetReader cut(path);
  EXPECT_EQ(cut.cell(2, 2), longText.left(32767));
  EXPECT_EQ(cut.cell(2, 3), QString(32766, u'x'));

  // Texts of exactly the limit, in the two-byte and the one-byte form, are not cut.
  rows[1][1] = QString(32766, u'가') + u'끝';
  rows[1][2] = QString(32766, u'x') + u'y';
  EXPECT_EQ(XlsWriter::write(path, QStringLiteral("ResultSheet"), rows), 0);
  cells = readWithXlrd(path).value("cells").toArray();
  row = cells.at(1).toArray();
  EXPECT_EQ(row.at(1).toArray().at(1).toString(), rows[1][1]);
  EXPECT_EQ(row.at(2).toArray().at(1).toString(), rows[1][2]);
  // What we write, we read.
  EXPECT_EQ(allCells(SheetReader(path), 2, 4), rows);
}

TEST(SheetWriter, TextsLongerThanACellHoldsAreCutAndCounted) {
  QTemporaryDir dir;
  const QString path = dir.filePath("long.xlsx");
  const QString longText = QStringLiteral("000nam k\r\n") + QString(40000, u'마');
  EXPECT_EQ(SheetWriter::write(path, {{"isbn", "원본파일"}, {"9788912345678", longText}, {"9788912345679", "짧은 마크"}}, {0}),
            1);
  const SheetReader s(path);
  EXPECT_EQ(s.cell(2, 2), longText.left(32767));
  EXPECT_EQ(s.cell(3, 2), QStringLiteral("짧은 마크"));
  EXPECT_EQ(SheetFormat::cutCellsNote(1), QStringLiteral("32,767자가 넘는 셀 1개는 앞의 32,767자만 저장되었습니다."));
  EXPECT_EQ(SheetFormat::cutCellsNote(0), QString());
}

TEST(SheetReader, XlsClaimingAWholeSheetCostsWhatItHolds) {
  // A small file whose DIMENSIONS record claims 65,536 rows and 256 columns around its one cell: the
  // claim is a bound for its cells, not a table to make, so it reads in a few megabytes, as Excel
  // shows it (one cell).
  QTemporaryDir dir;
  const QString path = dir.filePath("claims.xls");
  XlsWriter::write(path, QStringLiteral("ResultSheet"), {{QStringLiteral("하나")}});
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  const QByteArray dims("\x00\x02\x0e\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x01\x00", 16);
  ASSERT_EQ(bytes.count(dims), 1);
  bytes.replace(dims, QByteArray("\x00\x02\x0e\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x01", 16));
  ASSERT_TRUE(f.seek(0));
  ASSERT_EQ(f.write(bytes), bytes.size());
  f.close();
  EXPECT_LT(QFileInfo(path).size(), 8192);
  EXPECT_EQ(ReadWithin(path, 16), QStringLiteral("read"));
  const SheetReader s(path);
  EXPECT_EQ(s.rowCount(), 1);
  EXPECT_EQ(s.colCount(), 1);
  EXPECT_EQ(s.cell(1, 1), QStringLiteral("하나"));
}

TEST(XlsWriter, FullSheetNeedsTheExtendedContainer) {
  // 65536 rows of numbers make a file of more than 109 FAT sectors (about 7 MB).
  QTemporaryDir dir;
  const QString path = dir.filePath("big.xls");
  XlsWriter::write(path, QStringLiteral("ResultSheet"), XlsWriter::kMaxRows, 8,
                   [](int r, int c) { return QString::number(qint64(r) * 8 + c); });
  EXPECT_GT(QFileInfo(path).size(), 109LL * 128 * 512);
  const SheetReader s(path);
  EXPECT_EQ(s.rowCount(), 65536);
  EXPECT_EQ(s.colCount(), 8);
  EXPECT_EQ(s.cell(1, 1), QStringLiteral("0"));
  EXPECT_EQ(s.cell(40000, 3), QStringLiteral("319994"));
  EXPECT_EQ(s.cell(65536, 8), QStringLiteral("524287"));

  try {
    XlsWriter::write(dir.filePath("too.xls"), QStringLiteral("ResultSheet"), XlsWriter::kMaxRows + 1, 1,
                     [](int, int) { return QStringLiteral("x"); });
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral(".xls 시트에는 65536행까지만 들어갑니다. 이 표는 65537행입니다."));
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("too.xls")));
}

TEST(SheetWriter, WorkbookReadsBack) {
  const QList<QStringList> rows = {
      {"ISBN", "서명", "가격", "수량", "비고"},
      {"0123456789", "한글 서명", "15000", "-3", "1,000"},
      {"9788912345678", "Title & <기호>", "12500.75", "0.1", "0123"},
      {"", "", "", "", ""},
      {"8912345678", "끝", "", "", "1e5"},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("list.xlsx");
  {
    QFile old(path);  // an existing file is replaced
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  SheetWriter::write(path, rows, {0});
  const SheetReader s(path);
  EXPECT_EQ(s.rowCount(), 5);
  EXPECT_EQ(s.colCount(), 5);
  EXPECT_EQ(allCells(s, 5, 5), rows);
  EXPECT_EQ(s.sheetName(), QStringLiteral("Sheet1"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"list.xlsx"}));

  // Which cells became numbers: xlsxwriter marks text cells with t="s".
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
  ASSERT_NE(z, nullptr);
  zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
  ASSERT_NE(f, nullptr);
  QByteArray xml(1 << 16, '\0');
  xml.truncate(zip_fread(f, xml.data(), xml.size()));
  zip_fclose(f);
  zip_close(z);
  EXPECT_TRUE(QString::fromUtf8(xml).contains(QRegularExpression("<c r=\"A3\" s=\"\\d+\" t=\"s\">")));  // text column
  EXPECT_TRUE(xml.contains("<c r=\"C3\"><v>12500.75</v></c>"));
  EXPECT_TRUE(xml.contains("<c r=\"E2\" t=\"s\">"));  // "1,000" stays text
  EXPECT_TRUE(xml.contains("<c r=\"E3\" t=\"s\">"));  // "0123" stays text
}

namespace {
// Names of the files a directory watch saw deleted and moved in.
struct DirWatch {
  explicit DirWatch(const QString& dir) {
    fd = inotify_init1(IN_NONBLOCK);
    EXPECT_GE(fd, 0);
    EXPECT_GE(inotify_add_watch(fd, QFile::encodeName(dir).constData(), IN_DELETE | IN_MOVED_TO), 0);
  }
  ~DirWatch() { close(fd); }
  QStringList events() {
    QStringList out;
    alignas(inotify_event) char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
      for (char* p = buf; p < buf + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        out << QStringLiteral("%1 %2").arg(e->mask & IN_DELETE ? "deleted" : "moved in", QString::fromUtf8(e->name));
        p += sizeof(inotify_event) + e->len;
      }
    }
    return out;
  }
  int fd = -1;
};

void writeOld(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("old");
}
QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}
}  // namespace

TEST(SheetWriter, ReplacesAnExportInOneStep) {
  // Never a moment without the file: the new one is renamed over the old, which is never deleted.
  QTemporaryDir dir;
  const QList<QStringList> rows = {{"ISBN", "서명"}, {"9788912345678", "한글"}};
  writeOld(dir.filePath("list.xlsx"));
  writeOld(dir.filePath("list.xls"));
  DirWatch watch(dir.path());
  SheetWriter::write(dir.filePath("list.xlsx"), rows, {0});
  XlsWriter::write(dir.filePath("list.xls"), QStringLiteral("ResultSheet"), rows, {0});
  const QStringList events = watch.events();
  EXPECT_TRUE(events.contains("moved in list.xlsx")) << events.join(", ").toStdString();
  EXPECT_TRUE(events.contains("moved in list.xls")) << events.join(", ").toStdString();
  EXPECT_FALSE(events.contains("deleted list.xlsx")) << events.join(", ").toStdString();
  EXPECT_FALSE(events.contains("deleted list.xls")) << events.join(", ").toStdString();
  EXPECT_EQ(SheetReader(dir.filePath("list.xlsx")).cell(2, 2), QStringLiteral("한글"));
  EXPECT_EQ(SheetReader(dir.filePath("list.xls")).cell(2, 2), QStringLiteral("한글"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"list.xls", "list.xlsx"}));
}

TEST(SheetWriter, FullDiskSaysNoSpaceAndKeepsTheOldFile) {
  QTemporaryDir dir;
  QList<QStringList> rows;
  for (int r = 0; r < 3000; ++r) {
    QStringList row;
    for (int c = 0; c < 4; ++c) row << QString::number(qHash(r * 4 + c, 7u), 16) + QString::number(qHash(r, 11u), 16);
    rows << row;
  }
  QString why;
  const auto got = TestKit::OnSmallDisk(dir.path(), [&] {
    QStringList out;
    const QString xlsx = dir.filePath("list.xlsx"), xls = dir.filePath("list.xls");
    writeOld(xlsx);
    writeOld(xls);
    for (const QString& path : {xlsx, xls}) {
      try {
        if (path == xlsx)
          SheetWriter::write(path, rows);
        else
          XlsWriter::write(path, QStringLiteral("ResultSheet"), rows);
        out << QStringLiteral("written");
      } catch (const AppError& e) {
        out << e.message();
      }
      out << QString::fromLatin1(contents(path));
    }
    out << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ');
    return out;
  }, &why);
  if (!got) GTEST_SKIP() << why.toStdString();
  EXPECT_EQ(*got,
            QStringList({QStringLiteral("\"%1\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다").arg(dir.filePath("list.xlsx")),
                         "old",
                         QStringLiteral("\"%1\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다").arg(dir.filePath("list.xls")),
                         "old", "list.xls list.xlsx"}));
}
