#pragma once
// The main window's commands, one entry per handler name.
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/FormUtil.h"

using CommandFn = std::function<void()>;

struct MainCommand {
  QString handler;  // e.g. "N57Click"
  CommandFn run;    // empty: its window is not built yet; the menu item stays, disabled
  // The admin level the command needs when no menu item binds it (a bound command needs the level
  // that shows its menu item).
  int level = -1;
};

// A command that opens (or brings forward) a window of class T at the size (an empty size: its design
// size); `before` runs after creation and before sizing, `after` after showing.
template <class T>
CommandFn Open(QPointer<T>& global, QSize size = {}, std::function<void(T*)> before = {},
               std::function<void(T*)> after = {}) {
  return [&global, size, before, after] { ShowOrCreate<T>(global, size, before, after); };
}

// Extra steps some commands name.
template <class T>
void HidePanel1(T* f) { f->Panel1->hide(); }
// A command that opens its class at a size of its own (the "(작은 창)" and "(큰 창)" items) keeps the
// window's remembered place apart from the other command's.
template <class T>
void SmallPlace(T* f) { f->setPlaceVariant(QStringLiteral("small")); }
template <class T>
void BigPlace(T* f) { f->setPlaceVariant(QStringLiteral("big")); }
template <class T>
void ColorNavy(T* f) {
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, QColor(0, 0, 128));
  f->setPalette(p);
}

// Every command of the main window, bound to a menu item or not.
const std::vector<MainCommand>& MainCommands();
// The command of that handler, or null. Its run refuses a user below the command's level.
const MainCommand* FindMainCommand(const QString& handler);
// The admin level a command needs: that which shows its menu item, or the level the table gives an
// unbound command (the administrator's when it gives none).
int RequiredLevel(const MainCommand& command);
// The level that shows the menu item bound to the handler; -1 when no menu item binds it.
int MenuLevel(const QString& handler);
// The logged-in user's admin level as a number (0 when it is no number).
int LoginLevel();

// The sibling client program to start: the absolute path in the settings when a file is there, else
// empty (nothing set, a relative path, or nothing at that path).
QString SiblingClientPath();
// Starts the sibling client program from that path; nothing happens when there is none.
void StartSiblingClient();
// Its executable name, by which the main window ends it.
QString SiblingClientFile();
