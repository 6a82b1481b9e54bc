/*
 * Builds the window that exports MARC records to a bibliography: an ISBN memo on the left, a
 * five-column result grid on the right and a convert button below it. The constructor lays these
 * out and connects no action to the button.
 */
#include "marc/workbench/MarcToExcel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/Grid.h"

// QPointer turns null once the window is destroyed.
QPointer<TfrmMarcToExcel> frmMarcToExcel;

TfrmMarcToExcel::TfrmMarcToExcel(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("마크를 서지로 반출"));
  resize(720, 396);
  Label1 = new QLabel(QStringLiteral("MARC 검색 ISBN"), this);
  Label2 = new QLabel(QStringLiteral("검색된 MARC 목록"), this);
  Memo1 = new QPlainTextEdit(this);
  StringGrid1 = new Grid(this);
  StringGrid1->setColCount(5);
  StringGrid1->setRowCount(1);
  StringGrid1->verticalHeader()->setDefaultSectionSize(20);
  Button1 = new QPushButton(QStringLiteral("Marc -> Excel변환"), this);
  auto* g = new QGridLayout(this);
  g->addWidget(Label1, 0, 0);
  g->addWidget(Label2, 0, 1);
  g->addWidget(Memo1, 1, 0);
  g->addWidget(StringGrid1, 1, 1);
  g->addWidget(Button1, 2, 1, Qt::AlignRight);
  // Widths share 1:3, so the grid gets three quarters of any extra width.
  g->setColumnStretch(0, 1);
  g->setColumnStretch(1, 3);
}
