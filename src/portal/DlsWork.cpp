/*
 * Builds the portal window: a bar with a combo box, a line edit, a check box and a button, above
 * an embedded browser that takes the rest of the height. Only for the kSeoul region does the
 * constructor load the login page and hook the first loadFinished report to
 * WebBrowser1DocumentComplete, which runs LoginScript with the stored id and password and then
 * wipes the password. Every loadFinished report raises the completed count and emits
 * documentCompleted, and an abnormal renderer end sets rendererGone_. OpenDlsWork reuses an open
 * window, and for kSeoul checks the portal address in the settings, before it creates one.
 */
#include "portal/DlsWork.h"

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "app/FormUtil.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"

// A QPointer, so it reads null once the window is destroyed; OpenDlsWork sets it.
QPointer<TfrmDlsWork> frmDlsWork;

namespace {
const QString kSeoul = QStringLiteral("서울");
const QString kBaseKey = QStringLiteral("portal/base_url");
}  // namespace

TfrmDlsWork::TfrmDlsWork(const QString& region, const QString& id, const QString& password, const QString& loginPage,
                         QWidget* parent)
    : WorkWindow(parent), id_(id), password_(password) {
  setWindowTitle(QStringLiteral("DLS Work"));
  resize(1723, 1083);
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems({QStringLiteral("roz"), QStringLiteral("하늘소프트")});
  ComboBox1->setCurrentIndex(0);
  Edit1 = new QLineEdit(this);
  CheckBox1 = new QCheckBox(QStringLiteral("10자리"), this);
  Button1 = new QPushButton(QStringLiteral("검색"), this);
  WebBrowser1 = new QWebEngineView(this);

  auto* bar = new QHBoxLayout;
  bar->addWidget(ComboBox1);
  bar->addWidget(Edit1);
  bar->addWidget(CheckBox1);
  bar->addWidget(Button1);
  bar->addStretch();
  auto* root = new QVBoxLayout(this);
  root->addLayout(bar);
  root->addWidget(WebBrowser1, 1);

  // The count goes up before the emit, so the first report carries 1; failed loads count too,
  // since the bool is ignored.
  connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool) {
    emit documentCompleted(++completed_);
  });
  connect(WebBrowser1->page(), &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            // Once set, the flag is never cleared, not even by a later load.
            if (status != QWebEnginePage::NormalTerminationStatus) rendererGone_ = true;
          });
  // Any other region gets no hook and loads nothing, so password_ is held until the destructor
  // wipes it.
  if (region != kSeoul) return;
  // loadFinished reports the top-level document only; the hook goes at its first report, so the
  // login runs once per window, also when the portal's next page completes.
  loginHook_ = connect(WebBrowser1, &QWebEngineView::loadFinished, this, &TfrmDlsWork::WebBrowser1DocumentComplete);
  // The load comes after the connect, so the hook cannot miss the first report.
  WebBrowser1->load(QUrl(loginPage));
}

// Overwrites the characters before the string is freed; after a login the string is already empty
// and this does nothing.
TfrmDlsWork::~TfrmDlsWork() { password_.fill(QChar(u'\0')); }

QString TfrmDlsWork::address() const { return WebBrowser1->url().toString(); }

// Trailing slashes go, so a base of "a/" or "a//" gives "a/r/reading/...". A value that is empty,
// blank or only slashes yields an empty string, which OpenDlsWork reports.
QString TfrmDlsWork::LoginPage() {
  QString base = Settings::instance().value(kBaseKey).trimmed();
  while (base.endsWith(u'/')) base.chop(1);
  if (base.isEmpty()) return {};
  return base + QStringLiteral("/r/reading/member/loginForm.jsp");
}

// For example, id "x" and password "y" become ["x","y"], which the script receives as v.
QString TfrmDlsWork::LoginScript(const QString& id, const QString& password) {
  // The values travel as JSON literals, so no quote or backslash in them can change the script.
  const QString args = QString::fromUtf8(QJsonDocument(QJsonArray{id, password}).toJson(QJsonDocument::Compact));
  return QStringLiteral(
             "(function (v) {"
             "  var form = document.getElementById('loginFrm');"
             "  var id = document.getElementById('s_id');"
             "  var pwd = document.getElementById('s_pwd');"
             "  if (!form || !id || !pwd || !(form instanceof HTMLFormElement)) return false;"
             "  id.setAttribute('value', v[0]); id.value = v[0];"
             "  pwd.setAttribute('value', v[1]); pwd.value = v[1];"
             "  HTMLFormElement.prototype.submit.call(form);"
             "  return true;"
             "})(%1)")
      .arg(args);
}

// The hook is cut first, so no later report runs the login again. The failed-load flag is ignored,
// so even a failed first load gets the one attempt.
void TfrmDlsWork::WebBrowser1DocumentComplete(bool) {
  disconnect(loginHook_);
  loginRan_ = true;
  // The script runs in a world of its own: the page's scripts cannot see or replace it.
  WebBrowser1->page()->runJavaScript(LoginScript(id_, password_), QWebEngineScript::ApplicationWorld);
  password_.fill(QChar(u'\0'));
  password_.clear();
}

// An open window is brought forward as it stands; the region, id and password given here are not
// applied to it.
TfrmDlsWork* OpenDlsWork(const QString& region, const QString& id, const QString& password) {
  if (TfrmDlsWork* open = FindOpenForm<TfrmDlsWork>()) {
    BringForward(open);
    return open;
  }
  QString page;
  // For any other region the page stays empty, and the constructor never loads it.
  if (region == kSeoul) {
    page = TfrmDlsWork::LoginPage();
    if (page.isEmpty()) {
      Dialogs::message(QStringLiteral("설정 파일 %1 의 [portal] base_url 에 DLS 주소가 없습니다.")
                           .arg(Settings::instance().path()));
      return nullptr;
    }
  }
  // The browser's helper processes refuse to run as root inside their sandbox.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  HourGlass wait;
  auto* form = new TfrmDlsWork(region, id, password, page);
  frmDlsWork = form;
  form->resize(1723, 1083);
  form->show();
  return form;
}
