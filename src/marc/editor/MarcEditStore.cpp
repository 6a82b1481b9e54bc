#include "marc/editor/MarcEditStore.h"

#include "app/GlobalVar.h"
#include "app/SameRow.h"
#include "common/Unit4.h"
#include "marc/record/MarcTextColumns.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace MarcEdit {

namespace {
QString Stamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMddHHmmss")); }

// The record text is kept as UTF-8 bytes.
QVariant RecordBytes(const QString& record) { return QVariant(record.toUtf8()); }

Binds TitleColumns(const NewRecordRow& row) {
  return {{QStringLiteral(":TITLE"), BindText(row.title)},
          {QStringLiteral(":ITITLE"), BindText(row.titleKey)},
          {QStringLiteral(":AUTHOR"), BindText(row.author)},
          {QStringLiteral(":PUBLISHER"), BindText(row.publisher)},
          {QStringLiteral(":PUBYEAR"), BindText(row.pubyear)},
          {QStringLiteral(":GUBUN"), KindCode(row.kind)},
          {QStringLiteral(":MARCFILE"), RecordBytes(row.record)}};
}
}  // namespace

bool UpdateEditedRecord(SqlConnection& db, const TLoginContext& login, qint64 no, const QString& record,
                        const QString& gubun, const QDateTime& now, const QString& read,
                        const MarcText::AskOverwrite& ask) {
  MarcText::RecordUpdate u;
  u.set = QStringLiteral("update MARCTEXT set MARCFILE = :MARCFILE , EDITDATE = :EDITDATE, GUBUN=:GUBUN");
  u.setBinds = {{QStringLiteral(":MARCFILE"), RecordBytes(record)},
                {QStringLiteral(":EDITDATE"), Stamp(now)},
                {QStringLiteral(":GUBUN"), BindText(gubun)}};
  // The columns as a new record of the editor takes them ("0" for an ISBN written that is none).
  MarcText::Columns columns = MarcText::ColumnsOfRecord(record);
  if (columns.isbnUnusable) columns.isbn = QStringLiteral("0");
  MarcText::SetColumnsOf(u, columns);
  u.where = QStringLiteral(" where NO = :NO and COMPANY in ( :userCom, :master)");
  u.whereBinds = {{QStringLiteral(":NO"), no},
                  {QStringLiteral(":userCom"), BindText(login.OfficeCode)},
                  {QStringLiteral(":master"), kMakerOffice}};
  return MarcText::UpdateOverRead(db, u, read, QStringLiteral("NO %1").arg(no),
                                  QStringLiteral("NO %1: 이 기관에서 수정할 수 있는 마크가 없어 저장하지 못했습니다.").arg(no),
                                  ask) == MarcText::Written::Stored;
}

NewRecordRow NewRecordRowOf(const QString& record, RecordKind kind) {
  const MarcText::Columns c = MarcText::ColumnsOfRecord(record);
  NewRecordRow r;
  r.isbn = c.isbnUnusable ? QStringLiteral("0") : c.isbn;
  r.title = c.title;
  r.titleKey = c.titleKey;
  r.author = c.author;
  r.publisher = c.publisher;
  r.pubyear = c.pubyear;
  r.kind = kind;
  r.record = record;
  return r;
}

bool IsUnusableIsbn(const NewRecordRow& row) { return row.isbn == QLatin1String("0"); }

namespace {
// " ISBN in (:ISBN0, :ISBN1)" for the look-up keys of an ISBN; a condition no row meets without one.
QString IsbnCondition(const QString& isbn, Binds& b) {
  const QStringList keys = IsbnLookupKeys(isbn);
  if (keys.isEmpty()) return QStringLiteral(" 1 = 0 ");
  QStringList names;
  for (const QString& key : keys) {
    names << QStringLiteral(":ISBN%1").arg(names.size());
    b.emplace_back(names.last(), key);
  }
  return QStringLiteral(" ISBN in (%1) ").arg(names.join(QStringLiteral(", ")));
}
}  // namespace

int CountByIsbn(SqlConnection& db, const QString& isbn) {
  // As every store of MARCTEXT finds a record: by the ISBN's key and twin.
  const SameRow::Found found =
      SameRow::Look(db, SameRow::Of(SameRow::Table::Records), {}, {SameRow::Probe{{isbn}, {}, {}}});
  return found.count.value(0);
}

qint64 InsertNewRecord(SqlConnection& db, const TLoginContext& login, const NewRecordRow& row, const QDateTime& now) {
  Binds b = TitleColumns(row);
  b.emplace_back(QStringLiteral(":ISBN"), BindText(row.isbn));
  b.emplace_back(QStringLiteral(":REGDATE"), Stamp(now));
  b.emplace_back(QStringLiteral(":COMPANY"), BindText(login.OfficeCode));
  QStringList columns;
  QVariantList values;
  for (const auto& [name, value] : b) {
    columns << name.mid(1);
    values << value;
  }
  // No other station stores a record between the look-up and the insert.
  KeyedInserter insert(db, QStringLiteral("MARCTEXT"), QStringLiteral("NO"), columns);
  if (CountByIsbn(db, row.isbn) > 0) return 0;
  return insert.insert(values);
}

void UpdateByIsbn(SqlConnection& db, const NewRecordRow& row, const QDateTime& now) {
  Binds b = TitleColumns(row);
  b.emplace_back(QStringLiteral(":EDITDATE"), Stamp(now));
  const QString where = IsbnCondition(row.isbn, b);
  db.execOne(QStringLiteral("update MARCTEXT set  TITLE=:TITLE, \tITITLE=:ITITLE ,AUTHOR=:AUTHOR,\t"
                            "PUBLISHER=:PUBLISHER, PUBYEAR=:PUBYEAR, EDITDATE=:EDITDATE,GUBUN=:GUBUN,  "
                            "MARCFILE=:MARCFILE \n where") + where,
             b, QStringLiteral("ISBN %1: 업데이트할 마크가 없습니다.").arg(row.isbn));
}

const QStringList& PanelTitles() {
  static const QStringList t = {QStringLiteral("No"), QStringLiteral("DDC"), QStringLiteral("LC"),
                                QStringLiteral("SUBJECT")};
  return t;
}

Rows SearchDdcLc(SqlConnection& db, PanelSearch by, const QString& text) {
  QString where;
  QString pattern;
  switch (by) {
    case PanelSearch::Ddc: where = QStringLiteral(" where DDC like :t"); pattern = text + u'%'; break;
    case PanelSearch::Lc: where = QStringLiteral(" where LC like :t"); pattern = text + u'%'; break;
    case PanelSearch::Subject: where = QStringLiteral(" where SUBJECT like :t"); pattern = u'%' + text + u'%'; break;
  }
  // Columns in the grid's order.
  return db.rows(QStringLiteral("select NO, DDC, LC, SUBJECT from CONVERT_DDC_LC ") + where,
                 {{QStringLiteral(":t"), pattern}});
}

}  // namespace MarcEdit
