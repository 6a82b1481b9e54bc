#pragma once
// The batch conversion of uploaded bibliographic rows (BOOKDATA) into stored records (MARCTEXT),
// without widgets: which rows a run takes, the run itself, and the last visited row kept between runs.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "marc/generate/UploadedMarc.h"
#include "platform/SqlConnection.h"

namespace ConvMarc {

// The items of the group box; item i (0 to 11) is group i + 1, the last one every group.
const QStringList& GroupNames();
constexpr int kEveryGroup = 12;

enum class Mode { All, Incremental, Range, UploadDate, File };

struct Selection {
  Mode mode = Mode::All;
  int group = 0;              // item of the group box; outside 0..11: every group
  QString lastNo;             // Incremental: the rows after it
  QString from, to;           // Range: the bounds as typed
  QDate firstDay, lastDay;    // UploadDate
  QString fileName;           // File: the upload file the rows came from
};

// The selection's condition on BOOKDATA ("" for every row) and its values, by name and by position.
struct Condition {
  QString sql;
  Binds binds;
  QString positional;  // the same with "?" for each value, in the order of values
  QVariantList values;
};
Condition ConditionOf(const Selection& s);
// The statements as the user is shown them, values in quotes.
QString ShownCountStatement(const Selection& s);
QString ShownRowStatement(const Selection& s);

int CountRows(SqlConnection& db, const Selection& s);
// The largest stored record number, 0 for an empty table.
qint64 LargestNo(SqlConnection& db);
// The upload file names, newest upload first.
QStringList UploadFileNames(SqlConnection& db);

struct Options {
  UploadedMarc::Options build;
  int skip = 0;            // rows of the selection passed over first
  bool overwrite = false;  // a row whose ISBN is stored rewrites the stored records instead of passing
  // The login office: an overwrite rewrites its records and those of no office; a row whose ISBN only
  // another office's records hold fails naming them.
  QString office;
  int chunk = 2000;        // rows read, built and stored together
};

struct Failure {
  QString bno;
  QString reason;
};

struct Result {
  int seen = 0;        // rows visited
  int inserted = 0;
  int updated = 0;
  int duplicates = 0;  // rows whose ISBN had a record already, not converted
  int passed = 0;      // rows within the skip count or without ISBN
  std::vector<QString> withoutIsbn;  // the BNO of each row passed for having no ISBN
  std::vector<Failure> failures;
  QString lastBno;     // the last row visited; empty when none
  int made() const { return inserted + updated; }
};
// "변환 n건 (입력 n, 수정 n), 중복 n건, 건너뜀 n건, 실패 n건".
QString CountsText(const Result& r);

struct Hooks {
  MessageSink message;                          // what the builder tells the user
  std::function<void(const Failure&)> failed;   // each row that could not be stored, when it happens
  // A row begins (seen counts from 1). It may throw to end the run: the rows begun before are stored
  // first, then the exception goes on.
  std::function<void(int seen, const QString& bno)> begin;
};

// Converts the selected rows in the order of BNO: rows are read, built and stored a chunk at a time,
// each chunk in one transaction under the record-number lock (so a stored ISBN and the next number
// are read where no other station can change them). A chunk the server refuses is stored again row
// by row, and a row that fails then, or whose record cannot be built, is counted and told to
// `failed`; the run goes on. `result` holds the counts also when an error ends the run.
void Run(SqlConnection& db, const Selection& s, const Options& o, const QDateTime& now, const Hooks& hooks,
         Result& result);

// The settings file of the conversion ("RKcfg.INI" beside the settings file).
QString IniPath();
QString ReadIni(const QString& section, const QString& ident, const QString& fallback);
// Throws AppError naming the file when it cannot be written.
void WriteIni(const QString& section, const QString& ident, const QString& value);

}  // namespace ConvMarc
