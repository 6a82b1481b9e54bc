#include "marc/editor/MarcEditStore.h"

#include "app/GlobalVar.h"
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

void UpdateEditedRecord(SqlConnection& db, const TLoginContext& login, qint64 no, const QString& record,
                        const QString& gubun, const QDateTime& now) {
  db.execOne(QStringLiteral("update MARCTEXT set MARCFILE = :MARCFILE , EDITDATE = :EDITDATE, GUBUN=:GUBUN "
                            "where NO = :NO and COMPANY in ( :userCom, :master)"),
             {{QStringLiteral(":MARCFILE"), RecordBytes(record)},
              {QStringLiteral(":EDITDATE"), Stamp(now)},
              {QStringLiteral(":GUBUN"), BindText(gubun)},
              {QStringLiteral(":NO"), no},
              {QStringLiteral(":userCom"), BindText(login.OfficeCode)},
              {QStringLiteral(":master"), kMakerOffice}},
             QStringLiteral("NO %1: 이 기관에서 수정할 수 있는 마크가 없어 저장하지 못했습니다.").arg(no));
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

int CountByIsbn(SqlConnection& db, const QString& isbn) {
  return db.scalar(QStringLiteral(" select count(*) dupcnt from MARCTEXT where ISBN = :ISBN"),
                   {{QStringLiteral(":ISBN"), BindText(isbn)}})
      .toInt();
}

qint64 InsertNewRecord(SqlConnection& db, const TLoginContext& login, const NewRecordRow& row, const QDateTime& now) {
  Binds b = TitleColumns(row);
  b.emplace_back(QStringLiteral(":ISBN"), BindText(row.isbn));
  b.emplace_back(QStringLiteral(":REGDATE"), Stamp(now));
  b.emplace_back(QStringLiteral(":COMPANY"), BindText(login.OfficeCode));
  return db.insertWithNextKey(QStringLiteral("MARCTEXT"), QStringLiteral("NO"), b);
}

void UpdateByIsbn(SqlConnection& db, const NewRecordRow& row, const QDateTime& now) {
  Binds b = TitleColumns(row);
  b.emplace_back(QStringLiteral(":EDITDATE"), Stamp(now));
  b.emplace_back(QStringLiteral(":ISBN"), BindText(row.isbn));
  db.execOne(QStringLiteral("update MARCTEXT set  TITLE=:TITLE, \tITITLE=:ITITLE ,AUTHOR=:AUTHOR,\t"
                            "PUBLISHER=:PUBLISHER, PUBYEAR=:PUBYEAR, EDITDATE=:EDITDATE,GUBUN=:GUBUN,  "
                            "MARCFILE=:MARCFILE \n where ISBN =:ISBN "),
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
