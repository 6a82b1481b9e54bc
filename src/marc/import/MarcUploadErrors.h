#pragma once
// The error boxes of the MARC import, which it installs for the whole program: each kind of error gets
// its own Korean text and title.
#include <QString>
#include <exception>

namespace MarcUpload {

struct ErrorBox {
  QString text;
  QString title;
};

// The box for an error: a database failure, a range, overflow, memory or floating-point error, or any
// other error with its own message.
ErrorBox MapError(const std::exception& e);

// Beeps and shows the box of MapError. Uses nothing of any window, so it may stay installed as the
// program's handler of errors that escape a handler.
void MyException(const std::exception& e);
// The same for a failure that is no std::exception: UnknownErrorText() titled "예기치 않은 에러", with
// what the window adds, if anything, below it.
void ShowUnknownFailure(const QString& detail);

}  // namespace MarcUpload
