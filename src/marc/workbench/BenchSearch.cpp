#include "marc/workbench/BenchSearch.h"

#include <QSqlError>

#include "common/Unit4.h"
#include "marc/record/marcP.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Bench {

QString IsbnTwin(const QString& isbn) {
  QString twin;
  if (isbn.size() == 10)
    twin = Isbn10To13(isbn);
  else if (isbn.size() == 13)
    twin = Isbn13To10(isbn);
  return twin == QLatin1String("0") ? QString() : twin;
}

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
    const QString twin = IsbnTwin(q.isbn);
    if (twin.isEmpty()) {
      w += QStringLiteral(" AND %1 = :isbn").arg(c.isbn);
    } else {
      w += QStringLiteral(" AND %1 in (:isbn, :twin)").arg(c.isbn);
      b.emplace_back(QStringLiteral(":twin"), twin);
    }
    b.emplace_back(QStringLiteral(":isbn"), q.isbn);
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

const Columns kMarcText = {QStringLiteral("ISBN"),      QStringLiteral("TITLE"),   QStringLiteral("AUTHOR"),
                           QStringLiteral("PUBLISHER"), QStringLiteral("PUBYEAR"), QStringLiteral("REGDATE")};

QString RecordText(const QVariant& v) { return QString::fromUtf8(v.toByteArray()); }

StoredRecord Stored(const QSqlQuery& q) {
  // Columns: NO, GUBUN, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE.
  return {CellText(q.value(0)), CellText(q.value(1)), CellText(q.value(2)), CellText(q.value(3)),
          CellText(q.value(4)), CellText(q.value(5)), CellText(q.value(6)), RecordText(q.value(7))};
}

}  // namespace

qint64 CountAllRecords(SqlConnection& db) {
  return db.scalar(QStringLiteral("SELECT count(*) as cnt FROM MARCTEXT ")).toLongLong();
}

qint64 CountMatches(SqlConnection& db, const DetailQuery& q) {
  Binds b;
  const QString w = Conditions(q, kMarcText, b);
  return db.scalar(QStringLiteral("SELECT count(*) as cnt FROM MARCTEXT where 1=1 ") + w, b).toLongLong();
}

Rows DetailRows(SqlConnection& db, const DetailQuery& q) {
  Binds b;
  const QString w = Conditions(q, kMarcText, b);
  QSqlQuery r = db.query(QStringLiteral("SELECT NO, GUBUN, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE "
                                        "FROM MARCTEXT where 1=1 ") +
                             w + QStringLiteral(" order by REGDATE desc limit 50"),
                         b);
  Rows rows;
  while (r.next()) rows << FoundRow(Stored(r), q.isbn, false);
  return rows;
}

Rows IsoTableRows(SqlConnection& db, const DetailQuery& q) {
  Binds b;
  const QString w = Conditions(q, {QStringLiteral("A.ISBN"), QStringLiteral("B.ITITLE"), QStringLiteral("B.AUTHOR"),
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

IsbnListSearch::IsbnListSearch(SqlConnection& db, bool myOffice, const QString& office)
    : db_(db), myOffice_(myOffice), office_(office) {
  sql_ = QStringLiteral("select NO, GUBUN, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE from MARCTEXT "
                        "where ISBN in (:isbn, :twin)");
  if (myOffice_) sql_ += QStringLiteral(" and COMPANY = :office");
  // Only the first row is used.
  sql_ += QStringLiteral(" limit 1");
}

bool IsbnListSearch::find(const QString& isbn, StoredRecord& out) {
  // An empty text would find every record stored without ISBN.
  if (isbn.isEmpty()) return false;
  if (!prepared_) {
    // The first statement opens the connection when it is closed, or reopens a dead one.
    db_.scalar(QStringLiteral("select 1"));
    query_ = QSqlQuery(db_.db());
    query_.setForwardOnly(true);
    if (!query_.prepare(sql_)) {
      const QSqlError e = query_.lastError();
      throw SqlError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode().toInt(), false);
    }
    prepared_ = true;
  }
  const QString twin = IsbnTwin(isbn);
  query_.bindValue(QStringLiteral(":isbn"), isbn);
  // Without a twin the ISBN stands in its place.
  query_.bindValue(QStringLiteral(":twin"), twin.isEmpty() ? isbn : twin);
  if (myOffice_) query_.bindValue(QStringLiteral(":office"), BindText(office_));
  if (!query_.exec()) {
    const QSqlError e = query_.lastError();
    throw SqlError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode().toInt(), true);
  }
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

}  // namespace Bench
