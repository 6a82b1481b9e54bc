#include "marc/workbench/FieldEdits.h"

#include <algorithm>

#include "marc/record/RecordDoor.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BatchLines.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/TextUtil.h"

namespace {

using MarcLines::kFieldEnd;
using MarcLines::kSubfield;
using MarcLines::TagOf;

QString WithoutMarks(QString content) { return content.remove(kSubfield); }

// The value of a subfield whose mark and code start at `at`: up to the next "$" or "%" (at the line's
// end, short of a closing "&", when neither follows).
QString ValueFrom(const QString& line, qsizetype from) {
  from = std::min(from, line.size());
  return line.mid(from, MarcLines::ValueEnd(line, from) - from);
}

// What keeps a typed content from going into a record as (part of) one field line: a line break would
// make a line without a tag, a field end before the content's own end would end the field there. `table`
// names the entry table ("원본테이블"); `endAllowed`: the content may close its field with "%".
QString ContentProblem(const QString& table, const QString& content, bool endAllowed) {
  if (content.contains(u'\r') || content.contains(u'\n'))
    return QStringLiteral("%1의 식별기호/내용이 여러 줄이어서 한 필드로 넣을 수 없습니다. 한 줄로 입력하세요.").arg(table);
  const qsizetype end = content.indexOf(kFieldEnd);
  if (end >= 0 && !(endAllowed && end == content.size() - 1)) {
    return endAllowed ? QStringLiteral("%1의 식별기호/내용 중간에 필드 끝 기호(▲ 또는 %)가 있어 한 필드로 넣을 수 없습니다. "
                                       "필드 끝 기호는 내용의 맨 끝에만 둘 수 있습니다.")
                            .arg(table)
                      : QStringLiteral("%1의 식별기호/내용에 필드 끝 기호(▲ 또는 %)가 있어 한 필드로 넣을 수 없습니다.").arg(table);
  }
  return {};
}

// A typed content in the notation it is written in. One holding a sign of the editors' on-screen form ("▼",
// "▲", "↔", after a "\" or not) is read in that form as the editors read a memo line: there a "$" or "%"
// is data, and a "\▼" is a "▼" of the data. One without is the tagged text form as typed. Controls and ISO
// marks stay out either way.
bool OnScreen(const QString& piece) {
  using namespace MarcMark;
  return piece.contains(SubfieldDisplay) || piece.contains(FieldDisplay) || piece.contains(RecordDisplay);
}

QString ContentOf(const QString& typed) {
  const QString piece = MarcTypedPieceToText(Trim(typed));
  return Trim(OnScreen(piece) ? DisplayLineToRawMarc(piece) : piece);
}

bool IsMainEntry(const QString& tag) { return tag == u"100" || tag == u"110" || tag == u"111"; }

// A typed tag that is no number is named by the entry table it was typed in, as the form labels it.
int SourceTag(const QString& tag) { return CellInt(tag, QStringLiteral("[원본] 태그")); }
int TargetTag(const QString& tag) { return CellInt(tag, QStringLiteral("[대상] 태그")); }

}  // namespace

TFieldEdits::Entry TFieldEdits::EntryOf(const QString& tag, const QString& ind1, const QString& ind2,
                                        const QString& content) {
  // Typed text enters as a record typed into the editor does (ContentOf), and what the text form cannot
  // hold as data (controls, ISO marks) is left out.
  const auto indicator = [](const QString& typed) {
    const QString i = MarcDataToText(Trim(typed));
    return i.isEmpty() ? QStringLiteral(" ") : i;
  };
  Entry e;
  e.tag = Trim(tag);
  e.ind1 = indicator(ind1);
  e.ind2 = indicator(ind2);
  e.content = ContentOf(content);
  e.onScreen = OnScreen(MarcTypedPieceToText(Trim(content)));
  return e;
}

QString TFieldEdits::AddPercentQuestion(const Entry& e) {
  if (e.onScreen) return {};
  const QString line = AddedLine(e);
  if (PercentInsideField(line) < 0) return {};
  return RecordDoor::PercentInsideQuestion({}, {line}, QStringLiteral("추가하시겠습니까?"));
}

TFieldEdits::Entry TFieldEdits::WithPercentAsData(Entry e) {
  if (e.onScreen) return e;
  // The content's "%"s as the field's line takes them: its own closing one, where typed, is the field's end.
  const QString lead = e.tag + e.ind1 + e.ind2;
  e.content = PercentInsideAsData(AddedLine(e)).mid(lead.size());
  return e;
}

QString TFieldEdits::AddOutsideQuestion(const Entry& e) {
  const QString line = AddedLine(e);
  if (MarcLines::DataOutsideSubfields(line) == MarcLines::Outside::None) return {};
  return RecordDoor::DataOutsideQuestion({}, {RawMarcLineToDisplay(line, false)}, MarcMark::SubfieldDisplay,
                                         QStringLiteral("이대로 추가하시겠습니까?"));
}

QString TFieldEdits::AddedLine(const Entry& e) {
  // A content typed with its field end ("▲") gets no second one.
  return e.tag + e.ind1 + e.ind2 + e.content + (e.content.endsWith(kFieldEnd) ? QString() : QString(kFieldEnd));
}

QString TFieldEdits::DoneText(Op op) {
  switch (op) {
    case kAdd: return QStringLiteral("일괄-태그 추가 완료");
    case kCopy: return QStringLiteral("일괄-부분복사완료");
    case kRename: return QStringLiteral("일괄-부분수정완료");
    case kDelete: return QStringLiteral("일괄-(부분)삭제완료");
    case kDls: return QStringLiteral("DLS 변환완료");
    case kNone: break;
  }
  return {};
}

QString TFieldEdits::HelpText(Op op) {
  switch (op) {
    case kAdd:
      return QStringLiteral(
          "추가 : 입력사항 원본에 태그명과 지시기호 식별기호 내용을 입력한 후\r\n"
          "변환을 누르면 선택한 모든 마크에 같은 내용의 태그가 하나씩 추가됨\r\n"
          "한번에 한 태그씩 추가함\r\n"
          "예) 태그 500, 지시기호 빈칸, 내용 ▼a색인수록 => 500  ▼a색인수록▲");
    case kCopy:
      return QStringLiteral(
          "부분복사 : 특정태그에 있는 내용의 일부를 다른 태그로 복사하는 기능, 작업선택\r\n"
          "에서 복사를 선택하고 원본에 태그와 식별기호, 대상에 태그와 식별기호를 입력함\r\n"
          "예) 원본 056 ▼a, 대상 090 ▼a => 056 ▼a의 분류기호가 090 ▼a로 복사됨\r\n"
          "이 경우 090태그의 ▼a에는 아무값도 들어있어서는 안됨\r\n"
          "056 ▼a가 비어 있으면 082 ▼a의 값을 복사함");
    case kRename:
      return QStringLiteral(
          "부분수정 : 태그에 딸린 내용은 그대로 두고 태크명만 수정하고자 할때 쓰는 기능\r\n"
          "예) 원본 653, 대상 920 => 653 태그가 920 태그로 바뀜\r\n"
          "대상의 지시기호에 1, 2를 입력하면 92012 로 바뀜\r\n"
          "레코드의 첫번째 원본 태그만 바뀜");
    case kDelete:
      return QStringLiteral(
          "부분삭제 : 특정태그의 일부분을 삭제하는 기능\r\n"
          "부분을 체크하고 원본에 태그와 식별기호(예: ▼c)를 입력하면 해당 식별기호와 내용이 삭제됨\r\n"
          "\r\n"
          "삭제 : 특정 태그 전체를 일괄로 지우고자 할 때 쓰는  기능\r\n"
          "부분을 체크하지 않고 원본에 태그를 입력하면 해당 태그가 모두 삭제됨");
    case kDls:
      return QStringLiteral(
          "DLS에 반입가능한 파일로 변환 기능\r\n"
          "1.삭제 : 001, 007, 090 태그\r\n"
          "2.추가 : 090 $a 태그\r\n"
          "3.복사 : 056 $a -> 090 $a\r\n"
          "4.만약에 056 $a에 분류코드가 없을 경우 반드시 채워넣어야 한다\r\n"
          "5.작업이 완료된 후 반드시 저자기호 자동 입력하여 저자기호를 생성해야 한다");
    case kNone: break;
  }
  return {};
}

QString TFieldEdits::DlsMissingKdcText() { return QStringLiteral("필수 입력 분류(kdc)가 누락된 레코드가 있습니다. "); }

QString TFieldEdits::Check(const Choice& choice) {
  const Entry& s = choice.source;
  const Entry& t = choice.target;
  switch (choice.op) {
    case kAdd:
      if ((s.tag.isEmpty() || s.content.isEmpty() || s.tag.size() != 3) && s.tag != u"001" && s.tag != u"008")
        return QStringLiteral("태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다.");
      // A "%" the add asks about (AddPercentQuestion) is data or the field's end, as the clerk says: no field end
      // inside the content either way.
      if (const QString problem = ContentProblem(QStringLiteral("원본테이블"), WithPercentAsData(s).content, true);
          !problem.isEmpty())
        return problem;
      // Added to every ticked record, a field of blanks and marks would make each of them hold nothing
      // there (a tag whose text is no number is named when the records are edited).
      if (MarcLines::StartsWithTag(AddedLine(s)) && !RecordDoor::HoldsData(AddedLine(s)))
        return QStringLiteral("추가할 필드에 태그, 지시기호, 식별기호와 빈칸 말고는 내용이 없습니다. 내용을 넣으세요.");
      return {};
    case kCopy:
      if (s.tag.isEmpty() || WithoutMarks(s.content).isEmpty() || s.tag.size() != 3)
        return QStringLiteral("원본테이블의 태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다.");
      if (t.tag.isEmpty() || t.content.isEmpty() || t.tag.size() != 3)
        return QStringLiteral("대상테이블의 태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다.");
      // The target's mark and code go into a field, with the value behind them.
      return ContentProblem(QStringLiteral("대상테이블"), t.content, false);
    case kRename:
      if (s.tag.isEmpty() || s.tag.size() != 3) return QStringLiteral("원본테이블의 태그가 없거나 3자리가 아닙니다.");
      if (t.tag.isEmpty() || t.tag.size() != 3) return QStringLiteral("대상테이블의 태그가 없거나 3자리가 아닙니다.");
      return {};
    case kDelete:
      if (choice.partial) {
        if (s.tag.isEmpty() || s.content.isEmpty() || s.tag.size() != 3)
          return QStringLiteral("원본테이블의 태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다.");
      } else if (s.tag.isEmpty() || s.tag.size() != 3) {
        return QStringLiteral("원본테이블의 태그가 없거나 3자리가 아닙니다.");
      }
      return {};
    case kDls: return {};
    case kNone: return QStringLiteral("작업을 선택하세요");
  }
  return {};
}

TFieldEdits::TFieldEdits(const Choice& choice)
    : c_(choice), sourceCode_(WithoutMarks(choice.source.content)), targetCode_(WithoutMarks(choice.target.content)) {}

TFieldEdits::Outcome TFieldEdits::apply(QStringList& lines) const {
  const Entry& s = c_.source;
  const Entry& t = c_.target;
  switch (c_.op) {
    case kAdd:
      BatchLines::InsertByTag(lines, SourceTag(s.tag), AddedLine(s));
      break;

    case kCopy: {
      // The source is found by its mark and code ("$a"), never by the code letter alone.
      const QString sourceMark = kSubfield + sourceCode_;
      const auto valueIn = [&sourceMark](const QString& line, QString& v) {
        const qsizetype at = line.indexOf(sourceMark);
        if (at >= 0) v = ValueFrom(line, at + sourceMark.size());
      };
      QString v;
      for (const QString& line : lines) {
        if (TagOf(line) != s.tag) continue;
        valueIn(line, v);
        // An empty KDC number gives way to the DDC number.
        if (s.tag == u"056" && v.isEmpty())
          for (const QString& ddc : lines)
            if (TagOf(ddc) == u"082") valueIn(ddc, v);
      }
      const QString targetMark = kSubfield + targetCode_;
      if (MarcLines::FirstLine(lines, t.tag) >= 0) {
        for (QString& line : lines) {
          if (TagOf(line) != t.tag) continue;
          const qsizetype at = line.indexOf(targetMark);
          if (at < 0) continue;
          line.insert(at + targetMark.size(), v);
          break;
        }
      } else {
        BatchLines::InsertByTag(lines, TargetTag(t.tag), t.tag + t.ind1 + t.ind2 + targetMark + v + kFieldEnd);
      }
      break;
    }

    case kRename: {
      if (IsMainEntry(t.tag) && MarcLines::FirstLine(lines, t.tag) >= 0) return Outcome::Skipped;
      const qsizetype at = MarcLines::FirstLine(lines, s.tag);
      if (at < 0) break;
      QString old = lines.takeAt(at);
      // The record end belongs to the record, not to the field that moves.
      if (MarcLines::TakeEndMark(old)) {
        if (lines.isEmpty())
          old += MarcLines::kRecordEnd;
        else if (!TrimRight(lines.last()).endsWith(MarcLines::kRecordEnd))
          lines.last() += MarcLines::kRecordEnd;
      }
      BatchLines::InsertByTag(lines, TargetTag(t.tag), t.tag + t.ind1 + t.ind2 + old.mid(5));
      break;
    }

    case kDelete:
      if (!c_.partial) {
        BatchLines::RemoveTagKeepingEnd(lines, s.tag);
        break;
      }
      for (QString& line : lines) {
        if (TagOf(line) != s.tag) continue;
        for (qsizetype at = line.indexOf(s.content); at >= 0; at = line.indexOf(s.content)) {
          // The span ends at the next mark; with none it runs to the line's end. At least one
          // character goes each time, so the loop ends.
          qsizetype end = line.indexOf(kSubfield, at + 1);
          if (end < 0) end = line.indexOf(kFieldEnd, at + 1);
          if (end < 0) end = MarcLines::ValueEnd(line, line.size());
          line.remove(at, std::max(end, at + 1) - at);
        }
      }
      break;

    case kDls:
    case kNone: break;
  }
  return Outcome::Written;
}

bool TFieldEdits::Dls(QStringList& lines, const QString& kdc) {
  BatchLines::RemoveTagKeepingEnd(lines, u"001");
  BatchLines::RemoveTagKeepingEnd(lines, u"007");

  bool had090 = false;
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    if (TagOf(lines[i]) != u"090") continue;
    had090 = true;
    const qsizetype c = lines[i].indexOf(QStringLiteral("$c"));
    if (c >= 5)
      lines[i].remove(5, c - 5);
    else if (c < 0)
      BatchLines::RemoveKeepingEnd(lines, i);
  }

  bool has090 = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (TagOf(lines[i]) == u"090") {
      has090 = true;
      break;
    }
    if (MarcLines::TagValue(TagOf(lines[i]).toString()) > 90) {
      lines.insert(i, QStringLiteral("090  $a%"));
      has090 = true;
      break;
    }
  }
  if (!has090) BatchLines::AppendKeepingEnd(lines, QStringLiteral("090  $a%"));

  QString& line = lines[MarcLines::FirstLine(lines, u"090")];
  const qsizetype a = line.indexOf(QStringLiteral("$a"));
  const QString data = MarcDataToText(kdc);  // the grid's cell, as its signs were taken out of the record
  if (a >= 0)
    line.insert(a + 2, data);
  else
    line.insert(std::min<qsizetype>(5, line.size()), QStringLiteral("$a") + data);
  return had090;
}
