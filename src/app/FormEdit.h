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
  // them (MovedOn). Nothing for a row the list does not hold.
  void moveOn(const QString& key, const Loaded& now, const QStringList& columns);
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

// The row as stored now, as a load would read it: after a window stored a new row, the state its form
// now shows. Empty when there is no such row (of the login office, for a table of an office).
Loaded StoredNow(SqlConnection& db, Table table, const QString& key, const TLoginContext* login = nullptr);

// A write of the station's own that replaced `before` by `after` in one column of the row keyed `key`, in a
// statement conditioned on `before` (declared in UnshownWrites): a form that loaded that row with `before`
// there now holds `after`, so that its next save does not ask about the station's own write. The other
// columns stay as loaded, and so does a column the form loaded otherwise (another station's change).
void MoveOn(Loaded& loaded, Table table, const QString& key, const QString& column, const QString& before,
            const QString& after);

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

// The question: "이 학교 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx 3 「한빛초등학교」\r\n
// 고친 칸: 전화번호 「02-999-0000」, 비밀번호\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?".
QString ChangedText(Table table, const QString& key, const QString& name, const QStringList& changes);
// The same for a delete: "... 삭제하면 그 변경은 없어집니다. 그래도 삭제하시겠습니까?".
QString ChangedBeforeDeleteText(Table table, const QString& key, const QString& name, const QStringList& changes);
// A batch's question: "이 주문건 2건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\nidx 3 「…」: 발주처 「예스24」\r\n…
// 저장하면 그 변경은 없어집니다. 그 2건도 저장하시겠습니까?" (삭제 for deletes).
struct ChangedRow {
  QString key;
  QString name;
  QStringList changes;
  // Some of the changes are this station's own work (named as such in them): the question says so.
  bool own = false;
  // And some are another station's.
  bool other = true;
};
QString ChangedRowsText(Table table, const QList<ChangedRow>& rows, bool remove);
// A row deleted since it was loaded.
QString GoneText(Table table, const QString& key, const QString& name);
// The same, for a delete: "삭제할 … 이미 다른 곳에서 삭제되었습니다.".
QString GoneBeforeDeleteText(Table table, const QString& key, const QString& name);
// A save from a form that loaded no row, or not this one.
QString NotLoadedText(Table table);
// The same for a delete.
QString NotLoadedBeforeDeleteText(Table table);
// A save (or a delete, `remove`) from a panel that names the row keyed `shown` while the row it loaded is
// another: refused (AppError), naming both. A panel that loaded nothing passes: the write itself refuses
// it, or names its row gone.
void RefuseOtherRow(Table table, const QString& shown, const Loaded& loaded, bool remove = false);
QString OtherRowText(Table table, const QString& shown, const Loaded& loaded, bool remove = false);

// A write of a stored row that puts back nothing a window showed, so compares nothing: a relative change
// (stock = stock - 1), a change conditioned in its own statement on the state before it (a receipt of a
// line still open), a mark the program keeps itself (a last login, a program's version). Named by the
// function that holds the statement, as the sources name it ("Stock::ReleaseOneCopy"), or by the routine
// that sends it when it is handed to one, the table, and the statement itself, whole, as the sources join it
// ("update VorevAro set stock = stock - 1 where idx = :IDX «OfficeTables::WriteCondition(VorevAro)»": a part
// made at run time as «what makes it»; blanks and letter case aside; each variant of a statement built in
// branches is an entry of its own; a table model, which sends no statement of its own, is named "setTable").
// Each entry names one statement of the sources, written once: the statement widened, another write in the
// function, or the same statement in another function of its name, is not declared by it. A write that still
// puts back what a window showed stands here too until its window goes through the declaration, its why
// saying so.
struct Unshown {
  QString function;
  QString table;
  QString why;
  QString statement;
};
const QList<Unshown>& UnshownWrites();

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
// kept no state of the row.
Loaded MovedOn(Table table, const Loaded& shown, const Loaded& now, const QStringList& columns);

// Rows as the questions name them, each with what changed of it, one a line: "idx 3 「…」: 발주처 「예스24」".
QString RowsText(Table table, const QList<ChangedRow>& rows);

// --- The station's own work.
// A station is a connection: whatever window of the program wrote a row on its connection, the write is the
// station's own; a write on another connection is another station's, also within one process.

// One column a write of the station's own changed: its state before and after it, as a load reads them, and
// its value after it as stored (CellText).
struct OwnChange {
  QString column;
  QString before;
  QString after;
  QString value;
};
// A write of the station's own of one stored row, with what the clerk knows the work as ("입고처리").
struct OwnWork {
  QString table;  // as the declaration names it
  QString key;
  QString what;
  QList<OwnChange> changes;
  QStringList columns() const;
  // The change of that column, or null.
  const OwnChange* change(const QString& column) const;
};

// An open form or list of the station that keeps loaded states of stored rows. While it lives it is told
// of each write the station makes of a row it holds, once the write is stored (committed), so that it moves
// its state and what it shows for the columns the clerk did not type into (MoveOn): its next save then asks
// nothing about the station's own work, and puts no older value back over it. A column the clerk typed
// keeps its state: the save asks, naming the station's work as such.
class OwnWorkWatch {
 public:
  using Holds = std::function<bool(const QString& table, const QString& key)>;
  using Keys = std::function<QStringList(const QString& table)>;  // every key of the table it holds
  using Told = std::function<void(const OwnWork& work)>;
  // station: the connection whose writes are the station's own; null for the program's one connection.
  OwnWorkWatch(Holds holds, Keys keys, Told told, SqlConnection* station = nullptr);
  ~OwnWorkWatch();
  OwnWorkWatch(const OwnWorkWatch&) = delete;
  OwnWorkWatch& operator=(const OwnWorkWatch&) = delete;

  // While one lives the watch holds nothing: a window writing rows itself, which keeps what it wrote, is
  // not told of that write, and nothing is read around the write for it.
  class Mute {
   public:
    explicit Mute(OwnWorkWatch& watch);
    ~Mute();
    Mute(const Mute&) = delete;
    Mute& operator=(const Mute&) = delete;

   private:
    OwnWorkWatch& watch_;
  };

  // Whether it holds the row of the station of db (while muted, only when asked `evenMuted`).
  bool holds(const SqlConnection& db, const QString& table, const QString& key, bool evenMuted = false) const;
  QStringList keys(SqlConnection& db, const QString& table) const;
  void tell(SqlConnection& db, const OwnWork& work) const;
  // Tells this watch apart from every other, also from one made later at the same place.
  quint64 serial() const { return serial_; }

 private:
  bool mine(const SqlConnection& db, bool evenMuted = false) const;
  Holds holds_;
  Keys keys_;
  Told told_;
  SqlConnection* station_;
  int muted_ = 0;
  quint64 serial_;
};

// How many column changes of the station's own work are remembered: each for as long as a form or list told
// of it holds its row, so that its save names the change as the station's own however long the day.
qsizetype OwnStepsKept();

// Whether an open form or list of the station of `db` holds the row: a write reads the states around it for
// such rows only.
bool Held(SqlConnection& db, const QString& table, const QString& key);
// The keys of the table's rows the station's open forms and lists hold.
QStringList HeldKeys(SqlConnection& db, const QString& table);

// Moves `loaded` (a row of the rule's table as a form or list holds it) by the station's own work: each
// declared column the work changed whose state `loaded` holds as the work found it takes the state the work
// left, unless `typed` names it (the clerk's entry: its save asks, naming the work). A column another
// station changed before the work, or that `loaded` does not hold, stays as it is. The columns moved, in
// the rule's order; none for a work of another row.
QStringList MoveOn(Loaded& loaded, Table table, const OwnWork& work, const QStringList& typed = {});

// A write of the station's own outside the declaration (among UnshownWrites) of rows of a declared table:
// the states of the columns it may change are read just before it and just after it, in its transaction with
// the rows locked, for the rows an open form or list holds only; the forms and lists are told once the
// transaction is committed (at once outside one).
class OwnWrite {
 public:
  OwnWrite(SqlConnection& db, Table table, QString what);
  // Before the write, with the rows locked: the rows it may change, and the columns.
  void before(const QStringList& keys, const QStringList& columns);
  // After it, before the commit.
  void after();

 private:
  SqlConnection& db_;
  Table table_;
  QString what_;
  QStringList columns_;
  QHash<QString, QList<OwnChange>> before_;  // by key: each column's state and value before
};

// While one lives, a declared write (Update, SaveRows) is told to the forms and lists as this work; without
// one it is the caption's "저장" ("재고 도서 저장").
class WorkName {
 public:
  explicit WorkName(const QString& name);
  ~WorkName();
  WorkName(const WorkName&) = delete;
  WorkName& operator=(const WorkName&) = delete;

 private:
  QString previous_;
};

// A state made by the program itself of the values it wrote into a row (each declared column's value as the
// table stores it, by column name): the state a load would read of those columns. A column left out, or
// whose value cannot be told as the server would (a number far from ordinary), is not shown by it: a
// delete over the state does not compare it, and an update that writes it is refused.
Loaded StateOf(Table table, const QString& key, const QString& name, const QHash<QString, QVariant>& values);

}  // namespace FormEdit
