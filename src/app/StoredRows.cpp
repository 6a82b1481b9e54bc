/*
 * Keeps handles on the grid rows this window has stored and turns them, and a table's look-up
 * results, into the questions asked before storing again and the texts shown after a store ends.
 * Rows are recorded with add after a store; among maps the handles back to current row numbers,
 * and choose or AskAgain build on that before the next store. Choose, AskAgain and AskAgainByRule
 * only filter the given rows by the clerk's answers, always keeping the order of rows. RangesText
 * underlies the stop report.
 */
#include "app/StoredRows.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/Grid.h"

StoredRows::StoredRows(const Grid* grid) : grid_(grid) {}

void StoredRows::add(int row) {
  // A row outside the grid is ignored without a word.
  if (row < 0 || row >= grid_->rowCount()) return;
  // A persistent index on column 0 follows its row through sorts and moves, and turns invalid once
  // the row is removed.
  rows_.emplace_back(grid_->model()->index(row, 0));
}

void StoredRows::add(const QList<int>& rows) {
  // Handles of rows gone meanwhile are dropped first.
  std::erase_if(rows_, [](const QPersistentModelIndex& i) { return !i.isValid(); });
  rows_.reserve(rows_.size() + static_cast<size_t>(rows.size()));
  for (int r : rows) add(r);
}

void StoredRows::clear() { rows_.clear(); }

QList<int> StoredRows::among(const QList<int>& rows) const {
  QSet<int> stored;
  for (const QPersistentModelIndex& i : rows_)
    if (i.isValid() && i.model() == grid_->model()) stored.insert(i.row());
  QList<int> out;
  // Output follows the order of rows, and a row listed twice there comes out twice.
  for (int r : rows)
    if (stored.contains(r)) out << r;
  return out;
}

QList<int> StoredRows::choose(const QList<int>& rows) const {
  const QList<int> before = among(rows);
  if (before.isEmpty()) return rows;
  const QList<int> rest = Rest(rows, before);
  // Example: rows 0 to 9 with before {0, 1, 2} asks about 3 of 10, the other 7, from row 4, which
  // is rest.first() + 1, the first in the order of rows and not the smallest.
  const QString restQuestion =
      rest.isEmpty() ? QString()
                     : QStringLiteral("%1건 중 %2건은 이 목록에서 이미 저장했습니다.\r\n나머지 %3건을 %4번째 행부터 이어서 "
                                      "저장하시겠습니까?")
                           .arg(rows.size())
                           .arg(before.size())
                           .arg(rest.size())
                           .arg(rest.first() + 1);
  const QString again =
      rest.isEmpty()
          ? QStringLiteral("이 목록에서 이미 저장한 %1건을 다시 저장하시겠습니까?").arg(before.size())
          : QStringLiteral("이 목록에서 이미 저장한 %1건까지 %2건을 모두 저장하시겠습니까?").arg(before.size()).arg(rows.size());
  return Choose(rows, before, restQuestion, again);
}

QList<int> StoredRows::Rest(const QList<int>& rows, const QList<int>& before) {
  const QSet<int> stored(before.cbegin(), before.cend());
  QList<int> rest;
  for (int r : rows)
    if (!stored.contains(r)) rest << r;
  return rest;
}

QList<int> StoredRows::Choose(const QList<int>& rows, const QList<int>& before, const QString& rest,
                              const QString& again) {
  if (before.isEmpty()) return rows;
  const QList<int> others = Rest(rows, before);
  // With nothing left the first question is skipped. Declining it falls through to the question
  // about storing every row.
  if (!others.isEmpty() && Dialogs::question(rest)) return others;
  if (Dialogs::questionDefaultNo(again)) return rows;
  return {};
}

QString StoredRows::RangesText(QList<int> rows) {
  // Sorting and removing duplicates lets consecutive rows join into runs: {0..499, 502} gives
  // "1~500, 503번째 행".
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  constexpr int kRanges = 10;
  QStringList ranges;
  qsizetype i = 0;
  while (i < rows.size() && ranges.size() < kRanges) {
    qsizetype j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    ranges << (i == j ? QString::number(rows[i] + 1) : QStringLiteral("%1~%2").arg(rows[i] + 1).arg(rows[j] + 1));
    i = j + 1;
  }
  QString text = ranges.join(QStringLiteral(", ")) + QStringLiteral("번째 행");
  // After ten ranges the rest are counted as rows, not as ranges.
  if (i < rows.size()) text += QStringLiteral(" 외 %1건").arg(rows.size() - i);
  return text;
}

QString StoredRows::StopText(const QList<int>& stored, const QList<int>& unknown, const QList<int>& notStored,
                             bool goesOn) {
  QStringList lines;
  lines << (stored.isEmpty() ? QStringLiteral("저장된 행: 없음")
                             : QStringLiteral("저장된 행: %1 (%2건)").arg(RangesText(stored)).arg(stored.size()));
  if (!unknown.isEmpty())
    lines << QStringLiteral("저장되었는지 알 수 없는 행: %1 (%2건). 다시 저장하기 전에 저장된 내용을 확인해 주세요.")
                 .arg(RangesText(unknown))
                 .arg(unknown.size());
  if (!notStored.isEmpty()) {
    lines << QStringLiteral("저장하지 않은 행: %1 (%2건)").arg(RangesText(notStored)).arg(notStored.size());
    if (goesOn)
      lines << QStringLiteral("다시 저장하면 %1번째 행부터 이어서 저장합니다.").arg(*std::min_element(notStored.begin(), notStored.end()) + 1);
  }
  return lines.join(QStringLiteral("\r\n"));
}

QString StoredRows::AgainText(const QList<int>& rows, const QList<int>& stored, const QList<int>& unkeyed,
                              const TableCheck& check) {
  if (stored.isEmpty()) return {};
  // The rows offered as the rest exclude both those found and those no key can find.
  const QList<int> rest = Rest(Rest(rows, stored), unkeyed);
  QStringList lines;
  const QString& verb = check.verb;
  // Three wordings: one reason when none was found by the second key or it has no text, the second
  // key's text when all were, else both counts. Example: 5 found, bySecond 2 gives "3건은 <found>,
  // 2건은 <second>".
  const qsizetype second = std::min(check.bySecond, stored.size());
  if (second == 0 || check.second.isEmpty()) {
    // The template has no blank before 이미, so a given found text brings its own.
    const QString found = check.found.isEmpty() ? QString() : check.found + u' ';
    lines << QStringLiteral("%1건 중 %2건은 %3이미 %4되어 있습니다.").arg(rows.size()).arg(stored.size()).arg(found, verb);
  } else if (second == stored.size()) {
    lines << QStringLiteral("%1건 중 %2건은 %3 이미 %4되어 있습니다.").arg(rows.size()).arg(stored.size()).arg(check.second, verb);
  } else {
    lines << QStringLiteral("%1건 중 %2건은 이미 %3되어 있습니다(%4건은 %5, %6건은 %7 찾았습니다).")
                 .arg(rows.size())
                 .arg(stored.size())
                 .arg(verb)
                 .arg(stored.size() - second)
                 .arg(check.found)
                 .arg(second)
                 .arg(check.second);
  }
  if (!unkeyed.isEmpty()) lines << UnkeyedLine(unkeyed, check);
  if (!rest.isEmpty())
    lines << (unkeyed.isEmpty() ? QStringLiteral("나머지 %1건만 %2하시겠습니까?")
                                : QStringLiteral("확인된 나머지 %1건만 %2하시겠습니까?"))
                 .arg(rest.size())
                 .arg(verb);
  return lines.join(QStringLiteral("\r\n"));
}

QString StoredRows::UnkeyedLine(const QList<int>& unkeyed, const TableCheck& check) {
  return QStringLiteral("%1건은 %2 이미 %3되었는지 확인할 수 없습니다.").arg(unkeyed.size()).arg(check.lacking, check.verb);
}

QList<int> StoredRows::AskAgain(const QList<int>& rows, const QList<int>& stored, const QList<int>& unkeyed,
                                const TableCheck& check) {
  if (stored.isEmpty() && unkeyed.isEmpty()) return rows;
  // Rows found stored, rows no key can find, and the rest: each kind is stored only when the clerk says so,
  // and the rows that cannot be looked for are never stored as part of "the rest".
  const QList<int> fresh = Rest(Rest(rows, stored), unkeyed);
  QList<int> chosen = fresh;
  if (!stored.isEmpty()) {
    const QString first = AgainText(rows, stored, unkeyed, check);
    // The first question is asked only when other rows are left; declining it, or having none,
    // leads to the question about storing again.
    if (fresh.isEmpty() || !Dialogs::questionDefaultNo(first)) {
      // The count excludes the unkeyed rows, which are asked about on their own afterwards.
      const qsizetype keyed = fresh.size() + stored.size();
      QString again = check.again;
      if (again.isEmpty())
        again = fresh.isEmpty() ? QStringLiteral("%1건을 모두 다시 %2하시겠습니까?").arg(keyed).arg(check.verb)
                                : QStringLiteral("이미 %1된 %2건까지 %3건을 모두 다시 %1하시겠습니까?")
                                      .arg(check.verb)
                                      .arg(stored.size())
                                      .arg(keyed);
      // With nothing else left the first question was not asked: the counts go with the second.
      if (fresh.isEmpty()) again = first + QStringLiteral("\r\n") + again;
      // Declining while other rows were offered ends with nothing, so the unkeyed rows are not
      // asked about. With nothing else offered, chosen stays empty and the unkeyed question still
      // follows.
      if (Dialogs::questionDefaultNo(again))
        chosen += stored;
      else if (!fresh.isEmpty())
        return {};  // neither the rest alone nor every row: nothing
      // Every row looked for was found and is not stored again; the rows no key finds are asked apart.
    }
  }
  if (!unkeyed.isEmpty()) {
    QString question = UnkeyedLine(unkeyed, check);
    // With nothing found, no earlier line gave the total, so it opens this question.
    if (stored.isEmpty()) question = QStringLiteral("%1건 중 ").arg(rows.size()) + question;
    question += QStringLiteral("\r\n이 %1건도 %2하시겠습니까?").arg(unkeyed.size()).arg(check.verb);
    if (Dialogs::questionDefaultNo(question)) chosen += unkeyed;
  }
  // In the order of the rows.
  const QSet<int> take(chosen.cbegin(), chosen.cend());
  QList<int> out;
  // Rebuilt from rows, so the result keeps their order whatever order the answers added them in.
  for (int r : rows)
    if (take.contains(r)) out << r;
  return out;
}

QList<int> StoredRows::AskAgainByRule(const QList<int>& rows, const SameRow::Found& found, const SameRow::Rule& rule,
                                      TableCheck check) {
  // Found holds probe indexes; probe i stands for rows[i], so one probe per row, in the order of
  // rows, is assumed.
  auto gridRows = [&rows](const QList<int>& probes) {
    QList<int> out;
    for (int i : probes) out << rows.value(i);
    return out;
  };
  // check is taken by value, so these texts from the rule never reach the caller's copy.
  check.found = rule.byKey;
  check.second = rule.bySecond;
  check.lacking = rule.lacking;
  check.bySecond = found.bySecond.size();
  return AskAgain(rows, gridRows(found.stored()), gridRows(found.unfindable), check);
}

QString StoredRows::DoneText(const QString& okText, qint64 changed, qint64 meant, const QString& verb) {
  // Example: meant 4 and changed 2 gives okText followed by "4건 중 2건을 저장했습니다."; changed 0 or less
  // gives only the line that none was changed.
  if (changed <= 0) return QStringLiteral("%1된 행이 없습니다.").arg(verb);
  if (changed >= meant) return okText;
  return okText + QStringLiteral("\r\n%1건 중 %2건을 %3했습니다.").arg(meant).arg(changed).arg(verb);
}

QString StoredRows::HalfReadText(int firstUnread) {
  // firstUnread is shown as given, with no + 1, since the caller already counts as the clerk does.
  return QStringLiteral("파일의 %1번째 행부터 읽지 못했습니다. 읽지 못한 행이 있는 목록은 저장하지 않습니다.\r\n"
                        "파일을 고친 뒤 다시 불러오세요.")
      .arg(firstUnread);
}
