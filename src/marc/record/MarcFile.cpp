#include "marc/record/MarcFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QFile>

#include "platform/AppError.h"
#include "platform/FileErrors.h"

namespace {

unsigned unitAt(QStringView v, qsizetype i) { return v.utf16()[i]; }
unsigned unitAt(QByteArrayView v, qsizetype i) { return uchar(v.data()[i]); }

template <class View>
qsizetype lengthAt(View buffer, qsizetype pos) {
  if (pos < 0 || buffer.size() - pos < 5) return -1;
  qsizetype len = 0;
  for (qsizetype i = pos; i < pos + 5; ++i) {
    const unsigned c = unitAt(buffer, i);
    if (c < '0' || c > '9') return -1;
    len = len * 10 + (c - '0');
  }
  return len < 24 ? -1 : len;
}

// What follows the run of records that ended at `end`: the record not read (from 1) after `n` records, or
// 0 when only blanks (a last line break) follow.
template <class View>
qsizetype unreadAfter(View buffer, qsizetype end, qsizetype n) {
  if (end > buffer.size()) return n;
  for (qsizetype i = end; i < buffer.size(); ++i)
    if (unitAt(buffer, i) > 0x20) return n + 1;
  return 0;
}

template <class View>
qsizetype count(View buffer) {
  qsizetype n = 0;
  for (qsizetype pos = 0, len; (len = lengthAt(buffer, pos)) > 0; pos += len) ++n;
  return n;
}

void openOrThrow(QFile& f) {
  if (!f.open(QIODevice::ReadOnly))
    throw AppError(FileErrors::cannotOpen(f.fileName(), FileErrors::reason(f)));
}

QByteArray readOrThrow(QFile& f, qint64 maxBytes = -1) {
  QByteArray data = maxBytes < 0 ? f.readAll() : f.read(maxBytes);
  if (f.error() != QFileDevice::NoError)
    throw AppError(FileErrors::cannotRead(f.fileName(), FileErrors::reason(f)));
  return data;
}

}  // namespace

// The whole file, mapped read-only: filling a fresh buffer of the file's size costs more than the records'
// own work (a page fault for every page). A file that cannot be mapped (a pipe, some network shares) is
// read. A program that saves by writing a new file into the old one's place leaves the mapping as it was;
// one that cuts the mapped file short in place would stop this one when it reads the lost pages.
struct MarcFileStore {
  QFile file;
  QByteArray read;
  QByteArrayView all;
  bool mapped = false;
  struct stat loaded {};

  bool unchanged() const;
  // len bytes of the file from pos, by the file rather than the mapping.
  bool readAt(qint64 pos, char* out, qint64 len) const;

  explicit MarcFileStore(const QString& path) : file(path) {
    openOrThrow(file);
    const qint64 size = file.size();
    if (size > 0 && !file.isSequential()) {
      if (const uchar* p = file.map(0, size)) {
        all = QByteArrayView(reinterpret_cast<const char*>(p), size);
        mapped = fstat(file.handle(), &loaded) == 0;
        return;
      }
      file.unsetError();  // the failed mapping's, which would fail the read below
    }
    read = readOrThrow(file);
    all = read;
  }
};

bool MarcFileStore::unchanged() const {
  if (!mapped) return true;
  struct stat now {};
  return fstat(file.handle(), &now) == 0 && now.st_size == loaded.st_size &&
         now.st_mtim.tv_sec == loaded.st_mtim.tv_sec && now.st_mtim.tv_nsec == loaded.st_mtim.tv_nsec;
}

bool MarcFileStore::readAt(qint64 pos, char* out, qint64 len) const {
  while (len > 0) {
    const ssize_t got = pread(file.handle(), out, size_t(len), off_t(pos));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    pos += got;
    len -= got;
  }
  return true;
}

bool MarcFileBuffer::unchanged() const { return !store || store->unchanged(); }

QByteArrayView MarcByteReader::at(qsizetype pos, qsizetype len) {
  const MarcFileBuffer& b = buffer_;
  if (pos < 0 || len < 0 || len > b.bytes.size() - pos) return {};
  if (!b.store || !b.store->mapped) return b.bytes.sliced(pos, len);
  if (pos < from_ || pos + len > from_ + size_) {
    constexpr qsizetype kChunk = 256 << 10;
    const qsizetype n = std::min(std::max(len, kChunk), b.bytes.size() - pos);
    if (chunk_.size() < n) chunk_.resize(n);
    size_ = 0;
    if (!b.store->readAt(b.bytes.data() - b.store->all.data() + pos, chunk_.data(), n)) return {};
    from_ = pos;
    size_ = n;
  }
  return QByteArrayView(chunk_.constData() + (pos - from_), len);
}

bool MarcByteReader::holds(qsizetype pos, qsizetype len) const {
  return !buffer_.store || !buffer_.store->mapped || (pos >= from_ && pos + len <= from_ + size_);
}

qsizetype MarcByteReader::recordLengthAt(qsizetype pos) {
  const QByteArrayView head = at(pos, 5);
  return head.size() == 5 ? lengthAt(head, 0) : -1;
}

void MarcFileBuffer::clear() {
  chars.clear();
  bytes = {};
  store.reset();
  codePage = TextCodec::Encoding::Ansi;
  count = 0;
  unreadFrom = 0;
}

qsizetype MarcRecordLengthAt(QStringView buffer, qsizetype pos) { return lengthAt(buffer, pos); }
qsizetype MarcRecordLengthAt(QByteArrayView buffer, qsizetype pos) { return lengthAt(buffer, pos); }
qsizetype CountMarcRecords(QStringView buffer) { return count(buffer); }
qsizetype CountMarcRecords(QByteArrayView buffer) { return count(buffer); }

bool IsUnicodeFile(const QString& path) {
  QFile f(path);
  openOrThrow(f);
  const QByteArray head = readOrThrow(f, 2);
  const auto e = TextCodec::detectBom(head);
  return e == TextCodec::Encoding::Utf16LE || e == TextCodec::Encoding::Utf16BE;
}

MarcFileBuffer LoadMarcFile(const QString& path, bool utf8) {
  using TextCodec::Encoding;
  MarcFileBuffer b;
  auto store = std::make_shared<const MarcFileStore>(path);
  QByteArrayView data = store->all;
  const Encoding bom = TextCodec::detectBom(data);
  if (bom == Encoding::Utf16LE || bom == Encoding::Utf16BE) {
    b.chars = TextCodec::decode(data, bom);
    qsizetype end = 0;
    for (qsizetype len; (len = lengthAt(QStringView(b.chars), end)) > 0; end += len) ++b.count;
    b.unreadFrom = unreadAfter(QStringView(b.chars), end, b.count);
  } else {
    if (utf8) {
      if (bom == Encoding::Utf8Bom) data = data.sliced(TextCodec::bomLength(bom));
      b.codePage = Encoding::Utf8;
    }
    b.bytes = data;
    b.store = std::move(store);
    MarcByteReader reader(b);
    qsizetype end = 0;
    for (qsizetype len; (len = reader.recordLengthAt(end)) > 0; end += len) ++b.count;
    b.unreadFrom = unreadAfter(b.bytes, end, b.count);
  }
  return b;
}
