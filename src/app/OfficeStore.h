#pragma once
// Offices (FOLIOARK_USER), their program users (FOLIOARK_USER_PRG), their notes and the users'
// requests (FOLIOARK_Req_User), as the office console lists and writes them.
#include <QList>
#include <optional>
#include <vector>

#include "app/AdminShared.h"
#include "app/FormEdit.h"
#include "app/OfficeTables.h"

namespace OfficeStore {

// The office list's 23 columns and the program-user list's 12 columns, in list order, and their
// titles.
enum OfficeColumn {
  kOfficeNo, kOfficeCode, kOfficeDept, kOfficeZip, kOfficeAddress1, kOfficeAddress2, kOfficePhone, kOfficeGrade,
  kOfficeAdminLevel, kOfficeRegDate, kOfficeMonthlyPay, kOfficeMenu1, kOfficeMemo = kOfficeMenu1 + 9, kOfficeState,
  kOfficeContractUnit, kOfficeColumnCount
};
enum UserColumn {
  kUserNo, kUserId, kUserName, kUserPassword, kUserOfficeCode, kUserOfficeDept, kUserEmail, kUserHandphone,
  kUserToolName, kUserRegDate, kUserLastLogin, kUserRemark, kUserColumnCount
};
const QStringList& OfficeColumns();
const QStringList& UserColumns();
const QStringList& OfficeTitles();
const QStringList& UserTitles();

struct OfficeList {
  Rows rows;  // OfficeColumns() order
  qint64 totalPay = 0;      // sum of the listed offices' monthly fees
  FormEdit::LoadedRows loaded;  // each listed office as listed, by NO: what a save from the panel writes over
};

// The monthly fee as summed: a whole number ("1,000" too), anything else counts as 0.
qint64 PayValue(const QString& text);

// The search's own check: the message when the search may not run, else empty.
QString SearchCheck(int field, const QString& keyword, const QString& from, const QString& to);
// Offices, each once, in office-code order: matching the keyword in the search field (index into
// AdminShared::SearchFields()) and with a program user registered within the "yyyymmdd" range, each
// part only when given. An office without program users is listed unless a user's field is asked.
OfficeList Search(SqlConnection& db, int field, const QString& keyword, const QString& from, const QString& to);
// Offices in the given contract state, with program users or without.
OfficeList InState(SqlConnection& db, const QString& state);

// One office as the list shows it, by its key, with its state as listed (loaded); empty when there is none.
std::optional<Row> OfficeRow(SqlConnection& db, qint64 no, FormEdit::Loaded* loaded = nullptr);
// An office's program users, in UserColumns() order, the password masked; with loaded, each as listed.
Rows Users(SqlConnection& db, const QString& officeCode, FormEdit::LoadedRows* loaded = nullptr);
// One program user as the list shows it, by its key, with its state as listed (loaded); empty when there is
// none.
std::optional<Row> UserRow(SqlConnection& db, qint64 no, FormEdit::Loaded* loaded = nullptr);
// An office's notes, newest first: NO, INSDATE, HISTORY.
Rows Notes(SqlConnection& db, const QString& officeCode);
// Requests not yet dealt with first, then newest first: NO, Request, Regdate, Complete; with loaded, each
// request as listed, by NO.
Rows Requests(SqlConnection& db, FormEdit::LoadedRows* loaded = nullptr);
// Sets the request's 등록여부 to the clerk's choice, only over the request as its list showed it (listed;
// FormEdit::Save: another station's mark since is asked about, ask). Throws AppError when no request has
// that number.
FormEdit::Written SetRequestComplete(SqlConnection& db, const QString& no, const QString& complete,
                                     FormEdit::Loaded& listed, const FormEdit::Ask& ask = {});

// The first required value missing, or a fee that is no whole number (AdminShared::FeeProblem), as its
// message; empty when the office may be saved.
QString CheckOffice(const ColumnValues& values);
// Writes the panel over the office (REGDATE is never rewritten), only over the office as its panel loaded
// it (FormEdit::Save: another station's change since is asked about, ask); throws AppError when no row has
// the key,
// refuses a code another office holds (OfficeCodeTakenText) or a deleted office's rows still hold
// (OfficeCodeRetiredText), as InsertOffice does, and a new code for an office whose code any table that
// carries an office holds: its program users of any program, orders, stock, notes, records
// (OfficeCodeInUseText, naming them). All is looked at under the key lock of every office insert and
// checked update, which every program-user write takes too.
FormEdit::Written UpdateOffice(SqlConnection& db, qint64 no, const ColumnValues& values, FormEdit::Loaded& loaded,
                               const FormEdit::Ask& ask = {});
// Adds the office registered today with the largest key plus one; returns the key. An office code
// already stored is refused (OfficeCodeTakenText), also when another station stores it meanwhile, and so
// is the code of a deleted office whose rows stay (OfficeCodeRetiredText).
qint64 InsertOffice(SqlConnection& db, const ColumnValues& values);
QString OfficeCodeTakenText(const QString& code);
QString OfficeCodeInUseText(const QString& code, const std::vector<OfficeTables::Held>& held, const QString& wanted);
QString OfficeCodeRetiredText(const QString& code, const QString& deletedName,
                              const std::vector<OfficeTables::Held>& held);

// What deleting an office takes with it and what stays: its logins of every program, deleted with it,
// and the rows the other tables that carry an office hold under its code, which stay (its code is then
// kept from every other office while they do).
struct DeletePlan {
  qint64 no = 0;
  QString code, name;
  Rows logins;  // NO, ID, TOOLNAME, NAME
  std::vector<OfficeTables::Held> left;
};
// Read from the office row itself (not the panel). Throws AppError when no office has the key
// (FormEdit::GoneBeforeDeleteText, naming it by `name`, the office as the window shows it).
DeletePlan PlanDelete(SqlConnection& db, qint64 no, const QString& name = {});
// The question asked before the delete, the logins named and counted, what stays named; it ends with
// "선택한 아이디를 삭제할까요?.".
QString DeleteQuestion(const DeletePlan& plan);
// Deletes the office and exactly the logins the plan named, in one transaction under the office key
// lock; the code is retired when rows stay under it. Refused (LoginsChangedText) when the office's
// logins or code changed since the plan was read. A blank code deletes no program user. The office row
// goes only over the office as its panel loaded it (FormEdit::Save: another station's change since is
// asked about, ask, and nothing is deleted unless the clerk says 예).
FormEdit::Written DeleteOffice(SqlConnection& db, const DeletePlan& plan, FormEdit::Loaded& loaded,
                               const FormEdit::Ask& ask = {});
QString LoginsChangedText();

// The first required value missing, as its message. A new program user needs a password; an
// existing one keeps the stored password when none is typed.
QString CheckUser(const ColumnValues& values, bool isNew);
// The password as stored for a tool: this program's own rows ("S") keep a salted hash, the sibling
// programs' rows the text as typed, since those programs read it.
QString StoredPassword(const QString& toolName, const QString& typed);
// Writes the panel over the program user, only over the user as its panel loaded it (as UpdateOffice); an
// empty password keeps the stored one. Throws AppError when no row has the key.
FormEdit::Written UpdateUser(SqlConnection& db, qint64 no, const ColumnValues& values, FormEdit::Loaded& loaded,
                             const FormEdit::Ask& ask = {});
// Adds the program user registered today with the largest key plus one; returns the key.
qint64 InsertUser(SqlConnection& db, const ColumnValues& values);
// Both store a user of any program only under the code of a stored office (OfficeCodeUnknownText),
// looked at under the office table's key lock, which a change of an office's code takes too.
QString OfficeCodeUnknownText(const QString& code);
// Both refuse an ID that another row of the same program holds, also when another station stores it
// meanwhile.
QString UserIdTakenText(const QString& id);
// Deletes the program user, only over the user as its panel loaded it (as UpdateUser). Throws AppError
// when no row has the key (FormEdit::GoneBeforeDeleteText).
FormEdit::Written DeleteUser(SqlConnection& db, qint64 no, FormEdit::Loaded& loaded, const FormEdit::Ask& ask = {});

}  // namespace OfficeStore
