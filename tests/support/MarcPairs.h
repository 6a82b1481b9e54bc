/*
 * Rebuilds MarcTextGram's expected rows from MARCTEXT in a temporary table and compares both ways,
 * then checks the search rows, record counts and ISBN keys with single counting queries. Each
 * nonzero count adds one phrase, in a fixed order, joined with semicolons. Columns are compared
 * with binary and null-safe <=>, so case, trailing spaces and NULL against a value all count as
 * differences.
 */
#pragma once
// The work bench's search tables (and the ISBN keys of MARCTEXT, MARCFILE and MARCSCH) beside the records they follow: what the writers left in them is
// compared with what the schema's fill makes of MARCTEXT as it stands.
#include <QString>
#include <QStringList>

#include "platform/SqlConnection.h"

namespace MarcPairs {

// Empty when the pairs, the narrow rows, the ISBN keys and the number of records all agree with MARCTEXT, and
// the ISBN keys of the ISO record table and its search rows with their ISBNs; else what differs.
inline QString Disagreement(SqlConnection& db) {
  // Drops any ExpectedGram already on this connection, so the create below cannot fail on an
  // existing table.
  db.exec(QStringLiteral("drop temporary table if exists ExpectedGram"));
  db.exec(QStringLiteral("create temporary table ExpectedGram (col TINYINT NOT NULL, gram VARCHAR(2) NOT NULL, NO BIGINT NOT NULL,"
                         " PRIMARY KEY (col, gram, NO)) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"));
  // Columns 1, 2 and 3 stand for TITLE, AUTHOR and PUBLISHER; for each position n from MarcGramPos
  // below the text's length, the characters at n and n+1 form a pair unless either is a space, and
  // insert ignore keeps one row per repeated pair. For TITLE 'AB C' (length 4): n=1 gives 'AB',
  // while n=2 'B ' and n=3 ' C' are skipped.
  db.exec(QStringLiteral(
      "insert ignore into ExpectedGram (col, gram, NO) "
      "select T.col, substring(T.txt, P.n, 2), T.NO from "
      "(select 1 col, NO, TITLE txt from MARCTEXT union all select 2, NO, AUTHOR from MARCTEXT "
      " union all select 3, NO, PUBLISHER from MARCTEXT) T "
      "join MarcGramPos P on P.n < char_length(T.txt) "
      "where ord(substring(T.txt, P.n, 1)) <> 32 and ord(substring(T.txt, P.n + 1, 1)) <> 32"));
  QStringList out;
  // Both directions are counted before the temporary table is dropped, and missing and extra are
  // reported apart.
  const qint64 missing = db.scalar(QStringLiteral("select count(*) from ExpectedGram E where not exists (select 1 from "
                                                  "MarcTextGram G where G.col = E.col and G.gram = E.gram and G.NO = E.NO)"))
                             .toLongLong();
  const qint64 extra = db.scalar(QStringLiteral("select count(*) from MarcTextGram G where not exists (select 1 from "
                                                "ExpectedGram E where G.col = E.col and G.gram = E.gram and G.NO = E.NO)"))
                           .toLongLong();
  db.exec(QStringLiteral("drop temporary table ExpectedGram"));
  if (missing) out << QStringLiteral("%1 pairs missing").arg(missing);
  const qint64 dated = db.scalar(QStringLiteral("select count(*) from MarcTextGram G join MARCTEXT M on M.NO = G.NO "
                                                "where not (binary G.REGDATE <=> binary M.REGDATE)"))
                           .toLongLong();
  if (dated) out << QStringLiteral("%1 pairs with another work date").arg(dated);
  if (extra) out << QStringLiteral("%1 pairs too many").arg(extra);
  // A record with no search row shows up through the left join's NULL; search rows without a
  // record are caught only by the count comparison below.
  const qint64 rows = db.scalar(QStringLiteral(
                              "select count(*) from MARCTEXT M left join MarcTextFind F on F.NO = M.NO where F.NO is null "
                              "or binary F.ISBN <> binary M.ISBN or binary F.TITLE <> binary M.TITLE or binary F.AUTHOR <> "
                              "binary M.AUTHOR or binary F.PUBLISHER <> binary M.PUBLISHER or binary F.PUBYEAR <> binary "
                              "M.PUBYEAR or not (binary F.REGDATE <=> binary M.REGDATE)"))
                          .toLongLong();
  if (rows) out << QStringLiteral("%1 search rows differ").arg(rows);
  const qint64 keyed = db.scalar(QStringLiteral("select count(*) from MARCTEXT where not (binary ISBNKEY <=> binary "
                                                "MarcIsbnKey(ISBN))"))
                           .toLongLong();
  if (keyed) out << QStringLiteral("%1 ISBN keys made otherwise than from their ISBN").arg(keyed);
  // The ISO record tables get the same key check, one phrase per table.
  for (const char* table : {"MARCFILE", "MARCSCH"}) {
    const qint64 isoKeyed = db.scalar(QStringLiteral("select count(*) from %1 where not (binary ISBNKEY <=> binary "
                                                     "MarcIsbnKey(ISBN))")
                                          .arg(QLatin1String(table)))
                                .toLongLong();
    if (isoKeyed) out << QStringLiteral("%1 ISBN keys of %2 made otherwise than from their ISBN").arg(isoKeyed).arg(table);
  }
  const qint64 records = db.scalar(QStringLiteral("select count(*) from MARCTEXT")).toLongLong();
  const qint64 found = db.scalar(QStringLiteral("select count(*) from MarcTextFind")).toLongLong();
  if (found != records) out << QStringLiteral("%1 search rows for %2 records").arg(found).arg(records);
  // coalesce turns the NULL sum of an empty MarcTextCount into 0, so an empty MARCTEXT agrees.
  const qint64 counted = db.scalar(QStringLiteral("select coalesce(sum(n), 0) from MarcTextCount")).toLongLong();
  if (counted != records) out << QStringLiteral("counted %1 of %2 records").arg(counted).arg(records);
  return out.join(QStringLiteral("; "));
}

}  // namespace MarcPairs
