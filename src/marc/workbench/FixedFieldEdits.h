#pragma once
// The fixed-field batch conversion: eight positions of the leader and of 008 set alike in every
// record, and the index note that follows the index code of 008/31.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "marc/editor/CodeLists.h"

class TFixedFieldEdits {
 public:
  static constexpr int kColumns = 8;
  // The choice as the form holds it: a tick and the value cell of each column, as typed.
  struct Choice {
    std::array<bool, kColumns> ticked{};
    std::array<QString, kColumns> value;
  };

  // Column captions, in column order.
  static const QStringList& Captions();
  // The code list of a column (code and meaning, in the order shown); empty outside 0 to 7.
  static QList<MarcEdit::CodeRow> CodeList(int column);
  // The message of the first check the choice fails, or the empty text: at least one tick, a value in
  // every ticked column, no value longer than its position, none holding a mark ("$", "%") or a line break.
  static QString Check(const Choice& choice);

  // A choice that passed Check.
  explicit TFixedFieldEdits(const Choice& choice);
  // The positions written into the leader and 008 lines and the index note added or removed. A line
  // whose tag is no number, met before the first tag above 504, throws AppError (the lines unchanged).
  void apply(QStringList& lines) const;

  // What a column writes for a value: "공백" as blanks where the column allows it, else the value;
  // padded with blanks to the position's width.
  static QString Written(int column, const QString& value);

 private:
  std::array<bool, kColumns> ticked_{};
  std::array<QString, kColumns> written_;
};
