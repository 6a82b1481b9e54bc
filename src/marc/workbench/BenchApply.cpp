#include "marc/workbench/BenchApply.h"

#include <QHash>

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "app/SameRow.h"
#include "common/Unit4.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/record/OwnRecordWork.h"
#include "marc/record/RecordDoor.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BenchRow.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Bench {

namespace {

QString Stamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMddHHmmss")); }

}  // namespace

QString RowOnlyText() { return QStringLiteral("수정처리, but DB업데이트는 안됨. "); }
QString StoredText() { return QStringLiteral("수정 및 DB업데이트 완료."); }
QString NoMemoRowText() {
  return QStringLiteral("메모의 마크가 어느 행의 것인지 알 수 없어 적용하지 않았습니다. 마크를 넣을 행을 클릭한 뒤 다시 적용하세요.");
}

QString EmptyMemoText(int row) {
  return QStringLiteral("%1행: 메모에 마크가 없어 적용하지 않았습니다. 행의 마크와 DB의 마크는 그대로입니다.").arg(row + 1);
}

QString TaglessLineText(int row, int line, const QString& text) {
  constexpr qsizetype kShown = 40;
  const QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text;
  return QStringLiteral("%1행: 메모의 %2번째 줄 \"%3\"이(가) 태그(세 자리)로 시작하지 않아 적용하지 않았습니다. "
                        "행의 마크와 DB의 마크는 그대로입니다.")
      .arg(row + 1)
      .arg(line + 1)
      .arg(shown);
}

QString AppliedRecordText(const QString& memoText, int row) {
  // The lines as the memo shows them, so that a line is named by the place the clerk sees it at.
  const RecordDoor::Inspection found = RecordDoor::Inspect(memoText, RecordDoor::Source::Typed);
  if (found.fault == RecordDoor::Inspection::Fault::NoField) throw AppError(EmptyMemoText(row));
  if (found.fault == RecordDoor::Inspection::Fault::TaglessLine)
    throw AppError(TaglessLineText(row, found.line, found.lineText));
  return SortedRecordText(memoText);
}

QString DataOutsideQuestionText(int row, const QStringList& fields, bool store) {
  return RecordDoor::DataOutsideQuestion(QStringLiteral("%1행").arg(row + 1), fields, MarcMark::SubfieldText,
                                         store ? QStringLiteral("이대로 저장하시겠습니까?")
                                               : QStringLiteral("이대로 행에 적용하시겠습니까?"));
}

QString DataOutsideDeclinedText(int row) {
  return QStringLiteral("%1행: 서브필드가 없거나 첫 서브필드 앞에 데이터가 있는 필드가 있어 적용하지 않았습니다. 행의 마크와 "
                        "DB의 마크는 그대로입니다.")
      .arg(row + 1);
}

bool AgreedToDataOutside(int row, const QString& record, bool store, const QStringList& unasked, QStringList* agreed) {
  QStringList fields = RecordDoor::FieldsWithDataOutside(record);
  for (const QString& f : unasked) fields.removeOne(Trim(f));
  if (fields.isEmpty()) return true;
  if (!Dialogs::questionDefaultNo(DataOutsideQuestionText(row, fields, store))) return false;
  if (agreed) *agreed = fields;
  return true;
}


QString PercentInsideDeclinedText(int row) {
  return QStringLiteral("%1행: 필드 중간에 필드 끝 기호(%)가 있는 줄이 있어 적용하지 않았습니다. 행의 마크와 DB의 마크는 "
                        "그대로입니다.")
      .arg(row + 1);
}

bool AgreedToPercentInside(int row, QString& typed, bool store) {
  return RecordDoor::AgreedToPercentInside(typed, QStringLiteral("%1행").arg(row + 1),
                                           store ? RecordDoor::TypedInto::Store : RecordDoor::TypedInto::Row);
}

QString NotAppliedStatusText(int row, const QString& why) {
  QString line = SplitLines(Trim(why)).join(u' ');
  const QString named = QStringLiteral("%1행").arg(row + 1);
  return line.startsWith(named) ? line : named + QStringLiteral(": ") + line;
}

QString RowAndKeyText(int row, qint64 no) { return QStringLiteral("%1행(NO %2)").arg(row + 1).arg(no); }

QString StoreAgainText(int row, const QString& isbn, int stored, bool bySecond) {
  const QString found = bySecond ? QStringLiteral("%1행: ISBN이 없어 같은 서명·저자·출판사·발행년으로 찾은 마크가 이미 %2건 "
                                                  "저장되어 있습니다.")
                                       .arg(row + 1)
                                       .arg(stored)
                                 : QStringLiteral("%1행: ISBN %2의 마크가 이미 %3건 저장되어 있습니다.").arg(row + 1).arg(isbn).arg(stored);
  return found + QStringLiteral("\r\n이 행에는 저장된 마크의 번호(Sno)가 없어 새 마크로 하나 더 저장됩니다. 저장하시겠습니까?");
}

QString StoreUnfindableText(int row) {
  return QStringLiteral("%1행: 마크에 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 없습니다.\r\n새 마크로 저장하시겠습니까?")
      .arg(row + 1);
}

qint64 InsertRecordOfRow(SqlConnection& db, const RecordDoor::Admitted& record, const Binds& set, int row) {
  // Found as every store of MARCTEXT finds a record: by its ISBN (or twin), or without one by its title
  // key, author, publisher and year.
  const MarcText::Columns& c = record.columns();
  const SameRow::Probe probe{{c.isbn}, {c.titleKey, c.author, c.publisher, c.pubyear}, {}};
  const auto look = [&] { return SameRow::Look(db, SameRow::Of(SameRow::Table::Records), {}, {probe}); };
  SameRow::Found found = look();
  if (found.match[0] == SameRow::Match::Unfindable) {
    // Nothing can find it again: stored only when the clerk says so.
    if (!Dialogs::questionDefaultNo(StoreUnfindableText(row))) return 0;
    return RecordDoor::InsertRecord(db, record, set);
  }
  int asked = 0;
  for (;;) {
    const int stored = found.count[0];
    if (stored > asked &&
        !Dialogs::questionDefaultNo(StoreAgainText(row, c.isbn, stored, found.match[0] == SameRow::Match::BySecond)))
      return 0;
    asked = stored;
    // Looked at again under the lock the insert numbers its key under: one stored since is asked about.
    const qint64 no = RecordDoor::InsertRecord(db, record, set, [&] {
      found = look();
      return found.count[0] == asked;
    });
    if (no > 0) return no;
  }
}

ApplyResult ApplyRecord(SqlConnection& db, const TLoginContext& login, TRecordRows& rows, int row,
                        const QString& memoText, bool store, bool foreign, const QDateTime& now,
                        const MarcText::AskOverwrite& ask, const QStringList& unasked) {
  QString record = AppliedRecordText(memoText, row);
  ApplyResult r;
  // Asked before anything changes: no leaves the row, its memo and the table as they were.
  QString typed = memoText;
  if (!AgreedToPercentInside(row, typed, store && !foreign)) {
    r.outcome = ApplyResult::NotApplied;
    r.status = PercentInsideDeclinedText(row);
    return r;
  }
  if (typed != memoText) record = AppliedRecordText(typed, row);
  if (!AgreedToDataOutside(row, record, store && !foreign, unasked, &r.agreed)) {
    r.outcome = ApplyResult::NotApplied;
    r.status = DataOutsideDeclinedText(row);
    return r;
  }
  RefreshRow(rows, row, record);
  r.status = RowOnlyText();
  if (!store) return r;
  if (foreign) {
    // Its number is a key of another table: used on MARCTEXT it would overwrite an unrelated record.
    r.notice = QStringLiteral("MARCTEXT에서 불러온 행이 아니어서 DB에는 저장하지 않고 행에만 적용했습니다.");
    return r;
  }
  const QString key = Trim(rows.cell(row, kSno));
  QString stored;  // the state the table now holds the record in
  if (!key.isEmpty() && key != QLatin1String("0")) {
    const qint64 no = CellInt64(key, CellPlace(row + 1, rows.title(kSno)));
    RecordDoor::Update u;
    u.no = no;
    u.set = {{QStringLiteral(":EDITDATE"), Stamp(now)}};
    // The office's own records (and those of no office), whatever the admin level.
    u.condition = OfficeTables::WriteCondition(login, QStringLiteral("MARCTEXT"), u.conditionBinds, {},
                                               QStringLiteral(":userCom"));
    const TReadState read = rows.readStateOf(row, no);
    u.read = read.version;
    u.readFromCopy = read.copy;
    u.where = RowAndKeyText(row, no);
    u.missingText = QStringLiteral("NO %1: 이 기관에서 수정할 수 있는 마크가 DB에 없어 저장하지 못했습니다.").arg(no);
    u.ask = ask;
    // A change another row of this window (or its editor) stored is named as such, and so is one the station's
    // other windows stored since the row read the record.
    u.storedBy = [&rows, &db, row, no, from = read.version](const QString& version) {
      const QString here = rows.storedHereBy(row, no, version);
      return here.isEmpty() ? MarcText::OwnWorkBy(db, no, from, version) : here;
    };
    QString isbn;
    u.isbnWritten = &isbn;
    const RecordDoor::Admitted admitted = RecordDoor::Admit(record, RecordDoor::Source::Typed, u.where);
    if (MarcEdit::UpdateAskingIsbn(db, admitted, u) == MarcText::Written::Declined) {
      r.declined = true;
      return r;
    }
    // The row shows the ISBN the record is stored under now.
    rows.setCell(row, kIsbn, isbn);
    stored = MarcText::VersionOf(admitted.bytes());
    r.no = no;
    r.outcome = ApplyResult::Updated;
  } else {
    const RecordDoor::Admitted admitted = RecordDoor::Admit(record, RecordDoor::Source::Typed, QStringLiteral("%1행").arg(row + 1));
    r.no = InsertRecordOfRow(db, admitted,
                             {{QStringLiteral(":REGDATE"), Stamp(now)},
                              {QStringLiteral(":GUBUN"), BindText(admitted.columns().nationalClass)},
                              {QStringLiteral(":COMPANY"), BindText(login.OfficeCode)}},
                             row);
    if (r.no == 0) {
      r.status = RowOnlyText();
      r.declined = true;
      return r;
    }
    // The row keeps its new key: the next apply updates this record instead of storing another.
    rows.setCell(row, kSno, QString::number(r.no));
    r.outcome = ApplyResult::Inserted;
    stored = MarcText::VersionOf(admitted.bytes());
  }
  // What the table holds now is what this row read of it; other rows of the record keep what they read, and
  // are told this row stored it should they ask.
  rows.setReadState(row, {r.no, stored, false});
  rows.noteStoredHere(row, r.no, stored);
  r.status = StoredText();
  return r;
}

}  // namespace Bench
