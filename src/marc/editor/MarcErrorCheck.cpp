/*
 * Checks a book record against a fixed table of per-tag KORMARC rules and returns its findings as
 * text. Rules() builds the table once from TagRule entries made by Simple and Full, each holding
 * SubRule entries chained with only, after and spaced, and RuleOf finds a tag's entry.
 * MarcErrorCheckOfText walks the record's lines and runs CheckLine for each tag that has a rule.
 * It also reports text after a field end and data outside subfields on any line, and ends with the
 * required tags it never saw. Every finding goes through one Report, which puts the severity and
 * the record's 020 subfield a in front of it.
 */
#include "marc/editor/MarcErrorCheck.h"

#include <QList>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <vector>

#include "marc/record/RecordLines.h"
#include "marc/record/marcCore.h"
#include "marc/record/marcP.h"
#include "platform/TextUtil.h"

namespace {

enum Severity { kWarning, kError };

// Severity only picks the prefix of a report line; an error never stops the check, so every line
// is always examined.
QString Prefix(Severity s) { return s == kError ? QStringLiteral("[Error] ") : QStringLiteral("[Warning] "); }

// When a subfield rule runs, by the line's indicators.
enum class When { Always, IndIs, IndIsNot };

// One subfield's checks within a tag. The builder methods return the rule itself, so a table entry
// can chain them, as in Req('c', t020).only(...).after(':', kError).spaced(kError).
struct SubRule {
  QChar code;
  bool required = false;  // missing and empty are errors; an optional one is judged only when present
  QString label;          // what the messages begin with, " 필수Tag 020bb => "
  When when = When::Always;
  QString ind;            // the indicator pair of IndIs / IndIsNot
  QChar punct;            // the ISBD mark that must stand just before the subfield; null: none
  Severity punctSeverity = kWarning;
  bool blank = false;     // a blank must stand two places before the subfield
  Severity blankSeverity = kWarning;

  // Makes the rule run only when the line's two indicator characters equal (IndIs) or differ from
  // (IndIsNot) pair.
  SubRule& only(When w, const char* pair) {
    when = w;
    ind = QString::fromLatin1(pair);
    return *this;
  }
  SubRule& after(char mark, Severity s = kWarning) {
    punct = QChar::fromLatin1(mark);
    punctSeverity = s;
    return *this;
  }
  SubRule& spaced(Severity s = kWarning) {
    blank = true;
    blankSeverity = s;
    return *this;
  }
};

// Req and Opt differ only in required: Opt builds a Req and clears the flag, so both start with
// When::Always, no mark and no blank test.
SubRule Req(char code, const QString& label) {
  SubRule r;
  r.code = QChar::fromLatin1(code);
  r.required = true;
  r.label = label;
  return r;
}
SubRule Opt(char code, const QString& label) {
  SubRule r = Req(code, label);
  r.required = false;
  return r;
}

struct TagRule {
  QString tag;
  bool required = false;
  QStringList indicators;  // allowed pairs
  QString indMessage;
  Severity indSeverity = kWarning;
  bool dropPagesAndCm = false;  // "p." and "cm" are taken out of the line before the subfield rules
  std::vector<SubRule> subs;
  QString fieldMarkMessage;
  QString recordMarkMessage;
};

QString Label(const char* text) { return QString::fromUtf8(text); }
// Example: MarkMessage(" Tag 500bb => ", '%') gives " Tag 500bb => % 가 1개 이상 발견됨!!".
QString MarkMessage(const QString& label, char mark) {
  return label + QChar::fromLatin1(mark) + QStringLiteral(" 가 1개 이상 발견됨!!");
}

// A tag whose rules are its indicators, an optional subfield a and the two mark counts.
TagRule Simple(const char* tag, QStringList indicators, const char* label, const char* indWord,
               const char* fieldMarkLabel = nullptr, const char* recordMarkLabel = nullptr) {
  // The indicator message joins label, "지시기호 ", indWord and '!'. The separate mark labels let a
  // tag's mark findings read differently from its other findings, as 504, 534 and 740 use.
  const QString l = Label(label);
  return TagRule{QString::fromLatin1(tag),
                 false,
                 std::move(indicators),
                 l + QStringLiteral("지시기호 ") + Label(indWord) + u'!',
                 kWarning,
                 false,
                 {Opt('a', l)},
                 MarkMessage(fieldMarkLabel ? Label(fieldMarkLabel) : l, '%'),
                 MarkMessage(recordMarkLabel ? Label(recordMarkLabel) : l, '&')};
}

// indLabel replaces the label only in the indicator message. For 020 the subfield and mark
// messages begin " 필수Tag 020bb => ", while a wrong pair reads " Tag 020bb => 지시기호 확인!".
TagRule Full(const char* tag, bool required, QStringList indicators, const char* label, Severity indSeverity,
             std::vector<SubRule> subs, const char* indLabel = nullptr, const char* indWord = "확인") {
  const QString l = Label(label);
  return TagRule{QString::fromLatin1(tag),
                 required,
                 std::move(indicators),
                 (indLabel ? Label(indLabel) : l) + QStringLiteral("지시기호 ") + Label(indWord) + u'!',
                 indSeverity,
                 false,
                 std::move(subs),
                 MarkMessage(l, '%'),
                 MarkMessage(l, '&')};
}

const std::vector<TagRule>& Rules() {
  // The lambda runs once, when the local static is first initialized. Later calls share the same
  // vector, which lets RuleOf hand out pointers into it.
  static const std::vector<TagRule> rules = [] {
    const QString blank2 = QStringLiteral("  ");
    auto L = [](const char* s) { return QString::fromUtf8(s); };
    std::vector<TagRule> r;

    const QString t020 = L(" 필수Tag 020bb => ");
    // Under the pair "1 ", subfields g and c are skipped. Under any other pair, c must be present
    // and must follow ':' with a blank two places before it, and each of these is an error.
    r.push_back(Full("020", true, {blank2, "1 "}, " 필수Tag 020bb => ", kWarning,
                     {Req('a', t020), Req('g', t020).only(When::IndIsNot, "1 "),
                      Req('c', t020).only(When::IndIsNot, "1 ").after(':', kError).spaced(kError)},
                     " Tag 020bb => "));
    r.push_back(Full("041", false, {"0 ", "1 "}, " Tag 0411b => ", kWarning,
                     {Opt('a', L(" Tag 0410b => ")), Opt('h', L(" Tag 0411b => ")).only(When::IndIs, "1 ")}));
    const QString t049 = L(" Tag 0490b => ");
    r.push_back(Full("049", false, {"0 "}, " Tag 0490b => ", kWarning,
                     {Opt('l', t049), Opt('c', t049), Opt('f', t049), Opt('v', t049)}));
    const QString t056 = L(" 필수Tag 056bb => ");
    r.push_back(Full("056", true, {blank2}, " 필수Tag 056bb => ", kWarning, {Req('a', t056), Req('2', t056)}));
    const QString t082 = L(" 필수Tag 08204 => ");
    r.push_back(Full("082", true, {"04"}, " 필수Tag 08204 => ", kWarning, {Req('a', t082), Req('2', t082)}));
    const QString t090 = L(" 필수Tag 090bb => ");
    // A wrong indicator pair is an error only for 090 and 245; for every other tag it is a
    // warning.
    r.push_back(
        Full("090", true, {blank2}, " 필수Tag 090bb => ", kError, {Req('a', t090), Req('b', t090), Opt('c', t090)}));
    const QString t245 = L(" 필수Tag 24500 => ");
    r.push_back(Full("245", true, {"00"}, " 필수Tag 24500 => ", kError,
                     {Req('a', t245), Opt('x', t245).after('=').spaced(), Opt('b', t245).after(':').spaced(),
                      Opt('n', t245).after('.'), Opt('p', t245).after(','), Req('d', t245).after('/').spaced(),
                      Opt('e', t245).after(',')}));
    const QString t246 = L(" Tag 2461b => ");
    // 246 accepts "1 " and "11" to "19". Subfield i is checked only under "1 ", and subfield a
    // under every other pair. The indicator message uses " Tag 2461x => " with "에러", while the
    // subfield messages use " Tag 2461b => ".
    r.push_back(Full("246", false, {"1 ", "11", "12", "13", "14", "15", "16", "17", "18", "19"}, " Tag 2461x => ",
                     kWarning,
                     {Opt('i', t246).only(When::IndIs, "1 "), Opt('a', t246).only(When::IndIsNot, "1 ")}, nullptr,
                     "에러"));
    const QString t260 = L(" 필수Tag 260bb => ");
    r.push_back(Full("260", true, {blank2}, " 필수Tag 260bb => ", kWarning,
                     {Req('a', t260), Req('b', t260).after(':').spaced(), Req('c', t260).after(',', kError)}));
    const QString t300 = L(" 필수Tag 300bb => ");
    r.push_back(Full("300", true, {blank2}, " 필수Tag 300bb => ", kWarning,
                     {Req('a', t300), Req('b', t300).after(':').spaced(), Req('c', t300).after(';').spaced(),
                      Opt('e', t300).after('+').spaced()}));
    // This is set after push_back because Full always leaves it false. 300 is the only tag that
    // removes "p." and "cm" before its subfield tests.
    r.back().dropPagesAndCm = true;
    const QString t440 = L(" Tag 44000 => ");
    r.push_back(Full("440", false, {"00"}, " Tag 44000 => ", kWarning,
                     {Opt('a', t440), Opt('n', t440).after('.'), Opt('p', t440).after(','),
                      Opt('v', t440).after(';').spaced()}));
    const QString t502 = L(" Tag 5020b => ");
    r.push_back(Full("502", false, {"0 "}, " Tag 5020b => ", kWarning,
                     {Opt('a', t502), Opt('b', t502), Opt('c', t502).after(':'), Opt('d', t502).after(',')}));
    const QString t950 = L(" Tag 950 => ");
    r.push_back(Full("950", false, {"1 ", "0 "}, " Tag 950 => ", kWarning,
                     {Opt('a', t950).only(When::IndIs, "1 "), Opt('b', t950).only(When::IndIs, "0 "), Opt('c', t950)}));

    // For the Simple tags, only the indicators, an optional subfield a and the two mark counts are
    // checked, and none of these tags is required.
    r.push_back(Simple("034", {"1 "}, " Tag 0341b => ", "확인"));
    r.push_back(Simple("250", {blank2}, " Tag 250bb => ", "확인"));
    r.push_back(Simple("255", {blank2}, " Tag 255bb => ", "확인"));
    r.push_back(Simple("490", {"00"}, " Tag 49000 => ", "에러"));
    r.push_back(Simple("500", {blank2}, " Tag 500bb => ", "확인"));
    r.push_back(Simple("504", {blank2}, " Tag 504bb => ", "확인", " Tag 504bb  => "));
    r.push_back(Simple("505", {"0 "}, " Tag 5050b => ", "확인"));
    r.push_back(Simple("521", {blank2}, " Tag 521bb => ", "확인"));
    r.push_back(Simple("534", {blank2}, " Tag 534bb => ", "에러", " Tag 534bb  => "));
    r.push_back(Simple("536", {blank2}, " Tag 536bb => ", "확인"));
    r.push_back(Simple("586", {blank2}, " Tag 586bb => ", "확인"));
    r.push_back(Simple("600", {"14"}, " Tag 60014 => ", "확인"));
    r.push_back(Simple("610", {" 4"}, " Tag 610b4 => ", "확인"));
    r.push_back(Simple("651", {" 4"}, " Tag 651b4 => ", "확인"));
    r.push_back(Simple("653", {blank2}, " Tag 653bb => ", "확인"));
    r.push_back(Simple("700", {"1 "}, " Tag 7001b => ", "에러"));
    r.push_back(Simple("710", {blank2}, " Tag 710bb => ", "확인"));
    r.push_back(Simple("740", {blank2, " 2"}, " Tag 740 => ", "확인", " Tag 740bx => ", " Tag 740bx => "));
    r.push_back(Simple("900", {"10"}, " Tag 90010 => ", "확인"));
    r.push_back(Simple("910", {" 0"}, " Tag 910b0 => ", "에러"));
    r.push_back(Simple("940", {blank2}, " Tag 940bb => ", "확인"));
    r.push_back(Simple("949", {blank2}, " Tag 949bb => ", "확인"));
    return r;
  }();
  return rules;
}

// Linear search in table order. A tag without an entry gives nullptr, and its lines get only the
// field-end and outside-subfield checks.
const TagRule* RuleOf(QStringView tag) {
  for (const TagRule& r : Rules())
    if (r.tag == tag) return &r;
  return nullptr;
}

// The tags whose absence is reported at the end, in this order. Each one also has an entry in
// Rules(), which is the only way a line clears it.
const std::array<const char*, 7> kRequiredTags = {"020", "056", "082", "090", "245", "260", "300"};

// Keeps findings in the order they are added. Each line is the severity prefix, then the record's
// ISBN, then the message, so the ISBN part is empty when 020 has no subfield a.
class Report {
 public:
  explicit Report(QString isbn) : isbn_(std::move(isbn)) {}
  void add(Severity s, const QString& message) { lines_ << Prefix(s) + isbn_ + message; }
  QString text() const { return lines_.isEmpty() ? QString() : JoinLines(lines_); }

 private:
  QString isbn_;
  QStringList lines_;
};

// Returns whether a required subfield was missing from the line.
bool CheckLine(const TagRule& rule, QString line, Report& report) {
  bool missing = false;
  // The indicators are the two characters after the tag, and a line shorter than five characters
  // has none, so its pair is always reported. Example: "24510..." gives "10", which is not in
  // 245's {"00"}, so it reports the error " 필수Tag 24500 => 지시기호 확인!".
  const QString ind = line.size() >= 5 ? line.mid(3, 2) : QString();
  if (ind.isEmpty() || !rule.indicators.contains(ind)) report.add(rule.indSeverity, rule.indMessage);

  // Values come from the line as it stands in the record; the tests of marks and blanks read the line
  // as the rule leaves it.
  const QString ownLine = line;
  // line is a copy, so the removal affects only this check. The SubfieldAt positions and the mark
  // counts below refer to the shortened line.
  if (rule.dropPagesAndCm) line.remove(QStringLiteral("p.")).remove(QStringLiteral("cm"));

  for (const SubRule& s : rule.subs) {
    // A rule limited to an indicator pair is skipped, not failed, when the pair does not match, so
    // it gives no finding and does not set missing.
    if (s.when == When::IndIs && line.mid(3, 2) != s.ind) continue;
    if (s.when == When::IndIsNot && line.mid(3, 2) == s.ind) continue;
    const QString mark = QStringLiteral("$") + s.code;
    const qsizetype at = MarcLines::SubfieldAt(line, s.code);
    // A present but empty subfield is an error when required and a warning when optional; an
    // absent optional subfield gives no finding at all.
    const Severity presence = s.required ? kError : kWarning;
    if (at < 0) {
      if (s.required) report.add(kError, s.label + QStringLiteral("서브필드 ") + mark + QStringLiteral(" 누락!"));
      // Only an absent required subfield sets missing, which lets the caller hold back its "no
      // subfield" finding for this line.
      missing = missing || s.required;
      continue;
    }
    // The value is trimmed, so a subfield holding only blanks counts as empty.
    const QString value = Trim(MarcCore::subfieldValue(ownLine, rule.tag, QString(s.code), false));
    if (value.isEmpty()) report.add(presence, s.label + mark + QStringLiteral(" 값 누락!"));
    // Every checked line begins with its three-character tag, so both places lie inside the line.
    if (!s.punct.isNull()) {
      if (line.at(at - 1) != s.punct)
        report.add(s.punctSeverity, s.label + mark + QStringLiteral(" 앞에 기호(") + s.punct + QStringLiteral(")누락!"));
      // The blank test sits inside the mark test, so spaced has an effect only on a rule that also
      // has a mark from after; in the table, every spaced rule has one.
      if (s.blank && line.at(at - 2) != u' ')
        report.add(s.blankSeverity, s.label + s.punct + mark + QStringLiteral(" 앞에 공백(space)누락!"));
    }
  }
  // Two or more '%' or '&' anywhere in the line give a warning; a single one is accepted.
  if (CountSubStr(line, QStringLiteral("%"), 1) >= 2) report.add(kWarning, rule.fieldMarkMessage);
  if (CountSubStr(line, QStringLiteral("&"), 1) >= 2) report.add(kWarning, rule.recordMarkMessage);
  return missing;
}

}  // namespace

// Each search starts one character after the last hit, so overlaps count. Example: "%%%" with "%%"
// from Start 1 finds positions 0 and 1, giving 2.
int CountSubStr(const QString& Text, const QString& SubStr, int Start) {
  if (SubStr.isEmpty() || Text.isEmpty() || Start < 1 || Start > Text.size()) return 0;
  int count = 0;
  for (qsizetype at = Text.indexOf(SubStr, Start - 1); at >= 0; at = Text.indexOf(SubStr, at + 1)) ++count;
  return count;
}

// Turns the on-screen text into the tagged text form with DisplayToRawMarc, then runs the same
// check on the result.
QString MarcErrorCheck(const QString& recordText) { return MarcErrorCheckOfText(DisplayToRawMarc(recordText)); }

QString MarcErrorCheckOfText(const QString& text) {
  const TMARC record(text);
  Report report(Trim(record.GetTagItem(QStringLiteral("020"), QStringLiteral("a"), false)));

  // One flag per entry of kRequiredTags, cleared when a line of that tag is seen. A line of that
  // tag that fails its rules still counts as present.
  std::array<bool, kRequiredTags.size()> pending;
  pending.fill(true);
  // Text after a field's end, which a save joins into the field: named whatever the tag. (A field end
  // repeated with nothing between is the mark counts' finding.)
  const QList<qsizetype> endInside = LinesWithFieldEndInside(text);
  // True when some character above blank (code 0x20), other than a field or record end, follows
  // the first field end found from position 3. A line without a field end gives false, because the
  // loop never starts.
  const auto textAfterEnd = [](const QString& line) {
    const qsizetype end = line.indexOf(MarcLines::kFieldEnd, 3);
    for (qsizetype i = end + 1; end >= 0 && i < line.size(); ++i)
      if (line[i].unicode() > 0x20 && line[i] != MarcLines::kFieldEnd && line[i] != MarcLines::kRecordEnd) return true;
    return false;
  };
  const QStringList lines = SplitLines(text);
  // i counts every split line, empty ones included, so the reported number i + 1 matches the text
  // as written.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.isEmpty()) continue;
    const QStringView tag = MarcLines::TagOf(line);
    // Both tests must hold: LinesWithFieldEndInside picks the candidate lines, and textAfterEnd
    // confirms that something other than blanks and marks follows the end.
    if (endInside.contains(i) && textAfterEnd(line))
      report.add(kError, QStringLiteral(" Tag %1 => %2번째 줄의 필드 끝(%) 뒤에 내용이 있음!!").arg(tag).arg(i + 1));
    const TagRule* rule = RuleOf(tag);
    bool missing = false;
    if (rule) {
      for (size_t i = 0; i < kRequiredTags.size(); ++i)
        if (tag == QLatin1String(kRequiredTags[i])) pending[i] = false;
      // missing carries over to the outside-subfield check. A line already reported for a missing
      // required subfield is then not reported again as having no subfield.
      missing = CheckLine(*rule, line, report);
    }
    // Data outside the subfields, whatever the tag, unless the tag's own rules named a subfield missing.
    switch (MarcLines::DataOutsideSubfields(line)) {
      case MarcLines::Outside::None: break;
      case MarcLines::Outside::NoSubfield:
        if (!missing) report.add(kError, QStringLiteral(" Tag %1 => %2번째 줄의 필드에 서브필드가 없음!!").arg(tag).arg(i + 1));
        break;
      // Data before the first subfield is reported whatever the tag's rules found.
      case MarcLines::Outside::BeforeFirstSubfield:
        report.add(kError, QStringLiteral(" Tag %1 => %2번째 줄의 첫 서브필드 앞에 데이터가 있음!!").arg(tag).arg(i + 1));
        break;
    }
  }
  // The missing required tags come last, after all line findings, in kRequiredTags order.
  for (size_t i = 0; i < kRequiredTags.size(); ++i)
    if (pending[i])
      report.add(kError, QStringLiteral(" 필수 ") + QLatin1String(kRequiredTags[i]) + QStringLiteral(" Tag 가 누락되었습니다.!"));
  // The empty text when no finding was added.
  return report.text();
}
