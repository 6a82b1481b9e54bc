#include "marc/import/MarcUploadStore.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <optional>

#include "app/ChunkedStore.h"
#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "app/StoredRows.h"
#include "common/Unit4.h"
#include "marc/import/MarcUploadGrid.h"
#include "marc/record/MarcTemp.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/record/RecordDoor.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Grid.h"
#include "platform/MadeAhead.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace MarcUpload {

UploadRow UploadRowOf(const QStringList& g) {
  auto cell = [&g](int c) { return c < g.size() ? g[c] : QString(); };
  return {cell(kIsbn), cell(kGubun), cell(kTitle), cell(kAuthor), cell(kPublisher), cell(kPubYear), cell(kRawMarc)};
}

UploadRow UploadRowOf(const Grid& g, int row) {
  return {g.cell(row, kIsbn),      g.cell(row, kGubun),   g.cell(row, kTitle), g.cell(row, kAuthor),
          g.cell(row, kPublisher), g.cell(row, kPubYear), g.cell(row, kRawMarc)};
}

// ---- the upload ----

namespace {

// How the database compares ISBNs: without regard to case or trailing blanks.
QString DbIsbnKey(const QString& isbn) { return TrimRight(isbn).toUpper(); }

// The columns a new row takes besides its record.
const QStringList& InsertColumns() {
  static const QStringList c{QStringLiteral("ISBN"),      QStringLiteral("TITLE"),   QStringLiteral("ITITLE"),
                             QStringLiteral("AUTHOR"),    QStringLiteral("PUBLISHER"), QStringLiteral("PUBYEAR"),
                             QStringLiteral("REGDATE"),   QStringLiteral("GUBUN"),   QStringLiteral("COMPANY")};
  return c;
}

// What finds a stored record of an ISBN as written: the key and twin of the form the table stores it in.
// Nothing for a text that holds no whole ISBN (such a row is stored without one).
QStringList LookupKeys(const QString& written) {
  const QString stored = MarcText::StoredIsbn(written);
  return stored.isEmpty() ? QStringList() : IsbnLookupKeys(stored);
}

}  // namespace

UploadResult UploadRecords(SqlConnection& db, const TLoginContext& login, const std::vector<UploadRow>& rows,
                           bool overwrite, const QDate& today, const Progress& progress, int batchSize,
                           bool skipStored) {
  return UploadRecords(
      db, login, static_cast<int>(rows.size()), [&rows](int r) { return rows[static_cast<size_t>(r)]; }, overwrite,
      today, progress, batchSize, skipStored);
}

namespace {

// A grid row made ready to store ahead of its batch.
struct ReadyRow {
  QStringList lookup;  // what a stored record of the row's ISBN is found by (LookupKeys)
  SameRow::Probe probe;  // what the row is looked for by in MARCTEXT (RecordProbe)
  MarcText::Columns cols;
  std::optional<RecordDoor::Admitted> record;  // as the door let it in
  QVariantList values;  // the insert's values besides the record
  QString refused;      // why the row is not stored: the file's record could not be read, or the door refused it
};

// What the transaction being stored did; taken into the result once it is committed.
struct Pending {
  int inserted = 0, updated = 0;
  std::vector<int> skipped;
  std::vector<RowFailure> failed;
};

}  // namespace

QString UnreadableText() { return QStringLiteral("마크를 읽을 수 없어 저장하지 않았습니다."); }

QString UnreadText(qsizetype record) {
  return QStringLiteral("파일의 %1번째 마크부터 읽지 못했습니다. 읽지 못한 마크가 있는 목록은 저장하지 않습니다.\r\n"
                        "파일을 고친 뒤 다시 불러오세요.")
      .arg(record);
}

UploadResult UploadRecords(SqlConnection& db, const TLoginContext& login, int total,
                           const std::function<UploadRow(int)>& rowAt, bool overwrite, const QDate& today,
                           const Progress& progress, int batchSize, bool skipStored) {
  UploadResult result;
  // An overwrite reaches the office's own records of the ISBN (and those of no office), the maker's office
  // too.
  Binds officeBinds;
  const QString officeCondition =
      OfficeTables::WriteCondition(login, QStringLiteral("MARCTEXT"), officeBinds, {}, QStringLiteral(":COMPANY"));
  const QString regdate = today.toString(QStringLiteral("yyyyMMdd"));
  batchSize = std::max(1, batchSize);

  // Rows are made ready from the grid a batch ahead, while the server stores the batch before.
  MadeAhead<ReadyRow> ready(total, batchSize, [&](int r) {
    ReadyRow x;
    const UploadRow row = rowAt(r);
    if (Trim(row.marc).isEmpty()) {
      x.refused = UnreadableText();
      return x;
    }
    const RecordDoor::Inspection found = RecordDoor::Inspect(row.marc, RecordDoor::Source::Made);
    if (!found.ok()) {
      x.refused = RecordDoor::RefusedText(found, {});
      return x;
    }
    x.record = RecordDoor::Admit(found, {});
    const QString isbn = MarcText::StoredIsbn(row.isbn);
    x.lookup = LookupKeys(row.isbn);
    x.cols = MarcText::ColumnsOf(row.title, row.author, row.publisher, row.pubyear);
    x.probe = RecordProbe(isbn, x.cols);
    x.values = QVariantList{BindText(isbn),          BindText(x.cols.title),     BindText(x.cols.titleKey),
                            BindText(x.cols.author), BindText(x.cols.publisher), BindText(x.cols.pubyear),
                            regdate,                 BindText(Trim(row.gubun)),  BindText(login.OfficeCode)};
    return x;
  });

  Pending pending;
  ChunkedStore::Steps steps;
  // The records are read before the batch takes the lock, so the lock is held only for the database.
  steps.prepare = [&](int, int to) { ready.upTo(to); };
  // While the server works for this batch, the next one is made ready.
  steps.meanwhile = [&](int to) { return ready.next(to + batchSize); };
  steps.store = [&](int from, int to) {
    pending = Pending();
    QList<SameRow::Probe> probes;
    QList<int> probed;  // the row of each probe
    for (int r = from; r < to; ++r) {
      const auto& x = ready.at(r);
      if (x.error) std::rethrow_exception(x.error);
      if (!x.value.record) continue;
      // Overwriting alone asks only what is stored under an ISBN: a row without one is inserted.
      if (!skipStored && x.value.lookup.isEmpty()) continue;
      probes << x.value.probe;
      probed << r;
    }
    // The key lock is taken before the stored records are looked up: a second station uploading the same
    // records looks them up only once this batch is committed, and overwrites instead of doubling them.
    RecordDoor::Inserter keys(db, InsertColumns());
    // Of every office: by the ISBN (or twin), or, for a row without one, by its title key, author,
    // publisher and year.
    QSet<int> byIsbn, bySecond;
    if ((overwrite || skipStored) && !probes.isEmpty()) {
      const SameRow::Found found = SameRow::Look(db, SameRow::Of(SameRow::Table::Records), {}, probes);
      for (int i : found.byKey) byIsbn.insert(probed[i]);
      for (int i : found.bySecond) bySecond.insert(probed[i]);
    }

    // The batch's new rows go in with one statement at its end. A later row of the batch with the
    // same ISBN overwrites the pending row as its update would have overwritten the stored one.
    QList<RecordDoor::NewRow> inserts;
    QHash<QString, qsizetype> pendingByIsbn;
    for (int r = from; r < to; ++r) {
      const ReadyRow& x = ready.at(r).value;
      if (!x.record) {
        pending.failed.push_back({r, x.refused});
        continue;
      }
      const MarcText::Columns& cols = x.cols;
      const QStringList& lookup = x.lookup;
      // Stored meanwhile (or before, where the clerk chose to store only the others): left as it is.
      if (skipStored && (bySecond.contains(r) || (!overwrite && byIsbn.contains(r)))) {
        pending.skipped.push_back(r);
        continue;
      }
      const bool stored = overwrite && byIsbn.contains(r);
      qsizetype inBatch = -1;
      if (overwrite)
        for (const QString& form : lookup)
          if (inBatch < 0) inBatch = pendingByIsbn.value(DbIsbnKey(form), -1);
      if (!stored && inBatch < 0) {
        const QString isbn = x.values[0].toString();
        if (overwrite && !isbn.isEmpty()) pendingByIsbn.insert(DbIsbnKey(isbn), inserts.size());
        // Copied: a batch sent again row by row needs its values once more.
        inserts << RecordDoor::NewRow{*x.record, x.values};
        continue;
      }
      bool touched = false;
      if (inBatch >= 0) {
        // ISBN, GUBUN and COMPANY stay, as the update leaves them.
        RecordDoor::NewRow& p = inserts[inBatch];
        p.values[1] = BindText(cols.title);
        p.values[2] = BindText(cols.titleKey);
        p.values[3] = BindText(cols.author);
        p.values[4] = BindText(cols.publisher);
        p.values[5] = BindText(cols.pubyear);
        p.record = *x.record;
        touched = true;
      }
      // The office's own records of the ISBN (and those of no office): stored by other offices only, the
      // update touches nothing and the row is skipped.
      if (stored) {
        const Binds set{{QStringLiteral(":TITLE"), BindText(cols.title)},     {QStringLiteral(":ITITLE"), BindText(cols.titleKey)},
                        {QStringLiteral(":AUTHOR"), BindText(cols.author)},   {QStringLiteral(":PUBLISHER"), BindText(cols.publisher)},
                        {QStringLiteral(":PUBYEAR"), BindText(cols.pubyear)}, {QStringLiteral(":REGDATE"), regdate}};
        if (RecordDoor::UpdateByIsbn(db, *x.record, lookup, set, officeCondition, officeBinds) > 0) touched = true;
      }
      // Stored by other offices only: skipped.
      if (touched)
        ++pending.updated;
      else
        pending.skipped.push_back(r);
    }
    if (!inserts.isEmpty()) keys.insertRows(inserts);
    pending.inserted = static_cast<int>(inserts.size());
  };
  steps.committed = [&](int done) {
    result.inserted += pending.inserted;
    result.updated += pending.updated;
    result.skippedRows.insert(result.skippedRows.end(), pending.skipped.begin(), pending.skipped.end());
    result.skipped = static_cast<int>(result.skippedRows.size());
    result.failures.insert(result.failures.end(), pending.failed.begin(), pending.failed.end());
    pending = Pending();
    result.done = done;
    return !progress || progress(done);
  };

  const ChunkedStore::Outcome o = ChunkedStore::Store(db, total, batchSize, steps);
  result.done = o.done;
  switch (o.end) {
    case ChunkedStore::Outcome::Complete: break;
    case ChunkedStore::Outcome::Stopped: result.cancelled = true; break;
    case ChunkedStore::Outcome::Refused:
    case ChunkedStore::Outcome::Lost:
      result.error = o.message;
      result.failure = o.error;
      result.failedAt = o.at;
      // A row sent alone, or a batch that was lost as a whole.
      result.failedRowKnown = o.end == ChunkedStore::Outcome::Refused;
      if (o.unknown()) result.unknownTo = o.unknownTo;
      break;
  }
  return result;
}

// ---- the duplicate check ----

SameRow::Probe RecordProbe(const QString& storedIsbn, const MarcText::Columns& c) {
  return {{storedIsbn}, {c.titleKey, c.author, c.publisher, c.pubyear}, {}};
}

RowKeys RowKeysOf(const Grid& g, int row) {
  return {g.cell(row, kIsbn), g.cell(row, kTitle), g.cell(row, kAuthor), g.cell(row, kPublisher), g.cell(row, kPubYear)};
}

SameRow::Found StoredRecords(SqlConnection& db, int count, const std::function<RowKeys(int)>& keysAt,
                             const Progress& progress) {
  const SameRow::Rule& rule = SameRow::Of(SameRow::Table::Records);
  SameRow::Found out;
  constexpr int kBatch = 400;
  for (int from = 0; from < count; from += kBatch) {
    const int to = std::min(count, from + kBatch);
    QList<SameRow::Probe> probes;
    for (int i = from; i < to; ++i) {
      const RowKeys k = keysAt(i);
      probes << RecordProbe(MarcText::StoredIsbn(k.isbn), MarcText::ColumnsOf(k.title, k.author, k.publisher, k.pubyear));
    }
    const SameRow::Found f = SameRow::Look(db, rule, {}, probes);
    out.match += f.match;
    out.count += f.count;
    out.keys += f.keys;
    for (int i : f.byKey) out.byKey << from + i;
    for (int i : f.bySecond) out.bySecond << from + i;
    for (int i : f.unfindable) out.unfindable << from + i;
    if (progress && !progress(to)) break;
  }
  while (out.match.size() < count) {
    out.match << SameRow::Match::New;
    out.count << 0;
    out.keys << QStringList();
  }
  return out;
}

// ---- the parked grid ----

bool GridHasData(const Rows& gridRows) {
  for (const Row& r : gridRows)
    for (int c = kIsbn; c < r.size(); ++c)
      if (!r[c].isEmpty()) return true;
  return false;
}

namespace {
// The user's parked grid as one value, whatever order the server reads its rows in; empty for none.
QString ParkedState(SqlConnection& db, const QString& user) {
  const QString row = QStringLiteral(
      "md5(concat_ws(char(31), coalesce(NO, ''), coalesce(ISBN, ''), coalesce(GUBUN, ''), coalesce(TITLE, ''), "
      "coalesce(AUTHOR, ''), coalesce(PUBLISHER, ''), coalesce(PUBYEAR, ''), md5(coalesce(MARCFILE, '')), "
      "coalesce(FILELEN, ''), coalesce(DDC, ''), coalesce(KDC, ''), coalesce(LAN1, ''), coalesce(LAN2, ''), "
      "coalesce(PAGE, ''), coalesce(TOTTITLE, ''), coalesce(REGDATE, '')))");
  return CellText(db.scalar(QStringLiteral("select md5(group_concat(%1 order by %1 separator '')) from MARCTEMP "
                                           "where USERID = :UserID and LISTNUM is null")
                                .arg(row),
                            {{QStringLiteral(":UserID"), BindText(user)}}));
}
}  // namespace

QString ParkedMeanwhileText(const ParkedNow& now) {
  return QStringLiteral("이 창이 임시저장 내용을 불러오거나 저장한 뒤에 다른 곳에서 임시저장했습니다: %1건 (%2)\r\n"
                        "저장하면 그 내용은 없어집니다. 그래도 임시저장하시겠습니까?")
      .arg(now.rows)
      .arg(now.regdate);
}

QString ParkedUnseenText(const ParkedNow& now) {
  return QStringLiteral("이 창에서 불러오지 않은 임시저장 내용이 있습니다: %1건 (%2)\r\n"
                        "저장하면 그 내용은 없어집니다. 그래도 임시저장하시겠습니까?")
      .arg(now.rows)
      .arg(now.regdate);
}

std::optional<ParkedNow> SaveTempGrid(SqlConnection& db, const TLoginContext& login, const Rows& gridRows,
                                      const QDate& today, QString* seen) {
  static const QStringList columns{
      QStringLiteral("NO"),     QStringLiteral("ISBN"),     QStringLiteral("GUBUN"),  QStringLiteral("TITLE"),
      QStringLiteral("AUTHOR"), QStringLiteral("PUBLISHER"), QStringLiteral("PUBYEAR"), QStringLiteral("MARCFILE"),
      QStringLiteral("FILELEN"), QStringLiteral("DDC"),      QStringLiteral("KDC"),    QStringLiteral("LAN1"),
      QStringLiteral("LAN2"),   QStringLiteral("PAGE"),     QStringLiteral("TOTTITLE"), QStringLiteral("REGDATE"),
      QStringLiteral("USERID")};
  const QString user = Trim(login.UserId);
  const QString regdate = today.toString(QStringLiteral("yyyyMMdd"));
  // Every row is checked before the old grid goes.
  QList<QVariantList> values;
  values.reserve(gridRows.size());
  for (qsizetype i = 0; i < gridRows.size(); ++i) {
    const Row& r = gridRows[i];
    auto cell = [&r](int c) { return c < r.size() ? r[c] : QString(); };
    QVariantList v{CellInt64(cell(kNo), CellPlace(static_cast<int>(i + 1), Titles().at(kNo)))};
    for (int c = kIsbn; c <= kTotTitle; ++c) v << BindText(cell(c));
    v << regdate << BindText(user);
    values << v;
  }
  // One writer of MARCTEMP at a time, whoever parks or keeps a list: two clerks' deletes lock the gaps of
  // the user index that each other's inserts need, and the server would refuse one of them as a deadlock.
  NamedLock lock(db, MarcTemp::LockName());
  lock.take(30, QStringLiteral("다른 자리에서 임시저장하는 중이라 기다리다 멈췄습니다. 저장된 내용은 그대로입니다. "
                               "잠시 뒤 다시 실행하세요."));
  TransactionGuard tx(db);
  if (seen) {
    if (const QString now = ParkedState(db, user); now != *seen) {
      const Rows parked = db.rows(QStringLiteral("select count(*), max(REGDATE) from MARCTEMP where USERID = :UserID "
                                                 "and LISTNUM is null"),
                                  {{QStringLiteral(":UserID"), BindText(user)}});
      return ParkedNow{now, parked.value(0).value(0).toInt(), parked.value(0).value(1)};
    }
  }
  db.exec(QStringLiteral("delete from MARCTEMP where USERID = :UserID and LISTNUM is null"),
          {{QStringLiteral(":UserID"), BindText(user)}});
  constexpr qsizetype kPerStatement = 500;
  for (qsizetype from = 0; from < values.size(); from += kPerStatement)
    db.insertRows(QStringLiteral("MARCTEMP"), columns, values.mid(from, kPerStatement));
  const QString stored = seen ? ParkedState(db, user) : QString();
  tx.commit();
  lock.release();
  if (seen) *seen = stored;
  return std::nullopt;
}

Rows LoadTempGrid(SqlConnection& db, const TLoginContext& login, QString* state) {
  // The state in the same read as the rows.
  std::optional<TransactionGuard> tx;
  if (state) tx.emplace(db);
  Rows rows = db.rows(QStringLiteral("select NO, ISBN, GUBUN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE, FILELEN, DDC, KDC, "
                                "LAN1, LAN2, PAGE, TOTTITLE from MARCTEMP where USERID = :UserID and LISTNUM is null "
                                "order by NO"),
                 {{QStringLiteral(":UserID"), BindText(Trim(login.UserId))}});
  if (state) {
    *state = ParkedState(db, Trim(login.UserId));
    tx->commit();
  }
  return rows;
}

// ---- MARCFILE in ISO form ----

int CountConvertRows(SqlConnection& db, const QString& gubun) {
  return db.scalar(QStringLiteral("select count(*) as cnt from MARCFILE where GUBUN = :gubun"),
                   {{QStringLiteral(":gubun"), BindText(gubun)}})
      .toInt();
}

int ConvertMarcFileRows(SqlConnection& db, const QString& gubun, const Progress& progress) {
  struct Stored {
    qint64 no;
    QByteArray marc;
  };
  std::vector<Stored> stored;
  {
    QSqlQuery q = db.query(QStringLiteral("select no,isbn,marcfile from MARCFILE where GUBUN = :gubun order by no"),
                           {{QStringLiteral(":gubun"), BindText(gubun)}});
    while (q.next()) stored.push_back({q.value(0).toLongLong(), q.value(2).toByteArray()});
  }
  int k = 0;
  for (const Stored& s : stored) {
    const TMARC first(QString::fromUtf8(s.marc));
    if (first.RawMarc().isEmpty())
      throw AppError(QStringLiteral("no %1: 레코드를 읽을 수 없어 변환을 멈췄습니다.").arg(s.no));
    const QString where = QStringLiteral("no %1").arg(s.no);
    const RecordDoor::Inspection found = RecordDoor::Inspect(first.RawMarc(), RecordDoor::Source::Made);
    if (!found.ok()) throw AppError(RecordDoor::RefusedText(found, where, QStringLiteral("변환을 멈췄습니다.")));
    const RecordDoor::Admitted record = RecordDoor::Admit(found, where);
    try {
      (void)RecordDoor::Iso::Bytes(record);
    } catch (const AppError& e) {
      throw AppError(where + QStringLiteral(": ") + e.message());
    }
    // Written over the record as it was read: one another station changed meanwhile is not converted.
    if (RecordDoor::Iso::UpdateRecord(db, s.no, record, MarcText::VersionOf(s.marc), where,
                                      QStringLiteral("%1: 레코드가 없어져 변환을 멈췄습니다.").arg(where), {}) ==
        MarcText::Written::Declined)
      throw AppError(QStringLiteral("%1: 읽은 뒤 다른 곳에서 바뀌어 변환하지 않고 멈췄습니다.").arg(where));
    ++k;
    if (progress && !progress(k)) break;
  }
  return k;
}

QString FailureDetail(const UploadResult& r, int gridRow) {
  const QString where = r.failedRowKnown ? QStringLiteral("%1번째 행에서 멈췄습니다").arg(gridRow)
                                         : QStringLiteral("%1번째 행부터의 묶음에서 멈췄습니다").arg(gridRow);
  return where + QStringLiteral(" (그 앞의 %1건은 저장됨)").arg(r.done);
}

QString GoOnText(bool batch, bool overwrite) {
  return (batch ? QStringLiteral("이어서 올리려면 올리지 못한 파일을 다시 선택해 일괄 업로드하세요. ")
                : QStringLiteral("이어서 올리려면 창을 다시 열어 같은 파일을 불러와 마크업데이트를 누르세요. ")) +
         (overwrite ? QStringLiteral("이미 DB에 저장된 마크는 덮어씁니다.")
                    : QStringLiteral("이미 DB에 저장된 마크는 다시 저장하기 전에 묻습니다."));
}

StoredTableCheck StoredAgainCheck(const SameRow::Found& found) {
  const SameRow::Rule& rule = SameRow::Of(SameRow::Table::Records);
  StoredTableCheck c;
  c.found = rule.byKey;
  c.second = rule.bySecond;
  c.lacking = rule.lacking;
  c.bySecond = found.bySecond.size();
  return c;
}

QString EndText(const QList<int>& rows, const UploadResult& r, bool goesOn) {
  const auto gridRows = [&rows](const std::vector<int>& at) {
    QList<int> out;
    for (int i : at) out << rows[i];
    return out;
  };
  QStringList parts;
  if (r.cancelled) parts << QStringLiteral("창을 닫아 업로드를 멈췄습니다.");
  if (!r.error.isEmpty()) parts << r.error;
  if (!r.failures.empty()) {
    QString failed = CountsText(r);
    constexpr size_t kNamed = 20;
    for (size_t i = 0; i < r.failures.size() && i < kNamed; ++i)
      failed += QStringLiteral("\r\n%1번째 행: %2").arg(rows[r.failures[i].row] + 1).arg(r.failures[i].reason);
    if (r.failures.size() > kNamed) failed += QStringLiteral("\r\n... 외 %1건").arg(r.failures.size() - kNamed);
    parts << failed;
  }
  if (!r.cancelled && r.error.isEmpty()) return parts.join(QStringLiteral("\r\n\r\n"));
  // Stopped: which rows went in, and where storing again goes on.
  QList<int> notStored;
  for (qsizetype i = std::max({r.done, r.unknownTo, 0}); i < rows.size(); ++i) notStored << rows[i];
  parts << StoredRows::StopText(gridRows(r.storedRows()), gridRows(r.unknownRows()), notStored, goesOn);
  return parts.join(QStringLiteral("\r\n\r\n"));
}

QString CountsText(const UploadResult& r) {
  QString text = QStringLiteral("입력 %1건, 수정 %2건, 건너뜀 %3건").arg(r.inserted).arg(r.updated).arg(r.skipped);
  if (!r.failures.empty()) text += QStringLiteral(", 실패 %1건").arg(r.failures.size());
  return text;
}

std::vector<int> UploadResult::storedRows() const {
  std::vector<char> left(static_cast<size_t>(std::max(done, 0)), 0);
  for (int r : skippedRows)
    if (r >= 0 && r < done) left[static_cast<size_t>(r)] = 1;
  for (const RowFailure& f : failures)
    if (f.row >= 0 && f.row < done) left[static_cast<size_t>(f.row)] = 1;
  std::vector<int> out;
  for (int r = 0; r < done; ++r)
    if (!left[static_cast<size_t>(r)]) out.push_back(r);
  return out;
}

bool UploadResult::lost() const {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return !ChunkedStore::MaySendAgain(e);
  } catch (...) {
  }
  return false;
}

std::vector<int> UploadResult::unknownRows() const {
  std::vector<int> out;
  for (int r = failedAt; r >= 0 && r < unknownTo; ++r) out.push_back(r);
  return out;
}

}  // namespace MarcUpload
