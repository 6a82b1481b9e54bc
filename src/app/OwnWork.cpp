#include "app/OwnWork.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "app/DM.h"
#include "app/FormEditShared.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace FormEdit {

namespace {

QString& CurrentWorkName() {
  static QString name;
  return name;
}

std::vector<OwnWorkWatch*>& Watches() {
  static std::vector<OwnWorkWatch*> watches;
  return watches;
}

// What the station's own writes changed, column by column, of the rows a form or list held when they were
// written: a change a save then finds is named as the station's own work when these lead from the state the
// form loaded to the state found.
// A step is kept for as long as a form or list told of it holds its row, however many other writes the
// station makes meanwhile; then it goes, since a form that loads the row later loaded what it left. So what
// is kept is bounded by the rows the open forms and lists hold, and by the station's writes of those rows.
struct OwnStep {
  QString before, after, what;
  QList<quint64> told;  // the watches told of it
};
// The steps of one column of one row, as one station wrote them, in their order.
struct OwnSteps {
  const SqlConnection* db = nullptr;
  QString table;  // lower case
  QString key;
  std::vector<OwnStep> steps;
};
struct OwnJournal {
  QHash<QString, OwnSteps> columns;  // by StepsKey
  qsizetype steps = 0;
  // The steps are looked over once they reach this many: twice as many as were kept at the last look, so
  // that the looks cost as much as the steps recorded.
  qsizetype lookAt = 0;
};
constexpr qsizetype kFirstLook = 1024;

OwnJournal& Journal() {
  static OwnJournal journal;
  return journal;
}

QString StepsKey(const SqlConnection* db, const QString& table, const QString& key, const QString& column) {
  return QStringLiteral("%1\t%2\t%3\t%4")
      .arg(QString::number(reinterpret_cast<quintptr>(db)), table.toLower(), key, column.toLower());
}

// Whether a watch told of the step still lives and holds its row.
bool StillHeld(const OwnSteps& s, const OwnStep& step) {
  for (const OwnWorkWatch* w : Watches())
    if (step.told.contains(w->serial()) && w->holds(*s.db, s.table, s.key, true)) return true;
  return false;
}

// Lets go of the steps of rows no watch told of them holds any more.
void LookOver() {
  OwnJournal& j = Journal();
  j.steps = 0;
  for (auto it = j.columns.begin(); it != j.columns.end();) {
    std::vector<OwnStep>& steps = it->steps;
    steps.erase(std::remove_if(steps.begin(), steps.end(), [&](const OwnStep& step) { return !StillHeld(*it, step); }),
                steps.end());
    j.steps += static_cast<qsizetype>(steps.size());
    it = steps.empty() ? j.columns.erase(it) : std::next(it);
  }
  j.lookAt = std::max(kFirstLook, 2 * j.steps);
}

void Record(SqlConnection& db, const OwnWork& work, const QList<quint64>& told) {
  OwnJournal& j = Journal();
  for (const OwnChange& c : work.changes) {
    OwnSteps& s = j.columns[StepsKey(&db, work.table, work.key, c.column)];
    if (!s.db) s = {&db, work.table.toLower(), work.key, {}};
    s.steps.push_back({c.before, c.after, work.what, told});
    ++j.steps;
  }
  if (j.steps >= std::max(kFirstLook, j.lookAt)) LookOver();
}

}  // namespace

// The station's own works that took the column from `from` to `to`, as the clerk knows them; empty when
// another station's change is among what lies between.
QString OwnWorkBetween(SqlConnection& db, const QString& table, const QString& key, const QString& column,
                       const QString& from, const QString& to) {
  if (from == to) return {};
  const auto found = Journal().columns.constFind(StepsKey(&db, table, key, column));
  if (found == Journal().columns.constEnd()) return {};
  QString at = from;
  QStringList what;
  for (const OwnStep& step : found->steps) {
    if (step.before != at || !StillHeld(*found, step)) continue;
    at = step.after;
    if (!what.contains(step.what)) what << step.what;
    if (at == to) return what.join(QStringLiteral(", "));
  }
  return {};
}

namespace {

// Tells the station's forms and lists, once stored.
void Tell(SqlConnection& db, const QList<OwnWork>& works) {
  for (const OwnWork& w : works) {
    if (w.changes.isEmpty()) continue;
    QList<quint64> told;
    for (const OwnWorkWatch* watch : Watches())
      if (watch->holds(db, w.table, w.key)) told << watch->serial();
    if (told.isEmpty()) continue;
    Record(db, w, told);
    // A form told may close, and its watch go, meanwhile.
    for (quint64 serial : told) {
      for (const OwnWorkWatch* watch : Watches()) {
        if (watch->serial() != serial) continue;
        watch->tell(db, w);
        break;
      }
    }
  }
}

}  // namespace

void TellWhenStored(SqlConnection& db, QList<OwnWork> works) {
  if (works.isEmpty()) return;
  SqlConnection* c = &db;
  db.afterCommit([c, works] { Tell(*c, works); });
}

QString WorkNameOf(const Rule& r) {
  return CurrentWorkName().isEmpty() ? r.caption + QStringLiteral(" 저장") : CurrentWorkName();
}

void ReplaceOwnValue(Loaded& loaded, Table table, const QString& key, const QString& column, const QString& before,
                     const QString& after) {
  const Rule& r = Of(table);
  if (loaded.isEmpty() || loaded.key != KeyText(key)) return;
  QStringList parts = loaded.state.split(u',');
  if (parts.size() != r.columns.size()) return;
  for (int i = 0; i < r.columns.size(); ++i) {
    if (r.columns[i].name.compare(column, Qt::CaseInsensitive) != 0) continue;
    if (parts[i] != Md5Of(before)) return;
    parts[i] = Md5Of(after);
    loaded.state = parts.join(u',');
    return;
  }
  throw AppError(QStringLiteral("%1: 불러온 상태를 선언하지 않은 칸입니다: %2").arg(r.table, column));
}

QStringList OwnWork::columns() const {
  QStringList c;
  for (const OwnChange& ch : changes) c << ch.column;
  return c;
}

const OwnChange* OwnWork::change(const QString& column) const {
  for (const OwnChange& ch : changes)
    if (ch.column.compare(column, Qt::CaseInsensitive) == 0) return &ch;
  return nullptr;
}

OwnWorkWatch::OwnWorkWatch(Holds holds, Keys keys, Told told, SqlConnection* station)
    : holds_(std::move(holds)), keys_(std::move(keys)), told_(std::move(told)), station_(station) {
  static quint64 made = 0;
  serial_ = ++made;
  Watches().push_back(this);
}

OwnWorkWatch::~OwnWorkWatch() {
  std::vector<OwnWorkWatch*>& w = Watches();
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
  // What only this form or list held goes with it.
  if (Journal().steps > 0) LookOver();
}

std::unique_ptr<OwnWorkWatch> WatchRows(Table table, std::function<bool(const QString& key)> holds,
                                        std::function<QStringList()> keys, OwnWorkWatch::Told told,
                                        SqlConnection* station) {
  const auto named = [name = Of(table).table](const QString& t) { return t.compare(name, Qt::CaseInsensitive) == 0; };
  return std::make_unique<OwnWorkWatch>(
      [named, holds = std::move(holds)](const QString& t, const QString& key) { return named(t) && holds(key); },
      [named, keys = std::move(keys)](const QString& t) { return named(t) ? keys() : QStringList(); }, std::move(told),
      station);
}

std::unique_ptr<OwnWorkWatch> WatchLoaded(Table table, const Loaded& loaded, OwnWorkWatch::Told told,
                                          SqlConnection* station) {
  return WatchRows(
      table, [&loaded](const QString& key) { return !loaded.isEmpty() && key == loaded.key; },
      [&loaded] { return loaded.isEmpty() ? QStringList() : QStringList{loaded.key}; }, std::move(told), station);
}

OwnWorkWatch::Mute::Mute(OwnWorkWatch& watch) : watch_(watch) { ++watch_.muted_; }
OwnWorkWatch::Mute::~Mute() { --watch_.muted_; }

bool OwnWorkWatch::mine(const SqlConnection& db, bool evenMuted) const {
  if (muted_ > 0 && !evenMuted) return false;
  const SqlConnection* station = station_ ? station_ : (DataModule2 ? DataModule2->SQLConnection1 : nullptr);
  return station == &db;
}

bool OwnWorkWatch::holds(const SqlConnection& db, const QString& table, const QString& key, bool evenMuted) const {
  return mine(db, evenMuted) && holds_ && holds_(table, KeyText(key));
}

QStringList OwnWorkWatch::keys(SqlConnection& db, const QString& table) const {
  return mine(db) && keys_ ? keys_(table) : QStringList();
}

void OwnWorkWatch::tell(SqlConnection& db, const OwnWork& work) const {
  if (!holds(db, work.table, work.key) || !told_) return;
  // What a form does with it is its own: a failure there leaves its state as it was, and its save asks.
  try {
    told_(work);
  } catch (const std::exception&) {
  }
}

qsizetype OwnStepsKept() { return Journal().steps; }

bool Held(SqlConnection& db, const QString& table, const QString& key) {
  for (const OwnWorkWatch* w : Watches())
    if (w->holds(db, table, key)) return true;
  return false;
}

QStringList HeldKeys(SqlConnection& db, const QString& table) {
  QStringList keys;
  for (const OwnWorkWatch* w : Watches())
    for (const QString& k : w->keys(db, table))
      if (!keys.contains(KeyText(k))) keys << KeyText(k);
  return keys;
}

QStringList FollowOwnWork(Loaded& loaded, Table table, const OwnWork& work, const QStringList& typed) {
  const Rule& r = Of(table);
  QStringList moved;
  if (loaded.isEmpty() || r.table.compare(work.table, Qt::CaseInsensitive) != 0 || loaded.key != KeyText(work.key))
    return moved;
  QStringList parts = loaded.state.split(u',');
  if (parts.size() != r.columns.size()) return moved;
  for (int i = 0; i < r.columns.size(); ++i) {
    const OwnChange* c = work.change(r.columns[i].name);
    if (!c || typed.contains(r.columns[i].name, Qt::CaseInsensitive)) continue;
    // As the work found it: anything else is another station's change before the work, still to be asked.
    if (NotShown(parts[i]) || parts[i] != c->before) continue;
    parts[i] = c->after;
    moved << r.columns[i].name;
  }
  loaded.state = parts.join(u',');
  return moved;
}

namespace {
QString StoredValue(const Follower& window, const QString& column, const OwnChange& change) {
  return window.stored ? window.stored(column) : change.value;
}
}  // namespace

QStringList ClerksEntries(const OwnWork& work, const Follower& window) {
  QStringList entries;
  for (const QString& column : window.typed) {
    const OwnChange* c = work.change(column);
    if (!c) {
      entries << column;
      continue;
    }
    const QString entry = window.entry ? window.entry(column) : QString();
    const QString stored = StoredValue(window, column, *c);
    const bool same = window.same ? window.same(column, entry, stored) : Trim(entry) == Trim(stored);
    if (!same) entries << column;
  }
  return entries;
}

QStringList FollowOwnWork(Loaded& loaded, Table table, const OwnWork& work, const Follower& window) {
  const QStringList entries = ClerksEntries(work, window);
  const QStringList moved = FollowOwnWork(loaded, table, work, entries);
  if (!window.show) return moved;
  if (window.showUnmoved) {
    for (const OwnChange& c : work.changes)
      if (!entries.contains(c.column)) window.show(c.column, StoredValue(window, c.column, c));
  } else {
    for (const QString& column : moved) window.show(column, StoredValue(window, column, *work.change(column)));
  }
  return moved;
}

OwnWrite::OwnWrite(SqlConnection& db, Table table, QString what) : db_(db), table_(table), what_(std::move(what)) {}

namespace {
// Each key's columns as stored now: their states and values, by key.
QHash<QString, QList<OwnChange>> OwnStates(SqlConnection& db, const Rule& r, const QStringList& keys,
                                           const QStringList& columns) {
  QHash<QString, QList<OwnChange>> out;
  if (keys.isEmpty()) return out;
  QStringList select;
  for (const QString& c : columns)
    select << QStringLiteral("md5(coalesce(%1, ''))").arg(c) << c;
  // Locked: what is read is what the write changes, and what it left.
  const Rows rows = db.rowsIn(QStringLiteral("select %1, %2 from %3 where %1 in (%4) for update")
                                  .arg(r.key, select.join(QStringLiteral(", ")), r.table, QStringLiteral("%1")),
                              {}, keys);
  for (const Row& row : rows) {
    QList<OwnChange> states;
    for (int i = 0; i < columns.size(); ++i)
      states << OwnChange{columns[i], row.value(1 + 2 * i), row.value(1 + 2 * i), row.value(2 + 2 * i)};
    out.insert(KeyText(row.value(0)), states);
  }
  return out;
}
}  // namespace

void OwnWrite::before(const QStringList& keys, const QStringList& columns) {
  const Rule& r = Of(table_);
  QStringList held;
  for (const QString& k : keys)
    if (!KeyText(k).isEmpty() && Held(db_, r.table, k)) held << KeyText(k);
  if (held.isEmpty()) return;
  // Declared columns only, as the declaration names them.
  columns_.clear();
  for (int i : IndexesOf(r, columns)) columns_ << r.columns[i].name;
  const QHash<QString, QList<OwnChange>> now = OwnStates(db_, r, held, columns_);
  for (auto it = now.begin(); it != now.end(); ++it) before_.insert(it.key(), it.value());
}

void OwnWrite::after() {
  if (before_.isEmpty()) return;
  const Rule& r = Of(table_);
  const QHash<QString, QList<OwnChange>> now = OwnStates(db_, r, before_.keys(), columns_);
  QList<OwnWork> works;
  for (auto it = before_.begin(); it != before_.end(); ++it) {
    const QList<OwnChange> after = now.value(it.key());
    if (after.size() != it->size()) continue;  // gone
    OwnWork w{r.table, it.key(), what_, {}};
    for (int i = 0; i < after.size(); ++i)
      if ((*it)[i].before != after[i].before)
        w.changes << OwnChange{after[i].column, (*it)[i].before, after[i].before, after[i].value};
    if (!w.changes.isEmpty()) works << w;
  }
  before_.clear();
  TellWhenStored(db_, works);
}

WorkName::WorkName(const QString& name) : previous_(CurrentWorkName()) { CurrentWorkName() = name; }
WorkName::~WorkName() { CurrentWorkName() = previous_; }

}  // namespace FormEdit
