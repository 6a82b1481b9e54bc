#include "marc/record/MarcFile.h"

#include <QFile>

#include "platform/AppError.h"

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

template <class View>
qsizetype count(View buffer) {
  qsizetype n = 0;
  for (qsizetype pos = 0, len; (len = lengthAt(buffer, pos)) > 0; pos += len) ++n;
  return n;
}

QByteArray readAll(const QString& path, qint64 maxBytes = -1) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
  QByteArray data = maxBytes < 0 ? f.readAll() : f.read(maxBytes);
  if (f.error() != QFileDevice::NoError)
    throw AppError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString()));
  return data;
}

}  // namespace

void MarcFileBuffer::clear() {
  chars.clear();
  bytes.clear();
  codePage = TextCodec::Encoding::Ansi;
  count = 0;
}

qsizetype MarcRecordLengthAt(QStringView buffer, qsizetype pos) { return lengthAt(buffer, pos); }
qsizetype MarcRecordLengthAt(QByteArrayView buffer, qsizetype pos) { return lengthAt(buffer, pos); }
qsizetype CountMarcRecords(QStringView buffer) { return count(buffer); }
qsizetype CountMarcRecords(QByteArrayView buffer) { return count(buffer); }

bool IsUnicodeFile(const QString& path) {
  const QByteArray head = readAll(path, 2);
  const auto e = TextCodec::detectBom(head);
  return e == TextCodec::Encoding::Utf16LE || e == TextCodec::Encoding::Utf16BE;
}

MarcFileBuffer LoadMarcFile(const QString& path, bool utf8) {
  using TextCodec::Encoding;
  MarcFileBuffer b;
  QByteArray data = readAll(path);
  const Encoding bom = TextCodec::detectBom(data);
  if (bom == Encoding::Utf16LE || bom == Encoding::Utf16BE) {
    b.chars = TextCodec::decode(data, bom);
    b.count = CountMarcRecords(QStringView(b.chars));
  } else {
    if (utf8) {
      if (bom == Encoding::Utf8Bom) data.remove(0, TextCodec::bomLength(bom));
      b.codePage = Encoding::Utf8;
    }
    b.bytes = std::move(data);
    b.count = CountMarcRecords(QByteArrayView(b.bytes));
  }
  return b;
}
