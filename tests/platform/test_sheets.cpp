// Workbook reading and writing: the committed fixtures, hand-built .xlsx parts, the grid export
// read back by freexl and by python3-xlrd, and SheetWriter read back by SheetReader.
#include <freexl.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "AppError.h"
#include "SheetFormat.h"
#include "SheetReader.h"
#include "SheetWriter.h"
#include "TestDb.h"
#include "XlsWriter.h"

namespace {
QString fixture(const QString& name) { return TestDb::sourcePath(QStringLiteral("tests/fixtures/sheets/") + name); }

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
      EXPECT_EQ(e.message(), QStringLiteral("Cell J7 holds the error value #N/A"));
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
    EXPECT_EQ(s.cell(3, 2), QStringLiteral("a"));  // cells stay addressed from A1
    EXPECT_EQ(s.cell(5, 3), QStringLiteral("b"));
  }
}
