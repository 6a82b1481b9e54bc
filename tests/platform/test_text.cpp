/*
 * Tests for text handling: code page 949 conversion to and from bytes, Unicode file forms with
 * byte order marks, trimming and line splitting, date patterns, sorting, and number parsing that
 * throws AppError with a fixed message. The cell conversions for grid input are checked through a
 * table of inputs, each with the expected value or the full located message for every conversion.
 * The last test installs the Korean Qt translations into the running application.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <type_traits>

#include "platform/Application.h"

#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"

TEST(TextCodec, Cp949GoldenBytes) {
  // 가 = B0 A1; 똠 only exists in the extended (UHC) part of the code page.
  EXPECT_EQ(TextCodec::toAnsi(u"A가"), QByteArray("A\xB0\xA1"));
  EXPECT_EQ(TextCodec::toAnsi(u"똠"), QByteArray("\x8C\x63"));
  EXPECT_EQ(TextCodec::fromAnsi(QByteArray("\xB0\xA1\x8C\x63")), QStringLiteral("가똠"));
  // The count starts at -1 so the check below proves that toAnsi set it rather than leaving it
  // alone.
  int missing = -1;
  EXPECT_EQ(TextCodec::toAnsi(u"é₩ü가", &missing), QByteArray("???\xB0\xA1"));
  EXPECT_EQ(missing, 3);
  // ansiLength counts encoded bytes, not characters: a and b take one byte each and 가 and 나 take
  // two each, 1+1+2+2 = 6.
  EXPECT_EQ(TextCodec::ansiLength(u"ab가나"), 6);
}

TEST(TextCodec, Cp949BadBytesCostOneCharacter) {
  // A byte that starts no character becomes one U+FFFD; an ASCII byte after it is a character of its own.
  const struct {
    QByteArray in;
    QString out;
  } cases[] = {
      {"D\xE8us", QStringLiteral("D\uFFFDus")},                // a lead byte whose pair is no character, then ASCII
      {"\xC9" "A\xB0\xA1", QStringLiteral("\uFFFDA가")},        // a lead byte of the user-defined rows before ASCII
      {"\xFE" "0", QStringLiteral("\uFFFD0")},                  // the last lead byte before a digit
      {"ab\xB0", QStringLiteral("ab\uFFFD")},                   // a lead byte cut off at the end
      {"\xB0\xA1\xE8" "1\x8C\x63", QStringLiteral("가\uFFFD1똠")},
      {"\xE8\x1E" "a", QStringLiteral("\uFFFD\u001Ea")},  // a control byte (the field mark) is kept too
      {"\x81\x41", QStringLiteral("갂")},                       // an extended pair whose trail byte is a letter
  };
  // The input's hex is printed on failure so the failing case can be told apart even when its
  // bytes are not printable.
  for (const auto& c : cases)
    EXPECT_EQ(TextCodec::fromAnsi(c.in), c.out) << c.in.toHex(' ').toStdString();
}

TEST(TextCodec, UnicodeFileForms) {
  const QString text = QStringLiteral("제목 é");
  // Each form must round-trip through encode and decode.
  for (auto e : {TextCodec::Encoding::Utf8, TextCodec::Encoding::Utf8Bom, TextCodec::Encoding::Utf16LE,
                 TextCodec::Encoding::Utf16BE}) {
    const QByteArray bytes = TextCodec::encode(text, e);
    // Plain Utf8 carries no byte order mark, so there is nothing for detectBom to find.
    if (e != TextCodec::Encoding::Utf8) {
      EXPECT_EQ(TextCodec::detectBom(bytes), e);
    }
    EXPECT_EQ(TextCodec::decode(bytes, e), text);
  }
  // The length 4 is passed explicitly because the zero byte would otherwise end the C string
  // early; FF FE is the little-endian mark, and 가 follows low byte first.
  EXPECT_EQ(TextCodec::encode(u"가", TextCodec::Encoding::Utf16LE), QByteArray("\xFF\xFE\x00\xAC", 4));
}

TEST(TextUtil, TrimAndLines) {
  // Trim strips every character up to U+0020 at both ends, including the control \x01 and the CR
  // LF, but leaves the inner spaces.
  EXPECT_EQ(Trim(QString::fromUtf8("\t\x01 ab c \r\n")), QStringLiteral("ab c"));
  EXPECT_EQ(Trim(QStringLiteral("\u3000x\u3000")), QStringLiteral("\u3000x\u3000"));  // not <= U+0020
  // CRLF, a lone CR and a lone LF all count as one break, and a final break adds no empty line, so
  // "\r\n" gives one empty line and "" gives none.
  const struct {
    QString in;
    QStringList out;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.in), c.out) << c.in.toStdString();
  // JoinLines ends every line with CRLF, the last one included.
  EXPECT_EQ(JoinLines({"a", "b"}), QStringLiteral("a\r\nb\r\n"));
}

TEST(TextUtil, DatePatterns) {
  // 12 milliseconds, so zzz must pad to "012", while single letters print 9, 3 and 7 without
  // padding.
  const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 4, 12));
  // nn is the minutes and mm is the month here.
  EXPECT_EQ(FormatDateTime("yyyy_mm_dd_hh_nn_ss", t), QStringLiteral("2026_03_07_09_05_04"));
  EXPECT_EQ(FormatDateTime("yyyymmddhhmmss", t), QStringLiteral("20260307090504"));  // mm after hh: minutes
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t), QStringLiteral("2026-03-07 09:05:04.012"));
  // Quoted text is copied as it stands; yy keeps the last two digits of the year, 26.
  EXPECT_EQ(FormatDateTime("yy/m/d 'at' h", t), QStringLiteral("26/3/7 at 9"));
}

TEST(TextUtil, StableCaseInsensitiveSort) {
  // The sort ignores case but is stable, so each lower-case letter stays ahead of its capital, as
  // in the input.
  QStringList l{"b", "B", "a", "A"};
  SortLines(l);
  EXPECT_EQ(l, (QStringList{"a", "A", "b", "B"}));
}

TEST(Conversions, PlatformMessages) {
  // A leading space is accepted, but a trailing space, inner spaces, fractions and $-prefixed
  // forms are all rejected with a message that quotes the input.
  EXPECT_EQ(StrToInt(" 42"), 42);
  EXPECT_EQ(StrToInt("-7"), -7);
  for (const char* bad : {"abc", "", "4 2", "42 ", "1.5", "$1F", "$12", "-$12"}) {
    try {
      StrToInt(QString::fromLatin1(bad));
      // Reached only when StrToInt returns instead of throwing.
      ADD_FAILURE() << bad;
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(bad)));
    }
  }
  EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
  EXPECT_EQ(StrToIntDef("x", 5), 5);
}

TEST(Conversions, OnlyFiniteNumbersAreFloats) {
  EXPECT_EQ(StrToFloat(" 12500"), 12500.0);
  EXPECT_EQ(StrToFloat("-1.5e3"), -1500.0);
  // NaN, the infinities and 1e999, which overflows a double, are all rejected rather than returned
  // as non-finite values.
  for (const char* bad : {"nan", "NaN", "inf", "-inf", "+INF", "infinity", "1e999", "", "1.2.3"}) {
    double v = 7;
    EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(bad), v)) << bad;
    // On failure TryStrToFloat leaves the output untouched, so the 7 survives.
    EXPECT_EQ(v, 7) << bad;
    try {
      StrToFloat(QString::fromLatin1(bad));
      ADD_FAILURE() << bad;
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromLatin1(bad)));
    }
  }
}

// What a clerk types or a sheet holds, through each cell conversion: the value, or the message.
TEST(Conversions, CellValuesAreDecimalTrimmedAndGroupedWherePricesAre) {
  // Each field holds the expected result of one conversion: the number as text, or the whole
  // message it throws.
  struct Case {
    const char* text;
    QString plain;    // CellInt
    QString grouped;  // CellGroupedInt
    QString fraction; // CellGroupedFloat
  };
  // The location is placed at the head of every message, so one conversion can report which row
  // and column was wrong.
  const QString where = QStringLiteral("3행 가격");
  const QString notWhole = QStringLiteral("3행 가격 칸에는 정수만 넣을 수 있습니다: ");
  const QString notNumber = QStringLiteral("3행 가격 칸에는 숫자만 넣을 수 있습니다: ");
  const QString empty = QStringLiteral("3행 가격 칸이 비어 있습니다. 숫자를 입력하세요.");
  // chopped(10) drops the ten characters of "2147483648", leaving the prefix with the bound, to
  // which another input can be appended.
  const QString tooLarge = QStringLiteral("3행 가격 칸의 값이 너무 큽니다 (2147483647까지): 2147483648");
  // Only the grouped conversions accept commas, and each group must hold exactly three digits, so
  // "1,00" fails everywhere. An out-of-range whole number is reported as too large or too small
  // with the input as typed, even with commas or twenty digits, while the float conversion takes
  // exponents, fractions and large values.
  const Case cases[] = {
      {"12", "12", "12", "12"},
      {"$12", notWhole + "$12", notWhole + "$12", notNumber + "$12"},
      {" 5 ", "5", "5", "5"},
      {"5 ", "5", "5", "5"},
      {"\xc2\xa0" "7\t", "7", "7", "7"},  // a no-break space and a tab from a pasted cell
      {"1,000", notWhole + "1,000", "1000", "1000"},
      {"12,000", notWhole + "12,000", "12000", "12000"},
      {"1,234.50", notWhole + "1,234.50", notWhole + "1,234.50", "1234.5"},
      {"1,00", notWhole + "1,00", notWhole + "1,00", notNumber + "1,00"},
      {"2147483647", "2147483647", "2147483647", "2147483647"},
      {"2147483648", tooLarge, tooLarge, "2147483648"},
      {"2,147,483,648", notWhole + "2,147,483,648", tooLarge.chopped(10) + "2,147,483,648", "2147483648"},
      {"99999999999999999999", tooLarge.chopped(10) + "99999999999999999999",
       tooLarge.chopped(10) + "99999999999999999999", "1e+20"},
      {"-2147483649", QStringLiteral("3행 가격 칸의 값이 너무 작습니다 (-2147483648부터): -2147483649"),
       QStringLiteral("3행 가격 칸의 값이 너무 작습니다 (-2147483648부터): -2147483649"), "-2147483649"},
      {"-7", "-7", "-7", "-7"},
      {"abc", notWhole + "abc", notWhole + "abc", notNumber + "abc"},
      {"1e3", notWhole + "1e3", notWhole + "1e3", "1000"},
      {"0x1F", notWhole + "0x1F", notWhole + "0x1F", notNumber + "0x1F"},
      {"\xef\xbc\x91\xef\xbc\x92", notWhole + QStringLiteral("１２"), notWhole + QStringLiteral("１２"),
       notNumber + QStringLiteral("１２")},  // full-width digits
      {"", empty, empty, empty},
      {"  ", empty, empty, empty},
  };
  // Turns a value or a thrown AppError into one string, so a single table can compare both
  // outcomes.
  auto run = [](auto convert) {
    try {
      const auto v = convert();
      // 17 significant digits show a double exactly, and because 1e20 has more digits than that it
      // prints as "1e+20".
      if constexpr (std::is_floating_point_v<decltype(v)>) return QString::number(v, 'g', 17);
      return QString::number(v);
    } catch (const AppError& e) {
      return e.message();
    }
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(run([&] { return CellInt(text, where); }), c.plain) << c.text;
    EXPECT_EQ(run([&] { return CellGroupedInt(text, where); }), c.grouped) << c.text;
    EXPECT_EQ(run([&] { return CellGroupedFloat(text, where); }), c.fraction) << c.text;
  }
  // One rule for a value left empty, whatever the conversion.
  EXPECT_EQ(EmptyIsZero(CellGroupedInt, " ", where), 0);
  EXPECT_EQ(EmptyIsZero(CellGroupedFloat, "", where), 0.0);
  EXPECT_EQ(EmptyIsZero(CellGroupedInt, " 1,000 ", where), 1000);
  EXPECT_EQ(run([&] { return EmptyIsZero(CellInt, "$12", where); }), notWhole + "$12");
  // The 64-bit conversion trims too and accepts values beyond the 32-bit bound.
  EXPECT_EQ(CellInt64(" 9000000000 ", where), 9000000000LL);
}

// Quantities, prices, stock counts and fees: the grouped conversions, never below 0 (an order line's
// quantity never below 1).
TEST(Conversions, QuantitiesPricesAndFeesAreNeverNegative) {
  struct Case {
    const char* text;
    QString count;     // CellNonNegativeInt
    QString ordered;   // CellPositiveInt
    QString fraction;  // CellNonNegativeFloat
  };
  const QString where = QStringLiteral("4행 수량");
  const QString notWhole = QStringLiteral("4행 수량 칸에는 정수만 넣을 수 있습니다: ");
  const QString notNumber = QStringLiteral("4행 수량 칸에는 숫자만 넣을 수 있습니다: ");
  const QString belowZero = QStringLiteral("4행 수량 칸의 값이 너무 작습니다 (0부터): ");
  const QString belowOne = QStringLiteral("4행 수량 칸의 값이 너무 작습니다 (1부터): ");
  const QString tooLarge = QStringLiteral("4행 수량 칸의 값이 너무 큽니다 (2147483647까지): 2147483648");
  const QString empty = QStringLiteral("4행 수량 칸이 비어 있습니다. 숫자를 입력하세요.");
  // A negative value is parsed first and then fails the bound, quoting the trimmed text, so " -5 "
  // is reported as "-5". "-0.5" is not whole for the int conversions but is below zero for the
  // float one. "-0" reads as 0 and passes the count, yet is still below one for an ordered
  // quantity.
  const Case cases[] = {
      {"-5", belowZero + "-5", belowOne + "-5", belowZero + "-5"},
      {" -5 ", belowZero + "-5", belowOne + "-5", belowZero + "-5"},
      {"-0.5", notWhole + "-0.5", notWhole + "-0.5", belowZero + "-0.5"},
      {"-1,000", belowZero + "-1,000", belowOne + "-1,000", belowZero + "-1,000"},
      {"0", "0", belowOne + "0", "0"},
      {"-0", "0", belowOne + "-0", "0"},
      {"+3", "3", "3", "3"},
      {" 5 ", "5", "5", "5"},
      {"1,000", "1000", "1000", "1000"},
      {"1e3", notWhole + "1e3", notWhole + "1e3", "1000"},
      {"12,34", notWhole + "12,34", notWhole + "12,34", notNumber + "12,34"},
      {"2147483647", "2147483647", "2147483647", "2147483647"},
      {"2147483648", tooLarge, tooLarge, "2147483648"},
      {"12.5", notWhole + "12.5", notWhole + "12.5", "12.5"},
      {"abc", notWhole + "abc", notWhole + "abc", notNumber + "abc"},
      {"", empty, empty, empty},
  };
  auto run = [](auto convert) {
    try {
      const auto v = convert();
      // A float result must never carry the sign bit, so "-0" yields +0.0 and prints "0" rather
      // than "-0".
      if constexpr (std::is_floating_point_v<decltype(v)>) {
        EXPECT_FALSE(std::signbit(v));
        return QString::number(v, 'g', 17);
      }
      return QString::number(v);
    } catch (const AppError& e) {
      return e.message();
    }
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(run([&] { return CellNonNegativeInt(text, where); }), c.count) << c.text;
    EXPECT_EQ(run([&] { return CellPositiveInt(text, where); }), c.ordered) << c.text;
    EXPECT_EQ(run([&] { return CellNonNegativeFloat(text, where); }), c.fraction) << c.text;
  }
  EXPECT_EQ(EmptyIsZero(CellNonNegativeInt, " ", where), 0);
  // EmptyIsZero only stands in for empty text; "-1" still fails the bound.
  EXPECT_EQ(run([&] { return EmptyIsZero(CellNonNegativeFloat, "-1", where); }), belowZero + "-1");
}

TEST(Application, QtSpeaksKorean) {
  // The two translations checked below are Qt's own strings in the QPlatformTheme context, so they
  // show that the installed translation files are in effect.
  ASSERT_TRUE(InstallKoreanTranslations(*QCoreApplication::instance()));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("취소"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("확인"));
}
