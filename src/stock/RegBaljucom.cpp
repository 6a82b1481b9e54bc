/*
 * Gives the SupplierForm base this window's title and two button captions, and hides Label8.
 */
#include "stock/RegBaljucom.h"

#include <QLabel>

QPointer<TfrmRegBaljucom> frmRegBaljucom;

TfrmRegBaljucom::TfrmRegBaljucom(QWidget* parent)
    : SupplierForm(parent, QStringLiteral("거래저 등록 및 수정"), QStringLiteral("수정"), QStringLiteral("추가")) {
  Label8->hide();
}
