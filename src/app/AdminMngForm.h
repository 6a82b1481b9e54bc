#pragma once
// The office console: offices, the people of each office who use the maker's programs, the
// offices' sales notes and the users' requests. Closing it hides it; it keeps its lists.
#include <QPointer>

#include "app/FormEdit.h"
#include "app/OfficeStore.h"
#include "app/Panel.h"
#include "app/WorkWindow.h"

class QAction;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class Grid;

class TfrmAdminMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmAdminMng(QWidget* parent = nullptr);

  // Search panel.
  QComboBox* Com_Select;
  QLineEdit* Ed_Keyword;
  QComboBox* ComboBox6;
  QLineEdit* Edit21;  // registration date from
  QLineEdit* Edit22;  // registration date to
  QPushButton* Btn_Srh;
  QLabel* Label1;  // count
  QComboBox* ComboBox8;  // contract-state list
  QLabel* Label35;       // monthly fee total

  Grid* AdvColumnGrid1;  // offices
  Grid* AdvColumnGrid2;  // program users
  Grid* AdvColumnGrid3;  // the office's notes
  Grid* AdvColumnGrid4;  // requests
  QComboBox* ComboBox10;
  QListWidget* cbSelectServiceMng;

  // Office panel.
  QLineEdit* Edit5;   // OFFICEDEPT
  QLineEdit* Edit6;   // OFFICECODE
  QLineEdit* Edit11;  // MONTHLY_PAY
  QComboBox* ComboBox1;  // GRADE
  QComboBox* ComboBox2;  // ADMIN_LEVEL
  QLineEdit* Edit25;  // REGDATE
  QLineEdit* Edit14;  // PHONE
  QLineEdit* Edit16;  // ZIP
  QLineEdit* Edit17;  // ADDRESS1
  QLineEdit* Edit18;  // ADDRESS2
  QComboBox* ComboBox7;  // STATE
  QComboBox* ComboBox9;  // CONTRACT_UNIT
  QPlainTextEdit* Memo2;  // MEMO
  QLabel* Label28;        // NO of the office loaded
  QPushButton* Button5;
  QPushButton* Button7;
  QPushButton* Button1;
  QPushButton* Button2;
  QMenu* PopupMenu1;
  QAction* N1;

  // Program-user panel.
  QLineEdit* Edit19;  // OFFICEDEPT
  QLineEdit* Edit20;  // OFFICECODE
  QLineEdit* Edit1;   // ID
  QLineEdit* Edit3;   // PASSWORD (never filled from the table)
  QLineEdit* Edit2;   // NAME
  QLineEdit* Edit15;  // HANDPHONE
  QLineEdit* Edit4;   // EMAIL
  QLineEdit* Edit7;   // PRG_REGDATE
  QComboBox* ComboBox4;  // TOOLNAME
  QLineEdit* Edit8;      // LASTLOGIN
  QPlainTextEdit* Memo1;  // REMARK
  QLabel* Label31;        // NO of the program user loaded
  QPushButton* Button6;
  QPushButton* Button3;
  QPushButton* Button4;

  void FormShow() override;
  void Btn_SrhClick();
  void ComboBox8Change();
  void AdvColumnGrid1Click();
  void AdvColumnGrid2Click();
  void Button1Click();
  void Button2Click();
  void Button7Click();
  void Button3Click();
  void Button4Click();
  void Button6Click();
  void N1Click();
  void AdvColumnGrid4Click();
  void ComboBox10Change();
  void RequestTableRefresh();

  // The office in the panel, which the sales-notes window takes each time it becomes active.
  QString PanelOfficeDept() const;
  QString PanelOfficeCode() const;

 private:
  QHBoxLayout* buildSearch();
  void buildLists();
  QGroupBox* buildOfficePanel();
  QGroupBox* buildUserPanel();
  void buildLayout(QHBoxLayout* bar, QGroupBox* officeBox, QGroupBox* userBox);
  void bindPanels();
  void wire();

  template <typename Fetch>
  void listOffices(Fetch fetch);
  void loadOffice(int row);
  void listUsers(const QString& officeCode);
  void loadUser(int row);
  // After the clerk's own save, the office's list row and its state as listed are the office as stored.
  void showStoredOffice(qint64 no);
  // After the clerk's own 신규저장, the panel is the row as stored and names it.
  void showNewOffice(qint64 no);
  void showNewUser(qint64 no);
  // After the clerk's own delete of the office: its row leaves the list; the panels, the program users
  // (its logins went with it) and the notes list are emptied as an empty row loads them, and the office,
  // and the program user the panel held when it was one of those logins, are named as deleted here.
  void showOfficeDeleted(const OfficeStore::DeletePlan& plan, const FormEdit::Loaded& office);
  // After the clerk's own delete of the program user: the panel is emptied and names it as deleted here.
  void showUserDeleted(const FormEdit::Loaded& user);

  PanelBinding office_;
  PanelBinding user_;
  // Each listed office and program user as its list read it, and the one each panel shows: a save writes
  // only over that.
  FormEdit::LoadedRows listedOffices_, listedUsers_;
  FormEdit::Loaded officeLoaded_, userLoaded_;
  // The office and the program user this console deleted last, while their panel has loaded no other since:
  // a 수정 or 삭제 then names the row as deleted here.
  FormEdit::Loaded deletedOffice_, deletedUser_;
  // Each listed request as the list read it: a mark is written only over that.
  FormEdit::LoadedRows listedRequests_;
};

extern QPointer<TfrmAdminMng> frmAdminMng;
