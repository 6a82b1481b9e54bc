/*
 * Turns one BOOKDATA row into the tagged text lines of a KORMARC or MARC 21 record. Build and
 * BuildText each make a fresh Builder over the row, the options and the message sink. build()
 * writes the leader, 001, 005, 007 and 008, then fields() appends the data fields in a fixed tag
 * order into the LineOut, which returns either the line list or the stored text. The marc type
 * decides which lines are KORMARC-only or MARC 21-only and how some of them are punctuated, while
 * most lines are shared. Columns() names the columns a row must carry, so the builder can read
 * them by name.
 */
#include "marc/generate/UploadedMarc.h"

#include "bookimport/TALVERNBookLogic.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace UploadedMarc {

namespace {

using GenText::SplitPieces;

// Place of publication to country code of a KORMARC record, the Gyeonggi cities also by their bare names;
// any other place is Seoul's.
QString KoreanPlace(const QString& place) {
  // These three bare names return the Gyeonggi code before the general lookup is asked; whenever
  // the lookup gives an empty code, the Seoul code is returned instead.
  if (place == u"파주" || place == u"부천" || place == u"고양") return QStringLiteral("ggk");
  const QString code = GenText::KoreanPlaceCode(place);
  return code.isEmpty() ? QStringLiteral("ulk") : code;
}

// The place and language texts a group copies into 008; every entry in the table below is exactly
// three characters, blanks included.
struct GroupCodes {
  const char16_t* place;
  const char16_t* language;
};
// Groups whose place and language are fixed; "1", "2" and the empty group are worked out from the row.
const QHash<QString, GroupCodes>& FixedGroups() {
  // Built once on first use and shared by every build afterwards. The key is the text of column
  // T_000_A_TYPE2.
  static const QHash<QString, GroupCodes> g = {
      {QStringLiteral("3"), {u"cc ", u"chi"}},  {QStringLiteral("4"), {u"ja ", u"jpn"}},
      {QStringLiteral("6"), {u"ge ", u"ger"}},  {QStringLiteral("7"), {u"ph ", u"eng"}},
      {QStringLiteral("8"), {u"mng", u"mon"}},  {QStringLiteral("9"), {u"io ", u"ind"}},
      {QStringLiteral("10"), {u"cb ", u"cam"}}, {QStringLiteral("11"), {u"tha", u"th "}},
      {QStringLiteral("12"), {u"vm ", u"vie"}}};
  return g;
}

// Writes one record into its own LineOut. It keeps references to the row, the options and the
// sink, so it must not outlive them. Calling build() a second time would append a second record
// after the first.
class Builder {
 public:
  // Both flags are fixed here from marcType. With any marcType other than the two known values,
  // both flags are false and only the shared lines are written.
  Builder(const BookRow& row, const Options& o, const MessageSink& message)
      : r(row), kor(o.marcType == kKormarc), us(o.marcType == kUsmarc), o_(o), message_(message) {}

  // The record head, in this order: the leader chosen by type; 001 from BNO (written even when
  // empty); 005 from now; 007 only when its column has a value; 008 from today's date. The result
  // is a reference to out, so it lives only as long as the builder.
  const LineOut& build(const QDateTime& now) {
    out.line(kor ? u"000nam k" : u"000nam a");
    out.start(u"001");
    out.putValue(v("BNO"));
    out.end();
    out.line(GenText::Field005(now));
    line(u"007", "T_007_TYPE");
    out.line(field008(now.date()));
    fields();
    return out;
  }

 private:
  // v reads a column in its trimmed view and s in its stored form. has tells whether a column is
  // present with a value, and most optional steps below are gated on it.
  QStringView v(const char* c) const { return r.view(c); }
  QStringView s(const char* c) const { return r.stored(c); }
  bool has(const char* c) const { return r.has(c); }
  // "$" + code + value, or nothing for an empty value.
  void sub(char16_t code, const char* c) {
    const QStringView x = v(c);
    if (x.isEmpty()) return;
    out.put(u'$');
    out.put(QChar(code));
    out.putValue(x);
  }
  // Unlike the column overload, this one writes even an empty value, so the callers check for
  // emptiness first where it matters.
  void sub(char16_t code, QStringView value) {
    out.put(u'$');
    out.put(QChar(code));
    out.putValue(value);
  }
  // The punctuation before the subfield, or nothing for an empty value.
  void punct(QStringView p, char16_t code, const char* c) {
    const QStringView x = v(c);
    if (x.isEmpty()) return;
    out.put(p);
    sub(code, x);
  }
  // Writes the line unconditionally, even when the value is empty; the callers do the gating.
  void lineOf(QStringView begin, QStringView value) {
    out.start(begin);
    out.putValue(value);
    out.end();
  }
  // A line of a fixed beginning and one column's value (trimmed, or as stored), when the value is not empty.
  void line(QStringView begin, const char* c) {
    if (const QStringView x = v(c); !x.isEmpty()) lineOf(begin, x);
  }
  // Writes the stored text as it is, gated on has() rather than on the trimmed view being
  // non-empty; the note fields use this.
  void lineStored(QStringView begin, const char* c) {
    if (has(c)) lineOf(begin, s(c));
  }
  // One line per name of a "|"-separated list (each trimmed), or one line with the whole value.
  void names(QStringView begin, const char* c) {
    if (!has(c)) return;
    // Each name gets its own line with one $a. For example, "Kim | Lee" gives "<begin>$aKim" and
    // "<begin>$aLee".
    GenText::ForEachPiece(s(c), v(c), u'|', [&](QStringView name) {
      out.start(begin);
      sub(u'a', name);
      out.end();
    });
  }
  // The classification number of column c, with its edition from column edition or the builder's own.
  void callNumber(QStringView begin, const char* c, const char* edition, QStringView ownEdition) {
    out.start(begin);
    out.putValue(v(c));
    // An edition column replaces the caller's fixed edition text. With T_056_A_CALL_PC set, 056
    // ends in "$2" plus that value; otherwise ownEdition, such as "$25", is appended verbatim.
    if (has(edition)) sub(u'2', edition);
    else out.put(ownEdition);
    out.end();
  }

  // The year goes through MarcDataToText when present; otherwise four spaces keep the field's
  // width. The illustration flag is 'a' when the inset column contains either of the two words,
  // and a blank otherwise.
  QString field008(const QDate& today) const {
    const QStringView group = v("T_000_A_TYPE2");
    const QString year = has("T_260_C_PUBYEAR") ? MarcDataToText(v("T_260_C_PUBYEAR")) : QStringLiteral("    ");
    const QStringView inset = v("T_300_B_INSET");
    const QChar illus = inset.contains(u"삽도") || inset.contains(u"삽화") ? u'a' : u' ';
    if (group == u"1" || group == u"2" || group.isEmpty()) {
      const QStringView where = v("T_260_A_PUB_LOCATION");
      // For KORMARC the place is looked up. For MARC 21, only "uk" or "UK" gives "enk", and every
      // other place, an empty one included, gives "usa".
      const QString place = kor ? KoreanPlace(where.toString())
                            : (where == u"uk" || where == u"UK") ? QStringLiteral("enk")
                                                                 : QStringLiteral("usa");
      // Group "2" always uses the shared tail and "eng", whatever the place.
      if (group == u"2") return GenText::Field008(today, year, place, illus, GenText::Other29to34(), QStringLiteral("eng"));
      // The flag becomes true as soon as any of the three general notes or the bibliography note
      // contains the word; it then selects the Korean tail variant.
      bool index = false;
      for (const char* c : {"T_500_A_GENERAL_NOTE_1", "T_500_A_GENERAL_NOTE_2", "T_500_A_GENERAL_NOTE_3",
                            "T_504_A_BIBLIOGRAPHY_NOTE"})
        index = index || v(c).contains(u"색인");
      return GenText::Field008(today, year, place, illus, GenText::Korean29to34(index), QStringLiteral("kor"));
    }
    // Groups without codes of their own (non-book, any other text) keep the place and language blank.
    const GroupCodes g = FixedGroups().value(group.toString(), GroupCodes{u"   ", u"   "});
    return GenText::Field008(today, year, QString::fromUtf16(g.place), illus, GenText::Other29to34(),
                             QString::fromUtf16(g.language));
  }

  // Appends every data field in a fixed tag order. start() … endIfAny() pairs are used where each
  // subfield of the line may be empty. start() … end() pairs close the line regardless.
  void fields() {
    // 020 with its price, the set ISBNs, further ISBNs.
    const bool isbnLine = has("T_020_A_ISBN");
    // The price goes into 020 only when an ISBN is present. KORMARC puts a backslash before the
    // price; MARC 21 writes the T_950_0B_B_PRICE_BK value before it.
    if (isbnLine) {
      out.start(u"020  $a");
      out.putValue(v("T_020_A_ISBN"));
      sub(u'g', "T_020_G_ISBN");
      if (has("T_950_0B_B_PRICE")) {
        out.put(kor ? u" :$c\\" : u" :$c");
        if (us) out.putValue(v("T_950_0B_B_PRICE_BK"));
        out.putValue(v("T_950_0B_B_PRICE"));
      }
      out.end();
    }
    // Set ISBNs are written only under a written 020. Each piece gets its own 0201 line with the
    // set mark appended, so "8912|8913" gives two lines.
    if (isbnLine && has("T_020_A_ISBN_ST")) {
      const QStringView set = kor ? QStringView(u"(세트)") : QStringView(u"(set)");
      GenText::ForEachPiece(s("T_020_A_ISBN_ST"), v("T_020_A_ISBN_ST"), u'|', [&](QStringView isbn) {
        out.start(u"0201 $a");
        out.putValue(isbn);
        out.put(set);
        out.end();
      });
    }
    furtherIsbns();
    line(u"022  $a", "T_022_A_ISSN");
    line(u"0341 $a", "T_034_A_MAPCODE");
    // This 040 comes from the options, not the row, and it precedes the 041 line and the row's own
    // 040 line.
    if (o_.agencyLine && !Trim(o_.agency).isEmpty()) lineOf(u"040  $a", Trim(o_.agency));
    out.start(u"0411 ");
    sub(u'a', "T_041_A_LANG");
    sub(u'h', "T_041_H_LANG");
    out.endIfAny();
    out.start(u"040  ");
    sub(u'a', "T_040_A_REG_DEPART");
    sub(u'c', "T_040_C_MOD_DEPART");
    out.endIfAny();
    out.start(u"0490 ");
    sub(u'a', "T_049_A_REG_NUM");
    sub(u'v', "T_245_N_VOLNUM");
    sub(u'f', "T_049_F_CODE");
    out.endIfAny();
    line(u"05000$a", "T_050_00_A_DDC");
    line(u"05004$a", "T_050_04_A_DDC");
    line(u"050 4$a", "T_050_B4_A_DDC");
    line(u"050 0$a", "T_050_B0_A_DDC");
    // 056 takes "$25" and every 082 variant takes "$223" when their edition columns are empty. All
    // three 082 variants share the one edition column T_082_A_CALL_PC.
    if (has("T_056_A_CALL")) callNumber(u"056  $a", "T_056_A_CALL", "T_056_A_CALL_PC", u"$25");
    for (const auto& [begin, c] : {std::pair{u"082  $a", "T_082_A_CALL"}, std::pair{u"08200$a", "T_082_00_A_CALL"},
                                   std::pair{u"08204$a", "T_082_04_A_CALL"}})
      if (has(c)) callNumber(begin, c, "T_082_A_CALL_PC", u"$223");
    out.start(u"090  ");
    sub(u'a', "T_090_A_LIBCODE");
    sub(u'b', "T_090_B_AUTHOR_CODE");
    sub(u'c', "T_245_N_VOLNUM");
    out.endIfAny();
    mainAuthor();
    line(u"240 0$a", "T_240_A_UNITY_TITLE");
    titleStatement();
    if (us) {
      out.start(u"2461 ");
      sub(u'i', "T_246_1B_I_TITLE");
      sub(u'a', "T_246_1B_A_TITLE");
      out.endIfAny();
    }
    if (kor) line(u"2461 $i", "T_246_I_SUBTITLE");
    static const std::pair<const char16_t*, const char*> varying[] = {
        {u"24611$a", "T_246_11_A_TITLE"}, {u"24612$a", "T_246_12_A_TITLE"}, {u"24613$a", "T_246_13_A_TITLE"},
        {u"24614$a", "T_246_14_A_TITLE"}, {u"24615$a", "T_246_15_A_TITLE"}, {u"24616$a", "T_246_16_A_TITLE"},
        {u"24617$a", "T_246_17_A_TITLE"}, {u"24618$a", "T_246_18_A_TITLE"}, {u"24619$a", "T_246_19_A_TITLE"}};
    for (const auto& [begin, c] : varying) line(begin, c);
    line(u"250  $a", "T_250_A_EDIT");
    line(u"255  $a", "T_255_A_SCALE");
    // The punctuation goes before the subfield it introduces.
    out.start(u"260  ");
    sub(u'a', "T_260_A_PUB_LOCATION");
    punct(u" :", u'b', "T_260_B_PUBLICATION");
    punct(u",", u'c', "T_260_C_PUBYEAR");
    out.endIfAny();
    out.start(u"300  ");
    // " p. " follows the page count, and " cm" follows the height, only when their columns have
    // values.
    if (has("T_300_A_PAGE")) {
      sub(u'a', "T_300_A_PAGE");
      out.put(u" p. ");
    }
    punct(u" :", u'b', "T_300_B_INSET");
    if (has("T_300_C_SZ_HIGH")) {
      punct(u" ;", u'c', "T_300_C_SZ_HIGH");
      out.put(u" cm");
    }
    punct(u" +", u'e', "T_300_E_DATA2");
    out.endIfAny();
    series();
    for (const char* c : {"T_500_A_GENERAL_NOTE_1", "T_500_A_GENERAL_NOTE_2", "T_500_A_GENERAL_NOTE_3"})
      lineStored(u"500  $a", c);
    thesis();
    lineStored(u"504  $a", "T_504_A_BIBLIOGRAPHY_NOTE");
    // MARC 21 writes the 00 contents note when it is present and otherwise the 0-blank one, never
    // both.
    if (us) {
      if (has("T_505_00_A_CONTENTS_NOTE")) lineStored(u"50500$a", "T_505_00_A_CONTENTS_NOTE");
      else lineStored(u"5050 $a", "T_505_0B_A_CONTENTS_NOTE");
    }
    if (kor) lineStored(u"5050 $a", "T_505_A_CONTENTS_NOTE");
    line(u"521  $a", "T_521_A_READERSHIP");
    line(u"525  $a", "T_525_A_BUROK");
    line(u"534  $a", "T_534_A_ORIGIN_JUGI");
    line(u"536  $a", "T_536_A_FUNDINFORM_JUGI");
    line(u"586  $a", "T_586_A_PRIZE_JUGI");
    // 600 takes the 10 column when it is present, otherwise the 14 one. 650 likewise prefers
    // blank-0 over blank-4.
    if (has("T_600_10_A_SUBJECT_PERSONNAME")) line(u"60010$a", "T_600_10_A_SUBJECT_PERSONNAME");
    else line(u"60014$a", "T_600_14_A_SUBJECT_PERSONNAME");
    line(u"61010$a", "T_610_10_A_SUBJECT_ORGANICNAME");
    line(u"61020$a", "T_610_20_A_SUBJECT_ORGANICNAME");
    line(u"610 4$a", "T_610_B4_A_SUBJECT_ORGANICNAME");
    line(u"61110$a", "T_611_10_A_SUBJECT_ORGANICNAME");
    if (us) line(u"63000$a", "T_630_00_A_UNITY_TITLE");
    if (kor) line(u"630  $a", "T_630_A_UNITY_TITLE");
    if (has("T_650_B0_A_SUBJECT_TITLE")) line(u"650 0$a", "T_650_B0_A_SUBJECT_TITLE");
    else line(u"650 4$a", "T_650_B4_A_SUBJECT_TITLE");
    line(u"651 0$a", "T_651_B0_A_SUBJECT_LANDNAME");
    line(u"651 4$a", "T_651_B4_A_SUBJECT_LANDNAME");
    // A barred topic list becomes one 653 line with one $a per piece, unlike names(), which makes
    // one line per name.
    if (has("T_653_A_TOPICWORD")) {
      out.start(u"653  ");
      if (!s("T_653_A_TOPICWORD").contains(u'|')) {
        sub(u'a', "T_653_A_TOPICWORD");
      } else {
        for (const QString& piece : SplitPieces(v("T_653_A_TOPICWORD").toString(), u'|')) sub(u'a', piece);
      }
      out.end();
    }
    // The first name of T_700_A_AUTHNAME also heads 1001 through mainAuthor(). Here every one of
    // its names, the first included, gets a 7001 line.
    names(u"7001 ", "T_700_A_AUTHNAME");
    names(u"7001 ", "T_700_A_CAUTHNAME");
    names(u"7000 ", "T_700_0B_A_AUTHNAME");
    names(u"7001 ", "T_700_1B_A_AUTHNAME");
    if (us) line(u"7102 $a", "T_710_2B_A_CORPORATENAME");
    if (kor) line(u"710  $a", "T_710_A_CORPORATENAME");
    if (us) line(u"7400 $a", "T_740_0B_A_TITLE");
    if (kor) {
      line(u"740  $a", "T_740_A_TITLE");
      line(u"740 2$a", "T_740_B2_A_TITLE");
    }
    line(u"90010$a", "T_900_10_A_AUTHOR_NAME");
    line(u"910 0$a", "T_910_B0_A_ORGANIC_NAME");
    line(u"940  $a", "T_940_A_TITLE");
    line(u"949  $a", "T_949_A_TITLE");
    // A fixed $a text followed by $c with the stored assumed price, written whenever that stored
    // value is non-empty.
    if (!s("T_950_1B_C_ASSUME_PRICE").isEmpty()) lineOf(u"9501 $a가격불명$c", s("T_950_1B_C_ASSUME_PRICE"));
    // 9500 repeats the price as 020 does (a backslash for KORMARC, the T_950_0B_B_PRICE_BK prefix
    // for MARC 21) and adds the set price as $c.
    if (!s("T_950_0B_B_PRICE").isEmpty()) {
      out.start(u"9500 ");
      if (has("T_950_0B_B_PRICE")) {
        out.put(kor ? u"$b\\" : u"$b");
        if (us) out.putValue(s("T_950_0B_B_PRICE_BK"));
        out.putValue(s("T_950_0B_B_PRICE"));
      }
      if (has("T_950_0B_C_SET_PRICE")) sub(u'c', s("T_950_0B_C_SET_PRICE"));
      out.end();
    }
  }

  // T_020_A_ISBN_ETC takes three forms. A bare value becomes "020  $a" with the trimmed value. One
  // "isbn,qualifier" adds $g. A "|" list gives one line per piece, each first passed to message_
  // when a sink is set. For example, "111,pbk|222" gives "020  $a111$gpbk" and "020  $a222".
  void furtherIsbns() {
    if (!has("T_020_A_ISBN_ETC")) return;
    const QString etc = s("T_020_A_ISBN_ETC").toString();
    // "isbn" or "isbn,qualifier".
    const auto isbnLine = [this](const QString& text) {
      // value() returns an empty string for a missing index, so a piece without a comma has an
      // empty second part and no $g.
      const QStringList parts = SplitPieces(text, u',');
      const QString first = Trim(parts.value(0)), second = Trim(parts.value(1));
      out.start(u"020  $a");
      out.putValue(first);
      if (!second.isEmpty()) sub(u'g', second);
      out.end();
    };
    if (!etc.contains(u'|')) {
      if (!etc.contains(u',')) lineOf(u"020  $a", v("T_020_A_ISBN_ETC"));
      else isbnLine(etc);
      return;
    }
    for (const QString& piece : SplitPieces(etc, u'|')) {
      if (message_) message_(piece);
      isbnLine(piece);
    }
  }

  // 1001 gets the whole trimmed name or, with a bar list, its first piece trimmed. A list that
  // splits into no pieces throws AppError, which ends the whole build.
  void mainAuthor() {
    if (!has("T_700_A_AUTHNAME")) return;
    if (!s("T_700_A_AUTHNAME").contains(u'|')) {
      lineOf(u"1001 $a", v("T_700_A_AUTHNAME"));
      return;
    }
    const QStringList pieces = SplitPieces(s("T_700_A_AUTHNAME").toString(), u'|');
    if (pieces.isEmpty()) throw AppError(QStringLiteral("T_700_A_AUTHNAME: 구분자 '|'만 있고 저자명이 없습니다."));
    lineOf(u"1001 $a", Trim(pieces.first()));
  }

  // Chooses the title column and the tag together. KORMARC uses T_245_A_TITLE with 24500, else
  // T_245_20_A_TITLE with 24520. MARC 21 takes the first indicator column with a value as the
  // title, overriding both plain columns. The tag is 24500 when T_245_A_TITLE exists, else the tag
  // paired with that indicator column. For example, with only T_245_12_A_TITLE the result is
  // 24512; with T_245_A_TITLE as well, the title stays from T_245_12 and the tag becomes 24500.
  void titleStatement() {
    static const char* const byIndicator[] = {"T_245_00_A_TITLE", "T_245_02_A_TITLE", "T_245_03_A_TITLE",
                                              "T_245_04_A_TITLE", "T_245_10_A_TITLE", "T_245_12_A_TITLE",
                                              "T_245_13_A_TITLE", "T_245_14_A_TITLE", "T_245_15_A_TITLE"};
    static const char16_t* const tags[] = {u"24500", u"24502", u"24503", u"24504", u"24510",
                                           u"24512", u"24513", u"24514", u"24515"};
    const char* title = has("T_245_A_TITLE") ? "T_245_A_TITLE" : has("T_245_20_A_TITLE") ? "T_245_20_A_TITLE" : nullptr;
    const char16_t* tag = nullptr;
    if (kor) {
      tag = has("T_245_A_TITLE") ? u"24500" : has("T_245_20_A_TITLE") ? u"24520" : nullptr;
    } else {
      for (const char* c : byIndicator)
        if (has(c)) {
          title = c;
          break;
        }
      if (has("T_245_A_TITLE")) tag = u"24500";
      // byIndicator and tags run in parallel with nine entries each, which the bound of 9 relies
      // on.
      for (int i = 0; !tag && i < 9; ++i)
        if (has(byIndicator[i])) tag = tags[i];
    }
    // Without both a title and a tag, no 245 line is written at all.
    if (!title || !tag) return;
    out.start(tag);
    sub(u'a', title);
    punct(u" =", u'x', "T_245_X_EQUALITY_TITLE");
    punct(u" :", u'b', "T_245_B_TITLE");
    if (kor) {
      punct(u" :", u'c', "T_245_C_ETC_TITLE");
      punct(u".", u'n', "T_245_N_VOLNUM");
      punct(u",", u'p', "T_245_P_VOL_TITLE");
      punct(u" /", u'd', "T_245_D_AUTH");
      // A barred list of added authors puts ",$e" before every piece: "A|B" gives ",$eA,$eB".
      if (has("T_245_E_AUTH")) {
        if (!s("T_245_E_AUTH").contains(u'|')) {
          punct(u",", u'e', "T_245_E_AUTH");
        } else {
          for (const QString& piece : SplitPieces(s("T_245_E_AUTH").toString(), u'|')) {
            out.put(u',');
            sub(u'e', Trim(piece));
          }
        }
      }
      // Co-authors open with ";" and continue with ",": "C|D" gives ";$eC,$eD".
      if (has("T_245_E_CAUTH")) {
        if (!s("T_245_E_CAUTH").contains(u'|')) {
          punct(u";", u'e', "T_245_E_CAUTH");
        } else {
          const QStringList pieces = SplitPieces(s("T_245_E_CAUTH").toString(), u'|');
          for (int i = 0; i < pieces.size(); ++i) {
            out.put(i == 0 ? u';' : u',');
            sub(u'e', Trim(pieces[i]));
          }
        }
      }
    } else {
      punct(u".", u'n', "T_245_N_VOLNUM");
      punct(u",", u'p', "T_245_P_VOL_TITLE");
      punct(u" /", u'c', "T_245_C_ETC_TITLE");
    }
    out.end();
  }

  // KORMARC writes 44000 from T_440_10_A_TITLE when present, else from T_440_A_TITLE; endIfAny
  // drops it when nothing was added. Every 490 line, of either type, repeats the volume number of
  // 245 as $v. MARC 21 may write both 4900 and 4901.
  void series() {
    if (kor) {
      out.start(u"44000");
      sub(u'a', has("T_440_10_A_TITLE") ? "T_440_10_A_TITLE" : "T_440_A_TITLE");
      punct(u" .", u'n', "T_440_N_VOL_NUM");
      punct(u",", u'p', "T_440_P_PYUN_TITLE");
      punct(u" ;", u'v', "T_440_V_VOL");
      out.endIfAny();
      if (has("T_490_A_TITLE")) {
        out.start(u"49000$a");
        out.putValue(v("T_490_A_TITLE"));
        punct(u" :", u'v', "T_245_N_VOLNUM");
        out.end();
      }
    }
    if (us) {
      for (const auto& [begin, c] : {std::pair{u"4900 $a", "T_490_0B_A_TITLE"}, std::pair{u"4901 $a", "T_490_1B_A_TITLE"}})
        if (has(c)) {
          out.start(begin);
          out.putValue(v(c));
          punct(u" :", u'v', "T_245_N_VOLNUM");
          out.end();
        }
    }
  }

  // rest() adds the degree agency, the major and the year for both types. MARC 21 prefers the 0
  // column over the 1 column and writes nothing when neither has a value.
  void thesis() {
    const auto rest = [this] {
      sub(u'b', "T_502_B_DEGREE_AGENCY");
      punct(u":", u'c', "T_502_C_MAJOR");
      punct(u",", u'd', "T_502_D_DEGREE_YEAR");
    };
    if (kor) {
      out.start(u"5020 ");
      sub(u'a', "T_502_A_THESIS");
      rest();
      out.endIfAny();
    }
    if (us) {
      const char* thesis = has("T_502_0B_A_THESIS") ? "T_502_0B_A_THESIS" : has("T_502_1B_A_THESIS") ? "T_502_1B_A_THESIS" : nullptr;
      if (!thesis) return;
      out.start(has("T_502_0B_A_THESIS") ? u"5020 " : u"5021 ");
      sub(u'a', thesis);
      rest();
      out.end();
    }
  }

  const BookRow& r;
  const bool kor, us;
  const Options& o_;
  const MessageSink& message_;
  LineOut out;
};

}  // namespace

// Built once, in this order: BNO, then every column of the book column table in its order, then
// the title key. The index is bound to table BOOKDATA and shared by all callers as const.
const std::shared_ptr<const ColumnIndex>& Columns() {
  static const std::shared_ptr<const ColumnIndex> index = [] {
    QStringList names{QStringLiteral("BNO")};
    for (const TALVERNBook::BookColumn& c : TALVERNBook::BookColumns()) names << QString::fromLatin1(c.column);
    names << QStringLiteral("T_245_A_ITITL");
    auto ix = std::make_shared<ColumnIndex>(names);
    ix->setTable(QStringLiteral("BOOKDATA"));
    return std::shared_ptr<const ColumnIndex>(std::move(ix));
  }();
  return index;
}

// Each call uses a fresh Builder, so nothing carries over from one row to the next.
QStringList Build(const BookRow& row, const Options& options, const QDateTime& now, const MessageSink& message) {
  Builder b(row, options, message);
  return b.build(now).lines();
}

QString BuildText(const BookRow& row, const Options& options, const QDateTime& now, const MessageSink& message) {
  Builder b(row, options, message);
  return b.build(now).text();
}

QString RecordText(const QStringList& lines) { return JoinLines(lines); }

}  // namespace UploadedMarc
