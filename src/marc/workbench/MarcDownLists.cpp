// Named lists of the ISBN list page: saving the ticked rows, showing, loading and deleting lists.
#include <QItemSelectionModel>
#include <QLineEdit>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "marc/workbench/BenchLists.h"
#include "marc/workbench/MarcDown.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

using namespace Bench;

namespace {

void ShowFloating(QFrame* panel) {
  QWidget* room = panel->parentWidget();
  if (!panel->isVisible())
    panel->move(std::max(0, (room->width() - panel->width()) / 2), std::max(0, (room->height() - panel->height()) / 3));
  panel->show();
  panel->raise();
}

}  // namespace

void TfrmMarcDown::AdvGlassButton46Click() {
  ShowFloating(Panel1);
  Edit14->setFocus();
}

void TfrmMarcDown::AdvGlassButton48Click() {
  const QString name = Trim(Edit14->text());
  if (name.isEmpty()) {
    Dialogs::message(QStringLiteral("저장할 목록이름을 입력해주세요."));
    return;
  }
  // The ISBN list page's grid, whatever page is showing.
  TRecordPage* p = page(1);
  if (p->tickedCount() == 0) {
    Dialogs::message(QStringLiteral("임시저장할 마크를 선택하세요."));
    return;
  }
  QList<ListRow> rows;
  try {
    rows = ListRowsOf(*p);
  } catch (const AppError& e) {
    Dialogs::message(e.message());
    return;
  }
  int sameName = 0;
  if (!actReported([&] { sameName = ListsNamed(Db(), LoginContext, name); })) return;
  if (sameName > 0 &&
      !Dialogs::questionDefaultNo(SaveListAgainText(name, sameName, static_cast<int>(rows.size()))))
    return;
  showBusy(true);
  const bool saved =
      actReported([&] { SaveList(Db(), LoginContext, name, rows, Clock::now().date(), 30, sameName); });
  showBusy(false);
  if (!saved) return;
  Dialogs::message(QStringLiteral("임시저장 완료"));
  Panel1->hide();
}

void TfrmMarcDown::AdvGlassButton47Click() {
  ShowFloating(Panel7);
  showSavedLists();
}

void TfrmMarcDown::showSavedLists() {
  Rows rows;
  listStates_.clear();
  actReported([&] {
    for (const SavedList& l : SavedLists(Db(), LoginContext)) {
      rows << Row{l.number, l.name, l.regdate};
      listStates_.insert(Trim(l.number), l.state);
    }
  });
  AdvColumnGrid1->fill(rows, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
  // Shown anew, no list is picked: a button acts on a list only once the clerk picks one of these.
  AdvColumnGrid1->clearSelection();
  AdvColumnGrid1->setCurrentIndex(QModelIndex());
}

bool TfrmMarcDown::selectedList(int& number, QString& name) const {
  // The row the clerk picked (highlighted), not the grid's current cell, which stands on the first row of
  // a grid nobody clicked.
  const QModelIndexList picked = AdvColumnGrid1->selectionModel()->selectedRows();
  if (picked.size() != 1) return false;
  const int r = picked.first().row();
  name = AdvColumnGrid1->cell(r, 1);
  // The empty row shown when there is no list names none.
  return TryStrToInt(Trim(AdvColumnGrid1->cell(r, 0)), number);
}

void TfrmMarcDown::AdvColumnGrid1DblClick() {
  int number = 0;
  QString name;
  if (!selectedList(number, name)) return;
  TRecordGrid* g = AdvStringGrid1;
  QStringList kept;
  Rows rows;
  showBusy(true);
  // The list the row showed: renumbered or replaced since, it is not loaded, and the grid keeps its rows.
  const bool read = actReported([&] {
    rows = ShownListRows(Db(), LoginContext, number, name, listStates_.value(QString::number(number)), &kept);
  });
  showBusy(false);
  if (!read) {
    showSavedLists();
    return;
  }
  g->resetToEmptyRow();
  // The rows hold the list's copies, each taken from its stored record in the state the list kept: a store
  // from one asks when the record changed since.
  g->noteCopies(g->appendInPlaceOfEmptyRow(rows), rows, kept);
  Panel7->hide();
}

void TfrmMarcDown::Button7Click() {
  int number = 0;
  QString name;
  if (!selectedList(number, name)) {
    Dialogs::message(QStringLiteral("삭제할 목록을 선택하세요."));
    return;
  }
  if (!Dialogs::questionOkCancel(DeleteListText(number, name), {}, Dialogs::Default::No)) return;
  const QString state = listStates_.value(QString::number(number));
  const bool deleted = actReported([&] { DeleteList(Db(), LoginContext, number, name, state); });
  if (deleted) Dialogs::message(QStringLiteral("삭제완료"));
  showSavedLists();
}
