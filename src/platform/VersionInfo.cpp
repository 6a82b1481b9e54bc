/*
 * Reads version data stored in an ELF executable. read maps or loads the file, walks the section
 * headers for the section named kSectionName and parses its NUL-separated text into a Block. The
 * text must begin with kMagic and continue with key=value entries: FixedFileVersion fills the four
 * numbers and every other key goes into strings. Results are errno codes, 0 on success.
 * ExeGetFileVersionInfo copies ten named strings into a TVersionInfo; GetFileVersionText first
 * searches for a bare file name, then formats the numbers or the error.
 */
#include "platform/VersionInfo.h"

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Entry k - 1 is the key for field(k), so both lists must keep the same order.
const char* const InfoStr[10] = {"CompanyName",      "FileDescription", "FileVersion",  "InternalName",
                                 "LegalCopyright",   "LegalTradeMarks", "OriginalFilename", "ProductName",
                                 "ProductVersion",   "Comments"};

// k is 1-based and runs from 1 to 10.
QString& TVersionInfo::field(int k) {
  QString* fields[10] = {&CompanyName,     &FileDescription,  &FileVersion, &InternalName,   &LegalCopyright,
                         &LegalTradeMarks, &OriginalFilename, &ProductName, &ProductVersion, &Comments};
  return *fields[k - 1];
}

namespace VersionInfo {
namespace {

// Bounds-checked reads of an ELF image of either class and byte order.
class Elf {
 public:
  Elf(const uchar* data, quint64 size) : d_(data), n_(size) {}

  // Checks the magic, the class (1 for 32-bit, 2 for 64-bit) and the byte order (1 little, 2 big),
  // then reads the section-header fields at each class's offsets in the ELF header.
  bool header() {
    if (n_ < 16 || std::memcmp(d_, "\x7f" "ELF", 4) != 0) return false;
    if (d_[4] != 1 && d_[4] != 2) return false;
    if (d_[5] != 1 && d_[5] != 2) return false;
    is64_ = d_[4] == 2;
    big_ = d_[5] == 2;
    if (n_ < (is64_ ? 64u : 52u)) return false;
    shoff_ = is64_ ? u64(0x28) : u32(0x20);
    shentsize_ = u16(is64_ ? 0x3A : 0x2E);
    shnum_ = u16(is64_ ? 0x3C : 0x30);
    shstrndx_ = u16(is64_ ? 0x3E : 0x32);
    // An entry smaller than a standard section header (40 or 64 bytes) would make the field reads
    // below run past it.
    if (shentsize_ < (is64_ ? 64u : 40u) || shoff_ == 0) return false;
    // Section 0's header must lie in the file before the extended-numbering reads below use it.
    if (!fits(shoff_, shentsize_)) return false;
    // Extended numbering keeps the real counts in section 0.
    if (shnum_ == 0) shnum_ = sectionSize(0);
    if (shstrndx_ == 0xFFFF) shstrndx_ = link(0);
    // Dividing rather than multiplying avoids overflow: 1000 bytes after shoff with 64-byte
    // entries allow at most 15 sections.
    if (shnum_ == 0 || shnum_ > (n_ - shoff_) / shentsize_) return false;
    return shstrndx_ < shnum_;
  }

  quint64 count() const { return shnum_; }
  quint32 type(quint64 i) const { return u32(entry(i) + 4); }
  quint64 sectionOffset(quint64 i) const { return is64_ ? u64(entry(i) + 24) : u32(entry(i) + 16); }
  quint64 sectionSize(quint64 i) const { return is64_ ? u64(entry(i) + 32) : u32(entry(i) + 20); }
  quint32 link(quint64 i) const { return u32(entry(i) + (is64_ ? 40 : 24)); }

  // The section's name, or false when it does not lie inside the name table.
  bool name(quint64 i, QByteArray& out) const {
    // The offset and size of the section-name table, taken from its own header.
    const quint64 tab = sectionOffset(shstrndx_), tabSize = sectionSize(shstrndx_);
    const quint64 at = u32(entry(i));
    if (!fits(tab, tabSize) || at >= tabSize) return false;
    const char* s = reinterpret_cast<const char*>(d_ + tab + at);
    const size_t len = ::strnlen(s, tabSize - at);
    // A name with no terminating zero inside the table is rejected.
    if (len == tabSize - at) return false;
    out = QByteArray(s, static_cast<qsizetype>(len));
    return true;
  }

  // off is checked against n_ first, so n_ - off cannot wrap and off + len is never computed.
  bool fits(quint64 off, quint64 len) const { return off <= n_ && len <= n_ - off; }
  const uchar* at(quint64 off) const { return d_ + off; }

 private:
  quint64 entry(quint64 i) const { return shoff_ + i * shentsize_; }
  quint16 u16(quint64 o) const {
    return big_ ? quint16(d_[o] << 8 | d_[o + 1]) : quint16(d_[o + 1] << 8 | d_[o]);
  }
  quint32 u32(quint64 o) const {
    quint32 v = 0;
    // Byte k of the value is read from k, or from 3 - k when the file is big-endian.
    for (int k = 0; k < 4; ++k) v |= quint32(d_[o + (big_ ? 3 - k : k)]) << (8 * k);
    return v;
  }
  quint64 u64(quint64 o) const {
    quint64 v = 0;
    for (int k = 0; k < 8; ++k) v |= quint64(d_[o + (big_ ? 7 - k : k)]) << (8 * k);
    return v;
  }

  const uchar* d_;
  quint64 n_;
  bool is64_ = false, big_ = false;
  quint64 shoff_ = 0, shentsize_ = 0, shnum_ = 0, shstrndx_ = 0;
};

// The ELF type of a section that takes no bytes in the file.
constexpr quint32 kShtNobits = 8;

bool parseNumbers(const QString& text, Block& out) {
  const QStringList parts = text.split(u'.');
  if (parts.size() != 4) return false;
  int v[4];
  for (int k = 0; k < 4; ++k) {
    bool ok = false;
    v[k] = parts[k].toInt(&ok);
    if (!ok || v[k] < 0 || v[k] > 0xFFFF) return false;
  }
  out.major = v[0];
  out.minor = v[1];
  out.release = v[2];
  out.build = v[3];
  return true;
}

int parseBlock(const uchar* data, quint64 size, Block& out) {
  const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<QByteArray> items = raw.split('\0');
  // Text that does not begin with kMagic counts as having no version data.
  if (items.isEmpty() || items.first() != kMagic) return ENODATA;
  for (qsizetype i = 1; i < items.size(); ++i) {
    const QByteArray& item = items[i];
    // An empty item, that is two zeros in a row, ends the entries.
    if (item.isEmpty()) break;
    const qsizetype eq = item.indexOf('=');
    // Entries without '=' or with an empty key are skipped.
    if (eq <= 0) continue;
    const QString key = QString::fromUtf8(item.left(eq));
    const QString value = QString::fromUtf8(item.mid(eq + 1));
    // Each FixedFileVersion entry decides hasNumbers anew.
    if (key == u"FixedFileVersion")
      out.hasNumbers = parseNumbers(value, out);
    else
      out.strings.insert(key, value);
  }
  return 0;
}

}  // namespace

int read(const QString& path, Block& out) {
  // Reset first, so a failure leaves an empty Block.
  out = Block{};
  QFile f(path);
  // A directory gives EISDIR and a missing path gives ENOENT.
  if (!QFileInfo(path).isFile()) return QFileInfo::exists(path) ? EISDIR : ENOENT;
  if (!f.open(QIODevice::ReadOnly)) return f.error() == QFileDevice::PermissionsError ? EACCES : EIO;
  const quint64 size = static_cast<quint64>(f.size());
  QByteArray whole;
  // The file is mapped when possible, otherwise read whole; an empty file ends as ENOEXEC.
  const uchar* data = size ? f.map(0, static_cast<qint64>(size)) : nullptr;
  if (!data && size) {
    whole = f.readAll();
    // A short read gives EIO.
    if (static_cast<quint64>(whole.size()) != size) return EIO;
    data = reinterpret_cast<const uchar*>(whole.constData());
  }
  if (!data) return ENOEXEC;
  Elf elf(data, size);
  if (!elf.header()) return ENOEXEC;
  for (quint64 i = 0; i < elf.count(); ++i) {
    QByteArray name;
    if (!elf.name(i, name) || name != kSectionName) continue;
    // A NOBITS section has no bytes in the file to parse.
    if (elf.type(i) == kShtNobits) return ENODATA;
    const quint64 off = elf.sectionOffset(i), len = elf.sectionSize(i);
    if (!elf.fits(off, len)) return ENOEXEC;
    // The first section with the name decides; later ones are not examined.
    return parseBlock(elf.at(off), len, out);
  }
  return ENODATA;
}

}  // namespace VersionInfo

// Returns -1 on any read failure, with verInfo left cleared; a key the block lacks gives an empty
// string.
int ExeGetFileVersionInfo(const QString& AppName, TVersionInfo& verInfo) {
  verInfo.clear();
  VersionInfo::Block b;
  if (VersionInfo::read(AppName, b) != 0) return -1;
  for (int k = 1; k <= 10; ++k) verInfo.field(k) = b.strings.value(QString::fromLatin1(InfoStr[k - 1]));
  return 0;
}

namespace {
// A name that contains '/' or is absolute is used as given. Otherwise the program's directory, the
// current directory and each PATH entry are tried in order, and the bare name comes back when none
// holds the file, so read reports ENOENT.
QString locate(const QString& fileName) {
  if (fileName.contains(u'/') || QFileInfo(fileName).isAbsolute()) return fileName;
  QStringList dirs;
  if (QCoreApplication::instance()) dirs << QCoreApplication::applicationDirPath();
  dirs << QDir::currentPath();
  dirs << qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
  for (const QString& d : dirs) {
    const QString p = QDir(d).filePath(fileName);
    if (QFileInfo(p).isFile()) return p;
  }
  return fileName;
}
}  // namespace

QString GetFileVersionText(const QString& fileName) {
  VersionInfo::Block b;
  const int code = VersionInfo::read(locate(fileName), b);
  // The errno code and its system message.
  if (code != 0)
    return QStringLiteral("GetFileVersionInfo failed: (%1) %2").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
  // Empty when the block was read but has no valid FixedFileVersion.
  if (!b.hasNumbers) return {};
  return QStringLiteral("v%1.%2.%3 build %4").arg(b.major).arg(b.minor).arg(b.release).arg(b.build);
}
