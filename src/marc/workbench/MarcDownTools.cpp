// The work bench's tools whose work is still to be built: each button is in place and bound, and does
// nothing yet.
#include "marc/workbench/MarcDown.h"

// Author marks in batch.
void TfrmMarcDown::advbtn_batchauthorcodeinsertClick() {}
void TfrmMarcDown::Button14Click() {}

// The tool windows, the editors, rows added and removed one at a time, the Excel download and the
// look-up panel.
void TfrmMarcDown::AdvGlassButton1Click() {}
void TfrmMarcDown::AdvGlassButton2Click() {}
void TfrmMarcDown::AdvGlassButton3Click() {}
void TfrmMarcDown::AdvGlassButton4Click() {}
void TfrmMarcDown::Button16Click() {}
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
