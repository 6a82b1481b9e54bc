#pragma once
// What a form loaded of a stored row, declared once for every table a window loads into a form and writes
// back: the row's key, the columns the form writes (each as the clerk knows it), and the state that stands
// for them as loaded (the server's MD5 of each column's bytes, so that a change of letter case counts too;
// NULL as the empty text a form shows for it).
// Every such edit writes through Update: only over the state its form loaded, compared in the update
// itself; when another station changed the row since, the clerk is told which columns and asked, 아니오
// ready, and nothing is written unless the clerk says 예.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/Panel.h"
#include "platform/Rows.h"
#include "platform/SqlConnection.h"

struct TLoginContext;

namespace FormEdit {

struct Column {
  QString name;
  QString caption;      // as the clerk knows it from the form
  bool secret = false;  // a password or a sealed value: named when changed, never shown
};

struct Rule {
  QString table;
  QString key;         // the row key the form names the row by
  QString caption;     // what the row is, in the clerk's words
  QString nameColumn;  // what tells the clerk which row it is
  QList<Column> columns;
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
  Stock,           // VorevAro: the stock row editor
};
QList<Table> Tables();
const Rule& Of(Table table);
// The declared table of that name; AppError for one not declared.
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

// Runs the update over the state `over` loaded: update (the statement naming the row in its where clause by
// the key `key`, and by the login office's condition where the rule keeps to an office; nothing may follow
// the condition) and its binds, writing the declared columns `written`. The state of exactly those columns
// is compared in the same statement. When it matches no row, the row is read again: a row changed since
// gives the outcome with the question; a row gone throws AppError(GoneText), naming it. Runs in one
// transaction with the read of the state written (in the caller's, when one is open). Refuses (AppError)
// a form that loaded nothing or another row.
Outcome Update(SqlConnection& db, Table table, const TLoginContext* login, const Loaded& over, qint64 key,
               const QStringList& written, const QString& update, Binds binds);

enum class Written { Stored, Declined };
// Runs attempt over the form's loaded state until it stores or the clerk declines: a row changed since is
// asked about (ask), and 예 runs attempt again over the state just seen (asked again when it changed once
// more). loaded becomes the state written; on 아니오 it stays as it was. attempt takes its locks and
// transaction and lets them go before it returns, so that no question waits while they are held.
Written Save(Loaded& loaded, const Ask& ask, const std::function<Outcome(const Loaded& over)>& attempt);

// The question: "이 학교 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx 3 「한빛초등학교」\r\n
// 고친 칸: 전화번호 「02-999-0000」, 비밀번호\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?".
QString ChangedText(Table table, const QString& key, const QString& name, const QStringList& changes);
// A row deleted since it was loaded.
QString GoneText(Table table, const QString& key, const QString& name);
// A save from a form that loaded no row, or not this one.
QString NotLoadedText(Table table);

}  // namespace FormEdit
