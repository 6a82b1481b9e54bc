#pragma once
// The supplier columns of a line grid pick from every office's supplier names, read as the window
// opens; with no supplier stored they keep the design's list, and the window says that none was found.
#include <initializer_list>

class Grid;
class WorkWindow;

namespace Stock {

void LoadSupplierColumns(WorkWindow& window, Grid* grid, std::initializer_list<int> columns);

}  // namespace Stock
