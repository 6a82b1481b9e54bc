/*
 * Fills each given grid column's choices with the stored supplier names; when none are stored it
 * shows the grid's empty-result text and uses the design list instead.
 */
#include "stock/SupplierColumns.h"

#include <QStringList>

#include "app/DM.h"
#include "app/WorkWindow.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "stock/OrderMngLogic.h"
#include "stock/StockCommon.h"

namespace Stock {

void LoadSupplierColumns(WorkWindow& window, Grid* grid, std::initializer_list<int> columns) {
  QStringList names;
  // When act reports failure, no column is changed.
  if (!window.act([&] { names = OrderMng::SupplierNames(Db()); })) return;
  if (names.isEmpty()) {
    Dialogs::message(Grid::emptyResultText());
    names = DesignSupplierList();
  }
  for (int c : columns) grid->setColumnItems(c, names);
}

}  // namespace Stock
