#pragma once
// What the benchmarks share: a stand-in for the message boxes, the program's database with a login on
// it, the command-line client and a connection for LOAD DATA, the times of this process, of the clients
// it ran and of the private server, and the text LOAD DATA reads.
#include <sys/resource.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Settings.h"

class SqlConnection;
class TDataModule2;

namespace BenchKit {

// Message boxes are noted, never shown; with echo each also goes to standard error. Every question gets
// the same answer. Install it with Dialogs::install.
class QuietDialogs : public DialogBackend {
 public:
  enum Answer { Yes, Cancel };
  explicit QuietDialogs(Answer answer = Yes, bool echo = false) : answer_(answer), echo_(echo) {}
  QStringList said;  // every text, in the order shown
  QString last() const { return said.isEmpty() ? QString() : said.last(); }

  void message(const QString& text, const QString& caption) override;
  void error(const QString& text, const QString& caption) override;
  bool question(const QString&, const QString&, Dialogs::Default) override { return answer_ == Yes; }
  bool questionOkCancel(const QString&, const QString&, Dialogs::Default) override { return answer_ == Yes; }
  int questionYesNoCancel(const QString&, const QString&, Dialogs::Default) override { return answer_ == Yes ? 1 : -1; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString folderName(const QString&, const QString&) override { return {}; }
  bool inputText(const QString&, const QString&, QString&) override { return false; }

 private:
  Answer answer_;
  bool echo_;
};

// The account bench/private_db.sh makes, for the benchmarks given the socket and the database on their
// command line: the database on the server at socket, an account of the same name, its password from
// FOLIOARK_BENCH_DB_PASSWORD. Without arguments the benchmarks read the settings file it wrote
// (DbParams::fromSettings, FOLIOARK_CONFIG).
DbParams PrivateDb(const QString& socket, const QString& database);

// Runs the statements with the command-line client as root on the private server at socket (LOCAL
// INFILE allowed) and waits for it; its complaints go to standard error. Returns its exit code.
int RunClient(const QString& socket, const QString& database, const QString& sql);

// A connection of its own (Qt's MySQL driver, by the socket) for LOAD DATA LOCAL INFILE, as a loading
// tool makes one. When it does not open, the reason goes to standard error; check isOpen().
QSqlDatabase LoadConnection(const DbParams& params, const QString& name);
// Runs a LOAD DATA LOCAL INFILE statement on such a connection, in this process: no client program is
// started, so a timed lap holds the load alone. Returns the rows it stored; -1, with the reason on
// standard error, when it failed.
qint64 LoadData(const QSqlDatabase& load, const QString& sql);

// The ratios of two contenders that took turns, one per turn (not the fastest turn of one against the
// fastest of the other, which may come from turns under different loads of the host). Each is a rate
// ratio, the contender's rate over LOAD DATA's (LOAD DATA's time over the contender's), so the least is
// the worst turn.
class TurnRatios {
 public:
  void add(double ratio) { ratios_.push_back(ratio); }
  double least() const;
  double median() const;
  // "worst 0.52, median 0.61 of 3 turns"
  QString text() const;

 private:
  std::vector<double> ratios_;
};

// DataModule2 on the database and a login of the office as user "bench" at the top level, for as long as
// the session lives.
class Session {
 public:
  explicit Session(const QString& office, const DbParams& params = DbParams::fromSettings());
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  SqlConnection& db() const;

 private:
  std::unique_ptr<TDataModule2> dm_;
};

// User and system seconds of a process so far.
struct Cpu {
  double user = 0, sys = 0;
  double total() const { return user + sys; }
};
// This process's.
Cpu SelfCpu();
// Another process's (from /proc); none when it is not there.
Cpu ProcessCpu(qint64 pid);
// The private server's (its process in FOLIOARK_BENCH_SERVER_PID, which the run.sh sets); none when unknown.
Cpu ServerCpu();

// User and system seconds of this process so far.
double CpuSeconds();

// Wall, user and system seconds: user and system of this process and of the clients it ran and waited for,
// and the private server's (see ServerCpu).
struct Times {
  double wall = 0, user = 0, sys = 0;
  Cpu server;
};

class Lap {
 public:
  Lap() { restart(); }
  void restart();
  // The times since the start; the lap starts again.
  Times take();

 private:
  QElapsedTimer wall_;
  rusage self_{}, children_{};
  Cpu server_;
};

// Prints what with the lap's times and count per second ("rows/s" for unit "rows"); returns that rate.
double Report(const char* what, const Times& t, double count, const char* unit);
// The same with the server's user and system seconds, count per second and milliseconds per unit
// ("row/s", "ms/row" for unit "row").
void ReportWithServer(const char* what, const Times& t, double count, const char* unit);

// A field of a LOAD DATA text file: backslash, tab, line breaks and NUL escaped.
QByteArray TsvField(const QByteArray& field);
QString TsvField(const QString& field);

// The ISBN-13 of key n (below 10,000,000): 978, 89, n in seven digits, the check digit.
QString Isbn13(qint64 n);

// MARCTEXT emptied with the search tables its triggers keep (pairs, narrow rows, number), which a
// truncation passes by.
void EmptyRecords(SqlConnection& db);

// The two ways a bulk write of MARCTEXT is timed, in this order: under the upkeep of the work bench's
// search tables (the table's triggers), and on the plain table.
inline constexpr const char* kUpkeeps[] = {"under the pair upkeep", "on the plain table"};
// Runs turns(0) with the triggers, then turns(1) with them taken off, each after a line naming it; the
// triggers are put back after, also when turns throws. Stops at a turns that returns false.
bool ForEachUpkeep(SqlConnection& db, const std::function<bool(int upkeep)>& turns);

}  // namespace BenchKit
