#pragma once
// Helpers shared by the administration console tests.
#include <QApplication>
#include "support/TestKit.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <ostream>
#include <thread>

#include "app/DM.h"
#include "app/FormEdit.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "support/TestDb.h"

namespace AdminTest {

inline SqlConnection& db() { return *DataModule2->SQLConnection1; }

// The row as a console's panel would load it now: a save made from it at once writes over what is stored.
inline FormEdit::Loaded LoadedNow(SqlConnection& c, FormEdit::Table table, qint64 no) {
  return FormEdit::StoredNow(c, table, QString::number(no));
}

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
inline void Render(QWidget* w, const QString& name) { TestKit::SavePicture(w, name); }

// A monthly fee as typed into a console's "월과금" box, and what its "신규저장" says and stores.
struct FeeCase {
  const char* typed;
  QString said;    // "insert ok!" or the refusal
  QString stored;  // when stored
};
inline QList<FeeCase> FeeCases() {
  const QString notWhole = QStringLiteral("월과금 칸에는 정수만 넣을 수 있습니다: ");
  return {
      {"$12", notWhole + "$12", {}},
      {" 5 ", "insert ok!", "5"},
      {"1,000", "insert ok!", "1000"},
      {"2147483648", QStringLiteral("월과금 칸의 값이 너무 큽니다 (2147483647까지): 2147483648"), {}},
      {"abc", notWhole + "abc", {}},
      {"1e3", notWhole + "1e3", {}},
      {"", "insert ok!", ""},
      {"-5", QStringLiteral("월과금 칸의 값이 너무 작습니다 (0부터): -5"), {}},
      {"0", "insert ok!", "0"},
      {"12,34", notWhole + "12,34", {}},
  };
}

// The fixed time of the dates the consoles write.
inline const QDateTime kFixedTime(QDate(2024, 5, 6), QTime(13, 14, 15));

// Runs each write on a station of its own once both wait on the table's key lock, which the test holds
// while they start; what each said ("<no error>" when it stored).
inline std::array<QString, 2> TwoStationsUnderTheKeyLock(const QString& table,
                                                        const std::function<void(SqlConnection&)> writes[2]) {
  const QString lock = SqlConnection::KeyLockName(table);
  EXPECT_EQ(db().scalar("select get_lock(:n, 10)", {{":n", lock}}).toInt(), 1);
  std::array<QString, 2> errors;
  std::thread stations[2];
  for (int s = 0; s < 2; ++s)
    stations[s] = std::thread([&, s] {
      SqlConnection c(QStringLiteral("station%1").arg(s), TestDb::params());
      errors[s] = TestKit::ErrorOf([&] { writes[s](c); });
    });
  TestDb::waitForLockWaiters(db(), 2);
  db().scalar("select release_lock(:n)", {{":n", lock}});
  for (std::thread& s : stations) s.join();
  return errors;
}

// The same where one stores (countSql then counts 1) and the other is refused with `refusal`.
inline void OneOfTwoStationsStores(const QString& table, const std::function<void(SqlConnection&)> writes[2],
                            const QString& countSql, const QString& refusal) {
  const std::array<QString, 2> errors = TwoStationsUnderTheKeyLock(table, writes);
  const QStringList seen{errors[0], errors[1]};
  EXPECT_EQ(db().scalar(countSql).toInt(), 1);
  EXPECT_TRUE(seen.contains("<no error>")) << seen.join(" | ").toStdString();
  EXPECT_TRUE(seen.contains(refusal)) << seen.join(" | ").toStdString();
}

}  // namespace AdminTest
