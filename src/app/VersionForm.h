#pragma once
// The version console: the current release versions of the two sibling programs.
#include <QHash>
#include <QPointer>
#include <QString>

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
  void save(const QString& target, const QString& program, QLineEdit* edit, const QString& emptyMessage);
  // The version each box showed as stored: a save goes over it.
  QHash<QString, QString> shown_;
};

extern QPointer<TfrmVersion> frmVersion;
