#pragma once
// "마크를 서지로 반출": a window with its search memo, result grid and button, and no operation yet.
#include <QPointer>

#include "app/WorkWindow.h"

class Grid;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmMarcToExcel : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmMarcToExcel(QWidget* parent = nullptr);

  QLabel* Label1;  // MARC 검색 ISBN
  QLabel* Label2;  // 검색된 MARC 목록
  QPlainTextEdit* Memo1;
  Grid* StringGrid1;
  QPushButton* Button1;  // Marc -> Excel변환 (no operation)
};

extern QPointer<TfrmMarcToExcel> frmMarcToExcel;
