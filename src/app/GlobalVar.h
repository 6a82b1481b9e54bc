#pragma once
// Who is logged in. Written once by the login, read everywhere.
#include <QString>

struct TLoginContext {
  quint8 LoggedIn = 0;
  QString UserId;
  QString AdminLevel;  // digits; readers convert it
  QString UserName;
  QString OfficeCode;
  QString OfficeName;

  void clear() { *this = TLoginContext{}; }
};

extern TLoginContext LoginContext;

// The maker's own office, which sees the rows of every office.
inline const QString kMakerOffice = QStringLiteral("haneul");
