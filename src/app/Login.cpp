/*
 * Runs the login dialog and the checks behind it. OKBtnClick passes the typed id and password to
 * CheckLogin, which reads this program's user rows joined to their office and accepts the first
 * row whose password matches. On success it installs a waiting updater, fills LoginContext, stores
 * a clear password hashed, stamps the last login and accepts. Every ending of the dialog goes
 * through done(), which closes the shared connection first.
 */
#include "app/Login.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

#include "platform/AppError.h"
#include "app/DM.h"
#include "app/FormEdit.h"
#include "platform/Dialogs.h"
#include "app/GlobalVar.h"
#include "platform/LaunchTokens.h"
#include "app/PasswordHash.h"
#include "platform/Process.h"
#include "platform/ProgramFile.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

// A QPointer, so it reads null once the dialog, which deletes itself on close, is gone.
QPointer<TLogin> Login;

namespace {
// The password box masks with "*".
class StarPasswordStyle : public QProxyStyle {
 public:
  // No base style is given, so it proxies the application's style; with the owner as parent it is
  // freed along with the edit box.
  explicit StarPasswordStyle(QObject* owner) : QProxyStyle(nullptr) { setParent(owner); }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    // Every other hint is left to the proxied style.
    if (hint == SH_LineEdit_PasswordCharacter) return u'*';
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

const QString kNoSuchId = QStringLiteral("등록된 아이디가 없습니다. 확인후 다시 Log in 해주세요.");

// A row logs in when its password matches: a hash is verified, a password still in clear is compared
// exactly, letter case included. `derived` tells whether a hash was worked out.
bool passwordMatches(const LoginRow& row, const QString& password, bool& derived) {
  if (PasswordHash::isHash(row.password)) {
    // derived is set only on this branch; a password stored in clear leaves it false.
    derived = true;
    return PasswordHash::verify(password, row.password);
  }
  // The stored value is trimmed here; the typed one already arrives trimmed from CheckLogin.
  return Trim(row.password) == password;
}
}  // namespace

LoginCheck CheckLogin(SqlConnection& c, const QString& typedId, const QString& typedPassword) {
  LoginCheck r;
  // These two checks look at the text as typed, before trimming.
  if (typedId.isEmpty()) {
    r.message = QStringLiteral("로그인 id를 입력하세요.");
    return r;
  }
  if (typedPassword.isEmpty()) {
    r.message = QStringLiteral("로그인 pass를 입력하세요.");
    return r;
  }
  const QString id = Trim(typedId);
  const QString password = Trim(typedPassword);
  c.open();
  // The join matches office rows by code, so a user row comes back once for each office row with
  // its code; ordering by a.no then b.no fixes which row is tried first.
  QSqlQuery q = c.query(QStringLiteral("select a.no, a.id, a.password, b.admin_level, a.name, a.officecode, a.officedept"
                                       " from folioark_user_prg a, folioark_user b where a.id = :id"
                                       " and a.officecode=b.officecode and a.toolname='S' order by a.no, b.no"),
                        {{QStringLiteral(":id"), id}});
  // The first row whose password matches counts. A wrong password, also one that differs only in
  // letter case, is told the same as an unknown id: a hash cannot tell the two apart.
  bool derived = false;
  while (q.next()) {
    LoginRow row;
    row.no = q.value(0).toLongLong();
    row.id = q.value(1).toString();
    row.password = q.value(2).toString();
    row.adminLevel = q.value(3).toString();
    row.name = q.value(4).toString();
    row.officeCode = q.value(5).toString();
    row.officeDept = q.value(6).toString();
    // A row with a blank id never logs in, even when its password would match.
    if (Trim(row.id).isEmpty()) continue;
    if (passwordMatches(row, password, derived)) {
      r.ok = true;
      r.row = row;
      return r;
    }
  }
  // A refusal costs one hash whether or not the id exists, so ids cannot be told apart by the time taken.
  if (!derived) PasswordHash::verifyDummy(password);
  r.message = kNoSuchId;
  return r;
}

void RehashPlainPassword(SqlConnection& c, const LoginRow& row, const QString& password) {
  // A row already holding a hash is left as it is.
  if (PasswordHash::isHash(row.password)) return;
  // A console of this station that holds the login's row takes the hash as the same password.
  FormEdit::OwnWrite rehashed(c, FormEdit::Table::ProgramUsers, QStringLiteral("로그인"));
  rehashed.before({QString::number(row.no)}, {QStringLiteral("PASSWORD")});
  // The update also requires the stored password to still equal the clear one read at login, so a
  // password changed elsewhere in between is not overwritten.
  c.exec(QStringLiteral("update folioark_user_prg set password = :hash"
                        " where no = :no and toolname = 'S' and password = :old"),
         {{QStringLiteral(":hash"), PasswordHash::hash(password)},
          {QStringLiteral(":no"), row.no},
          {QStringLiteral(":old"), row.password}});
  rehashed.after();
}

bool SwapWaitingUpdater(const QString& programDir) {
  const QString waiting = QDir(programDir).filePath(Launch::waitingUpdaterFile());
  const QString target = QDir(programDir).filePath(Launch::updaterFile());
  // A download does not carry the executable bits; the new updater must stay startable.
  return ProgramFile::moveInto(waiting, target, 0755);
}

TLogin::TLogin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Login"));
  setWindowTitle(QStringLiteral("Folioark한40ㅇ <하늘소프트>"));
  setStyleSheet(QStringLiteral("QDialog#Login { background-color: white; }"));
  // The dialog frees itself when closed.
  setAttribute(Qt::WA_DeleteOnClose);
  ProgramDir = Process::appDir();

  Label6 = new QLabel(QStringLiteral("Folioark Stock Manage Service\n재고관리 서비스"), this);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label6->setAlignment(Qt::AlignCenter);
  QFont big = Label6->font();
  // 1.4 times the default point size; 9 pt becomes 12.6 pt.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  Label6->setFont(big);

  Label4 = new QLabel(QStringLiteral("아이디"), this);
  Label5 = new QLabel(QStringLiteral("비밀번호"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setEchoMode(QLineEdit::Password);
  Edit2->setStyle(new StarPasswordStyle(Edit2));
  for (QLineEdit* e : {Edit1, Edit2}) {
    // Every letter typed or pasted is turned into lower case.
    connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
      const QString lower = t.toLower();
      // setText below fires textChanged again; the text is lower case by then, so this return ends
      // that second call.
      if (lower == t) return;
      const int pos = e->cursorPosition();
      e->setText(lower);
      // setText moves the cursor to the end, so the typing position is put back.
      e->setCursorPosition(pos);
    });
  }
  OKBtn = new QPushButton(QStringLiteral("log in"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  OKBtn->setAutoDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &TLogin::OKBtnClick);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(40, 40, 40, 40);
  grid->setVerticalSpacing(14);
  grid->addWidget(Label6, 0, 0, 1, 2);
  // Empty rows 1 and 5 take the spare height, keeping the fields between the title and the bottom
  // edge.
  grid->setRowStretch(1, 1);
  grid->addWidget(Label4, 2, 0);
  grid->addWidget(Edit1, 2, 1);
  grid->addWidget(Label5, 3, 0);
  grid->addWidget(Edit2, 3, 1);
  grid->addWidget(OKBtn, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
  setFixedSize(433, 369);
  // Focus goes to the id box once the widgets exist.
  FormCreate();
}

void TLogin::FormCreate() { Edit1->setFocus(); }

void TLogin::OKBtnClick() {
  try {
    SqlConnection& c = *DataModule2->SQLConnection1;
    // CheckLogin trims and refuses empty input itself; any refusal message is shown and the dialog
    // stays open.
    const LoginCheck check = CheckLogin(c, Edit1->text(), Edit2->text());
    if (!check.ok) {
      Dialogs::message(check.message);
      return;
    }
    const LoginRow& row = check.row;
    // The result is not checked, so a failed swap still lets the login go on.
    SwapWaitingUpdater(ProgramDir);
    // LoginContext is filled before the two writes below run.
    LoginContext.LoggedIn = 1;
    LoginContext.UserId = row.id;
    LoginContext.AdminLevel = row.adminLevel;
    LoginContext.UserName = row.name;
    LoginContext.OfficeCode = row.officeCode;
    LoginContext.OfficeName = row.officeDept;
    // Passes the same trimmed password CheckLogin matched, so the stored hash is of the text that
    // logged in.
    RehashPlainPassword(c, row, Trim(Edit2->text()));
    // Stamps every row with this id, program and office code, not only the matched row's number.
    c.exec(QStringLiteral("update folioark_user_prg set lastlogin = :uLlogin "
                          "where id = :uID and toolname='S' and  officecode = :uOfficecode "),
           {{QStringLiteral(":uID"), Trim(Edit1->text())},
            {QStringLiteral(":uLlogin"), Clock::now()},
            {QStringLiteral(":uOfficecode"), row.officeCode}});
    accept();
  } catch (const std::exception& e) {
    // Any exception from the check or the writes is shown as an error, and the dialog stays open.
    Dialogs::error(ExceptionMessage(e));
  }
}

void TLogin::FormClose() {
  // Closes the shared connection on every end of the dialog, accepted or not; a missing data
  // module or connection is skipped.
  if (DataModule2 && DataModule2->SQLConnection1) DataModule2->SQLConnection1->close();
}

void TLogin::done(int r) {
  // Runs before QDialog::done, so the connection is already closed when the dialog's result is
  // reported.
  FormClose();
  QDialog::done(r);
}
