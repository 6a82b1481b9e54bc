/*
 * Turns a value typed into a work bench grid cell into an edit of the row's record. CellEditFor
 * maps a column title to the tag and subfield steps it carries, and EditRecord applies one step to
 * the record's text. Where the field has the subfield, ReplaceValue or RemoveValue rewrite the
 * value and the ISBD marks around it, chosen by tag plus code. Where the field lacks the subfield,
 * AddValue inserts it at a place chosen per key, and a missing field gets a line from NewField.
 * The 008 step writes illustration codes at 008/18-21; afterwards lines without subfields are
 * pruned and all lines are sorted by tag.
 */
#include "marc/workbench/BenchCellEdit.h"

#include <algorithm>

#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"
#include "marc/workbench/RecordRows.h"
#include "platform/TextUtil.h"

namespace Bench {

namespace {

using MarcLines::SubfieldAt;

const QChar kBlank = u' ';

// Where the value of the first "$" + code stands: from the code's next character up to the next
// subfield or the field end; `followed` when another subfield comes right after it.
struct Value {
  // Stays -1 when the subfield is absent, and then from and to keep 0; every caller checks the
  // subfield is there first.
  qsizetype mark = -1;
  qsizetype from = 0;
  qsizetype to = 0;
  bool followed = false;
};

Value ValueOf(const QString& line, QChar code) {
  Value v;
  v.mark = SubfieldAt(line, code);
  if (v.mark < 0) return v;
  // Skips the "$" and the code, so from is the value's first character.
  v.from = v.mark + 2;
  v.to = MarcLines::ValueEnd(line, v.from);
  v.followed = v.to < line.size() && line[v.to] == MarcLines::kSubfield;
  return v;
}

// The value's end short of its trailing mark: the ISBD mark that ends a value another subfield follows.
qsizetype KeepingMark(const Value& v) { return v.followed && v.to > v.from ? v.to - 1 : v.to; }

// Where the field ends from `from` on: its "%", else a closing "&", else the line's end.
qsizetype FieldEndFrom(const QString& line, qsizetype from) {
  const qsizetype end = line.indexOf(MarcLines::kFieldEnd, from);
  if (end >= 0) return end;
  // With no "%", a trailing "&" is left out of the field only when it lies at or after from: a
  // 20-character line ending in "&" with from 10 gives 19.
  return line.endsWith(MarcLines::kRecordEnd) && line.size() - 1 >= from ? line.size() - 1 : line.size();
}

// Right after tag and indicators.
qsizetype Front(const QString& line) { return std::min<qsizetype>(5, line.size()); }

bool Has(const QString& line, const char* text) { return line.contains(QLatin1String(text)); }

// An empty string is not all digits, so Volume leaves an empty value empty.
bool AllDigits(const QString& n) {
  return !n.isEmpty() && std::all_of(n.begin(), n.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Only a bare number gets the prefix: "3" becomes "v.3", while "3-1" or "v.3" stay as typed.
QString Volume(const QString& n) { return AllDigits(n) ? QStringLiteral("v.") + n : n; }

// Every occurrence in the whole line is replaced, not just the one by the edited subfield; the
// branches below rely on this to reset all marks of a kind before putting one back.
void ReplaceAll(QString& line, const char* what, const char* with) {
  line.replace(QLatin1String(what), QLatin1String(with));
}
void RemoveAll(QString& line, const char* what) { line.remove(QLatin1String(what)); }

QString Key(const QString& tag, QChar code) { return tag + code; }

// The subfield is there and the value is not empty.
void ReplaceValue(QString& line, const QString& tag, QChar code, const QString& n) {
  const Value v = ValueOf(line, code);
  auto cut = [&](qsizetype end) { line.remove(v.from, std::max<qsizetype>(0, end - v.from)); };
  // The place is looked up again at call time because the replacements made before put can shift
  // the subfield's position.
  auto put = [&](const QString& text) { line.insert(SubfieldAt(line, code) + 2, text); };
  const QString key = Key(tag, code);
  if (key == u"020c") {
    cut(FieldEndFrom(line, v.from));
    put(u'\\' + n);
    // Takes out every colon and then puts one before each "$c": "020  $a…:$c\12000%" with 15000
    // becomes "020  $a…:$c\15000%".
    RemoveAll(line, " :");
    RemoveAll(line, ":");
    ReplaceAll(line, "$c", ":$c");
  } else if (key == u"950b") {
    cut(FieldEndFrom(line, v.from));
    put(u'\\' + n);
  } else if (key == u"090c") {
    cut(v.to);
    put(Volume(n));
  } else if (key == u"300a") {
    // With $b or $c after it, the ";" or ":" ending the value stays: "$a245 p. ;$c23 cm" with 300
    // gives "$a300 p. ;$c23 cm".
    cut(Has(line, "$b") || Has(line, "$c") ? KeepingMark(v) : v.to);
    RemoveAll(line, "p. ");
    RemoveAll(line, "p.");
    put(n + QStringLiteral(" p. "));
  } else if (key == u"300b") {
    cut(Has(line, "$c") ? KeepingMark(v) : v.to);
    ReplaceAll(line, " :", " ");
    // Colons are turned into blanks first so that exactly one ":" ends up before "$b".
    ReplaceAll(line, ":", " ");
    ReplaceAll(line, "$b", ":$b");
    put(n + kBlank);
  } else if (key == u"300c") {
    cut(FieldEndFrom(line, v.from));
    ReplaceAll(line, " ;", " ");
    ReplaceAll(line, ";", " ");
    RemoveAll(line, " cm");
    RemoveAll(line, "cm");
    // Semicolons and "cm" are cleared across the line, then one ";" goes before "$c" and " cm"
    // follows the new value.
    ReplaceAll(line, "$c", ";$c");
    put(n + QStringLiteral(" cm"));
  } else if (key == u"440a") {
    cut(KeepingMark(v));
    put(n + kBlank);
  } else if (key == u"440v") {
    cut(FieldEndFrom(line, v.from));
    ReplaceAll(line, " ;", " ");
    ReplaceAll(line, ";", " ");
    ReplaceAll(line, "$v", ";$v");
    put(n);
  } else if (key == u"245n") {
    // Followed by a part name, the value is replaced alone; followed only by a responsibility
    // subfield, its closing mark is kept and a blank added before it.
    if (Has(line, "$p")) {
      cut(v.to);
      put(n);
    } else if (Has(line, "$d") || Has(line, "$c")) {
      cut(KeepingMark(v));
      put(n + kBlank);
    } else {
      cut(v.to);
      put(n);
    }
  } else if (key == u"245p") {
    if (Has(line, "$d")) {
      cut(KeepingMark(v));
      put(n + kBlank);
    } else {
      cut(v.to);
      put(n);
    }
  } else {
    // 056 ▼a, 082 ▼a, 090 ▼a, 090 ▼b and any other subfield: the value alone.
    cut(v.to);
    put(n);
  }
}

// The subfield is there and the value is empty.
void RemoveValue(QString& line, const QString& tag, QChar code) {
  const Value v = ValueOf(line, code);
  auto drop = [&](qsizetype from, qsizetype to) { line.remove(from, std::max<qsizetype>(0, to - from)); };
  const QString key = Key(tag, code);
  if (key == u"020c") {
    // Removes from the "$" through the field end, then every colon in the line, since the price
    // leaves nothing for a ":" to introduce.
    drop(v.mark, FieldEndFrom(line, v.from));
    RemoveAll(line, " :");
    RemoveAll(line, ":");
  } else if (key == u"950b") {
    drop(v.mark, FieldEndFrom(line, v.from));
  } else if (key == u"300a") {
    drop(v.mark, Has(line, "$b") || Has(line, "$c") ? KeepingMark(v) : v.to);
    RemoveAll(line, "p. ");
    RemoveAll(line, "p.");
  } else if (key == u"300b") {
    drop(v.mark, Has(line, "$c") ? KeepingMark(v) : v.to);
    ReplaceAll(line, " :", " ");
    ReplaceAll(line, ":", " ");
  } else if (key == u"300c") {
    drop(v.mark, FieldEndFrom(line, v.from));
    RemoveAll(line, " ;");
    RemoveAll(line, ";");
    RemoveAll(line, " cm");
    RemoveAll(line, "cm");
  } else if (key == u"440a") {
    drop(v.mark, KeepingMark(v));
  } else if (key == u"440v") {
    drop(v.mark, KeepingMark(v));
    RemoveAll(line, " ;");
    RemoveAll(line, ";");
  } else if (key == u"245n") {
    // Up to the ISBD mark before the statement of responsibility; a part name between goes too.
    qsizetype before = line.indexOf(QLatin1String("$d"));
    if (before < 0) before = line.indexOf(QLatin1String("$c"));
    // Drops up to two characters before "$d" (or "$c" when there is no "$d"), so the " /" stays;
    // with neither present the line is left as it was.
    if (before >= 0) drop(v.mark, before - 2);
  } else if (key == u"245p") {
    // The "," before it and the value short of the " /" that closes it.
    if (Has(line, "$d") || Has(line, "$c")) drop(v.mark - 1, std::max(v.to - 2, v.from));
  } else {
    // 056 ▼a, 082 ▼a, 090 ▼a, 090 ▼b, 090 ▼c and any other subfield: mark, code and value.
    drop(v.mark, v.to);
  }
}

// The field is there without the subfield and the value is not empty. False when the field has no
// place for it.
bool AddValue(QString& line, const QString& tag, QChar code, const QString& n) {
  // Clamping keeps a place of -1 (from an indexOf that found nothing, minus one) or past the end
  // inside the line.
  auto at = [&](qsizetype place, const QString& text) { line.insert(std::clamp<qsizetype>(place, 0, line.size()), text); };
  const qsizetype end = MarcLines::FieldEnd(line);
  // The first of the places that the line has.
  auto beforeFirst = [&](const QList<QPair<const char*, QString>>& places) {
    for (const auto& [x, text] : places) {
      const qsizetype i = line.indexOf(QLatin1String(x));
      if (i >= 0) {
        at(i, text);
        return true;
      }
    }
    return false;
  };
  const QString key = Key(tag, code);
  if (key == u"950b") {
    // Goes right after tag and indicators, before any subfield.
    at(Front(line), QStringLiteral("$b\\") + n);
  } else if (key == u"020c") {
    at(end, QStringLiteral(":$c\\") + n);
  } else if (key == u"090b") {
    if (Has(line, "$c"))
      at(line.indexOf(QLatin1String("$c")), QStringLiteral("$b") + n);
    else if (Has(line, "$a"))
      at(end, QStringLiteral("$b") + n);
    else
      at(Front(line), QStringLiteral("$b") + n);
  } else if (key == u"090c") {
    at(end, QStringLiteral("$c") + Volume(n));
  } else if (key == u"300a") {
    at(Front(line), QStringLiteral("$a") + n + QStringLiteral(" p. "));
  } else if (key == u"300b") {
    if (Has(line, "$c"))
      at(line.indexOf(QLatin1String("$c")) - 1, QStringLiteral(":$b") + n + kBlank);
    else
      at(end, QStringLiteral(":$b") + n);
  } else if (key == u"300c") {
    at(end, QStringLiteral(" ;$c") + n + QStringLiteral(" cm"));
  } else if (key == u"440a") {
    // A blank is added only when the line already holds a subfield, separating the new value from
    // what follows.
    at(Front(line), QStringLiteral("$a") + n + (line.contains(MarcLines::kSubfield) ? QString(kBlank) : QString()));
  } else if (key == u"440v") {
    at(end, QStringLiteral(";$v") + n);
  } else if (key == u"245n") {
    const QString part = QStringLiteral("$n") + n;
    // Against "/$d" or "/$c" without a blank, a blank is added so that the value does not run into
    // the "/".
    return beforeFirst({{"$p", part}, {" /$d", part}, {"/$d", part + kBlank}, {" /$c", part}, {"/$c", part + kBlank}});
  } else if (key == u"245p") {
    const QString name = QStringLiteral(",$p") + n;
    return beforeFirst({{" /$d", name}, {"/$d", name + kBlank}, {" /$c", name}, {"/$c", name + kBlank}});
  } else if (code == u'a' && (tag == u"056" || tag == u"082" || tag == u"090")) {
    at(Front(line), QStringLiteral("$a") + n);
  } else {
    at(end, u'$' + code + n);
  }
  return true;
}

// The line of a field the record lacks.
QString NewField(const QString& tag, QChar code, const QString& n) {
  const QString key = Key(tag, code);
  if (key == u"950b") return QStringLiteral("9500 $b\\") + n + u'%';
  if (key == u"020c") return QStringLiteral("020  :$c\\") + n + u'%';
  if (key == u"090c") return QStringLiteral("090  $c") + Volume(n) + u'%';
  if (key == u"300a") return QStringLiteral("300  $a") + n + QStringLiteral(" p. %");
  if (key == u"300b") return QStringLiteral("300  :$b") + n + QStringLiteral(" %");
  if (key == u"300c") return QStringLiteral("300  ;$c") + n + QStringLiteral(" cm%");
  if (key == u"440a") return QStringLiteral("44000$a") + n + u'%';
  if (key == u"440v") return QStringLiteral("44000;$v") + n + u'%';
  // Every other key gets a field with two blank indicators holding that one subfield.
  return tag + QStringLiteral("  $") + code + n + u'%';
}

}  // namespace

// The title must match exactly; an unknown title returns the plan as default-constructed, with no
// steps.
CellEditPlan CellEditFor(const QString& title) {
  const QChar none = kBlank;
  struct Entry {
    const char16_t* title;
    int col;
    QList<CellEditStep> steps;
  };
  static const QList<Entry> table = {
      {u"분류(KDC)", kKdc, {{QStringLiteral("056"), u'a'}}},
      {u"분류(DDC)", kDdc, {{QStringLiteral("082"), u'a'}}},
      {u"090 a(분류)", kCallClass, {{QStringLiteral("090"), u'a'}}},
      {u"090 b(저자기호)", kCallMark, {{QStringLiteral("090"), u'b'}}},
      {u"090 c(권차)", kCallVol, {{QStringLiteral("090"), u'c'}}},
      {u"페이지", kPages, {{QStringLiteral("300"), u'a'}}},
      {u"삽도/삽화", kIllus, {{QStringLiteral("300"), u'b'}, {QStringLiteral("008"), none}}},
      {u"크기", kSize, {{QStringLiteral("300"), u'c'}}},
      {u"가격", kPrice, {{QStringLiteral("020"), u'c'}, {QStringLiteral("950"), u'b'}}},
      {u"440 a(총서명)", kSeries, {{QStringLiteral("440"), u'a'}}},
      {u"440 v(총서번호)", kSeriesNo, {{QStringLiteral("440"), u'v'}}},
      {u"245 n(권차)", kPartNo, {{QStringLiteral("245"), u'n'}, {QStringLiteral("090"), u'c'}}},
      {u"245 p(권차서명)", kPartName, {{QStringLiteral("245"), u'p'}}},
  };
  CellEditPlan plan;
  for (const Entry& e : table) {
    if (title != QStringView(e.title)) continue;
    plan.valueCol = e.col;
    plan.steps = e.steps;
    // Only the part name column asks for a part number, so the caller can refuse it
    // (PartNameNeedsPartNoText).
    plan.needsPartNo = e.col == kPartName;
    break;
  }
  return plan;
}

QString PartNameNeedsPartNoText() { return QStringLiteral("권차서명은 반드시 권차(245 $n)이 있어야 합니다."); }

QString NoRecordToEditText() {
  return QStringLiteral("이 행에는 마크가 없어 셀에 입력한 값을 마크에 반영하지 못했습니다.");
}

QString TypedIsbnRefusedText(int row, const QString& typed) {
  return QStringLiteral("%1행: ISBN 칸에 입력한 %2은(는) 마크에 반영되지 않아 저장하지 않고 되돌렸습니다. ISBN은 메모에서 "
                        "마크의 020 $a를 고친 뒤 적용해 바꾸세요.")
      .arg(row + 1)
      .arg(typed);
}

QString TypedWorkRowIsbnText(int row, const QString& typed) {
  return QStringLiteral("%1행: ISBN을 %2(으)로 고쳤습니다. 마크가 없는 작업목록 행이어서 작업목록을 등록하거나 저장할 때 "
                        "이 ISBN이 저장됩니다.")
      .arg(row + 1)
      .arg(typed);
}

// Words match as substrings, so a value holding "인물사진" sets both 'c' and 'o'; each group adds its
// code at most once, in table order.
QString IllustrationCodes(const QString& value) {
  static const struct {
    QList<const char16_t*> words;
    char16_t code;
  } groups[] = {
      {{u"삽도", u"삽화"}, u'a'},          {{u"지도"}, u'b'},
      {{u"초상화", u"인물사진"}, u'c'},    {{u"차트", u"도표"}, u'd'},
      {{u"설계도"}, u'e'},                 {{u"도판"}, u'f'},
      {{u"악보"}, u'g'},                   {{u"복제", u"영인물"}, u'h'},
      {{u"문장"}, u'i'},                   {{u"연대표", u"연보", u"가계도"}, u'j'},
      {{u"서식", u"양식"}, u'k'},          {{u"견본"}, u'l'},
      {{u"음반", u"녹음자료"}, u'm'},      {{u"수표"}, u'n'},
      {{u"사진"}, u'o'},                   {{u"채색장식"}, u'p'},
      {{u"만화집"}, u't'},
  };
  QString codes;
  for (const auto& g : groups)
    if (std::any_of(g.words.begin(), g.words.end(), [&](const char16_t* w) { return value.contains(QStringView(w)); }))
      codes += QChar(g.code);
  // Padded with blanks or cut to exactly four characters: "삽화, 지도, 사진" gives "abo ".
  return codes.leftJustified(4, kBlank, true);
}

RecordEdit EditRecord(const QString& record, const QString& tag, QChar code, const QString& value) {
  RecordEdit out;
  out.record = record;
  // A typed value is data: its "$", "%", "&" and line breaks are no marks of the record.
  const QString n = MarcDataToText(Trim(value));
  const bool codes008 = tag == u"008";
  QStringList lines = MarcLines::Split(record);
  // Only the first line of the tag is edited when the record repeats the field.
  qsizetype at = MarcLines::FirstLine(lines, tag);
  // The line as it was, kept to tell below whether the edit is what put data outside the
  // subfields.
  const QString edited = at >= 0 ? lines[at] : QString();
  if (at >= 0) {
    QString& line = lines[at];
    if (codes008) {
      // An empty value clears the four positions with blanks.
      if (!MarcLines::Set008(line, 18, n.isEmpty() ? QStringLiteral("    ") : IllustrationCodes(n))) {
        out.why = QStringLiteral("008 필드가 짧아 삽도 부호(008/18-21)를 넣지 못했습니다.");
        return out;
      }
    } else if (SubfieldAt(line, code) >= 0) {
      if (n.isEmpty())
        RemoveValue(line, tag, code);
      else
        ReplaceValue(line, tag, code, n);
    } else if (!n.isEmpty() && !AddValue(line, tag, code, n)) {
      out.why = QStringLiteral("%1 필드에 $%2을(를) 넣을 자리(앞에 올 /$d나 /$c)가 없어 \"%3\"을(를) 마크에 반영하지 못했습니다.")
                    .arg(tag, code, n);
      return out;
    }
  } else if (!n.isEmpty()) {
    if (codes008) {
      out.why = QStringLiteral("마크에 008 필드가 없어 삽도 부호(008/18-21)를 넣지 못했습니다.");
      return out;
    }
    lines << NewField(tag, code, n);
    at = lines.size() - 1;
  }
  const auto outside = [](const QString& line) { return MarcLines::DataOutsideSubfields(line) != MarcLines::Outside::None; };
  // Set only when the edit newly left data outside the subfields, so the caller can ask about it;
  // a line that already had such data is not reported again.
  if (at >= 0 && lines[at].contains(MarcLines::kSubfield) && outside(lines[at]) && (edited.isEmpty() || !outside(edited)))
    out.madeOutside = Trim(lines[at]);
  // The data field the edit left without a subfield goes, and so does one that holds nothing; control
  // fields and the leader stay. One that holds data (stored so before) stays: dropped, its data would be
  // lost unseen.
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    if (lines[i].contains(MarcLines::kSubfield)) continue;
    int number = 0;
    // A tag that is not a number aborts the whole edit with out.carried false, so the caller keeps
    // the record untouched.
    if (!MarcLines::TagNumber(lines[i], number)) {
      out.why = QStringLiteral("마크의 %1번째 줄 \"%2\"의 태그가 숫자가 아니어서 셀에 입력한 값을 마크에 반영하지 못했습니다.")
                    .arg(i + 1)
                    .arg(lines[i]);
      return out;
    }
    // Tags below 20 always stay; from 20 on, the line this edit touched goes, and so does any line
    // without data outside subfields.
    if (number >= 20 && (i == at || !outside(lines[i]))) lines.removeAt(i);
  }
  // By tag alone: the fields of one tag keep their order, so a typed cell changes only what it carries.
  MarcLines::SortByTag(lines);
  out.record = MarcLines::Join(lines);
  // Marks that the record in out reflects the typed value; every early return leaves it false with
  // why set.
  out.carried = true;
  return out;
}

}  // namespace Bench
