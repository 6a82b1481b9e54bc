#pragma once
// The record searches of the work bench: the detail search (a count, then the 50 newest records), the
// ISBN list search (prepared once, re-bound per ISBN or per list of ISBNs), and the search of the ISO
// record table.
// Every value is bound; LIKE patterns are made here as "%" + text + "%".
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>

#include "marc/workbench/BenchRow.h"
#include "platform/Rows.h"

class SqlConnection;

namespace Bench {

// The fields of the detail search, trimmed.
struct DetailQuery {
  QString isbn, title, author, publisher, year, dateFrom, dateTo;
  static DetailQuery trimmed(const DetailQuery& typed);
  bool empty() const;
  // What the search looked for, as the result label tells it.
  QString description() const;
};

// The number of stored records, as the records' triggers keep it.
qint64 CountAllRecords(SqlConnection& db);
// The number of matching records; a word of the title, author or publisher is looked up through the
// records' pair tables and re-checked with its LIKE, so the number is that of a plain LIKE.
qint64 CountMatches(SqlConnection& db, const DetailQuery& q);
struct DetailCounts {
  qint64 all = 0, matches = 0;
};
// Both numbers.
DetailCounts CountRecords(SqlConnection& db, const DetailQuery& q);
// The rows of the 50 newest matching records (by REGDATE, then NO), stored values as they are. With the
// number of matches known (else -1) the server is kept from reading the table newest first row by row
// for a few matches. Words are found as CountMatches finds them.
Rows DetailRows(SqlConnection& db, const DetailQuery& q, qint64 matches = -1);
// The rows of the ISO record table matching the fields: ISBN (by the key the table keeps of the stored one,
// ISBNKEY, however it was stored) and dates on MARCFILE, title (its title key column), author, publisher and
// year on MARCSCH; every value trimmed; column 21 the record as stored.
Rows IsoTableRows(SqlConnection& db, const DetailQuery& q);

// The ISBN list search: the first stored record of an ISBN or its twin (by the key the table keeps of each
// stored ISBN, ISBNKEY), in all offices or in one, in the order of that key's index (key, office, NO). The statement is prepared once and re-bound for every
// ISBN.
class IsbnListSearch {
 public:
  // With myOffice only the records of that office, else those of every office.
  IsbnListSearch(SqlConnection& db, bool myOffice, const QString& office = {});
  // The row for one ISBN (trimmed by the caller): the found record's row (with trimAll every value
  // trimmed), or the not-found row. The ISBN is looked up by its key and twin (IsbnLookupKeys); a text
  // that holds no number finds nothing. Throws SqlError when the database refuses.
  QStringList row(const QString& isbn, bool* found = nullptr, bool trimAll = true);
  bool find(const QString& isbn, StoredRecord& out);

 private:
  SqlConnection& db_;
  QSqlQuery query_;
  bool prepared_ = false;
  QString sql_;
  bool myOffice_;
  QString office_;
};

// The same search over a list of ISBNs with one statement per kChunk of them: for every ISBN the very
// record IsbnListSearch finds. A long list then waits for few round trips to the server instead of one
// per line. The statement is prepared once; a shorter list repeats its last ISBN.
class IsbnChunkSearch {
 public:
  static constexpr int kChunk = 100;
  IsbnChunkSearch(SqlConnection& db, bool myOffice, const QString& office = {});
  // The row of every ISBN (trimmed by the caller) as IsbnListSearch::row gives it, in the same order;
  // one that holds no number is not looked up. found[i] tells whether isbns[i] found a record. Throws SqlError when
  // the database refuses.
  QList<QStringList> rows(const QStringList& isbns, QList<bool>* found = nullptr, bool trimAll = true);

 private:
  // Looks up at most kChunk ISBNs, each given as its look-up keys (never none); records[i] is set where
  // found[i].
  void findChunk(const QList<QStringList>& keys, QList<StoredRecord>& records, QList<bool>& found);

  SqlConnection& db_;
  QSqlQuery query_;
  bool prepared_ = false;
  QString sql_;
  bool myOffice_;
  QString office_;
};

// Said when "미검색목록 저장" follows an ISBN list search that went through `searched` of its `total`
// ISBNs only: the misses among the rest are not in the memo.
QString IsbnListUnfinishedText(int total, int searched);

}  // namespace Bench
