#pragma once
// What makes two rows of a stored table the same, declared once per table: the key columns and how each
// key is made from what a clerk or a sheet wrote, the office whose rows count, and what a row lacking that
// key is found by. Every store asks its table through this before storing a row again, and every edit
// that could make a row the same as another asks it too; no window writes a look-up of its own.
#include <QList>
#include <QString>
#include <QStringList>

class SqlConnection;

namespace SameRow {

enum class Form {
  Text,  // trimmed, compared as the table's collation compares (case and trailing blanks aside)
  Isbn,  // the ISBN's key (IsbnKey), found under its key and its twin
  Exact, // as written, byte for byte (a note's text: another letter case or blank is another note)
};

struct Column {
  QString name;
  Form form = Form::Text;
  // False for a text that may be empty and still tells rows apart (a line without a customer is one
  // with the empty customer); true: a row without it lacks the key.
  bool required = true;
  // The column a look-up compares, where the table keeps the key of this one beside it (the ISBNKEY of
  // MARCTEXT and MARCSCH, the key of an ISBN stored as it was written); empty: this column itself.
  QString keyColumn = {};
  const QString& comparedColumn() const { return keyColumn.isEmpty() ? name : keyColumn; }
};

struct Rule {
  QString table;
  QString rowKey;        // the table's own key: a row being edited is never found as its own twin
  QList<Column> key;
  QList<Column> second;  // what a row lacking the key is found by; empty: such a row cannot be found
  // The column naming the office whose rows are looked at, as the office declaration (OfficeTables) names
  // it for the table; empty: every office's.
  QString office;
  // How the question names each way a row was found, and why a row could not be looked for.
  QString byKey;         // "같은 주문처와 ISBN으로"
  QString bySecond;      // "ISBN이 없어 같은 주문처와 서명으로"
  QString lacking;       // "ISBN도 서명도 없어"
};

// Every stored table a clerk's work adds rows to.
enum class Table {
  OrderLines,     // OrderDetailMng_2: order registration
  Stock,          // VorevAro: the stock upload, receipt, release from stock
  Catalogue,      // BookMng: new published books, the search services' saves
  NewBookOrders,  // BookOrder: orders between offices
  Schools,        // DLSMng, by the school's name
  SchoolLogins,   // DLSMng, by the portal id
  Suppliers,      // BALJUCOM
  Bookdata,       // BOOKDATA: the bibliographic upload
  InfoBook,       // INFO_BOOK: the direct upload
  Records,        // MARCTEXT: import, new record, conversion, apply
  CreatorRecords, // MARCSCH (with MARCFILE): the single-record creator
  Projects,       // projectMng: joint-work projects, by office and name
  ProjectCodes,   // projectMng: by the code that ties a project's rows in its three tables
  NamedLists,     // MARCTEMP: the work bench's named lists
  SalesNotes,     // FOLIOARK_USER_HISTORY
  Accounts,       // USER_INFO_C
  ProgramUsers,   // FOLIOARK_USER_PRG
  Offices,        // FOLIOARK_USER
};

const Rule& Of(Table table);
QList<Table> Tables();

// The value a column stores for what was written: the key of an ISBN, a trimmed text.
QString Stored(const Column& column, const QString& written);

// One row to look for: the values of the rule's key columns and of its second columns, as written.
struct Probe {
  QStringList key;
  QStringList second;
  QString self;  // the row key of the stored row this one is (an edit); empty for a new row
};

enum class Match { New, ByKey, BySecond, Unfindable };

struct Found {
  QList<Match> match;  // per probe
  QList<int> byKey;
  QList<int> bySecond;
  QList<int> unfindable;
  // Per probe, how many stored rows (by the rule's row key) it was found by; 0 when none.
  QList<int> count;
  // Per probe, the row keys of those rows, in the order of the keys (numbers as numbers), as far as the
  // server lists them in one text; none when it was found by none.
  QList<QStringList> keys;
  // Found by either key, in probe order.
  QList<int> stored() const;
};

// Whether a probe holds the rule's key, its second key, or neither.
bool HasKey(const Rule& rule, const Probe& probe);
bool HasSecond(const Rule& rule, const Probe& probe);

// Which of the probes the table holds already, a few hundred probes to a statement. office: the code of
// the office whose rows count, where the rule names an office column.
Found Look(SqlConnection& db, const Rule& rule, const QString& office, const QList<Probe>& probes);

}  // namespace SameRow
