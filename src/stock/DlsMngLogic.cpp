#include "stock/DlsMngLogic.h"

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "platform/SecretBox.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace DlsMng {

const QStringList& Titles() {
  static const QStringList t = {
      QStringLiteral("NO"),       QStringLiteral("거래처"),   QStringLiteral("전화번호"), QStringLiteral("담당자"),
      QStringLiteral("담당자전화"), QStringLiteral("결제담당자"), QStringLiteral("용지칸수"), QStringLiteral("띠라벨"),
      QStringLiteral("거래구분"), QStringLiteral("사용프로그램"), QStringLiteral("지역"),   QStringLiteral("아이디"),
      QStringLiteral("비밀번호"), QStringLiteral("idx")};
  return t;
}

const QStringList& PanelColumns() {
  static const QStringList c = {
      QStringLiteral("dls_id"),     QStringLiteral("dls_pass"),    QStringLiteral("school"),
      QStringLiteral("tel"),        QStringLiteral("fax"),         QStringLiteral("damdangja"),
      QStringLiteral("damdang_tel"), QStringLiteral("kyuljae_damdangja"), QStringLiteral("yonggikansu"),
      QStringLiteral("tirabel"),    QStringLiteral("regnumprint"), QStringLiteral("gauraegubun"),
      QStringLiteral("use_program"), QStringLiteral("jiyuek"),     QStringLiteral("zipcode"),
      QStringLiteral("juso"),       QStringLiteral("bigo")};
  return c;
}

const QStringList& SchoolTypes() {
  static const QStringList t = {QStringLiteral("초등학교"), QStringLiteral("중  학  교"), QStringLiteral("고등학교")};
  return t;
}

const QStringList& Programs() {
  static const QStringList p = {QStringLiteral("D  L  S")};
  return p;
}

const QStringList& Regions() {
  static const QStringList r = {QStringLiteral("서울"), QStringLiteral("경기"), QStringLiteral("충북"),
                                QStringLiteral("충남"), QStringLiteral("경북"), QStringLiteral("경남"),
                                QStringLiteral("전북"), QStringLiteral("전남"), QStringLiteral("제주")};
  return r;
}

QString PasswordMask() { return QStringLiteral("********"); }
QString PasswordKeySetting() { return QStringLiteral("portal/password_key"); }

namespace {

QString Masked(const QString& stored) { return stored.isEmpty() ? QString() : PasswordMask(); }

int IdxOf(const QString& idx) { return StrToInt(Trim(idx)); }

Binds OfficeAndIdx(const TLoginContext& login, const QString& idx) {
  return {{QStringLiteral(":officecode"), BindText(login.OfficeCode)}, {QStringLiteral(":idx"), IdxOf(idx)}};
}

// The values as the statements store them: trimmed texts, the memo as typed, the password sealed.
Binds Stored(const ColumnValues& values, const QByteArray& key, bool withPassword) {
  Binds binds;
  for (const QString& column : PanelColumns()) {
    const QString v = values.value(column);
    if (column == QStringLiteral("dls_pass")) {
      if (withPassword) binds.emplace_back(QStringLiteral(":dls_pass"), BindText(SecretBox::Seal(Trim(v), key)));
    } else {
      binds.emplace_back(QStringLiteral(":") + column, BindText(column == QStringLiteral("bigo") ? v : Trim(v)));
    }
  }
  return binds;
}

}  // namespace

Rows ListSchools(SqlConnection& db, const TLoginContext& login) {
  Rows rows = db.rows(QStringLiteral("select school, tel, damdangja, damdang_tel, kyuljae_damdangja, yonggikansu, "
                                     "tirabel, gauraegubun, use_program, jiyuek, dls_id, dls_pass, idx "
                                     " from DLSMng where officecode = :officecode order by idx "),
                      {{QStringLiteral(":officecode"), BindText(login.OfficeCode)}});
  for (Row& r : rows) r[kDlsPass - kSchool] = Masked(r[kDlsPass - kSchool]);
  return rows;
}

ColumnValues LoadSchool(SqlConnection& db, const TLoginContext& login, const QString& idx) {
  const Rows rows = db.rows(QStringLiteral("select ") + PanelColumns().join(QStringLiteral(", ")) +
                                QStringLiteral(" from DLSMng where officecode = :officecode and idx = :idx"),
                            OfficeAndIdx(login, idx));
  if (rows.isEmpty()) return {};
  ColumnValues v = ValuesOf(PanelColumns(), rows.first());
  v[QStringLiteral("dls_pass")] = Masked(v.value(QStringLiteral("dls_pass")));
  return v;
}

void AddSchool(SqlConnection& db, const TLoginContext& login, ColumnValues values, const QByteArray& key) {
  Binds binds = Stored(values, key, true);
  binds.emplace_back(QStringLiteral(":officecode"), BindText(login.OfficeCode));
  db.exec(QStringLiteral("insert into DLSMng ( dls_id, dls_pass, school, tel, fax, damdangja, damdang_tel, "
                         "kyuljae_damdangja, yonggikansu, tirabel, regnumprint, gauraegubun, use_program, jiyuek, "
                         "zipcode, juso, bigo,officecode)  values (:dls_id, :dls_pass, :school, :tel, :fax, "
                         ":damdangja, :damdang_tel, :kyuljae_damdangja,  :yonggikansu, :tirabel, :regnumprint, "
                         ":gauraegubun, :use_program, :jiyuek, :zipcode, :juso, :bigo, :officecode) "),
          binds);
}

void UpdateSchool(SqlConnection& db, const TLoginContext& login, const QString& idx, ColumnValues values,
                  const QByteArray& key) {
  const bool newPassword = !Trim(values.value(QStringLiteral("dls_pass"))).isEmpty();
  Binds binds = Stored(values, key, newPassword);
  for (auto& b : OfficeAndIdx(login, idx)) binds.push_back(b);
  db.execOne(QStringLiteral("update DLSMng set dls_id=:dls_id, ") +
                 (newPassword ? QStringLiteral("dls_pass=:dls_pass, ") : QString()) +
                 QStringLiteral("school=:school, tel=:tel, fax=:fax, damdangja=:damdangja, damdang_tel=:damdang_tel, "
                                "kyuljae_damdangja=:kyuljae_damdangja, yonggikansu=:yonggikansu, tirabel=:tirabel, "
                                "regnumprint=:regnumprint, gauraegubun=:gauraegubun, use_program=:use_program, "
                                "jiyuek=:jiyuek, zipcode=:zipcode, juso=:juso, bigo=:bigo "
                                " where officecode=:officecode and idx = :idx"),
             binds, QStringLiteral("수정할 거래처가 없습니다 (다른 곳에서 삭제되었습니다)."));
}

void DeleteSchool(SqlConnection& db, const TLoginContext& login, const QString& idx) {
  db.execOne(QStringLiteral("delete from DLSMng  where officecode=:officecode and idx = :idx"), OfficeAndIdx(login, idx),
             QStringLiteral("삭제할 거래처가 없습니다 (이미 삭제되었습니다)."));
}

PortalAccount PortalAccountOf(SqlConnection& db, const TLoginContext& login, const QString& idx,
                              const QByteArray& key) {
  const Rows rows = db.rows(QStringLiteral("select jiyuek, dls_id, dls_pass from DLSMng "
                                           " where officecode = :officecode and idx = :idx"),
                            OfficeAndIdx(login, idx));
  if (rows.isEmpty()) throw AppError(QStringLiteral("선택한 거래처가 없습니다 (다른 곳에서 삭제되었습니다)."));
  const Row& r = rows.first();
  PortalAccount a{r.value(0), r.value(1), SecretBox::Open(r.value(2), key)};
  if (!a.password.isEmpty() && !SecretBox::IsSealed(r.value(2))) {
    Binds binds = OfficeAndIdx(login, idx);
    binds.emplace_back(QStringLiteral(":sealed"), SecretBox::Seal(a.password, key));
    binds.emplace_back(QStringLiteral(":clear"), r.value(2));
    // Only the clear value read above is replaced: a password changed meanwhile stays.
    db.exec(QStringLiteral("update DLSMng set dls_pass = :sealed "
                           " where officecode = :officecode and idx = :idx and dls_pass = :clear"),
            binds);
  }
  return a;
}

}  // namespace DlsMng
