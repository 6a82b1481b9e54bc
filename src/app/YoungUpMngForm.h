#pragma once
// The sales-notes console: dated notes about offices, filed to the office the window shows.
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Grid;

class TfrmYoungUpMng : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmYoungUpMng(QWidget* parent = nullptr);

  QComboBox* ComboBox1;  // search field
  QLineEdit* Edit1;      // keyword
  QComboBox* ComboBox2;  // order
  QPushButton* Button2;
  QLabel* Label1;  // the window's office: name
  QLabel* Label2;  // the window's office: code
  Grid* AdvColumnGrid1;
  QPlainTextEdit* Memo1;
  QPushButton* Button1;
  QPushButton* Button3;
  QPushButton* Button4;

  void FormActivate();
  void Button2Click();
  void AdvColumnGrid1Click();
  void Button1Click();
  void Button3Click();
  void Button4Click();

 protected:
  bool event(QEvent* e) override;

 private:
  // Activation counts when the window is first shown or the user comes back from another window
  // of the program, not when a message box or dialog closes or another application gave focus back.
  bool activatedOnce_ = false;
  bool lostToForm_ = false;
  void showNotes(const QList<QStringList>& rows);
};

extern QPointer<TfrmYoungUpMng> frmYoungUpMng;
