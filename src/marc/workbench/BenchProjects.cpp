/*
 * Carries a customer project through the work bench. The customer's workbook is read into sheet
 * rows, each ISBN is looked up among stored records to fill work rows, and RegisterProject stores
 * the project header, the sheet rows and the work rows in one transaction. ProjectWorkRows reopens
 * a project for the login office and records in a WorkListRead one hash per work-row number.
 * SaveWorkList and UpdateWorkRows compare those hashes under row locks before writing and refresh
 * them after. WorkListChangedSince tells who changed which rows in between, and ApplyProjectRecord
 * puts an edited record into a row and, when storing, updates or inserts it in MARCTEXT.
 */
#include "marc/workbench/BenchProjects.h"

#include <QCryptographicHash>
#include <algorithm>
#include <numeric>

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "app/SameRow.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/record/OwnRecordWork.h"
#include "marc/record/RecordDoor.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchRow.h"
#include "marc/workbench/BenchSearch.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Bench {

namespace {

// The row a message names: a sheet row by its number in the workbook, a work row as the grid counts.
QString SheetRowText(int index) { return QStringLiteral("엑셀 %1행").arg(index + 2); }
// The number is taken as given; callers pass the grid row plus one, or the row number the grid
// shows.
QString WorkRowText(int number) { return QStringLiteral("마크목록 %1번째 행").arg(number); }

// Never returns: each failure leaves through here as one AppError, with the row it names put in
// front.
[[noreturn]] void FailAt(const QString& where, const QString& why) { throw AppError(where + QStringLiteral(": ") + why); }

// A whole number of a cell, as every cell is read (CellInt); one that is none is named by its column.
int WholeNumber(const QString& cell, const QString& where, const QString& column) {
  // CellInt's own message is kept, and only the row is put in front of it.
  try {
    return CellInt(cell, column);
  } catch (const AppError& e) {
    FailAt(where, e.message());
  }
}

// Column 2 of a work row: empty is 0.
qint64 RecordKey(const QString& cell, const QString& where) {
  try {
    // A blank key reads as 0, the key of a row without a stored record. Any other text that is no
    // whole number fails, naming the row.
    return EmptyIsZero(CellInt64, cell, QStringLiteral("Sno"));
  } catch (const AppError& e) {
    FailAt(where, e.message());
  }
}

// Past the row's end this gives empty text, so a short row reads as blank cells instead of
// failing.
QString At(const QStringList& row, int col) { return row.value(col); }

// The stored record's key in column 2; 0 when it holds none.
qint64 StoredKeyOf(const QStringList& row) {
  qint64 no = 0;
  // Unlike RecordKey, this never throws: a blank key or one that is no number reads as 0.
  return TryStrToInt64(Trim(row.value(kSno)), no) ? no : 0;
}

// Runs one statement of a batch that must store or change its row; otherwise names the row. A deadlock
// or a lock wait that ran out is no fault of the row and goes up as it is.
void ExecRow(SqlConnection& db, const QString& sql, const Binds& binds, const QString& where) {
  int touched = 0;
  try {
    // touched is the number of rows the statement changed.
    touched = db.exec(sql, binds);
  } catch (const AppError& e) {
    // An outcome the server could not confirm and a lock conflict go up untouched, so the caller's
    // retry or busy message sees them. Other errors become a message naming the row.
    if (e.outcomeUnknown() || SqlError::isLockConflict(e)) throw;
    FailAt(where, e.message());
  }
  // A statement that ran but touched no row counts as a failure too.
  if (touched < 1) FailAt(where, QStringLiteral("DB에 반영되지 않았습니다."));
}

// The work row's values as a project row stores them.
struct WorkValues {
  int no = 0;
  qint64 sno = 0;
};

WorkValues CheckWorkRow(const QStringList& row, int number) {
  // Both checks run before any write, so a bad row stops the batch before its transaction starts.
  const QString where = WorkRowText(number);
  WorkValues v;
  v.no = WholeNumber(At(row, kNo), where, QStringLiteral("No"));
  v.sno = RecordKey(At(row, kSno), where);
  return v;
}

// Registration and the full save both use this one statement, so they store a work row the same
// way.
const QString kInsertWorkRow = QStringLiteral(
    "insert into project_tmpMarc (no, projectcode, isbn, title, author, publisher, pubyear, marctext, firstregid, "
    "firstregdate, modifyid, modifydate, sno, snover) values (:no, :projectcode, :isbn, :title, :author, :publisher, "
    ":pubyear, :marctext, :firstregid, :firstregdate, :modifyid, :modifydate, :sno, :snover)");

// The state of the stored record row i's copy was taken from; NULL when not known or the row has no
// stored record.
QVariant VersionOfRow(qint64 sno, const QStringList& versions, int i) {
  // A row without a positive key, or one past the end of versions, stores NULL.
  const QString v = sno > 0 ? versions.value(i) : QString();
  // An empty state binds as a typed NULL string, not as empty text.
  return v.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v);
}

Binds WorkRowBinds(const QStringList& row, const WorkValues& v, const QString& code, const QString& isbn,
                   const QString& userId, const QDateTime& now, const QVariant& version) {
  // Text cells are trimmed and the ISBN goes through StoredIsbn. Both the first-registered and the
  // modified fields are stamped with this call's user and time.
  return {{QStringLiteral(":no"), v.no},
          {QStringLiteral(":projectcode"), BindText(code)},
          {QStringLiteral(":isbn"), BindText(StoredIsbn(isbn))},
          {QStringLiteral(":title"), BindText(Trim(At(row, kTitle)))},
          {QStringLiteral(":author"), BindText(Trim(At(row, kAuthor)))},
          {QStringLiteral(":publisher"), BindText(Trim(At(row, kPublisher)))},
          {QStringLiteral(":pubyear"), BindText(Trim(At(row, kPubYear)))},
          {QStringLiteral(":marctext"), BindText(Trim(At(row, kRecord)))},
          {QStringLiteral(":firstregid"), BindText(userId)},
          {QStringLiteral(":firstregdate"), now},
          {QStringLiteral(":modifyid"), BindText(userId)},
          {QStringLiteral(":modifydate"), now},
          {QStringLiteral(":sno"), v.sno},
          {QStringLiteral(":snover"), version}};
}

}  // namespace

// ---- the customer's workbook ----

Rows ReadProjectSheet(const QString& fileName) {
  // Columns 2 and 3 decide where the data ends. Rows 2 to last are read, columns 1 to kSheetCols,
  // so the title row 1 never enters.
  const SheetReader sheet(fileName);
  // The columns the project keeps, down to the last row holding an ISBN or a title.
  const int last = sheet.lastLineRow({2, 3}, 1, kSheetCols);
  Rows rows;
  // When last is below 2, no row is read and the result is empty.
  for (int r = 2; r <= last; ++r) {
    QStringList row;
    row.reserve(kSheetCols);
    for (int c = 1; c <= kSheetCols; ++c) row << sheet.cell(r, c);
    rows << row;
  }
  return rows;
}

// ---- stored records ----

QStringList SheetLookupRow(IsbnListSearch& search, const QString& sheetIsbn, bool* found) {
  // The sheet ISBN is trimmed before the search; found, when given, tells whether a stored record
  // matched.
  const QString isbn = Trim(sheetIsbn);
  StoredRecord s;
  const bool ok = search.find(isbn, s);
  if (found) *found = ok;
  return ok ? FoundRow(s, isbn, true) : NotFoundRow(isbn);
}

bool FillMissingRecord(IsbnListSearch& search, TRecordRows& rows, int row) {
  // Only a row without a title is filled; a row that already shows a record stays as it is.
  if (!rows.cell(row, kTitle).isEmpty()) return false;
  const QString isbn = rows.cell(row, kIsbn);
  StoredRecord s;
  if (!search.find(Trim(isbn), s)) return false;
  const QStringList found = FoundRow(s, isbn, true);
  rows.setChecked(row, true);
  // The row now stands for this stored record: the save keeps its key, a write-back updates it.
  rows.setCell(row, kSno, Trim(s.no));
  qint64 no = 0;
  // A read state is set only for a positive key, with the version taken from the record text as
  // found.
  if (TryStrToInt64(Trim(s.no), no) && no > 0) rows.setReadState(row, {no, MarcText::VersionOfText(s.record), false});
  // Registration number through record are copied from the found row. Kind and done are cleared,
  // and part number and part name are taken from the found row.
  for (int c = kRegNo; c <= kRecord; ++c) rows.setCell(row, c, found[c]);
  rows.setCell(row, kKind, QString());
  rows.setCell(row, kPartNo, found[kPartNo]);
  rows.setCell(row, kPartName, found[kPartName]);
  rows.setCell(row, kDone, QString());
  return true;
}

// ---- registration ----

RegisteredUnder RegisteredWith(SqlConnection& db, const ProjectHeader& p) {
  RegisteredUnder r;
  // By code the count spans every office, since no office is given; by name only the projects of
  // p.office count.
  const SameRow::Found byCode =
      SameRow::Look(db, SameRow::Of(SameRow::Table::ProjectCodes), {}, {SameRow::Probe{{p.code}, {}, {}}});
  const SameRow::Found byName =
      SameRow::Look(db, SameRow::Of(SameRow::Table::Projects), p.office, {SameRow::Probe{{p.name}, {}, {}}});
  r.projects = byCode.count.value(0);
  r.named = byName.count.value(0);
  // The row counts are read only when the code is already taken, since only that question shows
  // them.
  if (r.projects > 0) {
    // What the clerk is told is registered under the code.
    const Binds b = {{QStringLiteral(":code"), BindText(p.code)}};
    r.sheetRows = db.scalar(QStringLiteral("select count(*) from project_excel where projectcode = :code"), b).toInt();
    r.workRows = db.scalar(QStringLiteral("select count(*) from project_tmpMarc where projectcode = :code"), b).toInt();
  }
  return r;
}

QString RegisterAgainText(const QString& code, const RegisteredUnder& before, int sheetRows, int workRows) {
  return QStringLiteral("작업코드 %1(으)로 이미 등록된 작업이 있습니다 (엑셀 %2건, 마크 %3건).\r\n"
                        "같은 작업코드로 엑셀 %4건, 마크 %5건을 한 번 더 등록하면 작업목록을 열 때 함께 보입니다. "
                        "다시 등록하시겠습니까?")
      .arg(code)
      .arg(before.sheetRows)
      .arg(before.workRows)
      .arg(sheetRows)
      .arg(workRows);
}

QString RegisterNameAgainText(const QString& name, const RegisteredUnder& before, int sheetRows, int workRows) {
  return QStringLiteral("작업명 \"%1\"(으)로 이 기관에 이미 등록된 작업이 %2건 있습니다.\r\n"
                        "엑셀 %3건, 마크 %4건을 같은 작업명의 새 작업으로 한 번 더 등록하시겠습니까?")
      .arg(name)
      .arg(before.named)
      .arg(sheetRows)
      .arg(workRows);
}

QString RegisterQuestion(const ProjectHeader& p, const RegisteredUnder& before, int sheetRows, int workRows) {
  // The code question comes before the name question. When neither is taken, the text is empty and
  // no question is asked.
  if (before.projects > 0) return RegisterAgainText(p.code, before, sheetRows, workRows);
  if (before.named > 0) return RegisterNameAgainText(p.name, before, sheetRows, workRows);
  return {};
}

QString LookUpUnfinishedText(int sheetRows, int lookedUp) {
  // The first row left out is lookedUp + 2 in workbook numbers. Example: 100 sheet rows, search
  // stopped after 40, so rows 42 onward are not registered.
  return QStringLiteral("마크검색이 엑셀 %1건 중 %2건에서 멈췄습니다. 엑셀 %3행부터는 마크목록에 없어 등록하지 않습니다.\r\n"
                        "마크검색을 다시 한 뒤 등록하세요.")
      .arg(sheetRows)
      .arg(lookedUp)
      .arg(lookedUp + 2);
}

Registered RegisterProject(SqlConnection& db, const ProjectHeader& p, const Rows& sheet, const Rows& work,
                           const QDateTime& now, const std::function<void(int)>& progress,
                           const RegisteredUnder& before, const QStringList& versions) {
  // Every row is checked before anything is written.
  QList<int> sheetNo;
  sheetNo.reserve(sheet.size());
  // Numbers come from column A. Index 0 is workbook row 2 because row 1 holds the titles, so a bad
  // first row is named "엑셀 2행".
  for (int i = 0; i < sheet.size(); ++i) sheetNo << WholeNumber(At(sheet[i], 0), SheetRowText(i), QStringLiteral("A열(no)"));
  QList<WorkValues> workValues;
  workValues.reserve(work.size());
  // Work rows are named as the grid counts them, from 1.
  for (int i = 0; i < work.size(); ++i) workValues << CheckWorkRow(work[i], i + 1);

  Registered done;
  int written = 0;
  TransactionGuard tx(db);
  bool registeredMeanwhile = false;
  try {
    // No other station registers a project between the count and the insert.
    KeyedInserter insert(db, QStringLiteral("projectMng"), QStringLiteral("no"),
                         {QStringLiteral("projectCode"), QStringLiteral("ProjectName"), QStringLiteral("regManager"),
                          QStringLiteral("regdate"), QStringLiteral("completeYn"), QStringLiteral("nappumYn"),
                          QStringLiteral("companycode")});
    // Counted again inside the transaction, after the inserter is set up, and compared with what
    // the clerk was asked about. Any difference means another station registered a project
    // meanwhile.
    const RegisteredUnder found = RegisteredWith(db, p);
    registeredMeanwhile = found.projects != before.projects || found.named != before.named;
    // done.no is the new project's key from the inserter; it stays unset when the header is not
    // stored.
    if (!registeredMeanwhile)
      done.no = insert.insert({BindText(p.code), BindText(p.name), BindText(p.userId), now, QStringLiteral(""),
                               QStringLiteral(""), BindText(p.office)});
  } catch (const AppError& e) {
    // An unconfirmed outcome goes up as it is; any other failure is named as the registration
    // step.
    if (e.outcomeUnknown()) throw;
    FailAt(QStringLiteral("작업 등록"), e.message());
  }
  // Thrown after the catch, so the clerk gets this message as it is, without the "작업 등록" prefix.
  if (registeredMeanwhile)
    throw AppError(QStringLiteral("그 사이에 다른 곳에서 작업코드 %1(이)나 작업명 \"%2\"(으)로 작업을 등록했습니다. "
                                  "작업목록을 확인한 뒤 다시 등록하세요.")
                       .arg(p.code, p.name));
  const QString insertSheet = QStringLiteral(
      "insert into project_excel (no, projectcode, isbn, title, author, publisher, pubyear, price, unit) "
      "values (:no, :projectcode, :isbn, :title, :author, :publisher, :pubyear, :price, :unit)");
  // Progress counts the sheet rows, then the work rows, so it ends at sheet.size() + work.size().
  for (int i = 0; i < sheet.size(); ++i) {
    const QStringList& row = sheet[i];
    ExecRow(db, insertSheet,
            {{QStringLiteral(":no"), sheetNo[i]},
             {QStringLiteral(":projectcode"), BindText(p.code)},
             {QStringLiteral(":isbn"), BindText(StoredIsbn(At(row, 1)))},
             {QStringLiteral(":title"), BindText(Trim(At(row, 2)))},
             {QStringLiteral(":author"), BindText(Trim(At(row, 3)))},
             {QStringLiteral(":publisher"), BindText(Trim(At(row, 4)))},
             {QStringLiteral(":pubyear"), BindText(Trim(At(row, 5)))},
             {QStringLiteral(":price"), BindText(Trim(At(row, 6)))},
             {QStringLiteral(":unit"), BindText(Trim(At(row, 7)))}},
            SheetRowText(i));
    if (progress) progress(++written);
  }
  for (int i = 0; i < work.size(); ++i) {
    const QStringList& row = work[i];
    // A row without stored record keeps the sheet's ISBN.
    const QString isbn = Trim(At(row, kIsbn)).isEmpty() ? At(row, kSearchIsbn) : At(row, kIsbn);
    ExecRow(db, kInsertWorkRow,
            WorkRowBinds(row, workValues[i], p.code, isbn, p.userId, now, VersionOfRow(workValues[i].sno, versions, i)),
            WorkRowText(i + 1));
    if (progress) progress(++written);
  }
  // The counts are filled in only after the commit.
  tx.commit();
  done.sheetRows = static_cast<int>(sheet.size());
  done.workRows = static_cast<int>(work.size());
  return done;
}

// ---- finding and opening ----

Rows FindProjects(SqlConnection& db, const TLoginContext& login, const QString& text) {
  // The name is matched anywhere in ProjectName. The office condition, built with the trimmed
  // office code, narrows the result as the Scoped scope decides.
  QString sql = QStringLiteral("select no, ProjectName, projectCode, companycode from projectMng where ProjectName like :name");
  Binds b = {{QStringLiteral(":name"), u'%' + text + u'%'}};
  TLoginContext office = login;
  office.OfficeCode = Trim(login.OfficeCode);
  sql += OfficeTables::Condition(OfficeTables::Scope::Scoped, office, QStringLiteral("projectMng"), b, {},
                                 QStringLiteral(":office"));
  return db.rows(sql + QStringLiteral(" order by no"), b);
}

// Refuses, naming them, a code of another office's projects: the maker's office alone opens every office's.
void RefuseToReadOtherOfficesProject(SqlConnection& db, const TLoginContext& login, const QString& code);

Rows ProjectSheetRows(SqlConnection& db, const TLoginContext& login, const QString& code) {
  // The office check runs before any row is read; rows come back in id order.
  RefuseToReadOtherOfficesProject(db, login, code);
  return db.rows(QStringLiteral("select no, isbn, title, author, publisher, pubyear, price, unit from project_excel "
                                "where projectcode = :code order by id"),
                 {{QStringLiteral(":code"), BindText(code)}});
}

namespace {

// The stored work-row columns as ProjectWorkRows reads them, then the key and the state of the stored
// record the copy was taken from; in the grid's order.
const QString kStoredWorkRows = QStringLiteral(
    "select no, sno, isbn, title, author, publisher, pubyear, marctext, firstregid, firstregdate, modifyid, "
    "modifydate, id, snover from project_tmpMarc where projectcode = :code order by id");

// With lock set, the statement's one " where " gets the index hint put in front of it and "for
// update" is appended. Without lock, the rows are read plainly.
Rows StoredWorkRows(SqlConnection& db, const QString& code, bool lock) {
  // Under lock the rows are taken through the project's index, in its order at every station.
  const QString sql = lock ? QString(kStoredWorkRows)
                                     .replace(QStringLiteral(" where "),
                                              QStringLiteral(" force index (idx_project_tmpmarc_code) where ")) +
                                 QStringLiteral(" for update")
                           : kStoredWorkRows;
  return db.rows(sql, {{QStringLiteral(":code"), BindText(code)}});
}

WorkListRead ReadOf(const QString& code, const Rows& stored) {
  WorkListRead read;
  read.code = code;
  for (const QStringList& s : stored) {
    // A no that is no number reads as 0 through toInt.
    const int no = s.value(0).toInt();
    QCryptographicHash h(QCryptographicHash::Sha1);
    // The hash starts from whatever this no already has, so rows that share a number chain
    // together in id order instead of the last one winning.
    h.addData(read.rows.value(no));
    for (const QString& v : s) {
      const QByteArray b = v.toUtf8();
      // Each column goes in as its byte length, ':' and its UTF-8 bytes, so "ab" + "c" hashes
      // apart from "a" + "bc". The id and snover columns are included, so a row stored again under
      // another id reads as changed.
      h.addData(QByteArray::number(b.size()) + ':');
      h.addData(b);
    }
    read.rows.insert(no, h.result());
  }
  return read;
}

}  // namespace

Rows ProjectWorkRows(SqlConnection& db, const TLoginContext& login, const QString& code, WorkListRead* read,
                     QStringList* versions) {
  // Refused before reading when the code names another office's project, unless the login office
  // sees every office.
  RefuseToReadOtherOfficesProject(db, login, code);
  const Rows stored = StoredWorkRows(db, code, false);
  Rows rows;
  rows.reserve(stored.size());
  QList<int> unkept;  // rows kept before work rows kept the state their copy was taken in
  QList<qint64> keys;
  QStringList texts;
  for (const QStringList& s : stored) {
    // Column 13 is snover. Rows without it but with a positive key are collected for
    // VersionsOfCopies.
    if (versions) {
      *versions << s.value(13);
      qint64 sno = 0;
      if (s.value(13).isEmpty() && TryStrToInt64(Trim(s[1]), sno) && sno > 0) {
        unkept << static_cast<int>(versions->size() - 1);
        keys << sno;
        texts << s[7];
      }
    }
    QStringList row(kWorkCols);
    row[kNo] = s[0];
    row[kSno] = s[1];
    row[kIsbn] = Trim(s[2]);
    row[kTitle] = Trim(s[3]);
    row[kAuthor] = Trim(s[4]);
    row[kPublisher] = Trim(s[5]);
    row[kPubYear] = Trim(s[6]);
    PutRecordView(row, TMARC(s[7]), true);
    row[kRecord] = s[7];
    row[kFirstRegId] = s[8];
    row[kFirstRegDate] = Trim(s[9]);
    row[kModifyId] = s[10];
    row[kModifyDate] = Trim(s[11]);
    rows << row;
  }
  // Each such copy is taken as read in its own text.
  if (!unkept.isEmpty()) {
    const QStringList own = MarcText::VersionsOfCopies(db, keys, texts);
    for (qsizetype i = 0; i < unkept.size(); ++i) (*versions)[unkept[i]] = own[i];
  }
  // The hashes come from the same rows just read, so the grid and its WorkListRead agree.
  if (read) *read = ReadOf(code, stored);
  return rows;
}

WorkListChange WorkListChangedSince(SqlConnection& db, const QString& code, const WorkListRead& read,
                                    const QList<int>& numbers) {
  // Read without locks; the result only feeds the question asked before a save.
  const Rows stored = StoredWorkRows(db, code, false);
  WorkListChange c;
  c.stored = ReadOf(code, stored);
  // Hashes read from another project are dropped, so each stored row then counts as changed.
  const QHash<int, QByteArray> before = read.code == code ? read.rows : QHash<int, QByteArray>();
  QList<int> asked = numbers;
  // With no numbers asked, every number known before and every number stored since is checked, so
  // added and removed rows both count.
  if (asked.isEmpty()) {
    asked = before.keys();
    for (auto it = c.stored.rows.cbegin(); it != c.stored.rows.cend(); ++it)
      if (!before.contains(it.key())) asked << it.key();
  }
  // A number missing on one side has an empty hash there and differs from any present row; each
  // number is listed once.
  for (int no : asked)
    if (before.value(no) != c.stored.rows.value(no) && !c.changed.contains(no)) c.changed << no;
  std::sort(c.changed.begin(), c.changed.end());
  for (const QStringList& s : stored) {
    if (!c.changed.contains(s.value(0).toInt())) continue;
    const QString when = Trim(s.value(11));
    // Among the changed rows, the latest modifydate, compared as text, names who saved. On equal
    // dates, the later row in id order wins.
    if (!when.isEmpty() && when >= c.when) {
      c.when = when;
      c.who = Trim(s.value(10));
    }
  }
  return c;
}

namespace {

QString ChangedByText(const WorkListChange& c) {
  // Without both a user and a time, the text names no one.
  if (c.who.isEmpty() || c.when.isEmpty()) return QStringLiteral("다른 자리에서");
  return QStringLiteral("다른 자리에서 %1님이 %2에").arg(c.who, c.when);
}

}  // namespace

QString WorkListOverwriteText(const WorkListChange& change) {
  return QStringLiteral("%1 이 작업목록을 저장했습니다. 이 화면이 작업목록을 읽은 뒤의 일입니다.\r\n"
                        "저장하면 그 작업을 이 화면의 작업목록으로 덮어씁니다. 덮어쓰시겠습니까?")
      .arg(ChangedByText(change));
}

QString WorkRowsOverwriteText(const WorkListChange& change, const QList<int>& gridRows) {
  QStringList rows;
  for (int r : gridRows) rows << QString::number(r);
  return QStringLiteral("체크한 마크 중 %1건(%2번째 행)을 %3 이 작업목록에 저장했습니다. 이 화면이 작업목록을 읽은 "
                        "뒤의 일입니다.\r\n업데이트하면 그 작업을 이 화면의 마크로 덮어씁니다. 덮어쓰시겠습니까?")
      .arg(gridRows.size())
      .arg(rows.join(QStringLiteral(", ")))
      .arg(ChangedByText(change));
}

QString WorkListChangedMeanwhileText() {
  return QStringLiteral("업데이트하는 사이에 다른 자리에서 이 작업목록을 저장했습니다. 아무것도 바꾸지 않았습니다. "
                        "다시 업데이트하세요.");
}

// ---- applying ----

QString ProjectStoredText() { return QStringLiteral("수정 및 DB업데이트 완료. "); }

QString ProjectBusyText() {
  return QStringLiteral("다른 PC에서 이 공동작업목록을 저장하는 중이어서 저장하지 못했습니다. 잠시 뒤 다시 저장하세요.");
}

ProjectApplied ApplyProjectRecord(SqlConnection& db, const TLoginContext& login, TRecordRows& rows, int row,
                                  const QString& memoText, bool store, const QDateTime& now,
                                  const MarcText::AskOverwrite& ask) {
  // The record is built from the typed text. If the percent question changes that text, the record
  // is built again from the changed text.
  QString record = AppliedRecordText(memoText, row);
  QString typed = memoText;
  // A refused question returns before any cell of the row is set.
  if (!AgreedToPercentInside(row, typed, store)) return ProjectApplied::PercentNotApplied;
  if (typed != memoText) record = AppliedRecordText(typed, row);
  if (!AgreedToDataOutside(row, record, store)) return ProjectApplied::NotApplied;
  for (const auto& [col, text] : AppliedColumns(record)) rows.setCell(row, col, text);
  // Searched ISBN and kind are blanked, since the row now shows the applied record.
  rows.setCell(row, kSearchIsbn, QString());
  rows.setCell(row, kKind, QString());
  rows.setChecked(row, true);
  rows.setMemoText(record);
  rows.repaintNow();
  // Without store, only the row changes.
  if (!store) return ProjectApplied::RowOnly;

  const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmss"));
  const QString key = Trim(rows.cell(row, kSno));
  // "0" is the key of a work row registered without stored record: it has none to update.
  if (!key.isEmpty() && key != QLatin1String("0")) {
    // A key that is no whole number throws, naming the row and the Sno column.
    const qint64 no = CellInt64(key, CellPlace(row + 1, rows.title(kSno)));
    RecordDoor::Update u;
    u.no = no;
    u.set = {{QStringLiteral(":EDITDATE"), stamp}};
    // The office's own records and those of no office; the maker's are another office's, as in every window.
    TLoginContext office = login;
    office.OfficeCode = Trim(login.OfficeCode);
    u.condition = OfficeTables::WriteCondition(office, QStringLiteral("MARCTEXT"), u.conditionBinds, {},
                                               QStringLiteral(":userCom"));
    // The state in which this row read the record goes with the update, so a store made by someone
    // else since can be caught.
    const TReadState read = rows.readStateOf(row, no);
    u.read = read.version;
    u.readFromCopy = read.copy;
    u.where = RowAndKeyText(row, no);
    u.missingText = QStringLiteral("Sno %1: 이 기관에서 수정할 수 있는 마크가 DB에 없어 저장하지 못했습니다.").arg(no);
    u.ask = ask;
    // A change another row of this window (or its editor) stored is named as such, and so is one the station's
    // other windows stored since the row read the record.
    u.storedBy = [&rows, &db, row, no, from = read.version](const QString& version) {
      // A store by this window's rows is named first. MarcText::OwnWorkBy is asked only when none
      // is known here.
      const QString here = rows.storedHereBy(row, no, version);
      return here.isEmpty() ? MarcText::OwnWorkBy(db, no, from, version) : here;
    };
    QString isbn;
    u.isbnWritten = &isbn;
    const RecordDoor::Admitted admitted = RecordDoor::Admit(record, RecordDoor::Source::Typed, u.where);
    // A declined overwrite leaves the record unstored, but the row keeps the applied text.
    if (MarcEdit::UpdateAskingIsbn(db, admitted, u) == MarcText::Written::Declined) return ProjectApplied::RowOnly;
    // The row shows the ISBN the record is stored under now.
    rows.setCell(row, kIsbn, isbn);
    // The read state and this window's note both take the version of the bytes as admitted, so the
    // next apply starts from what was stored.
    rows.setReadState(row, {no, MarcText::VersionOf(admitted.bytes()), false});
    rows.noteStoredHere(row, no, MarcText::VersionOf(admitted.bytes()));
  } else {
    // A row without a key inserts a new record, named by its row number as the user counts it.
    const RecordDoor::Admitted admitted = RecordDoor::Admit(record, RecordDoor::Source::Typed, QStringLiteral("%1행").arg(row + 1));
    const qint64 no = InsertRecordOfRow(db, admitted,
                                        {{QStringLiteral(":REGDATE"), stamp},
                                         {QStringLiteral(":GUBUN"), BindText(admitted.columns().nationalClass)},
                                         {QStringLiteral(":COMPANY"), BindText(Trim(login.OfficeCode))}},
                                        row);
    // A returned key of 0 means nothing was stored; the row stays applied only.
    if (no == 0) return ProjectApplied::RowOnly;
    // The row keeps the new key: the next apply updates this record instead of storing another.
    rows.setCell(row, kSno, QString::number(no));
    rows.setReadState(row, {no, MarcText::VersionOf(admitted.bytes()), false});
    rows.noteStoredHere(row, no, MarcText::VersionOf(admitted.bytes()));
  }
  return ProjectApplied::Stored;
}

// ---- saving ----

QString OtherOfficesProjectText(const QString& code, const QStringList& offices) {
  return QStringLiteral("작업코드 %1은(는) 다른 업체(%2)의 작업입니다. 다른 업체의 작업은 저장할 수 없습니다. 아무것도 "
                        "저장하지 않았습니다.")
      .arg(code, offices.join(QStringLiteral(", ")));
}

namespace {
// The offices other than the clerk's whose projects the code names: a project's lists are its office's.
QStringList OtherOfficesOf(SqlConnection& db, const TLoginContext& clerk, const QString& code) {
  // Looks up project_tmpMarc among the owned-through entries to learn which table and column own
  // its rows.
  const OfficeTables::OwnedThrough* through = nullptr;
  for (const OfficeTables::OwnedThrough& t : OfficeTables::Through())
    if (t.name == QLatin1String("project_tmpMarc")) through = &t;
  const OfficeTables::Table& owner = OfficeTables::Of(through->owner);
  Binds b{{QStringLiteral(":code"), BindText(code)}, {QStringLiteral(":office"), BindText(Trim(clerk.OfficeCode))}};
  QStringList others;
  // The distinct owner office codes of rows with this code that differ from the clerk's trimmed
  // office. Empty means the code is unused or belongs to the clerk's office.
  for (const Row& r : db.rows(QStringLiteral("select distinct %1 from %2 where %3 = :code and %1 <> :office")
                                  .arg(owner.officeColumn, owner.name, through->ownerColumn),
                              b))
    others << r.value(0);
  return others;
}

void RefuseOtherOfficesProject(SqlConnection& db, const TLoginContext& clerk, const QString& code) {
  // Saving refuses every other office, the maker's too; only reading has the every-office
  // exception below.
  if (const QStringList others = OtherOfficesOf(db, clerk, code); !others.isEmpty())
    throw AppError(OtherOfficesProjectText(code, others));
}
}  // namespace

QString OtherOfficesProjectReadText(const QString& code, const QStringList& offices) {
  return QStringLiteral("작업코드 %1은(는) 다른 업체(%2)의 작업입니다. 다른 업체의 작업은 열 수 없습니다.")
      .arg(code, offices.join(QStringLiteral(", ")));
}

void RefuseToReadOtherOfficesProject(SqlConnection& db, const TLoginContext& login, const QString& code) {
  // The maker's office lists and opens every office's projects, as its search finds them.
  if (OfficeTables::SeesEveryOffice(Trim(login.OfficeCode))) return;
  // Any other office found refuses the read, naming those offices.
  if (const QStringList others = OtherOfficesOf(db, login, code); !others.isEmpty())
    throw AppError(OtherOfficesProjectReadText(code, others));
}

void SaveWorkList(SqlConnection& db, const TLoginContext& clerk, const QString& code, const Rows& work,
                  const QDateTime& now, const std::function<void(int)>& progress, WorkListRead* read,
                  const QStringList& versions) {
  const QString userId = Trim(clerk.UserId);
  // The office check and every row's numbers come before the transaction, so a refusal writes
  // nothing.
  RefuseOtherOfficesProject(db, clerk, code);
  QList<WorkValues> values;
  values.reserve(work.size());
  for (int i = 0; i < work.size(); ++i) values << CheckWorkRow(work[i], i + 1);

  // Two stations saving the project at once can deadlock; the server then rolls one save back whole,
  // which is tried once more.
  try {
    // The whole body runs again after a deadlock, check included. A lock conflict still left over
    // becomes the busy message.
    OnceMoreOnDeadlock(db, [&] {
      // The check compares the whole read: the code and every number's hash. Any row another save
      // added, dropped or changed stops this save.
      TransactionGuard tx(db);
      // The rows stay locked from this check to the commit: no other save comes between.
      if (read && ReadOf(code, StoredWorkRows(db, code, true)) != *read) throw AppError(WorkListChangedMeanwhileText());
      // A full save replaces the project's rows: all are deleted, then the grid's rows are
      // inserted in grid order.
      db.exec(QStringLiteral("delete from project_tmpMarc where projectcode = :projectcode"),
              {{QStringLiteral(":projectcode"), BindText(code)}});
      for (int i = 0; i < work.size(); ++i) {
        ExecRow(db, kInsertWorkRow,
                WorkRowBinds(work[i], values[i], code, At(work[i], kIsbn), userId, now,
                             VersionOfRow(values[i].sno, versions, i)),
                WorkRowText(i + 1));
        if (progress) progress(i + 1);
      }
      WorkListRead saved;
      // Read again under the same locks after the inserts, so the new rows' ids are in the hashes.
      // It is handed to *read only after the commit, so a failed commit leaves the old read.
      if (read) saved = ReadOf(code, StoredWorkRows(db, code, true));
      tx.commit();
      if (read) *read = saved;
    });
  } catch (const SqlError& e) {
    // A lock conflict ends as ProjectBusyText; any other SQL error goes up as it is.
    if (!SqlError::isLockConflict(e)) throw;
    throw AppError(ProjectBusyText());
  }
}

namespace {

void UpdateWorkRowsInOrder(SqlConnection& db, const QString& code, const QString& userId, const Rows& work,
                           const QList<int>& rowNumbers, const QList<int>& numbers, const QList<int>& order,
                           const QDateTime& now, WorkListRead* read, const QStringList& versions) {
  TransactionGuard tx(db);
  if (read) {
    // The project's rows stay locked from this check to the commit.
    const WorkListRead stored = ReadOf(code, StoredWorkRows(db, code, true));
    for (int no : numbers)
      if (read->code != code || stored.rows.value(no) != read->rows.value(no))
        throw AppError(WorkListChangedMeanwhileText());
  }
  for (int i : order) {
    const QStringList& row = work[i];
    // The message names the row by its grid number, or by i + 1 when rowNumbers is shorter.
    const QString where = WorkRowText(rowNumbers.value(i, i + 1));
    int touched = 0;
    try {
      touched = db.exec(
          QStringLiteral("update project_tmpMarc set isbn = :isbn, title = :title, author = :author, "
                         "publisher = :publisher, pubyear = :pubyear, marctext = :marctext, modifyid = :modifyid, "
                         "modifydate = :modifydate, snover = :snover where no = :no and projectcode = :projectcode"),
          {{QStringLiteral(":isbn"), BindText(StoredIsbn(At(row, kIsbn)))},
           {QStringLiteral(":title"), BindText(Trim(At(row, kTitle)))},
           {QStringLiteral(":author"), BindText(Trim(At(row, kAuthor)))},
           {QStringLiteral(":publisher"), BindText(Trim(At(row, kPublisher)))},
           {QStringLiteral(":pubyear"), BindText(Trim(At(row, kPubYear)))},
           {QStringLiteral(":marctext"), BindText(Trim(At(row, kRecord)))},
           {QStringLiteral(":modifyid"), BindText(userId)},
           {QStringLiteral(":modifydate"), now},
           {QStringLiteral(":snover"), VersionOfRow(StoredKeyOf(row), versions, i)},
           {QStringLiteral(":no"), numbers[i]},
           {QStringLiteral(":projectcode"), BindText(code)}});
    } catch (const AppError& e) {
      if (e.outcomeUnknown() || SqlError::isLockConflict(e)) throw;
      FailAt(where, e.message());
    }
    // No row of this project carries that number, so the update changed nothing.
    if (touched < 1) FailAt(where, QStringLiteral("작업목록에 No %1인 행이 없습니다.").arg(numbers[i]));
  }
  WorkListRead updated;
  if (read) updated = ReadOf(code, StoredWorkRows(db, code, true));
  tx.commit();
  // Only the updated numbers get fresh hashes. The others keep what was read, so a later check
  // still catches other stations' changes to them.
  if (read)
    for (int no : numbers) read->rows.insert(no, updated.rows.value(no));
}

}  // namespace

void UpdateWorkRows(SqlConnection& db, const TLoginContext& clerk, const QString& code, const Rows& work,
                    const QList<int>& rowNumbers, const QDateTime& now, WorkListRead* read,
                    const QStringList& versions) {
  const QString userId = Trim(clerk.UserId);
  RefuseOtherOfficesProject(db, clerk, code);
  QList<int> numbers;
  // Every number is parsed before any write.
  for (int i = 0; i < work.size(); ++i)
    numbers << WholeNumber(At(work[i], kNo), WorkRowText(rowNumbers.value(i, i + 1)), QStringLiteral("No"));
  // The rows go in the order of their numbers, whatever order the grid shows them in: two stations
  // updating one project then take its rows one after the other, and neither waits for a row the other
  // holds while holding one the other waits for.
  QList<int> order(work.size());
  // Example: numbers 7, 3 and 5 at grid positions 0, 1 and 2 give the order 1, 2, 0. Equal numbers
  // keep their grid order.
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return numbers[a] < numbers[b]; });
  try {
    OnceMoreOnDeadlock(
        db, [&] { UpdateWorkRowsInOrder(db, code, userId, work, rowNumbers, numbers, order, now, read, versions); });
  } catch (const SqlError& e) {
    if (!SqlError::isLockConflict(e)) throw;
    throw AppError(ProjectBusyText());
  }
}

QStringList StoredVersionsOf(const TRecordRows& rows, const QList<int>& which) {
  // One state per row taken, in the order RowsOf uses with the same `which`, so the two lists line
  // up index for index.
  QStringList out;
  auto take = [&](int r) {
    qint64 no = 0;
    // A row without a positive key gets an empty state.
    out << (TryStrToInt64(Trim(rows.cell(r, kSno)), no) && no > 0 ? rows.readStateOf(r, no).version : QString());
  };
  if (which.isEmpty())
    for (int r = 0; r < rows.rowCount(); ++r) take(r);
  else
    for (int r : which) take(r);
  return out;
}

Rows RowsOf(const TRecordRows& rows, const QList<int>& which) {
  Rows out;
  auto take = [&](int r) {
    QStringList row;
    row.reserve(rows.colCount());
    for (int c = 0; c < rows.colCount(); ++c) row << rows.cell(r, c);
    out << row;
  };
  // An empty `which` takes every row, top to bottom.
  if (which.isEmpty())
    for (int r = 0; r < rows.rowCount(); ++r) take(r);
  else
    for (int r : which) take(r);
  return out;
}

}  // namespace Bench
