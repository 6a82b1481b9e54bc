#pragma once
// The account console: finds accounts and saves a detail panel over one or as a new one.
#include <QPointer>

#include "app/FormEdit.h"
#include "app/Panel.h"
#include "app/WorkWindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class Grid;

class TfrmAdmin : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmAdmin(QWidget* parent = nullptr);

  QComboBox* Com_Select;
  QLineEdit* Ed_Keyword;
  QPushButton* Btn_Srh;
  QLabel* Label1;  // count
  Grid* SMDBGrid1;

  // Detail panel.
  QLineEdit* Edit5;      // OFFICEDEPT
  QLineEdit* Edit6;      // OFFICECODE
  QComboBox* ComboBox1;  // GRADE
  QComboBox* ComboBox2;  // ADMIN_LEVEL
  QLineEdit* Edit1;      // ID
  QLineEdit* Edit3;      // PASSWORD (never filled from the table)
  QLineEdit* Edit2;      // NAME
  QLineEdit* Edit11;     // MONTHLY_PAY
  QLineEdit* Edit14;     // PHONE
  QLineEdit* Edit15;     // HANDPHONE
  QLineEdit* Edit4;      // EMAIL
  QLineEdit* Edit16;     // ZIP
  QLineEdit* Edit17;     // ADDRESS1
  QLineEdit* Edit18;     // ADDRESS2
  QPlainTextEdit* Memo1;  // REMARK
  QLabel* Label28;        // NO of the account loaded
  QPushButton* Button1;
  QPushButton* Button2;
  QLineEdit* Edit7;   // REGDATE
  QLineEdit* Edit8;   // LASTLOGIN
  QLineEdit* Edit23;  // REGDATE_D
  QLineEdit* Edit24;  // LASTLOGIN_D
  QListWidget* cbSelectServiceMng;
  QPlainTextEdit* Memo2;  // level legend

  void FormCreate();
  void Btn_SrhClick();
  void SMDBGrid1CellClick();
  void Button1Click();
  void Button2Click();

 private:
  void buildSearch();
  QGroupBox* buildDetail();
  void buildLayout(QGroupBox* detail);
  void bindPanel();
  void wire();
  void save(bool isNew);
  // After the clerk's own save, the account's list row is the account as stored.
  void showStored(const QString& no);
  // After the clerk's own 신규저장, the panel is the account as stored and names it.
  void showNew(qint64 no);

  PanelBinding panel_;
  FormEdit::Loaded loaded_;  // the account as the panel loaded it
};

extern QPointer<TfrmAdmin> frmAdmin;
