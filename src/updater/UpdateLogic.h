#pragma once
// What the updater decides without its window: the version compare, the names it accepts from the
// server, the walk of the release tree, where each file lands, and its settings.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Ftp.h"
#include "updater/ReleaseManifest.h"

namespace Updater {

// Files at the top of the release tree that describe it and are not installed.
inline const QString kManifestFile = QStringLiteral("release.manifest");
inline const QString kSignatureFile = QStringLiteral("release.manifest.sig");

// The row of table VERSION that holds the main program's release.
inline const QString kVersionTarget = QStringLiteral("vorevaro");

// The file version with its dots taken out, as the VERSION row stores it (1.4.0.4 gives 1404): while
// a "." is left, the part before it followed by at most 20 characters of the part after it.
QString DotlessVersion(const QString& fileVersion);

// True when the stored release is newer than the main program's file version. Dotted releases
// compare part by part and digit runs as numbers (1.4.0.10 after 1.4.0.9); a release of digits only
// compares as a number with the dotless file version (10000 after 9999); anything else as text.
// An empty stored release is never newer; an empty file version is older than any release.
bool StoredVersionIsNewer(const QString& stored, const QString& fileVersion);

// A name from the server that may become one local file or folder name: not empty, not "." or "..",
// no "/" or "\", no control character.
bool IsSafeName(const QString& name);

// Walks the tree from start (a folder path beginning and ending with "/"): in each folder the
// entries from the last listed to the first, files appended to names (folder path + name) and their
// listed sizes in decimal digits to sizes, each subfolder created under localRoot (missing ones only,
// empty ones too) and walked where it is met. Links and other kinds are skipped. A name that is not
// safe is refused with AppError before anything of it is created.
void WalkTree(const std::function<QList<FtpEntry>(const QString&)>& list, const QString& localRoot,
              const QString& start, QStringList& names, QStringList& sizes,
              const std::function<void(const QString&)>& nowWork = {});

// The file a download of remotePath goes to at last: the main program at the top of the tree arrives
// under its waiting name (".temp" appended), every other file under its own.
QString DownloadTarget(const QString& remotePath, const QString& localPath);
// Where a download stays until it is verified.
inline QString PartPath(const QString& target) { return target + QStringLiteral(".part"); }
// The waiting main program ("Folioark_VorevAro.temp" here, ".exe.temp" on Windows).
QString WaitingMainFile();
// Gives a file its owner's run bit (downloads carry none), keeping its other permissions.
bool MakeRunnable(const QString& path);
// Whether a file of the tree at remotePath is one of the two programs, which must keep a run bit.
bool IsProgramFile(const QString& remotePath);

// Retrieves remotePath into part and checks its size and SHA-256 against its signed entry. On any
// failure (the transfer, a short file, other bytes) part is removed and AppError thrown.
void FetchVerified(Ftp& ftp, const QString& remotePath, const QString& part, const ManifestEntry& entry,
                   const Ftp::Progress& progress = {});

// A verified download waiting to move over its target.
struct StagedFile {
  QString part, target;
  bool program = false;  // gets the run bit
};
// Renames each part over its target, the programs last; the first failure puts back every file already
// replaced and is an AppError (the parts not yet moved stay for the caller to remove).
void CommitStaged(const QList<StagedFile>& files);
// Removes the parts that are still there.
void DiscardStaged(const QList<StagedFile>& files);

// The updater's settings ([update] of the settings file).
struct UpdateSettings {
  FtpParams ftp;
  QString publicKey;
  // Reads them; the FTP host defaults to the database server's.
  static UpdateSettings read();
};
// "The settings file <path> lacks [section] key" for a secret or key the program does not carry.
QString MissingSettingText(const QString& sectionKey);

}  // namespace Updater
