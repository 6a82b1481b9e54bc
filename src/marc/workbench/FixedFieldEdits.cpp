/*
 * Writes the chosen codes into the leader (000) and 008 lines of each record, and keeps the "색인수록"
 * note in step with the 008 index code. Check must pass first; the constructor then turns each
 * ticked value into the exact text its position takes (Written), and apply writes those texts into
 * one record's lines at a time. CodeList and Captions give the choices and labels of the eight
 * form columns, in the order of the Column enum, which also indexes kPositions and kEmptyMessages.
 */
#include "marc/workbench/FixedFieldEdits.h"

#include "marc/record/RecordLines.h"
#include "marc/workbench/BatchLines.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace {

using MarcEdit::CodeRow;

// The form's word for a blank code; a column marked blankWord writes it as spaces of its full
// width.
const QString kBlankWord = QStringLiteral("공백");
const QString kIndexNote = QStringLiteral("색인수록");

// Column indexes, in the order of Captions, kPositions and kEmptyMessages; all three tables must
// keep this order.
enum Column { kStatus, kType, kLevel, kEncoding, kDateType, kForm, kPlace, kIndex };

// Where each column writes: a leader position (>= 0) or an 008 position, and its width.
struct Position {
  bool leader;
  int at;
  int width;
  bool blankWord;  // "공백" stands for blanks
};
// Leader columns each take one character, at leader positions 5, 6, 7, 17 and 18; the 008 columns
// write date type at 6, place at 15 to 17 and index at 31.
constexpr Position kPositions[TFixedFieldEdits::kColumns] = {
    {true, 5, 1, false},  {true, 6, 1, false},  {true, 7, 1, false},  {true, 17, 1, true},
    {false, 6, 1, false}, {true, 18, 1, true},  {false, 15, 3, true}, {false, 31, 1, true},
};

const char* const kEmptyMessages[TFixedFieldEdits::kColumns] = {
    "레코드 상태에 선택한 값이 없습니다. 확인바랍니다.", "레코드 형태에 선택한 값이 없습니다. 확인바랍니다.",
    "서지수준에 선택한 값이 없습니다. 확인바랍니다.",    "입력수준에 선택한 값이 없습니다. 확인바랍니다.",
    "발행년유형에 선택한 값이 없습니다. 확인바랍니다.",  "목록기술형식에 선택한 값이 없습니다. 확인바랍니다.",
    "발행국명에 선택한 값이 없습니다. 확인바랍니다.",    "색인수록에 선택한 값이 없습니다. 확인바랍니다.",
};

// Builds code rows from pairs of UTF-8 literals, code first, meaning second.
QList<CodeRow> Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
  QList<CodeRow> out;
  for (const auto& [code, meaning] : rows) out.append({QString::fromUtf8(code), QString::fromUtf8(meaning)});
  return out;
}

// The place codes are the editor's list; its first row (a blank) reads "공백" here, and the meanings
// this form names itself take the place of the editor's.
QList<CodeRow> PlaceCodes() {
  QList<CodeRow> rows = MarcEdit::CodeList(QStringLiteral("TForm42"));
  static const QList<CodeRow> own = Rows({{"-cs", "Czechoslovakia"},
                                          {"cc", "중국 (본토)"},
                                          {"ch", "중국 (타이완)"},
                                          {"ja", "일본"},
                                          {"gnb", ""}});
  for (CodeRow& r : rows) {
    // Only the text before a "|" is kept as the code, so a row "xx|yy" gives the code "xx".
    r.code = r.code.section(u'|', 0, 0);
    if (Trim(r.code).isEmpty()) {
      r.code = kBlankWord;
      r.meaning = QStringLiteral("발행국 미상");
    }
    // A code this form names gets the meaning given here; "gnb" gets an empty one.
    for (const CodeRow& o : own)
      if (o.code == r.code) r.meaning = o.meaning;
  }
  return rows;
}

}  // namespace

const QStringList& TFixedFieldEdits::Captions() {
  static const QStringList captions = {
      QStringLiteral("레코드상태"), QStringLiteral("레코드형태"), QStringLiteral("서지수준"),
      QStringLiteral("입력수준"),   QStringLiteral("발행년유형"), QStringLiteral("기술목록형식"),
      QStringLiteral("발행국명"),   QStringLiteral("색인수록")};
  return captions;
}

QList<CodeRow> TFixedFieldEdits::CodeList(int column) {
  switch (column) {
    case kStatus:
      return Rows({{"a", "기존레코드의 입력수준을 완전수준으로 올린 레코드"},
                   {"c", "개정된 레코드"},
                   {"d", "삭제되어야 할 레코드"},
                   {"n", "신규 레코드"},
                   {"p", "CIP 수준의 레코드를 완전수준으로 올린 레코드"}});
    case kType: return Rows({{"a", "문자로 된 인쇄자료(마이크로형태 자료 포함)"}});
    case kLevel:
      return Rows({{"a", "단행본의 구성요소(한 권의 책으로 이루어져 있는 여러 저작물을 각각의 레코드로 생성하고자 하는 경우 사용)"},
                   {"c", "전집(다권본을 하나의 레코드에 입력한 경우 사용)"},
                   {"m", "단행본"}});
    case kEncoding:
      return Rows({{"공백", "완전수준-실물을 직접 보면서 작성한 완벽한 MARC 레코드"},
                   {"1", "불완전수준-실물을 직접 보지 않고 작성한 레코드 (기작성된 목록류에 의하여 레코드 생성)"},
                   {"2", "최소수준-국가서지기구가 지정하는 최소수준 이상을 만족시키는 수준의 레코드"},
                   {"3", "발행전수준-출판중 목록정보(CIP)프로그램에 의해 작성된 레코드"},
                   {"u", "미상"}});
    case kDateType:
      return Rows({{"c", "판권년도"},
                   {"m", "복수년도"},
                   {"n", "발행년 미상(발행년도를 알 수 없는 경우, 발행년(1)과 발행년(2)에 모두 빈칸"},
                   {"q", "추정년도"},
                   {"r", "복간년도"},
                   {"s", "단일년도"}});
    case kForm:
      return Rows({{"a", "AACR2"}, {"c", "KCR3판 이상"}, {"i", "ISBD"}, {"k", "KORMARC"}, {"공백", "ISBD 형식이 아닌 것"}});
    case kPlace: {
      // Built on the first call and reused after that.
      static const QList<CodeRow> places = PlaceCodes();
      return places;
    }
    case kIndex: return Rows({{"0", "색인 없슴"}, {"1", "색인 있슴"}});
  }
  return {};
}

QString TFixedFieldEdits::Written(int column, const QString& value) {
  const Position& p = kPositions[column];
  // For example a place of "공백" gives three spaces and "ko" gives "ko "; leftJustified never cuts,
  // so a longer value stays longer and Check refuses it.
  if (p.blankWord && value == kBlankWord) return QString(p.width, u' ');
  return value.leftJustified(p.width, u' ');
}

QString TFixedFieldEdits::Check(const Choice& choice) {
  bool any = false;
  // With nothing ticked no record would change, so this is refused before any value is checked.
  for (bool t : choice.ticked) any = any || t;
  if (!any) return QStringLiteral("최소 1개 이상은 체크하셔야 합니다.");
  for (int c = 0; c < kColumns; ++c) {
    if (!choice.ticked[c]) continue;
    const QString value = Trim(choice.value[c]);
    if (value.isEmpty()) return QString::fromUtf8(kEmptyMessages[c]);
    // Written into a position, a subfield or field mark would cut the leader or 008 there, and a line
    // break would end its line.
    for (const QChar ch : value)
      if (ch == MarcLines::kSubfield || ch == MarcLines::kFieldEnd || ch.unicode() < 0x20 || ch.unicode() == 0x7F)
        return QStringLiteral("%1에는 마크 기호($, %)나 줄바꿈을 넣을 수 없습니다. 확인바랍니다.").arg(Captions()[c]);
    // A longer value would run into the next position (the four-letter former place codes).
    if (Written(c, value).size() > kPositions[c].width)
      return QStringLiteral("%1에는 %2자리 값만 넣을 수 있습니다. 확인바랍니다.").arg(Captions()[c]).arg(kPositions[c].width);
  }
  return {};
}

// written_ is filled only for ticked columns, and apply reads only those.
TFixedFieldEdits::TFixedFieldEdits(const Choice& choice) : ticked_(choice.ticked) {
  for (int c = 0; c < kColumns; ++c)
    if (ticked_[c]) written_[c] = Written(c, Trim(choice.value[c]));
}

void TFixedFieldEdits::apply(QStringList& lines) const {
  // Every leader column has width 1, so only the first character of its written text is set.
  static constexpr int kLeaderOrder[] = {kStatus, kType, kLevel, kEncoding, kForm};
  static constexpr int k008Order[] = {kDateType, kPlace, kIndex};
  QString indexCode;
  qsizetype lastNote = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString& line = lines[i];
    const QString tag = MarcLines::TrimmedTagOf(line).toString();
    if (tag == u"000") {
      for (int c : kLeaderOrder)
        if (ticked_[c]) MarcLines::SetLeader(line, kPositions[c].at, written_[c].at(0));
    } else if (tag == u"008") {
      // Each 008 starts over, so the last 008 met before the scan stops decides what happens to
      // the note.
      indexCode.clear();
      for (int c : k008Order) {
        if (!ticked_[c]) continue;
        // A short 008 keeps its length: a position it does not reach is not written.
        const bool written = MarcLines::Set008(line, kPositions[c].at, written_[c]);
        // indexCode is set only when position 31 was actually written and holds 1 or 0; a short
        // 008 that stops before it leaves the notes untouched.
        if (c == kIndex && written && (written_[c] == u"1" || written_[c] == u"0")) indexCode = written_[c];
      }
    }
    // Only a note seen after the 008 counts, and a later match replaces an earlier one, so
    // lastNote is the last such 500 or 504.
    if (!indexCode.isEmpty() && (tag == u"500" || tag == u"504") && line.contains(kIndexNote)) lastNote = i;
    // The scan stops at the first tag above 504; later lines are never looked at.
    if (MarcLines::TagValue(tag) > 504) break;
  }

  if (indexCode == u"1" && lastNote < 0) {
    // In tag order among the notes; the record end stays last.
    const QString note = QStringLiteral("500  $a") + kIndexNote + MarcLines::kFieldEnd;
    // When InsertField finds no place (a negative result), the note is appended ahead of the
    // record end mark.
    if (MarcLines::InsertField(lines, note, MarcLines::WhenNoneHigher::Skip) < 0) BatchLines::AppendKeepingEnd(lines, note);
  } else if (indexCode == u"0" && lastNote >= 0) {
    const QString tag = MarcLines::TrimmedTagOf(lines[lastNote]).toString();
    // A 500 carrying the words is removed as a whole line; in a 504 only the words "색인수록" are cut
    // out and the rest of the field stays.
    if (tag == u"500")
      BatchLines::RemoveKeepingEnd(lines, lastNote);
    else
      lines[lastNote].remove(kIndexNote);
  }
}
