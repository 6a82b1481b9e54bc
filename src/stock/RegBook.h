#pragma once
// The new published books upload: a sheet of newly published books read into the grid, and the
// ticked rows stored in the new-book catalogue in one transaction, stamped with the login user, the
// login office and the time of the upload.
#include <QPointer>

#include "app/WorkWindow.h"
#include "platform/Rows.h"

class Grid;
class QProgressBar;
class QPushButton;

class TfrmRegBook : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmRegBook(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;
  QProgressBar* AdvProgressBar1;
  QPushButton* btnOrderXlsRead;  // 도서목록가져오기
  QPushButton* btnElxupupdate;   // 저장(업로드)

  void btnOrderXlsReadClick();
  // Reads the first worksheet of the file into the grid (the part after the open dialog).
  void ReadSheet(const QString& fileName);
  void btnElxupupdateClick();

 protected:
  bool FormClose() override;

 private:
  void buildGrid();
  void buildLayout();
  void wire();

  // The sheet row where the last read stopped at a failure (0: the grid holds a whole sheet, or none):
  // what was read stays to be looked at and is not stored.
  int firstUnread_ = 0;
};

extern QPointer<TfrmRegBook> frmRegBook;
