/*
 * Small text helpers: a loose HTML tag stripper, RSS date parsing with month names, file-extension
 * removal, extraction of an image path from a page, the platform-style replace routines and
 * thousands grouping. Each works on its arguments alone; only BnImageHost reads the settings, and
 * failures are raised as AppError.
 */
#include <QRegularExpression>

#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/TextUtil.h"
#include "common/Unit4.h"

QString StripHtmlTagsLoose(const QString& text) {
  // One pass gives what removing the first tag and searching again from the start gives: every ">"
  // ahead of the next "<" turns blank, a tag goes up to the first ">" after its "<", and once no
  // "<" (or no ">" after it) is left the rest stays as it is.
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  for (;;) {
    const qsizetype a = text.indexOf(u'<', i);
    if (a < 0) {
      out += QStringView(text).mid(i);
      break;
    }
    // For "a>b<i>c" the text before "<" is "a>b", written as "a b"; the tag "<i>" is skipped and
    // "c" follows, giving "a bc".
    QString before = text.mid(i, a - i);
    before.replace(u'>', u' ');
    out += before;
    const qsizetype b = text.indexOf(u'>', a);
    if (b < 0) {
      // A "<" with no ">" after it is kept, with everything behind it unchanged.
      out += QStringView(text).mid(a);
      break;
    }
    i = b + 1;
  }
  return out;
}

QString StripHtmlTags(const QString& text) { return StripHtmlTagsLoose(text); }

int MonthOfName(const QString& word) {
  static const char16_t* const names[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                          u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  for (int m = 0; m < 12; ++m)
    if (QString::compare(word, QStringView(names[m]), Qt::CaseInsensitive) == 0) return m + 1;
  return 0;
}

QDateTime ParseRssDate(const QString& text) {
  // Only the first 31 characters are read, the length of the sample form with its zone.
  const QString s = text.left(31);
  qsizetype pos = 0;
  auto skipPast = [&](QChar c) {
    const qsizetype k = s.indexOf(c, pos);
    pos = k < 0 ? s.size() : k + 1;
  };
  auto field = [&](QChar end) {
    const qsizetype k = s.indexOf(end, pos);
    const qsizetype stop = k < 0 ? s.size() : k;
    const QString f = s.mid(pos, stop - pos);
    pos = k < 0 ? s.size() : k + 1;
    return f;
  };
  // A field that is no number reads as -1.
  auto number = [](const QString& f) { return StrToIntDef(f, -1); };

  // For "Tue, 10 Jun 2014 09:41:01 +0900" this skips past the comma and the blank after it, then
  // reads 10, Jun, 2014, 09, 41 and 01. A text with no comma leaves nothing to read, so the month
  // is unknown and the result null.
  skipPast(u',');
  skipPast(u' ');
  const int day = number(field(u' '));
  const int month = MonthOfName(field(u' '));
  if (month == 0) return {};
  const int year = number(field(u' '));
  // The null-result checks come before the range checks, so an unknown month or a year of 0 never
  // throws.
  if (year == 0) return {};
  const int hour = number(field(u':'));
  const int minute = number(field(u':'));
  const int second = number(field(u' '));
  if (hour == -1 || minute == -1 || second == -1) return {};

  if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
    throw AppError(QStringLiteral("날짜로 만들 수 없는 값입니다."));
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    throw AppError(QStringLiteral("시각으로 만들 수 없는 값입니다."));
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second, 0));
}

QString RemoveFileExt(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  // A dot before the last slash belongs to a folder name, so the name is returned whole.
  if (dot < 0 || dot < fileName.lastIndexOf(u'/')) return fileName;
  const QString ext = fileName.mid(dot);
  return fileName.left(fileName.indexOf(ext));
}

QString BnImageHost() {
  return Settings::instance().value(QStringLiteral("covers/bn_image_host"), QStringLiteral("images.bn.example"));
}

QString ExtractBnImagePath(const QString& page) { return ExtractBnImagePath(page, BnImageHost()); }

QString ExtractBnImagePath(const QString& page, const QString& imageHost) {
  if (imageHost.isEmpty()) return {};
  // The host is escaped so that its dots match only dots; the two captures together make up the
  // whole match.
  const QRegularExpression re(QStringLiteral("(") + QRegularExpression::escape(imageHost) +
                                  QStringLiteral("\\/images\\/)([0-9]{8}\\/[0-9]{8}\\.JPG)"),
                              QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = re.match(page);
  if (!m.hasMatch()) return {};
  return m.captured(1) + m.captured(2);
}

QString StringReplace(const QString& text, const QString& oldPattern, const QString& newPattern, ReplaceFlags flags) {
  // An empty pattern returns the text unchanged instead of matching at every position.
  if (oldPattern.isEmpty()) return text;
  const Qt::CaseSensitivity cs = flags.testFlag(ReplaceFlag::IgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString out = text;
  if (flags.testFlag(ReplaceFlag::ReplaceAll)) return out.replace(oldPattern, newPattern, cs);
  const qsizetype i = out.indexOf(oldPattern, 0, cs);
  if (i >= 0) out.replace(i, oldPattern.size(), newPattern);
  return out;
}

QString ReplaceEach(const QString& text, const QStringList& oldPatterns, const QStringList& newPatterns,
                    ReplaceFlags flags) {
  if (oldPatterns.size() != newPatterns.size()) throw AppError(QStringLiteral("Pattern array lengths differ"));
  QString out = text;
  // Each pair works on the previous result, so with the pairs a to b and b to c the text "a" ends
  // as "c".
  for (qsizetype i = 0; i < oldPatterns.size(); ++i) out = StringReplace(out, oldPatterns.at(i), newPatterns.at(i), flags);
  return out;
}

QString FormatThousands(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("0");
  QString plain = text;
  plain.remove(u',');
  const qint64 v = StrToInt64(plain);
  // The magnitude is negated as unsigned, so the smallest 64-bit value keeps all its digits.
  const quint64 magnitude = v < 0 ? quint64(0) - quint64(v) : quint64(v);
  const QString digits = QString::number(magnitude);
  QString out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (v < 0) out += u'-';
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that starts a group of three counted from the right: 1234567
    // has 7 digits, so commas go before positions 1 and 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
    out += digits.at(i);
  }
  return out;
}
