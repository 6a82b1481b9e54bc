/*
 * Holds the updater's rules with no window code: comparing the stored release with a file version,
 * walking a remote listing into names and sizes within depth and count limits, choosing where each
 * download lands, fetching and checking files against the release list, and moving a staged
 * release into place with rollback. A part file that fails FetchVerified or CheckProgramVersion is
 * deleted, and a CommitStaged failure puts back what it had replaced.
 */
#include "updater/UpdateLogic.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/AppError.h"
#include "platform/LaunchTokens.h"
#include "platform/ProgramFile.h"
#include "platform/ServiceSettings.h"
#include "platform/Settings.h"
#include "platform/VersionInfo.h"

namespace Updater {
namespace {

bool allDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (const QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Two digit runs as numbers of any length: -1, 0 or 1.
int compareNumbers(QString a, QString b) {
  while (a.startsWith(u'0')) a.remove(0, 1);
  while (b.startsWith(u'0')) b.remove(0, 1);
  // With leading zeros stripped, a longer run is the larger number: "010" against "9" compares
  // "10" with "9" and gives 1; an empty or all-zero run equals zero, so a missing part counts as
  // 0.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool allParts(const QStringList& parts) {
  for (const QString& p : parts)
    if (!allDigits(p)) return false;
  return true;
}

// A server's name as it may be shown: control characters as "?".
QString shown(const QString& name) {
  QString out = name;
  for (QChar& c : out)
    if (c < u' ' || c == QChar(0x7F)) c = u'?';
  return out;
}

}  // namespace

QString DotlessVersion(const QString& fileVersion) {
  QString s = fileVersion;
  for (qsizetype dot = s.indexOf(u'.'); dot >= 0; dot = s.indexOf(u'.')) s = s.left(dot) + s.mid(dot + 1, 20);
  return s;
}

bool StoredVersionIsNewer(const QString& stored, const QString& fileVersion) {
  if (stored.isEmpty()) return false;
  const QStringList s = stored.split(u'.'), f = fileVersion.split(u'.');
  if (s.size() > 1 && allParts(s) && allParts(f)) {
    for (qsizetype i = 0; i < qMax(s.size(), f.size()); ++i) {
      const int c = compareNumbers(i < s.size() ? s[i] : QString(), i < f.size() ? f[i] : QString());
      if (c != 0) return c > 0;
    }
    return false;
  }
  const QString local = DotlessVersion(fileVersion);
  if (allDigits(stored) && allDigits(local)) return compareNumbers(stored, local) > 0;
  return QString::compare(stored, local, Qt::CaseSensitive) > 0;
}

bool IsReleaseVersion(const QString& version) {
  const QStringList parts = version.split(u'.');
  return allParts(parts);
}

bool NamesRelease(const QString& version, const QString& release) {
  if (version.isEmpty() || release.isEmpty()) return false;
  const QStringList v = version.split(u'.'), r = release.split(u'.');
  if (allParts(v) && allParts(r)) {
    if (v.size() > 1) {
      if (v.size() != r.size()) return false;
      for (qsizetype i = 0; i < v.size(); ++i)
        if (compareNumbers(v[i], r[i]) != 0) return false;
      return true;
    }
    return compareNumbers(version, DotlessVersion(release)) == 0;
  }
  return version == release;
}

bool IsSafeName(const QString& name) {
  // Path segments and listed names must all pass this; besides separators, control characters and
  // DEL, it refuses the names for the current and parent folder.
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c < u' ' || c == QChar(0x7F)) return false;
  return true;
}

namespace {
// A release tree is a program with a few folders of data; a listing past these is no release, and
// following it would fill the disk with folders or the stack with calls.
constexpr int kMaxTreeDepth = 16;
constexpr qsizetype kMaxTreeEntries = 20000;

void Walk(const std::function<QList<FtpEntry>(const QString&)>& list, const QString& start, QStringList& names,
          QStringList& sizes, const std::function<void(const QString&)>& nowWork, int depth, qsizetype& seen) {
  // Depth is checked before listing, so a folder more than 16 levels down is never requested.
  if (depth > kMaxTreeDepth)
    throw AppError(QStringLiteral("서버 목록의 폴더가 너무 깊습니다: %1").arg(shown(start)));
  const QList<FtpEntry> entries = list(start);
  // seen is shared by the whole walk, so the 20000 limit counts entries over all folders together,
  // not per folder.
  seen += entries.size();
  if (seen > kMaxTreeEntries)
    throw AppError(QStringLiteral("서버 목록이 너무 깁니다 (%1개 넘음): %2").arg(kMaxTreeEntries).arg(shown(start)));
  // Every name of a listing is checked before any is used, so one bad name stops the walk before
  // that folder's files or subfolders are recorded.
  for (const FtpEntry& e : entries)
    if (e.kind != FtpEntry::Kind::Other && !IsSafeName(e.name))
      throw AppError(QStringLiteral("서버 목록의 이름을 받아들일 수 없습니다: %1%2").arg(start, shown(e.name)));
  for (qsizetype i = entries.size() - 1; i >= 0; --i) {
    const FtpEntry& e = entries[i];
    if (e.kind == FtpEntry::Kind::File) {
      if (nowWork) nowWork(e.name);
      names << start + e.name;
      // An unknown (negative) size is kept as an empty string, so names and sizes stay
      // index-aligned.
      sizes << (e.size >= 0 ? QString::number(e.size) : QString());
    } else if (e.kind == FtpEntry::Kind::Folder) {
      Walk(list, start + e.name + u'/', names, sizes, nowWork, depth + 1, seen);
    }
  }
}
}  // namespace

void WalkTree(const std::function<QList<FtpEntry>(const QString&)>& list, const QString& start, QStringList& names,
              QStringList& sizes, const std::function<void(const QString&)>& nowWork) {
  qsizetype seen = 0;
  Walk(list, start, names, sizes, nowWork, 0, seen);
}

void MakeFoldersFor(const QString& localRoot, const QString& file, QStringList& made) {
  const QString root = QDir(localRoot).absolutePath();
  const QString folder = QFileInfo(file).absolutePath();
  if (folder == root || !folder.startsWith(root + u'/')) return;
  QString path = root;
  for (const QString& part : folder.mid(root.size() + 1).split(u'/')) {
    path += u'/' + part;
    // Existing folders are passed over and only new ones enter made, so RemoveMadeFolders deletes
    // nothing that was already there; on a mkdir failure made already lists the folders created so
    // far.
    if (QFileInfo(path).isDir()) continue;
    if (!QDir().mkdir(path)) throw AppError(QStringLiteral("폴더를 만들 수 없습니다: %1").arg(path));
    made << path;
  }
}

void RemoveMadeFolders(const QStringList& made) {
  // Deepest first, because rmdir only removes an empty folder.
  for (auto it = made.crbegin(); it != made.crend(); ++it) QDir().rmdir(*it);
}

QString WaitingMainFile() { return Launch::mainProgramFile() + QStringLiteral(".temp"); }

QString DownloadTarget(const QString& remotePath, const QString& localPath) {
  // Only the main program at the tree's top, "/" plus its name, gets ".temp", so it waits beside
  // the running copy until InstallAndRestart renames it in.
  return remotePath == u'/' + Launch::mainProgramFile() ? localPath + QStringLiteral(".temp") : localPath;
}

bool IsProgramFile(const QString& remotePath) {
  for (const QString& name : {Launch::mainProgramFile(), Launch::updaterFile(), Launch::waitingUpdaterFile()})
    if (remotePath == u'/' + name) return true;
  return false;
}

QString InstalledProgram(const QString& remotePath, const QString& localRoot) {
  if (remotePath == u'/' + Launch::mainProgramFile()) return QDir(localRoot).filePath(Launch::mainProgramFile());
  if (remotePath == u'/' + Launch::updaterFile() || remotePath == u'/' + Launch::waitingUpdaterFile())
    return QDir(localRoot).filePath(Launch::updaterFile());
  return {};
}

void RemoveStaleParts(const QString& localRoot) {
  // Links are not followed into other folders; a link named ".part" goes itself.
  QDirIterator it(localRoot, {QStringLiteral("*.part")}, QDir::Files | QDir::System | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) QFile::remove(it.next());
}

// 120 seconds plus one per 32 KiB, capped at a day: 10485760 bytes gives 120 + 320 = 440, and a
// negative size gives 120.
int FileDeadlineSec(qint64 size) { return int(qMin<qint64>(120 + qMax<qint64>(size, 0) / 32768, 24 * 3600)); }

void FetchVerified(Ftp& ftp, const QString& remotePath, const QString& part, const ManifestEntry& entry,
                   const Ftp::Progress& progress) {
  const qint64 got = ftp.retrieve(remotePath, part, progress, entry.size, FileDeadlineSec(entry.size));
  QString problem;
  // Size is checked before hashing, so a download of the wrong length is refused without reading
  // it; either way the part is removed and no unchecked file stays.
  if (got != entry.size)
    problem = QStringLiteral("%1: 받은 크기(%2)가 서명된 크기(%3)와 다릅니다.").arg(remotePath).arg(got).arg(entry.size);
  else if (FileSha256(part) != entry.sha256)
    problem = QStringLiteral("%1: 받은 내용이 서명된 릴리스 목록과 다릅니다.").arg(remotePath);
  if (!problem.isEmpty()) {
    QFile::remove(part);
    throw AppError(problem);
  }
}

void CheckProgramVersion(const QString& remotePath, const QString& part, const QString& release) {
  TVersionInfo info;
  ExeGetFileVersionInfo(part, info);
  // The downloaded program's own file version must name the list's release, with NamesRelease's
  // tolerance of leading zeros.
  if (NamesRelease(info.FileVersion, release)) return;
  QFile::remove(part);
  throw AppError(QStringLiteral("%1: 받은 프로그램의 버전(%2)이 릴리스 목록의 버전(%3)과 다릅니다.")
                     .arg(remotePath, info.FileVersion.isEmpty() ? QStringLiteral("없음") : info.FileVersion, release));
}

void CommitStaged(const QList<StagedFile>& files) {
  namespace fs = std::filesystem;
  auto path = [](const QString& p) { return fs::path(p.toStdU16String()); };
  // Each replaced file is kept under a second name until every file is in, so that a failure half-way
  // puts the old release back whole instead of leaving new data beside old programs.
  struct Moved {
    fs::path target, kept;  // kept empty: the target did not exist before
  };
  QList<Moved> moved;
  auto undo = [&] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      std::error_code ec;
      if (it->kept.empty())
        fs::remove(it->target, ec);
      else
        fs::rename(it->kept, it->target, ec);
    }
  };
  try {
    // Data files go in on the first pass and programs on the second, so no program changes until
    // every data file is in.
    for (const bool programs : {false, true}) {
      for (const StagedFile& f : files) {
        // For a program the part's mode is set before its rename, so it never sits under its final
        // name without that mode.
        if (f.program != programs) continue;
        // A program keeps the mode of the one it stands for, so that whoever could start it still can.
        if (f.program && ::chmod(QFile::encodeName(f.part).constData(), mode_t(ProgramFile::modeOf(f.modeOf))) != 0)
          throw AppError(QStringLiteral("%1 파일에 실행 권한을 줄 수 없습니다.").arg(f.part));
        const fs::path target = path(f.target);
        fs::path kept;
        std::error_code ec;
        // symlink_status does not follow links, so only a regular file gets a kept name; a link or
        // a missing target is simply replaced or created.
        if (fs::is_regular_file(fs::symlink_status(target, ec))) {
          kept = path(f.target + QStringLiteral(".old"));
          // A leftover ".old" is cleared first, since create_hard_link fails on an existing name;
          // a copy serves where hard links are refused.
          fs::remove(kept, ec);
          // A second name for the old file: the target is never missing meanwhile.
          fs::create_hard_link(target, kept, ec);
          if (ec) fs::copy_file(target, kept, fs::copy_options::overwrite_existing, ec);
          if (ec) throw AppError(QStringLiteral("%1: %2").arg(f.target, QString::fromLocal8Bit(ec.message())));
        }
        fs::rename(path(f.part), target, ec);
        if (ec) {
          if (!kept.empty()) fs::remove(kept, ec);
          throw AppError(QStringLiteral("%1: %2").arg(f.target, QString::fromLocal8Bit(ec.message())));
        }
        // Recorded only after the rename succeeds, so undo touches only targets that were really
        // replaced or created.
        moved.append({target, kept});
      }
    }
  } catch (...) {
    undo();
    throw;
  }
  // Reached only when every file is in; the ".old" names are then dropped, ignoring failures.
  for (const Moved& m : moved) {
    std::error_code ec;
    if (!m.kept.empty()) fs::remove(m.kept, ec);
  }
}

void DiscardStaged(const QList<StagedFile>& files) {
  for (const StagedFile& f : files) QFile::remove(f.part);
}

UpdateSettings UpdateSettings::read() {
  const Settings& s = Settings::instance();
  UpdateSettings u;
  u.ftp.host = s.value(QStringLiteral("update/host")).trimmed();
  // An empty update host falls back to the host of the database settings.
  if (u.ftp.host.isEmpty()) u.ftp.host = DbParams::fromSettings().host;
  u.ftp.port = s.intValue(QStringLiteral("update/port"), 18094);
  u.ftp.user = s.value(QStringLiteral("update/user")).trimmed();
  if (u.ftp.user.isEmpty()) u.ftp.user = QStringLiteral("folioark_vorevaro");
  u.ftp.password = s.value(QStringLiteral("update/password"));
  u.ftp.caFile = s.value(QStringLiteral("update/ca_file")).trimmed();
  u.publicKey = s.value(QStringLiteral("update/public_key")).trimmed();
  return u;
}

QString MissingSettingText(const QString& sectionKey) { return ServiceSettings::MissingText(sectionKey); }

}  // namespace Updater
