#pragma once
// The version console: the current release versions of the two sibling programs.
#include <QPointer>

#include "app/WorkWindow.h"

class QLineEdit;
class QPushButton;

class TfrmVersion : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmVersion(QWidget* parent = nullptr);

  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QPushButton* Button1;
  QPushButton* Button2;

  void FormCreate();
  void Button1Click();
  void Button2Click();

 private:
  void build();
  void wire();
  void save(const QString& target, QLineEdit* edit, const QString& emptyMessage);
};

extern QPointer<TfrmVersion> frmVersion;
