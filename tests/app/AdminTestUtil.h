#pragma once
// Helpers shared by the administration console tests.
#include <QApplication>
#include "Screens.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <ostream>

#include "DM.h"
#include "Grid.h"
#include "StyleManager.h"
#include "TextUtil.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace AdminTest {

inline SqlConnection& db() { return *DataModule2->SQLConnection1; }

// Every text a window shows in its grids, boxes and memos that contains the needle.
inline QStringList ShownTextsContaining(const QWidget* w, const QString& needle) {
  QStringList found;
  for (const Grid* g : w->findChildren<Grid*>())
    for (int r = 0; r < g->rowCount(); ++r)
      for (int c = 0; c < g->colCount(); ++c)
        if (g->cell(r, c).contains(needle)) found << g->cell(r, c);
  for (const QLineEdit* e : w->findChildren<QLineEdit*>())
    if (e->text().contains(needle) || e->placeholderText().contains(needle)) found << e->text();
  for (const QPlainTextEdit* m : w->findChildren<QPlainTextEdit*>())
    if (m->toPlainText().contains(needle)) found << m->toPlainText();
  return found;
}

inline QStringList Column(const Grid* g, int column) {
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r) out << g->cell(r, column);
  return out;
}

inline void Click(Grid* g, int row, int column = 0) { g->setCurrentCell(row, column); }

// Saves a picture of the window in the program's style, beside the other screens.
inline void Render(QWidget* w, const QString& name) {
  TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), false);
  QCoreApplication::processEvents();
  w->grab().save(ScreenPath(name + QStringLiteral(".png")));
  qApp->setStyleSheet({});
}

// A fixed clock for the dates the consoles write.
inline void FixClock() {
  Clock::set([] { return QDateTime(QDate(2024, 5, 6), QTime(13, 14, 15)); });
}

}  // namespace AdminTest
