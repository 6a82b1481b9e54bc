#pragma once
// The code pickers of the editors' leader and 008 boxes as data: which picker serves which box, how its
// window looks, and its list of codes and meanings (compiled in, one list a picker).
#include <QList>
#include <QString>
#include <vector>

namespace MarcEdit {

struct CodeRow {
  QString code;     // written into the box as it stands
  QString meaning;  // may be empty
  bool operator==(const CodeRow&) const = default;
};

struct PickerSpec {
  QString id;       // the picker kind and the name of its list ("TForm36")
  QString caption;  // window title
  int box;          // the editor box it writes into (EditN)
  int codeWidth;    // column widths in pixels
  int meaningWidth;
  bool selectsCell;  // a click selects one cell rather than the row (the choice takes the row's code all the same)
  bool stayOnTop;
  int widthFromNewForm;  // window width when the new record form opens it
};

// The 22 pickers, in leader and 008 order.
const std::vector<PickerSpec>& PickerSpecs();
// The picker of a box (Edit1 .. Edit28), or null for a box without one.
const PickerSpec* PickerOfBox(int box);

// The window size a picker opens at.
inline constexpr int kPickerWidth = 334;
inline constexpr int kPickerHeight = 227;
inline constexpr int kPickerRowHeight = 20;

// A picker's list in grid order. Throws AppError when the program holds no list of that name.
QList<CodeRow> CodeList(const QString& id);

}  // namespace MarcEdit
