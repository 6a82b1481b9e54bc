#pragma once
// What a form loaded of a stored row, declared once for every table a window loads into a form and writes
// back: the row's key, the columns the form writes (each as the clerk knows it), and the state that stands
// for them as loaded (the server's MD5 of each column's bytes, so that a change of letter case counts too;
// NULL as the empty text a form shows for it).
// Every write of a stored row that a window makes (a form, a popup, a typed cell, a batch over ticked rows,
// an upload or delete of rows listed from the table) goes through Update, Delete or SaveRows, which make
// the statement from the declaration alone: only over the state the window showed, compared in the write
// itself; when another station changed the row since, the clerk is told which columns and asked, 아니오
// ready, and nothing is written unless the clerk says 예.
// A write that puts back nothing a window showed is declared in UnshownWrites, with why.
// The declaration's rooms: the rows a list shows (ListedRows.h), the station's own work (OwnWork.h), the
// questions' texts (FormEditTexts.h) and the writes that put back nothing shown (UnshownWrites.h), each
// included at the end of this header, so that a window includes this one.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

#include "app/Panel.h"
#include "platform/Rows.h"
#include "platform/SqlConnection.h"

struct TLoginContext;

namespace FormEdit {

struct Column {
  QString name;
  QString caption;      // as the clerk knows it from the form
  // A password or a sealed value, or a whole record no question could show: named when changed, never shown.
  bool secret = false;
};

struct Rule {
  QString table;
  QString key;         // the row key the form names the row by
  QString caption;     // what the row is, in the clerk's words
  QString nameColumn;  // what tells the clerk which row it is
  QList<Column> columns;
  // Written by the write itself beside the compared columns (an edit time), never shown as the row's
  // content and never compared.
  QStringList stamps;
  // The edit keeps to the login office's rows, by the office declaration's condition (OfficeTables).
  bool office = false;
};

// Every table a window loads into a form and writes back.
enum class Table {
  Schools,         // DLSMng: the school register
  Suppliers,       // BALJUCOM: the supplier register and the quotation setup
  Offices,         // FOLIOARK_USER: the office console's office
  ProgramUsers,    // FOLIOARK_USER_PRG: the office console's program user
  Accounts,        // USER_INFO_C: the account console
  SalesNotes,      // FOLIOARK_USER_HISTORY: the sales notes
  OrderLineBooks,  // OrderDetailMng_2: the order line's book details editor
  Stock,           // VorevAro: the stock row editor, and the stock rows a list uploads or deletes
  // OrderDetailMng_2: an order line's purchase attempts as the order desk's line grids list them (the
  // suppliers and times typed or set there, the reasons window's reasons and memos), with the steps that
  // follow them (receipt, release, payment), which the lists' cancels and batch marks go over too.
  PurchaseAttempts,
  // OrderDetailMng_2: the whole order line, its order and every step's marks: the order registration's
  // deletes of listed lines, and the payments.
  WholeOrderLines,
  Requests,        // FOLIOARK_Req_User: the office console's mark of a request as dealt with
  // MARCSCH: the single-record creator's stored records as its list shows them, deleted with their record.
  MarcSearchRows,
  // MARCFILE: the record of such a search row, as the creator's memo shows it.
  IsoRecords,
  // MARCFILE of the second MARC database: a record as the download form there lists it.
  SecondRecords,
  // MARCSCH of the second MARC database: the search row the download form's ISBN search reads beside it.
  SecondSearchRows,
};
QList<Table> Tables();
const Rule& Of(Table table);
// The first declared table of that name; AppError for one not declared.
Table TableNamed(const QString& name);
// The names of the rule's columns, in its order.
QStringList Columns(Table table);

// What a form loaded of a row: its key, its name and its state, as one statement read them.
struct Loaded {
  QString key;
  QString name;
  QString state;  // empty: nothing loaded
  bool isEmpty() const { return state.isEmpty(); }
  bool operator==(const Loaded&) const = default;
};
using LoadedRows = QHash<QString, Loaded>;  // by key

// The two columns a load reads beside the row's own ("... as formstate, ... as formname"), last in its
// select list; alias qualifies the table's columns.
QString LoadedColumns(Table table, const QString& alias = {});
// Takes them off the end of a row read with them; keyAt is the index of the row key among the row's values.
Loaded TakeLoaded(Row& row, int keyAt);
// The same for every row of a list.
LoadedRows TakeLoaded(Rows& rows, int keyAt);
// Takes them out of values read by name (formstate, formname).
Loaded TakeLoaded(ColumnValues& values, const QString& key);

// The row as stored now, as a load would read it: after a window stored a new row, the state its form
// now shows. Empty when there is no such row (of the login office, for a table of an office).
Loaded StoredNow(SqlConnection& db, Table table, const QString& key, const TLoginContext* login = nullptr);

// Asks the clerk, 아니오 ready; true for 예. An empty Ask refuses (the question becomes an AppError).
using Ask = std::function<bool(const QString&)>;
Ask AskTheClerk();

// What became of one try of an edit.
struct Outcome {
  bool stored = false;
  Loaded now;        // the row as stored after the write, or as found changed
  QString question;  // when found changed: what changed, as the clerk is asked about it
};

// What a write sets: each a declared column or stamp of the rule, and its value.
using Values = std::vector<std::pair<QString, QVariant>>;

// The values of binds named ":" + column.
Values ValuesOf(const Binds& binds);

// Writes `values` into the row keyed `key`, over the state `over` loaded: the statement names the row by
// its key, and by the login office's condition where the rule keeps to an office, and compares the state
// of exactly the written columns (stamps aside). When it matches no row, the row is read again: a row
// changed since gives the outcome with the question; a row gone throws AppError(GoneText), naming it. Runs
// in one transaction with the read of the state written (in the caller's, when one is open). Refuses
// (AppError) a form that loaded nothing or another row, and a column the rule does not declare. alsoCompared:
// declared columns compared beside the written ones, as RowWrite::alsoCompared.
Outcome Update(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over, qint64 key,
               const Values& values, const QStringList& alsoCompared = {});
// Deletes the row keyed `key` over the state `over` read of every declared column, as Update writes.
// A stored outcome has an empty `now`.
Outcome Delete(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over, qint64 key);

enum class Written { Stored, Declined };
// Runs attempt over the form's loaded state until it stores or the clerk declines: a row changed since is
// asked about (ask), and 예 runs attempt again over the state just seen (asked again when it changed once
// more). loaded becomes the state written; on 아니오 it stays as it was. attempt takes its locks and
// transaction and lets them go before it returns, so that no question waits while they are held.
Written Save(Loaded& loaded, const Ask& ask, const std::function<Outcome(const Loaded& over)>& attempt);

// One row of a batch over listed rows: the state its list read (its key among it), and what is written
// (Delete when `remove`).
struct RowWrite {
  Loaded over;
  Values values;
  bool remove = false;
  // Declared columns compared beside the written ones: what the list showed that the write stands on
  // (a supplier set over an attempt the list showed open).
  QStringList alsoCompared = {};
  // With `remove`: the same row's parts in other declared tables under the same key (a record's search row
  // beside the record), each with the state its list read. Every part, the row itself among them, is read
  // under its lock and compared first; only when none changed since do they all go, in one transaction, and
  // the changes of all are asked about together. A part whose state is empty was read as not there (as a
  // list's outer join reads it): a row of it stored since is a change of each column it fills. A part not
  // there now is passed over; the row is gone when no part is there.
  QList<std::pair<Table, Loaded>> alongside = {};
};
struct RowsOutcome {
  QList<int> stored;    // indexes of the rows written (or deleted)
  QList<int> declined;  // changed since, and the clerk said 아니오: nothing written
  QList<int> gone;      // deleted since: nothing written
  QString goneText;     // naming them, empty when none
};
// Writes each row over the state its list read, each round in a transaction of its own (the caller holds
// none, since the clerk may be asked). Rows another station changed since are named together in one
// question, 아니오 ready: 예 writes them over the state just read (asked again when one changed once more),
// 아니오 writes none of them; the others are written either way. A stored row's `over` becomes its state
// as written. An empty Ask refuses: the question becomes an AppError after the unchanged rows are written.
RowsOutcome SaveRows(SqlConnection& db, Table table, const TLoginContext* login, QList<RowWrite>& rows,
                     const Ask& ask);

// A row as a question names it, with what changed of it.
struct ChangedRow {
  QString key;
  QString name;
  QStringList changes;
  // Some of the changes are this station's own work (named as such in them): the question says so.
  bool own = false;
  // And some are another station's.
  bool other = true;
};

// What changed of `columns` (each declared) between the state `over` and the row as stored now, read under
// the row's lock in the caller's transaction: each changed column as the questions name it, in the rule's
// order; empty when none did. For a write that refuses rather than asks, or that goes by columns it does
// not write. Throws AppError(GoneText) for a row gone and NotLoadedText for a state of another row.
QStringList ChangedSince(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over,
                         const QStringList& columns);
// The same as the row a question names (over's key and name), with whose the changes are: a list that refuses
// the row names a change of the station's own as such, never as made elsewhere.
ChangedRow ChangedRowSince(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over,
                           const QStringList& columns);

// The state a list keeps of a row after a write of `columns` of it: theirs as `now` has them, the others as
// `shown` (what the list still shows of them, which a later write of them goes by). `now` when the list
// kept no state of the row. So also a form, after its own write, or after a question that named columns it
// does not write. (The station's own work told to a form or list moves it by FollowOwnWork instead.)
Loaded Adopt(Table table, const Loaded& shown, const Loaded& now, const QStringList& columns);

// A state made by the program itself of the values it wrote into a row (each declared column's value as the
// table stores it, by column name): the state a load would read of those columns. A column left out, or
// whose value cannot be told as the server would (a number far from ordinary), is not shown by it: a
// delete over the state does not compare it, and an update that writes it is refused.
Loaded StateOf(Table table, const QString& key, const QString& name, const QHash<QString, QVariant>& values);

}  // namespace FormEdit

#include "app/FormEditTexts.h"
#include "app/ListedRows.h"
#include "app/OwnWork.h"
#include "app/UnshownWrites.h"
