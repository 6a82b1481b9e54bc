#pragma once
// The rows of a grid that its window's work has stored, followed through sorts, moves and removals; a grid
// filled anew forgets them. A window whose work stores rows asks before storing any of them again, and
// after a stop says which rows went in and goes on from the first one that did not.
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <vector>

#include "app/SameRow.h"

class Grid;

// How a store names what it found in its table (StoredRows::AskAgain).
struct StoredTableCheck {
  QString found = QStringLiteral("같은 ISBN으로");  // how a row is found stored: "같은 ISBN으로", "같은 아이디로", or nothing
  QString lacking = QStringLiteral("ISBN이 없어");   // why a row without a key cannot be looked up
  QString again;                                     // the second question, when the window has its own
  QString verb = QStringLiteral("저장");              // what the store does: "저장", "출고", "주문"
  // How the rows lacking the key were found (SameRow::Rule::bySecond), and how many of those found were.
  QString second;
  qsizetype bySecond = 0;
};

class StoredRows {
 public:
  explicit StoredRows(const Grid* grid);

  void add(int row);
  void add(const QList<int>& rows);
  void clear();
  // The rows among `rows` that were stored before, in their order.
  QList<int> among(const QList<int>& rows) const;

  // The rows of `rows` (in the order they are stored) to store now. All of them when none was stored
  // before; otherwise the user is asked: to go on with the rest from the first row not stored, or, when
  // that is declined or nothing is left, to store every row again (asked with 아니오 ready). Empty when
  // nothing is to be stored.
  QList<int> choose(const QList<int>& rows) const;
  // The same for rows of which `before` (among them, in their order) were stored already, wherever that
  // is known from: `rest` asks to store only the others (not asked when none is left), `again` (asked
  // with 아니오 ready when that is declined) to store every row.
  static QList<int> Choose(const QList<int>& rows, const QList<int>& before, const QString& rest,
                           const QString& again);
  // The rows of `rows` not in `before`, in their order.
  static QList<int> Rest(const QList<int>& rows, const QList<int>& before);

  // ---- what the table already holds ----
  // Before storing `rows`, what the table holds of them: `stored` (among rows) were found there, `unkeyed`
  // (among rows) have no key any look-up could find them by. Neither: every row, unasked. Otherwise the
  // clerk is asked, each time with 아니오 ready: when some were found, with counts, to store only the others
  // that were looked for ("N건 중 M건은 <found> 이미 저장되어 있습니다 ... 나머지 K건만 저장하시겠습니까?"),
  // and, when that is declined or nothing else is left, those found again as well; then, of the rows without
  // a key, whether to store them too ("U건은 <lacking> 이미 저장되었는지 확인할 수 없습니다"). `again`, when
  // given, replaces the second question (a window whose point is to add again says so there); when nothing
  // else is left it follows the counts. The rows to store, in their order; empty when none.
  using TableCheck = StoredTableCheck;
  static QList<int> AskAgain(const QList<int>& rows, const QList<int>& stored, const QList<int>& unkeyed,
                             const TableCheck& check = {});
  // The same from what a table's declaration found (SameRow::Look of one probe per row, in the order of
  // rows): its texts name how each row was found and why a row could not be looked for.
  static QList<int> AskAgainByRule(const QList<int>& rows, const SameRow::Found& found, const SameRow::Rule& rule,
                                   TableCheck check = {});
  // The question AskAgain asks first (empty when nothing is found stored).
  static QString AgainText(const QList<int>& rows, const QList<int>& stored, const QList<int>& unkeyed,
                           const TableCheck& check = {});

  // ---- what a store says when it ends ----
  // By what its statements changed of the rows it meant to change: okText when every one, okText and the
  // count when some ("4건 중 2건을 저장했습니다."), and when none, that none was ("저장된 행이 없습니다.").
  // verb names the change: "저장", "삭제", "수정".
  static QString DoneText(const QString& okText, qint64 changed, qint64 meant,
                          const QString& verb = QStringLiteral("저장"));
  // A store refused after a read that stopped at the file's line `firstUnread` (as the clerk counts the
  // file's lines): the lines read stay to be looked at, none is stored.
  static QString HalfReadText(int firstUnread);

  // Grid rows (from 0) as the user counts them, in ranges: "1~500, 503번째 행"; the first few ranges,
  // then how many rows more.
  static QString RangesText(QList<int> rows);
  // What a store that stopped went through, a line each: the rows stored, those that may be stored (the
  // reply to the commit was lost), those not stored, and, with goesOn, that storing again goes on from
  // the first of those.
  static QString StopText(const QList<int>& stored, const QList<int>& unknown, const QList<int>& notStored,
                          bool goesOn);

 private:
  static QString UnkeyedLine(const QList<int>& unkeyed, const TableCheck& check);

  const Grid* grid_;
  std::vector<QPersistentModelIndex> rows_;
};
