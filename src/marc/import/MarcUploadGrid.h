#pragma once
// The upload grid without widgets: its columns, and one grid row made from each record of a loaded file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

#include "marc/record/MarcFile.h"
#include "marc/record/MarcTextColumns.h"
#include "platform/Grid.h"
#include "platform/TextCodec.h"

namespace MarcUpload {

enum Column {
  kCheck = 0, kNo = 1, kIsbn = 2, kGubun = 3, kTitle = 4, kAuthor = 5, kPublisher = 6, kPubYear = 7,
  kRawMarc = 8, kFileLen = 9, kDdc = 10, kKdc = 11, kLan1 = 12, kLan2 = 13, kPage = 14, kTotTitle = 15,
  kRegNum = 16,
  kColumnCount = 17
};

const QStringList& Titles();

// What the parsing adds to every record.
struct ParseOptions {
  bool regNum = false;  // "등록번호 추가": column 16 from 049 $l
  QString agency;       // "마크작성자 (040 Tag) 추가/변경": the code for 040 $a; empty: no agency step
};

// The first line of each tag the grid reads, found in one pass over a record's tagged text, and the
// subfield values on those lines by the rules of GetTagItem(Tag, sSub, false). Every look-up of a record
// then costs only its own line.
class GridFields {
 public:
  explicit GridFields(QStringView rawMarc);
  // From the tagged text's bytes in a code page: the lines are found on the bytes (a line break or a
  // tag is never part of a character there) and only they are decoded.
  GridFields(QByteArrayView rawMarc, TextCodec::Encoding codePage);
  // The same straight from an ISO record in a code page, without making its whole text: false (and
  // nothing found) when the record is not read as ISO.
  bool fromIso(QByteArrayView isoRecord, TextCodec::Encoding codePage);
  GridFields() = default;
  QString value(QStringView tag, QStringView sub) const;
  // The lines the record's MARCTEXT columns come from (every 020, the first 245 and 260).
  MarcText::ColumnLines columnLines() const;

 private:
  void addIsbnLine(QStringView line) { isbnLines_ << line; }
  // Keeps a line decoded from bytes: every 020 line, and the first line of any other slot.
  void keepDecoded(int slot, QString line);
  static int slot(unsigned a, unsigned b, unsigned c);
  static constexpr int kSlots = 9;
  QStringView lines_[kSlots];
  QString decoded_[kSlots];
  // Every 020 line: the record's ISBN is the first whole one among them. The views of decoded lines
  // point into isbnDecoded_, whose texts never move.
  QList<QStringView> isbnLines_;
  QList<QString> isbnDecoded_;
};

// The first characters of a text that fit in `bytes` bytes of CP949, never half a character.
QString LeftAnsi(const QString& text, qsizetype bytes);
// The first `count` UTF-16 units, without splitting a surrogate pair.
using MarcText::LeftChars;

// The record with its fields sorted and "040  $a" + code + "%" in place of its first 040 (or, without one,
// before the first field whose tag is above 40; none: no 040), built again in the record's own units.
// The record as it was when it cannot be read or rebuilt.
QString WithAgency(const QString& record, const QString& code);
QByteArray WithAgency(const QByteArray& record, TextCodec::Encoding codePage, const QString& code);

// Grid row (kColumnCount cells; the check box and the number left empty) of one record of a UTF-16 file,
// counted in characters.
QStringList RecordRow(QStringView record, const ParseOptions& options);
// The same for a record of bytes in a code page (UTF-8 or ANSI), counted in bytes; the short columns are
// cut to bytes of CP949.
QStringList RecordRow(QByteArrayView record, TextCodec::Encoding codePage, const ParseOptions& options);

// The grid rows of the records of a loaded buffer, kept compact: the short cells of every row packed
// once into large blocks, and the record's text made from the buffer again whenever it is asked for.
// The rows keep the buffer (the mapped file) while they live.
class RecordRows : public GridRowSource {
 public:
  RecordRows(MarcFileBuffer buffer, ParseOptions options);
  RecordRows(const RecordRows&) = delete;
  RecordRows& operator=(const RecordRows&) = delete;
  // Makes the next record's row (in file order, each record cut at the length in its leader); false at
  // the end of the run.
  bool parseNext();
  qsizetype size() const { return static_cast<qsizetype>(recs_.size()); }
  // The records the buffer holds.
  qsizetype count() const { return buffer_.count; }
  // The number column counts the rows from 1; the text of a record whose file changed in place since the
  // load is empty.
  QString text(qsizetype row, int col) const override;
  // False once the file was cut or written over in place since the load: the records are lost then.
  bool unchanged() const { return buffer_.unchanged(); }

 private:
  struct Rec {
    qint64 pos;
    qint32 len;
    qint32 fileLen;
    quint32 block;
    quint32 at;
  };
  // Room for packed cells, in large pages where the system has them: a load fills tens of megabytes at
  // once, and some hosts charge dearly for every small page first written.
  class Block {
   public:
    explicit Block(qsizetype size);
    ~Block();
    Block(Block&& o) noexcept : units(o.units), size(o.size), used(o.used), mapped_(o.mapped_) { o.units = nullptr; }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Block& operator=(Block&&) = delete;
    char16_t* units;
    qsizetype size;
    qsizetype used = 0;

   private:
    bool mapped_ = false;
  };
  void pack(const QString* cells, Rec& rec);

  MarcFileBuffer buffer_;
  MarcByteReader reader_;
  mutable MarcByteReader textReader_;
  ParseOptions options_;
  qsizetype pos_ = 0;
  std::vector<Rec> recs_;
  std::vector<Block> blocks_;
};

// Walks the records of a loaded buffer (the one that holds text) in file order, each cut at the length in
// its leader.
class RecordCursor {
 public:
  explicit RecordCursor(const MarcFileBuffer& buffer);
  // The next record's grid row; false at the end of the run.
  bool next(const ParseOptions& options, QStringList& row);
  qsizetype done() const { return done_; }

 private:
  const MarcFileBuffer& buffer_;
  qsizetype pos_ = 0;
  qsizetype done_ = 0;
};

}  // namespace MarcUpload
