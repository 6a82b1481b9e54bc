#pragma once
// The school register without widgets. Portal passwords are stored sealed with the installation's
// key (PortalKey) and never leave this file in the clear except for the portal login itself.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/FormEdit.h"
#include "app/Panel.h"
#include "platform/Rows.h"
#include "stock/PortalKey.h"

class SqlConnection;
struct TLoginContext;

namespace DlsMng {

enum Column {
  kNo = 0, kSchool, kTel, kDamdangja, kDamdangTel, kKyuljae, kYonggikansu, kTirabel, kGauraegubun, kUseProgram,
  kJiyuek, kDlsId, kDlsPass, kIdx, kColumnCount
};
const QStringList& Titles();
// The edit panel's columns, in the order of the statements.
const QStringList& PanelColumns();
const QStringList& SchoolTypes();
const QStringList& Programs();
const QStringList& Regions();

// What a stored password shows as, in the list and in the password box.
QString PasswordMask();

// The login office's schools as grid rows from column kSchool, by idx; passwords as the mask.
Rows ListSchools(SqlConnection& db, const TLoginContext& login);
// One school of the login office by its idx text, its password as the mask; empty when there is none. With
// loaded, the school as this read found it, which a save from the panel writes over.
ColumnValues LoadSchool(SqlConnection& db, const TLoginContext& login, const QString& idx,
                        FormEdit::Loaded* loaded = nullptr);

// What makes a school the same as another of the office: its name, and its portal id where it has one
// (the declarations of the school tables). Which of them another stored school shares with these values;
// self is the idx of the school being edited, which is never its own twin.
struct SameSchool {
  bool byName = false;
  bool byId = false;
  bool any() const { return byName || byId; }
  bool operator==(const SameSchool&) const = default;
};
SameSchool SameSchools(SqlConnection& db, const TLoginContext& login, const ColumnValues& values,
                       const QString& self = {});
// What the window asks before storing such a school: `verb` is "추가" or "수정".
QString SameSchoolQuestion(const ColumnValues& values, const SameSchool& same, const QString& verb);
// The refusal of a school without name, and of an add or an edit when another station stored the same
// school meanwhile.
QString NoSchoolNameText();
QString AddedMeanwhileText();
QString ChangedMeanwhileText();
// Adds a school of the login office, its password sealed with the installation's key as the station
// holds it (PortalKey::Sealing: a station without it stores nothing); returns its idx. A school needs its
// name. With sameSeen (the SameSchools the clerk was asked about), the office's schools are looked at
// again under the office's lock, and a school added like it meanwhile refuses the add. With loaded, the
// school as stored, which the panel now shows.
qint64 AddSchool(SqlConnection& db, const TLoginContext& login, ColumnValues values, PortalKey::Station& station,
                 std::optional<SameSchool> sameSeen = std::nullopt, FormEdit::Loaded* loaded = nullptr);
// Updates the school idx of the login office, only over the school as the panel loaded it (FormEdit::Save:
// another station's change since is asked about, ask); an empty dls_pass keeps the stored password, a typed
// one is sealed as AddSchool seals it. Throws when no row of the office has that idx (naming the school when
// it is another office's), and for a school without name. With sameSeen, as AddSchool: another school made
// the same as this one meanwhile refuses the edit.
FormEdit::Written UpdateSchool(SqlConnection& db, const TLoginContext& login, const QString& idx, ColumnValues values,
                               PortalKey::Station& station, FormEdit::Loaded& loaded, const FormEdit::Ask& ask = {},
                               std::optional<SameSchool> sameSeen = std::nullopt);
// Deletes the school idx of the login office, only over the school as the panel loaded it (as UpdateSchool);
// throws when there is none (naming another office's, or the school deleted meanwhile).
FormEdit::Written DeleteSchool(SqlConnection& db, const TLoginContext& login, const QString& idx,
                               FormEdit::Loaded& loaded, const FormEdit::Ask& ask = {});

// What the portal login needs of a school.
struct PortalAccount {
  QString region, id, password;  // password in the clear
  QString notice;  // why a clear password was not sealed now (this station lacks the installation's key)
};
// The school idx of the login office with its password opened with the installation's key as the
// station holds it (a station without it is told where to get it). A row still holding a clear password
// gives it and is rewritten sealed, unless the station may not seal (notice says why). With shown (the
// school as this station's panel loaded it), the sealing of the clear password it loaded moves it on: the
// station's own sealing is no change its next save asks about.
PortalAccount PortalAccountOf(SqlConnection& db, const TLoginContext& login, const QString& idx,
                              PortalKey::Station& station, FormEdit::Loaded* shown = nullptr);

}  // namespace DlsMng
