/*
 * Builds the wording of the form-edit conflict questions and refusals. RowName labels a row by the
 * rule's key column, its key value and its trimmed name, and ChangeText and Shown render each
 * changed column. RowQuestion puts one row's question together from those parts and WhoseText; the
 * single-row and batch texts call it or follow its pattern. RefuseOtherRow is the one function
 * here that acts instead of returning text: it throws AppError when the panel's key and the loaded
 * key differ.
 */
#include "app/FormEditTexts.h"

#include <QRegularExpression>

#include "app/FormEditShared.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace FormEdit {

QString RowName(const Rule& r, const QString& key, const QString& name) {
  // The label starts with the rule's key column name, then the key value; a key column idx and a
  // key 3 give "idx 3".
  QString label = QStringLiteral("%1 %2").arg(r.key, key);
  // A name that is empty or only whitespace adds nothing, so the label stays just the key.
  if (!Trim(name).isEmpty()) label += QStringLiteral(" 「%1」").arg(Trim(name));
  return label;
}

namespace {

// A value as the question shows it: its first line, cut short.
QString Shown(const QString& value) {
  constexpr int kShown = 30;
  // Only the text before the first CR or LF is kept; a value with no line break comes back whole.
  QString v = value.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
  // The cut is decided before truncating: a 40-character line shows its first 30 characters and an
  // ellipsis, and "ab\r\ncd" shows "ab…" because its later lines were dropped.
  const bool cut = v.size() > kShown || v.size() < value.size();
  if (v.size() > kShown) v = v.left(kShown);
  return cut ? v + QStringLiteral("…") : v;
}

}  // namespace

// Own work alone gives Own, own work plus another station's gives Both, and anything without own
// work gives Other whatever `other` is.
Whose WhoseOf(bool own, bool other) { return own ? (other ? Whose::Both : Whose::Own) : Whose::Other; }

// One changed column as a question names it, the station's own work named after it.
QString ChangeText(const Column& c, const QString& value, const QString& ownWork) {
  // A secret column shows only its caption, so its value never reaches the question.
  QString text = c.secret ? c.caption : QStringLiteral("%1 「%2」").arg(c.caption, Shown(value));
  if (!ownWork.isEmpty()) text += QStringLiteral("(이 자리의 %1)").arg(ownWork);
  return text;
}

namespace {

QString WhoseText(Whose whose) {
  switch (whose) {
    case Whose::Own: return QStringLiteral("이 자리에서 한 작업으로 바뀌었습니다");
    case Whose::Both: return QStringLiteral("다른 곳에서 고쳤고, 이 자리에서 한 작업으로도 바뀌었습니다");
    case Whose::Other: break;
  }
  // Reached for Other and for any value outside the enum.
  return QStringLiteral("다른 곳에서 고쳤습니다");
}

}  // namespace

// A single row's question, by whose the changes are: "고친 칸" for another station's, "바뀐 칸" for this
// station's own work alone.
QString RowQuestion(Table table, const QString& key, const QString& name, const QStringList& changes, Whose whose,
                    bool remove) {
  // Both and Other take the same "고친 칸" heading; `remove` only switches the closing sentence
  // between the delete and the save wording.
  return QStringLiteral("이 %1을(를) 불러온 뒤에 %2: %3\r\n%4: %5\r\n%6")
      .arg(Of(table).caption, WhoseText(whose), RowName(Of(table), key, name),
           whose == Whose::Own ? QStringLiteral("바뀐 칸") : QStringLiteral("고친 칸"), changes.join(QStringLiteral(", ")),
           remove ? QStringLiteral("삭제하면 그 변경은 없어집니다. 그래도 삭제하시겠습니까?")
                  : QStringLiteral("저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?"));
}

QString ChangedText(Table table, const QString& key, const QString& name, const QStringList& changes) {
  return RowQuestion(table, key, name, changes, Whose::Other, false);
}

QString ChangedBeforeDeleteText(Table table, const QString& key, const QString& name, const QStringList& changes) {
  return RowQuestion(table, key, name, changes, Whose::Other, true);
}

QString ChangedRowsText(Table table, const QList<ChangedRow>& rows, bool remove) {
  QStringList lines;
  bool own = false, other = false;
  for (const ChangedRow& r : rows) {
    // Each row becomes one line: its label, then its changes joined by commas.
    lines << QStringLiteral("%1: %2").arg(RowName(Of(table), r.key, r.name), r.changes.join(QStringLiteral(", ")));
    own = own || r.own;
    other = other || r.other;
  }
  // The verb fills %4, which stands twice in the closing sentence.
  const QString verb = remove ? QStringLiteral("삭제") : QStringLiteral("저장");
  // The first arg fills %1 with the caption, the second fills both %2 with the row count, and the
  // last fills %3, %4 and %5 in turn; with two rows, "2" appears in both places. With no own row,
  // WhoseOf yields Other, as it does for an empty list.
  return QStringLiteral("이 %1 %2건을(를) 불러온 뒤에 %5:\r\n%3\r\n"
                        "%4하면 그 변경은 없어집니다. 그 %2건도 %4하시겠습니까?")
      .arg(Of(table).caption)
      .arg(rows.size())
      .arg(lines.join(QStringLiteral("\r\n")), verb, WhoseText(WhoseOf(own, other || !own)));
}

QString GoneText(Table table, const QString& key, const QString& name) {
  // Unlike the delete variant, this text also tells the clerk that nothing was saved.
  return QStringLiteral("수정할 %1이(가) 없습니다: %2. 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다.")
      .arg(Of(table).caption, RowName(Of(table), key, name));
}

QString GoneBeforeDeleteText(Table table, const QString& key, const QString& name) {
  return QStringLiteral("삭제할 %1이(가) 없습니다: %2. 이미 다른 곳에서 삭제되었습니다.")
      .arg(Of(table).caption, RowName(Of(table), key, name));
}

QString NotLoadedText(Table table) {
  return QStringLiteral("저장할 %1을(를) 불러오지 않았습니다. 다시 불러온 뒤 저장해 주세요.").arg(Of(table).caption);
}

QString NotLoadedBeforeDeleteText(Table table) {
  return QStringLiteral("삭제할 %1을(를) 불러오지 않았습니다. 목록에서 불러온 뒤 삭제해 주세요.").arg(Of(table).caption);
}

QString OtherRowText(Table table, const QString& shown, const Loaded& loaded, bool remove) {
  const Rule& r = Of(table);
  return QStringLiteral("창에 보이는 %1 %2 %3은(는) 불러온 %1 %4이(가) 아닙니다. 아무것도 %5하지 않았습니다. "
                        "목록에서 다시 불러온 뒤 %5해 주세요.")
      .arg(r.caption, r.key, Trim(shown), RowName(r, loaded.key, loaded.name),
           remove ? QStringLiteral("삭제") : QStringLiteral("저장"));
}

void RefuseOtherRow(Table table, const QString& shown, const Loaded& loaded, bool remove) {
  // The shown text is put through KeyText before comparing, so it matches the key in its stored
  // form.
  if (loaded.isEmpty() || KeyText(shown) == loaded.key) return;
  throw AppError(OtherRowText(table, shown, loaded, remove));
}

QString RowsText(Table table, const QList<ChangedRow>& rows) {
  QStringList lines;
  for (const ChangedRow& row : rows) {
    QString line = RowName(Of(table), row.key, row.name);
    // A row with no listed changes shows just its label, with no colon.
    if (!row.changes.isEmpty()) line += QStringLiteral(": ") + row.changes.join(QStringLiteral(", "));
    lines << line;
  }
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace FormEdit
