#pragma once
// Author-mark tables: the ordered in-memory copies the data module keeps of the three range tables,
// the lookups over them, and the exact-key statements of the other tables.
#include <QString>
#include <vector>

class SqlConnection;

// An ordered copy of one range table (gubun -> code), read whole over a connection. Closed until opened.
class TAuthorCodeCache {
 public:
  struct Row {
    QString gubun;
    QString code;
  };

  // tableName must be one of CARTER_AUTHORCODE, JANGILSE_AUTHORCODE, ORIENT_AUTHORCODE.
  TAuthorCodeCache(SqlConnection* connection, const QString& tableName);

  bool Active() const { return active_; }
  void Open();     // reads every row; no-op when open
  void Close();
  void Refresh();  // reads every row again (opens when closed)
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  const QString& TableName() const { return table_; }

  // The code of the row whose gubun equals key, else of the greatest gubun below key, else (key before
  // every row) of the first row. Ordinal comparison. Empty when the table is empty.
  QString NearestCode(const QString& key) const;

 private:
  SqlConnection* connection_;
  QString table_;
  bool active_ = false;
  std::vector<Row> rows_;  // ordinal order of gubun
};

// Where the lookups find the data module's caches; the data module installs its own and clears them
// when it goes. Not owned.
namespace AuthorCodeCaches {
void install(TAuthorCodeCache* cutter, TAuthorCodeCache* jangilse, TAuthorCodeCache* orient);
void clear();
}  // namespace AuthorCodeCaches

// Nearest-key lookups; each refreshes its cache from the table first, so changes count at once.
QString JangilseAuthorCode(const QString& Key);
QString OrientAuthorCode(const QString& Key);
QString CutterAuthorCode(const QString& Key);  // code trimmed

// Exact-key statements. table: LEEJAESHUL2_AUTHORCODE, LEEJAESHUL5_AUTHORCODE or LEEJAESHUL6_AUTHORCODE.
// Each gives the code of the first matching row, or the empty text when there is none.
QString LeejaeshulAuthorCode(SqlConnection& db, const QString& table, const QString& key);
QString FirstCharAuthorCode(SqlConnection& db, const QString& character);
