#pragma once
// The reading-portal window: an embedded browser that opens the portal's login page for a school and
// logs in once with the school's id and password.
#include <QPointer>
#include <QString>

#include "app/WorkWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWebEngineView;

class TfrmDlsWork : public WorkWindow {
  Q_OBJECT
 public:
  // region decides whether the login page opens ("서울" only); id and password (in the clear) fill
  // its form once. loginPage is the page's full address.
  TfrmDlsWork(const QString& region, const QString& id, const QString& password, const QString& loginPage,
              QWidget* parent = nullptr);
  ~TfrmDlsWork() override;

  QComboBox* ComboBox1;
  QLineEdit* Edit1;
  QCheckBox* CheckBox1;
  QPushButton* Button1;
  QWebEngineView* WebBrowser1;

  // Documents the browser finished loading (the top-level document only).
  int documentsCompleted() const { return completed_; }
  // True once the login script ran (whether or not the page held the form).
  bool loginRan() const { return loginRan_; }
  // True when the page's renderer process ended abnormally.
  bool rendererGone() const { return rendererGone_; }
  QString address() const;

  // The login page of the portal: the settings' portal/base_url + "/r/reading/member/loginForm.jsp".
  static QString LoginPage();
  // The script that fills "s_id" and "s_pwd" and submits "loginFrm"; it does nothing unless all three
  // are there and "loginFrm" is a form. Its value tells whether it submitted.
  static QString LoginScript(const QString& id, const QString& password);

 signals:
  void documentCompleted(int count);

 private:
  void WebBrowser1DocumentComplete(bool ok);

  QString id_, password_;
  int completed_ = 0;
  bool loginRan_ = false;
  bool rendererGone_ = false;
  QMetaObject::Connection loginHook_;
};

extern QPointer<TfrmDlsWork> frmDlsWork;

// Shows the open portal window, or creates it for the school at height 1083 and width 1723.
TfrmDlsWork* OpenDlsWork(const QString& region, const QString& id, const QString& password);
