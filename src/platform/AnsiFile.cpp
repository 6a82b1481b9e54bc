#include "platform/AnsiFile.h"

#include <QFile>

#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/TextCodec.h"

namespace AnsiFile {
namespace {
int put(const QString& path, const QStringList& lines, QIODevice::OpenMode mode) {
  QString text;
  for (const QString& l : lines) text += l + QStringLiteral("\r\n");
  int unmappable = 0;
  const QByteArray bytes = TextCodec::toAnsi(text, &unmappable);
  QFile f(path);
  if (!f.open(mode) || f.write(bytes) != bytes.size())
    throw AppError(FileErrors::cannotCreate(path, FileErrors::reason(f)));
  return unmappable;
}
}  // namespace

int write(const QString& path, const QStringList& lines) {
  return put(path, lines, QIODevice::WriteOnly | QIODevice::Truncate);
}

int append(const QString& path, const QStringList& lines) {
  return put(path, lines, QIODevice::WriteOnly | QIODevice::Append);
}

QString read(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return TextCodec::fromAnsi(f.readAll());
}

QString unmappableMessage(int count) {
  if (count <= 0) return {};
  return QStringLiteral("CP949에 없는 글자 %1자는 \"?\"로 저장했습니다.").arg(count);
}

}  // namespace AnsiFile
