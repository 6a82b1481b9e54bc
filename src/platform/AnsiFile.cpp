/*
 * Plain text files in the ANSI code page: the lines are joined with a CR LF after each one,
 * including the last, and encoded through TextCodec. Writing and appending go through WholeFile
 * and both return how many characters could not be encoded. unmappableMessage turns that count
 * into the text shown to the user.
 */
#include "platform/AnsiFile.h"

#include <QFile>

#include "platform/TextCodec.h"
#include "platform/WholeFile.h"

namespace AnsiFile {
namespace {
QByteArray bytesOf(const QStringList& lines, int* unmappable) {
  QString text;
  for (const QString& l : lines) text += l + QStringLiteral("\r\n");
  return TextCodec::toAnsi(text, unmappable);
}
}  // namespace

int write(const QString& path, const QStringList& lines) {
  int unmappable = 0;
  WholeFile::write(path, bytesOf(lines, &unmappable));
  return unmappable;
}

int append(const QString& path, const QStringList& lines) {
  int unmappable = 0;
  WholeFile::append(path, bytesOf(lines, &unmappable));
  return unmappable;
}

QString read(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as an empty text, the same as an empty file.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return TextCodec::fromAnsi(f.readAll());
}

QString unmappableMessage(int count) {
  // No message for zero or a negative count, so callers can show the result only when it is not
  // empty.
  if (count <= 0) return {};
  return QStringLiteral("CP949에 없는 글자 %1자는 \"?\"로 저장했습니다.").arg(count);
}

}  // namespace AnsiFile
