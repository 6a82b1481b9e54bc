#include "marc/generate/UploadedMarc.h"

#include "bookimport/TALVERNBookLogic.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace UploadedMarc {

namespace {

using GenText::SplitPieces;

// Place of publication to country code of a KORMARC record; any other place is Seoul's.
QString KoreanPlace(const QString& place) {
  static const QHash<QString, QString> codes = {
      {QStringLiteral("서울"), QStringLiteral("ulk")},      {QStringLiteral("부산"), QStringLiteral("bnk")},
      {QStringLiteral("대구"), QStringLiteral("tgk")},      {QStringLiteral("인천"), QStringLiteral("ick")},
      {QStringLiteral("광주"), QStringLiteral("kjk")},      {QStringLiteral("대전"), QStringLiteral("tjk")},
      {QStringLiteral("경기도"), QStringLiteral("ggk")},    {QStringLiteral("파주"), QStringLiteral("ggk")},
      {QStringLiteral("부천"), QStringLiteral("ggk")},      {QStringLiteral("고양"), QStringLiteral("ggk")},
      {QStringLiteral("경기 파주"), QStringLiteral("ggk")}, {QStringLiteral("경기 부천"), QStringLiteral("ggk")},
      {QStringLiteral("경기 고양"), QStringLiteral("ggk")}, {QStringLiteral("강원도"), QStringLiteral("gak")},
      {QStringLiteral("충청북도"), QStringLiteral("hbk")},  {QStringLiteral("충청남도"), QStringLiteral("hck")},
      {QStringLiteral("전라북도"), QStringLiteral("jbk")},  {QStringLiteral("전라남도"), QStringLiteral("jnk")},
      {QStringLiteral("경상북도"), QStringLiteral("gbk")},  {QStringLiteral("경상남도"), QStringLiteral("gnk")},
      {QStringLiteral("제주도"), QStringLiteral("jjk")}};
  return codes.value(place, QStringLiteral("ulk"));
}

struct GroupCodes {
  const char16_t* place;
  const char16_t* language;
};
// Groups whose place and language are fixed; "1", "2" and the empty group are worked out from the row.
const QHash<QString, GroupCodes>& FixedGroups() {
  static const QHash<QString, GroupCodes> g = {
      {QStringLiteral("3"), {u"cc ", u"chi"}},  {QStringLiteral("4"), {u"ja ", u"jpn"}},
      {QStringLiteral("6"), {u"ge ", u"ger"}},  {QStringLiteral("7"), {u"ph ", u"eng"}},
      {QStringLiteral("8"), {u"mng", u"mon"}},  {QStringLiteral("9"), {u"io ", u"ind"}},
      {QStringLiteral("10"), {u"cb ", u"cam"}}, {QStringLiteral("11"), {u"tha", u"th "}},
      {QStringLiteral("12"), {u"vm ", u"vie"}}};
  return g;
}

class Builder {
 public:
  Builder(const BookRow& row, const Options& o, const MessageSink& message)
      : r(row), kor(o.marcType == kKormarc), us(o.marcType == kUsmarc), o_(o), message_(message) {}

  QStringList build(const QDateTime& now) {
    m << (kor ? QStringLiteral("000nam k") : QStringLiteral("000nam a"));
    m << QStringLiteral("001") + v("BNO") + u'%';
    m << GenText::Field005(now);
    if (r.has("T_007_TYPE")) m << QStringLiteral("007") + v("T_007_TYPE") + u'%';
    m << field008(now.date());
    fields();
    GenText::JoinCellBreaks(m);
    return m;
  }

 private:
  QString v(const char* c) const { return r.value(c); }
  const QString& s(const char* c) const { return r.stored(c); }
  bool has(const char* c) const { return r.has(c); }
  // "$" + code + value, or nothing for an empty value.
  QString sub(char16_t code, const char* c) const {
    const QString x = v(c);
    return x.isEmpty() ? QString() : u'$' + QString(QChar(code)) + x;
  }
  // The punctuation before the subfield, or nothing for an empty value.
  QString punct(const char16_t* p, char16_t code, const char* c) const {
    const QString x = sub(code, c);
    return x.isEmpty() ? QString() : QString::fromUtf16(p) + x;
  }
  // A line of a fixed beginning and one column's value, when the value is not empty.
  void line(const QString& begin, const char* c) {
    if (has(c)) m << begin + v(c) + u'%';
  }
  void lineStored(const QString& begin, const char* c) {
    if (has(c)) m << begin + s(c) + u'%';
  }
  // A line built of parts, when they are not all empty.
  void composite(const QString& begin, const QString& parts) {
    if (!parts.isEmpty()) m << begin + parts + u'%';
  }
  // One line per name of a "|"-separated list (each trimmed), or one line with the whole value.
  void names(const QString& begin, const char* c) {
    if (!has(c)) return;
    if (!s(c).contains(u'|')) {
      m << begin + QStringLiteral("$a") + v(c) + u'%';
      return;
    }
    for (const QString& piece : SplitPieces(s(c), u'|'))
      if (const QString p = Trim(piece); !p.isEmpty()) m << begin + QStringLiteral("$a") + p + u'%';
  }

  QString field008(const QDate& today) const {
    const QString group = v("T_000_A_TYPE2");
    const QString year = has("T_260_C_PUBYEAR") ? v("T_260_C_PUBYEAR") : QStringLiteral("    ");
    const QString inset = v("T_300_B_INSET");
    const QChar illus = inset.contains(QStringLiteral("삽도")) || inset.contains(QStringLiteral("삽화")) ? u'a' : u' ';
    if (group == u"1" || group == u"2" || group.isEmpty()) {
      const QString where = v("T_260_A_PUB_LOCATION");
      const QString place = kor ? KoreanPlace(where)
                            : (where == u"uk" || where == u"UK") ? QStringLiteral("enk")
                                                                 : QStringLiteral("usa");
      if (group == u"2") return GenText::Field008(today, year, place, illus, GenText::Other29to34(), QStringLiteral("eng"));
      bool index = false;
      for (const char* c : {"T_500_A_GENERAL_NOTE_1", "T_500_A_GENERAL_NOTE_2", "T_500_A_GENERAL_NOTE_3",
                            "T_504_A_BIBLIOGRAPHY_NOTE"})
        index = index || v(c).contains(QStringLiteral("색인"));
      return GenText::Field008(today, year, place, illus, GenText::Korean29to34(index), QStringLiteral("kor"));
    }
    // Groups without codes of their own (non-book, any other text) keep the place and language blank.
    const GroupCodes g = FixedGroups().value(group, GroupCodes{u"   ", u"   "});
    return GenText::Field008(today, year, QString::fromUtf16(g.place), illus, GenText::Other29to34(),
                             QString::fromUtf16(g.language));
  }

  void fields() {
    // 020 with its price, the set ISBNs, further ISBNs.
    const bool isbnLine = has("T_020_A_ISBN");
    if (isbnLine) {
      QString l = QStringLiteral("020  $a") + v("T_020_A_ISBN") + sub(u'g', "T_020_G_ISBN");
      if (has("T_950_0B_B_PRICE"))
        l += kor ? QStringLiteral(" :$c\\") + v("T_950_0B_B_PRICE")
                 : QStringLiteral(" :$c") + v("T_950_0B_B_PRICE_BK") + v("T_950_0B_B_PRICE");
      m << l + u'%';
    }
    if (isbnLine && has("T_020_A_ISBN_ST")) {
      const QString set = kor ? QStringLiteral("(세트)") : QStringLiteral("(set)");
      if (!s("T_020_A_ISBN_ST").contains(u'|')) {
        m << QStringLiteral("0201 $a") + v("T_020_A_ISBN_ST") + set + u'%';
      } else {
        for (const QString& piece : SplitPieces(s("T_020_A_ISBN_ST"), u'|'))
          if (const QString p = Trim(piece); !p.isEmpty()) m << QStringLiteral("0201 $a") + p + set + u'%';
      }
    }
    furtherIsbns();
    line(QStringLiteral("022  $a"), "T_022_A_ISSN");
    line(QStringLiteral("0341 $a"), "T_034_A_MAPCODE");
    if (o_.agencyLine && !Trim(o_.agency).isEmpty()) m << QStringLiteral("040  $a") + Trim(o_.agency) + u'%';
    composite(QStringLiteral("0411 "), sub(u'a', "T_041_A_LANG") + sub(u'h', "T_041_H_LANG"));
    composite(QStringLiteral("040  "), sub(u'a', "T_040_A_REG_DEPART") + sub(u'c', "T_040_C_MOD_DEPART"));
    composite(QStringLiteral("0490 "), sub(u'a', "T_049_A_REG_NUM") + sub(u'v', "T_245_N_VOLNUM") + sub(u'f', "T_049_F_CODE"));
    line(QStringLiteral("05000$a"), "T_050_00_A_DDC");
    line(QStringLiteral("05004$a"), "T_050_04_A_DDC");
    line(QStringLiteral("050 4$a"), "T_050_B4_A_DDC");
    line(QStringLiteral("050 0$a"), "T_050_B0_A_DDC");
    if (has("T_056_A_CALL"))
      m << QStringLiteral("056  $a") + v("T_056_A_CALL") +
               (has("T_056_A_CALL_PC") ? QStringLiteral("$2") + v("T_056_A_CALL_PC") : QStringLiteral("$25")) + u'%';
    const QString ddcEdition =
        has("T_082_A_CALL_PC") ? QStringLiteral("$2") + v("T_082_A_CALL_PC") : QStringLiteral("$223");
    for (const auto& [begin, c] : {std::pair{u"082  $a", "T_082_A_CALL"}, std::pair{u"08200$a", "T_082_00_A_CALL"},
                                   std::pair{u"08204$a", "T_082_04_A_CALL"}})
      if (has(c)) m << QString::fromUtf16(begin) + v(c) + ddcEdition + u'%';
    composite(QStringLiteral("090  "),
              sub(u'a', "T_090_A_LIBCODE") + sub(u'b', "T_090_B_AUTHOR_CODE") + sub(u'c', "T_245_N_VOLNUM"));
    mainAuthor();
    line(QStringLiteral("240 0$a"), "T_240_A_UNITY_TITLE");
    titleStatement();
    if (us) composite(QStringLiteral("2461 "), sub(u'i', "T_246_1B_I_TITLE") + sub(u'a', "T_246_1B_A_TITLE"));
    if (kor) line(QStringLiteral("2461 $i"), "T_246_I_SUBTITLE");
    static const char* const varying[] = {"T_246_11_A_TITLE", "T_246_12_A_TITLE", "T_246_13_A_TITLE",
                                          "T_246_14_A_TITLE", "T_246_15_A_TITLE", "T_246_16_A_TITLE",
                                          "T_246_17_A_TITLE", "T_246_18_A_TITLE", "T_246_19_A_TITLE"};
    for (int i = 0; i < 9; ++i) line(QStringLiteral("2461%1$a").arg(i + 1), varying[i]);
    line(QStringLiteral("250  $a"), "T_250_A_EDIT");
    line(QStringLiteral("255  $a"), "T_255_A_SCALE");
    // The punctuation goes before the subfield it introduces.
    composite(QStringLiteral("260  "), sub(u'a', "T_260_A_PUB_LOCATION") + punct(u" :", u'b', "T_260_B_PUBLICATION") +
                                           punct(u",", u'c', "T_260_C_PUBYEAR"));
    composite(QStringLiteral("300  "),
              (has("T_300_A_PAGE") ? QStringLiteral("$a") + v("T_300_A_PAGE") + QStringLiteral(" p. ") : QString()) +
                  punct(u" :", u'b', "T_300_B_INSET") +
                  (has("T_300_C_SZ_HIGH") ? QStringLiteral(" ;$c") + v("T_300_C_SZ_HIGH") + QStringLiteral(" cm") : QString()) +
                  punct(u" +", u'e', "T_300_E_DATA2"));
    series();
    for (const char* c : {"T_500_A_GENERAL_NOTE_1", "T_500_A_GENERAL_NOTE_2", "T_500_A_GENERAL_NOTE_3"})
      lineStored(QStringLiteral("500  $a"), c);
    thesis();
    lineStored(QStringLiteral("504  $a"), "T_504_A_BIBLIOGRAPHY_NOTE");
    if (us) {
      if (has("T_505_00_A_CONTENTS_NOTE")) lineStored(QStringLiteral("50500$a"), "T_505_00_A_CONTENTS_NOTE");
      else lineStored(QStringLiteral("5050 $a"), "T_505_0B_A_CONTENTS_NOTE");
    }
    if (kor) lineStored(QStringLiteral("5050 $a"), "T_505_A_CONTENTS_NOTE");
    line(QStringLiteral("521  $a"), "T_521_A_READERSHIP");
    line(QStringLiteral("525  $a"), "T_525_A_BUROK");
    line(QStringLiteral("534  $a"), "T_534_A_ORIGIN_JUGI");
    line(QStringLiteral("536  $a"), "T_536_A_FUNDINFORM_JUGI");
    line(QStringLiteral("586  $a"), "T_586_A_PRIZE_JUGI");
    if (has("T_600_10_A_SUBJECT_PERSONNAME")) line(QStringLiteral("60010$a"), "T_600_10_A_SUBJECT_PERSONNAME");
    else line(QStringLiteral("60014$a"), "T_600_14_A_SUBJECT_PERSONNAME");
    line(QStringLiteral("61010$a"), "T_610_10_A_SUBJECT_ORGANICNAME");
    line(QStringLiteral("61020$a"), "T_610_20_A_SUBJECT_ORGANICNAME");
    line(QStringLiteral("610 4$a"), "T_610_B4_A_SUBJECT_ORGANICNAME");
    line(QStringLiteral("61110$a"), "T_611_10_A_SUBJECT_ORGANICNAME");
    if (us) line(QStringLiteral("63000$a"), "T_630_00_A_UNITY_TITLE");
    if (kor) line(QStringLiteral("630  $a"), "T_630_A_UNITY_TITLE");
    if (has("T_650_B0_A_SUBJECT_TITLE")) line(QStringLiteral("650 0$a"), "T_650_B0_A_SUBJECT_TITLE");
    else line(QStringLiteral("650 4$a"), "T_650_B4_A_SUBJECT_TITLE");
    line(QStringLiteral("651 0$a"), "T_651_B0_A_SUBJECT_LANDNAME");
    line(QStringLiteral("651 4$a"), "T_651_B4_A_SUBJECT_LANDNAME");
    if (has("T_653_A_TOPICWORD")) {
      if (!s("T_653_A_TOPICWORD").contains(u'|')) {
        m << QStringLiteral("653  $a") + v("T_653_A_TOPICWORD") + u'%';
      } else {
        QString l = QStringLiteral("653  ");
        for (const QString& piece : SplitPieces(v("T_653_A_TOPICWORD"), u'|')) l += QStringLiteral("$a") + piece;
        m << l + u'%';
      }
    }
    names(QStringLiteral("7001 "), "T_700_A_AUTHNAME");
    names(QStringLiteral("7001 "), "T_700_A_CAUTHNAME");
    names(QStringLiteral("7000 "), "T_700_0B_A_AUTHNAME");
    names(QStringLiteral("7001 "), "T_700_1B_A_AUTHNAME");
    if (us) line(QStringLiteral("7102 $a"), "T_710_2B_A_CORPORATENAME");
    if (kor) line(QStringLiteral("710  $a"), "T_710_A_CORPORATENAME");
    if (us) line(QStringLiteral("7400 $a"), "T_740_0B_A_TITLE");
    if (kor) {
      line(QStringLiteral("740  $a"), "T_740_A_TITLE");
      line(QStringLiteral("740 2$a"), "T_740_B2_A_TITLE");
    }
    line(QStringLiteral("90010$a"), "T_900_10_A_AUTHOR_NAME");
    line(QStringLiteral("910 0$a"), "T_910_B0_A_ORGANIC_NAME");
    line(QStringLiteral("940  $a"), "T_940_A_TITLE");
    line(QStringLiteral("949  $a"), "T_949_A_TITLE");
    if (!s("T_950_1B_C_ASSUME_PRICE").isEmpty())
      m << QStringLiteral("9501 $a가격불명$c") + s("T_950_1B_C_ASSUME_PRICE") + u'%';
    if (!s("T_950_0B_B_PRICE").isEmpty()) {
      QString l = QStringLiteral("9500 ");
      if (has("T_950_0B_B_PRICE"))
        l += kor ? QStringLiteral("$b\\") + s("T_950_0B_B_PRICE")
                 : QStringLiteral("$b") + s("T_950_0B_B_PRICE_BK") + s("T_950_0B_B_PRICE");
      if (has("T_950_0B_C_SET_PRICE")) l += QStringLiteral("$c") + s("T_950_0B_C_SET_PRICE");
      m << l + u'%';
    }
  }

  void furtherIsbns() {
    if (!has("T_020_A_ISBN_ETC")) return;
    const QString etc = s("T_020_A_ISBN_ETC");
    // "isbn" or "isbn,qualifier".
    const auto isbnLine = [this](const QString& text) {
      const QStringList parts = SplitPieces(text, u',');
      const QString first = Trim(parts.value(0)), second = Trim(parts.value(1));
      m << QStringLiteral("020  $a") + first + (second.isEmpty() ? QString() : QStringLiteral("$g") + second) + u'%';
    };
    if (!etc.contains(u'|')) {
      if (!etc.contains(u',')) m << QStringLiteral("020  $a") + v("T_020_A_ISBN_ETC") + u'%';
      else isbnLine(etc);
      return;
    }
    for (const QString& piece : SplitPieces(etc, u'|')) {
      if (message_) message_(piece);
      isbnLine(piece);
    }
  }

  void mainAuthor() {
    if (!has("T_700_A_AUTHNAME")) return;
    if (!s("T_700_A_AUTHNAME").contains(u'|')) {
      m << QStringLiteral("1001 $a") + v("T_700_A_AUTHNAME") + u'%';
      return;
    }
    const QStringList pieces = SplitPieces(s("T_700_A_AUTHNAME"), u'|');
    if (pieces.isEmpty()) throw AppError(QStringLiteral("T_700_A_AUTHNAME: 구분자 '|'만 있고 저자명이 없습니다."));
    m << QStringLiteral("1001 $a") + Trim(pieces.first()) + u'%';
  }

  void titleStatement() {
    static const char* const byIndicator[] = {"T_245_00_A_TITLE", "T_245_02_A_TITLE", "T_245_03_A_TITLE",
                                              "T_245_04_A_TITLE", "T_245_10_A_TITLE", "T_245_12_A_TITLE",
                                              "T_245_13_A_TITLE", "T_245_14_A_TITLE", "T_245_15_A_TITLE"};
    static const char16_t* const indicators[] = {u"00", u"02", u"03", u"04", u"10", u"12", u"13", u"14", u"15"};
    QString text = has("T_245_A_TITLE") ? QStringLiteral("$a") + v("T_245_A_TITLE") : sub(u'a', "T_245_20_A_TITLE");
    QString tag;
    if (kor) {
      tag = has("T_245_A_TITLE") ? QStringLiteral("24500") : has("T_245_20_A_TITLE") ? QStringLiteral("24520") : QString();
    } else {
      for (const char* c : byIndicator)
        if (has(c)) {
          text = QStringLiteral("$a") + v(c);
          break;
        }
      if (has("T_245_A_TITLE")) tag = QStringLiteral("24500");
      for (int i = 0; tag.isEmpty() && i < 9; ++i)
        if (has(byIndicator[i])) tag = QStringLiteral("245") + QString::fromUtf16(indicators[i]);
    }
    if (text.isEmpty() || tag.isEmpty()) return;
    text += punct(u" =", u'x', "T_245_X_EQUALITY_TITLE") + punct(u" :", u'b', "T_245_B_TITLE");
    if (kor) {
      text += punct(u" :", u'c', "T_245_C_ETC_TITLE") + punct(u".", u'n', "T_245_N_VOLNUM") +
              punct(u",", u'p', "T_245_P_VOL_TITLE") + punct(u" /", u'd', "T_245_D_AUTH");
      if (has("T_245_E_AUTH")) {
        if (!s("T_245_E_AUTH").contains(u'|')) text += QStringLiteral(",$e") + v("T_245_E_AUTH");
        else
          for (const QString& piece : SplitPieces(s("T_245_E_AUTH"), u'|')) text += QStringLiteral(",$e") + Trim(piece);
      }
      if (has("T_245_E_CAUTH")) {
        if (!s("T_245_E_CAUTH").contains(u'|')) {
          text += QStringLiteral(";$e") + v("T_245_E_CAUTH");
        } else {
          const QStringList pieces = SplitPieces(s("T_245_E_CAUTH"), u'|');
          for (int i = 0; i < pieces.size(); ++i) text += (i == 0 ? QStringLiteral(";$e") : QStringLiteral(",$e")) + Trim(pieces[i]);
        }
      }
    } else {
      text += punct(u".", u'n', "T_245_N_VOLNUM") + punct(u",", u'p', "T_245_P_VOL_TITLE") +
              punct(u" /", u'c', "T_245_C_ETC_TITLE");
    }
    m << tag + text + u'%';
  }

  void series() {
    if (kor) {
      const QString title = has("T_440_10_A_TITLE") ? sub(u'a', "T_440_10_A_TITLE") : sub(u'a', "T_440_A_TITLE");
      composite(QStringLiteral("44000"), title + punct(u" .", u'n', "T_440_N_VOL_NUM") +
                                             punct(u",", u'p', "T_440_P_PYUN_TITLE") + punct(u" ;", u'v', "T_440_V_VOL"));
      if (has("T_490_A_TITLE"))
        m << QStringLiteral("49000$a") + v("T_490_A_TITLE") + punct(u" :", u'v', "T_245_N_VOLNUM") + u'%';
    }
    if (us) {
      for (const auto& [begin, c] : {std::pair{u"4900 $a", "T_490_0B_A_TITLE"}, std::pair{u"4901 $a", "T_490_1B_A_TITLE"}})
        if (has(c)) m << QString::fromUtf16(begin) + v(c) + punct(u" :", u'v', "T_245_N_VOLNUM") + u'%';
    }
  }

  void thesis() {
    const QString rest = sub(u'b', "T_502_B_DEGREE_AGENCY") + punct(u":", u'c', "T_502_C_MAJOR") +
                         punct(u",", u'd', "T_502_D_DEGREE_YEAR");
    if (kor) composite(QStringLiteral("5020 "), sub(u'a', "T_502_A_THESIS") + rest);
    if (us) {
      if (has("T_502_0B_A_THESIS")) m << QStringLiteral("5020 ") + sub(u'a', "T_502_0B_A_THESIS") + rest + u'%';
      else if (has("T_502_1B_A_THESIS")) m << QStringLiteral("5021 ") + sub(u'a', "T_502_1B_A_THESIS") + rest + u'%';
    }
  }

  const BookRow& r;
  const bool kor, us;
  const Options& o_;
  const MessageSink& message_;
  QStringList m;
};

}  // namespace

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

QStringList Build(const BookRow& row, const Options& options, const QDateTime& now, const MessageSink& message) {
  return Builder(row, options, message).build(now);
}

QString RecordText(const QStringList& lines) { return JoinLines(lines); }

}  // namespace UploadedMarc
