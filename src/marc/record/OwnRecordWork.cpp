#include "marc/record/OwnRecordWork.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <vector>

#include "platform/SqlConnection.h"

namespace MarcText {

namespace {

std::vector<OwnRecordWatch*>& Watches() {
  static std::vector<OwnRecordWatch*> watches;
  return watches;
}

struct Named {
  QString what;
  const QObject* origin = nullptr;
};
std::vector<Named>& Works() {
  static std::vector<Named> works;
  return works;
}

// What the station's own updates did to records a window held when they were stored, kept while one of
// those windows holds the record: a change a store then finds is named as the station's own work when these
// lead from the state the row read to the state found.
struct Entry {
  const SqlConnection* db;
  qint64 no;
  QString before, after, what;
  QList<quint64> holders;  // the watches that held the record
};
std::deque<Entry>& Journal() {
  static std::deque<Entry> journal;
  return journal;
}
constexpr size_t kJournalSize = 4000;

bool StillHeld(const Entry& e) {
  for (const OwnRecordWatch* w : Watches())
    if (e.holders.contains(w->serial()) && w->holds(*e.db, e.no)) return true;
  return false;
}

void Tell(const SqlConnection& db, const OwnRecordWrite& write) {
  QList<quint64> holders;
  for (const OwnRecordWatch* w : Watches())
    if (w->holds(db, write.no)) holders << w->serial();
  if (holders.isEmpty()) return;
  Journal().push_back({&db, write.no, write.before, write.after, write.what, holders});
  while (Journal().size() > kJournalSize) Journal().pop_front();
  // A window told may close, and its watch go, meanwhile.
  for (quint64 serial : holders)
    for (const OwnRecordWatch* w : Watches())
      if (w->serial() == serial) {
        w->tell(db, write);
        break;
      }
}

}  // namespace

OwnRecordWatch::OwnRecordWatch(SqlConnection& station, const QObject* origin, Holds holds, HoldsAny holdsAny,
                               Told told)
    : station_(&station),
      origin_(origin),
      holds_(std::move(holds)),
      holdsAny_(std::move(holdsAny)),
      told_(std::move(told)) {
  static quint64 made = 0;
  serial_ = ++made;
  Watches().push_back(this);
}

OwnRecordWatch::~OwnRecordWatch() {
  std::vector<OwnRecordWatch*>& w = Watches();
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

bool OwnRecordWatch::holds(const SqlConnection& db, qint64 no) const {
  return &db == station_ && holds_ && holds_(no);
}

bool OwnRecordWatch::holdsAny(const SqlConnection& db) const { return &db == station_ && holdsAny_ && holdsAny_(); }

void OwnRecordWatch::tell(const SqlConnection& db, const OwnRecordWrite& write) const {
  if (!told_ || (origin_ && write.origin == origin_) || !holds(db, write.no)) return;
  // What a window does with it is its own: a failure there leaves what it read, and its store asks.
  try {
    told_(write);
  } catch (const std::exception&) {
  }
}

OwnRecordWork::OwnRecordWork(const QString& what, const QObject* origin) {
  Works().push_back({what, origin});
}

OwnRecordWork::~OwnRecordWork() {
  if (!Works().empty()) Works().pop_back();
}

bool AnyHeld(const SqlConnection& db) {
  return std::any_of(Watches().begin(), Watches().end(), [&](const OwnRecordWatch* w) { return w->holdsAny(db); });
}

bool Held(const SqlConnection& db, qint64 no) {
  return std::any_of(Watches().begin(), Watches().end(), [&](const OwnRecordWatch* w) { return w->holds(db, no); });
}

QString CurrentWork() { return Works().empty() ? QStringLiteral("마크 저장") : Works().back().what; }
const QObject* CurrentOrigin() { return Works().empty() ? nullptr : Works().back().origin; }

void TellWhenStored(SqlConnection& db, const OwnRecordWrite& write) {
  const SqlConnection* c = &db;
  db.afterCommit([c, write] { Tell(*c, write); });
}

QString OwnWorkBy(const SqlConnection& db, qint64 no, const QString& from, const QString& to) {
  if (from.isEmpty() || to.isEmpty() || from == to) return {};
  QString at = from;
  QStringList what;
  for (const Entry& e : Journal()) {
    if (e.db != &db || e.no != no || e.before != at || !StillHeld(e)) continue;
    at = e.after;
    if (!what.contains(e.what)) what << e.what;
    if (at == to) return QStringLiteral("이 자리의 ") + what.join(QStringLiteral(", "));
  }
  return {};
}

}  // namespace MarcText
