/*
 * Reads and writes the sales notes in FOLIOARK_USER_HISTORY. Each listing builds a select from
 * Select() plus a where clause and an order, then passes the rows through Listed, which hands them
 * to FormEdit::TakeLoaded keyed by the number column. Edit and Remove write only over that loaded
 * state, through FormEdit::Save. When the clerk was told the office holds no note of the same
 * text, Add and Edit take a named lock per office and look again for that text before writing.
 */
#include "app/SalesNoteStore.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "app/AdminShared.h"
#include "app/SameRow.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace {
// The list's columns, and each note as listed.
QString Select() {
  // The listed columns come first, in the order of the Column enum, so row indices line up with
  // it; the loaded columns follow.
  return QStringLiteral("select NO, OFFICEDEPT, INSDATE, HISTORY, EDITDATE, OFFICECODE, ") +
         FormEdit::LoadedColumns(FormEdit::Table::SalesNotes) + QStringLiteral(" from FOLIOARK_USER_HISTORY ");
}

Rows Listed(Rows rows, FormEdit::LoadedRows* loaded) {
  // The loaded state is taken even when the caller passes no pointer for it.
  const FormEdit::LoadedRows listed = FormEdit::TakeLoaded(rows, SalesNoteStore::kNo);
  if (loaded) *loaded = listed;
  return rows;
}
const QStringList kSearchColumns{"OFFICEDEPT", "HISTORY"};
// Each entry matches the Orders() entry at the same index.
const QStringList kOrderBy{" order by INSDATE ASC ", " order by INSDATE DESC ", " order by EDITDATE ASC ",
                           " order by EDITDATE DESC "};

QDateTime nowToTheSecond() {
  QDateTime t = Clock::now();
  // The sub-second part is dropped; for example, 10:15:30.742 becomes 10:15:30.
  t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
  return t;
}
}  // namespace

namespace SalesNoteStore {

const QStringList& Titles() {
  static const QStringList t{QStringLiteral("번호"), QStringLiteral("업체명"), QStringLiteral("등록일"),
                             QStringLiteral("내용"), QStringLiteral("수정일"), QStringLiteral("업체코드")};
  return t;
}

const QStringList& SearchFields() {
  static const QStringList fields{QStringLiteral("업체명"), QStringLiteral("내용")};
  return fields;
}

const QStringList& Orders() {
  static const QStringList orders{QStringLiteral("등록일 Asc"), QStringLiteral("등록일 Desc"),
                                  QStringLiteral("수정일 Asc"), QStringLiteral("수정일 Desc")};
  return orders;
}

Rows NotesOf(SqlConnection& db, const QString& officeCode, FormEdit::LoadedRows* loaded) {
  const QString code = Trim(officeCode);
  // A blank code, or one of blanks only, lists every office's notes.
  return Listed(code.isEmpty() ? db.rows(Select() + QStringLiteral(" order by INSDATE DESC "))
                               : db.rows(Select() + QStringLiteral(" where OFFICECODE = :code order by INSDATE DESC "),
                                         {{":code", code}}),
                loaded);
}

Rows Search(SqlConnection& db, int field, const QString& keyword, int order, FormEdit::LoadedRows* loaded) {
  QString sql = Select();
  Binds b;
  const QString kw = Trim(keyword);
  // A blank keyword, or a field outside the search columns, adds no filter. The column name comes
  // only from the fixed list, and the keyword is bound.
  if (!kw.isEmpty() && field >= 0 && field < kSearchColumns.size()) {
    sql += QStringLiteral(" where %1 like :kw").arg(kSearchColumns[field]);
    // The keyword is wrapped in % so it matches anywhere; "abc" is bound as "%abc%".
    b.emplace_back(QStringLiteral(":kw"), u'%' + kw + u'%');
  }
  // An order out of range falls back to kOrderBy[1], newest registered first.
  sql += order >= 0 && order < kOrderBy.size() ? kOrderBy[order] : kOrderBy[1];
  return Listed(db.rows(sql, b), loaded);
}

std::optional<Row> NoteRow(SqlConnection& db, const QString& no, FormEdit::Loaded* loaded) {
  FormEdit::LoadedRows listed;
  const Rows rows = Listed(db.rows(Select() + QStringLiteral(" where NO = :no"), {{":no", StrToInt64(no)}}), &listed);
  if (rows.isEmpty()) return std::nullopt;
  // The loaded state is the one listed under the trimmed number of the row found.
  if (loaded) *loaded = listed.value(Trim(rows.first().value(kNo)));
  return rows.first();
}

SameRow::Found SameNotes(SqlConnection& db, const QString& officeCode, const QString& text, const QString& self) {
  // As the declaration of the notes compares them: by bytes, so that "a " and "A" are two notes.
  return SameRow::Look(db, SameRow::Of(SameRow::Table::SalesNotes), Trim(officeCode),
                       {SameRow::Probe{{text}, {}, Trim(self)}});
}

QString StoredMeanwhileText() {
  return QStringLiteral("그 사이에 다른 자리에서 같은 내용의 기록을 저장했습니다. 저장하지 않았습니다.\r\r"
                        "목록을 확인한 뒤 다시 저장해 주세요.");
}

namespace {
// Stations filing notes about one office take turns, so that each one's look at the office's notes holds
// until its own note is in; the look is made again in the turn.
void TakeTurn(std::optional<NamedLock>& turn, SqlConnection& db, const QString& officeCode, const QString& text,
              const QString& self, std::optional<bool> sameSeen) {
  // The turn is taken only when sameSeen holds false. With no answer recorded, or when the clerk
  // already knew of the same text, the note is written without the lock and without a second look.
  if (!sameSeen || *sameSeen) return;
  // The lock name joins a fixed prefix with the first 40 characters of the trimmed office code, so
  // codes that differ only after that share one turn.
  turn.emplace(db, QStringLiteral("folioark_note_") + Trim(officeCode).left(40));
  turn->take(30, QStringLiteral("다른 자리에서 이 업체의 기록을 저장하고 있습니다. 잠시 뒤 다시 저장해 주십시오."));
  // The same-text look is repeated inside the turn; a note of the office already holding the text
  // ends the filing before anything is written.
  if (!SameNotes(db, officeCode, text, self).stored().isEmpty()) throw AppError(StoredMeanwhileText());
}
}  // namespace

qint64 Add(SqlConnection& db, const QString& officeDept, const QString& officeCode, const QString& text,
           std::optional<bool> sameSeen) {
  // turn is declared in Add's scope, so the lock it holds outlives the insert below.
  std::optional<NamedLock> turn;
  TakeTurn(turn, db, officeCode, text, {}, sameSeen);
  QSqlQuery q = db.query(QStringLiteral("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT,OFFICECODE,HISTORY,INSDATE)"
                                          " values (:uOFFICEDEPT,:uOFFICECODE,:uHISTORY,:uINSDATE)"),
                           {{":uOFFICEDEPT", BindText(Trim(officeDept))},
                            {":uOFFICECODE", BindText(Trim(officeCode))},
                            {":uHISTORY", BindText(text)},
                            {":uINSDATE", nowToTheSecond()}});
  return q.lastInsertId().toLongLong();
}

FormEdit::Written Edit(SqlConnection& db, const QString& no, const QString& text, FormEdit::Loaded& loaded,
                       const FormEdit::Ask& ask, const QString& officeCode, std::optional<bool> sameSeen) {
  const qint64 key = StrToInt64(no);
  // The turn is taken inside the write that FormEdit::Save runs, so the second look and the update
  // happen under one lock.
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    std::optional<NamedLock> turn;
    // The note's own number is passed as self, so the note being edited is not found as a
    // duplicate of itself.
    TakeTurn(turn, db, officeCode, text, no, sameSeen);
    const FormEdit::Outcome outcome =
        FormEdit::Update(db, FormEdit::Table::SalesNotes, nullptr, over, key,
                         {{QStringLiteral("HISTORY"), BindText(text)}, {QStringLiteral("EDITDATE"), nowToTheSecond()}});
    // The turn is released right after the update, before the outcome goes back to Save.
    if (turn) turn->release();
    return outcome;
  });
}

FormEdit::Written Remove(SqlConnection& db, const QString& no, FormEdit::Loaded& listed, const FormEdit::Ask& ask) {
  const qint64 key = StrToInt64(no);
  return FormEdit::Save(listed, ask, [&](const FormEdit::Loaded& over) {
    // A delete takes no turn and makes no same-text look.
    return FormEdit::Delete(db, FormEdit::Table::SalesNotes, nullptr, over, key);
  });
}

QString DeletedHereText(const FormEdit::Loaded& note, bool remove) {
  return AdminShared::DeletedHereText(FormEdit::Table::SalesNotes, note, remove);
}

QString DeleteShownNoteQuestion(const FormEdit::Loaded& note, const QString& text) {
  // The note's first line, cut short.
  constexpr int kShown = 30;
  // Section 0 split on the character class gives the text up to the first CR or LF.
  QString first = text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
  // The ellipsis is added when the first line is longer than 30 characters or when more lines
  // follow. For example, a 12-character single-line note shows whole, while a two-line note shows
  // its first line followed by the ellipsis.
  if (first.size() > kShown || first.size() < text.size()) first = first.left(kShown) + QStringLiteral("…");
  return QStringLiteral("목록에서 선택한 줄이 아니라 메모에 보이는 영업 메모를 삭제합니다: NO %1 「%2」 「%3」\r\n"
                        "삭제하시겠습니까?")
      .arg(note.key, Trim(note.name), first);
}

}  // namespace SalesNoteStore
