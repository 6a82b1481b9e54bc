#pragma once
// What the administration consoles (accounts, offices and program users, sales notes, versions)
// have in common: the fixed choice lists, the masked password, the failure text, and the few
// widget rules they all follow.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "app/FormEdit.h"
#include "app/Panel.h"
#include "platform/SqlConnection.h"

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QGridLayout;
class QLineEdit;
class QWidget;
class Grid;

namespace AdminShared {

// The nine services, flags MENU1 .. MENU9 in this order.
const QStringList& ServiceNames();
// The admin levels the consoles offer (no "4") and the legend that explains all of them.
const QStringList& AdminLevels();
QString LevelLegend();
const QStringList& Grades();
const QStringList& ContractStates();
const QStringList& ContractUnits();
// The search fields of the account and office consoles, in combo order.
const QStringList& SearchFields();

// Shown in place of a stored password, whatever its length; an empty password shows empty.
inline const QString kPasswordMask = QStringLiteral("********");
QString MaskedPassword(const QString& stored);

// The consoles' one failure message for a save, add or delete: "\"" + error + "\" 오류 발생".
QString FailureText(const QString& error);
// The failure when a change reaches no row.
inline const QString kNothingToUpdate = QStringLiteral("수정할 대상이 없습니다.");
inline const QString kNothingToDelete = QStringLiteral("삭제할 대상이 없습니다.");
// An edit (or, `remove`, a delete) of a row the console itself deleted, its panel emptied since: named as
// deleted here, never elsewhere ("수정할 업체이(가) 없습니다: NO 7 「한빛」. 이 자리에서 삭제했습니다. 아무것도
// 저장하지 않았습니다.").
QString DeletedHereText(FormEdit::Table table, const FormEdit::Loaded& row, bool remove);
// An edit (`remove`: a delete) pressed with no row in the panel: kNothingToUpdate (kNothingToDelete), or, when the
// panel was emptied by the console's own delete of `deleted`, that row named as deleted here.
void SayNoRowLoaded(FormEdit::Table table, const FormEdit::Loaded& deleted, bool remove);

// The person fields the account and program-user panels must hold before a save, checked in order;
// the password only for a new row (an existing row keeps its stored one when the box is empty).
QString CheckPerson(const ColumnValues& values, bool isNew);
// ":u" + column binds of the columns' trimmed values.
Binds TrimmedBinds(const QStringList& columns, const ColumnValues& values);
// The monthly fee box ("월과금", column MONTHLY_PAY): empty, or a whole number of 0 or more, thousands grouped or
// not. The message when it is neither, else empty.
QString FeeProblem(const ColumnValues& values);
// The fee bound as the whole number it reads as ("1,000" is stored "1000"), so that every reader of
// the column, the fee total among them, counts it; an empty fee stays empty.
void BindFeeAsNumber(Binds& binds, const ColumnValues& values);
// A look that refuses a write by throwing AppError; it runs under the table's key lock, which every
// insert and checked update of the table takes, so no other station writes between it and the write.
using WriteCheck = std::function<void()>;
// Updates the row whose NO is no from ":u" + column binds, over the state `over` its form loaded
// (FormEdit::Update).
FormEdit::Outcome UpdateByNo(SqlConnection& db, const QString& table, const Binds& binds, qint64 no,
                             const FormEdit::Loaded& over, const WriteCheck& check = {});
// Inserts a row keyed largest NO plus one from ":u" + column binds and further plain columns.
qint64 InsertWithNextNo(SqlConnection& db, const QString& table, const Binds& binds, const Binds& more = {},
                        const WriteCheck& check = {});

// Today as "yyyymmdd", the registration date the consoles write.
QString Today();

// The service check list.
QListWidget* NewServiceList(QWidget* parent, int columns);
// Pairs the list's checks with MENU1 .. MENU9 ("y" ticked, empty text cleared) in a panel binding.
void BindServiceFlags(PanelBinding& panel, QListWidget* list);

// Listing grids: reset to one empty data row, read a cell.
Grid* NewListGrid(QWidget* parent, const QStringList& titles);
// A cell of the current row; empty when there is none.
QString CurrentCell(const Grid* grid, int column);

}  // namespace AdminShared
