#include "marc/import/MarcUploadFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"

namespace MarcUpload {

// ---- exports ----

const QStringList& DownFormatItems() {
  static const QStringList items{QStringLiteral("ANSI"), QStringLiteral("UNICODE(default)"), QStringLiteral("UTF-16")};
  return items;
}

QString DownFormatMessage(DownFormat format) {
  switch (format) {
    case DownFormat::Ansi: return QStringLiteral("저장 파일 타입은 Ansi 입니다.");
    case DownFormat::Unicode: return QStringLiteral("저장 파일 타입은 Unicode 입니다.");
    case DownFormat::Utf16: return QStringLiteral("저장 파일 타입은 UTF16 입니다.");
  }
  return {};
}

ExportBytes IsoFile(const QStringList& records, DownFormat format, const QList<int>& rowNumbers) {
  ExportBytes out;
  QString text;
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (records[i].isEmpty()) continue;
    auto refuse = [&](const QString& why) {
      const int row = i < rowNumbers.size() ? rowNumbers[i] : static_cast<int>(i + 1);
      throw AppError(QStringLiteral("%1번 행: %2").arg(row).arg(
          why.isEmpty() ? QStringLiteral("ISO 2709 레코드를 만들 수 없습니다.") : why));
    };
    if (format == DownFormat::Ansi) {
      const ATMARC r(records[i]);
      if (r.MarcStr().isEmpty()) refuse(r.IsoError());
      int missing = 0;
      out.bytes += TextCodec::toAnsi(r.MarcStr(), &missing);
      out.unmappable += missing;
    } else {
      const TMARC r(records[i]);
      if (r.MarcStr().isEmpty()) refuse(r.IsoError());
      text += r.MarcStr();
    }
  }
  if (format != DownFormat::Ansi) out.bytes = TextCodec::encode(text, TextCodec::Encoding::Utf16LE);
  return out;
}

QString ProofSheet(const QStringList& records) {
  QString sheet;
  for (const QString& r : records) {
    QString t = Trim(r);
    t.chop(1);
    sheet += QStringLiteral("\r\n\r\n") + t + u'&';
  }
  return sheet;
}

ExportBytes EncodeText(const QString& text, DownFormat format) {
  ExportBytes out;
  if (format == DownFormat::Ansi)
    out.bytes = TextCodec::toAnsi(text, &out.unmappable);
  else
    out.bytes = TextCodec::encode(text, TextCodec::Encoding::Utf16LE);
  return out;
}

QString UnmappableNote(int unmappable) {
  if (unmappable <= 0) return {};
  return QStringLiteral("ANSI(CP949)에 없는 문자 %1자는 \"?\"로 저장되었습니다.").arg(unmappable);
}

QString DownloadDoneText(int unmappable) {
  const QString note = UnmappableNote(unmappable);
  return QStringLiteral("다운로드 완료") + (note.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + note);
}

QString WithSuffix(const QString& name, const QString& suffix) {
  return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

QString ChooseExportFile(const QString& folder, const QString& filter, const QString& suffix,
                         const QString& existsQuestion) {
  const QString name = Dialogs::saveFileName(QString(), folder, filter);
  if (name.isEmpty()) return {};
  const QString path = WithSuffix(name, suffix);
  return !QFileInfo::exists(path) || Dialogs::questionDefaultNo(existsQuestion) ? path : QString();
}

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    throw AppError(FileErrors::cannotCreate(path, FileErrors::reason(f)));
  if (f.write(bytes) != bytes.size() || !f.commit())
    throw AppError(FileErrors::cannotWrite(path, FileErrors::reason(f)));
}

// ---- logs ----

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }
QString ProgramFileName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

QString ProcessLogPath() { return ProgramFolder() + u'/' + ProgramFileName() + QStringLiteral("_process.log"); }

QString ErrorLogPath(const QDate& day) {
  const QString date = QStringLiteral("%1년%2월%3일")
                           .arg(day.year(), 4, 10, QLatin1Char('0'))
                           .arg(day.month(), 2, 10, QLatin1Char('0'))
                           .arg(day.day(), 2, 10, QLatin1Char('0'));
  return ProgramFolder() + u'/' + ProgramFileName() + u'_' + date + QStringLiteral(".log");
}

QString LogSeparator() { return QString(81, u'-'); }

QString ProcessLogLine(const QDateTime& now, const QString& description) {
  return u'[' + FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), now) + QStringLiteral("] / ") + description;
}

QString ErrorLogLine(const QDateTime& now, const QString& fileName, const QString& error) {
  return u'[' + FormatDateTime(QStringLiteral("yyyy:mm:dd:hh:nn"), now) + QStringLiteral("][") + fileName +
         QStringLiteral("] /") + QStringLiteral(" 데이타 저장오류 -") + error;
}

void LogFile::ensureExists() const {
  if (QFile::exists(path_)) return;
  QFile f(path_);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
    throw AppError(FileErrors::cannotCreate(path_, FileErrors::reason(f)));
}

void LogFile::append(const QStringList& lines) const {
  QFile f(path_);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
    throw AppError(FileErrors::cannotOpen(path_, FileErrors::reason(f)));
  const QByteArray bytes = TextCodec::toAnsi(JoinLines(lines));
  if (f.write(bytes) != bytes.size())
    throw AppError(FileErrors::cannotWrite(path_, FileErrors::reason(f)));
}

QString LogFile::tail(qint64 maxBytes) const {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const qint64 size = f.size();
  if (size <= maxBytes) return TextCodec::fromAnsi(f.readAll());
  f.seek(size - maxBytes);
  QByteArray bytes = f.read(maxBytes);
  // From the first whole line: a line break never occurs inside a CP949 character.
  const qsizetype lf = bytes.indexOf('\n');
  bytes.remove(0, lf < 0 ? 0 : lf + 1);
  return TextCodec::fromAnsi(bytes);
}

// ---- folders ----

const QList<FileType>& FileTypes() {
  static const QList<FileType> types{
      {QStringLiteral("Marc(*.mrc, *.mac,*.dat)"), QStringLiteral("*.mrc;*.mac;*.dat")},
      {QStringLiteral("Text(*.txt)"), QStringLiteral("*.txt")},
      {QStringLiteral("All files (*.*)"), QStringLiteral("*")},
  };
  return types;
}

QStringList FilesIn(const QString& folder, const QString& mask) {
  QStringList patterns;
  for (const QString& p : mask.split(u';', Qt::SkipEmptyParts)) patterns << Trim(p);
  QDir dir(folder);
  dir.setNameFilters(patterns);
  dir.setFilter(QDir::Files | QDir::Hidden);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

QStringList FoldersIn(const QString& folder) {
  QDir dir(folder);
  dir.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

bool FirstLineIsEmpty(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw AppError(FileErrors::cannotOpen(path, FileErrors::reason(f)));
  constexpr qint64 kChunk = 64 * 1024;
  QByteArray chunk = f.read(kChunk);
  const TextCodec::Encoding bom = TextCodec::detectBom(chunk);
  const bool wide = bom == TextCodec::Encoding::Utf16LE || bom == TextCodec::Encoding::Utf16BE;
  qsizetype at = TextCodec::bomLength(bom);
  // Blanks (up to U+0020) until the first line break or the end of the file.
  for (;;) {
    if (wide) {
      for (; at + 1 < chunk.size(); at += 2) {
        const unsigned lo = uchar(chunk[at]), hi = uchar(chunk[at + 1]);
        const unsigned u = bom == TextCodec::Encoding::Utf16LE ? lo | hi << 8 : hi | lo << 8;
        if (u == '\r' || u == '\n') return true;
        if (u > 0x20) return false;
      }
    } else {
      for (; at < chunk.size(); ++at) {
        const unsigned c = uchar(chunk[at]);
        if (c == '\r' || c == '\n') return true;
        if (c > 0x20) return false;
      }
    }
    if (f.atEnd()) return true;
    chunk = chunk.mid(at) + f.read(kChunk);
    at = 0;
    if (f.error() != QFileDevice::NoError)
      throw AppError(FileErrors::cannotRead(path, FileErrors::reason(f)));
  }
}

}  // namespace MarcUpload
