#pragma once
// The login window and the checks behind it.
#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SqlConnection;

// The program-user row a login found, as stored.
struct LoginRow {
  qint64 no = 0;
  QString id, password, adminLevel, name, officeCode, officeDept;
};

struct LoginCheck {
  bool ok = false;
  QString message;  // what the user is told when not ok
  LoginRow row;
};

// Checks a typed id and password (as typed; they are trimmed here) against this program's user rows.
LoginCheck CheckLogin(SqlConnection& c, const QString& typedId, const QString& typedPassword);
// After a login on a row that still holds its password in clear, stores it hashed instead.
void RehashPlainPassword(SqlConnection& c, const LoginRow& row, const QString& password);
// Puts a waiting new updater in place of the old one by one rename, made executable (0755); the old one
// stays when that fails. Only a regular file is taken (never a link). True when a new updater went in.
bool SwapWaitingUpdater(const QString& programDir);

class TLogin : public QDialog {
  Q_OBJECT
 public:
  explicit TLogin(QWidget* parent = nullptr);

  QLabel* Label6 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* OKBtn = nullptr;

  // Folder of the program files (the waiting updater is looked for there).
  QString ProgramDir;

  void OKBtnClick();
  void FormCreate();
  void FormClose();

  void done(int r) override;
};

extern QPointer<TLogin> Login;
