#pragma once
// Named lists of the ISBN list page kept in MARCTEMP: up to ten per user and office, numbered 1 (the
// oldest) to n without gaps. A list keeps each row's key, running number, ISBNs and record; loading takes
// the other columns from the record again.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "marc/workbench/RecordRows.h"
#include "platform/Rows.h"

class SqlConnection;
struct TLoginContext;

namespace Bench {

inline constexpr int kMaxLists = 10;

struct ListRow {
  qint64 sno = 0;  // column 2
  int num = 0;     // column 1
  QString isbn, searchIsbn, record;
  // The state of stored record sno the row's record was taken from (TRecordRows::readStateOf); empty
  // when not known.
  QString version = QString();
};

struct SavedList {
  QString number, name, regdate;
  // The state of the list's rows as read (see ListState): a delete goes only over the list shown.
  QString state = QString();
};

// The ticked rows as list rows, top to bottom, each with the state of its stored record the row read.
// Throws AppError naming the first row whose "No" or "Sno" is no whole number (a row without a stored
// record has no "Sno"); then nothing is stored.
QList<ListRow> ListRowsOf(const TRecordRows& rows);

// Stores the rows as the user's newest list and returns its number. With ten (or more) lists stored,
// list 1 goes first and the others move down by one, so the new list is 10. The dropping, renumbering
// and storing are one transaction, under a named lock that keeps two stations of one user from numbering
// at once (waiting at most lockWaitSeconds): a failure leaves every stored list as it was.
// sameNameBefore is the number of the user's lists of that name the clerk was told of (ListsNamed):
// counted again under the lock, another number (another station saved or deleted one meanwhile) throws
// AppError and stores nothing.
int SaveList(SqlConnection& db, const TLoginContext& login, const QString& name, const QList<ListRow>& rows,
             const QDate& today, int lockWaitSeconds = 30, int sameNameBefore = 0);
// The number of the user's lists that carry this name (trimmed).
int ListsNamed(SqlConnection& db, const TLoginContext& login, const QString& name);
// The question asked before the ticked rows are saved under a name that `lists` lists carry already.
QString SaveListAgainText(const QString& name, int lists, int rows);

// The user's lists, newest (highest number) first.
QList<SavedList> SavedLists(SqlConnection& db, const TLoginContext& login);

// The rows of list `number` as rows of the record grid: 1 NUM, 2 SNO, 3 ISBN, 4 SRH_ISBN, the view of
// the record (5 to 20; 7 is 245 ▼d, else 245 ▼c), 21 the record, 22 the national class of SRH_ISBN;
// 23 to 25 empty. `versions` gets, one per row, the state its stored record was in when the row was kept (a
// row kept before lists kept one is taken as read in its own text: MarcText::VersionsOfCopies).
Rows ListGridRows(SqlConnection& db, const TLoginContext& login, int number, QStringList* versions = nullptr);
QStringList LoadedRow(const QString& num, const QString& sno, const QString& isbn, const QString& searchIsbn,
                      const QString& record);

// The state of the rows of list `number`, of every column the list keeps; empty when there is none.
QString ListState(SqlConnection& db, const TLoginContext& login, int number);

// ListGridRows of the list a row of the list grid showed: list `number` while it still carries `name` and its
// rows are in `state` (SavedList::state), read in one snapshot with them. Throws AppError(ListChangedText),
// reading nothing, when another station changed the lists since they were shown (a delete below it renumbered
// it, a list of the same name moved into its place, the oldest dropped by an eleventh).
Rows ShownListRows(SqlConnection& db, const TLoginContext& login, int number, const QString& name,
                   const QString& state, QStringList* versions = nullptr);
// "3번 목록 "봄 목록"이(가) 그 사이에 바뀌어 삭제하지 않았습니다. 목록을 다시 확인하세요." (`done`: what did not happen).
QString ListChangedText(int number, const QString& name, const QString& done);
// The question before a list is deleted: "3번 목록 「봄 목록」을(를) 삭제할까요?".
QString DeleteListText(int number, const QString& name);

// Deletes list `number` and moves the lists above it down by one, in one transaction under the same
// lock. Throws AppError, deleting nothing, when that list no longer carries `name` or its rows are no
// longer in `state` (another station changed the lists since they were shown: lists renumbered by a
// delete below them, a list of the same name moved into the place).
void DeleteList(SqlConnection& db, const TLoginContext& login, int number, const QString& name, const QString& state,
                int lockWaitSeconds = 30);

}  // namespace Bench
