#pragma once
// The change log shown after an update and from the menu.
#include <QDialog>
#include <QPointer>

class QPlainTextEdit;

class TfrmUphistory : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmUphistory(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;

  // The log, newest entry first.
  static QString LogText();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void FormClose();
};

extern QPointer<TfrmUphistory> frmUphistory;
