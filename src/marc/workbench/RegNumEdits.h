#pragma once
// Registration numbers, acquisition numbers, shelf marks and prices from a worksheet, written into the
// records of the work bench's rows that share the worksheet row's ISBN (or its twin).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TRegNumEdits {
 public:
  // Where one item goes: a tag (empty: the item is off), a subfield code and the indicators of a new
  // field (already as written: a blank for "b").
  struct Item {
    QString tag, code, ind1 = QStringLiteral(" "), ind2 = QStringLiteral(" ");
  };
  struct Settings {
    Item reg, acq, shelf;
  };
  // One worksheet row (columns A to G) as read.
  struct SheetRow {
    QString no, isbn, title, acq, price, reg, shelf;
  };

  // The indicator an indicator box stands for: "b" or nothing is a blank, else its first character.
  static QString Indicator(const QString& boxText);
  // The message of the first check the settings fail, or "".
  static QString Check(const Settings& settings);

  explicit TRegNumEdits(const Settings& settings);
  // Writes the row's registration number, shelf mark, acquisition number and price (each only when its
  // cell is not empty) and puts the lines in tag order. A line whose tag is no number, met where a new
  // field is placed, throws AppError. True when the registration number was written.
  bool apply(QStringList& lines, const SheetRow& row) const;

 private:
  Settings s_;
};

// Rows 2 to the last of the first worksheet of a workbook, cells A to G as read (untrimmed). Throws
// AppError when the file is missing, no workbook, or holds an error value in those cells. progress is
// told the rows read so far and their number.
QList<TRegNumEdits::SheetRow> ReadRegNumSheet(const QString& fileName,
                                              const std::function<void(int done, int total)>& progress = {});

// The rows of the work bench by ISBN: the first row whose ISBN, or its twin, has the key of the text or
// of the text's twin (IsbnLookupKeys), however either was written.
class TIsbnRows {
 public:
  explicit TIsbnRows(const QStringList& isbns);
  // The row, or -1 (also for a text that holds no number).
  int find(const QString& isbn) const;

 private:
  QHash<QString, int> index_;
};
