#include "marc/workbench/BenchApply.h"

#include "app/GlobalVar.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/workbench/BenchRow.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Bench {

namespace {

QString Stamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMddHHmmss")); }

QVariant RecordBytes(const QString& record) { return QVariant(record.toUtf8()); }

// The columns a new stored record takes from its text.
Binds NewRowColumns(const QString& record) {
  const MarcText::Columns c = MarcText::ColumnsOfRecord(record);
  return {{QStringLiteral(":ISBN"), BindText(c.isbn)},
          {QStringLiteral(":TITLE"), BindText(c.title)},
          {QStringLiteral(":ITITLE"), BindText(c.titleKey)},
          {QStringLiteral(":AUTHOR"), BindText(c.author)},
          {QStringLiteral(":PUBLISHER"), BindText(c.publisher)},
          {QStringLiteral(":PUBYEAR"), BindText(c.pubyear)},
          {QStringLiteral(":GUBUN"), BindText(c.nationalClass)},
          {QStringLiteral(":MARCFILE"), RecordBytes(record)}};
}

}  // namespace

QString RowOnlyText() { return QStringLiteral("수정처리, but DB업데이트는 안됨. "); }
QString StoredText() { return QStringLiteral("수정 및 DB업데이트 완료."); }
QString NoMemoRowText() {
  return QStringLiteral("메모의 마크가 어느 행의 것인지 알 수 없어 적용하지 않았습니다. 마크를 넣을 행을 클릭한 뒤 다시 적용하세요.");
}

QString EmptyMemoText(int row) {
  return QStringLiteral("%1행: 메모에 마크가 없어 적용하지 않았습니다. 행의 마크와 DB의 마크는 그대로입니다.").arg(row + 1);
}

QString AppliedRecordText(const QString& memoText, int row) {
  const QString record = SortedRecordText(memoText);
  if (Trim(record).isEmpty()) throw AppError(EmptyMemoText(row));
  return record;
}

ApplyResult ApplyRecord(SqlConnection& db, const TLoginContext& login, TRecordRows& rows, int row,
                        const QString& memoText, bool store, bool foreign, const QDateTime& now) {
  const QString record = AppliedRecordText(memoText, row);
  RefreshRow(rows, row, record);
  ApplyResult r;
  if (!store) {
    r.status = RowOnlyText();
    return r;
  }
  if (foreign) {
    // Its number is a key of another table: used on MARCTEXT it would overwrite an unrelated record.
    r.status = RowOnlyText();
    r.notice = QStringLiteral("MARCTEXT에서 불러온 행이 아니어서 DB에는 저장하지 않고 행에만 적용했습니다.");
    return r;
  }
  const QString key = Trim(rows.cell(row, kSno));
  if (!key.isEmpty() && key != QLatin1String("0")) {
    r.no = CellInt64(key, CellPlace(row + 1, rows.title(kSno)));
    Binds b = {{QStringLiteral(":isbn"), BindText(rows.cell(row, kIsbn))},
               {QStringLiteral(":title"), BindText(rows.cell(row, kTitle))},
               {QStringLiteral(":author"), BindText(rows.cell(row, kAuthor))},
               {QStringLiteral(":publisher"), BindText(rows.cell(row, kPublisher))},
               {QStringLiteral(":pubyear"), BindText(rows.cell(row, kPubYear))},
               {QStringLiteral(":marcdata"), RecordBytes(record)},
               {QStringLiteral(":editdate"), Stamp(now)},
               {QStringLiteral(":no"), r.no}};
    QString sql = QStringLiteral(
        "update MARCTEXT set ISBN = :isbn, TITLE = :title, AUTHOR = :author, PUBLISHER = :publisher, "
        "PUBYEAR = :pubyear, MARCFILE = :marcdata, EDITDATE = :editdate where No = :no");
    if (Trim(login.AdminLevel) != QLatin1String("9")) {
      sql += QStringLiteral(" and COMPANY = :userCom");
      b.emplace_back(QStringLiteral(":userCom"), BindText(login.OfficeCode));
    }
    db.execOne(sql, b, QStringLiteral("NO %1: 이 기관에서 수정할 수 있는 마크가 DB에 없어 저장하지 못했습니다.").arg(r.no));
    r.outcome = ApplyResult::Updated;
  } else {
    Binds b = NewRowColumns(record);
    b.emplace_back(QStringLiteral(":REGDATE"), Stamp(now));
    b.emplace_back(QStringLiteral(":COMPANY"), BindText(login.OfficeCode));
    r.no = db.insertWithNextKey(QStringLiteral("MARCTEXT"), QStringLiteral("NO"), b);
    // The row keeps its new key: the next apply updates this record instead of storing another.
    rows.setCell(row, kSno, QString::number(r.no));
    r.outcome = ApplyResult::Inserted;
  }
  r.status = StoredText();
  return r;
}

}  // namespace Bench
