/*
 * Builds the cells of the work bench's record-grid rows. RecordGridTitles gives the header titles.
 * FoundRow and NotFoundRow build whole rows, from a StoredRecord or from a bare searched ISBN.
 * PutRecordView fills the subfield-derived columns of any row from a parsed TMARC. AppliedColumns
 * and RefreshRow write a record text's values back into an existing TRecordRows row.
 * SortedRecordText and StoredIsbn normalise memo text and ISBN cells.
 */
#include "marc/workbench/BenchRow.h"

#include "common/Unit4.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"
#include "platform/TextUtil.h"

namespace Bench {

namespace {

QString Sub(const TMARC& m, const QString& tag, const QString& code) { return m.GetTagItem(tag, code, false); }

}  // namespace

QStringList RecordGridTitles(int columns, bool seriesByField) {
  QStringList t = {QString(),
                   QStringLiteral("No"),
                   QStringLiteral("Sno"),
                   QStringLiteral("ISBN"),
                   QStringLiteral("검색ISBN"),
                   QStringLiteral("등록번호"),
                   QStringLiteral("서명"),
                   QStringLiteral("저자"),
                   QStringLiteral("출판사"),
                   QStringLiteral("출판년도"),
                   QStringLiteral("분류(KDC)"),
                   QStringLiteral("분류(DDC)"),
                   QStringLiteral("090 a(분류)"),
                   QStringLiteral("090 b(저자기호)"),
                   QStringLiteral("090 c(권차)"),
                   QStringLiteral("페이지"),
                   QStringLiteral("삽도/삽화"),
                   QStringLiteral("크기"),
                   QStringLiteral("가격"),
                   seriesByField ? QStringLiteral("440 a(총서명)") : QStringLiteral("총서명"),
                   seriesByField ? QStringLiteral("440 v(총서번호)") : QStringLiteral("총서번호"),
                   QStringLiteral("마크"),
                   QStringLiteral("국내/해외구분"),
                   QStringLiteral("245 n(권차)"),
                   QStringLiteral("245 p(권차서명)"),
                   QStringLiteral("처리여부")};
  // The four registrar and date columns exist only when more than kRecordCols are asked for. mid
  // then cuts the list to `columns`, and returns the whole list when `columns` exceeds it.
  if (columns > kRecordCols)
    t << QStringLiteral("최초등록자") << QStringLiteral("최초등록일") << QStringLiteral("수정등록자")
      << QStringLiteral("수정등록일");
  return t.mid(0, columns);
}

void PutRecordView(QStringList& row, const TMARC& m, bool trimAll) {
  // With trimAll off, values go in as read. The page, size and price cells below are trimmed
  // either way.
  auto put = [&](int col, const QString& v) { row[col] = trimAll ? Trim(v) : v; };
  put(kRegNo, Sub(m, QStringLiteral("049"), QStringLiteral("l")));
  put(kKdc, Sub(m, QStringLiteral("056"), QStringLiteral("a")));
  put(kDdc, Sub(m, QStringLiteral("082"), QStringLiteral("a")));
  put(kCallClass, Sub(m, QStringLiteral("090"), QStringLiteral("a")));
  put(kCallMark, Sub(m, QStringLiteral("090"), QStringLiteral("b")));
  put(kCallVol, Sub(m, QStringLiteral("090"), QStringLiteral("c")));
  // remove strips every "p." in the value, so "xii, 245 p." becomes "xii, 245" after trimming.
  row[kPages] = Trim(Sub(m, QStringLiteral("300"), QStringLiteral("a")).remove(QStringLiteral("p.")));
  put(kIllus, Sub(m, QStringLiteral("300"), QStringLiteral("b")));
  row[kSize] = Trim(Sub(m, QStringLiteral("300"), QStringLiteral("c")).remove(QStringLiteral("cm")));
  // Every backslash is dropped, so "\15000" becomes "15000".
  row[kPrice] = Trim(Sub(m, QStringLiteral("950"), QStringLiteral("b")).remove(u'\\'));
  put(kSeries, Sub(m, QStringLiteral("440"), QStringLiteral("a")));
  put(kSeriesNo, Sub(m, QStringLiteral("440"), QStringLiteral("v")));
  put(kPartNo, Sub(m, QStringLiteral("245"), QStringLiteral("n")));
  put(kPartName, Sub(m, QStringLiteral("245"), QStringLiteral("p")));
}

QStringList FoundRow(const StoredRecord& s, const QString& searched, bool trimAll) {
  // Sized to kRecordCols empty strings so that every index written below exists. Columns left
  // unset, such as 0, 1 and kDone, stay empty.
  QStringList row(kRecordCols);
  auto put = [&](int col, const QString& v) { row[col] = trimAll ? Trim(v) : v; };
  put(kSno, s.no);
  put(kIsbn, s.isbn);
  // The searched text is kept exactly as typed, even with trimAll, so the row shows what was
  // looked up.
  row[kSearchIsbn] = searched;
  put(kTitle, s.title);
  put(kAuthor, s.author);
  put(kPublisher, s.publisher);
  put(kPubYear, s.pubyear);
  PutRecordView(row, TMARC(s.record), trimAll);
  // The record text goes in whole and never trimmed, after PutRecordView has parsed it.
  row[kRecord] = s.record;
  put(kKind, s.gubun);
  return row;
}

QStringList NotFoundRow(const QString& searched) {
  QStringList row(kRecordCols);
  row[kSearchIsbn] = searched;
  return row;
}

QList<QPair<int, QString>> AppliedColumns(const QString& record) {
  const TMARC m(record);
  // A scratch row serves only to run PutRecordView with trimming; the columns below are picked out
  // of it.
  QStringList row(kRecordCols);
  PutRecordView(row, m, true);
  const MarcText::Columns stored = MarcText::ColumnsOfRecord(record);
  QList<QPair<int, QString>> out;
  out << qMakePair(int(kIsbn), stored.isbn);
  out << qMakePair(int(kRegNo), row[kRegNo]);
  out << qMakePair(int(kTitle), stored.title);
  out << qMakePair(int(kAuthor), stored.author);
  out << qMakePair(int(kPublisher), stored.publisher);
  out << qMakePair(int(kPubYear), stored.pubyear);
  // Copies every index from kKdc through kSeriesNo. A column placed between them in the enum would
  // be written here too.
  for (int c = kKdc; c <= kSeriesNo; ++c) out << qMakePair(c, row[c]);
  out << qMakePair(int(kRecord), record);
  out << qMakePair(int(kKind), stored.nationalClass);
  out << qMakePair(int(kPartNo), row[kPartNo]);
  out << qMakePair(int(kPartName), row[kPartName]);
  // The done column is emptied, clearing any earlier processing mark.
  out << qMakePair(int(kDone), QString());
  return out;
}

void RefreshRow(TRecordRows& rows, int row, const QString& record) {
  // The cells are written first and the row is ticked after.
  for (const auto& [col, text] : AppliedColumns(record)) rows.setCell(row, col, text);
  rows.setChecked(row, true);
}

QString SortedRecordText(const QString& memoText) {
  QStringList lines = SplitLines(MarcTypedToText(memoText));
  // Blank lines are dropped before sorting, so they cannot end up as empty lines in the result.
  lines.removeIf([](const QString& l) { return Trim(l).isEmpty(); });
  // By tag alone: the fields of one tag (two 020s, several 650s) stay in the order the clerk left them.
  MarcLines::SortByTag(lines);
  return JoinLines(lines);
}

QString StoredIsbn(const QString& cell) {
  const QString key = IsbnKey(cell);
  // A cell with no number, such as "none ", has an empty key and is kept as "none".
  return key.isEmpty() ? Trim(cell) : key;
}

}  // namespace Bench
