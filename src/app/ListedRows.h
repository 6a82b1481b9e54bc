#pragma once
// What a list of many rows showed of a declared table's columns (FormEdit), which its writes over those rows
// go by.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/FormEdit.h"
#include "platform/Rows.h"

namespace FormEdit {

class ListedRows;

// How a list of many rows reads what it shows of a rule's columns: as their values, most of which it
// reads for its own cells anyway, not as their state (LoadedColumns has the server hash every column of
// every row). The state a write compares is made of the values only for the rows written.
class ListedColumns {
 public:
  // selected: the list's own select expressions, each named by the word that ends it ("A.odbalju",
  // "format(odprice,2) odprice"); the rule's columns among them are read from there.
  ListedColumns(Table table, const QStringList& selected, const QString& alias = {});
  // The select list: the list's own expressions, then the rule's columns they lack (qualified by alias).
  QString select() const;
  // Takes the columns select() added off each row read with it, keeping what each row showed (by key).
  ListedRows take(Rows& rows) const;

 private:
  Table table_;
  QStringList selected_;
  QStringList added_;  // qualified
  QList<int> at_;      // each declared column's place in a row read by select()
  int keyAt_ = -1;
  int nameAt_ = -1;
};

// What a list showed of each row it lists, by key: what its writes over those rows go by.
class ListedRows {
 public:
  ListedRows() = default;
  explicit ListedRows(Table table) : table_(table) {}
  bool contains(const QString& key) const;
  qsizetype size() const;
  // The keys of the rows it holds.
  QStringList keys() const;
  // The row as the list showed it, as a form holds what it loaded; empty for a row the list does not hold.
  Loaded value(const QString& key) const;
  // The row as the list shows it after a write of its own (the state as the write left it).
  void insert(const QString& key, const Loaded& shown);
  // After a write of `columns` of a listed row: those as `now` has them, the others as the list shows
  // them (Adopt). Nothing for a row the list does not hold.
  void adopt(const QString& key, const Loaded& now, const QStringList& columns);
  // Adds the rows of another list read alongside (a list made of several searches).
  void unite(const ListedRows& other);

 private:
  friend class ListedColumns;
  // The row of the values read under that key; -1 for none. The index is made at the first look-up: most
  // lists are read and never written from.
  qsizetype rowOf(const QString& key) const;

  // A declared column's value in row r as read.
  const QString& readValue(qsizetype r, int column) const;

  Table table_ = Table::PurchaseAttempts;
  // The rows as the list read them (shared with the list's own, not copied), and the values of the columns
  // read after the list's own, row after row; where each declared column, the key and the name stand in them.
  Rows rows_;
  QStringList added_;
  qsizetype own_ = 0, addedPerRow_ = 0;
  QList<int> at_;
  int keyAt_ = -1;
  int nameAt_ = -1;
  mutable QHash<QString, qsizetype> index_;
  QHash<QString, Loaded> written_;  // rows as the list's own writes left them (an empty state: not held)
};

}  // namespace FormEdit
