#pragma once
// Records and files the MARC import tests read: tagged texts, their ISO forms in each encoding, and
// files of them.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "marc/record/marcP.h"
#include "marc/record/marcPR.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "support/TestKit.h"

namespace MarcTest {

// A record's tagged text from its lines (CR LF after each).
inline QString Text(const QStringList& lines) { return JoinLines(lines); }

inline QStringList KoreanLines() {
  return {"000nam k",
          "00100001%",
          "020  $a8901234564$c15000%",
          "040  $aHANEUL$cHANEUL%",
          "041  $akor$heng%",
          "049  $lEM0000123$f아동%",
          "056  $a813.6$26%",
          "082  $a895.734$223%",
          "24510$a한국의 역사 :$b고대편 /$d홍길동 지음%",
          "260  $a서울 :$b한빛출판사,$cc2015.%",
          "300  $a1,234 p. :$b삽화 ;$c23 cm%",
          "44000$a역사 총서 ;$v3%"};
}

inline QStringList EnglishLines() {
  return {"000cam  ",
          "00100002%",
          "020  $z9780747532699%",
          "24500$aHarry Potter and the philosopher's stone /$cJ.K. Rowling.%",
          "260  $aLondon :$bBloomsbury,$c[199-]%"};
}

// ISO forms: UTF-16 units, or bytes of a code page counted in bytes.
inline QString IsoChars(const QStringList& lines) { return TMARC(Text(lines)).MarcStr(); }
inline QByteArray IsoBytes(const QStringList& lines, TextCodec::Encoding cp) {
  const QString t = Text(lines);
  return RTMARC(cp == TextCodec::Encoding::Ansi ? TextCodec::toAnsi(t) : t.toUtf8(), cp).MarcStr();
}

// A file of the records in one encoding: Ansi, Utf8, Utf8Bom (bytes counted in UTF-8), Utf16LE or Utf16BE
// (with their byte-order mark, counted in UTF-16 units).
inline QByteArray FileBytes(const QList<QStringList>& records, TextCodec::Encoding e) {
  using TextCodec::Encoding;
  if (e == Encoding::Utf16LE || e == Encoding::Utf16BE) {
    QString all;
    for (const QStringList& r : records) all += IsoChars(r);
    return TextCodec::encode(all, e);
  }
  QByteArray all = e == Encoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  for (const QStringList& r : records) all += IsoBytes(r, e == Encoding::Ansi ? Encoding::Ansi : Encoding::Utf8);
  return all;
}

inline QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes) {
  QDir().mkpath(dir);
  const QString path = dir + u'/' + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
  return path;
}

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

}  // namespace MarcTest
