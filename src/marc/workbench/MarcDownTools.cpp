// The work bench's tools whose work is still to be built: each button is in place and bound, and does
// nothing yet.
#include "marc/workbench/MarcDown.h"

// Proof sheets, ISO 2709 files, the record check and the removal of ticked rows.
void TfrmMarcDown::advbtn_kyoYulgi_downClick() {}
void TfrmMarcDown::advbtn_mrc_downClick() {}
void TfrmMarcDown::BtnMarcDownClick() {}
void TfrmMarcDown::advbtn_error_checkClick() {}
void TfrmMarcDown::Button10Click() {}
void TfrmMarcDown::AdvDelrowClick() {}
void TfrmMarcDown::btnDelMarcClick() {}
void TfrmMarcDown::Button63Click() {}

// The earlier form of the batch author marks (bound to no control; the batch is in MarcDownBatch.cpp).
void TfrmMarcDown::Button14Click() {}

// The look-up panel closed (its look-up, the editors, single rows, the Excel download and the label print
// are in MarcDownLookup.cpp; the batch forms' openers in MarcDownBatch.cpp).
void TfrmMarcDown::Button15Click() { Panel2->hide(); }

// Cell edits carried into the record, and the tag sort.
void TfrmMarcDown::AdvStringGrid1EditCellDone(TRecordGrid*, int, int) {}
void TfrmMarcDown::AdvGlassButton38Click() {}

// Named lists.
void TfrmMarcDown::AdvGlassButton46Click() {}
void TfrmMarcDown::AdvGlassButton47Click() {}
void TfrmMarcDown::AdvGlassButton48Click() {}
void TfrmMarcDown::AdvColumnGrid1DblClick() {}
void TfrmMarcDown::Button7Click() {}

// Joint-work projects.
// Their handlers are in MarcDownProjects.cpp.
