/*
 * Builds SQL condition fragments and bind lists for held rows in INFO_BOOK and for stored records
 * in MARCSCH with MARCFILE, and runs them through SqlConnection. Each StoredQuery condition starts
 * with a space, so CountStored, Stored and ShownCount can all append the same fragment after
 * "where", and the count agrees with the list. Stored and Matching also record the state each
 * listed record was read in. UpdateStored and DeleteStored later write only over such a read
 * state. SaveRecord and UpdateStored change MARCFILE and MARCSCH together inside one transaction.
 */
#include "marc/generate/CreateMarcLogic.h"

#include <QSqlQuery>
#include <algorithm>

#include "app/SameRow.h"
#include "common/Unit4.h"
#include "marc/generate/HeldMarc.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace CreateMarc {

// The order is that of HeldCol from hIbno on, so the grid's column enum indexes these result
// columns.
const char* const kHeldColumns =
    "IBNO, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE, T_245_D_AUTH, T_260_B_PUBL, T_260_C_ISSUED, "
    "T_966_A_ISSUED_EXT, T_245_A_ITITL";

namespace {

// Same order as StoredCol from sNo on; ListedRows selects these first, ahead of the loaded-state
// columns.
const QString kStoredColumns =
    QStringLiteral("no, isbn, checked, title, author, publisher, pubyear, regdate, editdate");

// Eight digits, year then month then day. Fixed-width digits compare as text in the same order as
// the days, which the MARCSCH date ranges rely on.
QString Day(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// ":p0, :p1, ..." for the values, bound.
QString InList(const QStringList& values, const QString& prefix, Binds& binds) {
  // Marks are numbered by position: values {"a","b"} with prefix "i" give ":i0, :i1" and append
  // (":i0","a"), (":i1","b") to binds.
  QStringList marks;
  for (qsizetype i = 0; i < values.size(); ++i) {
    marks << QStringLiteral(":%1%2").arg(prefix).arg(i);
    binds.emplace_back(marks.back(), values[i]);
  }
  return marks.join(QStringLiteral(", "));
}

QString HeldByDateCondition(const QString& group, const QDate& first, const QDate& last, Binds& b) {
  // Assigns rather than appends, so any binds the caller had are dropped. The dates go in as
  // QDate, not Day text.
  b = {{QStringLiteral(":grp"), group}, {QStringLiteral(":d1"), first}, {QStringLiteral(":d2"), last}};
  return QStringLiteral(" t_000_a_type2 = :grp and (date_in >= :d1 and date_in <= :d2)");
}

}  // namespace

const QStringList& GroupNames() {
  // The list positions match GroupCode's item numbers.
  static const QStringList n = {QStringLiteral("국내도서"), QStringLiteral("영미도서"), QStringLiteral("중국도서"),
                                QStringLiteral("일본도서"), QStringLiteral("독일도서")};
  return n;
}

QString GroupCode(int item) {
  static const char16_t* const codes[] = {u"1", u"2", u"3", u"4", u"6"};
  // Item 4 maps to "6", not "5". Any other index, including the -1 of a combo with no selection,
  // falls back to "1".
  return item >= 0 && item < 5 ? QString::fromUtf16(codes[item]) : QStringLiteral("1");
}

QStringList IsbnValues(const QStringList& lines) {
  QStringList out;
  // One line may add two keys, its key and its twin. The same ISBN on two lines is kept twice.
  for (const QString& line : lines) out << IsbnLookupKeys(line);
  return out;
}

// ---- held rows ----

int CountHeldByDate(SqlConnection& db, const QString& group, const QDate& first, const QDate& last) {
  Binds b;
  const QString c = HeldByDateCondition(group, first, last, b);
  return db.scalar(QStringLiteral("select count(*) as CNT from INFO_BOOK where") + c, b).toInt();
}

Rows HeldByDate(SqlConnection& db, const QString& group, const QDate& first, const QDate& last) {
  Binds b;
  const QString c = HeldByDateCondition(group, first, last, b);
  return db.rows(QStringLiteral("select %1 from INFO_BOOK where").arg(QLatin1String(kHeldColumns)) + c +
                     QStringLiteral(" order by ibno"),
                 b);
}

int CountHeldByIsbn(SqlConnection& db, const QStringList& values) {
  Binds b;
  const QString in = InList(values, QStringLiteral("i"), b);
  return db.scalar(QStringLiteral("select count(*) as CNT from INFO_BOOK where T_020_A_ISBN in (%1)").arg(in), b).toInt();
}

Rows HeldByIsbn(SqlConnection& db, const QStringList& values) {
  Binds b;
  const QString in = InList(values, QStringLiteral("i"), b);
  return db.rows(
      QStringLiteral("select %1 from INFO_BOOK where T_020_A_ISBN in (%2) order by ibno").arg(QLatin1String(kHeldColumns), in), b);
}

BookRow HeldRow(SqlConnection& db, const QString& ibno) {
  const auto& index = HeldMarc::Columns();
  // The columns are read in HeldMarc::Columns() order, so the value list lines up with the index
  // BookRow looks names up in.
  QSqlQuery q = db.query(QStringLiteral("select %1 from INFO_BOOK where ibno = :ibno").arg(index->names().join(u',')),
                         {{QStringLiteral(":ibno"), Trim(ibno)}});
  // A missing row is an error here, not an empty BookRow, because the builder cannot go on without
  // it.
  if (!q.next()) throw AppError(QStringLiteral("서지정보(ibno %1)가 없습니다.").arg(Trim(ibno)));
  QStringList values;
  for (int i = 0; i < index->names().size(); ++i) values << q.value(i).toString();
  return BookRow(index, values);
}

// ---- saving ----

SaveRow SaveRowOf(const BookRow& held) {
  // Every field is trimmed by BookRow::value. The ISBN is also reduced to its key, and pubyear
  // comes from the issued column.
  return {IsbnKey(held.value("T_020_A_ISBN")), held.value("T_000_A_TYPE2"), held.value("T_245_A_TITLE"),
          held.value("T_245_A_ITITL"),          held.value("T_245_D_AUTH"),  held.value("T_260_B_PUBL"),
          held.value("T_260_C_ISSUED")};
}

QByteArray StoredIso(const QString& recordText) {
  // The text is split into lines and joined again before TMARC parses it. An empty MarcStr is the
  // failure signal, reported with IsoError when there is one.
  const TMARC record(JoinLines(SplitLines(recordText)));
  if (record.MarcStr().isEmpty())
    throw AppError(record.IsoError().isEmpty() ? QStringLiteral("마크를 만들 수 없습니다.") : record.IsoError());
  return record.MarcStr().toUtf8();
}

Saved SaveRecord(SqlConnection& db, const SaveRow& row, const RecordDoor::Admitted& record, const QDate& today,
                 bool updateDuplicates, qint64* number) {
  // The key is taken again here, so a SaveRow built without SaveRowOf is still keyed the same way.
  const QString isbn = IsbnKey(row.isbn);
  if (isbn.isEmpty()) throw AppError(QStringLiteral("ISBN이 없는 자료는 저장할 수 없습니다."));
  // A record stored under the ISBN's other form is the same book's.
  const QStringList keys = IsbnLookupKeys(isbn);
  // With only one form the twin repeats the key, so "in (:isbn, :twin)" stays valid SQL.
  const Binds same{{QStringLiteral(":isbn"), keys.value(0)}, {QStringLiteral(":twin"), keys.value(1, keys.value(0))}};
  const QString regdate = Day(today);
  // Built before the transaction: a record too long for the ISO form is refused before anything is written.
  (void)RecordDoor::Iso::Bytes(record);
  // Returning at the duplicate check leaves before tx.commit, so nothing written in this scope is
  // committed.
  Saved saved = Saved::Duplicate;
  TransactionGuard tx(db);
  {
    // The lock of the record number also keeps a second station from storing the same ISBN meanwhile.
    RecordDoor::Iso::Inserter ins(db);
    // As the declaration of the creator's records finds one: by the ISBN's key and twin.
    const SameRow::Found found =
        SameRow::Look(db, SameRow::Of(SameRow::Table::CreatorRecords), {}, {SameRow::Probe{{isbn}, {}, {}}});
    if (!found.stored().isEmpty()) {
      if (!updateDuplicates) return Saved::Duplicate;
      // Both tables are rewritten under either ISBN form. MARCSCH gets only the new edit date; its
      // title and other columns are untouched.
      RecordDoor::Iso::UpdateByIsbn(db, record, keys);
      Binds b = same;
      b.emplace_back(QStringLiteral(":modidate"), regdate);
      db.exec(QStringLiteral("update MARCSCH set EDITDATE = :modidate where ISBNKEY in (:isbn, :twin)"), b);
      saved = Saved::Updated;
    } else {
      // The number the inserter hands out becomes MARCSCH.NO too. That shared number links the
      // search row to its record.
      const qint64 no = ins.insert(record, isbn, row.gubun, regdate);
      db.exec(QStringLiteral("insert into MARCSCH (NO,ISBN,TITLE,ITITLE,AUTHOR,PUBLISHER,PUBYEAR,REGDATE,GUBUN) "
                             "values(:no, :isbn, :title, :ititle, :author, :publisher, :pubyear, :regdate, :gubun)"),
              {{QStringLiteral(":no"), no},
               {QStringLiteral(":isbn"), isbn},
               {QStringLiteral(":title"), BindText(row.title)},
               {QStringLiteral(":ititle"), BindText(row.ititle)},
               {QStringLiteral(":author"), BindText(row.author)},
               {QStringLiteral(":publisher"), BindText(row.publisher)},
               {QStringLiteral(":pubyear"), BindText(row.pubyear)},
               {QStringLiteral(":regdate"), regdate},
               {QStringLiteral(":gubun"), BindText(row.gubun)}});
      // Set only on insert. After an update the caller's value is left as it was.
      if (number) *number = no;
      saved = Saved::Inserted;
    }
  }
  tx.commit();
  return saved;
}

// ---- stored records ----

StoredQuery ByRegDate(const QString& group, const QDate& first, const QDate& last, bool completeOnly) {
  // A record matches when it was registered or edited in the range. The same two days are bound
  // under :d1/:d2 and again under :e1/:e2.
  return {QStringLiteral(" gubun = :grp and ((regdate >= :d1 and regdate <= :d2) or (editdate >= :e1 and editdate <= :e2))") +
              (completeOnly ? QStringLiteral(" and checked = 'y'") : QString()),
          {{QStringLiteral(":grp"), group},
           {QStringLiteral(":d1"), Day(first)},
           {QStringLiteral(":d2"), Day(last)},
           {QStringLiteral(":e1"), Day(first)},
           {QStringLiteral(":e2"), Day(last)}}};
}

StoredQuery ByEditDate(const QString& group, const QDate& first, const QDate& last, bool completeOnly) {
  // Only the edit date counts here, so a record never edited is never found.
  return {QStringLiteral(" GUBUN = :grp and (EDITDATE >= :d1 and EDITDATE <= :d2)") +
              (completeOnly ? QStringLiteral(" and CHECKED= 'y'") : QString()),
          {{QStringLiteral(":grp"), group}, {QStringLiteral(":d1"), Day(first)}, {QStringLiteral(":d2"), Day(last)}}};
}

StoredQuery ByIsbn(const QStringList& values) {
  StoredQuery q;
  // By the key the search rows keep of each stored ISBN: a record an earlier version stored under the ISBN as
  // written is found under any form of its book.
  q.condition = QStringLiteral(" ISBNKEY in (%1)").arg(InList(values, QStringLiteral("i"), q.binds));
  return q;
}

StoredQuery ByKeyword(const QString& group, int kind, const QString& keyword) {
  // Blanks are removed inside the keyword too: " ab c " becomes the pattern "abc%", a prefix
  // match.
  QString k = Trim(keyword);
  k.remove(u' ');
  const QString like = k + u'%';
  StoredQuery q;
  q.binds = {{QStringLiteral(":grp"), group}};
  QStringList parts;
  const auto add = [&](const QString& column) {
    // The mark is numbered before the part is added, so kind 0 yields :k0, :k1 and :k2 for title,
    // author and publisher.
    const QString mark = QStringLiteral(":k%1").arg(parts.size());
    parts << column + QStringLiteral(" like ") + mark;
    q.binds.emplace_back(mark, like);
  };
  if (kind == 0 || kind == 1) add(QStringLiteral("ITITLE"));
  if (kind == 0 || kind == 2) add(QStringLiteral("AUTHOR"));
  if (kind == 0 || kind == 3) add(QStringLiteral("PUBLISHER"));
  q.condition = QStringLiteral(" gubun = :grp and ") +
                (parts.size() > 1 ? u'(' + parts.join(QStringLiteral(" or ")) + u')' : parts.value(0));
  return q;
}

QString ShownCount(const StoredQuery& q) {
  QString text = QStringLiteral("select count(*) as CNT from MARCSCH where") + q.condition;
  // Longer names first, so ":d1" never eats into ":d10".
  Binds binds = q.binds;
  std::sort(binds.begin(), binds.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  // Each mark becomes its value in single quotes: ":grp" bound to "1" shows as gubun = '1'.
  for (const auto& [name, value] : binds) text.replace(name, u'\'' + value.toString() + u'\'');
  return text;
}

namespace {

// The whole numbers among the texts, as the tables store them, each once.
QStringList Numbers(const QStringList& texts) {
  // Each value is rewritten as QString::number, so " 12" becomes "12", matching the keys
  // ListedRecords uses. Texts that are not numbers, such as "x", are dropped, and repeats are kept
  // once.
  QStringList values;
  for (const QString& n : texts) {
    qint64 v = 0;
    if (TryStrToInt64(Trim(n), v) && !values.contains(QString::number(v))) values << QString::number(v);
  }
  return values;
}

// The search rows that meet the condition (on MARCSCH's own columns), with the state of both rows of each
// record read in the same statement.
Rows ListedRows(SqlConnection& db, const QString& condition, const Binds& binds, ListedRecords* listed) {
  using FormEdit::Table;
  // The caller's condition sits inside a subquery on MARCSCH alone, so its unqualified column
  // names resolve there. The left join keeps a search row that has no MARCFILE row; its record
  // state comes back empty.
  Rows rows = db.rows(QStringLiteral("select x.*, %1 from (select %2, %3 from MARCSCH where")
                              .arg(FormEdit::LoadedColumns(Table::IsoRecords, QStringLiteral("f")), kStoredColumns,
                                   FormEdit::LoadedColumns(Table::MarcSearchRows)) +
                          condition + QStringLiteral(") x left join MARCFILE f on f.no = x.no order by x.no"),
                      binds);
  const FormEdit::LoadedRows records = FormEdit::TakeLoaded(rows, 0);
  const FormEdit::LoadedRows search = FormEdit::TakeLoaded(rows, 0);
  // Entries are inserted, never cleared, so one map can gather several searches. A number missing
  // from MARCFILE gets a default Loaded, read as not there.
  if (listed)
    for (const FormEdit::Loaded& l : search) listed->insert(l.key, {l, records.value(l.key)});
  return rows;
}

}  // namespace

StoredQuery ByNumbers(const QStringList& numbers) {
  StoredQuery q;
  const QStringList values = Numbers(numbers);
  // An empty list becomes " 1 = 0", which matches nothing instead of producing an empty "in ()".
  q.condition = values.isEmpty() ? QStringLiteral(" 1 = 0")
                                 : QStringLiteral(" no in (%1)").arg(InList(values, QStringLiteral("n"), q.binds));
  return q;
}

int CountStored(SqlConnection& db, const StoredQuery& q) {
  return db.scalar(QStringLiteral("select count(*) as CNT from MARCSCH where") + q.condition, q.binds).toInt();
}

Rows Stored(SqlConnection& db, const StoredQuery& q, ListedRecords* listed) {
  return ListedRows(db, q.condition, q.binds, listed);
}

Rows Matching(SqlConnection& db, const QString& isbn, ListedRecords* listed) {
  // Without a number the text finds nothing: an empty value would find every record stored without one.
  const QStringList keys = IsbnLookupKeys(isbn);
  if (keys.isEmpty()) return {};
  return ListedRows(db, QStringLiteral(" ISBNKEY in (:first, :second)"),
                    {{QStringLiteral(":first"), keys.value(0)}, {QStringLiteral(":second"), keys.value(1, keys.value(0))}},
                    listed);
}

QString StoredRecordText(SqlConnection& db, qint64 no, QString* read) {
  QSqlQuery q = db.query(QStringLiteral("select marcfile from MARCFILE where no = :no"), {{QStringLiteral(":no"), no}});
  // A missing MARCFILE row is an error rather than empty text.
  if (!q.next()) throw AppError(QStringLiteral("저장된 마크(no %1)가 없습니다.").arg(no));
  const QByteArray stored = q.value(0).toByteArray();
  // The state is taken from the bytes exactly as stored, before any parsing. UpdateStored later
  // compares against this same form.
  if (read) *read = MarcText::VersionOf(stored);
  return TMARC(QString::fromUtf8(stored)).RawMarc();
}

MarcText::Written UpdateStored(SqlConnection& db, qint64 no, const RecordDoor::Admitted& record, const QDate& today,
                               bool complete, const QString& read, const MarcText::AskOverwrite& ask) {
  return RecordDoor::Iso::UpdateRecord(
      db, no, record, read, QStringLiteral("no %1").arg(no),
      QStringLiteral("저장된 마크(no %1)가 없어 수정하지 못했습니다.").arg(no), ask, [&] {
        // The search row in the same transaction as the record.
        if (complete)
          db.exec(QStringLiteral("update MARCSCH set checked = 'y' where no = :no"), {{QStringLiteral(":no"), no}});
        db.exec(QStringLiteral("update MARCSCH set editdate = :editdate where no = :no"),
                {{QStringLiteral(":editdate"), Day(today)}, {QStringLiteral(":no"), no}});
      });
}

Deleted DeleteStored(SqlConnection& db, const QStringList& numbers, const ListedRecords& listed,
                     const FormEdit::Ask& ask) {
  using FormEdit::Table;
  // Numbers are normalised the same way ListedRows keys them, so listed.contains finds them.
  const QStringList values = Numbers(numbers);
  // What is stored now of the numbers no list showed: of either table, since a record may have lost a row.
  ListedRecords now;
  QStringList unlisted;
  for (const QString& n : values)
    if (!listed.contains(n)) unlisted << n;
  if (!unlisted.isEmpty()) {
    // The "%1" passed as the second argument survives the single-pass arg call. rowsIn then fills
    // it with the IN list for `unlisted`.
    Rows search = db.rowsIn(QStringLiteral("select NO, %1 from MARCSCH where NO in (%2)")
                                .arg(FormEdit::LoadedColumns(Table::MarcSearchRows), QStringLiteral("%1")),
                            {}, unlisted);
    Rows records = db.rowsIn(QStringLiteral("select no, %1 from MARCFILE where no in (%2)")
                                 .arg(FormEdit::LoadedColumns(Table::IsoRecords), QStringLiteral("%1")),
                             {}, unlisted);
    // Both tables are read so a number found in only one still gets a state. The other side stays
    // default, meaning not there.
    for (const FormEdit::Loaded& l : FormEdit::TakeLoaded(search, 0)) now[l.key].search = l;
    for (const FormEdit::Loaded& l : FormEdit::TakeLoaded(records, 0)) now[l.key].record = l;
  }
  QList<FormEdit::RowWrite> rows;
  for (const QString& n : values) {
    const bool shown = listed.contains(n);
    // A number neither listed nor found in either table is skipped entirely.
    if (!shown && !now.contains(n)) continue;
    Listed l = shown ? listed.value(n) : now.value(n);
    // A row the read found no part of is named by the number alone (its state empty: not there).
    l.search.key = n;
    l.record.key = n;
    // The write goes over the search row's read state with the record row alongside, so the two go
    // or stay together.
    FormEdit::RowWrite w{l.search, {}, true};
    w.alongside = {{Table::IsoRecords, l.record}};
    rows << w;
  }
  Deleted out;
  // With nothing to delete, SaveRows is never called, so the clerk is never asked.
  if (rows.isEmpty()) return out;
  const FormEdit::RowsOutcome r = FormEdit::SaveRows(db, Table::MarcSearchRows, nullptr, rows, ask);
  out.deleted = static_cast<int>(r.stored.size());
  // SaveRows reports indexes into `rows`; each index is mapped back to its number through the
  // row's over.key.
  for (int i : r.declined) out.declined << rows[i].over.key;
  for (int i : r.gone) out.gone << rows[i].over.key;
  out.goneText = r.goneText;
  return out;
}

}  // namespace CreateMarc
