#include "marc/editor/MarcEditLogic.h"

#include <QRegularExpression>

#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace MarcEdit {

const std::vector<BoxSpec>& BoxSpecs() {
  static const std::vector<BoxSpec> specs = {
      {1, QStringLiteral("레코드상태"), QStringLiteral("n"), 1, true, false, false},
      {12, QStringLiteral("레코드형태"), QStringLiteral("a"), 1, true, false, false},
      {24, QStringLiteral("서지    수준"), QStringLiteral("m"), 1, true, false, false},
      {21, QStringLiteral("입력     수준"), QStringLiteral(" "), 1, true, false, false},
      {2, QStringLiteral("기술    형식"), QStringLiteral(" "), 1, true, false, false},
      {25, QStringLiteral("연관레코드"), QStringLiteral(" "), 1, true, false, false},
      {20, QStringLiteral("발행년유형"), QStringLiteral("s"), 1, true, false, false},
      {22, QStringLiteral("발행년  -  1"), QStringLiteral("    "), 4, false, false, false},
      {3, QStringLiteral("발행년  - 2"), QStringLiteral("    "), 4, false, false, false},
      {10, QStringLiteral("발행    국명"), QStringLiteral("   "), 3, true, false, false},
      {19, QStringLiteral("삽도     표시"), QStringLiteral("    "), 4, true, false, false},
      {23, QStringLiteral("대상자수준"), QStringLiteral(" "), 1, true, false, false},
      {4, QStringLiteral("자료    식별"), QStringLiteral(" "), 1, true, false, false},
      {9, QStringLiteral("내용    형식"), QStringLiteral("  "), 2, true, false, false},
      {18, QStringLiteral("대학     부호"), QStringLiteral("  "), 2, true, false, false},
      {13, QStringLiteral("수정레코드"), QStringLiteral(" "), 1, true, false, false},
      {5, QStringLiteral("회의간행물"), QStringLiteral(" "), 1, true, false, false},
      {8, QStringLiteral("기념논문집"), QStringLiteral(" "), 1, true, false, false},
      {17, QStringLiteral("색             인"), QStringLiteral(" "), 1, true, false, false},
      {14, QStringLiteral("목록     전거"), QStringLiteral(" "), 1, true, false, false},
      {6, QStringLiteral("문학    형식"), QStringLiteral(" "), 1, true, false, false},
      {7, QStringLiteral("전             기"), QStringLiteral(" "), 1, true, false, false},
      {16, QStringLiteral("언어     부호"), QStringLiteral("   "), 3, true, false, false},
      {15, QStringLiteral("기관     부호"), QStringLiteral("  "), 2, true, false, false},
      {26, QStringLiteral("제어번호"), QStringLiteral(""), 12, false, true, false},
      {27, QStringLiteral("최초입력일"), QStringLiteral("  "), 2, false, true, true},
      {28, QStringLiteral("최종갱신일"), QStringLiteral("  "), 2, false, true, true},
      {11, QStringLiteral("입    력    일"), QStringLiteral("08.11.21 "), 8, false, false, false},
  };
  return specs;
}

FixedBoxes DesignBoxes() {
  FixedBoxes b;
  for (const BoxSpec& s : BoxSpecs()) b[s.box] = s.designText;
  return b;
}

namespace {

// How a box of 008 is fitted to its positions before its width is tested.
enum class Fit {
  BlankIfEmpty,    // empty after trimming: blanks; else as typed
  TrimmedOrBlank,  // trimmed; empty: blanks
  PaddedOrBlank,   // trimmed and padded with blanks to the width (a longer text stays longer); empty: blanks
};

struct Element008 {
  int box;
  int pos;    // 008/pos
  int width;
  Fit fit;
  const char* widthMessage;  // null: any width goes in
};

// The boxes of 008/06-39 in the order the composition takes them.
const Element008 k008[] = {
    {20, 6, 1, Fit::BlankIfEmpty, nullptr},
    {22, 7, 4, Fit::TrimmedOrBlank, "발행년은 반드시 4자리. 확인바람"},
    {3, 11, 4, Fit::TrimmedOrBlank, "발행년2는 반드시 4자리. 확인바람"},
    {10, 15, 3, Fit::BlankIfEmpty, "발행국코드는 반드시 3자리. 확인바람"},
    {19, 18, 4, Fit::PaddedOrBlank, "삽도표시는 반드시 4자리. 확인바람"},
    {23, 22, 1, Fit::BlankIfEmpty, nullptr},
    {4, 23, 1, Fit::BlankIfEmpty, nullptr},
    {9, 24, 2, Fit::PaddedOrBlank, "내용형식은 반드시 2자리. 확인바람"},
    {18, 26, 2, Fit::BlankIfEmpty, "대학부호는 반드시 2자리. 확인바람"},
    {13, 28, 1, Fit::BlankIfEmpty, nullptr},
    {5, 29, 1, Fit::BlankIfEmpty, nullptr},
    {8, 30, 1, Fit::BlankIfEmpty, nullptr},
    {17, 31, 1, Fit::BlankIfEmpty, nullptr},
    {14, 32, 1, Fit::BlankIfEmpty, nullptr},
    {6, 33, 1, Fit::BlankIfEmpty, nullptr},
    {7, 34, 1, Fit::BlankIfEmpty, nullptr},
    {16, 35, 3, Fit::BlankIfEmpty, "언어부호는 반드시 3자리. 확인바람"},
    {15, 38, 2, Fit::BlankIfEmpty, "기관부호는 반드시 2자리. 확인바람"},
};

QString Blanks(int n) { return QString(n, u' '); }

QString Fitted(const QString& typed, Fit fit, int width) {
  const QString t = Trim(typed);
  if (t.isEmpty()) return Blanks(width);
  switch (fit) {
    case Fit::BlankIfEmpty: return typed;
    case Fit::TrimmedOrBlank: return t;
    case Fit::PaddedOrBlank: return t.leftJustified(width, u' ');
  }
  return typed;
}

// The leader positions 05, 06, 07, 17, 18 and 19 of a record.
std::array<QString, 6> LeaderCodes(const TMARC& m) {
  std::array<QString, 6> codes;
  static const int kPos[] = {5, 6, 7, 17, 18, 19};
  if (!m.MarcStr().isEmpty()) {
    for (int i = 0; i < 6; ++i) codes[i] = m.MarcStr().mid(kPos[i], 1);
    return codes;
  }
  // No ISO form (a record too long for its directory): the tagged text's leader line, whose form holds
  // no leader/19.
  const QString l = m.GetTagItem(QStringLiteral("000"), false).mid(3);
  for (int i = 0; i < 5; ++i) codes[i] = l.mid(i, 1).leftJustified(1, u' ');
  codes[5] = QStringLiteral(" ");
  return codes;
}

bool IsBoxField(int tag) { return tag == 0 || tag == 1 || tag == 5 || tag == 8; }

MemoView MemoOfImpl(const QString& raw, QString* lenientError) {
  MemoView v;
  const QStringList rawLines = SplitLines(raw);
  v.lines.reserve(rawLines.size());
  for (const QString& line : rawLines) {
    const QString t = Trim(line);
    if (t.isEmpty()) continue;
    int tag = 0;
    if (!TryStrToInt(t.left(3), tag)) {
      const QString error = MarcLines::TagNotNumberText(t.left(3));
      if (!lenientError) throw AppError(error);
      if (lenientError->isEmpty()) *lenientError = error;
    } else if (tag < 20) {
      if (!IsBoxField(tag)) v.hidden << t;
      continue;
    }
    v.lines << t;
  }
  // The marks of subfields and fields, and the record's end at the end of the last line; an "&" elsewhere is
  // data. A "$" or "%" of the data shows as typed (the text form holds it full-width), a "▼", "▲", "↔" of
  // the data apart from the marks (RawMarcLineToDisplay).
  for (qsizetype i = 0; i < v.lines.size(); ++i) v.lines[i] = RawMarcLineToDisplay(v.lines[i], i + 1 == v.lines.size());
  return v;
}

// "yy.mm.dd" of the date box as the six digits of 008/00-05; empty when the box holds no such date.
QString DateEnteredOf(const QString& box) {
  static const QRegularExpression re(QStringLiteral("^(\\d\\d)\\.(\\d\\d)\\.(\\d\\d)$"));
  const auto m = re.match(box);
  return m.hasMatch() ? m.captured(1) + m.captured(2) + m.captured(3) : QString();
}

}  // namespace

QString KindCode(RecordKind kind) { return kind == kUsmarc ? QStringLiteral("2") : QStringLiteral("1"); }

RecordKind KindOfCode(const QString& gubun) { return Trim(gubun) == QLatin1String("2") ? kUsmarc : kKormarc; }

QString GubunToStore(const QString& stored, RecordKind shown) {
  if (!Trim(stored).isEmpty() && KindOfCode(stored) == shown) return stored;
  return KindCode(shown);
}

MemoView MemoOf(const QString& raw) { return MemoOfImpl(raw, nullptr); }

MemoView MemoOfLenient(const QString& raw, QString& error) {
  error.clear();
  return MemoOfImpl(raw, &error);
}

RecordView ReadRecord(const QString& recordText) {
  RecordView v;
  v.boxes = DesignBoxes();
  const TMARC m(recordText);
  const std::array<QString, 6> leader = LeaderCodes(m);
  for (int i = 0; i < 6; ++i) v.boxes[kLeaderBoxes[i]] = leader[i];

  QString l008 = Trim(m.GetTagItem(QStringLiteral("008"), false));
  // The field mark off first, as for 001: in a short 008 it would fall into a box and be saved as data.
  l008.truncate(MarcLines::FieldEnd(l008));
  const QString l001 = Trim(m.GetTagItem(QStringLiteral("001"), false));
  const QString l005 = Trim(m.GetTagItem(QStringLiteral("005"), false));
  // 008/p stands at p + 3 of the line, behind the tag.
  for (const Element008& e : k008) v.boxes[e.box] = l008.mid(e.pos + 3, e.width);
  v.boxes[kControlNumberBox] = l001.size() > 3 ? l001.mid(3, l001.size() - 4) : QString();
  v.boxes[kDateEnteredBox] = l008.mid(3, 2) + u'.' + l008.mid(5, 2) + u'.' + l008.mid(7, 2);
  v.boxes[kTransactionBox] = l005.mid(3, 4) + u'.' + l005.mid(7, 2) + u'.' + l005.mid(9, 2);

  v.memo = MemoOfLenient(m.RawMarc(), v.error);
  return v;
}

Composition ComposeRecord(FixedBoxes& boxes, QStringList& memoLines, const QStringList& hidden, const QDateTime& now,
                          const ComposeOptions& options) {
  Composition c;
  QString leader = QStringLiteral("000");
  for (int i = 0; i < 5; ++i) {
    QString& b = boxes[kLeaderBoxes[i]];
    const QString t = Trim(b);
    b = t.isEmpty() ? QStringLiteral(" ") : t;
    leader += b;
  }
  const QString l001 = QStringLiteral("001") + boxes[kControlNumberBox] + u'%';
  const QString l005 = QStringLiteral("005") +
                       (options.timeIn005 ? now.toString(QStringLiteral("yyyyMMddHHmmss"))
                                          : now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("000000")) +
                       u'%';

  memoLines.removeIf([](const QString& l) { return Trim(l).isEmpty(); });
  QStringList work;
  work.reserve(memoLines.size() + hidden.size() + 4);
  // A "$" or "%" typed among the on-screen marks is data; a line that spells a field in the tagged text form
  // (copied from the work bench's memo) is read in it.
  for (const QString& l : memoLines) work << DisplayTypedToRawMarc(l);

  QString dateEntered = DateEnteredOf(boxes[kDateEnteredBox]);
  if (dateEntered.isEmpty()) dateEntered = now.toString(QStringLiteral("yyMMdd"));
  QString l008 = QStringLiteral("008") + dateEntered;
  for (const Element008& e : k008) {
    QString& b = boxes[e.box];
    b = Fitted(b, e.fit, e.width);
    if (e.widthMessage && b.size() != e.width) {
      c.failure = QString::fromUtf8(e.widthMessage);
      c.failedBox = e.box;
      return c;
    }
    l008 += b;
  }
  l008 += u'%';

  for (const char16_t* tag : {u"000", u"001", u"005", u"008"})
    if (const qsizetype at = MarcLines::LastLine(work, tag); at >= 0) work.removeAt(at);
  // The lines built from the boxes lead their tags, then the stored fields the memo does not show, then
  // the memo's lines, each in the order it had: the sort goes by tag alone.
  work = QStringList{leader, l001, l005, l008} + hidden + work;
  MarcLines::SortByTag(work);

  // A record end mark belongs to the last line alone: one that a sort carried into the record is
  // taken off its line, and the last line gets it after its field end.
  QStringList lines;
  lines.reserve(work.size());
  for (QString& line : work) {
    MarcLines::TakeEndMark(line);
    if (line.isEmpty()) continue;
    if (line.startsWith(QLatin1String("70")) && line.size() >= 3) line[2] = u'0';
    if (!line.startsWith(QLatin1String("000")) && !line.endsWith(MarcMark::FieldText)) line += MarcMark::FieldText;
    lines << std::move(line);
  }
  if (options.sortAgain) MarcLines::SortByTag(lines);
  lines.last() += MarcMark::RecordText;
  c.record = JoinFieldEnds(JoinLines(lines));
  return c;
}

QStringList WithSubjectHeading(QStringList memoLines, const QString& subject) {
  memoLines << RawMarcLineToDisplay(QStringLiteral("650 1$a") + MarcDataToText(subject) + u'%', false);
  MarcLines::SortByTag(memoLines);
  return memoLines;
}

}  // namespace MarcEdit
