// The work bench's tools whose work is still to be built: each button is in place and bound, and does
// nothing yet.
#include "marc/workbench/MarcDown.h"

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
