/*
 * Shared helpers for the administration consoles. The fixed choice lists are function-local
 * statics, built once on first use and returned by reference. The message builders put the
 * consoles' failure and nothing-to-do texts together. The widget builders make the service check
 * list and the listing grids. The two write helpers turn ":u" + column binds into plain column
 * values and, when a WriteCheck is given, run it just before the write under the table's key lock.
 */
#include "app/AdminShared.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

namespace AdminShared {

// Its order is the order BindServiceFlags pairs with the stored flags: item i goes with MENU(i+1).
// Reordering it would tick the wrong boxes for rows already stored.
const QStringList& ServiceNames() {
  static const QStringList names{QStringLiteral("데이타추출관리"), QStringLiteral("마크관리"),
                                 QStringLiteral("십진분류표"),     QStringLiteral("서지데이타관리"),
                                 QStringLiteral("입출고(검수)관리"), QStringLiteral("도서주문"),
                                 QStringLiteral("업데이트내역"),   QStringLiteral("DLS"),
                                 QStringLiteral("관리자모드")};
  return names;
}

const QStringList& AdminLevels() {
  // Held as text so they match combo entries directly; LevelLegend still lists "4", which is not
  // offered here.
  static const QStringList levels{"0", "1", "2", "3", "5", "9"};
  return levels;
}

// Built anew on each call as seven lines joined by a newline.
QString LevelLegend() {
  return QStringList{QStringLiteral("0 : "), QStringLiteral("1 : "), QStringLiteral("2 : 일반사용자"),
                     QStringLiteral("3 : 도서관"), QStringLiteral("4 : 출판사"),
                     QStringLiteral("5 : 새도연,다온서가"), QStringLiteral("9 : 관리자")}
      .join(u'\n');
}

const QStringList& Grades() {
  static const QStringList grades{"G", "A"};
  return grades;
}

const QStringList& ContractStates() {
  static const QStringList states{QStringLiteral("테스트"), QStringLiteral("계약예정"), QStringLiteral("계약"),
                                  QStringLiteral("계약해제"), QStringLiteral("무제한"), QStringLiteral("미정")};
  return states;
}

const QStringList& ContractUnits() {
  static const QStringList units{"MONTHLY", "YEAR"};
  return units;
}

QString DeletedHereText(FormEdit::Table table, const FormEdit::Loaded& row, bool remove) {
  const FormEdit::Rule& r = FormEdit::Of(table);
  // With the rule's key "NO", row key "7" and name " 한빛 ", this gives "NO 7 「한빛」". A name that is
  // blank after trimming leaves the bracketed part out.
  QString name = QStringLiteral("%1 %2").arg(r.key, row.key);
  if (!Trim(row.name).isEmpty()) name += QStringLiteral(" 「%1」").arg(Trim(row.name));
  return remove ? QStringLiteral("삭제할 %1이(가) 없습니다: %2. 이미 이 자리에서 삭제했습니다.").arg(r.caption, name)
                : QStringLiteral("수정할 %1이(가) 없습니다: %2. 이 자리에서 삭제했습니다. 아무것도 저장하지 않았습니다.")
                      .arg(r.caption, name);
}

void SayNoRowLoaded(FormEdit::Table table, const FormEdit::Loaded& deleted, bool remove) {
  // An empty `deleted` means no delete by this console emptied the panel, so only the plain
  // nothing-to-do message shows, not an error.
  if (deleted.isEmpty())
    Dialogs::message(remove ? kNothingToDelete : kNothingToUpdate);
  else
    Dialogs::error(FailureText(DeletedHereText(table, deleted, remove)));
}

const QStringList& SearchFields() {
  static const QStringList fields{QStringLiteral("업체명"), QStringLiteral("업체코드"), QStringLiteral("담당자명"),
                                  QStringLiteral("아이디")};
  return fields;
}

// Every non-empty password shows the same mask, so its length is never shown.
QString MaskedPassword(const QString& stored) { return stored.isEmpty() ? QString() : kPasswordMask; }

// For example, "X" becomes "\"X\" 오류 발생".
QString FailureText(const QString& error) { return u'"' + error + QStringLiteral("\" 오류 발생"); }

QString Today() { return FormatDateTime(QStringLiteral("yyyymmdd"), Clock::now()); }

QListWidget* NewServiceList(QWidget* parent, int columns) {
  // A list of several columns gets fixed 160x22 cells; a single column passes an empty QSize and
  // takes its height below.
  QListWidget* list = NewCheckList(parent, ServiceNames(), columns > 1 ? QSize(160, 22) : QSize(), 0);
  // One item a row still needs the height of its box, or the box is clipped to its side edges.
  if (columns <= 1)
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(QSize(0, 22));
  return list;
}

void BindServiceFlags(PanelBinding& panel, QListWidget* list) {
  // One binding per item, named MENU1 for item 0 and so on. Only the exact value "y" ticks a box,
  // and reading back gives "y" or empty, so any other stored value is saved as empty.
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    panel.custom(
        QStringLiteral("MENU%1").arg(i + 1),
        [item](const QString& v) { item->setCheckState(v == u"y" ? Qt::Checked : Qt::Unchecked); },
        [item] { return item->checkState() == Qt::Checked ? QStringLiteral("y") : QString(); });
  }
}

Grid* NewListGrid(QWidget* parent, const QStringList& titles) {
  auto* grid = new Grid(parent);
  grid->setColumns(titles);
  grid->resetRows();
  return grid;
}

QString CurrentCell(const Grid* grid, int column) {
  // A negative index means no row is current, which reads as empty text rather than a cell.
  const int row = grid->currentRowIndex();
  return row < 0 ? QString() : grid->cell(row, column);
}

QString CheckPerson(const ColumnValues& v, bool isNew) {
  auto blank = [&](const char* col) { return Trim(v.value(QLatin1String(col))).isEmpty(); };
  // The first blank field wins and its message is returned; an empty result means every required
  // field is filled.
  if (blank("ID")) return QStringLiteral("아이디를 입력하세요!");
  if (blank("NAME")) return QStringLiteral("담당자 이름을 입력하세요!");
  if (isNew && blank("PASSWORD")) return QStringLiteral("비밀번호를 입력하세요!");
  if (blank("OFFICEDEPT")) return QStringLiteral("업체명을 입력하세요!");
  if (blank("OFFICECODE")) return QStringLiteral("업체코드를 입력하세요!");
  return {};
}

Binds TrimmedBinds(const QStringList& columns, const ColumnValues& values) {
  Binds b;
  // Each value is trimmed before binding, e.g. column NAME becomes bind ":uNAME".
  for (const QString& col : columns) b.emplace_back(QStringLiteral(":u") + col, BindText(Trim(values.value(col))));
  return b;
}

namespace {
const QString kFeeColumn = QStringLiteral("MONTHLY_PAY");
const QString kFeeTitle = QStringLiteral("월과금");
}  // namespace

QString FeeProblem(const ColumnValues& values) {
  try {
    // An empty fee passes as zero. Any AppError from the parse becomes the returned message
    // instead of reaching the caller.
    EmptyIsZero(CellNonNegativeInt, values.value(kFeeColumn), kFeeTitle);
  } catch (const AppError& e) {
    return e.message();
  }
  return {};
}

void BindFeeAsNumber(Binds& binds, const ColumnValues& values) {
  const QString fee = values.value(kFeeColumn);
  // A blank fee keeps the trimmed bind TrimmedBinds already made. Only a ":uMONTHLY_PAY" bind is
  // overwritten, and binds without one are left as they are.
  if (BlankCell(fee)) return;
  for (auto& [name, value] : binds)
    if (name == QStringLiteral(":u") + kFeeColumn) value = QString::number(CellNonNegativeInt(fee, kFeeTitle));
}

FormEdit::Outcome UpdateByNo(SqlConnection& db, const QString& table, const Binds& binds, qint64 no,
                             const FormEdit::Loaded& over, const WriteCheck& check) {
  FormEdit::Values values;
  // mid(2) strips the ":u" prefix, e.g. ":uNAME" becomes column NAME.
  for (const auto& [name, value] : binds) values.emplace_back(name.mid(2), value);
  const FormEdit::Table declared = FormEdit::TableNamed(table);
  // With no check, the update runs without taking the lock.
  if (!check) return FormEdit::Update(db, declared, nullptr, over, no, values);
  // The lock is taken before check and released only after the update. This way the check and the
  // write happen under the same hold, and another writer taking this lock cannot come between
  // them.
  NamedLock lock(db, SqlConnection::KeyLockName(table));
  lock.take(30, QStringLiteral("%1: 다른 자리에서 저장하고 있어 저장하지 못했습니다 (잠금 시간 초과)").arg(table));
  check();
  const FormEdit::Outcome outcome = FormEdit::Update(db, declared, nullptr, over, no, values);
  lock.release();
  return outcome;
}

qint64 InsertWithNextNo(SqlConnection& db, const QString& table, const Binds& binds, const Binds& more,
                        const WriteCheck& check) {
  Binds cols;
  for (const auto& [name, value] : binds) cols.emplace_back(name.mid(2), value);
  // The `more` columns are already plain names and are appended after the converted binds.
  cols.insert(cols.end(), more.begin(), more.end());
  // With no check, the connection picks the next NO and inserts in one call.
  if (!check) return db.insertWithNextKey(table, QStringLiteral("NO"), cols);
  QStringList names;
  QVariantList row;
  for (const auto& [name, value] : cols) {
    names << name;
    row << value;
  }
  // The inserter is made before check runs, so check happens under the table's key lock, as
  // WriteCheck requires.
  KeyedInserter insert(db, table, QStringLiteral("NO"), names);
  check();
  return insert.insert(row);
}

}  // namespace AdminShared
