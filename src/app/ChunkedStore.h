#pragma once
// Many rows stored a chunk at a time, each chunk in one transaction: the way the uploads and the batch
// conversion store their rows.
//   - A chunk the server refused (a value a column would not take, a row whose values could not be made)
//     is rolled back and its rows are sent again one at a time, each in a transaction of its own, so that
//     the rows before the one at fault are stored and that row is named.
//   - A chunk that may not be sent again never is: when its connection was lost (the server rolled it
//     back, and nothing more goes over that connection) or when the reply to its COMMIT was lost (it may
//     be stored: sent again it could be stored twice). The store ends there.
//   - After every commit the caller is told how far the rows are stored, and may end the store there.
//
//   ChunkedStore::Steps steps;
//   steps.store = [&](int from, int to) { /* statements for rows from..to-1, no commit */ };
//   steps.committed = [&](int done) { return !stopAsked; };
//   const ChunkedStore::Outcome o = ChunkedStore::Store(db, rows.size(), 500, steps);
#include <QString>
#include <exception>
#include <functional>

class SqlConnection;

namespace ChunkedStore {

// False when a chunk or row that failed with e may not be sent again: its connection was lost, or the
// outcome of its COMMIT is unknown.
bool MaySendAgain(const std::exception& e);

struct Steps {
  // Made ready for rows [from, to) before their transaction opens (outside the key locks); may be empty.
  // What it throws counts as the chunk's failure.
  std::function<void(int from, int to)> prepare;
  // The statements for rows [from, to), inside the transaction the store opened and commits.
  std::function<void(int from, int to)> store;
  // The client's own work while the server works on the chunk that ends at `to` (the step of a
  // SqlConnection::Overlap); may be empty.
  std::function<bool(int to)> meanwhile;
  // The rows before `done` are committed. False ends the store there; may be empty.
  std::function<bool(int done)> committed;
  // A row sent alone was refused: true when the caller counts it as failed and the store goes on with
  // the next row; false (or none) ends the store at that row.
  std::function<bool(int row, const std::exception& e)> refused;
};

struct Outcome {
  enum End {
    Complete,  // every row committed
    Stopped,   // committed() ended it
    Refused,   // a row sent alone was refused: `at`
    Lost,      // a chunk or row that may not be sent again failed, from `at` on
  };
  End end = Complete;
  int done = 0;           // the rows committed, from the first (also after a stop or a failure)
  int at = -1;            // Refused: the row at fault; Lost: the first row that is not known to be stored
  int unknownTo = -1;     // Lost with an unknown outcome: rows [at, unknownTo) may be stored; else -1
  std::exception_ptr error;  // what ended a Refused or Lost store
  QString message;        // its text
  bool complete() const { return end == Complete; }
  bool unknown() const { return unknownTo > at; }
};

// Stores rows [from, to) as one chunk, falling back to one row at a time as above. Outcome::done counts
// from `from`'s start: rows before `from` are taken as committed.
Outcome StoreChunk(SqlConnection& db, int from, int to, const Steps& steps);
// Stores rows [0, count) chunk by chunk.
Outcome Store(SqlConnection& db, int count, int chunk, const Steps& steps);

}  // namespace ChunkedStore
