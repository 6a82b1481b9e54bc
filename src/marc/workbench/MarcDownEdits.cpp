// Cell edits of the record grids carried into their records, and the tag sort of the ticked rows.
#include "marc/record/RecordDoor.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BatchPass.h"
#include "marc/workbench/BenchCellEdit.h"
#include "marc/workbench/MarcDown.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

using namespace Bench;

void TfrmMarcDown::AdvStringGrid1EditCellDone(TRecordGrid* grid, int row, int col) {
  int index = PageControl1->currentIndex();
  for (int i = 0; i < 4; ++i)
    if (grid && page(i)->grid() == grid) index = i;
  if (col == kIsbn && grid) {
    isbnTypedOn(index, row, grid->textBeforeEdit());
    return;
  }
  cellEditOn(index, row, col, grid ? grid->textBeforeEdit() : QString());
}

void TfrmMarcDown::isbnTypedOn(int pageIndex, int row, const QString& before) {
  TRecordPage* p = page(pageIndex);
  if (!p || row < 0 || row >= p->rowCount()) return;
  const QString typed = p->cell(row, kIsbn);
  // A work row of a project without a record has no key but this cell: the work list stores it (registered
  // or saved), and the record is looked up by it.
  if ((pageIndex == 2 || pageIndex == 3) && Trim(p->record(row)).isEmpty()) {
    setStatusText(TypedWorkRowIsbnText(row, Trim(typed)));
    return;
  }
  // Elsewhere the cell shows the ISBN the record is stored under, which comes from its 020: a number typed
  // into it would be stored nowhere, so it goes back and the clerk is told where an ISBN is changed.
  p->setCell(row, kIsbn, before);
  const QString refused = TypedIsbnRefusedText(row, Trim(typed));
  setStatusText(refused);
  Dialogs::message(refused);
}

void TfrmMarcDown::cellEditOn(int pageIndex, int row, int col, const QString& before) {
  TRecordPage* p = page(pageIndex);
  if (!p || row < 0 || row >= p->rowCount()) return;
  if (col == kRecord) {
    // A record typed or pasted into its own cell is read as one typed into the memo: a line in the editors'
    // notation spells its fields, and text after a field's end joins that field. A "%" that more of the field
    // follows up to the line's closing "%" is asked about first; no puts back what the cell held.
    QString typed = p->record(row);
    if (!RecordDoor::AgreedToPercentInside(typed, QStringLiteral("%1행").arg(row + 1), RecordDoor::TypedInto::Cell)) {
      p->setRecord(row, before);
      setStatusText(QStringLiteral("%1행: 필드 중간에 필드 끝 기호(%)가 있는 줄이 있어 마크 셀을 고치기 전으로 되돌렸습니다.")
                        .arg(row + 1));
      return;
    }
    const QString entered = MarcTypedToText(typed);
    if (entered != p->record(row)) p->setRecord(row, entered);
    return;
  }
  const CellEditPlan plan = CellEditFor(Trim(p->title(col)));
  if (plan.steps.isEmpty()) return;
  if (plan.needsPartNo && Trim(p->cell(row, kPartNo)).isEmpty()) {
    Dialogs::message(PartNameNeedsPartNoText());
    return;
  }
  if (Trim(p->record(row)).isEmpty()) {
    Dialogs::message(NoRecordToEditText());
    return;
  }
  // Read once: the apply after the first edit takes the row's columns again from the record.
  const QString value = p->cell(row, plan.valueCol);
  QStringList why;
  // Once the clerk said no to storing the edit, its further fields go into the row alone, and what the clerk
  // agreed to is not asked about again: one question each.
  ApplyHow how;
  for (const CellEditStep& step : plan.steps) {
    bool applied = true;
    const QString notCarried = marcEditOn(pageIndex, step.tag, step.code, row, value, &applied, &how);
    if (how.result.outcome == ApplyResult::NotApplied) {
      // The record stays as it was, and so does the cell that would have changed it.
      if (plan.valueCol >= 0) p->setCell(row, plan.valueCol, before);
      break;
    }
    if (how.result.declined) how.mayStore = false;
    how.unasked += how.result.agreed;
    if (!notCarried.isEmpty()) why << notCarried;
    // The apply said what went wrong; the next edit would only say it again.
    if (!applied) break;
  }
  if (!why.isEmpty()) Dialogs::message(why.join(QStringLiteral("\r\n")));
}

QString TfrmMarcDown::MarcEdit(const QString& Tag, QChar Sub, int sRow, const QString& Str) {
  return marcEditOn(PageControl1->currentIndex(), Tag, Sub, sRow, Str);
}

QString TfrmMarcDown::marcEditOn(int pageIndex, const QString& tag, QChar code, int row, const QString& value,
                                 bool* applied, ApplyHow* how) {
  if (applied) *applied = true;
  ApplyHow plain;
  if (!how) how = &plain;
  how->result = {};
  TRecordPage* p = page(pageIndex);
  if (!p || row < 0 || row >= p->rowCount()) return {};
  const QString before = p->record(row);
  const RecordEdit edit = EditRecord(before, tag, code, value);
  if (!edit.carried) return edit.why;
  // The punctuation a new field begins with is the edit's own, not the clerk's: not asked about.
  if (!edit.madeOutside.isEmpty()) how->unasked << edit.madeOutside;
  p->setRecord(row, edit.record);
  // An edit ended by a click on another row is taken up after that row became current: the memo stays
  // with the current row's record.
  const bool current = row == p->currentRow();
  if (current) p->grid()->showInMemo(row);
  const bool ok = applyOnPage(pageIndex, row, edit.record, how);
  if (how->result.outcome == ApplyResult::NotApplied) {
    p->setRecord(row, before);
    if (current) p->grid()->showInMemo(row);
  }
  if (applied) *applied = ok;
  return {};
}

void TfrmMarcDown::AdvGlassButton38Click() {
  TBatchPass pass(this);
  if (!pass.begin(ActiveRecordGrid())) return;
  // Lines only change places; none is removed, nothing is applied or stored.
  // By tag alone: the fields of one tag (two 020s, several 650s) keep the cataloguer's order.
  pass.run([](TBatchRow& r) { MarcLines::SortByTag(r.lines); }, QStringLiteral("태그 정렬 완료"), true);
}
