#pragma once
// The spacing and punctuation batch conversion: six independent edits of the lines of a record, each
// by plain text replacement around the subfield marks.
#include <QString>
#include <QStringList>

class TSpacingEdits {
 public:
  // The marks of the punctuation choice, in item order.
  static const QStringList& MarkItems();  // "(,) 콤마" ...
  static QString MarkOf(int item);        // "," ...; "" outside the list

  // Blank before and/or after a mark that stands right in front of a subfield mark; remove instead of
  // add with `remove`.
  static void MarkBlanks(QStringList& lines, const QString& mark, bool before, bool after, bool remove);

  // A period in front of the field end of every line of the tag (add), or the period taken away
  // (remove). The period goes in front of the field end, never behind the record end.
  enum class Period { None, Add, Remove };
  static QString CheckPeriodTag(const QString& tag);  // message, or "" for a tag of three characters
  static void PeriodAtEnd(QStringList& lines, const QString& tag, Period how);

  // Blank between a number and its unit "p" or "cm" in 300 (spaced), or taken away (joined).
  enum class Spacing { None, Spaced, Joined };
  static void Units300(QStringList& lines, Spacing how);
  // The units of 300 removed after their numbers: pages ("p." or "p") and size ("cm").
  static void RemoveUnits300(QStringList& lines, bool pages, bool size);
  // One blank in front of every repeated "$a" of 653 (spaced), or none (joined).
  static void Blank653(QStringList& lines, Spacing how);
  // ISBD punctuation: "p." and "v." after the numbers of the first 300 (pv), and the punctuation mark in
  // front of the bare subfields of the tags that take one (punctuation).
  static void Punctuation(QStringList& lines, bool punctuation, bool pv);
};
