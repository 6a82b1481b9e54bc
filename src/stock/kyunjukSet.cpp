/*
 * A supplier editor, built on SupplierForm, that applies the cash-supplier naming rules when
 * suppliers are updated or added. It adds a quotation button that works on the books ticked in the
 * publisher stock window.
 */
#include "stock/kyunjukSet.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "stock/RegBaljucomLogic.h"
#include "stock/StockPubMng.h"

QPointer<TfrmkyunjukSet> frmkyunjukSet;

// The quotation button goes on the button row that SupplierForm provides.
TfrmkyunjukSet::TfrmkyunjukSet(QWidget* parent)
    : SupplierForm(parent, QStringLiteral("견적서출력-거래처,할인률선택"), QStringLiteral("거래처수정"),
                   QStringLiteral("거래처추가")) {
  Button3 = new QPushButton(QStringLiteral("견적서출력"), this);
  buttonRow()->addWidget(Button3);
  connect(Button3, &QPushButton::clicked, this, &TfrmkyunjukSet::Button3Click);
}

QString TfrmkyunjukSet::NameOnUpdate(const QString& typed, bool cashBuy) const {
  return RegBaljucom::CashNameOnUpdate(typed, cashBuy);
}

QString TfrmkyunjukSet::NameOnAdd(const QString& typed, bool cashBuy) const {
  return RegBaljucom::CashNameOnAdd(typed, cashBuy);
}

QString TfrmkyunjukSet::UpdatedText() const { return QStringLiteral("업데이트 완료."); }

void TfrmkyunjukSet::Button3Click() {
  // The books are those ticked in the publisher stock window; with that window gone there are none.
  const int ticked = frmStockPubMng ? frmStockPubMng->AdvColumnGrid2->checkedCount() : 0;
  if (ticked == 0) Dialogs::message(QStringLiteral("선택한 데이타가 없습니다."));
}
