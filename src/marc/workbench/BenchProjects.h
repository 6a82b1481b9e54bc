#pragma once
// Joint-work projects: a customer's book list (a workbook) and the stored records that match it,
// registered together under a project code (projectMng, project_excel, project_tmpMarc), then found,
// opened, corrected and saved back as the project's work list.
//
// Whatever writes more than one row checks every row first and then writes them all in one
// transaction: a failure stores nothing and names the row and the reason. Every value is bound.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "marc/record/MarcTextVersion.h"
#include "marc/workbench/RecordRows.h"
#include "platform/Rows.h"

class SqlConnection;
struct TLoginContext;

namespace Bench {

class IsbnListSearch;

// ---- the customer's workbook ----

// Columns A to H of the sheet: no (a whole number), ISBN, title, author, publisher, year, price, unit.
inline constexpr int kSheetCols = 8;

// The first worksheet's data rows (rows 2 to the last used one; row 1 holds titles), columns A to the
// last used one and at least to H, each cell as the user saw it. Throws AppError when the file is no
// workbook, is damaged, goes beyond the reader's budgets or holds an error cell.
Rows ReadProjectSheet(const QString& fileName);

// ---- stored records for sheet rows and work rows ----

// The work-grid row of a sheet row (columns 0 to 25, unnumbered): the first stored record, of any
// office, under the key of the sheet's ISBN or its twin, or, when there is none, a row holding only the
// sheet's ISBN (column 4). A cell that holds no number looks nothing up.
QStringList SheetLookupRow(IsbnListSearch& search, const QString& sheetIsbn, bool* found = nullptr);

// A work row without title (column 6 empty) takes the stored record under its ISBN (column 3) or
// twin: the record, its view columns, the stored title, author, publisher and year, and its key in
// column 2; it is ticked. Rows with a title, and rows whose record is not found, stay as they are.
// Returns whether the row was filled.
bool FillMissingRecord(IsbnListSearch& search, TRecordRows& rows, int row);

// ---- registration ----

struct ProjectHeader {
  QString code;    // projectCode, trimmed
  QString name;    // ProjectName, trimmed
  QString userId;  // regManager, firstregid, modifyid: trimmed
  QString office;  // companycode, trimmed
};

// What a registration stored.
struct Registered {
  qint64 no = 0;  // the projectMng key
  int sheetRows = 0;
  int workRows = 0;
};

// What is registered already of a project: the projects under its code (SameRow::Table::ProjectCodes, of
// any office: the code ties the rows of the three tables), with their sheet rows and work rows, and the
// projects of its office under its name (SameRow::Table::Projects: the name is what the office finds a
// project by, while the code is made anew at each opening of the work bench).
struct RegisteredUnder {
  int projects = 0, sheetRows = 0, workRows = 0;
  int named = 0;
};
RegisteredUnder RegisteredWith(SqlConnection& db, const ProjectHeader& project);
// The question asked before a code is registered again (아니오 ready).
QString RegisterAgainText(const QString& code, const RegisteredUnder& before, int sheetRows, int workRows);
// The question asked before a name the office registered already is registered again (아니오 ready).
QString RegisterNameAgainText(const QString& name, const RegisteredUnder& before, int sheetRows, int workRows);
// The question to ask before registering, by what is registered already: under the code first; empty when
// nothing is.
QString RegisterQuestion(const ProjectHeader& project, const RegisteredUnder& before, int sheetRows, int workRows);
// Said when the sheet's look-up of stored records went through `lookedUp` of its `sheetRows` rows only:
// the rest has no work row.
QString LookUpUnfinishedText(int sheetRows, int lookedUp);

// Registers the project with the sheet's rows (columns A to H) and the work grid's rows (the
// work-bench row) in one transaction, after every row was checked: column A of a sheet row, column 1
// of a work row are whole numbers, column 2 empty or a whole number. Throws AppError naming the first
// row that failed and why; nothing is stored then. progress(n) after each row written.
// `before` is what the clerk was told of (RegisteredWith): looked up again under the lock projectMng is
// numbered under, another number of projects under the code or the name (another station registered it
// meanwhile) throws AppError and stores nothing.
// versions: the state of the stored record each work row's record was taken from (StoredVersionsOf, one per
// work row), kept with the rows so that a write-back from the project asks when the record changed since.
Registered RegisterProject(SqlConnection& db, const ProjectHeader& project, const Rows& sheet, const Rows& work,
                           const QDateTime& now, const std::function<void(int)>& progress = {},
                           const RegisteredUnder& before = {}, const QStringList& versions = {});

// ---- finding and opening ----

// Projects whose name contains the text (typed "%" and "_" act as wildcards): those of every office
// for the maker's office, else the login office's only. Columns: no, ProjectName, projectCode, companycode.
Rows FindProjects(SqlConnection& db, const TLoginContext& login, const QString& text);
// The project's sheet rows as stored: no, isbn, title, author, publisher, pubyear, price, unit. A code of
// another office's project is refused by name (OtherOfficesProjectReadText), except for the maker's office,
// whose search lists every office's projects.
Rows ProjectSheetRows(SqlConnection& db, const TLoginContext& login, const QString& code);
QString OtherOfficesProjectReadText(const QString& code, const QStringList& offices);
// What a station read of a project's stored work rows: per row number (column no), a digest of every
// stored row under it, its key (id) and all it holds, registrant and dates too. A save gives every row a
// new key, so the digest tells another station's save even within the second its stamps show.
struct WorkListRead {
  QString code;
  QHash<int, QByteArray> rows;
  bool operator==(const WorkListRead&) const = default;
};

// The project's work rows in the 30-column work-bench row: its own record copy in column 21, the view
// columns taken from it, registrant and dates in columns 26 to 29 (dates "yyyy-mm-dd hh:nn:ss").
// read, when given, receives what this read found (from the same statement); versions, one per row, the state
// its stored record was in when its copy was kept (a copy kept before copies kept one is taken as read in its
// own text: MarcText::VersionsOfCopies).
// Another office's project is refused as ProjectSheetRows refuses it.
Rows ProjectWorkRows(SqlConnection& db, const TLoginContext& login, const QString& code, WorkListRead* read = nullptr,
                     QStringList* versions = nullptr);

// How the project's stored work rows stand against what a station read of them.
struct WorkListChange {
  QList<int> changed;   // the row numbers whose stored rows differ (changed, added, removed), ascending
  QString who, when;    // the last change among the stored ones, as their modifyid and modifydate tell
  WorkListRead stored;  // the rows as stored now
};
// Compares the project's stored rows with `read` (one of another project counts as nothing read): the
// rows of `numbers`, or with none given every row. Reads without lock: the write checks again.
WorkListChange WorkListChangedSince(SqlConnection& db, const QString& code, const WorkListRead& read,
                                    const QList<int>& numbers = {});
// The questions (아니오 ready) before the whole list, or the ticked rows (`gridRows` as the grid counts
// them), overwrite what another station saved since this one read them.
QString WorkListOverwriteText(const WorkListChange& change);
QString WorkRowsOverwriteText(const WorkListChange& change, const QList<int>& gridRows);
// Said when another station saved the rows between the question and the write.
QString WorkListChangedMeanwhileText();

// ---- applying the memo's record to a work row ----

// "수정 및 DB업데이트 완료. ".
QString ProjectStoredText();

// The memo's record, lines sorted, goes into the row (columns 3, 5 to 21, 23, 24; 4, 22 and 25
// emptied; the row ticked) and into the memo. With store it is also written to MARCTEXT: the stored
// record of column 2 is updated when it belongs to the login office or the maker's office, or, with
// column 2 empty or "0" (registered without stored record), a new record of the login office is stored
// (InsertRecordOfRow) and its key written into column 2. The update writes only over the stored record as
// this row read it; when it changed meanwhile, ask decides (no: not stored), as it does before the record
// takes another stored record's ISBN (MarcEdit::UpdateAskingIsbn). A memo whose lines hold a "%" that more of
// the field follows (AgreedToPercentInside), and a record holding fields whose data stands outside their
// subfields (AgreedToDataOutside), are asked about before anything changes; no leaves the row,
// the memo and the table as they were. Returns what it did. Throws AppError before anything changes when the
// memo holds no field or a line without a tag (AppliedRecordText); after the row and the memo were
// refreshed: column 2 no whole number, no stored record that the update may change, a database error.
// NotApplied: the clerk said no to fields with data outside their subfields; PercentNotApplied: to a "%" that
// more of the field follows.
enum class ProjectApplied { NotApplied, PercentNotApplied, RowOnly, Stored };
ProjectApplied ApplyProjectRecord(SqlConnection& db, const TLoginContext& login, TRecordRows& rows, int row,
                                  const QString& memoText, bool store, const QDateTime& now,
                                  const MarcText::AskOverwrite& ask = {});

// ---- saving the work list ----

// Another station saves the same project at the same moment.
QString ProjectBusyText();

// Replaces the project's work rows with these rows (the work-bench row each), in one transaction after
// every row was checked (column 1 a whole number, column 2 empty or one); each row names the user and
// the moment as its first registration and its last change. Throws AppError naming the row; the
// stored rows then stay as they were. progress(n) after each row written (from 1 again when the
// transaction is run once more: a deadlock with another station's save is tried again once, and a
// second one, or a lock wait that ran out, throws ProjectBusyText()).
// With `read`, the stored rows are first locked and compared with it: any difference (another station
// saved since) throws WorkListChangedMeanwhileText() and stores nothing; after the save *read is what
// was stored, so that the next save at this station finds no difference.
// The project must be the clerk's office's (the maker's office's clerks too): another office's is refused
// by name (OtherOfficesProjectText) before anything changes. The rows name the clerk's user id.
void SaveWorkList(SqlConnection& db, const TLoginContext& clerk, const QString& code, const Rows& work,
                  const QDateTime& now, const std::function<void(int)>& progress = {},
                  WorkListRead* read = nullptr, const QStringList& versions = {});

// Updates the project's work rows of these rows (by the number in column 1), in one transaction after
// every row was checked, in the order of those numbers whatever the grid's order; a row whose number the
// project lacks fails the whole update. rowNumbers name the rows to the user (as the grid counts them). A
// deadlock with another station's write is tried again once; a second one, or a lock wait that ran out,
// throws ProjectBusyText(), which names no row.
// With `read`, the project's stored rows are first locked and those of these numbers compared with it:
// a difference throws WorkListChangedMeanwhileText() and changes nothing; afterwards *read holds these
// numbers' rows as updated (the others as read before). Another office's project is refused as SaveWorkList
// refuses it.
void UpdateWorkRows(SqlConnection& db, const TLoginContext& clerk, const QString& code, const Rows& work,
                    const QList<int>& rowNumbers, const QDateTime& now, WorkListRead* read = nullptr,
                    const QStringList& versions = {});

// The refusal of a project another office registered (or one that no project of the office has).
QString OtherOfficesProjectText(const QString& code, const QStringList& offices);

// The rows of a record grid, every column.
Rows RowsOf(const TRecordRows& rows, const QList<int>& which = {});
// The state each of these rows (none given: every row) read its stored record in (TRecordRows::readStateOf),
// in the order of RowsOf; empty for a row without one.
QStringList StoredVersionsOf(const TRecordRows& rows, const QList<int>& which = {});

}  // namespace Bench
