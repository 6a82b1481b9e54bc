#include "platform/WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include "platform/AppError.h"
#include "platform/FileErrors.h"

namespace WholeFile {
namespace {

AppError CannotCreate(const QString& path, const QString& why) {
  return AppError(FileErrors::cannotCreate(path, why));
}

// Unbuffered and written until a write fails outright: only then does the file tell the system's
// reason (no space left, say); a short write gives none.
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
    why = FileErrors::reason(f);
    f.cancelWriting();
  } else if (!f.commit()) {
    why = FileErrors::reason(f);
  }
  if (!why.isEmpty()) throw CannotCreate(path, why);
}

void append(const QString& path, QByteArrayView bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) throw CannotCreate(path, FileErrors::reason(f));
  const qint64 before = f.size();
  if (!writeAll(f, bytes)) {
    const QString why = FileErrors::reason(f);
    f.resize(before);
    throw CannotCreate(path, why);
  }
  f.close();
  if (f.error() != QFileDevice::NoError) throw CannotCreate(path, FileErrors::reason(f));
}

}  // namespace WholeFile
