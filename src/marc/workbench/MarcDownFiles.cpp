// The ISO 2709 file and the proof sheet of the ticked rows, the record check of the page's memo, and the
// removal of ticked rows from the grid.
#include <QComboBox>
#include <QFrame>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "app/Panel.h"
#include "app/RadioGroup.h"
#include "marc/editor/MarcErrorCheck.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BenchFiles.h"
#include "marc/workbench/MarcDown.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/WholeFile.h"

using namespace Bench;
using namespace MarcExport;

namespace {

// Lets the user move a floating panel by any of its own parts that do not take the mouse themselves.
class PanelDrag : public QObject {
 public:
  // The panel owns the filter, and the object name is what advbtn_error_checkClick looks for so
  // that a panel gets one filter only.
  explicit PanelDrag(QWidget* panel) : QObject(panel), panel_(panel) {
    setObjectName(QStringLiteral("PanelDrag"));
    panel->installEventFilter(this);
  }

 protected:
  // Only a left press starts a drag and is consumed; a release ends it and passes on, and other
  // events pass untouched.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) return false;
      // grab_ is the pressed point in panel coordinates; moves subtract it so that point stays
      // under the cursor: grabbed at (10,5), a move to local (30,20) shifts the panel by (20,15)
      // in its parent.
      grab_ = m->position().toPoint();
      dragging_ = true;
      return true;
    }
    if (e->type() == QEvent::MouseMove && dragging_) {
      auto* m = static_cast<QMouseEvent*>(e);
      QPoint to = panel_->mapToParent(m->position().toPoint() - grab_);
      const QRect room = panel_->parentWidget()->rect();
      // Keeps the panel inside its parent: a room 800 wide and a panel 300 wide allow x from 0 to
      // 500; a panel wider than the room gets the upper bound 0, so std::clamp never sees it below
      // the lower one.
      to.setX(std::clamp(to.x(), 0, std::max(0, room.width() - panel_->width())));
      to.setY(std::clamp(to.y(), 0, std::max(0, room.height() - panel_->height())));
      panel_->move(to);
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) dragging_ = false;
    return false;
  }

 private:
  QWidget* panel_;
  QPoint grab_;
  bool dragging_ = false;
};

RadioGroup* FormatBox(TfrmMarcDown* w, int pageIndex) {
  switch (pageIndex) {
    case 0: return w->RadioGroup1;
    case 1: return w->RadioGroup3;
    case 2: return w->RadioGroup4;
    case 3: return w->RadioGroup5;
    default: return nullptr;
  }
}

DownFormat FormatOf(TfrmMarcDown* w) {
  RadioGroup* box = FormatBox(w, w->PageControl1->currentIndex());
  // No radio group (a page outside 0 to 3) reads as item 1; items 0 and 2 give Ansi and Utf16, any
  // other Unicode.
  const int item = box ? box->itemIndex() : 1;
  return item == 0 ? DownFormat::Ansi : item == 2 ? DownFormat::Utf16 : DownFormat::Unicode;
}

void ShowCentred(QFrame* panel) {
  QWidget* room = panel->parentWidget();
  // Centred only when hidden, so a panel already shown stays where it was dragged: room 800x600,
  // panel 300x200 gives (250,200).
  if (!panel->isVisible())
    panel->move(std::max(0, (room->width() - panel->width()) / 2), std::max(0, (room->height() - panel->height()) / 2));
  panel->show();
  panel->raise();
}

QString NothingTickedText() { return QStringLiteral("다운로드 할 마크를 선택하지 않았습니다."); }

}  // namespace

// ---- the ISO 2709 file ----

void TfrmMarcDown::advbtn_mrc_downClick() { writeIsoFile(true); }
void TfrmMarcDown::BtnMarcDownClick() { writeIsoFile(false); }

void TfrmMarcDown::writeIsoFile(bool needAuthorMarks) {
  TRecordPage* p = activePage();
  if (!p) return;
  if (p->tickedCount() == 0) {
    Dialogs::message(NothingTickedText());
    return;
  }
  // Only the download button that needs author marks refuses the whole file when any ticked row
  // lacks 090 $b.
  if (needAuthorMarks && FirstTickedWithoutAuthorMark(*p) >= 0) {
    Dialogs::message(QStringLiteral("필수 저자기호(090 $b)가 누락된 레코드가 있습니다. "));
    return;
  }
  const TickedRecords ticked = TickedRecordsOf(*p);
  // Ticked rows can still yield no records; NothingToWriteText explains from what TickedRecordsOf
  // gathered.
  if (ticked.records.isEmpty()) {
    Dialogs::message(NothingToWriteText(ticked));
    return;
  }
  const DownFormat format = FormatOf(this);
  Dialogs::message(DownFormatMessage(format));
  ExportBytes out;
  if (!actReported([&] { out = IsoExport(ticked, format); })) return;
  writeExport(out, QStringLiteral(".mrc"), QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"), LeftOutText(ticked));
}

void TfrmMarcDown::writeExport(const ExportBytes& out, const QString& suffix, const QString& existsQuestion,
                               const QString& leftOut) {
  const QString path = ChooseExportFile(QString(), ExportFilter(), suffix, existsQuestion);
  if (path.isEmpty()) return;
  if (!actReported([&] { WholeFile::write(path, out.bytes); })) return;
  const QString done = DownloadDoneText(out);
  // The left-out rows' text follows the completion text after a blank line.
  Dialogs::message(leftOut.isEmpty() ? done : done + QStringLiteral("\r\n\r\n") + leftOut);
}

// ---- the proof sheet ----

void TfrmMarcDown::advbtn_kyoYulgi_downClick() {
  TRecordPage* p = activePage();
  if (!p) return;
  if (p->tickedCount() == 0) {
    Dialogs::message(NothingTickedText());
    return;
  }
  const TickedRecords ticked = TickedRecordsOf(*p);
  if (ticked.records.isEmpty()) {
    Dialogs::message(NothingToWriteText(ticked));
    return;
  }
  // Page 0's end-mark box serves every page.
  ExportBytes out;
  // The proof sheet takes the page's text format too, plus the end-mark choice.
  if (!actReported([&] { out = ProofSheetExport(ticked, FormatOf(this), End_code->currentIndex()); })) return;
  writeExport(out, QStringLiteral(".txt"), QStringLiteral("동일한 파일이 존재합니다. 덮어쓰시겠습니까?"),
              LeftOutText(ticked));
}

// ---- the record check ----

void TfrmMarcDown::advbtn_error_checkClick() {
  // The drag filter is added on the first click only; later clicks find it by name.
  if (!Panel6->findChild<PanelDrag*>(QStringLiteral("PanelDrag"), Qt::FindDirectChildrenOnly)) new PanelDrag(Panel6);
  ShowCentred(Panel6);
  Memo5->clear();
  TRecordPage* p = activePage();
  if (!p) return;
  // The memo read as its apply reads it: the tagged text form, a line copied from an editor in its own
  // notation; a "▼", "▲" or "↔" of the data is no mark.
  SetMemoText(Memo5, MarcErrorCheckOfText(DisplayLinesToRawMarc(MarcTypedPieceToText(p->memoText()))));
}

void TfrmMarcDown::Button10Click() { advbtn_error_checkClick(); }
void TfrmMarcDown::Button63Click() { Panel6->hide(); }

// ---- removal of ticked rows ----

void TfrmMarcDown::AdvDelrowClick() { removeTickedRows(true); }
void TfrmMarcDown::btnDelMarcClick() { removeTickedRows(false); }

void TfrmMarcDown::removeTickedRows(bool renumber) {
  // The question comes before the tick check, so a clerk with nothing ticked is asked first.
  if (!Dialogs::questionDefaultNo(QStringLiteral("선택한 행을 삭제할까요?."))) return;
  TRecordPage* p = activePage();
  if (!p) return;
  const QList<int> ticked = p->tickedRows();
  if (ticked.isEmpty()) {
    Dialogs::message(QStringLiteral("삭제할 행을 선택하지 않았습니다."));
    return;
  }
  TRecordGrid* g = p->grid();
  try {
    // From the bottom up, each run of neighbouring rows at once.
    for (qsizetype last = ticked.size() - 1; last >= 0;) {
      qsizetype first = last;
      while (first > 0 && ticked[first - 1] == ticked[first] - 1) --first;
      // With ticked in ascending order, [2,3,4,7] removes row 7 alone, then rows 2 to 4 in one
      // call at 2; going bottom up keeps the lower indices valid.
      g->removeRows(ticked[first], static_cast<int>(last - first + 1));
      last = first - 1;
    }
    // A grid keeps one row to type into.
    if (g->rowCount() == 0)
      g->resetToEmptyRow();
    else if (renumber)
      g->numberRows(kNo);
  } catch (const std::exception& e) {
    // A failure ends the click with the exception's message and no completion message.
    Dialogs::error(QStringLiteral("삭제중 에러발생. Data확인요망-") + ExceptionMessage(e));
    return;
  }
  Dialogs::message(QStringLiteral("삭제완료"));
}
