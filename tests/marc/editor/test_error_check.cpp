// The KORMARC check: one clean record and its variations, each in the on-screen form, in the tagged text
// form and with LF-only line breaks.
#include <gtest/gtest.h>

#include <QStringList>

#include "marc/editor/MarcErrorCheck.h"
#include "marc/record/marcP.h"
#include "support/TestKit.h"

namespace {

// Passes every rule: all seven required tags, and lines of other checked tags.
const QStringList kClean = {
    "020  ▼a9788936434120▼g03810 :▼c₩13000▲",
    "0411 ▼akor▼heng▲",
    "056  ▼a813.6▼24▲",
    "08204▼a895.735▼223▲",
    "090  ▼a813.6▼b한14ㅅ▲",
    "24500▼a소년이 온다 :▼b장편소설 /▼d한강 지음▲",
    "260  ▼a파주 :▼b창비,▼c2014▲",
    "300  ▼a215 p. :▼b삽화 ;▼c20 cm▲",
    "44000▼a창비 소설선 ;▼v12▲",
    "500  ▼a주석▲",
    "650 8▼a한국 소설▲",
    "7001 ▼a한강▲",
    "9500 ▼b₩13000▲↔",
};

// The clean record with the line of each tag given replaced (an empty replacement drops the line) and
// lines added before the last one.
QStringList Variation(const QList<std::pair<QString, QString>>& replace, const QStringList& add = {}) {
  // Each clean line is tested against every pair, so the replacement takes the clean line's place
  // and the report keeps the record's order. For example, Variation({{"082", ""}}) leaves twelve
  // lines with 056 followed directly by 090.
  QStringList lines;
  for (const QString& line : kClean) {
    // Set even when the replacement is empty, so a dropped line is not kept as well.
    bool replaced = false;
    // Matching is by prefix: "041" matches "0411 ▼akor▼heng▲", and a pair whose tag starts no
    // clean line changes nothing.
    for (const auto& [tag, with] : replace)
      if (line.startsWith(tag)) {
        if (!with.isEmpty()) lines << with;
        replaced = true;
      }
    if (!replaced) lines << line;
  }
  // Inserting before the last line keeps the 950 line, which carries the record mark ↔, at the
  // end. Several added lines keep their given order.
  for (const QString& a : add) lines.insert(lines.size() - 1, a);
  return lines;
}

// The report prefixes: severity, then the $a of the first 020 line. Where no 020 line has an $a,
// as in the empty record, the cases expect the severity followed by two blanks and no number.
const QString E = "[Error] 9788936434120";
const QString W = "[Warning] 9788936434120";

// One row of the table: a name shown when an expectation fails, the record as display lines, and
// the report lines in their expected order.
struct Case {
  const char* name;
  QStringList record;
  QStringList report;
};

// Each report line ends in CR LF, the last one too, and no lines give the empty string. For
// example, {"x", "y"} gives "x\r\ny\r\n", and a clean record expects "".
QString Report(const QStringList& lines) { return lines.isEmpty() ? QString() : lines.join("\r\n") + "\r\n"; }

}  // namespace

TEST(MarcErrorCheck, RulesByTable) {
  // Line findings come in record order, and missing required tags come after all of them in the
  // fixed order 020, 056, 082, 090, 245, 260, 300. Dropping 082, 300 and 020 therefore reports
  // 020, 082, 300.
  const QList<Case> cases = {
      {"clean", kClean, {}},
      {"empty record", {}, {"[Error]  필수 020 Tag 가 누락되었습니다.!", "[Error]  필수 056 Tag 가 누락되었습니다.!",
                            "[Error]  필수 082 Tag 가 누락되었습니다.!", "[Error]  필수 090 Tag 가 누락되었습니다.!",
                            "[Error]  필수 245 Tag 가 누락되었습니다.!", "[Error]  필수 260 Tag 가 누락되었습니다.!",
                            "[Error]  필수 300 Tag 가 누락되었습니다.!"}},
      {"required tags missing, in their order at the end",
       Variation({{"082", ""}, {"300", ""}, {"020", ""}}),
       {"[Error]  필수 020 Tag 가 누락되었습니다.!", "[Error]  필수 082 Tag 가 누락되었습니다.!",
        "[Error]  필수 300 Tag 가 누락되었습니다.!"}},
      {"056 with only its field mark", Variation({{"056", "056  ▲"}}),
       {E + " 필수Tag 056bb => 서브필드 $a 누락!", E + " 필수Tag 056bb => 서브필드 $2 누락!"}},
      {"082 empty values, wrong indicators", Variation({{"082", "08200▼a▼2▲"}}),
       {W + " 필수Tag 08204 => 지시기호 확인!", E + " 필수Tag 08204 => $a 값 누락!", E + " 필수Tag 08204 => $2 값 누락!"}},
      {"020 without ISBN: no ISBN in any line", Variation({{"020", "020  ▼g03810 :▼c₩13000▲"}}),
       {"[Error]  필수Tag 020bb => 서브필드 $a 누락!"}},
      {"020 without the colon and blank before c", Variation({{"020", "020  ▼a9788936434120▼g03810▼c₩13000▲"}}),
       {E + " 필수Tag 020bb => $c 앞에 기호(:)누락!", E + " 필수Tag 020bb => :$c 앞에 공백(space)누락!"}},
      {"020 without g and c", Variation({{"020", "020  ▼a9788936434120▲"}}),
       {E + " 필수Tag 020bb => 서브필드 $g 누락!", E + " 필수Tag 020bb => 서브필드 $c 누락!"}},
      {"020 with indicators 1 blank: subfield a and the marks only", Variation({{"020", "0201 ▼a9788936434120▲▲"}}),
       {W + " 필수Tag 020bb => % 가 1개 이상 발견됨!!"}},
      {"020 with wrong indicators", Variation({{"020", "02001▼a9788936434120▼g03810 :▼c₩13000▲"}}),
       {W + " Tag 020bb => 지시기호 확인!"}},
      {"041 indicators 0 blank: no h; empty a", Variation({{"041", "0410 ▼a▼h▲"}}), {W + " Tag 0410b => $a 값 누락!"}},
      {"041 wrong indicators: h not tested", Variation({{"041", "04111▼akor▼h▲"}}),
       {W + " Tag 0411b => 지시기호 확인!"}},
      {"041 indicators 1 blank, empty h", Variation({{"041", "0411 ▼akor▼h▲"}}), {W + " Tag 0411b => $h 값 누락!"}},
      {"049 empty subfields in rule order", {"0490 ▼v▼f▼c▼l▲"},
       {"[Warning]  Tag 0490b => $l 값 누락!", "[Warning]  Tag 0490b => $c 값 누락!",
        "[Warning]  Tag 0490b => $f 값 누락!", "[Warning]  Tag 0490b => $v 값 누락!",
        "[Error]  필수 020 Tag 가 누락되었습니다.!", "[Error]  필수 056 Tag 가 누락되었습니다.!",
        "[Error]  필수 082 Tag 가 누락되었습니다.!", "[Error]  필수 090 Tag 가 누락되었습니다.!",
        "[Error]  필수 245 Tag 가 누락되었습니다.!", "[Error]  필수 260 Tag 가 누락되었습니다.!",
        "[Error]  필수 300 Tag 가 누락되었습니다.!"}},
      {"090 indicators are an error; b missing; c empty", Variation({{"090", "0901 ▼a813.6▼c▲"}}),
       {E + " 필수Tag 090bb => 지시기호 확인!", E + " 필수Tag 090bb => 서브필드 $b 누락!",
        W + " 필수Tag 090bb => $c 값 누락!"}},
      {"245 indicators and a missing d", Variation({{"245", "24510▼a제목▲"}}),
       {E + " 필수Tag 24500 => 지시기호 확인!", E + " 필수Tag 24500 => 서브필드 $d 누락!"}},
      {"245 empty a is filled by its b", Variation({{"245", "24500▼a :▼b부제 /▼d한강 지음▲"}}), {}},
      {"245 marks before x, b, n, p, d, e", Variation({{"245", "24500▼a제목▼x딴제목▼b부제▼n1▼p상▼d한강▼e옮김▲"}}),
       {W + " 필수Tag 24500 => $x 앞에 기호(=)누락!", W + " 필수Tag 24500 => =$x 앞에 공백(space)누락!",
        W + " 필수Tag 24500 => $b 앞에 기호(:)누락!", W + " 필수Tag 24500 => :$b 앞에 공백(space)누락!",
        W + " 필수Tag 24500 => $n 앞에 기호(.)누락!", W + " 필수Tag 24500 => $p 앞에 기호(,)누락!",
        W + " 필수Tag 24500 => $d 앞에 기호(/)누락!", W + " 필수Tag 24500 => /$d 앞에 공백(space)누락!",
        W + " 필수Tag 24500 => $e 앞에 기호(,)누락!"}},
      {"245 empty optional subfields and d", Variation({{"245", "24500▼a제목 =▼x▼n▼d▲"}}),
       {W + " 필수Tag 24500 => $x 값 누락!", W + " 필수Tag 24500 => $n 값 누락!",
        W + " 필수Tag 24500 => $n 앞에 기호(.)누락!", E + " 필수Tag 24500 => $d 값 누락!",
        W + " 필수Tag 24500 => $d 앞에 기호(/)누락!", W + " 필수Tag 24500 => /$d 앞에 공백(space)누락!"}},
      {"246 indicators 10: error, then subfield a", Variation({}, {"24610▼a▲"}),
       {W + " Tag 2461x => 지시기호 에러!", W + " Tag 2461b => $a 값 누락!"}},
      {"246 indicators 1 blank: subfield i, not a", Variation({}, {"2461 ▼i▼a▲"}), {W + " Tag 2461b => $i 값 누락!"}},
      {"260 c without digits, b without its blank", Variation({{"260", "260  ▼a파주:▼b창비,▼c[n.d.]▲"}}),
       {W + " 필수Tag 260bb => :$b 앞에 공백(space)누락!", E + " 필수Tag 260bb => $c 값 누락!"}},
      {"260 without the comma before c", Variation({{"260", "260  ▼a파주 :▼b창비▼c2014▲"}}),
       {E + " 필수Tag 260bb => $c 앞에 기호(,)누락!"}},
      {"300 without b: p. and cm leave the marks before c right", Variation({{"300", "300  ▼a215 p.;▼c20 cm▲"}}),
       {E + " 필수Tag 300bb => 서브필드 $b 누락!"}},
      {"300 marks before c and e", Variation({{"300", "30001▼a215 p. :▼b삽화▼c20 cm▼e부록▲"}}),
       {W + " 필수Tag 300bb => 지시기호 확인!", W + " 필수Tag 300bb => $c 앞에 기호(;)누락!",
        W + " 필수Tag 300bb => ;$c 앞에 공백(space)누락!", W + " 필수Tag 300bb => $e 앞에 기호(+)누락!",
        W + " 필수Tag 300bb => +$e 앞에 공백(space)누락!"}},
      {"440 v after ; without a blank", Variation({{"440", "44000▼a창비 소설선;▼v12▲"}}),
       {W + " Tag 44000 => ;$v 앞에 공백(space)누락!"}},
      {"440 v after a blank without ;", Variation({{"440", "44000▼a창비 소설선 ▼v12▲"}}),
       {W + " Tag 44000 => $v 앞에 기호(;)누락!", W + " Tag 44000 => ;$v 앞에 공백(space)누락!"}},
      {"440 n and p", Variation({{"440", "44000▼a총서▼n▼p권 ;▼v1▲"}}),
       {W + " Tag 44000 => $n 값 누락!", W + " Tag 44000 => $n 앞에 기호(.)누락!",
        W + " Tag 44000 => $p 앞에 기호(,)누락!"}},
      {"502 c and d", Variation({}, {"5020 ▼a학위논문▼b석사▼c한국대학교▼d2014▲"}),
       {W + " Tag 5020b => $c 앞에 기호(:)누락!", W + " Tag 5020b => $d 앞에 기호(,)누락!"}},
      {"950 indicators 0 blank: b and c, not a", Variation({{"950", "9500 ▼a▼b▼c▲↔"}}),
       {W + " Tag 950 => $b 값 누락!", W + " Tag 950 => $c 값 누락!"}},
      {"950 indicators 1 blank: a", Variation({{"950", "9501 ▼a▲↔"}}), {W + " Tag 950 => $a 값 누락!"}},
      {"950 wrong indicators", Variation({{"950", "95000▼b₩13000▲↔"}}), {W + " Tag 950 => 지시기호 확인!"}},
      {"field mark twice", Variation({{"500", "500  ▼a주석▲▲"}}), {W + " Tag 500bb => % 가 1개 이상 발견됨!!"}},
      {"504 field mark message with two blanks", Variation({}, {"504  ▼a참고문헌▲▲"}),
       {W + " Tag 504bb  => % 가 1개 이상 발견됨!!"}},
      {"record mark twice", Variation({{"950", "9500 ▼b₩13000▲↔↔"}}), {W + " Tag 950 => & 가 1개 이상 발견됨!!"}},
      {"record mark inside the record", Variation({{"500", "500  ▼a주석↔▲↔"}}),
       {W + " Tag 500bb => & 가 1개 이상 발견됨!!"}},
      {"740 messages", Variation({}, {"740 1▼a▲▲"}),
       {W + " Tag 740 => 지시기호 확인!", W + " Tag 740 => $a 값 누락!", W + " Tag 740bx => % 가 1개 이상 발견됨!!"}},
      {"simple tags: indicators", Variation({}, {"03400▼a축척▲", "49001▼a총서▲", "5341 ▼a원본▲", "6001 ▼a인물▲",
                                                  "61044▼a단체▲", "9100 ▼a이름▲", "90011▼a이름▲"}),
       {W + " Tag 0341b => 지시기호 확인!", W + " Tag 49000 => 지시기호 에러!", W + " Tag 534bb => 지시기호 에러!",
        W + " Tag 60014 => 지시기호 확인!", W + " Tag 610b4 => 지시기호 확인!", W + " Tag 910b0 => 지시기호 에러!",
        W + " Tag 90010 => 지시기호 확인!"}},
      {"simple tags: empty a", Variation({}, {"250  ▼a▲", "255  ▼a▲", "5050 ▼a▲", "521  ▼a▲", "536  ▼a▲", "586  ▼a▲",
                                              "651 4▼a▲", "653  ▼a▲", "710  ▼a▲", "940  ▼a▲", "949  ▼a▲"}),
       {W + " Tag 250bb => $a 값 누락!", W + " Tag 255bb => $a 값 누락!", W + " Tag 5050b => $a 값 누락!",
        W + " Tag 521bb => $a 값 누락!", W + " Tag 536bb => $a 값 누락!", W + " Tag 586bb => $a 값 누락!",
        W + " Tag 651b4 => $a 값 누락!", W + " Tag 653bb => $a 값 누락!", W + " Tag 710bb => $a 값 누락!",
        W + " Tag 940bb => $a 값 누락!", W + " Tag 949bb => $a 값 누락!"}},
      {"a short line fails its indicators only", Variation({}, {"700"}), {W + " Tag 7001b => 지시기호 에러!"}},
      {"other tags yield nothing however malformed", Variation({}, {"650▲▲↔↔", "856", "001x", "", "  "}), {}},
      // Each line by its own value: the empty 700 reports, whichever comes first.
      {"700: first empty, second filled", Variation({{"700", "7001 ▼a▲"}}, {"7001 ▼a한강▲"}),
       {W + " Tag 7001b => $a 값 누락!"}},
      {"700: first filled, second empty", Variation({}, {"7001 ▼a▲"}), {W + " Tag 7001b => $a 값 누락!"}},
      {"two 020 lines: the ISBN of the first in every line", Variation({}, {"020  ▼a8936434128▲"}),
       {E + " 필수Tag 020bb => 서브필드 $g 누락!", E + " 필수Tag 020bb => 서브필드 $c 누락!"}},
      // Text after a field's end, which a save joins into the field: named by its tag and line, whatever
      // the tag, before that line's own findings.
      {"text typed after a field's end", Variation({{"650", "650 8▼a한국 소설▲ 2"}}),
       {E + " Tag 650 => 11번째 줄의 필드 끝(%) 뒤에 내용이 있음!!"}},
      {"a subfield typed after a field's end",
       Variation({{"260", "260  ▼a파주 :▼b창비,▼c2014▲▼e2쇄"}, {"950", "9500 ▼b₩13000▲↔ 원"}}),
       {E + " Tag 260 => 7번째 줄의 필드 끝(%) 뒤에 내용이 있음!!", E + " Tag 950 => 13번째 줄의 필드 끝(%) 뒤에 내용이 있음!!"}},
      {"a checked tag stored so, its marks counted too", Variation({{"500", "500  ▼a주석▲ 더▲"}}),
       {E + " Tag 500 => 10번째 줄의 필드 끝(%) 뒤에 내용이 있음!!", W + " Tag 500bb => % 가 1개 이상 발견됨!!"}},
  };
  // Every case runs three times, and all three forms must give exactly the same report.
  for (const Case& c : cases) {
    // The on-screen form joins the lines with CR LF, as the memo holds them.
    const QString display = c.record.join("\r\n");
    const QString expected = Report(c.report);
    EXPECT_EQ(MarcErrorCheck(display), expected) << c.name;
    // The same record converted to the tagged text form must give the same findings, messages and
    // line numbers alike.
    EXPECT_EQ(MarcErrorCheck(DisplayToRawMarc(display)), expected) << c.name << " (tagged text)";
    // LF-only breaks must split lines just as CR LF does, or the line numbers in the
    // after-the-field-end messages would shift.
    EXPECT_EQ(MarcErrorCheck(c.record.join("\n")), expected) << c.name << " (LF)";
  }
}

TEST(MarcErrorCheck, TheRecordIsCheckedAsTheMemoHoldsIt) {
  // Blank lines between fields, a trailing break and a lone CR count for nothing.
  EXPECT_EQ(MarcErrorCheck(kClean.join("\r\n\r\n") + "\r\n"), "");
  // Lines separated by a lone CR, with no LF anywhere, still split into the thirteen clean lines.
  EXPECT_EQ(MarcErrorCheck(kClean.join("\r")), "");
}

// The third argument is a 1-based start position. Matches may overlap: "aaa" holds "aa" at
// positions 1 and 2, giving 2. An empty pattern counts nothing.
TEST(MarcErrorCheck, CountSubStr) {
  EXPECT_EQ(CountSubStr("a%b%", "%", 1), 2);
  // Starting at position 3 skips the % at position 2 and finds only the one at position 4.
  EXPECT_EQ(CountSubStr("a%b%", "%", 3), 1);
  EXPECT_EQ(CountSubStr("aaa", "aa", 1), 2);
  EXPECT_EQ(CountSubStr("aaa", "", 1), 0);
  EXPECT_EQ(CountSubStr("", "a", 1), 0);
  // A start past the end of the text counts nothing, while a start on the last character still
  // counts it.
  EXPECT_EQ(CountSubStr("aaa", "a", 4), 0);
  EXPECT_EQ(CountSubStr("aaa", "a", 3), 1);
  EXPECT_EQ(CountSubStr("abc", "x", 1), 0);
}
