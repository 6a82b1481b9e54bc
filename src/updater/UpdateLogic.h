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

// A release version as the signed list carries it: digit runs joined by single dots (1.4.0.11).
bool IsReleaseVersion(const QString& version);
// Whether a version (the VERSION row, or a program's file version) names the release of the signed
// list: part by part as numbers when it has dots, as the dotless form when it is digits only
// (14011 names 1.4.0.11), else as the same text.
bool NamesRelease(const QString& version, const QString& release);

// A name from the server that may become one local file or folder name: not empty, not "." or "..",
// no "/" or "\", no control character.
bool IsSafeName(const QString& name);

// Walks the tree from start (a folder path beginning and ending with "/"): in each folder the
// entries from the last listed to the first, files appended to names (folder path + name) and their
// listed sizes in decimal digits to sizes, each subfolder walked where it is met. Links and other
// kinds are skipped. A name that is not safe is refused with AppError. Nothing is made here: a folder
// comes only with a file installed into it (MakeFoldersFor).
void WalkTree(const std::function<QList<FtpEntry>(const QString&)>& list, const QString& start, QStringList& names,
              QStringList& sizes, const std::function<void(const QString&)>& nowWork = {});

// Makes the missing folders between localRoot (which exists) and the folder of file, a path below it;
// each one made is appended to made, outermost first. AppError when one cannot be made.
void MakeFoldersFor(const QString& localRoot, const QString& file, QStringList& made);
// Removes the folders of made that are empty, innermost first.
void RemoveMadeFolders(const QStringList& made);

// The file a download of remotePath goes to at last: the main program at the top of the tree arrives
// under its waiting name (".temp" appended), every other file under its own.
QString DownloadTarget(const QString& remotePath, const QString& localPath);
// Where a download stays until it is verified.
inline QString PartPath(const QString& target) { return target + QStringLiteral(".part"); }
// The waiting main program ("Folioark_VorevAro.temp" here, ".exe.temp" on Windows).
QString WaitingMainFile();
// Whether a file of the tree at remotePath is one of the two programs, which must keep a run bit.
bool IsProgramFile(const QString& remotePath);
// The installed program a program file of the tree at remotePath stands for (its mode is kept):
// the main program for the main program and for itself, the updater for the waiting updater and
// for itself. Empty for other files.
QString InstalledProgram(const QString& remotePath, const QString& localRoot);

// Removes the ".part" files (and links of that name) an earlier run left anywhere below localRoot:
// a run that was ended from outside keeps no half download, however large it grew.
void RemoveStaleParts(const QString& localRoot);

// How long one file may take: two minutes, and a second more for every 32 KB of it.
int FileDeadlineSec(qint64 size);

// Retrieves remotePath into part, stopping at its signed size and at its deadline, and checks its size
// and SHA-256 against its signed entry. On any failure (the transfer, a short or longer file, other
// bytes, the deadline) part is removed and AppError thrown.
void FetchVerified(Ftp& ftp, const QString& remotePath, const QString& part, const ManifestEntry& entry,
                   const Ftp::Progress& progress = {});
// Checks that a downloaded main program carries the version of the release it came with; AppError
// with both versions otherwise.
void CheckProgramVersion(const QString& remotePath, const QString& part, const QString& release);

// A verified download waiting to move over its target.
struct StagedFile {
  QString part, target;
  bool program = false;  // goes in with the mode of modeOf (0755 when that is not there)
  QString modeOf{};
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
