/*
 * Reads and writes the school register table for the login office. The list and the one-school
 * load both filter by office and show any stored password only as a fixed mask, while add and
 * update seal a typed password with the station's portal key before storing it. Adds and updates
 * take a named lock per office and repeat the duplicate look under it, so a name or portal id that
 * appeared after the clerk was asked stops the write. Updates and deletes go through
 * FormEdit::Save over the state read at load time. PortalAccountOf opens a sealed password, or
 * seals one still kept in clear.
 */
#include "stock/DlsMngLogic.h"

#include <optional>

#include "app/FormEdit.h"
#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "app/SameRow.h"
#include "platform/AppError.h"
#include "platform/SecretBox.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace DlsMng {

// After NO, the thirteen titles follow ListSchools' selected columns one for one, from school to
// idx.
const QStringList& Titles() {
  static const QStringList t = {
      QStringLiteral("NO"),       QStringLiteral("거래처"),   QStringLiteral("전화번호"), QStringLiteral("담당자"),
      QStringLiteral("담당자전화"), QStringLiteral("결제담당자"), QStringLiteral("용지칸수"), QStringLiteral("띠라벨"),
      QStringLiteral("거래구분"), QStringLiteral("사용프로그램"), QStringLiteral("지역"),   QStringLiteral("아이디"),
      QStringLiteral("비밀번호"), QStringLiteral("idx")};
  return t;
}

const QStringList& PanelColumns() {
  // As the edit declaration names them: what a save writes is what the panel loaded.
  static const QStringList c = FormEdit::Columns(FormEdit::Table::Schools);
  // A function-local static: the list is built on first use and the returned reference stays
  // valid.
  return c;
}

const QStringList& SchoolTypes() {
  static const QStringList t = {QStringLiteral("초등학교"), QStringLiteral("중  학  교"), QStringLiteral("고등학교")};
  return t;
}

const QStringList& Programs() {
  // It has a single entry, so the panel combo starting at index 0 always shows it.
  static const QStringList p = {QStringLiteral("D  L  S")};
  return p;
}

const QStringList& Regions() {
  static const QStringList r = {QStringLiteral("서울"), QStringLiteral("경기"), QStringLiteral("충북"),
                                QStringLiteral("충남"), QStringLiteral("경북"), QStringLiteral("경남"),
                                QStringLiteral("전북"), QStringLiteral("전남"), QStringLiteral("제주")};
  return r;
}

// The one text shown in place of any stored password, in the list and in the panel.
QString PasswordMask() { return QStringLiteral("********"); }

namespace {

// An empty stored password stays empty, so the clerk can tell no password from a hidden one.
QString Masked(const QString& stored) { return stored.isEmpty() ? QString() : PasswordMask(); }

// Trimmed before conversion, so ' 12 ' binds as 12.
int IdxOf(const QString& idx) { return StrToInt(Trim(idx)); }

// The school's key, for " idx = :idx"; the office's condition comes from the office declaration.
Binds IdxBind(const QString& idx) { return {{QStringLiteral(":idx"), IdxOf(idx)}}; }

// " and officecode = :officecode " of the login office, for a list or a look at a school.
QString OwnSchools(const TLoginContext& login, Binds& binds) {
  return OfficeTables::Condition(OfficeTables::Scope::LoginOffice, login, QStringLiteral("DLSMng"), binds);
}

// The values as the statements store them: trimmed texts, the memo as typed, the password sealed.
Binds Stored(const ColumnValues& values, const QByteArray& key, bool withPassword) {
  Binds binds;
  // Only the panel's columns are bound, each as ':' plus its name. When withPassword is false
  // dls_pass is left out entirely, so an update with a blank password field binds no password.
  for (const QString& column : PanelColumns()) {
    const QString v = values.value(column);
    if (column == QStringLiteral("dls_pass")) {
      // The password is trimmed, then sealed with the given key.
      if (withPassword) binds.emplace_back(QStringLiteral(":dls_pass"), BindText(SecretBox::Seal(Trim(v), key)));
    } else {
      // Every other column is trimmed except the memo bigo, which keeps its leading and trailing
      // blanks.
      binds.emplace_back(QStringLiteral(":") + column, BindText(column == QStringLiteral("bigo") ? v : Trim(v)));
    }
  }
  return binds;
}

}  // namespace

Rows ListSchools(SqlConnection& db, const TLoginContext& login) {
  Binds b;
  const QString own = OwnSchools(login, b);
  // 'where 1=1' lets the office condition start with ' and'. The order by idx lists schools in the
  // order their keys were assigned.
  Rows rows = db.rows(QStringLiteral("select school, tel, damdangja, damdang_tel, kyuljae_damdangja, yonggikansu, "
                                     "tirabel, gauraegubun, use_program, jiyuek, dls_id, dls_pass, idx "
                                     " from DLSMng where 1=1") +
                          own + QStringLiteral(" order by idx "),
                      b);
  // The row values start at school, so the password sits at kDlsPass - kSchool. Every password,
  // sealed or clear, is replaced by the mask or by empty text before it reaches the grid.
  for (Row& r : rows) r[kDlsPass - kSchool] = Masked(r[kDlsPass - kSchool]);
  return rows;
}

ColumnValues LoadSchool(SqlConnection& db, const TLoginContext& login, const QString& idx, FormEdit::Loaded* loaded) {
  Binds b = IdxBind(idx);
  const QString own = OwnSchools(login, b);
  // Selects the panel's columns, then idx, then FormEdit's loaded-state columns. TakeLoaded is
  // given the panel column count to find the latter in the row.
  Rows rows = db.rows(QStringLiteral("select ") + PanelColumns().join(QStringLiteral(", ")) + QStringLiteral(", idx, ") +
                                FormEdit::LoadedColumns(FormEdit::Table::Schools) +
                                QStringLiteral(" from DLSMng where idx = :idx") + own,
                            b);
  // No row means no school of this office has that idx. The empty result tells the window not to
  // load, and *loaded is left untouched.
  if (rows.isEmpty()) return {};
  const FormEdit::Loaded read = FormEdit::TakeLoaded(rows.first(), PanelColumns().size());
  if (loaded) *loaded = read;
  ColumnValues v = ValuesOf(PanelColumns(), rows.first());
  // A stored password reaches the panel only as the mask, or as empty text.
  v[QStringLiteral("dls_pass")] = Masked(v.value(QStringLiteral("dls_pass")));
  return v;
}

QString NoSchoolNameText() { return QStringLiteral("거래처명을 입력해주세요."); }

namespace {
// The school's probe under a school table's declaration.
bool FoundBy(SqlConnection& db, const TLoginContext& login, SameRow::Table table, const QString& value,
             const QString& self) {
  const SameRow::Rule& rule = SameRow::Of(table);
  // One probe carries the value, and self is the school's own idx on update or empty on add.
  const SameRow::Found found = SameRow::Look(db, rule, login.OfficeCode, {SameRow::Probe{{value}, {}, self}});
  return !found.stored().isEmpty();
}

// Stations storing schools of one office take turns, so that the look at what it holds stays true until
// this school is in.
void TakeTurn(NamedLock& lock) {
  // Waiting for the turn is bounded by the 60 given here, with the text the clerk sees when
  // another station holds it.
  lock.take(60, QStringLiteral("다른 자리에서 거래처를 저장하는 중입니다. 잠시 뒤 다시 저장해 주십시오."));
}

// Whether the office's schools now share with these values what the clerk was not asked about.
bool SameMeanwhile(SqlConnection& db, const TLoginContext& login, const ColumnValues& values, const QString& self,
                   const SameSchool& seen) {
  const SameSchool now = SameSchools(db, login, values, self);
  // Only matches that are new since the question count. For example, seen {byName true, byId
  // false} and now {true, true} gives true, but now {true, false} gives false.
  return (now.byName && !seen.byName) || (now.byId && !seen.byId);
}
}  // namespace

SameSchool SameSchools(SqlConnection& db, const TLoginContext& login, const ColumnValues& values, const QString& self) {
  SameSchool same;
  same.byName = FoundBy(db, login, SameRow::Table::Schools, values.value(QStringLiteral("school")), self);
  // An empty id is no key: schools without one are told apart by their names.
  same.byId = FoundBy(db, login, SameRow::Table::SchoolLogins, values.value(QStringLiteral("dls_id")), self);
  return same;
}

QString SameSchoolQuestion(const ColumnValues& values, const SameSchool& same, const QString& verb) {
  QStringList how;
  // Each match adds its rule's key text, so a match by both name and id gives two, joined by ', '.
  if (same.byName) how << SameRow::Of(SameRow::Table::Schools).byKey;
  if (same.byId) how << SameRow::Of(SameRow::Table::SchoolLogins).byKey;
  const QString school = Trim(values.value(QStringLiteral("school")));
  const QString id = Trim(values.value(QStringLiteral("dls_id")));
  // When an id is typed, the school is named with its id in parentheses: school 'A' with id 'x1'
  // appears as 'A (x1)'. verb is the action word placed into the question.
  return QStringLiteral("%1 이미 저장된 거래처가 있습니다: %2\r\n그래도 %3하시겠습니까?")
      .arg(how.join(QStringLiteral(", ")), id.isEmpty() ? school : QStringLiteral("%1 (%2)").arg(school, id), verb);
}

QString AddedMeanwhileText() {
  return QStringLiteral("그 사이에 다른 자리에서 같은 거래처를 추가했습니다. 추가하지 않았습니다.\r\r조회한 뒤 확인해 주세요.");
}

QString ChangedMeanwhileText() {
  return QStringLiteral("그 사이에 다른 자리에서 같은 거래처를 저장했습니다. 수정하지 않았습니다.\r\r조회한 뒤 확인해 주세요.");
}

qint64 AddSchool(SqlConnection& db, const TLoginContext& login, ColumnValues values, PortalKey::Station& station,
                 std::optional<SameSchool> sameSeen, FormEdit::Loaded* loaded) {
  // Checked again here, so a blank name throws whichever caller adds the school.
  if (Trim(values.value(QStringLiteral("school"))).isEmpty()) throw AppError(NoSchoolNameText());
  // One lock per office, named by a fixed prefix plus at most 40 characters of the office code.
  NamedLock lock(db, QStringLiteral("folioark_dls_") + login.OfficeCode.left(40));
  TakeTurn(lock);
  // The duplicate look is redone under the lock. A caller that passes no sameSeen skips it.
  if (sameSeen && SameMeanwhile(db, login, values, {}, *sameSeen)) throw AppError(AddedMeanwhileText());
  std::optional<PortalKey::Sealing> sealing;
  // A sealing is opened only for a non-blank password, so the station's key is needed only then.
  if (!Trim(values.value(QStringLiteral("dls_pass"))).isEmpty()) sealing.emplace(db, station);
  Binds binds = Stored(values, sealing ? sealing->key() : QByteArray(), true);
  binds.emplace_back(QStringLiteral(":officecode"), BindText(login.OfficeCode));
  db.exec(QStringLiteral("insert into DLSMng ( dls_id, dls_pass, school, tel, fax, damdangja, damdang_tel, "
                         "kyuljae_damdangja, yonggikansu, tirabel, regnumprint, gauraegubun, use_program, jiyuek, "
                         "zipcode, juso, bigo,officecode)  values (:dls_id, :dls_pass, :school, :tel, :fax, "
                         ":damdangja, :damdang_tel, :kyuljae_damdangja,  :yonggikansu, :tirabel, :regnumprint, "
                         ":gauraegubun, :use_program, :jiyuek, :zipcode, :juso, :bigo, :officecode) "),
          binds);
  // last_insert_id is read on the same connection right after the insert, while the office's turn
  // is still held.
  const qint64 idx = db.scalar(QStringLiteral("select last_insert_id()")).toLongLong();
  // The sealing is finished only after the row holding the sealed password is in.
  if (sealing) sealing->done();
  // Read in the office's turn, before another station's edit could come between.
  if (loaded) *loaded = FormEdit::StoredNow(db, FormEdit::Table::Schools, QString::number(idx), &login);
  lock.release();
  return idx;
}

FormEdit::Written UpdateSchool(SqlConnection& db, const TLoginContext& login, const QString& idx, ColumnValues values,
                               PortalKey::Station& station, FormEdit::Loaded& loaded, const FormEdit::Ask& ask,
                               std::optional<SameSchool> sameSeen) {
  // Without a name the school could not be told apart, so blank is refused before any check or
  // question.
  if (Trim(values.value(QStringLiteral("school"))).isEmpty()) throw AppError(NoSchoolNameText());
  OfficeTables::RefuseOthers(db, login, QStringLiteral("DLSMng"), {idx}, QStringLiteral("수정"));
  // Decided once, outside the save callback. A blank password field means the update binds no
  // password and opens no sealing.
  const bool newPassword = !Trim(values.value(QStringLiteral("dls_pass"))).isEmpty();
  // The lock, the duplicate look and the sealing all happen inside the callback, so they run only
  // when Save calls it to write.
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    // The office's turn first, then the key's, as the add takes them.
    NamedLock lock(db, QStringLiteral("folioark_dls_") + login.OfficeCode.left(40));
    TakeTurn(lock);
    // The school's own idx is passed as self, as the window passed loadedIdx_ when it asked.
    if (sameSeen && SameMeanwhile(db, login, values, Trim(idx), *sameSeen)) throw AppError(ChangedMeanwhileText());
    std::optional<PortalKey::Sealing> sealing;
    if (newPassword) sealing.emplace(db, station);
    // Values go through Stored, so an update writes what an add would, and it writes only over the
    // state that Save hands in.
    const FormEdit::Outcome outcome =
        FormEdit::Update(db, FormEdit::Table::Schools, &login, over, IdxOf(idx),
                         FormEdit::ValuesOf(Stored(values, sealing ? sealing->key() : QByteArray(), newPassword)));
    if (sealing) sealing->done();
    lock.release();
    return outcome;
  });
}

FormEdit::Written DeleteSchool(SqlConnection& db, const TLoginContext& login, const QString& idx,
                               FormEdit::Loaded& loaded, const FormEdit::Ask& ask) {
  OfficeTables::RefuseOthers(db, login, QStringLiteral("DLSMng"), {idx}, QStringLiteral("삭제"));
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    // Delete takes no lock and makes no duplicate look: only the state read at load time is
    // compared.
    return FormEdit::Delete(db, FormEdit::Table::Schools, &login, over, IdxOf(idx));
  });
}

PortalAccount PortalAccountOf(SqlConnection& db, const TLoginContext& login, const QString& idx,
                              PortalKey::Station& station, FormEdit::Loaded* shown) {
  // The action word here is the use of the account, checked before the school is read.
  OfficeTables::RefuseOthers(db, login, QStringLiteral("DLSMng"), {idx}, QStringLiteral("사용"));
  Binds found = IdxBind(idx);
  const QString own = OwnSchools(login, found);
  // Only region, id and password are read, and the row must also belong to the login office.
  const Rows rows = db.rows(QStringLiteral("select jiyuek, dls_id, dls_pass from DLSMng  where idx = :idx") + own, found);
  if (rows.isEmpty()) throw AppError(QStringLiteral("선택한 거래처가 없습니다 (다른 곳에서 삭제되었습니다)."));
  const Row& r = rows.first();
  // Only a sealed password is opened with the station's key; a clear one is passed on as stored.
  const bool sealed = SecretBox::IsSealed(r.value(2));
  PortalAccount a{r.value(0), r.value(1),
                  sealed ? SecretBox::Open(r.value(2), PortalKey::ForOpening(db, station)) : r.value(2), {}};
  // A non-empty password still in clear is sealed in place on first use. An empty or already
  // sealed one leaves the row unwritten.
  if (!a.password.isEmpty() && !sealed) {
    std::optional<PortalKey::Sealing> sealing;
    try {
      // Opening a sealing can throw AppError. Its message becomes the notice, and the clear
      // password is still returned.
      sealing.emplace(db, station);
    } catch (const AppError& e) {
      // The password the old register kept in clear still logs in; it stays clear until a station with
      // the installation's key opens it.
      a.notice = e.message();
      return a;
    }
    Binds binds = IdxBind(idx);
    const QString office = OfficeTables::WriteCondition(login, QStringLiteral("DLSMng"), binds);
    // The sealed text is both written and, when the write lands, handed to the panel's loaded
    // state.
    const QString sealed = SecretBox::Seal(a.password, sealing->key());
    binds.emplace_back(QStringLiteral(":sealed"), sealed);
    binds.emplace_back(QStringLiteral(":clear"), r.value(2));
    // Only the clear value read above is replaced: a password changed meanwhile stays, also one changed in
    // letter case or trailing blanks only, which the column's collation would call equal.
    // A form of this station that holds the school takes the sealed password as the same one.
    FormEdit::OwnWrite sealedWrite(db, FormEdit::Table::Schools, QStringLiteral("포털 비밀번호 봉인"));
    // before and after bracket the single update, naming the idx and the dls_pass column it
    // touches.
    sealedWrite.before({idx}, {QStringLiteral("dls_pass")});
    // The binary cast makes the match byte for byte. The row counts as replaced only when the
    // update changed a row; a password changed since the read matches nothing.
    const bool replaced =
        db.exec(QStringLiteral("update DLSMng set dls_pass = :sealed  where idx = :idx and cast(dls_pass as binary) "
                               "= cast(:clear as binary)") +
                    office,
                binds) > 0;
    sealedWrite.after();
    // The sealing is finished even when no row was replaced.
    sealing->done();
    // The panel's loaded state changes from the clear value to the sealed one only when this write
    // landed and the caller passed it.
    if (replaced && shown)
      FormEdit::ReplaceOwnValue(*shown, FormEdit::Table::Schools, idx, QStringLiteral("dls_pass"), r.value(2), sealed);
  }
  return a;
}

}  // namespace DlsMng
