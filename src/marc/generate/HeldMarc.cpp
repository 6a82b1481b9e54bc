/*
 * Turns one INFO_BOOK row into the lines of a tagged record. Build makes a Builder over the row.
 * The Builder adds the leader, 001, 005 and 008, then each data field whose columns hold text,
 * with indicators, punctuation and default subfields chosen by the family of the row's language
 * group. Last, it sorts the lines with SortLines. Each line is one string ending in "%", made from
 * the trimmed or the stored cell text passed through MarcDataToText. The author mark comes from
 * the row, or else from AuthorMark through the two lookups that DbLookups binds to a database;
 * Height turns the size columns into centimetres for 300 $c.
 */
#include "marc/generate/HeldMarc.h"

#include "common/AuthorCode.h"
#include "common/AuthorMark.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/TextUtil.h"

namespace HeldMarc {

namespace {

using GenText::SplitPieces;

// Place of publication to country code; a place not listed has none.
QString KoreanPlace(const QString& place) {
  // An unlisted place gives three blanks, so 008 still gets a place code of three characters.
  const QString code = GenText::KoreanPlaceCode(place);
  return code.isEmpty() ? QStringLiteral("   ") : code;
}

// Book-format codes to millimetres.
int FormatMillimetres(const QString& code) {
  // Codes are matched as whole text; a code that is not listed, such as "6", gives 0.
  static const QHash<QString, int> mm = {
      {QStringLiteral("1"), 210},  {QStringLiteral("2"), 148},  {QStringLiteral("3"), 182},  {QStringLiteral("4"), 128},
      {QStringLiteral("5"), 176},  {QStringLiteral("7"), 297},  {QStringLiteral("8"), 105},  {QStringLiteral("9"), 74},
      {QStringLiteral("10"), 364}, {QStringLiteral("11"), 257}, {QStringLiteral("12"), 91},  {QStringLiteral("13"), 257},
      {QStringLiteral("14"), 152}, {QStringLiteral("15"), 125}, {QStringLiteral("16"), 103}, {QStringLiteral("17"), 171}};
  return mm.value(code, 0);
}

enum class Family { EastAsian, Western, Other };

// Groups "1", "3" and "4" are East Asian, "2" and "6" are Western, and anything else is Other, the
// empty group included; field008 still treats an empty group as Korean.
Family FamilyOf(const QString& group) {
  if (group == u"1" || group == u"3" || group == u"4") return Family::EastAsian;
  if (group == u"2" || group == u"6") return Family::Western;
  return Family::Other;
}

// Builds one record into m. It holds references to the row, the options and the lookups, so each
// must outlive it, and a second call to build would append to the same list.
class Builder {
 public:
  Builder(const BookRow& row, const Options& o, const AuthorLookups& lookups)
      : r(row), group(row.value("T_000_A_TYPE2")), family(FamilyOf(group)), o_(o), lookups_(lookups) {}

  // The order of these first lines does not decide the output, because SortLines orders every line
  // at the end; the leader is the only line without a closing "%".
  QStringList build(const QDateTime& now) {
    m << QStringLiteral("000nam a");
    if (has("IBNO")) m << QStringLiteral("001") + d(v("IBNO")) + u'%';
    m << GenText::Field005(now);
    m << field008(now.date());
    fields();
    SortLines(m);
    return m;
  }

 private:
  // v gives the trimmed text and s the text as stored; has tests the trimmed view, so a cell
  // holding only blanks counts as empty for has.
  QString v(const char* c) const { return r.value(c); }
  const QString& s(const char* c) const { return r.stored(c); }
  // A value as it goes into the record text: its marks as data, its line breaks as "|".
  static QString d(QStringView x) { return MarcDataToText(x); }
  bool has(const char* c) const { return r.has(c); }
  bool eastAsian() const { return family == Family::EastAsian; }
  bool western() const { return family == Family::Western; }
  // Bracketed part: the text before, "$" + code, the value and the text after, or nothing for an empty value.
  QString part(const char16_t* before, char16_t code, const char* c, const char16_t* after = u"") const {
    const QString x = v(c);
    if (x.isEmpty()) return {};
    return QString::fromUtf16(before) + u'$' + QChar(code) + d(x) + QString::fromUtf16(after);
  }
  // Writes begin, the trimmed value, after and "%", but only when the column holds non-blank text.
  void line(const QString& begin, const char* c, const char16_t* after = u"") {
    if (has(c)) m << begin + d(v(c)) + QString::fromUtf16(after) + u'%';
  }
  // Like line, but writes the untrimmed stored text, so the leading and trailing blanks of a
  // non-blank cell reach the record.
  void lineStored(const QString& begin, const char* c, const char16_t* after = u"") {
    if (has(c)) m << begin + d(s(c)) + QString::fromUtf16(after) + u'%';
  }
  // Writes nothing when every part came back empty, so a tag appears only when at least one of its
  // subfields has a value.
  void composite(const QString& begin, const QString& parts) {
    if (!parts.isEmpty()) m << begin + parts + u'%';
  }

  QString field008(const QDate& today) const {
    // Date 1 is the trimmed 260 $c as given, or four blanks when that column is empty; the
    // illustration code is always a blank.
    const QString year = has("T_260_C_ISSUED") ? d(v("T_260_C_ISSUED")) : QStringLiteral("    ");
    const QString place = v("T_260_A_PUBL");
    // An empty group is taken as Korean, as the upload's own 008 does.
    if (group == u"1" || group.isEmpty()) {
      bool index = false;
      // If any of the three general notes mentions "색인", the index code is set in positions 29-34.
      for (const char* c : {"T_500_A_GENERAL_NOTE_1", "T_500_A_GENERAL_NOTE_2", "T_500_A_GENERAL_NOTE_3"})
        index = index || v(c).contains(QStringLiteral("색인"));
      return GenText::Field008(today, year, KoreanPlace(place), u' ', GenText::Korean29to34(index), QStringLiteral("kor"));
    }
    QString code = QStringLiteral("   "), language = QStringLiteral("   ");
    // Group "2" maps only the exact spellings usa/USA and uk/UK. Other places, and groups other
    // than 2, 3, 4 and 6, keep three blanks for both place and language.
    if (group == u"2") {
      code = (place == u"usa" || place == u"USA") ? QStringLiteral("usa")
             : (place == u"uk" || place == u"UK") ? QStringLiteral("enk")
                                                  : QStringLiteral("   ");
      language = QStringLiteral("eng");
    } else if (group == u"3") {
      code = QStringLiteral("cc ");
      language = QStringLiteral("chi");
    } else if (group == u"4") {
      code = QStringLiteral("ja ");
      language = QStringLiteral("jpn");
    } else if (group == u"6") {
      code = QStringLiteral("ge ");
      language = QStringLiteral("ger");
    }
    return GenText::Field008(today, year, code, u' ', GenText::Other29to34(), language);
  }

  // Each helper skips its line when its columns are empty; the order here matters only to the
  // reader, since build sorts afterwards.
  void fields() {
    isbns();
    line(QStringLiteral("022  $a"), "T_022_A_ISSN");
    // 040 needs both the option and an agency that is not blank after trimming.
    if (o_.agencyLine && !Trim(o_.agency).isEmpty()) m << QStringLiteral("040  $a") + d(Trim(o_.agency)) + u'%';
    composite(QStringLiteral("0411 "), part(u"", u'a', "T_041_A_LANG") + part(u"", u'h', "T_041_H_LANG"));
    // 056 takes $2 from the edition column when it is set, else "$25". 082 below does the same
    // with "$221", is left out for the Other family, and has blank indicators for East Asian rows
    // and "00" for Western rows.
    if (has("T_056_A_CALL"))
      m << QStringLiteral("056  $a") + d(v("T_056_A_CALL")) +
               (has("T_056_A_CALL_PC") ? QStringLiteral("$2") + d(v("T_056_A_CALL_PC")) : QStringLiteral("$25")) + u'%';
    if (has("T_082_A_CALL") && family != Family::Other)
      m << (eastAsian() ? QStringLiteral("082  $a") : QStringLiteral("08200$a")) + d(v("T_082_A_CALL")) +
               (has("T_082_A_CALL_PC") ? QStringLiteral("$2") + d(v("T_082_A_CALL_PC")) : QStringLiteral("$221")) +
               u'%';
    // The author mark column wins when it is set; otherwise AuthorMark builds a mark from 245 $d
    // and the title.
    const QString mark = has("T_090_B_AUTHORCODE") ? v("T_090_B_AUTHORCODE")
                                                    : AuthorMark(v("T_245_D_AUTH"), v("T_245_A_TITLE"), lookups_);
    // 090 is written for every row, and $b is always present even when $a and $c are empty.
    m << QStringLiteral("090  ") + part(u"", u'a', "T_090_A_KDCDDC") + QStringLiteral("$b") + d(mark) +
             part(u"", u'c', "T_090_C_VOL") + u'%';
    line(QStringLiteral("1001 $a"), "T_100_A_AUTH");
    composite(QStringLiteral("110  "),
              (has("T_110_A_AGENCY") ? QStringLiteral("$a.") + d(v("T_110_A_AGENCY")) : QString()) +
                  (has("T_110_B_SUBAGENCY") ? QStringLiteral("$b.") + d(v("T_110_B_SUBAGENCY")) : QString()));
    line(QStringLiteral("111  $a"), "T_111_A_MEETINGNAME");
    line(QStringLiteral("240 0$a"), "T_240_A_UNITY_TITLE");
    titleStatement();
    composite(QStringLiteral("246  "), part(u"", u'a', "T_246_A_TITLE") + part(u"", u'b', "T_246_B_SUBTITLE"));
    line(QStringLiteral("250  $a"), "T_250_A_EDIT");
    // Each part carries the punctuation after it, whether or not another part follows.
    composite(QStringLiteral("260  "), part(u"", u'a', "T_260_A_PUBL", u" :") + part(u"", u'b', "T_260_B_PUBL", u",") +
                                           part(u"", u'c', "T_260_C_ISSUED", u"."));
    // 300 is always written and always carries " ;$c". With page "320", height "235" and nothing
    // else, the line is "300  $a320 p.  ;$c24 cm%".
    const QString height = Height(v("T_300_C_SZ_HIGH"), v("T_000_A_PAN"), o_.row);
    m << QStringLiteral("300  ") +
             (has("T_300_A_PAGE") ? QStringLiteral("$a") + d(v("T_300_A_PAGE")) + QStringLiteral(" p. ") : QString()) +
             part(u" :", u'b', "T_300_B_INSET") + QStringLiteral(" ;$c") +
             (height.isEmpty() ? QString() : height + QStringLiteral(" cm")) + part(u" +", u'e', "T_300_E_DATA2") + u'%';
    // Series, 490, the general notes and the title notes are written only for East Asian and
    // Western rows, with indicators that differ between the two.
    if (family != Family::Other) {
      const QString seriesPart = part(u"", u'a', "T_440_A_TITLE") + part(u"=", u'x', "T_440_X_EQUALITY_SERIESTITLE") +
                                 part(u" ;", u'v', "T_440_V_VOL");
      composite(eastAsian() ? QStringLiteral("44000") : QStringLiteral("440  "), seriesPart);
      line(eastAsian() ? QStringLiteral("49010$a") : QStringLiteral("4900 $a"), "T_490_A_TITLE");
      const QString note = eastAsian() ? QStringLiteral("50000$") : QStringLiteral("500  $");
      const QString titleNote = eastAsian() ? QStringLiteral("50010$") : QStringLiteral("500  $");
      // Each note line gets "." appended after the cell text.
      line(note + u'a', "T_500_A_COMM", u".");
      for (const char* c : {"T_500_A_GENERAL_NOTE_1", "T_500_A_GENERAL_NOTE_2", "T_500_A_GENERAL_NOTE_3"})
        lineStored(note + u'a', c, u".");
      lineStored(titleNote + u'g', "T_500_G_COVER_TITLE", u".");
      lineStored(titleNote + u'h', "T_500_H_SIDE_TITLE", u".");
      lineStored(titleNote + u'k', "T_500_K_ETC_TITLE", u".");
    }
    lineStored(QStringLiteral("504  $a"), "T_504_A_BIBLIOGRAPHY_NOTE", u".");
    if (family != Family::Other)
      lineStored(eastAsian() ? QStringLiteral("505  $a") : QStringLiteral("5050 $a"), "T_505_A_CONTENTS_NOTE", u".");
    if (eastAsian()) {
      line(QStringLiteral("50710$a"), "T_507_A_AUTH");
      line(QStringLiteral("50710$t"), "T_507_T_TITLE", u".");
    }
    line(QStringLiteral("521  $a"), "T_521_A_READERSHIP");
    lineStored(QStringLiteral("650  $a"), "T_650_A_SUBJECT");
    // 653 splits the trimmed subject cell on commas and does not trim the pieces: "역사, 문화" gives
    // "653  $a역사$a 문화%".
    if (eastAsian() && has("T_6XX_A_SUBJ")) {
      QString l = QStringLiteral("653  ");
      for (const QString& piece : SplitPieces(v("T_6XX_A_SUBJ"), u',')) l += QStringLiteral("$a") + d(piece);
      m << l + u'%';
    }
    // One 700 line per comma-separated name; when the stored cell has no comma, the trimmed value
    // makes the only line.
    if (has("T_700_A_AUTH"))
      GenText::ForEachPiece(s("T_700_A_AUTH"), v("T_700_A_AUTH"), u',',
                            [&](QStringView p) { m << QStringLiteral("700  $a") + d(p) + u'%'; });
    static const char* const persons[][2] = {{"T_700_A_PERSONALNAME_1", "T_700_E_ROLE_1"},
                                             {"T_700_A_PERSONALNAME_2", "T_700_E_ROLE_2"},
                                             {"T_700_A_PERSONALNAME_3", "T_700_E_ROLE_3"},
                                             {"T_700_A_PERSONALNAME_4", "T_700_E_ROLE_4"}};
    // Each name/role pair gives one 7001 line, with the role as ",$e<role>."; a role alone still
    // makes a line without $a. The 710 pairs below work the same way.
    for (const auto& p : persons) composite(QStringLiteral("7001 "), part(u"", u'a', p[0]) + part(u",", u'e', p[1], u"."));
    static const char* const bodies[][2] = {{"T_710_A_CORPORATENAME_1", "T_710_E_ROLE_1"},
                                            {"T_710_A_CORPORATENAME_2", "T_710_E_ROLE_2"},
                                            {"T_710_A_CORPORATENAME_3", "T_710_E_ROLE_3"},
                                            {"T_710_A_CORPORATENAME_4", "T_710_E_ROLE_4"}};
    for (const auto& b : bodies) composite(QStringLiteral("710  "), part(u"", u'a', b[0]) + part(u",", u'e', b[1], u"."));
    composite(QStringLiteral("711  "), part(u"", u'a', "T_711_A_MEETINGNAME") + part(u"", u'n', "T_711_N_INNING"));
    // Blanks alone count as a price here.
    if (eastAsian() && !s("T_950_B_PRIC").isEmpty()) m << QStringLiteral("9500 $b\\") + d(s("T_950_B_PRIC")) + u'%';
  }

  void isbns() {
    // Every 020 built from the ISBN or from a set piece gets this $g from T_020_A_ISBN_BK.
    const QString extra = part(u"", u'g', "T_020_A_ISBN_BK");
    if (has("T_020_A_ISBN")) m << QStringLiteral("020  $a") + d(v("T_020_A_ISBN")) + extra + u'%';
    // The set ISBN gets its own line only next to an ISBN. Its $g is written even when the BK
    // column is empty and is followed by "(세트)".
    if (has("T_020_A_ISBN") && has("T_020_A_ISBN_ST"))
      m << QStringLiteral("020  $a") + d(v("T_020_A_ISBN_ST")) + QStringLiteral("$g") + d(v("T_020_A_ISBN_BK")) +
               QStringLiteral("(세트)%");
    // When the stored set column holds "|", each non-empty trimmed piece gets its own 020 line as
    // well.
    if (s("T_020_A_ISBN_ST").contains(u'|'))
      for (const QString& piece : SplitPieces(s("T_020_A_ISBN_ST"), u'|'))
        if (const QString p = Trim(piece); !p.isEmpty()) m << QStringLiteral("020  $a") + d(p) + extra + u'%';
  }

  void titleStatement() {
    // East Asian rows add $c from the other-title column and $d from the author; Western rows put
    // the author in $c; Other rows get neither.
    QString title = part(u"", u'a', "T_245_A_TITLE") + part(u"=", u'x', "T_245_X_EQUALITY_TITLE") +
                    part(u" :", u'b', "T_245_B_TITLE");
    if (eastAsian()) title += part(u" :", u'c', "T_245_C_ETC_TITLE") + part(u" /", u'd', "T_245_D_AUTH");
    if (western()) title += part(u" /", u'c', "T_245_D_AUTH");
    // With no title part at all, no 245 is written, even when the responsibility columns hold
    // text.
    if (title.isEmpty()) return;
    QString responsibility;
    // Each responsibility piece becomes "$e<name> ;", so the last one ends in " ;" as well.
    if (has("T_245_E_AUTH_A"))
      GenText::ForEachPiece(s("T_245_E_AUTH_A"), v("T_245_E_AUTH_A"), u',', [&](QStringView p) {
        responsibility += QStringLiteral("$e") + d(p) + QStringLiteral(" ;");
      });
    if (has("T_245_E_AUTH_B")) responsibility += QStringLiteral("$e") + d(v("T_245_E_AUTH_B")) + QStringLiteral(" ;");
    // The first indicator is 1 when a 100 main entry is present, else 0.
    m << (has("T_100_A_AUTH") ? QStringLiteral("24510") : QStringLiteral("24500")) + title + responsibility + u'%';
  }

  const BookRow& r;
  // The trimmed T_000_A_TYPE2; field008 tests it directly, while every other choice goes through
  // family.
  const QString group;
  const Family family;
  const Options& o_;
  const AuthorLookups& lookups_;
  // The record lines in the order they were added, until build sorts them.
  QStringList m;
};

// The character at a code-point position, or "".
QString CharAtPoint(const QString& text, int n) {
  // Steps over n code points, with a surrogate pair counting as one, so a character outside the
  // BMP is never split; an n past the end gives the empty text. For "홍길동" with n 1, it starts at
  // "길".
  qsizetype i = 0;
  for (int k = 0; k < n && i < text.size(); ++k) i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
  return i < text.size() ? FirstCharOf(text.mid(i)) : QString();
}

}  // namespace

// Both lambdas hold db by reference, so the connection must outlive the returned lookups.
AuthorLookups DbLookups(SqlConnection& db) {
  return {[&db](const QString& c) { return LeejaeshulAuthorCode(db, QStringLiteral("LEEJAESHUL5_AUTHORCODE"), c); },
          [&db](const QString& c) { return FirstCharAuthorCode(db, c); }};
}

const std::shared_ptr<const ColumnIndex>& Columns() {
  // Built once, on the first call, and shared by every BookRow made with it; setting the table
  // lets ColumnIndex errors name INFO_BOOK.
  static const std::shared_ptr<const ColumnIndex> index = [] {
    // A builder that reads a column not listed here makes ColumnIndex::at throw.
    static const char* const names[] = {
        "IBNO", "T_000_A_TYPE2", "T_000_A_PAN", "T_020_A_ISBN", "T_020_A_ISBN_BK", "T_020_A_ISBN_ST", "T_022_A_ISSN",
        "T_041_A_LANG", "T_041_H_LANG", "T_056_A_CALL", "T_056_A_CALL_PC", "T_082_A_CALL", "T_082_A_CALL_PC",
        "T_090_A_KDCDDC", "T_090_B_AUTHORCODE", "T_090_C_VOL", "T_100_A_AUTH", "T_110_A_AGENCY", "T_110_B_SUBAGENCY",
        "T_111_A_MEETINGNAME", "T_240_A_UNITY_TITLE", "T_245_A_TITLE", "T_245_A_ITITL", "T_245_X_EQUALITY_TITLE",
        "T_245_B_TITLE", "T_245_C_ETC_TITLE", "T_245_D_AUTH", "T_245_E_AUTH_A", "T_245_E_AUTH_B", "T_246_A_TITLE",
        "T_246_B_SUBTITLE", "T_250_A_EDIT", "T_260_A_PUBL", "T_260_B_PUBL", "T_260_C_ISSUED", "T_300_A_PAGE",
        "T_300_B_INSET", "T_300_C_SZ_HIGH", "T_300_E_DATA2", "T_440_A_TITLE", "T_440_X_EQUALITY_SERIESTITLE",
        "T_440_V_VOL", "T_490_A_TITLE", "T_500_A_COMM", "T_500_A_GENERAL_NOTE_1", "T_500_A_GENERAL_NOTE_2",
        "T_500_A_GENERAL_NOTE_3", "T_500_G_COVER_TITLE", "T_500_H_SIDE_TITLE", "T_500_K_ETC_TITLE",
        "T_504_A_BIBLIOGRAPHY_NOTE", "T_505_A_CONTENTS_NOTE", "T_507_A_AUTH", "T_507_T_TITLE", "T_521_A_READERSHIP",
        "T_650_A_SUBJECT", "T_6XX_A_SUBJ", "T_700_A_AUTH", "T_700_A_PERSONALNAME_1", "T_700_A_PERSONALNAME_2",
        "T_700_A_PERSONALNAME_3", "T_700_A_PERSONALNAME_4", "T_700_E_ROLE_1", "T_700_E_ROLE_2", "T_700_E_ROLE_3",
        "T_700_E_ROLE_4", "T_710_A_CORPORATENAME_1", "T_710_A_CORPORATENAME_2", "T_710_A_CORPORATENAME_3",
        "T_710_A_CORPORATENAME_4", "T_710_E_ROLE_1", "T_710_E_ROLE_2", "T_710_E_ROLE_3", "T_710_E_ROLE_4",
        "T_711_A_MEETINGNAME", "T_711_N_INNING", "T_950_B_PRIC", "T_966_A_ISSUED_EXT"};
    QStringList list;
    for (const char* n : names) list << QString::fromLatin1(n);
    auto ix = std::make_shared<ColumnIndex>(list);
    ix->setTable(QStringLiteral("INFO_BOOK"));
    return std::shared_ptr<const ColumnIndex>(std::move(ix));
  }();
  return index;
}

QString AuthorMark(const QString& author, const QString& title, const AuthorLookups& lookups) {
  // A missing lookup behaves like one that found nothing.
  QString number = lookups.number ? lookups.number(CharAtPoint(author, 1)) : QString();
  if (number.isEmpty()) number = QStringLiteral("1");
  const QString t1 = FirstCharOf(title);
  QString work = lookups.workMark ? lookups.workMark(t1) : QString();
  if (work.isEmpty()) work = t1;
  // For author "홍길동" and title "춘향전", with neither lookup finding anything, the mark is "홍" + "1"
  // + "춘", giving "홍1춘".
  return FirstCharOf(author) + number + work;
}

QString Height(const QString& height, const QString& format, int row) {
  // A height of exactly three digits is millimetres rounded to centimetres (235 gives 24, 225
  // gives 22); any other number is kept as written.
  if (!height.isEmpty()) {
    const qint64 n = CellInt(height, CellPlace(row, QStringLiteral("책크기(300_c)")));
    return QString::number(QString::number(n).size() == 3 ? GenText::RoundHalfEven(n, 10) : n);
  }
  if (format.isEmpty()) return {};
  // A format shorter than three characters is a code looked up in millimetres ("2" gives 148, then
  // 15). A longer one is read from its last three characters, which must form a whole number
  // (ending "257" gives 26).
  const qint64 mm = format.size() < 3 ? FormatMillimetres(format)
                                      : CellInt(format.right(3), CellPlace(row, QStringLiteral("판형(A4,12*32) 끝 세 자리")));
  return QString::number(GenText::RoundHalfEven(mm, 10));
}

// A fresh Builder for each row, so no state carries over from one record to the next.
QStringList Build(const BookRow& row, const Options& options, const QDateTime& now, const AuthorLookups& lookups) {
  return Builder(row, options, lookups).build(now);
}

}  // namespace HeldMarc
