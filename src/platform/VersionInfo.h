#pragma once
// Version numbers and strings kept in an executable (the ".folioark_version" section of an ELF file,
// written at build time), read from the file without running it.
#include <QMap>
#include <QString>

// The ten standard strings, in this order.
struct TVersionInfo {
  QString CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTradeMarks,
      OriginalFilename, ProductName, ProductVersion, Comments;
  // Field k, 1 to 10, in the order of InfoStr.
  QString& field(int k);
  void clear() { *this = TVersionInfo{}; }
};

// Key names of the ten strings; entry k - 1 is the key of field k.
extern const char* const InfoStr[10];

// Fills verInfo from the file's version block: 0 when it has one, -1 when it has none, is missing,
// foreign or cut short (all ten fields empty then). A key the block lacks gives an empty field.
int ExeGetFileVersionInfo(const QString& AppName, TVersionInfo& verInfo);

// "v<major>.<minor>.<release> build <build>" of the file, "" when its block holds no version numbers,
// or "GetFileVersionInfo failed: (<code>) <system message>". A name without folder is looked for
// beside the running program first, then in the current folder and on PATH.
QString GetFileVersionText(const QString& fileName);

namespace VersionInfo {
inline constexpr const char* kSectionName = ".folioark_version";
inline constexpr const char* kMagic = "FOLIOARK-VERSION-INFO";

struct Block {
  bool hasNumbers = false;
  int major = 0, minor = 0, release = 0, build = 0;
  QMap<QString, QString> strings;
};

// Reads the block of an executable; 0, or an errno code: the file's own error when it cannot be read,
// ENOEXEC when it is no ELF file or cut short, ENODATA when it has no version block.
int read(const QString& path, Block& out);
}  // namespace VersionInfo
