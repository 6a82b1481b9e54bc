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
template <class T>
void ColorNavy(T* f) {
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, QColor(0, 0, 128));
  f->setPalette(p);
}

// Every command of the main window, bound to a menu item or not.
const std::vector<MainCommand>& MainCommands();
// The command of that handler, or null.
const MainCommand* FindMainCommand(const QString& handler);

// Starts the sibling client program from the path in the settings; nothing happens when it is missing.
void StartSiblingClient();
// Its executable name, by which the main window ends it.
QString SiblingClientFile();
