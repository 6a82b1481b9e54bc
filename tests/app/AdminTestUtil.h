#pragma once
// Helpers shared by the administration console tests.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QWidget>
#include <ostream>

#include "DM.h"
#include "TextUtil.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace AdminTest {

inline SqlConnection& db() { return *DataModule2->SQLConnection1; }

// Every text a window shows in its grids, boxes and memos that contains the needle.
inline QStringList ShownTextsContaining(const QWidget* w, const QString& needle) {
  QStringList found;
  for (const QTableWidget* g : w->findChildren<QTableWidget*>())
    for (int r = 0; r < g->rowCount(); ++r)
      for (int c = 0; c < g->columnCount(); ++c)
        if (g->item(r, c) && g->item(r, c)->text().contains(needle)) found << g->objectName() + ": " + g->item(r, c)->text();
  for (const QLineEdit* e : w->findChildren<QLineEdit*>())
    if (e->text().contains(needle) || e->placeholderText().contains(needle)) found << e->text();
  for (const QPlainTextEdit* m : w->findChildren<QPlainTextEdit*>())
    if (m->toPlainText().contains(needle)) found << m->toPlainText();
  return found;
}

inline QStringList Column(const QTableWidget* g, int column) {
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r) out << (g->item(r, column) ? g->item(r, column)->text() : QString());
  return out;
}

inline void Click(QTableWidget* g, int row, int column = 0) { g->setCurrentCell(row, column); }

// Saves a picture of the window when FOLIOARK_PNG_DIR names a folder.
inline void Render(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("FOLIOARK_PNG_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// A fixed clock for the dates the consoles write.
inline void FixClock() {
  Clock::set([] { return QDateTime(QDate(2024, 5, 6), QTime(13, 14, 15)); });
}

}  // namespace AdminTest
