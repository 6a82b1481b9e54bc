#pragma once
// Working a line grid as a clerk does: typing Hangul, opening a title cell's filter drop-down and
// ticking its entries, and a picture of a window with its drop-down open.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "platform/Grid.h"
#include "support/TestKit.h"

namespace StockTest {

// Types text as a keyboard with an input method does, one character a key.
inline void TypeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// Clicks the arrow at the right end of col's title cell; the drop-down's list, or null.
inline QListWidget* OpenFilter(Grid* g, int col) {
  g->scrollTo(g->model()->index(0, col));
  QHeaderView* h = g->horizontalHeader();
  const QPoint arrow(h->sectionViewportPosition(col) + h->sectionSize(col) - 4, h->height() / 2);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, arrow);
  auto* list = g->findChild<QListWidget*>(QStringLiteral("gridFilterList"));
  return list && list->isVisible() ? list : nullptr;
}

// Clicks an entry of an open drop-down; false when it holds no such entry.
inline bool ClickEntry(QListWidget* list, const QString& entry) {
  const auto found = list->findItems(entry, Qt::MatchExactly);
  if (found.size() != 1) return false;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
  return true;
}

// The window with a popup of it (a drop-down) drawn where it stands, into <name>.png among the pictures.
inline QString SaveWithPopup(QWidget* window, QWidget* popup, const QString& name) {
  QImage image = window->grab().toImage();
  QPainter p(&image);
  p.drawImage(popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), popup->grab().toImage());
  p.end();
  return TestKit::SaveImage(image, name);
}

}  // namespace StockTest
