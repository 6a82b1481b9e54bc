/*
 * Writes a worksheet row's registration number, acquisition number, shelf mark and price into a
 * record held as one text line per field, and finds the bench row for a worksheet row by ISBN.
 * apply runs one writer per item. Each writer edits the first line with the item's tag, or inserts
 * a new field in tag order. apply then sorts the lines and puts a record-end mark back on the last
 * line. ReadRegNumSheet reads the worksheet rows, and TIsbnRows maps each ISBN key to its first
 * bench row.
 */
#include "marc/workbench/RegNumEdits.h"

#include <algorithm>

#include "common/Unit4.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BatchLines.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"

namespace {

using MarcLines::kFieldEnd;

qsizetype FieldOf(const QStringList& lines, const QString& tag) { return MarcLines::FirstLine(lines, tag); }

// The tag and two indicators fill positions 0 to 4, so subfields start at 5; a shorter line takes
// the insert at its end.
qsizetype AfterIndicators(const QString& line) { return std::min<qsizetype>(5, line.size()); }

void NewField(QStringList& lines, const TRegNumEdits::Item& item, const QString& value) {
  BatchLines::InsertByTag(lines, item.tag + item.ind1 + item.ind2 + u'$' + item.code + value + kFieldEnd);
}

// Every subfield with the code is cut out, each up to where its value ends, and one subfield with
// the new value goes where the first one stood, so a field holding the code twice keeps it once.
// Without the code in the field, the new subfield goes before the others.
void Registration(QStringList& lines, const TRegNumEdits::Item& item, const QString& value) {
  const qsizetype at = FieldOf(lines, item.tag);
  if (at < 0) return NewField(lines, item, value);
  QString& line = lines[at];
  const QString mark = u'$' + item.code;
  const qsizetype first = line.indexOf(mark);
  if (first < 0) {
    line.insert(AfterIndicators(line), mark + value);
    return;
  }
  for (qsizetype q = first; q >= 0; q = line.indexOf(mark)) line.remove(q, MarcLines::ValueEnd(line, q + 1) - q);
  line.insert(first, mark + value);
}

// The shelf mark ends the field: from its first occurrence before the field end, everything up to
// that end is replaced by the mark and value; otherwise the mark and value are appended at the
// field end.
void ShelfMark(QStringList& lines, const TRegNumEdits::Item& item, const QString& value) {
  const qsizetype at = FieldOf(lines, item.tag);
  if (at < 0) return NewField(lines, item, value);
  QString& line = lines[at];
  const QString mark = u'$' + item.code;
  const qsizetype first = line.indexOf(mark);
  const qsizetype end = MarcLines::FieldEnd(line);
  if (first >= 0 && first < end)
    line.replace(first, end - first, mark + value);
  else
    line.insert(end, mark + value);
}

// Field 001 has no indicators or subfields, so its whole line is replaced, and a record-end mark
// that the old line carried is kept on the new line. Other tags replace only the value of the
// first subfield with the code, and the other subfields stay.
void Acquisition(QStringList& lines, const TRegNumEdits::Item& item, const QString& value) {
  if (item.tag == u"001") {
    const QString field = QStringLiteral("001") + value + kFieldEnd;
    const qsizetype at = FieldOf(lines, item.tag);
    if (at < 0) {
      BatchLines::InsertByTag(lines, field);
    } else {
      QString old = lines[at];
      lines[at] = MarcLines::TakeEndMark(old) ? field + MarcLines::kRecordEnd : field;
    }
    return;
  }
  const qsizetype at = FieldOf(lines, item.tag);
  if (at < 0) return NewField(lines, item, value);
  QString& line = lines[at];
  const qsizetype first = line.indexOf(u'$' + item.code);
  if (first < 0) {
    line.insert(AfterIndicators(line), u'$' + item.code + value);
    return;
  }
  // Skips the two-character mark; min keeps the start inside the line when the mark ends it.
  const qsizetype from = std::min(first + 2, line.size());
  line.replace(from, MarcLines::ValueEnd(line, from) - from, value);
}

// The price goes into both 020 $c and 950 $b. In 020, everything after $c up to the field end is
// replaced; a 020 without $c gets ":$c" and the value appended, and a missing 020 is made with
// blank indicators. A missing 950 is made with indicators "0" and blank.
void Price(QStringList& lines, const QString& value) {
  qsizetype at = FieldOf(lines, QStringLiteral("020"));
  if (at < 0) {
    BatchLines::InsertByTag(lines, QStringLiteral("020  :$c") + value + kFieldEnd);
  } else {
    QString& line = lines[at];
    const qsizetype c = line.indexOf(QStringLiteral("$c"));
    const qsizetype end = MarcLines::FieldEnd(line);
    if (c >= 0 && c < end)
      line.replace(c + 2, end - (c + 2), value);
    else
      line.insert(end, QStringLiteral(":$c") + value);
  }
  at = FieldOf(lines, QStringLiteral("950"));
  if (at < 0) {
    BatchLines::InsertByTag(lines, QStringLiteral("9500 $b") + value + kFieldEnd);
    return;
  }
  QString& line = lines[at];
  const qsizetype b = line.indexOf(QStringLiteral("$b"));
  if (b < 0) {
    line.insert(AfterIndicators(line), QStringLiteral("$b") + value);
    return;
  }
  // Only the value of $b is replaced, up to a later $c or else the field end, so that $c stays;
  // max keeps the length from going negative.
  const qsizetype c = line.indexOf(QStringLiteral("$c"), b + 2);
  const qsizetype end = c >= 0 ? c : MarcLines::FieldEnd(line);
  line.replace(b + 2, std::max(end, b + 2) - (b + 2), value);
}

}  // namespace

QString TRegNumEdits::Indicator(const QString& boxText) {
  const QString t = Trim(boxText);
  return t.isEmpty() || t == u"b" ? QStringLiteral(" ") : t.left(1);
}

// The message of the first failing check is returned; an empty tag turns its item off and passes
// every check. A 001 acquisition number needs no code, since that field has no subfields.
QString TRegNumEdits::Check(const Settings& s) {
  if (!s.reg.tag.isEmpty() && s.reg.tag.size() != 3) return QStringLiteral("등록번호 삽입 Tag는 3자리입니다.");
  if (!s.acq.tag.isEmpty() && s.acq.tag.size() != 3) return QStringLiteral("수서번호 삽입 Tag는 3자리입니다.");
  if (!s.shelf.tag.isEmpty() && s.shelf.tag != u"049") return QStringLiteral("별치기호 Tag는 049입니다.");
  // Without a code the mark "$" would take the first subfield of the field, whatever its code.
  if (!s.reg.tag.isEmpty() && s.reg.code.isEmpty()) return QStringLiteral("등록번호의 sub Tag(식별기호)를 입력하세요.");
  if (!s.acq.tag.isEmpty() && s.acq.tag != u"001" && s.acq.code.isEmpty())
    return QStringLiteral("수서번호의 sub Tag(식별기호)를 입력하세요.");
  if (!s.shelf.tag.isEmpty() && s.shelf.code.isEmpty()) return QStringLiteral("별치기호의 sub Tag(식별기호)를 입력하세요.");
  return {};
}

TRegNumEdits::TRegNumEdits(const Settings& settings) : s_(settings) {}

bool TRegNumEdits::apply(QStringList& lines, const SheetRow& row) const {
  // The end mark is noted before any edit, since the sort may move the line that carries it.
  const bool endMark = BatchLines::HasEndMark(lines);
  // Sheet cells go into the record as data: their "$", "%", "&" and line breaks are no marks.
  const QString reg = MarcDataToText(Trim(row.reg)), shelf = MarcDataToText(Trim(row.shelf)),
                acq = MarcDataToText(Trim(row.acq)), price = MarcDataToText(Trim(row.price));
  // Price has no tag setting and is written whenever its cell is not empty; only the registration
  // number decides the result.
  const bool regWritten = !s_.reg.tag.isEmpty() && !reg.isEmpty();
  if (regWritten) Registration(lines, s_.reg, reg);
  if (!s_.shelf.tag.isEmpty() && !shelf.isEmpty()) ShelfMark(lines, s_.shelf, shelf);
  if (!s_.acq.tag.isEmpty() && !acq.isEmpty()) Acquisition(lines, s_.acq, acq);
  if (!price.isEmpty()) Price(lines, price);
  MarcLines::SortByTag(lines);
  if (endMark) MarcLines::PutEndMarkLast(lines);
  return regWritten;
}

// For a key that is already indexed, min keeps the earlier row, so when two bench rows share an
// ISBN the first one is found.
TIsbnRows::TIsbnRows(const QStringList& isbns) {
  index_.reserve(isbns.size() * 2);
  for (int r = 0; r < isbns.size(); ++r)
    for (const QString& key : IsbnLookupKeys(isbns[r])) index_.insert(key, std::min(r, index_.value(key, r)));
}

int TIsbnRows::find(const QString& isbn) const {
  // The text's twin too: a ten-character key whose check character is not its twin's finds that twin.
  int row = -1;
  for (const QString& key : IsbnLookupKeys(isbn)) {
    const int r = index_.value(key, -1);
    if (r >= 0 && (row < 0 || r < row)) row = r;
  }
  return row;
}

QList<TRegNumEdits::SheetRow> ReadRegNumSheet(const QString& fileName, const std::function<void(int, int)>& progress) {
  const SheetReader sheet(fileName);
  // The columns read below, down to the last row holding an ISBN, a title or a registration number.
  const int last = sheet.lastLineRow({2, 3, 6}, 1, 7);
  // Rows 2 to last number last - 1; for example, last 11 gives 10 rows. A sheet with only its
  // title row gives 0.
  const int total = std::max(0, last - 1);
  QList<TRegNumEdits::SheetRow> rows;
  rows.reserve(total);
  for (int r = 2; r <= last; ++r) {
    TRegNumEdits::SheetRow row;
    row.no = sheet.cell(r, 1);
    row.isbn = sheet.cell(r, 2);
    row.title = sheet.cell(r, 3);
    row.acq = sheet.cell(r, 4);
    row.price = sheet.cell(r, 5);
    row.reg = sheet.cell(r, 6);
    row.shelf = sheet.cell(r, 7);
    rows.append(row);
    if (progress) progress(r - 1, total);
  }
  return rows;
}
