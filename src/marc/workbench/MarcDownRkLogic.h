#pragma once
// The download form on the second MARC database, apart from its widgets: the connection it owns, its
// two searches, the deletion of records, and the records it writes into its ISO 2709 file with the
// agency (040), registration number (049) and ISBN (020) options.
//
// The statements keep to plain SQL and bind every value, so that a site can point the connection at a
// server of another make through the ODBC driver; the state a listed record is read in and deleted over
// is the form-edit declaration's, which asks the server for MD5 and CONCAT_WS (MariaDB/MySQL have them).
// What the form relies on of the server it was made for is done here: an empty text is no value there (a
// search for it finds nothing, a delete by it deletes nothing), and the detail search lists at most 19 rows.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "app/FormEdit.h"
#include "platform/SqlConnection.h"

namespace MarcDownRk {

// The settings section of the second database, and the database and account it names by default.
QString SettingsSection();
QString DefaultDatabase();

// The second database's connection, owned by one form: made from the settings when it is first
// needed (so that settings mended after a failure count at the next try) and closed with its owner.
class TSecondDb {
 public:
  TSecondDb();
  ~TSecondDb();
  TSecondDb(const TSecondDb&) = delete;
  TSecondDb& operator=(const TSecondDb&) = delete;

  // The open connection. A settings section without a password, a driver this computer lacks and a
  // server that cannot be reached throw AppError with a message that names the settings file and
  // section; the password is never part of it.
  SqlConnection& open();
  bool isOpen() const;
  QString connectionName() const { return name_; }
  // Runs work on the open connection; a connection the server refuses or loses on the way is told as
  // open() tells it (a commit whose outcome is unknown keeps its own message: what to check).
  template <class F>
  auto run(F&& work) -> decltype(work(std::declval<SqlConnection&>()));

 private:
  [[noreturn]] void unreachable(const QString& serverText);
  QString name_;
  DbParams params_;
  std::unique_ptr<SqlConnection> c_;
};

// Whether a failure of a statement means the server was not there (refused, gone, lost).
bool IsUnreachable(const SqlError& e);

template <class F>
auto TSecondDb::run(F&& work) -> decltype(work(std::declval<SqlConnection&>())) {
  SqlConnection& c = open();
  try {
    return work(c);
  } catch (const SqlError& e) {
    if (IsUnreachable(e) && !e.outcomeUnknown()) unreachable(e.message());
    throw;
  }
}

// A stored record as a row of the form's list.
struct FoundRow {
  QString no;        // NO of MARCFILE
  QString isbn;      // ISBN of MARCFILE
  QString searched;  // the ISBN searched for
  QString record;    // the record as stored (ISO 2709)
  // What the search read of the record's two rows (FormEdit::Table::SecondRecords, SecondSearchRows): a
  // delete goes only over that.
  FormEdit::Loaded read = {};
  FormEdit::Loaded searchRead = {};
};

// A statement with its values, and how the form's query log shows it.
struct Statement {
  QString sql;
  Binds binds;
  QString logText() const;
};

// The detail search ("상세검색"): the six boxes, trimmed, and the origin ("해외(2)" chosen: foreign).
struct DetailQuery {
  QString isbn, title, author, publisher, year, workDate;
  bool foreign = false;
  bool empty() const;
  static DetailQuery trimmed(const QStringList& boxes, bool foreign);
};
inline constexpr int kDetailCap = 19;
Statement DetailStatement(const DetailQuery& q);
// At most `cap` rows, in the order the server gives them; with an ISBN, those stored under its key or twin.
QList<FoundRow> DetailRows(SqlConnection& c, const DetailQuery& q, int cap = kDetailCap);

// The other system writes the ISBN column as it will ("9788936434120", "8936434128 (pbk.)", "978-89-364-3412-0"),
// and the table keeps no key of it: a search of an ISBN reads the ranges of the column's index that the texts of
// its key and its twin begin (WrittenIsbnPatterns) and keeps the rows whose stored ISBN's key is one of them
// (StoredUnderKeys), by the program's one rule.
// The texts a key (IsbnKey) may be stored as, as LIKE patterns each of which reads one range of an index: for a
// key of ten or thirteen characters, the key, and the key with hyphens between its parts (an ISBN-13 after its
// prefix, between group, registrant and publication, whatever their lengths, and before its check digit; an
// ISBN-10 likewise without the prefix), each with anything after it (a qualifier, an additional code); any other
// key is itself alone, compared whole. A label before the number or blanks inside it are not among them.
QStringList WrittenIsbnPatterns(const QString& key);
// Whether the key of a stored ISBN text is one of the keys.
bool StoredUnderKeys(const QString& stored, const QStringList& keys);

// Every record stored under the key of the ISBN or the key's twin (IsbnLookupKeys), however either was
// written; a text that holds no number finds none and asks nothing.
Statement IsbnStatement(const QString& isbn);
QList<FoundRow> IsbnRows(SqlConnection& c, const QString& line);

// Deletes the records of the rows from MARCFILE with their search rows from MARCSCH, each record's two
// rows in one transaction (neither goes without the other) and only over what the search read of them:
// the records another station changed since are asked about in one question, 아니오 ready (아니오: none
// of them goes); the others go either way. Rows without a number, and a record listed twice after the
// first, are passed over. The outcome's indexes are those of `rows`.
FormEdit::RowsOutcome DeleteRecords(SqlConnection& c, const QList<FoundRow>& rows, const FormEdit::Ask& ask);

// ---- the download ----

struct DownloadOptions {
  bool agency = false;     // CheckBox1: 040 with the agency name
  QString agencyName;      // Edit6, trimmed
  bool regNo = false;      // CheckBox3: 049 from the registration list
  QStringList regLines;    // Memo4's lines
  bool drop020 = false;    // del020Tag: the first 020 left out
  bool any() const { return agency || regNo || drop020; }
};

// Line steps of the options, on the lines of a record's tagged text form.
// 040: the lines sorted; the first 040 becomes "040  $a" + name + "%", else the field goes before the
// first line whose tag is a greater number (none: no 040). A tag that is no number throws AppError.
void SetAgency(QStringList& lines, const QString& name);
// The 049 field of a registration line "code | number | ISBN" ("-" for a part left empty); empty
// when both are "-". A line of fewer than two parts throws AppError.
QString RegistrationField(const QString& regLine);
// The first registration line one of whose parts (or a blank-separated word of one) is the searched
// ISBN, compared by their keys (the same ISBN or its twin, however either was written); null when none
// or when the searched text holds no number.
QString RegistrationLineFor(const QStringList& regLines, const QString& searched);
// 049: the line's field replaces the first 049 or is added; then the lines are sorted. No line for
// the ISBN, or a line with both parts "-": the 049 stays.
void SetRegistration(QStringList& lines, const QStringList& regLines, const QString& searched);
// 020: the first 020 goes, the other 020s stay; then the lines are sorted.
void DropFirst020(QStringList& lines);

// The record as it goes into the ANSI file, laid out in CP949 bytes: without an option the stored record
// itself with its numbers counted again (StoredRecord::Cp949Counted); with an option, or when a mark stands
// inside one of its fields, its tagged text (after the options) written anew. The stored record is read in the count its own numbers agree with;
// one they agree with in none is not read: empty, with `why` saying so (as for a record too long).
QString LaidOutRecord(const QString& stored, const QString& searched, const DownloadOptions& options, QString& why);

// A marked row of the list.
struct DownloadRow {
  int row = 0;       // as the list numbers it
  QString sno;       // NO of MARCFILE
  QString stored;    // the record as stored
  QString searched;  // the ISBN searched for
};
// The ANSI file of the rows' records, one after another and a CR LF after the last; what was written and
// which rows were not, each named with its row, number and why.
struct DownloadFile {
  QByteArray bytes;
  int written = 0;
  int unmappable = 0;  // characters CP949 lacks, written as "?"
  QStringList refused;
};
DownloadFile BuildDownload(const QList<DownloadRow>& rows, const DownloadOptions& options);
// What the download says when it is done: how many were written, which were not, and the characters
// CP949 lacks.
QString DownloadReport(const DownloadFile& file);

// The save dialog's first name: the time as "yyyy_mm_dd_hh_nn_ss".
QString DefaultFileName(const QDateTime& t);
// The chosen name with ".mrc" when it has no extension (as the dialog's default extension gives it).
QString WithDefaultExtension(const QString& name);

}  // namespace MarcDownRk
