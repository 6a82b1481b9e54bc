// Joint-work projects on the work bench: page 2 loads the customer's workbook, looks up the matching
// stored records and registers the project; page 3 finds and opens projects, looks up records again
// for rows without title, applies the memo's record to a work row and saves the work list.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>

#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "app/ProgressPacer.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/record/OwnRecordWork.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchProjects.h"
#include "marc/workbench/BenchSearch.h"
#include "marc/workbench/MarcDown.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"

using namespace Bench;

namespace {

// The overlay for the length of a step, also when it fails.
class Busy {
 public:
  explicit Busy(TfrmMarcDown* w) : w_(w) { w_->showBusy(true); }
  ~Busy() { w_->showBusy(false); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  TfrmMarcDown* w_;
};

// Runs a write under the overlay; the failure is shown (failText, "%1" the reason) once the overlay is
// gone. True when it went through.
bool WriteUnderOverlay(TfrmMarcDown* w, const std::function<void()>& work, const QString& failText) {
  QString failure;
  {
    Busy busy(w);
    try {
      work();
      return true;
    } catch (const std::exception& e) {
      failure = FailureMessage(failText, e);
    }
  }
  Dialogs::message(failure);
  return false;
}

const QString kNoProject = QStringLiteral("선택한 작업목록이 없습니다.");
const QString kUpdateFailed = QStringLiteral("업데이트처리실패.\r\r%1");

}  // namespace

// ---- page 2: registration ----

void TfrmMarcDown::Button8Click() {
  const QString file = Dialogs::openFileName(QString(), QString(), QStringLiteral("Excel (*.xls *.xlsx);;* (*)"));
  if (file.isEmpty()) return;
  // Nothing of the sheet shown before stays to be registered, whether this one loads or not: the work
  // rows were looked up for it, and none of them is this sheet's yet.
  AdvStringGrid5->fill({}, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
  Label25->setText(QStringLiteral("0"));
  Label26->setText(QStringLiteral("0"));
  ++sheetLoads_;
  Rows rows;
  try {
    HourGlass wait;
    rows = ReadProjectSheet(file);
  } catch (const AppError& e) {
    Dialogs::message(SheetCancelMessage(e.message()));
    return;
  }
  QStringList titles = AdvStringGrid5->titles().mid(0, kSheetCols);
  const int cols = rows.isEmpty() ? kSheetCols : static_cast<int>(rows.first().size());
  while (titles.size() < cols) titles << QString();
  AdvStringGrid5->setColumns(titles);
  AdvStringGrid5->fill(rows, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
  Gauge2->setRange(0, static_cast<int>(rows.size()) + 1);
  Gauge2->setValue(Gauge2->maximum());
  Label25->setText(QString::number(rows.size()));
}

void TfrmMarcDown::Button9Click() {
  if (Trim(AdvStringGrid5->cell(0, 1)).isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 자료가 없습니다."));
    return;
  }
  const int count = AdvStringGrid5->rowCount();
  Gauge2->setRange(0, count + 1);
  Gauge2->setValue(0);
  TRecordGrid* grid = AdvStringGrid3;
  grid->resetToEmptyRow();
  Rows pending;
  int done = 0;
  lookedUpLoad_ = sheetLoads_;
  lookUpTotal_ = count;
  lookedUpRows_ = 0;
  // Rows go to the grid in batches, with the count and the bar, so that a long list shows its progress.
  auto flush = [&] {
    grid->noteReadRows(grid->appendInPlaceOfEmptyRow(pending), pending);
    pending.clear();
    Gauge2->setValue(done + 1);
    Label26->setText(QString::number(done));
    Label26->repaint();
  };
  actReported([&] {
    const auto atEnd = qScopeGuard([&] {
      flush();
      if (done > 0) grid->numberRows(kNo);
      lookedUpRows_ = done;
    });
    IsbnListSearch search(Db(), false);
    ProgressPacer pacer(200);
    for (int r = 0; r < count; ++r) {
      pending << SheetLookupRow(search, AdvStringGrid5->cell(r, 1));
      ++done;
      if (pacer.due()) {
        flush();
        grid->viewport()->repaint();
      }
    }
  });
}

void TfrmMarcDown::Button12Click() {
  ProjectHeader project;
  project.name = Trim(Edit10->text());
  if (project.name.isEmpty()) {
    Dialogs::message(QStringLiteral("작업명을 입력하세요"));
    return;
  }
  if (Label25->text() == QLatin1String("0")) {
    Dialogs::message(QStringLiteral("업데이트할 엑셀목록이 없습니다."));
    return;
  }
  if (Label26->text() == QLatin1String("0")) {
    Dialogs::message(QStringLiteral("업데이트할 마크목록이 없습니다."));
    return;
  }
  // The work rows must be the look-up of this sheet, through its last row: a sheet loaded since has no
  // work rows, and a look-up that stopped left the later rows without.
  if (lookedUpLoad_ != sheetLoads_) {
    Dialogs::message(QStringLiteral("업데이트할 마크목록이 없습니다."));
    return;
  }
  if (lookedUpRows_ < lookUpTotal_) {
    Dialogs::message(LookUpUnfinishedText(lookUpTotal_, lookedUpRows_));
    return;
  }
  project.code = Trim(Edit11->text());
  if (project.code.isEmpty()) {
    // A project without code could never be opened again.
    Dialogs::message(QStringLiteral("작업코드를 입력하세요"));
    return;
  }
  project.userId = Trim(LoginContext.UserId);
  project.office = Trim(LoginContext.OfficeCode);
  Rows sheet;
  for (int r = 0; r < AdvStringGrid5->rowCount(); ++r) sheet << AdvStringGrid5->rowTexts(r);
  const Rows work = RowsOf(*page(2));
  // Registered before: from this window, a window opened before (under another code), another station.
  RegisteredUnder before;
  if (!actReported([&] { before = RegisteredWith(Db(), project); })) return;
  const QString again =
      RegisterQuestion(project, before, static_cast<int>(sheet.size()), static_cast<int>(work.size()));
  if (!again.isEmpty() && !Dialogs::questionDefaultNo(again)) return;
  Label29->clear();
  Gauge2->setRange(0, static_cast<int>(sheet.size() + work.size()));
  Gauge2->setValue(0);
  ProgressPacer pacer(200);
  const bool ok = WriteUnderOverlay(
      this,
      [&] {
        RegisterProject(
            Db(), project, sheet, work, Clock::now(),
            [&](int n) {
              if (!pacer.due()) return;
              Gauge2->setValue(n);
              ProgressPacer::pump();
            },
            before, StoredVersionsOf(*page(2)));
      },
      QStringLiteral("작업목록을 등록하지 못했습니다. 아무것도 저장되지 않았습니다.\r\r%1"));
  if (ok) {
    Gauge2->setValue(Gauge2->maximum());
    Label29->setText(QStringLiteral("업로드완료"));
  }
}

// ---- page 3: the work list ----

void TfrmMarcDown::Button13Click() {
  const QString text = Trim(Edit12->text());
  if (text.isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 작업명을 입력하세요."));
    return;
  }
  AdvStringGrid4->resetToEmptyRow();
  AdvStringGrid6->resetRows();
  AdvStringGrid7->resetRows();
  // The work grid no longer shows the open project, so nothing may be saved under its code.
  Label30->clear();
  actReported([&] {
    AdvStringGrid6->fill(FindProjects(Db(), LoginContext, text), 0, -1, Grid::WhenEmpty::KeepEmptyRow);
    // The list is narrow: the number column gives its room to the names.
    AdvStringGrid6->setColumnWidth(0, 36);
    AdvStringGrid6->resizeColumnToContents(1);
  });
}

void TfrmMarcDown::AdvStringGrid6Click(int row) {
  const QString code = AdvStringGrid6->cell(row, 2);
  if (Trim(code).isEmpty()) {
    Dialogs::message(kNoProject);
    return;
  }
  Busy busy(this);
  AdvStringGrid4->resetToEmptyRow();
  AdvStringGrid7->resetRows();
  Label30->setText(code);
  Label40->clear();
  actReported([&] {
    AdvStringGrid7->fill(ProjectSheetRows(Db(), LoginContext, code), 0, -1, Grid::WhenEmpty::KeepEmptyRow);
    showWorkRows(code);
  });
}

void TfrmMarcDown::showWorkRows(const QString& code) {
  workRead_ = {};
  QStringList kept;
  const Rows work = ProjectWorkRows(Db(), LoginContext, code, &workRead_, &kept);
  // The rows hold the project's own copies, each taken from its stored record in the state the project kept:
  // a write-back asks when the record changed since.
  AdvStringGrid4->noteCopies(AdvStringGrid4->appendInPlaceOfEmptyRow(work), work, kept);
}

void TfrmMarcDown::Button4Click() {
  const QString code = AdvStringGrid6->cell(AdvStringGrid6->currentRowIndex(), 2);
  if (Trim(code).isEmpty()) {
    Dialogs::message(kNoProject);
    return;
  }
  Busy busy(this);
  AdvStringGrid4->resetToEmptyRow();
  actReported([&] { showWorkRows(code); });
}

void TfrmMarcDown::Button3Click() {
  TRecordPage* p = page(3);
  const int count = p->rowCount();
  Gauge2->setRange(0, count + 1);
  Gauge2->setValue(0);
  actReported([&] {
    IsbnListSearch search(Db(), false);
    ProgressPacer pacer(200);
    for (int r = 0; r < count; ++r) {
      FillMissingRecord(search, *p, r);
      if (pacer.due() || r + 1 == count) {
        Gauge2->setValue(r + 1);
        Label26->setText(QString::number(r + 1));
        p->repaintNow();
      }
    }
  });
}

void TfrmMarcDown::Button21Click() {
  TRecordPage* p = page(3);
  const int row = memoRowOf(p);
  if (row < 0) return;
  const MarcText::OwnRecordWork work(QStringLiteral("마크다운로드 창"), this);
  actReported([&] {
    try {
      const ProjectApplied applied = ApplyProjectRecord(Db(), LoginContext, *p, row, p->memoText(),
                                                        Chk_DBUP4->isChecked(), Clock::now(), MarcText::AskTheClerk());
      setStatusText(applied == ProjectApplied::Stored              ? ProjectStoredText()
                    : applied == ProjectApplied::NotApplied        ? DataOutsideDeclinedText(row)
                    : applied == ProjectApplied::PercentNotApplied ? PercentInsideDeclinedText(row)
                                                                   : RowOnlyText());
    } catch (const std::exception& e) {
      // The status says what this apply did, never what an earlier one did.
      setStatusText(NotAppliedStatusText(row, ExceptionMessage(e)));
      throw;
    }
  });
}

void TfrmMarcDown::Button23Click() {
  const QString code = Trim(Label30->text());
  if (code.isEmpty()) {
    Dialogs::message(kNoProject);
    return;
  }
  if (!Dialogs::questionOkCancel(QStringLiteral("공동작업목록에 업데이트 합니다.\r\n업데이트하시겠습니까?"), {}, Dialogs::Default::No)) return;
  // Another station's save since this grid read the rows is overwritten only when the clerk says so.
  WorkListRead expected = workRead_;
  WorkListChange change;
  if (!actReported([&] { change = WorkListChangedSince(Db(), code, workRead_); })) return;
  if (!change.changed.isEmpty()) {
    if (!Dialogs::questionDefaultNo(WorkListOverwriteText(change))) return;
    expected = change.stored;
  }
  Label40->clear();
  TRecordPage* p = page(3);
  const Rows work = RowsOf(*p);
  const QString user = Trim(LoginContext.UserId);
  const QDateTime now = Clock::now();
  ProgressPacer pacer(200);
  const bool ok = WriteUnderOverlay(
      this,
      [&] {
        SaveWorkList(
            Db(), LoginContext, code, work, now,
            [&](int) {
              if (pacer.due()) ProgressPacer::pump();
            },
            &expected, StoredVersionsOf(*p));
      },
      kUpdateFailed);
  if (!ok) return;
  workRead_ = expected;
  // The grid shows what the rows now hold: each names this save as its registration and its change.
  const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  for (int r = 0; r < p->rowCount(); ++r) {
    p->setCell(r, kFirstRegId, user);
    p->setCell(r, kFirstRegDate, stamp);
    p->setCell(r, kModifyId, user);
    p->setCell(r, kModifyDate, stamp);
  }
  Label40->setText(QStringLiteral("업데이트완료"));
}

void TfrmMarcDown::Button35Click() {
  TRecordRows* rows = ActiveRecordGrid();
  if (!rows) return;
  const QList<int> ticked = rows->tickedRows();
  if (ticked.isEmpty()) {
    Dialogs::message(QStringLiteral("업데이트할 작업목록의 마크를 선택하지 않았습니다."));
    return;
  }
  if (!Dialogs::questionOkCancel(
          QStringLiteral("체크한 마크에 대해서만 공동작업목록에 업데이트 합니다.\r\n업데이트하시겠습니까?"), {},
          Dialogs::Default::No))
    return;
  const QString code = Trim(Label30->text());
  if (code.isEmpty()) {
    Dialogs::message(kNoProject);
    return;
  }
  // Ticked rows another station saved since this grid read them are overwritten only when the clerk
  // says so. A row without a number is named by the update itself.
  QList<int> rowNos;
  for (int r : ticked) {
    bool isNumber = false;
    const int no = Trim(rows->cell(r, kNo)).toInt(&isNumber);
    if (isNumber) rowNos << no;
  }
  WorkListRead expected = workRead_;
  if (expected.code != code) expected = {code, {}};
  WorkListChange change;
  if (!actReported([&] { change = WorkListChangedSince(Db(), code, workRead_, rowNos); })) return;
  if (!change.changed.isEmpty()) {
    QList<int> changedRows;
    for (int r : ticked)
      if (change.changed.contains(Trim(rows->cell(r, kNo)).toInt())) changedRows << r + 1;
    if (!Dialogs::questionDefaultNo(WorkRowsOverwriteText(change, changedRows))) return;
    for (int no : change.changed) expected.rows.insert(no, change.stored.rows.value(no));
  }
  Label40->clear();
  QList<int> numbers;
  for (int r : ticked) numbers << r + 1;
  const bool ok = WriteUnderOverlay(
      this,
      [&] {
        const Rows work = RowsOf(*rows, ticked);
        UpdateWorkRows(Db(), LoginContext, code, work, numbers, Clock::now(), &expected, StoredVersionsOf(*rows, ticked));
      },
      kUpdateFailed);
  if (!ok) return;
  workRead_ = expected;
  Label40->setText(QStringLiteral("업데이트완료"));
}
