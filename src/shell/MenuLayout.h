#pragma once
// The main menu's layouts, read from the program's resources: the shipped layout, and a complete one
// that also binds every other window command. The settings choose one ([menu] layout).
#include <QString>
#include <QStringList>
#include <vector>

struct MenuEntry {
  int level = 1;     // 1 the menu bar, 2 and 3 below it
  QString name;      // the item's object name
  QString caption;   // "-" is a separator
  int tag = 0;       // admin level needed
  bool visible = true;  // design visibility
  QString handler;   // empty for a submenu or an item without command
};

namespace MenuLayout {
inline constexpr const char* kShipped = "shipped";
inline constexpr const char* kComplete = "complete";

// The layouts the resources hold.
QStringList names();
// The entries of a layout, in order; throws AppError for a layout that does not exist.
const std::vector<MenuEntry>& entries(const QString& name);
// The layout the settings choose; the shipped one when the key is missing or empty. A name that is no
// layout is told once (naming the file and key) and the shipped one stands.
QString chosen();
// The admin level from which the item bound to the handler shows in that layout: the rights rule
// checks the menu bar and the items right below it, and deeper items follow their parent. -1 when no
// item of the layout binds the handler.
int levelOf(const QString& layout, const QString& handler);
}  // namespace MenuLayout
