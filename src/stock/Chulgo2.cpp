#include "stock/Chulgo2.h"

#include <QLineEdit>
#include <exception>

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
#include "stock/LineSteps.h"
#include "stock/PrintRetry.h"
#include "stock/PurchaseAttempts.h"
#include "stock/ReleaseMng.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/StockCommon.h"

QPointer<TfrmChulgo2> frmChulgo2;

namespace Lines = ReleaseMng;


TfrmChulgo2::TfrmChulgo2(QWidget* parent)
    : ScanPopup(QStringLiteral("출고관리"),
                {QString(), QStringLiteral("번호"), QStringLiteral("주문처"), QStringLiteral("ISBN"),
                 QStringLiteral("도서명"), QStringLiteral("(\\)원화가격"), QStringLiteral("주문수량"),
                 QStringLiteral("출고수량"), QStringLiteral("긴급"), QStringLiteral("idx"), QStringLiteral("ordno"),
                 QStringLiteral("주문목록명")},
                parent) {
  Grid* g = AdvColumnGrid4;
  // Only the released copies are read back.
  g->setEditable(false);
  g->setColumnEditable(kCopies, true);
  g->setColumnNumeric(kCopies);
  g->resetRows();
  const std::pair<int, int> widths[] = {{kCheck, 28},  {kNo, 50},     {kCustomer, 150}, {kIsbn, 120},
                                         {kTitle, 360}, {kPrice, 90},  {kAmount, 70},    {kCopies, 70},
                                         {kEmergency, 50}, {kIdx, 60}, {kKey, 160},      {kListName, 170}};
  for (const auto& [col, width] : widths) g->setColumnWidth(col, width);
  g->setColumnAlignment(kPrice, Qt::AlignRight | Qt::AlignVCenter);
}

Grid* TfrmChulgo2::sourceLines() const { return frmReleaseMng ? frmReleaseMng->AdvColumnGrid2 : nullptr; }

QLineEdit* TfrmChulgo2::scanBox() const { return frmReleaseMng ? frmReleaseMng->Edit2 : nullptr; }

QStringList TfrmChulgo2::matchRow(int r, const QString& scan) const {
  const Grid* s = sourceLines();
  if (scan.isEmpty() || Trim(s->cell(r, Lines::kIdx)).isEmpty()) return {};
  // The scan finds its line by the ISBN's key or its twin.
  if (!SameIsbn(scan, s->cell(r, Lines::kIsbn)) || !Trim(s->cell(r, Lines::kChulgo)).isEmpty() ||
      Trim(s->cell(r, Lines::kStockNo)) == Stock::NotInStockMark())
    return {};
  return {s->cell(r, Lines::kNo),       s->cell(r, Lines::kJumuncom),  s->cell(r, Lines::kIsbn),
          s->cell(r, Lines::kTitle),    priceText(s->cell(r, Lines::kPriceWon)), s->cell(r, Lines::kAmount),
          QStringLiteral("1"),          s->cell(r, Lines::kEmergency), s->cell(r, Lines::kIdx),
          s->cell(r, Lines::kKey),      s->cell(r, Lines::kListName)};
}

bool TfrmChulgo2::confirm(int row) {
  Grid* g = AdvColumnGrid4;
  if (!sourceLines()) return true;  // the release window is gone: nothing to act on
  const QDateTime time = Clock::now();
  const Stock::LineRef line{Trim(g->cell(row, kKey)), Trim(g->cell(row, kIdx))};
  // Over what the release list showed of the line; released since, the clerk is asked (by name) first.
  FormEdit::Loaded listed = frmReleaseMng->listedLine(line.idx);
  int copies = 0;
  LineSteps::Wrote wrote = LineSteps::Wrote::Declined;
  FormEdit::ChangedRow passed;
  if (!act(
          [&] {
            copies = CellGroupedInt(g->cell(row, kCopies), CellPlace(row + 1, g->title(kCopies)));
            wrote = Lines::ReleaseOne(Db(), LoginContext, line, listed, QString::number(copies), time,
                                      FormEdit::AskTheClerk(), &passed);
          },
          {}, QStringLiteral("출고처리실패.\r\r%1")))
    return false;
  // Its purchase or receipt changed since the list, or it was deleted: named, left as it is.
  if (const QString why = LineSteps::NotWrittenText(wrote, passed, QStringLiteral("출고")); !why.isEmpty()) {
    Dialogs::message(why);
    return true;
  }
  // The release window is read after the question: it may have gone while the question stood.
  Grid* source = sourceLines();
  if (!source) return true;
  const int r = sourceRow(Lines::kIdx, line.idx);
  if (wrote == LineSteps::Wrote::Declined) {
    // Left as it was: the release window's row shows the release stored, so that it is not offered again.
    QStringList on;
    try {
      if (r >= 0 && !Lines::ReleasedLines(Db(), LoginContext, {line}, &on).isEmpty())
        source->setCell(r, Lines::kChulgo, on.value(0));
    } catch (const std::exception&) {
    }
    return true;
  }
  // Stored: the release window's row of the line shows it, wherever sorting has put it, and its later writes
  // go by it.
  frmReleaseMng->lineReleased(line.idx, listed);
  if (r < 0) return true;
  source->setCell(r, Lines::kChulgo, Stock::TimeCell(time));
  source->setCell(r, Lines::kChulgoAmount, QString::number(copies));
  int stock = 0;
  if (TryStrToInt(Trim(source->cell(r, Lines::kStock)), stock))
    source->setCell(r, Lines::kStock, QString::number(stock - copies));
  const Stock::InsertSheet sheet{source->cell(r, Lines::kSuseonum), source->cell(r, Lines::kJumuncom),
                                 source->cell(r, Lines::kStockNo), source->cell(r, Lines::kTitle)};
  const int orientation = frmReleaseMng->RadioGroup2->itemIndex();
  Stock::PrintAfterCommit(QStringLiteral("출고처리 완료."), [&] { Stock::PrintInsertSheet(sheet, orientation); });
  return true;
}
