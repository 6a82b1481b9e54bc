#include "stock/Chulgo.h"

#include <QLineEdit>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/RadioGroup.h"
#include "common/Unit4.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/PrintRetry.h"
#include "stock/InsertSheet.h"
#include "stock/VorevAro.h"
#include "stock/VorevAroLogic.h"

QPointer<TfrmChulgo> frmChulgo;

namespace Book = StockBook;

TfrmChulgo::TfrmChulgo(QWidget* parent)
    : ScanPopup(QStringLiteral("출고처리"),
                {QString(), QStringLiteral("번호"), QStringLiteral("관리번호"), QStringLiteral("ISBN"),
                 QStringLiteral("도서명"), QStringLiteral("재고수량"), QStringLiteral("원화가격"),
                 QStringLiteral("화폐단위"), QStringLiteral("표지"), QStringLiteral("idx"), QStringLiteral("등급"),
                 QStringLiteral("분야")},
                parent) {
  Grid* g = AdvColumnGrid4;
  g->setEditable(false);
  g->resetRows();
  const std::pair<int, int> widths[] = {{kCheck, 28},    {kNo, 50},      {kMngcode, 100}, {kIsbn, 120},
                                         {kTitle, 380},   {kStock, 70},   {kPriceKrw, 90}, {kPriceUnit, 70},
                                         {kCover, 50},    {kIdx, 60},     {kGrade, 80},    {kCategory, 120}};
  for (const auto& [col, width] : widths) g->setColumnWidth(col, width);
  g->setColumnAlignment(kPriceKrw, Qt::AlignRight | Qt::AlignVCenter);
}

Grid* TfrmChulgo::sourceLines() const { return frmVorevAro ? frmVorevAro->AdvColumnGrid2 : nullptr; }

QLineEdit* TfrmChulgo::scanBox() const { return frmVorevAro ? frmVorevAro->Edit5 : nullptr; }

QStringList TfrmChulgo::matchRow(int r, const QString& scan) const {
  const Grid* s = sourceLines();
  // Only stored rows can give a copy; the scan finds its book by the ISBN's key or its twin.
  if (scan.isEmpty() || Trim(s->cell(r, Book::kIdx)).isEmpty() ||
      !SameIsbn(scan, s->cell(r, Book::kIsbn)))
    return {};
  const QString price = priceText(s->cell(r, Book::kPriceKrw));
  return {s->cell(r, Book::kNo),    s->cell(r, Book::kMngcode),   s->cell(r, Book::kIsbn),
          s->cell(r, Book::kTitle), s->cell(r, Book::kStock),     price,
          s->cell(r, Book::kPriceUnit), s->cell(r, Book::kCover), s->cell(r, Book::kIdx),
          s->cell(r, Book::kGrade), s->cell(r, Book::kCategory)};
}

bool TfrmChulgo::confirm(int row) {
  if (!sourceLines()) return true;  // the stock window is gone: nothing to act on
  const QString idx = Trim(AdvColumnGrid4->cell(row, kIdx));
  // The stock window, which holds the row, is told of the copy taken: its row shows the stock now stored,
  // wherever sorting has put it (a count the clerk typed there stays typed).
  if (!act([&] { Book::ReleaseOneCopy(Db(), LoginContext, idx); }, {}, QStringLiteral("출고처리실패.\r\r%1")))
    return false;
  Grid* source = sourceLines();
  if (!source) return true;
  const int r = sourceRow(Book::kIdx, idx);
  if (r < 0) return true;
  const Stock::StockSheet sheet{source->cell(r, Book::kIsbn), source->cell(r, Book::kAuthor),
                                source->cell(r, Book::kGrade), source->cell(r, Book::kCategory),
                                source->cell(r, Book::kTitle)};
  const int orientation = frmVorevAro->RadioGroup2->itemIndex();
  Stock::PrintAfterCommit(QStringLiteral("출고처리 완료."), [&] { Stock::PrintStockSheet(sheet, orientation); });
  return true;
}
