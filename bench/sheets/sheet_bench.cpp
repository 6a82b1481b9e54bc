// The workbook reading benchmark's two halves:
//   sheet_bench gen OUT.xlsx [ROWS]   writes a title row and ROWS data rows (default 10000) of 101
//                                     columns as an order or upload sheet holds them
//   sheet_bench read FILE             reads the first sheet and takes every cell's text, as the
//                                     loading windows do; prints the cells and characters seen
#include <xlsxwriter.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/AppError.h"
#include "platform/SheetReader.h"
#include "platform/XlsWriter.h"

namespace {
constexpr int kCols = 101;

int generate(const char* path, int rows) {
  lxw_workbook* wb = workbook_new(path);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "주문");
  lxw_format* date = workbook_add_format(wb);
  format_set_num_format(date, "yyyy-mm-dd");
  std::mt19937 rnd(11);
  auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  static const char* words[] = {"역사", "과학", "동화", "소설", "그림책", "수학", "여행", "요리", "철학", "음악"};
  char text[128];
  for (int c = 0; c < kCols; ++c) {
    std::snprintf(text, sizeof text, "항목%d", c);
    worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), text, nullptr);
  }
  for (int r = 1; r <= rows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const auto col = static_cast<lxw_col_t>(c);
      switch (c % 8) {
        case 0: worksheet_write_number(ws, r, col, 9788900000000.0 + pick(100000000), nullptr); break;  // ISBN
        case 1:  // a title of its own
          std::snprintf(text, sizeof text, "%s %s %d권", words[pick(10)], words[pick(10)], r);
          worksheet_write_string(ws, r, col, text, nullptr);
          break;
        case 2:  // one of 500 authors
          std::snprintf(text, sizeof text, "저자%03d", pick(500));
          worksheet_write_string(ws, r, col, text, nullptr);
          break;
        case 3:  // one of 100 publishers
          std::snprintf(text, sizeof text, "출판사 %02d", pick(100));
          worksheet_write_string(ws, r, col, text, nullptr);
          break;
        case 4: worksheet_write_number(ws, r, col, pick(450) * 100 + 5000, nullptr); break;  // price
        case 5: worksheet_write_number(ws, r, col, 45292 + pick(365), date); break;         // 2024
        case 6: worksheet_write_number(ws, r, col, pick(10000) / 100.0, nullptr); break;     // rate
        default: worksheet_write_number(ws, r, col, 1 + pick(19), nullptr); break;           // copies
      }
    }
  }
  const lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) {
    std::fprintf(stderr, "%s\n", lxw_strerror(err));
    return 1;
  }
  return 0;
}

int read(const char* path) {
  try {
    const SheetReader sheet(QString::fromLocal8Bit(path));
    qint64 cells = 0, chars = 0;
    for (int r = 1; r <= sheet.lastRow(); ++r) {
      for (int c = 1; c <= sheet.lastCol(); ++c) {
        const QString text = sheet.cell(r, c);
        cells += !text.isEmpty();
        chars += text.size();
      }
    }
    std::printf("%d rows, %lld cells, %lld characters\n", sheet.lastRow(), static_cast<long long>(cells),
                static_cast<long long>(chars));
    return 0;
  } catch (const AppError& e) {
    std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    return 1;
  }
}
// The same cells as an .xls workbook, for reading the two formats side by side.
int toXls(const char* from, const char* to) {
  try {
    const SheetReader sheet(QString::fromLocal8Bit(from));
    XlsWriter::write(QString::fromLocal8Bit(to), QStringLiteral("Sheet1"), sheet.lastRow(), sheet.lastCol(),
                     [&sheet](int r, int c) { return sheet.cell(r + 1, c + 1); });
    return 0;
  } catch (const AppError& e) {
    std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    return 1;
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "toxls") == 0) return toXls(argv[2], argv[3]);
  if (argc >= 3 && std::strcmp(argv[1], "gen") == 0) return generate(argv[2], argc > 3 ? std::atoi(argv[3]) : 10000);
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return read(argv[2]);
  std::fprintf(stderr, "usage: sheet_bench gen OUT.xlsx [ROWS] | sheet_bench toxls IN.xlsx OUT.xls | sheet_bench read FILE\n");
  return 2;
}
