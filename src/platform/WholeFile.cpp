#include "platform/WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include "platform/AppError.h"

namespace WholeFile {
namespace {

AppError CannotCreate(const QString& path, const QString& why) {
  return AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, why));
}

// Unbuffered and written until a write fails outright: only then does the file tell the system's
// reason ("No space left on device"); a short write says "Unknown error".
bool writeAll(QFileDevice& f, QByteArrayView bytes) {
  qint64 done = 0;
  for (qint64 n = 0; done < bytes.size(); done += n)
    if ((n = f.write(bytes.data() + done, bytes.size() - done)) <= 0) break;
  return done == bytes.size();
}

}  // namespace

void write(const QString& path, QByteArrayView bytes) {
  QSaveFile f(path);
  QString why;
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(f, bytes)) {
    why = f.errorString();
    f.cancelWriting();
  } else if (!f.commit()) {
    why = f.errorString();
  }
  if (!why.isEmpty()) throw CannotCreate(path, why);
}

void append(const QString& path, QByteArrayView bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) throw CannotCreate(path, f.errorString());
  const qint64 before = f.size();
  if (!writeAll(f, bytes)) {
    const QString why = f.errorString();
    f.resize(before);
    throw CannotCreate(path, why);
  }
  f.close();
  if (f.error() != QFileDevice::NoError) throw CannotCreate(path, f.errorString());
}

}  // namespace WholeFile
