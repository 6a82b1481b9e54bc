#pragma once
// The station's own work (FormEdit): a write this station made moves the loaded state of its open forms and
// lists that hold the row, so that only another station's change is asked about.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "app/FormEdit.h"
#include "platform/SqlConnection.h"

namespace FormEdit {

// A write of the station's own that replaced `before` by `after` in one column of the row keyed `key`, in a
// statement conditioned on `before` (declared in UnshownWrites): a form that loaded that row with `before`
// there now holds `after`, so that its next save does not ask about the station's own write. The other
// columns stay as loaded, and so does a column the form loaded otherwise (another station's change).
// For the writing window's own form; a form or list told of the work by its watch follows it by FollowOwnWork.
void ReplaceOwnValue(Loaded& loaded, Table table, const QString& key, const QString& column, const QString& before,
                     const QString& after);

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
// its state and what it shows for the columns the clerk did not type into (FollowOwnWork): its next save
// then asks nothing about the station's own work, and puts no older value back over it. A column the clerk
// typed keeps its state: the save asks, naming the station's work as such.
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

// The watch of a form or list over the rows of one declared table that it holds: `holds` tells whether it holds
// a key, `keys` gives every key it holds, each asked only about rows of that table (by the name the declaration
// gives it, so a watch over Table::PurchaseAttempts also holds the rows other rules of OrderDetailMng_2 write).
// told and station as OwnWorkWatch's; without told, the window follows nothing and only names the station's
// work as its own when a write of its own asks or refuses.
std::unique_ptr<OwnWorkWatch> WatchRows(Table table, std::function<bool(const QString& key)> holds,
                                        std::function<QStringList()> keys, OwnWorkWatch::Told told = {},
                                        SqlConnection* station = nullptr);
// The same over the rows a list keeps by key in `held` (ListedRows, or a hash of its own), read whenever the
// watch is asked: `held` outlives the watch.
template <class Held>
std::unique_ptr<OwnWorkWatch> WatchHeld(Table table, const Held& held, OwnWorkWatch::Told told = {}) {
  return WatchRows(
      table, [&held](const QString& key) { return held.contains(key); },
      [&held] { return QStringList(held.keys()); }, std::move(told));
}
// The same over the one row a form loaded, while it holds one (`loaded` outlives the watch).
std::unique_ptr<OwnWorkWatch> WatchLoaded(Table table, const Loaded& loaded, OwnWorkWatch::Told told = {},
                                          SqlConnection* station = nullptr);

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
QStringList FollowOwnWork(Loaded& loaded, Table table, const OwnWork& work, const QStringList& typed = {});

// A form or list of the station following the station's own work of a row it holds (told by its watch): what
// it knows of the row's columns. Each window keeps its own boxes and cells; the rules stand here once.
struct Follower {
  // The columns whose entry the clerk changed since the window showed the row.
  QStringList typed;
  // Such a column's entry as the window holds it now.
  std::function<QString(const QString& column)> entry = {};
  // A column's value as stored now; without one, as the work stored it.
  std::function<QString(const QString& column)> stored = {};
  // Whether an entry is the stored value as it stands; without one, alike but for blanks at either end.
  std::function<bool(const QString& column, const QString& entry, const QString& stored)> same = {};
  // Shows a column's stored value: each column the state moved for.
  std::function<void(const QString& column, const QString& value)> show = {};
  // Shows also a column the work changed that the state did not move for, the clerk's entries aside (one
  // another station had changed before the work stays changed in the state: its save still asks).
  bool showUnmoved = false;
};

// The clerk's entries as the work leaves them: the typed columns, but for an entry the work stored as it
// stands, which is the clerk's no longer.
QStringList ClerksEntries(const OwnWork& work, const Follower& window);

// Moves `loaded` by the work, sparing the clerk's entries (ClerksEntries), and shows each column moved as
// stored now. The columns moved.
QStringList FollowOwnWork(Loaded& loaded, Table table, const OwnWork& work, const Follower& window);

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

}  // namespace FormEdit
