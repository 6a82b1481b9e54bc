/*
 * Checks the reader of the embedded version block in two ways: against the real built programs,
 * whose strings `readelf` must also show, and against small ELF files built here for each class
 * and byte order. `makeElf` lays out a header, the section contents, a name table and then the
 * section headers. `block` produces the marker-led list of key=value strings that the reader looks
 * for. The last test feeds missing, foreign, truncated and inconsistent files and expects -1, all
 * ten fields cleared, and a caption text carrying the system error.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "platform/VersionInfo.h"

namespace {

// The version string the build passes in; both built programs must report it as their file and
// product version.
const QString kVersion = QStringLiteral(FOLIOARK_VERSION_STRING);

// Built programs are found through the FOLIOARK_BIN_DIR environment variable, so the tests need it
// set to the build's output directory.
QString program(const QString& name) { return QDir(qEnvironmentVariable("FOLIOARK_BIN_DIR")).filePath(name); }

struct Expected {
  QString file, description;
};
// Each built program with the file name it must report as InternalName and OriginalFilename, and
// the FileDescription it must carry.
const std::vector<Expected> kPrograms = {{"Folioark_VorevAro", "Folioark Stock Manager"},
                                         {"FolioarkUpdate_VorevAro", "Folioark Updater"}};

TEST(VersionInfoBuilt, ReadelfShowsTheStringsAndTheReaderReturnsThem) {
  for (const Expected& p : kPrograms) {
    QProcess readelf;
    // `readelf -p` dumps the named section as printable strings, which gives an independent view
    // of what the reader parses.
    readelf.start("readelf", {"-p", ".folioark_version", program(p.file)});
    ASSERT_TRUE(readelf.waitForFinished(60000));
    const QString dump = QString::fromUtf8(readelf.readAllStandardOutput());
    for (const QString& s : {"FileVersion=" + kVersion, "ProductVersion=" + kVersion, "InternalName=" + p.file,
                             "FileDescription=" + p.description, QStringLiteral("CompanyName=Haneulsoft")})
      EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();

    TVersionInfo v;
    ASSERT_EQ(ExeGetFileVersionInfo(program(p.file), v), 0);
    EXPECT_EQ(v.CompanyName, "Haneulsoft");
    EXPECT_EQ(v.FileDescription, p.description);
    EXPECT_EQ(v.FileVersion, kVersion);
    EXPECT_EQ(v.InternalName, p.file);
    EXPECT_EQ(v.OriginalFilename, p.file);
    EXPECT_EQ(v.ProductName, "Folioark");
    EXPECT_EQ(v.ProductVersion, kVersion);
    // Fields 1 to 10 map to `InfoStr[k - 1]`; every one must be filled in the real programs and
    // must appear in the dump spelled as key=value.
    for (int k = 1; k <= 10; ++k) {
      EXPECT_FALSE(v.field(k).isEmpty()) << InfoStr[k - 1];
      EXPECT_TRUE(dump.contains(QString::fromLatin1(InfoStr[k - 1]) + "=" + v.field(k))) << InfoStr[k - 1];
    }
    EXPECT_EQ(GetFileVersionText(program(p.file)), "v" + QStringLiteral(FOLIOARK_VERSION_CAPTION));
  }
}

// A small ELF file of either class and byte order holding the given sections.
QByteArray makeElf(bool is64, bool big, const std::vector<std::pair<QByteArray, QByteArray>>& sections) {
  // Name table offset 0 holds the empty name that the null section header uses, so real names
  // start at offset 1.
  QByteArray names("\0", 1), data;
  std::vector<quint64> nameAt, offset;
  const int ehsize = is64 ? 64 : 52, shentsize = is64 ? 64 : 40;
  for (const auto& [name, content] : sections) {
    nameAt.push_back(names.size());
    names += name + '\0';
  }
  const quint64 shstrName = names.size();
  names += QByteArray(".shstrtab") + '\0';
  // Section contents sit right after the ELF header, then the name table, then the section headers
  // at `shoff`; `shnum` counts the null header and the name table besides the given sections.
  quint64 pos = ehsize;
  for (const auto& s : sections) {
    offset.push_back(pos);
    data += s.second;
    pos += s.second.size();
  }
  const quint64 namesAt = pos;
  data += names;
  pos += names.size();
  const quint64 shoff = pos;
  const int shnum = static_cast<int>(sections.size()) + 2;

  QByteArray out;
  // Writes the low `bytes` bytes of `v` in the file's byte order; for example `put(0x0102, 2)`
  // gives 01 02 when big and 02 01 when little.
  auto put = [&](quint64 v, int bytes) {
    for (int k = 0; k < bytes; ++k) out += char((v >> (8 * (big ? bytes - 1 - k : k))) & 0xFF);
  };
  // The 16 identification bytes: magic, class (2 for 64-bit), data encoding (2 for big-endian),
  // version 1, then zero padding.
  out += QByteArray("\x7f" "ELF", 4);
  out += char(is64 ? 2 : 1);
  out += char(big ? 2 : 1);
  out += char(1);
  out += QByteArray(9, '\0');
  put(2, 2);                    // e_type
  // 62 and 3 are the ELF machine numbers for x86-64 and i386.
  put(is64 ? 62 : 3, 2);        // e_machine
  put(1, 4);                    // e_version
  put(0, is64 ? 8 : 4);         // e_entry
  put(0, is64 ? 8 : 4);         // e_phoff
  put(shoff, is64 ? 8 : 4);     // e_shoff
  put(0, 4);                    // e_flags
  // Header size, then zero program header size and count, since the file has no program headers.
  put(ehsize, 2);
  put(0, 2);
  put(0, 2);
  put(shentsize, 2);
  put(shnum, 2);
  put(shnum - 1, 2);  // the name table is last
  out += data;
  // One section header in standard field order (name, type, flags, addr, offset, size, link, info,
  // addralign, entsize): 40 bytes for 32-bit, 64 for 64-bit.
  auto header = [&](quint64 name, quint32 type, quint64 off, quint64 size) {
    put(name, 4);
    put(type, 4);
    put(0, is64 ? 8 : 4);   // flags
    put(0, is64 ? 8 : 4);   // addr
    put(off, is64 ? 8 : 4);
    put(size, is64 ? 8 : 4);
    put(0, 4);
    put(0, 4);
    put(1, is64 ? 8 : 4);
    put(0, is64 ? 8 : 4);
  };
  header(0, 0, 0, 0);
  // Type 1 marks plain data sections; the name table that follows is type 3, a string table.
  for (size_t i = 0; i < sections.size(); ++i) header(nameAt[i], 1, offset[i], sections[i].second.size());
  header(shstrName, 3, namesAt, names.size());
  return out;
}

QByteArray block(const QStringList& items) {
  // The marker string, then each item NUL-terminated, then one more NUL ending the list.
  QByteArray b = QByteArray("FOLIOARK-VERSION-INFO") + '\0';
  for (const QString& i : items) b += i.toUtf8() + '\0';
  return b + '\0';
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  // The open result is not checked; a failed write would surface later as a reader failure.
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

TEST(VersionInfoReader, EitherClassAndByteOrderAndMissingKeysEmpty) {
  QTemporaryDir dir;
  // A non-ASCII company name checks the UTF-8 decoding; LegalTradeMarks and Comments are left out
  // to test the empty case.
  const QByteArray content = block({"FixedFileVersion=2.7.13.405", "CompanyName=하늘소프트", "FileDescription=d",
                                    "FileVersion=2.7.13.405", "InternalName=i", "LegalCopyright=c",
                                    "OriginalFilename=o", "ProductName=p", "ProductVersion=2.7"});
  for (const bool is64 : {true, false}) {
    for (const bool big : {false, true}) {
      const QString path = writeFile(dir, QString("elf%1%2").arg(is64).arg(big),
                                     makeElf(is64, big, {{".text", QByteArray(40, 'x')}, {".folioark_version", content}}));
      TVersionInfo v;
      // A stale value shows that a key missing from the block is cleared rather than kept.
      v.Comments = "stale";
      ASSERT_EQ(ExeGetFileVersionInfo(path, v), 0) << is64 << big;
      EXPECT_EQ(v.CompanyName, QStringLiteral("하늘소프트"));
      EXPECT_EQ(v.FileVersion, "2.7.13.405");
      EXPECT_EQ(v.ProductVersion, "2.7");
      EXPECT_EQ(v.OriginalFilename, "o");
      EXPECT_TRUE(v.LegalTradeMarks.isEmpty());
      EXPECT_TRUE(v.Comments.isEmpty());
      EXPECT_EQ(GetFileVersionText(path), "v2.7.13 build 405");
    }
  }
  // Strings but no version numbers: the caption's text stays empty.
  const QString noNumbers =
      writeFile(dir, "nonumbers", makeElf(true, false, {{".folioark_version", block({"FileVersion=1"})}}));
  EXPECT_EQ(GetFileVersionText(noNumbers), "");
}

TEST(VersionInfoReader, MissingForeignOrCutShortFilesAreFailures) {
  QTemporaryDir dir;
  QFile exe(program("Folioark_VorevAro"));
  ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
  const QByteArray whole = exe.readAll();
  const QByteArray good = makeElf(true, false, {{".folioark_version", block({"FileVersion=1.2.3.4"})}});
  // Section 1's header begins 3 × 64 bytes before the end plus 64; its sh_offset field sits 24
  // bytes in, after name, type, flags and addr.
  QByteArray pastEnd = good;
  // Section 1 says its data lies beyond the end of the file.
  qToLittleEndian<quint64>(1u << 30, pastEnd.data() + good.size() - 3 * 64 + 64 + 24);

  struct Case {
    QString name;
    QByteArray bytes;  // empty name: no file at all
    QString text;
  };
  const QString noExec = "GetFileVersionInfo failed: (8) Exec format error";
  const std::vector<Case> cases = {
      {"", {}, "GetFileVersionInfo failed: (2) No such file or directory"},
      {"text.txt", "just some text, not a program\n", noExec},
      {"empty", {}, noExec},
      {"cut", whole.left(whole.size() / 2), noExec},
      {"header-only", whole.left(64), noExec},
      {"no-block", makeElf(true, false, {{".text", "abc"}}), "GetFileVersionInfo failed: (61) No data available"},
      {"foreign-block", makeElf(false, false, {{".folioark_version", QByteArray("other\0data", 10)}}),
       "GetFileVersionInfo failed: (61) No data available"},
      {"past-end", pastEnd, noExec},
  };
  for (const Case& c : cases) {
    // A case with an empty name uses a path in the temporary directory that is never written.
    const QString path = c.name.isEmpty() ? dir.filePath("missing") : writeFile(dir, c.name, c.bytes);
    TVersionInfo v;
    // A stale value shows that a failure clears the fields too.
    v.FileVersion = "stale";
    EXPECT_EQ(ExeGetFileVersionInfo(path, v), -1) << c.name.toStdString();
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(v.field(k).isEmpty()) << c.name.toStdString() << " " << InfoStr[k - 1];
    EXPECT_EQ(GetFileVersionText(path), c.text) << c.name.toStdString();
  }
}

}  // namespace
