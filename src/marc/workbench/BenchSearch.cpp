#include "marc/workbench/BenchSearch.h"

#include <QSqlError>
#include <algorithm>
#include <iterator>
#include <vector>

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "common/Unit4.h"
#include "marc/record/marcP.h"
#include "platform/LikeGrams.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Bench {

DetailQuery DetailQuery::trimmed(const DetailQuery& t) {
  return {Trim(t.isbn), Trim(t.title), Trim(t.author), Trim(t.publisher), Trim(t.year), Trim(t.dateFrom), Trim(t.dateTo)};
}

bool DetailQuery::empty() const {
  return isbn.isEmpty() && title.isEmpty() && author.isEmpty() && publisher.isEmpty() && year.isEmpty() &&
         dateFrom.isEmpty() && dateTo.isEmpty();
}

QString DetailQuery::description() const {
  QStringList parts;
  if (!isbn.isEmpty()) parts << QStringLiteral("ISBN: ") + isbn;
  if (!title.isEmpty()) parts << QStringLiteral("서명 ") + title;
  if (!author.isEmpty()) parts << QStringLiteral("저자 ") + author;
  if (!publisher.isEmpty()) parts << QStringLiteral("출판사 ") + publisher;
  if (!year.isEmpty()) parts << QStringLiteral("출판년도 ") + year;
  if (!dateFrom.isEmpty() && !dateTo.isEmpty())
    parts << QStringLiteral("작업일 ") + dateFrom + QStringLiteral("부터 ") + dateTo + QStringLiteral("까지");
  else if (!dateFrom.isEmpty())
    parts << QStringLiteral("작업일 ") + dateFrom + QStringLiteral("부터 ");
  else if (!dateTo.isEmpty())
    parts << QStringLiteral("작업일 ") + dateTo + QStringLiteral("까지");
  return parts.join(u' ');
}

namespace {

QString Like(const QString& text) { return u'%' + text + u'%'; }

// The conditions of the detail fields over the given columns (a prefix such as "A." where two tables
// are joined); empty fields add none.
struct Columns {
  QString isbn, title, author, publisher, year, date;
};

QString Conditions(const DetailQuery& q, const Columns& c, Binds& b) {
  QString w;
  if (!q.isbn.isEmpty()) {
    // The key and its twin, however the ISBN was typed; a text without a number finds no record.
    const QStringList keys = IsbnLookupKeys(q.isbn);
    if (keys.isEmpty()) {
      w += QStringLiteral(" AND 1 = 0");
    } else if (keys.size() == 1) {
      w += QStringLiteral(" AND %1 = :isbn").arg(c.isbn);
    } else {
      w += QStringLiteral(" AND %1 in (:isbn, :twin)").arg(c.isbn);
      b.emplace_back(QStringLiteral(":twin"), keys[1]);
    }
    if (!keys.isEmpty()) b.emplace_back(QStringLiteral(":isbn"), keys[0]);
  }
  auto like = [&](const QString& value, const QString& column, const char* name) {
    if (value.isEmpty()) return;
    w += QStringLiteral(" AND %1 like :%2").arg(column, QLatin1String(name));
    b.emplace_back(u':' + QLatin1String(name), Like(value));
  };
  like(q.title, c.title, "title");
  like(q.author, c.author, "author");
  like(q.publisher, c.publisher, "publisher");
  if (!q.year.isEmpty()) {
    w += QStringLiteral(" AND %1 = :pubyear").arg(c.year);
    b.emplace_back(QStringLiteral(":pubyear"), q.year);
  }
  if (!q.dateFrom.isEmpty()) {
    w += QStringLiteral(" AND %1 >= :dateFrom").arg(c.date);
    b.emplace_back(QStringLiteral(":dateFrom"), q.dateFrom);
  }
  if (!q.dateTo.isEmpty()) {
    w += QStringLiteral(" AND %1 <= :dateTo").arg(c.date);
    b.emplace_back(QStringLiteral(":dateTo"), q.dateTo);
  }
  return w;
}

// An ISBN is compared by the key the table keeps of the stored one (ISBNKEY): a record keyed as its 020 was
// written ("9788936433871 03810", "0460010212 (pbk.)", hyphens) is found under any form of its book.
const Columns kMarcText = {QStringLiteral("ISBNKEY"),   QStringLiteral("TITLE"),   QStringLiteral("AUTHOR"),
                           QStringLiteral("PUBLISHER"), QStringLiteral("PUBYEAR"), QStringLiteral("REGDATE")};

QString RecordText(const QVariant& v) { return QString::fromUtf8(v.toByteArray()); }

StoredRecord Stored(const QSqlQuery& q) {
  // Columns: NO, GUBUN, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE.
  return {CellText(q.value(0)), CellText(q.value(1)), CellText(q.value(2)), CellText(q.value(3)),
          CellText(q.value(4)), CellText(q.value(5)), CellText(q.value(6)), RecordText(q.value(7))};
}

// A word of the title, author or publisher narrows the search through the records' pairs (db/schema/
// 05_marc.sql) unless an ISBN, which its index serves, is given too; a word without a pair (one
// character, or wildcards between every two) names no candidates and is read as before.
const Columns kFind = {QStringLiteral("F.ISBN"),      QStringLiteral("F.TITLE"),   QStringLiteral("F.AUTHOR"),
                       QStringLiteral("F.PUBLISHER"), QStringLiteral("F.PUBYEAR"), QStringLiteral("F.REGDATE")};

// Whether the fill marked every table a pair search of these words reads (the narrow rows and each
// word's column): scripts/db.sh rebuild takes the marks away before it empties the tables, and until
// it has filled them again a search reads the records as before, slower but missing none.
bool PairsFilled(SqlConnection& db, const QStringList& marks) {
  Binds b;
  QStringList names;
  for (const QString& mark : marks) {
    names << QStringLiteral(":m%1").arg(names.size());
    b.emplace_back(names.last(), mark);
  }
  return db.scalar(QStringLiteral("SELECT count(*) FROM MarcGramFill WHERE what in (%1)").arg(names.join(u',')), b)
             .toInt() == marks.size();
}

// The pairs of the typed words, bound as :pair0, :pair1, ... in the order of `pairs` (column, name).
// `decided` when the pairs alone say which records match: every word holds exactly one pair and is
// that pair (two characters, no blank, no wildcard), and no publication year is asked, so a record
// matches exactly when it holds every pair, and the work dates are on the pairs themselves.
struct PairWords {
  std::vector<std::pair<int, QString>> pairs;
  bool decided = false;
};

// No pairs when an ISBN is typed (its index serves), when no word has one, or while the tables are
// being filled. The LIKE of Conditions stays beside them and decides on the candidates.
PairWords PairsOf(SqlConnection& db, const DetailQuery& q, Binds& b) {
  if (!q.isbn.isEmpty()) return {};
  const struct {
    const QString& word;
    int col;
    const char* mark;
  } words[] = {{q.title, 1, "titles"}, {q.author, 2, "authors"}, {q.publisher, 3, "publishers"}};
  QStringList grams[std::size(words)];
  QStringList marks{QStringLiteral("rows")};
  bool decided = q.year.isEmpty();
  for (size_t w = 0; w < std::size(words); ++w) {
    if (words[w].word.isEmpty()) continue;
    grams[w] = LikeGrams(Like(words[w].word));
    if (!grams[w].isEmpty()) marks << QLatin1String(words[w].mark);
    decided = decided && grams[w] == QStringList{words[w].word};
  }
  if (marks.size() == 1 || !PairsFilled(db, marks)) return {};
  PairWords p;
  p.decided = decided;
  for (size_t w = 0; w < std::size(words); ++w)
    for (const QString& gram : grams[w]) {
      p.pairs.emplace_back(words[w].col, QStringLiteral(":pair%1").arg(p.pairs.size()));
      b.emplace_back(p.pairs.back().second, gram);
    }
  return p;
}

// " and F.NO in (select ... where col = c and gram = :pN)" for every pair.
QString PairConditions(const PairWords& p) {
  QString sql;
  for (const auto& [col, name] : p.pairs)
    sql += QStringLiteral(" and F.NO in (select NO from MarcTextGram where col = %1 and gram = %2)")
               .arg(col)
               .arg(name);
  return sql;
}

// The records holding every pair: "MarcTextGram G0 join MarcTextGram G1 on ..." with G0's own
// conditions in `where`; `join` straight keeps G0 first.
QString PairJoin(const PairWords& p, const QString& join, QString& where) {
  QString from = QStringLiteral("MarcTextGram G0");
  where = QStringLiteral(" and G0.col = %1 and G0.gram = %2").arg(p.pairs[0].first).arg(p.pairs[0].second);
  for (size_t i = 1; i < p.pairs.size(); ++i)
    from += QStringLiteral(" %1 MarcTextGram G%2 on G%2.col = %3 and G%2.gram = %4 and G%2.NO = G0.NO")
                .arg(join)
                .arg(i)
                .arg(p.pairs[i].first)
                .arg(p.pairs[i].second);
  return from;
}

// Conditions that no index serves: the matches are found by reading every row.
bool ReadsEveryRow(const DetailQuery& q) { return q.isbn.isEmpty() && q.dateFrom.isEmpty() && q.dateTo.isEmpty(); }

// Fewer matches than this are found sooner by reading the table once and sorting them than by walking
// the date index newest first and reading each row it names (about eight times the cost of a row read
// in a pass over the table, times 50 rows wanted times the rows per match).
constexpr qint64 kFewMatches = 500;

}  // namespace

qint64 CountAllRecords(SqlConnection& db) {
  // Kept by the records' triggers, one row per connection that wrote: the table itself is not read,
  // unless a rebuild has not counted it yet.
  if (!PairsFilled(db, {QStringLiteral("count")}))
    return db.scalar(QStringLiteral("SELECT count(*) FROM MARCTEXT")).toLongLong();
  return db.scalar(QStringLiteral("SELECT coalesce(sum(n), 0) FROM MarcTextCount")).toLongLong();
}

qint64 CountMatches(SqlConnection& db, const DetailQuery& q) {
  Binds b;
  const PairWords p = PairsOf(db, q, b);
  if (p.decided) {
    // Counted on the pairs alone: no narrow row is read, which a common word would read by the thousand.
    QString where;
    const QString from = PairJoin(p, QStringLiteral("join"), where);
    const DetailQuery dates{{}, {}, {}, {}, {}, q.dateFrom, q.dateTo};
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + from + QStringLiteral(" where 1=1") + where +
                         Conditions(dates, {{}, {}, {}, {}, {}, QStringLiteral("G0.REGDATE")}, b),
                     b)
        .toLongLong();
  }
  if (!p.pairs.empty())
    return db.scalar(QStringLiteral("SELECT count(*) FROM MarcTextFind F where 1=1 ") + Conditions(q, kFind, b) +
                         PairConditions(p),
                     b)
        .toLongLong();
  const QString w = Conditions(q, kMarcText, b);
  return db.scalar(QStringLiteral("SELECT count(*) as cnt FROM MARCTEXT where 1=1 ") + w, b).toLongLong();
}

DetailCounts CountRecords(SqlConnection& db, const DetailQuery& q) { return {CountAllRecords(db), CountMatches(db, q)}; }

Rows DetailRows(SqlConnection& db, const DetailQuery& q, qint64 matches) {
  Binds b;
  QString sql;
  const PairWords p = PairsOf(db, q, b);
  if (!p.pairs.empty()) {
    QString newest;
    if (matches >= kFewMatches) {
      // Many matches: the first word's first pair, newest first by the date it carries, is walked
      // until 50 records hold the other pairs and pass the LIKE on their narrow rows; the rest of the
      // matches are not read.
      QString where;
      const QString from = PairJoin(p, QStringLiteral("straight_join"), where);
      Columns c = kFind;
      c.date = QStringLiteral("G0.REGDATE");
      newest = QStringLiteral("SELECT G0.NO, G0.REGDATE FROM ") + from +
               QStringLiteral(" straight_join MarcTextFind F on F.NO = G0.NO where 1=1") + where + Conditions(q, c, b) +
               QStringLiteral(" order by G0.REGDATE desc, G0.NO desc limit 50");
    } else {
      // Few: every candidate is tested on its narrow row, the server starting from the rarest pair.
      newest = QStringLiteral("SELECT F.NO, F.REGDATE FROM MarcTextFind F where 1=1 ") + Conditions(q, kFind, b) +
               PairConditions(p) + QStringLiteral(" order by F.REGDATE desc, F.NO desc limit 50");
    }
    // Only the 50 newest are read from the records.
    sql = QStringLiteral("SELECT M.NO, M.GUBUN, M.ISBN, M.TITLE, M.AUTHOR, M.PUBLISHER, M.PUBYEAR, M.MARCFILE FROM (") +
          newest + QStringLiteral(") K join MARCTEXT M on M.NO = K.NO order by K.REGDATE desc, K.NO desc");
  } else {
    const QString w = Conditions(q, kMarcText, b);
    const bool few = ReadsEveryRow(q) && matches >= 0 && matches < kFewMatches;
    // NO after the date: the order the date index gives, so that ties come out the same by either plan.
    sql = QStringLiteral("SELECT NO, GUBUN, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE FROM MARCTEXT ") +
          (few ? QStringLiteral("ignore index for order by (idx_marctext_regdate) ") : QString()) +
          QStringLiteral("where 1=1 ") + w + QStringLiteral(" order by REGDATE desc, NO desc limit 50");
  }
  QSqlQuery r = db.query(sql, b);
  Rows rows;
  while (r.next()) rows << FoundRow(Stored(r), q.isbn, false);
  return rows;
}

Rows IsoTableRows(SqlConnection& db, const DetailQuery& q) {
  Binds b;
  // The ISBN by the key the table keeps of the stored one, as MARCTEXT's searches compare it.
  const QString w = Conditions(q, {QStringLiteral("A.ISBNKEY"), QStringLiteral("B.ITITLE"), QStringLiteral("B.AUTHOR"),
                                   QStringLiteral("B.PUBLISHER"), QStringLiteral("B.PUBYEAR"), QStringLiteral("A.REGDATE")},
                               b);
  QSqlQuery r = db.query(
      QStringLiteral("SELECT A.NO, A.GUBUN, A.ISBN, B.TITLE, B.AUTHOR, B.PUBLISHER, B.PUBYEAR, A.MARCFILE "
                     "FROM MARCFILE A left join MARCSCH B on A.NO = B.NO where 1=1 ") +
          w +
          QStringLiteral(" group by A.NO, A.GUBUN, A.ISBN, B.TITLE, B.AUTHOR, B.PUBLISHER, B.PUBYEAR, A.MARCFILE"),
      b);
  Rows rows;
  while (r.next()) rows << FoundRow(Stored(r), q.isbn, true);
  return rows;
}

namespace {

// The lookup of one ISBN and its twin by the key the table keeps of each stored ISBN (ISBNKEY, however the
// ISBN was stored): the first record in the order of that key's index, which is the order the server reads
// the two keys' records in (a smaller key first, then office, then NO).
// With placeholder names, or with "?" where names is false; with myOffice, the office's records only, by the
// office declaration's condition (the statement is prepared once: its values are bound at each look-up).
QString IsbnLookup(bool myOffice, const QString& office, bool names, const QString& select = {}) {
  QString sql = QStringLiteral("select ") + select +
                QStringLiteral("NO, GUBUN, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE from MARCTEXT ") +
                (names ? QStringLiteral("where ISBNKEY in (:isbn, :twin)") : QStringLiteral("where ISBNKEY in (?, ?)"));
  if (myOffice) {
    TLoginContext owner;
    owner.OfficeCode = office;
    Binds byName;
    QVariantList byPlace;
    const QString table = QStringLiteral("MARCTEXT");
    sql += names ? OfficeTables::Condition(OfficeTables::Scope::LoginOffice, owner, table, byName, {},
                                           QStringLiteral(":office"))
                 : OfficeTables::Condition(OfficeTables::Scope::LoginOffice, owner, table, byPlace);
  }
  return sql + QStringLiteral(" order by ISBNKEY, COMPANY, NO limit 1");
}

[[noreturn]] void Refused(const QSqlQuery& q, bool sent) {
  const QSqlError e = q.lastError();
  throw SqlError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode().toInt(), sent);
}

QSqlQuery Prepared(SqlConnection& db, const QString& sql) {
  // The first statement opens the connection when it is closed, or reopens a dead one.
  db.scalar(QStringLiteral("select 1"));
  QSqlQuery q(db.db());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) Refused(q, false);
  return q;
}

// What stands in the twin's place: the twin, or without one the key itself.
QString TwinOrSelf(const QStringList& keys) { return keys.value(1, keys.value(0)); }

}  // namespace

IsbnListSearch::IsbnListSearch(SqlConnection& db, bool myOffice, const QString& office)
    : db_(db), sql_(IsbnLookup(myOffice, office, true)), myOffice_(myOffice), office_(office) {}

bool IsbnListSearch::find(const QString& isbn, StoredRecord& out) {
  // A text without a number has no key: it would find every record stored without ISBN.
  const QStringList keys = IsbnLookupKeys(isbn);
  if (keys.isEmpty()) return false;
  if (!prepared_) {
    query_ = Prepared(db_, sql_);
    prepared_ = true;
  }
  query_.bindValue(QStringLiteral(":isbn"), keys[0]);
  query_.bindValue(QStringLiteral(":twin"), TwinOrSelf(keys));
  if (myOffice_) query_.bindValue(QStringLiteral(":office"), BindText(office_));
  if (!query_.exec()) Refused(query_, true);
  const bool found = query_.next();
  if (found) out = Stored(query_);
  query_.finish();
  return found;
}

QStringList IsbnListSearch::row(const QString& isbn, bool* found, bool trimAll) {
  StoredRecord s;
  const bool ok = find(isbn, s);
  if (found) *found = ok;
  return ok ? FoundRow(s, isbn, trimAll) : NotFoundRow(isbn);
}

IsbnChunkSearch::IsbnChunkSearch(SqlConnection& db, bool myOffice, const QString& office)
    : db_(db), myOffice_(myOffice), office_(office) {
  // Each part is the one-ISBN lookup, so every ISBN gets exactly its record; P tells which part a row
  // answers.
  QStringList parts;
  for (int i = 0; i < kChunk; ++i)
    parts << u'(' + IsbnLookup(myOffice, office, false, QStringLiteral("%1 as P, ").arg(i)) + u')';
  sql_ = parts.join(QStringLiteral(" union all "));
}

void IsbnChunkSearch::findChunk(const QList<QStringList>& isbns, QList<StoredRecord>& records,
                                QList<bool>& found) {
  if (isbns.isEmpty()) return;
  if (!prepared_) {
    query_ = Prepared(db_, sql_);
    prepared_ = true;
  }
  int at = 0;
  for (int i = 0; i < kChunk; ++i) {
    // The parts past the list look up its last ISBN again: never an empty text, which would find
    // every record stored without ISBN.
    const QStringList& keys = isbns.at(std::min<qsizetype>(i, isbns.size() - 1));
    query_.bindValue(at++, keys[0]);
    query_.bindValue(at++, TwinOrSelf(keys));
    if (myOffice_) query_.bindValue(at++, BindText(office_));
  }
  if (!query_.exec()) Refused(query_, true);
  while (query_.next()) {
    const int part = query_.value(0).toInt();
    if (part < 0 || part >= isbns.size()) continue;
    found[part] = true;
    // Columns: P, then NO, GUBUN, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE.
    records[part] = {CellText(query_.value(1)), CellText(query_.value(2)), CellText(query_.value(3)),
                     CellText(query_.value(4)), CellText(query_.value(5)), CellText(query_.value(6)),
                     CellText(query_.value(7)), RecordText(query_.value(8))};
  }
  query_.finish();
}

QList<QStringList> IsbnChunkSearch::rows(const QStringList& isbns, QList<bool>* found, bool trimAll) {
  QList<StoredRecord> records(isbns.size());
  QList<bool> hit(isbns.size(), false);
  // The keys of the ISBNs to look up, in chunks, and where each stands in the list.
  QList<QStringList> chunk;
  QList<qsizetype> where;
  auto lookUp = [&] {
    QList<StoredRecord> r(chunk.size());
    QList<bool> f(chunk.size(), false);
    findChunk(chunk, r, f);
    for (qsizetype i = 0; i < chunk.size(); ++i) {
      hit[where[i]] = f[i];
      if (f[i]) records[where[i]] = std::move(r[i]);
    }
    chunk.clear();
    where.clear();
  };
  for (qsizetype i = 0; i < isbns.size(); ++i) {
    QStringList keys = IsbnLookupKeys(isbns[i]);
    if (keys.isEmpty()) continue;
    chunk << keys;
    where << i;
    if (chunk.size() == kChunk) lookUp();
  }
  lookUp();
  QList<QStringList> out;
  out.reserve(isbns.size());
  for (qsizetype i = 0; i < isbns.size(); ++i)
    out << (hit[i] ? FoundRow(records[i], isbns[i], trimAll) : NotFoundRow(isbns[i]));
  if (found) *found = hit;
  return out;
}

QString IsbnListUnfinishedText(int total, int searched) {
  return QStringLiteral("ISBN검색이 %1건 중 %2건에서 멈췄습니다. %3번째 ISBN부터는 검색하지 않아 미검색목록에 없습니다.\r\n"
                        "ISBN검색을 다시 한 뒤 저장하세요.")
      .arg(total)
      .arg(searched)
      .arg(searched + 1);
}

}  // namespace Bench
