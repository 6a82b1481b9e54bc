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

// The editors, rows added and removed one at a time, the Excel download and the look-up panel (the
// batch forms' openers are in MarcDownBatch.cpp).
void TfrmMarcDown::AdvGlassButton5Click() {}
void TfrmMarcDown::Btn_NewMarcClick() {}
void TfrmMarcDown::AdvGlassButton36Click() {}
void TfrmMarcDown::AdvGlassButton37Click() {}
void TfrmMarcDown::AdvGlassButton42Click() {}
void TfrmMarcDown::AdvGlassButton44Click() {}
void TfrmMarcDown::Edit13Change() {}
void TfrmMarcDown::StringGrid5DblClick() {}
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
void TfrmMarcDown::Button8Click() {}
void TfrmMarcDown::Button9Click() {}
void TfrmMarcDown::Button12Click() {}
void TfrmMarcDown::Button13Click() {}
void TfrmMarcDown::AdvStringGrid6Click(int) {}
void TfrmMarcDown::Button4Click() {}
void TfrmMarcDown::Button3Click() {}
void TfrmMarcDown::Button21Click() {}
void TfrmMarcDown::Button23Click() {}
void TfrmMarcDown::Button35Click() {}
