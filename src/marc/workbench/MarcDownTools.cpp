// The work bench's tools whose work is still to be built: each button is in place and bound, and does
// nothing yet.
#include "marc/workbench/MarcDown.h"

// The earlier form of the batch author marks (bound to no control; the batch is in MarcDownBatch.cpp).
void TfrmMarcDown::Button14Click() {}

// The look-up panel closed (its look-up, the editors, single rows, the Excel download and the label print
// are in MarcDownLookup.cpp; the batch forms' openers in MarcDownBatch.cpp).
void TfrmMarcDown::Button15Click() { Panel2->hide(); }

// Joint-work projects.
// Their handlers are in MarcDownProjects.cpp.
