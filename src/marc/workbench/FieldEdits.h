#pragma once
// The field-edit batch conversion: one field added to every record, a subfield value copied into
// another field, a field given a new tag, fields or subfields deleted, and the DLS conversion.
#include <QString>
#include <QStringList>

class TFieldEdits {
 public:
  enum Op { kNone = -1, kAdd = 0, kCopy = 1, kRename = 2, kDelete = 3, kDls = 4 };
  // One row of an entry grid, each cell trimmed; an empty indicator is a blank.
  struct Entry {
    QString tag, ind1 = QStringLiteral(" "), ind2 = QStringLiteral(" "), content;
    bool onScreen = false;  // the content was typed in the editors' on-screen form
  };
  struct Choice {
    Op op = kNone;
    bool partial = false;  // "부분": the delete takes one subfield, not the whole field
    Entry source, target;
  };
  enum class Outcome { Written, Skipped };

  // An entry from the texts of its four cells, as typed text enters a record, controls and ISO marks left
  // out. A content holding a "▼", "▲" or "↔" is read in the editors' on-screen form, as the editors read a
  // memo line: "▼" and "▲" are the subfield mark and the field end, a "$" or "%" is data, a "\▼", "\▲",
  // "\↔" (and "\\" before a mark) a sign of the data. Any other content is the tagged text form as typed
  // ("$a색인수록"), where "▼" would be data.
  static Entry EntryOf(const QString& tag, const QString& ind1, const QString& ind2, const QString& content);
  // The field the add puts into every record: tag, indicators, content and the field end.
  static QString AddedLine(const Entry& e);
  // The question, 아니오 ready, before the add puts a field whose data stands outside its subfields (no
  // subfield, or text before the first) into every record, naming it as the editors show it; "" when the
  // field has none.
  static QString AddOutsideQuestion(const Entry& e);
  // The question, 아니오 ready, before the add puts a field typed in the tagged text form whose "%" more of the
  // field follows up to its closing "%" ("$a50% 할인") into every record: 예 keeps that "%" as data
  // (PercentInsideAsData); "" when it has none. In the on-screen form a "▲" is the field's end and a "%" data.
  static QString AddPercentQuestion(const Entry& e);
  // The entry with each such "%" of its content as data.
  static Entry WithPercentAsData(Entry e);
  static QString DoneText(Op op);
  static QString HelpText(Op op);
  // The message of the first check the choice fails (after the ticked rows were counted), or "". A content
  // that would go into the records (the add's, the copy's target) must make one field line: no line
  // break, no field end but the add's closing one (a "%" the add asks about, AddPercentQuestion, is none).
  static QString Check(const Choice& choice);

  explicit TFieldEdits(const Choice& choice);
  // Add, copy, rename or delete on one record. Skipped: the record must not be rewritten (a rename to a
  // main entry the record has already). A tag that is no number, met where a field is put in tag
  // order, throws AppError (a typed one named by its entry table).
  Outcome apply(QStringList& lines) const;

  // The DLS conversion of one record with its KDC number (trimmed): 001 and 007 go, 090 keeps only
  // ▼c and what follows it, a 090 is made where there is none, and ▼a gets the number. True when the
  // record had a 090 (its call-number columns are then emptied).
  static bool Dls(QStringList& lines, const QString& kdc);
  static QString DlsMissingKdcText();

 private:
  Choice c_;
  QString sourceCode_;  // the subfield code of the copy's source and target, without "$"
  QString targetCode_;
};
