#pragma once
// The rows of a grid that its window's work has stored, followed through sorts, moves and removals; a grid
// filled anew forgets them. A window whose work stores rows asks before storing any of them again, and
// after a stop says which rows went in and goes on from the first one that did not.
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <vector>

class Grid;

class StoredRows {
 public:
  explicit StoredRows(const Grid* grid);

  void add(int row);
  void add(const QList<int>& rows);
  void clear();
  // The rows among `rows` that were stored before, in their order.
  QList<int> among(const QList<int>& rows) const;

  // The rows of `rows` (in the order they are stored) to store now. All of them when none was stored
  // before; otherwise the user is asked: to go on with the rest from the first row not stored, or, when
  // that is declined or nothing is left, to store every row again (asked with 아니오 ready). Empty when
  // nothing is to be stored.
  QList<int> choose(const QList<int>& rows) const;
  // The same for rows of which `before` (among them, in their order) were stored already, wherever that
  // is known from: `rest` asks to store only the others (not asked when none is left), `again` (asked
  // with 아니오 ready when that is declined) to store every row.
  static QList<int> Choose(const QList<int>& rows, const QList<int>& before, const QString& rest,
                           const QString& again);
  // The rows of `rows` not in `before`, in their order.
  static QList<int> Rest(const QList<int>& rows, const QList<int>& before);

  // Grid rows (from 0) as the user counts them, in ranges: "1~500, 503번째 행"; the first few ranges,
  // then how many rows more.
  static QString RangesText(QList<int> rows);
  // What a store that stopped went through, a line each: the rows stored, those that may be stored (the
  // reply to the commit was lost), those not stored, and, with goesOn, that storing again goes on from
  // the first of those.
  static QString StopText(const QList<int>& stored, const QList<int>& unknown, const QList<int>& notStored,
                          bool goesOn);

 private:
  const Grid* grid_;
  std::vector<QPersistentModelIndex> rows_;
};
