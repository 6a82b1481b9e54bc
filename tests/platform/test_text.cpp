#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/Application.h"

#include "platform/AppError.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"

TEST(TextCodec, Cp949GoldenBytes) {
  // 가 = B0 A1; 똠 only exists in the extended (UHC) part of the code page.
  EXPECT_EQ(TextCodec::toAnsi(u"A가"), QByteArray("A\xB0\xA1"));
  EXPECT_EQ(TextCodec::toAnsi(u"똠"), QByteArray("\x8C\x63"));
  EXPECT_EQ(TextCodec::fromAnsi(QByteArray("\xB0\xA1\x8C\x63")), QStringLiteral("가똠"));
  int missing = -1;
  EXPECT_EQ(TextCodec::toAnsi(u"é₩ü가", &missing), QByteArray("???\xB0\xA1"));
  EXPECT_EQ(missing, 3);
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
  for (const auto& c : cases)
    EXPECT_EQ(TextCodec::fromAnsi(c.in), c.out) << c.in.toHex(' ').toStdString();
}

TEST(TextCodec, UnicodeFileForms) {
  const QString text = QStringLiteral("제목 é");
  for (auto e : {TextCodec::Encoding::Utf8, TextCodec::Encoding::Utf8Bom, TextCodec::Encoding::Utf16LE,
                 TextCodec::Encoding::Utf16BE}) {
    const QByteArray bytes = TextCodec::encode(text, e);
    if (e != TextCodec::Encoding::Utf8) {
      EXPECT_EQ(TextCodec::detectBom(bytes), e);
    }
    EXPECT_EQ(TextCodec::decode(bytes, e), text);
  }
  EXPECT_EQ(TextCodec::encode(u"가", TextCodec::Encoding::Utf16LE), QByteArray("\xFF\xFE\x00\xAC", 4));
}

TEST(TextUtil, TrimAndLines) {
  EXPECT_EQ(Trim(QString::fromUtf8("\t\x01 ab c \r\n")), QStringLiteral("ab c"));
  EXPECT_EQ(Trim(QStringLiteral("\u3000x\u3000")), QStringLiteral("\u3000x\u3000"));  // not <= U+0020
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
  EXPECT_EQ(JoinLines({"a", "b"}), QStringLiteral("a\r\nb\r\n"));
}

TEST(TextUtil, DatePatterns) {
  const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 4, 12));
  EXPECT_EQ(FormatDateTime("yyyy_mm_dd_hh_nn_ss", t), QStringLiteral("2026_03_07_09_05_04"));
  EXPECT_EQ(FormatDateTime("yyyymmddhhmmss", t), QStringLiteral("20260307090504"));  // mm after hh: minutes
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t), QStringLiteral("2026-03-07 09:05:04.012"));
  EXPECT_EQ(FormatDateTime("yy/m/d 'at' h", t), QStringLiteral("26/3/7 at 9"));
}

TEST(TextUtil, StableCaseInsensitiveSort) {
  QStringList l{"b", "B", "a", "A"};
  SortLines(l);
  EXPECT_EQ(l, (QStringList{"a", "A", "b", "B"}));
}

TEST(Conversions, PlatformMessages) {
  EXPECT_EQ(StrToInt(" 42"), 42);
  EXPECT_EQ(StrToInt("-7"), -7);
  EXPECT_EQ(StrToInt("$1F"), 31);
  for (const char* bad : {"abc", "", "4 2", "42 ", "1.5"}) {
    try {
      StrToInt(QString::fromLatin1(bad));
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
  for (const char* bad : {"nan", "NaN", "inf", "-inf", "+INF", "infinity", "1e999", "", "1.2.3"}) {
    double v = 7;
    EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(bad), v)) << bad;
    EXPECT_EQ(v, 7) << bad;
    try {
      StrToFloat(QString::fromLatin1(bad));
      ADD_FAILURE() << bad;
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromLatin1(bad)));
    }
  }
}

TEST(Application, QtSpeaksKorean) {
  ASSERT_TRUE(InstallKoreanTranslations(*QCoreApplication::instance()));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("취소"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("확인"));
}
