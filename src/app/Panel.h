#pragma once
// Edit panels: the widget helpers every window uses, and one binding table between a panel's widgets
// and a row's columns that serves load and save alike, so that the two halves cannot drift apart.
#include <QDate>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;

// A panel's values by column name. Column names come only from fixed lists.
using ColumnValues = QMap<QString, QString>;

// A caption and its widget in a panel grid (caption in column*2, widget from column*2+1 over span).
void AddField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* widget, int span = 1);

// A combo is set to the item equal to the value, or to no item when there is none; such a value is
// kept and shown greyed, so that saving a panel never replaces it by an empty text.
void SetComboValue(QComboBox* combo, const QString& value);
// The chosen item; with none chosen, the text the combo shows (the value kept, or the text it reads at
// start), so that a panel stores what it shows.
QString ComboValue(const QComboBox* combo);

// Memo text as stored (lines joined by CR LF; every other character as the memo holds it) and as a memo
// shows it.
QString MemoText(const QPlainTextEdit* memo);
void SetMemoText(QPlainTextEdit* memo, const QString& text);

// A list of unticked check items. With a cell size the items stand in columns of that size, filled
// along the flow (0 = left to right, 1 = top to bottom); every cell is tall enough for its box.
QListWidget* NewCheckList(QWidget* parent, const QStringList& items, QSize cell = {}, int flow = 0);

// A date box with its calendar, showing yyyy-MM-dd.
QDateEdit* NewDatePicker(QWidget* parent, const QDate& date = QDate(2000, 1, 1));

// The box turns what is typed into capitals as it is typed, the cursor staying where it was.
void UpperCaseInput(QLineEdit* edit);

// A box that goes with a tick: enabled on white when on, greyed and disabled when off; focused when on.
void EnableByTick(QLineEdit* edit, bool on);

// Asks whether a row goes above or below the grid's current row ("예"/"아니오"; "취소" is told back).
// The place of the new row, or -1 when cancelled.
int AskNewRowPlace(const Grid* grid);

// The widget with its object name set (the name findChild looks for).
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// A password box: typed text hidden; a stored password is never put into it, only hinted by a mask.
QLineEdit* NewPasswordEdit(QWidget* parent);
void ShowStoredPassword(QLineEdit* edit, const QString& masked);

// A row's values by the names of its columns (names and row in the same order).
ColumnValues ValuesOf(const QStringList& columns, const QStringList& row);

class PanelBinding {
 public:
  enum Mode {
    LoadAndSave,
    LoadOnly,   // shown, never written (read-only boxes, keys, time stamps)
    SaveOnly,   // written, never shown (a password box: only its mask is shown)
  };

  PanelBinding& edit(const QString& column, QLineEdit* w, Mode mode = LoadAndSave);
  PanelBinding& label(const QString& column, QLabel* w);
  PanelBinding& memo(const QString& column, QPlainTextEdit* w, Mode mode = LoadAndSave);
  // The combo keeps a value that is not among its items (see SetComboValue).
  PanelBinding& combo(const QString& column, QComboBox* w, Mode mode = LoadAndSave);
  // Ticked is stored as `on`, unticked as `off`; a stored value ticks the box when it equals `on`.
  PanelBinding& check(const QString& column, QCheckBox* w, const QString& on, const QString& off = {},
                      Mode mode = LoadAndSave);
  // A password box: the stored value shows only as the mask; the typed text is saved (empty: keep).
  PanelBinding& password(const QString& column, QLineEdit* w, const QString& mask);
  // Any other widget: its own load and save.
  PanelBinding& custom(const QString& column, std::function<void(const QString&)> load,
                       std::function<QString()> save, Mode mode = LoadAndSave);

  // Shows the row's values (a column the row lacks shows empty).
  void load(const ColumnValues& row) const;
  // The values to write, one per saved column.
  ColumnValues save() const;
  // Empties every widget.
  void clear() const;
  QStringList savedColumns() const;

 private:
  struct Field {
    QString column;
    Mode mode;
    std::function<void(const QString&)> load;
    std::function<QString()> save;
  };
  std::vector<Field> fields_;
};
