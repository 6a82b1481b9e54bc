#pragma once
// Workbooks built to break a sheet reader, as a hostile sender or a careless one would make them,
// each a few kilobytes on disk: the reader's tests, the windows' tests and the fuzzer's seeds use the
// same ones. Every writer returns false when the file could not be written.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace HostileSheets {

// ---- .xlsx ----

// A zip of the named parts; `stored` keeps them uncompressed.
bool WriteZip(const QString& path, const QList<QPair<const char*, QByteArray>>& parts, bool stored = false);

// A workbook of one worksheet holding the given <row> elements and the given <si> shared strings;
// cell format 1 (s="1") shows a date. Given `styles`, the styles part holds them instead; `after`
// follows the sheet data inside the worksheet.
bool WriteXlsx(const QString& path, const QByteArray& rows, const QByteArray& shared = {}, const QByteArray& styles = {},
               const QByteArray& after = {});
// A title in A1 and a value in the sheet's last cell, XFD1048576.
bool XlsxFarCell(const QString& path);
// A title in A1 and, in column A from row 2, `cells` cells that all refer to one shared text of
// `chars` characters.
bool XlsxLongSharedText(const QString& path, int chars, int cells);
// The rows of texts from A1 on, and a stray formatted empty cell far below them (AZ60000), as a
// careless sheet has one.
bool XlsxWithStrayCell(const QString& path, const QList<QStringList>& rows);
// An order list as a clerk makes one: the titles in row 1, `lines` copies of `line` below them, and
// in column formulaCol (from 1) a formula filled down to the sheet's last row, as Excel's fill handle
// leaves it: one shared formula, its cached value the line's number there and 0 below the lines.
bool XlsxFilledDownFormula(const QString& path, const QStringList& titles, const QStringList& line, int lines,
                           int formulaCol);
// A number format whose code of `chars` characters is walked whole to tell it is no date, used by
// `formats` cell formats, and a number in A1 shown by the last of them.
bool XlsxLongFormatCode(const QString& path, int chars, int formats);
// Elements nested `depth` deep after the sheet data, and a number in A1.
bool XlsxDeepNesting(const QString& path, int depth);
// A number in A1 whose cell carries one attribute (or, with text, an inline text) of `bytes` bytes.
bool XlsxLongToken(const QString& path, qint64 bytes, bool text = false);
// A plain list as a clerk keeps one, `cols` columns wide: titles in row 1 and `lines` lines below,
// each holding a value in every column: its number in A, then in turn an ISBN (a number) and a title
// (a shared text). Large lists are written without being held whole.
bool XlsxPlainList(const QString& path, int lines, int cols);
// The text of that list's cell: line 0 is the titles' row, columns count from 1.
QString PlainListCell(int line, int col);
// The serials in row 1, each in a cell formatted as a date ("NaN", "INF" and "-INF" as Excel's own
// readers take them).
bool XlsxDateSerials(const QString& path, const QStringList& serials);

// ---- .xls (BIFF8 in a compound file) ----

QByteArray XlsRecord(quint16 type, const QByteArray& body);
QByteArray XlsDimensions(int rows, int cols);
QByteArray XlsLabelSst(int row, int col, quint32 string);
QByteArray XlsNumber(int row, int col, double value, int xf = 0);
// The shared string table (SST and the CONTINUE records it runs on into).
QByteArray XlsSst(const QStringList& strings);
// A worksheet: its BOF, the records, its EOF.
QByteArray XlsWorksheet(const QByteArray& records);
// The workbook: globals (BOF, the given records, cell formats 0 General and 1 a date, one sheet entry
// per element of `entries`, EOF), then the sheets. Each entry points at a sheet (by its index) and at
// a byte offset inside it (0: its BOF).
bool WriteXls(const QString& path, const QByteArray& globals, const QList<QByteArray>& sheets,
              const QList<QPair<int, int>>& entries);

// A title in A1 and a value in the sheet's last cell, IV65536.
bool XlsFarCell(const QString& path);
// A title in A1 and `cells` cells in column A referring to one shared text of `chars` characters.
bool XlsLongSharedText(const QString& path, int chars, int cells);
// `entries` sheet entries all naming one worksheet of `rows` numbered rows.
bool XlsManyEntries(const QString& path, int entries, int rows);
// A second sheet entry pointing at a worksheet that lies inside the first one's records.
bool XlsOverlappingSheets(const QString& path);
// A title in A1 and in A2 a formula whose text result has `chars` characters (in a STRING record and
// the CONTINUE records after it); with `cut`, the CONTINUE records are missing.
bool XlsLongFormulaText(const QString& path, int chars, bool cut = false);
// A number format whose code of `chars` characters (at most 8,000) is walked whole to tell it is no
// date, and `rows` (at most 65,536) rows of five numbers shown by it.
bool XlsLongFormatCode(const QString& path, int chars, int rows);
// The serials in row 1, each in a NUMBER cell formatted as a date.
bool XlsDateSerials(const QString& path, const QList<double>& serials);

// The long-text workbook of both formats, written into dir: each file with the error text the reader
// refuses it with.
QList<QPair<QString, QString>> RefusedWorkbooks(const QString& dir);
// The far-cell workbook of both formats, written into dir: the far cell lies outside the lines of
// every window, which read none.
QStringList FarCellWorkbooks(const QString& dir);

}  // namespace HostileSheets
