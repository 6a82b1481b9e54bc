#pragma once
// Records as public catalogues give them (MARC 21, UTF-8): their 020 written every way a cataloguer writes
// one (hyphens, a qualifier, "(nid.)", an ISBN-10 with X, 979-11, a label, a pasted blank, two 020, ▼z
// only) and records without any ISBN, interleaved as a real file mixes them.
#include <QList>
#include <QString>
#include <QStringList>

namespace PublicRecords {

struct Record {
  QStringList f020;  // the 020 fields after the tag, in order
  QString title, author;
  QString isbn;      // the ISBN-13 the record is stored under; empty without one
  QString written;   // its ▼a (or ▼z) as a clerk would look it up
};

inline const QList<Record>& All() {
  static const QList<Record> r{
      {{"  $a0-7475-2446-7 (nid.)"}, "Harry Potter à l'école des sorciers", "J.K. Rowling", "9780747524465", "0-7475-2446-7"},
      {{}, "Collected poems", "Anon.", "", ""},
      {{"  $a0-13-699900-X"}, "Numerical recipes", "W. Press", "9780136999003", "013699900X"},
      {{"  $a1410442446 (hbk.)"}, "The road", "C. McCarthy", "9781410442444", "1410442446"},
      {{"  $a979-11-6254-064-0 :$c\\18000"}, "파이썬 입문", "김철수 지음", "9791162540640", "979-11-6254-064-0"},
      {{"  $a(pbk.)"}, "Pamphlet without a number", "Society of friends", "", ""},
      {{"  $a0786808772", "  $a9780786808779 (pbk.)"}, "Coraline", "Neil Gaiman", "9780786808779", "0786808772"},
      {{"  $a9788936434267 "}, "소년이 온다", "한강 지음", "9788936434267", "9788936434267"},
      {{}, "Letters home", "S. Plath", "", ""},
      {{"  $a89-7012-111-0 :$c\\15000"}, "한국의 새", "이우신", "9788970121116", "8970121110"},
      {{"  $z9780747532699"}, "Harry Potter and the philosopher's stone", "J.K. Rowling", "9780747532699", "9780747532699"},
      {{"  $a9791090636071"}, "Les mots", "J.-P. Sartre", "9791090636071", "979-10-90636-07-1"},
      {{}, "Minutes of the annual meeting", "The Board", "", ""},
      {{"  $aISBN 978-0-306-40615-7"}, "Principles of physics", "R. Smith", "9780306406157", "0306406152"},
      {{"  $a 0-19-852663-6"}, "The oxford dictionary", "J. Simpson", "9780198526636", "0198526636"},
      {{"  $a3-16-148410-X (Gb.)"}, "Einführung", "H. Müller", "9783161484100", "316148410X"},
      {{}, "A catalogue of maps", "Map society", "", ""},
      {{"  $a0-940016-73-7 (alk. paper)"}, "Knots", "L. Kauffman", "9780940016736", "0940016737"},
      {{"  $a89-329-1724-8"}, "태백산맥", "조정래", "9788932917245", "89-329-1724-8"},
      {{"  $a1-56619-909-3 (v. 1)", "  $a1-56619-909-3 (set)"}, "Encyclopedia", "Editors", "9781566199094", "1566199093"},
      {{}, "Sermons", "J. Donne", "", ""},
      {{"  $z(invalid)"}, "A record with a cancelled note", "Nobody", "", ""},
  };
  return r;
}

// The record's tagged text (MARC 21 leader, 100, 245 ▼c, 260).
inline QStringList Lines(const Record& r, int n) {
  QStringList l{"000cam a", QStringLiteral("001pub%1%").arg(n, 5, 10, QLatin1Char('0'))};
  for (const QString& f : r.f020) l << "020" + f + "%";
  l << "1001 $a" + r.author + "%";
  l << "24510$a" + r.title + " /$c" + r.author + ".%";
  l << "260  $aLondon :$bPublisher,$c2001.%";
  return l;
}

inline QList<QStringList> AllLines() {
  QList<QStringList> out;
  for (int i = 0; i < All().size(); ++i) out << Lines(All()[i], i + 1);
  return out;
}

}  // namespace PublicRecords
