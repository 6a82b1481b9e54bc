/*
 * Receipt scan popup over the receipt window's lines. The ScanPopup overrides supply that window's
 * grid and scan box, turn a source row into a popup row or none, order the rows, and confirm the
 * ticked one. confirm receives the line through Receipt::ReceiveLine over the state the receipt
 * list showed. It names a line changed or deleted since, refreshes the list's row and prints the
 * insert sheet.
 */
#include "stock/IpGo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

#include "app/DM.h"
#include "app/FormEdit.h"
#include "app/GlobalVar.h"
#include "app/RadioGroup.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/InsertSheet.h"
#include "stock/PrintRetry.h"
#include "stock/ReceiptLogic.h"
#include "stock/StockCommon.h"
#include "stock/kumsuList.h"
#include "stock/kumsuListLogic.h"

QPointer<TfrmIpGo> frmIpGo;

namespace Lines = KumsuList;

TfrmIpGo::TfrmIpGo(QWidget* parent)
    : ScanPopup(QStringLiteral("입고처리"),
                {QString(), QStringLiteral("번호"), QStringLiteral("주문처"), QStringLiteral("ISBN"),
                 QStringLiteral("간지번호"), QStringLiteral("도서명"), QStringLiteral("가격"),
                 QStringLiteral("주문수량(종수)"), QStringLiteral("(주문)권수"), QStringLiteral("입고수량"),
                 QStringLiteral("긴급"), QStringLiteral("idx"), QStringLiteral("ordno"), QStringLiteral("주문목록명")},
                parent) {
  // Only kCopies is editable and numeric, since confirm reads the received count from it; the
  // widths follow the Column enum.
  Grid* g = AdvColumnGrid4;
  // Only the received copies are read back.
  g->setEditable(false);
  g->setColumnEditable(kCopies, true);
  g->setColumnNumeric(kCopies);
  g->resetRows();
  const std::pair<int, int> widths[] = {{kCheck, 28},     {kNo, 50},      {kCustomer, 120}, {kIsbn, 110},
                                         {kSheetNo, 90},   {kTitle, 300},  {kPrice, 70},     {kOrderJong, 100},
                                         {kAmount, 70},    {kCopies, 70},  {kEmergency, 50}, {kIdx, 60},
                                         {kKey, 150},      {kListName, 150}};
  for (const auto& [col, width] : widths) g->setColumnWidth(col, width);
  g->setColumnAlignment(kPrice, Qt::AlignRight | Qt::AlignVCenter);
}

Grid* TfrmIpGo::sourceLines() const { return frmkumsuList ? frmkumsuList->AdvColumnGrid2 : nullptr; }

QLineEdit* TfrmIpGo::scanBox() const { return frmkumsuList ? frmkumsuList->Edit2 : nullptr; }

// The returned cells run in Column order from kNo, without the check column; an empty list leaves
// the source row out.
QStringList TfrmIpGo::matchRow(int r, const QString& scan) const {
  // An empty scan matches nothing, not the lines (or the spare row) without an ISBN.
  if (scan.isEmpty()) return {};
  const Grid* s = sourceLines();
  // A row with no idx is no order line.
  if (Trim(s->cell(r, Lines::kIdx)).isEmpty()) return {};
  // The book by its ISBN key, in either of its forms, whatever the scanner or the line's sheet wrote.
  const bool match = SameIsbn(scan, s->cell(r, Lines::kIsbn)) || Trim(s->cell(r, Lines::kTitle)).contains(scan);
  // A line with anything in its receipt cell is already received and is not offered.
  if (!match || !Trim(s->cell(r, Lines::kIpgo)).isEmpty()) return {};
  const QString price = priceText(s->cell(r, Lines::kPriceWon));
  const QString amount = s->cell(r, Lines::kAmount);
  // An empty ordered amount shows as 1, and the received copies start at 1.
  return {s->cell(r, Lines::kNo),        s->cell(r, Lines::kJumuncom), s->cell(r, Lines::kIsbn),
          s->cell(r, Lines::kSuseonum),  s->cell(r, Lines::kTitle),    price,
          s->cell(r, Lines::kOrderJong), amount.isEmpty() ? QStringLiteral("1") : amount,
          QStringLiteral("1"),           s->cell(r, Lines::kEmergency), s->cell(r, Lines::kIdx),
          s->cell(r, Lines::kKey),       s->cell(r, Lines::kListName)};
}

void TfrmIpGo::arrange(QList<QStringList>& rows) const {
  if (!frmkumsuList || !frmkumsuList->cbEmergency1->isChecked()) return;
  // Row cells start at kNo, hence kEmergency - 1. Lines with an emergency mark move to the top,
  // and each group keeps its order. This happens only when the receipt window's emergency box is
  // ticked.
  std::stable_partition(rows.begin(), rows.end(),
                        [](const QStringList& cells) { return !Trim(cells.value(kEmergency - 1)).isEmpty(); });
}

bool TfrmIpGo::confirm(int row) {
  Grid* g = AdvColumnGrid4;
  const QDateTime time = Clock::now();
  const Stock::LineRef ref{Trim(g->cell(row, kKey)), Trim(g->cell(row, kIdx))};
  // Over what the receipt list showed of the line.
  const Stock::ListedLine line{ref, frmkumsuList ? frmkumsuList->listedLine(ref.idx) : FormEdit::Loaded{}};
  Receipt::Result r;
  // The copies are read inside the action together with the receipt; when act reports failure,
  // confirm returns false and nothing is printed.
  const bool ok = act(
      [&] {
        const int copies = CellGroupedInt(g->cell(row, kCopies), CellPlace(row + 1, g->title(kCopies)));
        r = Receipt::ReceiveLine(Db(), LoginContext, line, copies, time);
      },
      {}, QStringLiteral("입고처리실패.\r\r%1"));
  if (!ok) return false;
  // Changed or deleted since the list: named, and left as it is; the list goes on showing what it read.
  if (r.outcome == Receipt::Outcome::Changed || r.outcome == Receipt::Outcome::NotFound) {
    Dialogs::message(Receipt::ScanPassedOverText(r));
    return true;
  }
  // Committed: the list shows the line as stored, whichever row it sits in now.
  if (frmkumsuList) frmkumsuList->showLine(ref.idx, r);
  // The list row was refreshed before this check, so an already received line still shows as
  // stored, and no sheet is printed for it.
  if (r.outcome == Receipt::Outcome::AlreadyDone) {
    Dialogs::message(QStringLiteral("이미 입고처리된 도서입니다."));
    return true;
  }
  // The stock number when r.stock.exists, otherwise the not-in-stock mark, which the sheet prints
  // as dashes.
  printSheet(row, r.stock.exists ? r.stock.number : Stock::NotInStockMark());
  return true;
}

void TfrmIpGo::printSheet(int row, const QString& stockStatus) {
  const Grid* g = AdvColumnGrid4;
  const Stock::InsertSheet sheet{g->cell(row, kSheetNo), g->cell(row, kCustomer), stockStatus, g->cell(row, kTitle)};
  // The receipt window's orientation choice, or 0 (portrait) when that window is gone.
  const int orientation = frmkumsuList ? frmkumsuList->RadioGroup2->itemIndex() : 0;
  Stock::PrintAfterCommit(QStringLiteral("입고처리 완료."), [&] { Stock::PrintInsertSheet(sheet, orientation); });
}
