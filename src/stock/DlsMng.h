#pragma once
// The register of client schools of the school-library reading portal, and the door to the portal
// login window.
#include <QPointer>
#include <functional>

#include "app/Panel.h"
#include "app/WorkWindow.h"
#include "platform/Dialogs.h"
#include "stock/DlsMngLogic.h"

class Grid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmDlsMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmDlsMng(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12;
  QCheckBox* CheckBox1;
  QComboBox *ComboBox1, *ComboBox2, *ComboBox3;
  QPlainTextEdit* Memo1;
  QPushButton *Button5, *Button1, *Button2, *Button3, *Button4;

  // Opens the portal login window for a school. Set by the program when it carries the embedded
  // browser; unset, "D    L   S Work" says the window is not in this build.
  std::function<void(const DlsMng::PortalAccount&)> openPortal;

  void Button5Click();
  void AdvColumnGrid1DblClick(int row);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();

  // The idx of the school loaded into the edit panel (empty before the first load).
  QString loadedIdx() const { return loadedIdx_; }

 private:
  void buildPanel();
  void buildGrid();
  void buildLayout();
  void wire();
  bool confirm(const QString& question, Dialogs::Default byDefault = Dialogs::Default::Yes);
  bool needLoaded();

  QWidget* panel_ = nullptr;
  PanelBinding binding_;
  QString loadedIdx_;
  FormEdit::Loaded loaded_;  // the school as the panel loaded it: an update writes only over that
};

extern QPointer<TfrmDlsMng> frmDlsMng;
