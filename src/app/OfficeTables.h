#pragma once
// The tables whose rows belong to an office, the column that names the office, and the rules every
// window keeps with them, in one place: a clerk's lists, updates and deletes keep to the login office
// (or the second office the table names), a row of another office is refused by name, and an office's
// code ties every one of these tables, so that it changes or goes with all of them or not at all.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "app/GlobalVar.h"
#include "platform/SqlConnection.h"

class Grid;

namespace OfficeTables {

struct Table {
  QString name;          // as the schema names it
  QString officeColumn;  // the office that owns a row
  QString key;           // the key a grid or panel names a row by
  QString rowName;       // the column that tells a clerk which row it is
  QString caption;       // what its rows are, in the clerk's words
  // A second office that may reach a row, and why; empty where none may.
  QString secondColumn;
  QString secondWhy;
  // Rows its writers stored without an office belong to none: every office may correct them. The maker's
  // rows are its own, as any office's are.
  bool sharedRows = false;
  // Rows without an office are stored by design (the writers that set none); elsewhere such a row is
  // one that lost its office.
  bool emptyOfficeAllowed = false;
  // Kept by the administration consoles (admin level 9), which administer every office's rows: no clerk
  // of an office changes them, and their lists show each row's office.
  bool administered = false;
};

// Every table an office owns. The office table itself (FOLIOARK_USER) is where the code lives, not
// one of them.
const std::vector<Table>& All();
// The declared table; AppError for a name that is not declared (a statement that must not be built).
const Table& Of(const QString& table);

// A table whose rows carry no office of their own but belong to the office of a row of another
// declared table (a project's lists belong to the project's office).
struct OwnedThrough {
  QString name;
  QString column;        // names the owning row
  QString owner;         // the declared table that holds it
  QString ownerColumn;
};
const std::vector<OwnedThrough>& Through();

// Which rows a statement reaches.
enum class Scope {
  Scoped,       // the login office's rows; every office's for the maker's office (lists only)
  LoginOffice,  // the login office's rows, the maker's office too
  AllOffices,   // no office condition: a list a Part means to show every office
};
// True for the maker's own office, which the scoped lists do not limit.
bool SeesEveryOffice(const QString& officeCode);

// " and <alias>.<office column> = <param> " bound to the login office, or the empty text where the
// scope asks for none. alias may be empty.
QString Condition(Scope scope, const TLoginContext& login, const QString& table, Binds& binds,
                  const QString& alias = {}, const QString& param = QStringLiteral(":officecode"));
// The same for a statement whose values are bound in order to "?": " and <alias>.<office column> = ? ", the
// login office appended to values (the statement's values before the condition's place must be in already).
QString Condition(Scope scope, const TLoginContext& login, const QString& table, QVariantList& values,
                  const QString& alias = {});
// The same over the table's second column (a list of the rows a second office may reach).
QString SecondCondition(Scope scope, const TLoginContext& login, const QString& table, Binds& binds,
                        const QString& alias = {}, const QString& param = QStringLiteral(":secondoffice"));
// The condition of a clerk's update or delete: the login office's rows, those of no office where the table
// has such rows, and the rows its second column names for the login office. The maker's office too keeps
// to its own rows here, and its rows are another office's to every other office.
QString WriteCondition(const TLoginContext& login, const QString& table, Binds& binds, const QString& alias = {},
                       const QString& param = QStringLiteral(":officecode"));

// A row a clerk reached by a tick or a key that belongs to another office.
struct OtherRow {
  int at = 0;      // index into the keys asked about
  QString key;
  QString name;    // the row's rowName column
  QString office;
};
// Among the row keys (texts; one that is no number or names no row is left out), the rows a clerk of the
// login office may not change.
std::vector<OtherRow> OthersAmong(SqlConnection& db, const TLoginContext& login, const QString& table,
                                  const QStringList& keys);
// "다른 업체의 <caption>은(는) <verb>할 수 없습니다. 아무것도 <verb>하지 않았습니다: ..." naming each row by its
// label (labels[at], as the clerk counts rows, where given), key, name and office.
QString OthersText(const QString& table, const std::vector<OtherRow>& rows, const QString& verb,
                   const QStringList& labels = {});
// Throws AppError(OthersText) when any of the keys names another office's row.
void RefuseOthers(SqlConnection& db, const TLoginContext& login, const QString& table, const QStringList& keys,
                  const QString& verb, const QStringList& labels = {});
// The same for the ticked rows of a grid, their keys in keyColumn, each named "N행" as the clerk counts rows.
void RefuseOthersTicked(SqlConnection& db, const TLoginContext& login, const QString& table, const Grid& grid,
                        int keyColumn, const QString& verb);

// ---- the office code as the key of every declared table ----
struct Held {
  QString table;
  QString column;
  QString caption;
  qint64 rows = 0;
};
// The rows each declared table holds under the code (each office column, the second ones too), the
// tables holding none left out; without the tables in `leaving`.
std::vector<Held> HeldUnder(SqlConnection& db, const QString& code, const QStringList& leaving = {});
// "주문건(OrderDetailMng_2.odofficecode) 12건, 재고 도서(VorevAro.officecode) 3건".
QString HeldText(const std::vector<Held>& held);
qint64 RowsOf(const std::vector<Held>& held);

}  // namespace OfficeTables
