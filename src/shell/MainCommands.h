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
// Row 0 titles of the Naver search window's StringGrid1, columns 0 to 9.
inline const QStringList kNaverGridTitles = {"번호", "ISBN1", "ISBN2", "서명", "저자",
                                             "출판사", "출판일", "가격", "책소개", "이미지경로"};

// Every command of the main window, bound to a menu item or not.
const std::vector<MainCommand>& MainCommands();
// The command of that handler, or null.
const MainCommand* FindMainCommand(const QString& handler);

// The sibling client program to start: the absolute path in the settings when a file is there, else
// empty (nothing set, a relative path, or nothing at that path).
QString SiblingClientPath();
// Starts the sibling client program from that path; nothing happens when there is none.
void StartSiblingClient();
// Its executable name, by which the main window ends it.
QString SiblingClientFile();
