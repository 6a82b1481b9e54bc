#pragma once
// The station's own writes of stored records (MARCTEXT). A station is a connection: whatever window wrote a
// record on it, the write is the station's own; one on another connection is another station's. Each open
// window of the station that holds stored records as it read them (the work bench's rows, the record
// editor) is told of every update of one of them the record door makes, once it is stored, so that it follows
// the station's work where the clerk typed nothing, and its next store asks nothing about it. Where the clerk
// typed, it keeps what it read, and the question names the station's work as such (OwnWorkBy), never as
// another place's.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class SqlConnection;

namespace MarcText {

// An update of the station's own of one stored record.
struct OwnRecordWrite {
  qint64 no = 0;
  QString before;  // the state it found (VersionOf)
  QString after;   // the state it left
  QString text;    // the record as stored
  QString isbn;    // the ISBN column as stored after it
  QString what;    // the work as the clerk knows it ("신규마크생성")
  const QObject* origin = nullptr;  // the window that made it (OwnRecordWork), when it said so
};

// An open window of the station that holds stored records as read: told of the station's updates of them
// (but those its own window made, which it keeps itself), once stored.
class OwnRecordWatch {
 public:
  using Holds = std::function<bool(qint64 no)>;
  using HoldsAny = std::function<bool()>;
  using Told = std::function<void(const OwnRecordWrite& write)>;
  // origin: the window whose writes (OwnRecordWork of that origin) the watch is not told of; null: told of all.
  OwnRecordWatch(SqlConnection& station, const QObject* origin, Holds holds, HoldsAny holdsAny, Told told);
  ~OwnRecordWatch();
  OwnRecordWatch(const OwnRecordWatch&) = delete;
  OwnRecordWatch& operator=(const OwnRecordWatch&) = delete;

  bool holds(const SqlConnection& db, qint64 no) const;
  bool holdsAny(const SqlConnection& db) const;
  void tell(const SqlConnection& db, const OwnRecordWrite& write) const;
  quint64 serial() const { return serial_; }

 private:
  const SqlConnection* station_;
  const QObject* origin_;
  Holds holds_;
  HoldsAny holdsAny_;
  Told told_;
  quint64 serial_;
};

// While one lives, the record door's writes are this work, made by the window `origin` (null: no window
// keeps them itself).
class OwnRecordWork {
 public:
  explicit OwnRecordWork(const QString& what, const QObject* origin = nullptr);
  ~OwnRecordWork();
  OwnRecordWork(const OwnRecordWork&) = delete;
  OwnRecordWork& operator=(const OwnRecordWork&) = delete;
};

// ---- the record door's side ----
// Whether an open window of the station of db holds a stored record (any / record no): a write reads the
// states around it for such records only.
bool AnyHeld(const SqlConnection& db);
bool Held(const SqlConnection& db, qint64 no);
// The work the door's writes are now, and by whom (OwnRecordWork); "마크 저장" when none was named.
QString CurrentWork();
const QObject* CurrentOrigin();
// Tells the windows holding the record once what runs now on db is stored (SqlConnection::afterCommit), and
// keeps it for OwnWorkBy while one of them holds the record.
void TellWhenStored(SqlConnection& db, const OwnRecordWrite& write);

// The station's own works that took record no from the state `from` to `to`, as a question names where the
// change was made ("이 자리의 신규마크생성"); empty when none did, or another station's change lies between.
QString OwnWorkBy(const SqlConnection& db, qint64 no, const QString& from, const QString& to);

}  // namespace MarcText
