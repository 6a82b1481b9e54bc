/*
 * Keeps the ISBN list page's named lists in MARCTEMP: one table row per grid row, tagged with
 * user, office, list name and list number. Saving and deleting run in one transaction under the
 * same named lock that every MARCTEMP writer takes, and renumber the lists so they stay 1 to n.
 * Each list is fingerprinted by ListStateColumn. A list is read or deleted from the list grid only
 * if it still carries the number, name and fingerprint it was shown with, so a list renumbered or
 * replaced by another station is refused instead of misread.
 */
#include "marc/workbench/BenchLists.h"

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "app/SameRow.h"
#include "common/Unit4.h"
#include "marc/record/MarcTemp.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BenchRow.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Bench {

namespace {

// The lock of every writer of MARCTEMP, the import window's parked grid too.
const QString kLockName = MarcTemp::LockName();

// A user's lists of the login office (the maker's too): " where USERID = :UserID and OFFICECODE = :OfficeCode ",
// the office's condition from the office declaration.
QString Owner(const TLoginContext& login, Binds& binds) {
  // Appends its own bind for :UserID, and the office condition appends whatever binds it needs, so
  // the returned text goes with exactly the binds gathered in `binds`. Each caller starts a fresh
  // Binds for it.
  binds.emplace_back(QStringLiteral(":UserID"), BindText(Trim(login.UserId)));
  return QStringLiteral(" where USERID = :UserID ") +
         OfficeTables::Condition(OfficeTables::Scope::LoginOffice, login, QStringLiteral("MARCTEMP"), binds, {},
                                 QStringLiteral(":OfficeCode"));
}

// Takes the binds by value and returns the copy with one more bind. One owner set can therefore
// feed several statements with different extra binds without growing.
Binds With(Binds b, const QString& name, const QVariant& value) {
  b.emplace_back(name, value);
  return b;
}

QString ListsBusyText() {
  return QStringLiteral("다른 곳에서 임시저장 목록을 바꾸는 중이라 기다리다 멈췄습니다. 저장된 목록은 그대로입니다. "
                        "잠시 뒤 다시 실행하세요.");
}

QString Sub(const TMARC& m, const char* tag, const char* code) {
  return m.GetTagItem(QLatin1String(tag), QLatin1String(code), false);
}

}  // namespace

QList<ListRow> ListRowsOf(const TRecordRows& rows) {
  QList<ListRow> out;
  for (int r : rows.tickedRows()) {
    ListRow l;
    // Reads a cell as a whole number. An error names the row as the user counts it (r + 1) and the
    // column title, and gets the note that nothing was saved, so one bad cell stops the whole save
    // before SaveList runs.
    const auto whole = [&](auto convert, int col) {
      try {
        return convert(rows.cell(r, col), CellPlace(r + 1, rows.title(col)));
      } catch (const AppError& e) {
        throw AppError(e.message() + QStringLiteral("\r\n임시저장하지 않았습니다. 저장된 목록은 그대로입니다."));
      }
    };
    l.num = whole(CellInt, kNo);
    l.sno = whole(CellInt64, kSno);
    l.isbn = rows.cell(r, kIsbn);
    l.searchIsbn = rows.cell(r, kSearchIsbn);
    l.record = rows.record(r);
    // The state of stored record sno as this row read it; it goes into SNOVER with the row.
    l.version = rows.readStateOf(r, l.sno).version;
    out << l;
  }
  return out;
}

int ListsNamed(SqlConnection& db, const TLoginContext& login, const QString& name) {
  // As the declaration of the lists finds one: the user's, of the office, by name; counted by list number.
  return SameRow::Look(db, SameRow::Of(SameRow::Table::NamedLists), login.OfficeCode,
                       {SameRow::Probe{{Trim(login.UserId), Trim(name)}, {}, {}}})
      .count.value(0);
}

QString SaveListAgainText(const QString& name, int lists, int rows) {
  return QStringLiteral("같은 이름의 목록 \"%1\"이(가) 이미 %2개 저장되어 있습니다.\r\n"
                        "선택한 %3건을 같은 이름의 새 목록으로 한 번 더 저장하시겠습니까?")
      .arg(Trim(name))
      .arg(lists)
      .arg(rows);
}

int SaveList(SqlConnection& db, const TLoginContext& login, const QString& name, const QList<ListRow>& rows,
             const QDate& today, int lockWaitSeconds, int sameNameBefore) {
  // The lists of a user are numbered by one station at a time, until the transaction has ended.
  NamedLock lock(db, kLockName);
  // ListsBusyText is the message given when the wait for the lock runs out.
  lock.take(lockWaitSeconds, ListsBusyText());
  TransactionGuard txn(db);
  // Counted again under the lock and inside the transaction. If another station saved or deleted a
  // list of this name since the clerk was asked, the count differs and nothing is written.
  if (ListsNamed(db, login, name) != sameNameBefore)
    throw AppError(QStringLiteral("그 사이에 다른 곳에서 이름이 \"%1\"인 목록을 저장하거나 지워 임시저장하지 않았습니다. "
                                  "저장된 목록은 그대로입니다. 목록을 확인한 뒤 다시 저장하세요.")
                       .arg(Trim(name)));
  Binds owner;
  const QString own = Owner(login, owner);
  // The user's highest list number. When it reads as 0 (no list yet), the new list is 1.
  const int highest =
      db.scalar(QStringLiteral("select max(LISTNUM) as max_listnum from MARCTEMP") + own, owner).toInt();
  int number = highest + 1;
  // Full: list 1, the oldest, is dropped and the rest move down. Example: lists 1 to 10 stored,
  // highest 10; list 1 goes, lists 2 to 10 become 1 to 9, and the new list takes 10.
  if (highest >= kMaxLists) {
    db.exec(QStringLiteral("delete from MARCTEMP") + own + QStringLiteral(" and LISTNUM = 1"), owner);
    db.exec(QStringLiteral("update MARCTEMP set LISTNUM = LISTNUM - 1") + own, owner);
    number = kMaxLists;
  }
  const QString regdate = today.toString(QStringLiteral("yyyyMMdd"));
  QList<QVariantList> values;
  values.reserve(rows.size());
  // One value row per list row, in the column order of the insert below. An empty version goes in
  // as a typed NULL string, not as empty text.
  for (const ListRow& r : rows)
    values << QVariantList{r.sno,
                           r.num,
                           BindText(StoredIsbn(r.isbn)),
                           BindText(StoredIsbn(r.searchIsbn)),
                           BindText(r.record),
                           regdate,
                           BindText(Trim(login.UserId)),
                           BindText(login.OfficeCode),
                           BindText(Trim(name)),
                           number,
                           r.version.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(r.version)};
  // All rows go in as one batch inside the transaction, so other readers see the list whole at
  // commit.
  db.insertRows(QStringLiteral("MARCTEMP"),
                {QStringLiteral("SNO"), QStringLiteral("NUM"), QStringLiteral("ISBN"), QStringLiteral("SRH_ISBN"),
                 QStringLiteral("MARCFILE"), QStringLiteral("REGDATE"), QStringLiteral("USERID"),
                 QStringLiteral("OFFICECODE"), QStringLiteral("LISTNAME"), QStringLiteral("LISTNUM"),
                 QStringLiteral("SNOVER")},
                values);
  // The commit comes before the release, so no other station takes the lock while this numbering
  // is still uncommitted.
  txn.commit();
  lock.release();
  return number;
}

namespace {
// A list's rows as one value, whatever order the server reads them in.
QString ListStateColumn() {
  // Each row is hashed over its kept columns joined by char(31), with NULLs as empty text and the
  // record hashed first. The row hashes are then sorted, concatenated and hashed once more, so the
  // value depends only on which rows the list holds, not on the order the server returns them.
  const QString row = QStringLiteral(
      "md5(concat_ws(char(31), coalesce(NUM, ''), coalesce(SNO, ''), coalesce(ISBN, ''), coalesce(SRH_ISBN, ''), "
      "md5(coalesce(MARCFILE, '')), coalesce(SNOVER, ''), coalesce(REGDATE, '')))");
  return QStringLiteral("md5(group_concat(%1 order by %1 separator ''))").arg(row);
}
}  // namespace

QList<SavedList> SavedLists(SqlConnection& db, const TLoginContext& login) {
  QList<SavedList> out;
  Binds owner;
  const QString own = Owner(login, owner);
  // Grouped by name, number and date, one line per list. The fourth column is the list's
  // fingerprint, which ShownListRows and DeleteList later compare against.
  const Rows rows = db.rows(QStringLiteral("select LISTNUM,LISTNAME,REGDATE,") + ListStateColumn() +
                                QStringLiteral(" from MARCTEMP") + own +
                                QStringLiteral(" group by LISTNAME, LISTNUM ,REGDATE  order by LISTNUM desc"),
                            owner);
  for (const Row& r : rows) out << SavedList{r.value(0), r.value(1), r.value(2), r.value(3)};
  return out;
}

QString ListState(SqlConnection& db, const TLoginContext& login, int number) {
  Binds owner;
  const QString own = Owner(login, owner);
  // The owner binds plus :LISTNUM. An empty result is what ShownListRows treats as a list that is
  // gone.
  return CellText(db.scalar(QStringLiteral("select ") + ListStateColumn() + QStringLiteral(" from MARCTEMP") + own +
                                QStringLiteral(" and LISTNUM = :LISTNUM"),
                            With(owner, QStringLiteral(":LISTNUM"), number)));
}

QStringList LoadedRow(const QString& num, const QString& sno, const QString& isbn, const QString& searchIsbn,
                      const QString& record) {
  // Starts from the record's view, then sets title, author, publisher and year from 245 and 260
  // and blanks the part columns. These columns therefore show the record's own subfields whatever
  // the view put there.
  QStringList row(kRecordCols);
  const TMARC m(record);
  row[kNo] = num;
  row[kSno] = sno;
  row[kIsbn] = isbn;
  row[kSearchIsbn] = searchIsbn;
  PutRecordView(row, m, false);
  row[kTitle] = Sub(m, "245", "a");
  const QString d = Sub(m, "245", "d");
  // A 245 ▼d of blanks counts as empty and lets 245 ▼c stand in.
  row[kAuthor] = Trim(d).isEmpty() ? Sub(m, "245", "c") : d;
  row[kPublisher] = Sub(m, "260", "b");
  row[kPubYear] = Sub(m, "260", "c");
  row[kRecord] = record;
  // The kind comes from the searched ISBN, not from the record.
  row[kKind] = IsbnCountryCode(searchIsbn);
  row[kPartNo].clear();
  row[kPartName].clear();
  return row;
}

Rows ListGridRows(SqlConnection& db, const TLoginContext& login, int number, QStringList* versions) {
  Binds list;
  const QString own = Owner(login, list);
  const Rows stored = db.rows(QStringLiteral("select NUM, SNO, ISBN, SRH_ISBN, MARCFILE, SNOVER from MARCTEMP") + own +
                                  QStringLiteral(" and LISTNUM = :LISTNUM"),
                              With(list, QStringLiteral(":LISTNUM"), number));
  Rows out;
  out.reserve(stored.size());
  QList<int> unkept;  // rows kept before lists kept the state they were taken in
  QList<qint64> keys;
  QStringList texts;
  for (const Row& r : stored) {
    out << LoadedRow(r.value(0), r.value(1), r.value(2), r.value(3), r.value(4));
    // Without a versions list, only the grid rows are built.
    if (!versions) continue;
    *versions << r.value(5);
    qint64 no = 0;
    // Only a row with no stored SNOVER and a positive key needs its state worked out. A row with a
    // version keeps it, and a row with no key keeps an empty version.
    if (!r.value(5).isEmpty() || !TryStrToInt64(Trim(r.value(1)), no) || no <= 0) continue;
    // Its position in versions, so the computed state lands on this row afterwards.
    unkept << static_cast<int>(versions->size() - 1);
    keys << no;
    texts << r.value(4);
  }
  // Each such copy is taken as read in its own text.
  if (!unkept.isEmpty()) {
    const QStringList own = MarcText::VersionsOfCopies(db, keys, texts);
    // own[i] is taken as the state of the i-th collected row, matched through unkept.
    for (qsizetype i = 0; i < unkept.size(); ++i) (*versions)[unkept[i]] = own[i];
  }
  return out;
}

QString ListChangedText(int number, const QString& name, const QString& done) {
  return QStringLiteral("%1번 목록 \"%2\"이(가) 그 사이에 바뀌어 %3. 목록을 다시 확인하세요.").arg(number).arg(name, done);
}

QString DeleteListText(int number, const QString& name) {
  return QStringLiteral("%1번 목록 「%2」을(를) 삭제할까요?").arg(number).arg(name);
}

Rows ShownListRows(SqlConnection& db, const TLoginContext& login, int number, const QString& name,
                   const QString& state, QStringList* versions) {
  Binds owner;
  const QString own = Owner(login, owner);
  // The list as shown and its rows from one snapshot: nothing stored between the look and the read.
  TransactionGuard txn(db);
  const QString now = CellText(db.scalar(QStringLiteral("select ") + ListStateColumn() + QStringLiteral(" from MARCTEMP") +
                                             own + QStringLiteral(" and LISTNUM = :LISTNUM and LISTNAME = :LISTNAME"),
                                         With(With(owner, QStringLiteral(":LISTNUM"), number),
                                              QStringLiteral(":LISTNAME"), BindText(name))));
  // An empty fingerprint means no list has this number and name any more; a different one means
  // its rows changed. In either case nothing is read.
  if (now.isEmpty() || now != state) throw AppError(ListChangedText(number, name, QStringLiteral("불러오지 않았습니다")));
  Rows rows = ListGridRows(db, login, number, versions);
  txn.commit();
  return rows;
}

void DeleteList(SqlConnection& db, const TLoginContext& login, int number, const QString& name, const QString& state,
                int lockWaitSeconds) {
  Binds owner;
  const QString own = Owner(login, owner);
  const Binds list = With(owner, QStringLiteral(":LISTNUM"), number);
  // The lists of a user are numbered by one station at a time, until the transaction has ended.
  NamedLock lock(db, kLockName);
  lock.take(lockWaitSeconds, ListsBusyText());
  TransactionGuard txn(db);
  // The list shown, by its number, its name and its rows: lists renumbered since may have moved another
  // list of the same name into its place.
  const Rows shown = db.rows(QStringLiteral("select count(*), ") + ListStateColumn() + QStringLiteral(" from MARCTEMP") +
                                 own + QStringLiteral(" and LISTNUM = :LISTNUM and LISTNAME = :LISTNAME"),
                             With(list, QStringLiteral(":LISTNAME"), BindText(name)));
  // A count of zero means the number is gone or now carries another name. A fingerprint that
  // differs means rows were added, dropped or edited since the list was shown.
  if (shown.isEmpty() || shown[0].value(0).toLongLong() == 0 || shown[0].value(1) != state)
    throw AppError(ListChangedText(number, name, QStringLiteral("삭제하지 않았습니다")));
  // Delete, then close the gap. Example: deleting list 3 of 5 moves lists 4 and 5 to 3 and 4,
  // keeping the numbers 1 to n.
  db.exec(QStringLiteral("delete from MARCTEMP") + own + QStringLiteral(" and LISTNUM = :LISTNUM"), list);
  db.exec(QStringLiteral("update MARCTEMP set LISTNUM = LISTNUM - 1") + own + QStringLiteral(" and LISTNUM > :LISTNUM"),
          list);
  txn.commit();
  lock.release();
}

}  // namespace Bench
