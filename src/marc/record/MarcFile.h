#pragma once
// Reading MARC files into their load buffer and finding the records in it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

#include "platform/TextCodec.h"

struct MarcFileStore;

// What a load leaves: exactly one buffer holds text (none for an empty file).
// `bytes` is a view of the file mapped into memory (or read, where it cannot be mapped), so a large file
// costs no copy. It stays readable as long as this buffer or a copy of it lives and is not cleared; what
// must outlive it is copied out (`bytes.sliced(pos, len).toByteArray()`).
struct MarcFileBuffer {
  QString chars;         // the text of a UTF-16 file
  QByteArrayView bytes;  // the bytes of any other file, exactly as they are in the file
  TextCodec::Encoding codePage = TextCodec::Encoding::Ansi;  // of `bytes`: Utf8 or Ansi
  qsizetype count = 0;                                      // records in the buffer that holds text
  // The record (counted from 1) from which on the file was not read, 0 when it was read whole: the run of
  // records ended with more than blanks after it, or its last record is cut short (that one, then).
  qsizetype unreadFrom = 0;
  std::shared_ptr<const MarcFileStore> store;               // what keeps `bytes` readable

  void clear();
  bool holdsChars() const { return !chars.isEmpty(); }
  // False once the mapped file was cut short or written over in place since the load: `bytes` then no
  // longer holds the records that were loaded, and reading past a cut would stop the program.
  bool unchanged() const;
};

// Reads `bytes` of a loaded buffer front to back through one small buffer, from the file itself where it
// is mapped: on some hosts bringing in a large mapping page by page costs more than all the parsing.
class MarcByteReader {
 public:
  explicit MarcByteReader(const MarcFileBuffer& buffer) : buffer_(buffer) {}
  // The bytes pos..pos+len-1 of `bytes`; empty when they are not all there or cannot be read. Valid until
  // the next call.
  QByteArrayView at(qsizetype pos, qsizetype len);
  // The length of the record at pos, as MarcRecordLengthAt gives it.
  qsizetype recordLengthAt(qsizetype pos);
  // Whether at(pos, len) is served without reading the file.
  bool holds(qsizetype pos, qsizetype len) const;

 private:
  const MarcFileBuffer& buffer_;
  QByteArray chunk_;
  qsizetype from_ = 0;
  qsizetype size_ = 0;
};

// True when the file begins with a UTF-16 byte-order mark (FF FE or FE FF). Throws AppError when the file
// cannot be opened.
bool IsUnicodeFile(const QString& path);

// Reads a file: a UTF-16 file (by its mark) decoded into the character buffer, any other file mapped as the
// byte buffer, as UTF-8 (a UTF-8 byte-order mark skipped) when `utf8` is set, else as ANSI. The records are
// cut from what the file holds, so nothing is re-encoded and no line break is changed. Counts the records.
// Throws AppError when the file cannot be opened or read.
MarcFileBuffer LoadMarcFile(const QString& path, bool utf8);

// The length of the record that starts at `pos`, from its leader; -1 where the run of records ends: fewer
// than five units left, not five digits, or a length under 24 (which could not even hold a leader).
qsizetype MarcRecordLengthAt(QStringView buffer, qsizetype pos);
qsizetype MarcRecordLengthAt(QByteArrayView buffer, qsizetype pos);

// The number of records in a run from the start of the buffer, each found by the length in its leader.
qsizetype CountMarcRecords(QStringView buffer);
qsizetype CountMarcRecords(QByteArrayView buffer);
