// The work bench's small tools: the DDC/LC/subject look-up panel, the new-record editor, the label
// print that is not there, rows added and removed one at a time, and the Excel download of the ISBN
// list and project grids.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/Panel.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/editor/NewMarc.h"
#include "marc/workbench/BenchDownloads.h"
#include "marc/workbench/BenchLookup.h"
#include "marc/workbench/MarcDown.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

using namespace Bench;

// ---- the look-up panel ----

void TfrmMarcDown::Edit13Change() {
  const QString text = Trim(Edit13->text());
  // Clearing the text keeps the last results.
  if (text.isEmpty() || ComboBox2->currentIndex() < 0) return;
  const auto by = static_cast<MarcEdit::PanelSearch>(ComboBox2->currentIndex());
  Rows rows;
  if (!actReported([&] { rows = MarcEdit::SearchDdcLc(Db(), by, text); })) return;
  StringGrid5->fill(rows, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
  // One empty row stays below the results.
  if (!rows.isEmpty()) StringGrid5->addRow();
}

void TfrmMarcDown::StringGrid5DblClick() {
  TRecordPage* p = activePage();
  if (!p) return;
  const QString subject = StringGrid5->cell(StringGrid5->currentRowIndex(), MarcEdit::kPanelSubject);
  // Only the memo changes; the record reaches the row when the user applies it.
  p->setMemoText(WithSubjectHeading(p->memoText(), subject));
}

// ---- the new-record editor and the label print ----

void TfrmMarcDown::AdvGlassButton5Click() { Dialogs::message(QStringLiteral("기능 개발진행중...")); }

void TfrmMarcDown::Btn_NewMarcClick() {
  if (TfrmNewMarc* open = FindOpenForm<TfrmNewMarc>()) {
    BringForward(open);
    return;
  }
  TfrmNewMarc::CreateNew(QSize(912, 688));
}

// ---- one row added or removed ----

void TfrmMarcDown::AdvGlassButton36Click() {
  TRecordPage* p = activePage();
  if (!p) return;
  TRecordGrid* g = p->grid();
  const int at = AskNewRowPlace(g);
  if (at < 0) return;
  try {
    g->insertRow(at);
    g->setChecked(at, false);
    g->numberRows(kNo);
  } catch (const std::exception& e) {
    QApplication::beep();
    Dialogs::error(QStringLiteral("Row 추가 에러발생. Data확인요망-") + ExceptionMessage(e));
  }
}

void TfrmMarcDown::AdvGlassButton37Click() {
  TRecordPage* p = activePage();
  if (!p) return;
  TRecordGrid* g = p->grid();
  if (!Dialogs::questionDefaultNo(QStringLiteral("선택한 행을 삭제할까요?."))) return;
  const int row = g->currentRowIndex();
  if (row < 0 || row >= g->rowCount()) return;
  // The memo goes to the row that becomes current (the grid sees to it).
  try {
    g->removeRow(row);
    if (g->rowCount() == 0)
      g->resetToEmptyRow();
    else
      g->numberRows(kNo);
  } catch (const std::exception& e) {
    Dialogs::error(QStringLiteral("삭제중 에러발생. Data확인요망-") + ExceptionMessage(e));
  }
}

// ---- the Excel download ----

namespace {

void DownloadGrid(WorkWindow* w, const Grid& grid) {
  const QString chosen = Dialogs::saveFileName(QString(), QString(), QStringLiteral("Excel (*.xlsx)"));
  if (chosen.isEmpty()) return;
  const QString path = WorkbookFileName(chosen);
  // The file dialog asked about the name chosen; the one with ".xlsx" added is asked about here.
  if (path != chosen && QFileInfo::exists(path) &&
      !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?")))
    return;
  int cut = 0;
  bool written = false;
  {
    HourGlass wait;
    written = w->act([&] { cut = WriteGridWorkbook(path, grid); });
  }
  if (written) Dialogs::message(DownloadDoneText(cut));
}

}  // namespace

void TfrmMarcDown::AdvGlassButton42Click() { DownloadGrid(this, *AdvStringGrid1); }
void TfrmMarcDown::AdvGlassButton44Click() { DownloadGrid(this, *AdvStringGrid4); }
