#include "app/OfficeStore.h"

#include <QSqlQuery>

#include "app/SameRow.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "app/PasswordHash.h"
#include "platform/TextUtil.h"

namespace {
// Search field index -> column of the joined office (A) and program-user (B) rows.
const QStringList kSearchColumns{"A.OFFICEDEPT", "A.OFFICECODE", "B.NAME", "B.ID"};

// The columns the panels write, as the edit declaration names them.
QStringList OfficeWritten() { return FormEdit::Columns(FormEdit::Table::Offices); }
QStringList UserWritten() { return FormEdit::Columns(FormEdit::Table::ProgramUsers); }

// The office list's columns, in the list's order.
const QString kOfficeListColumns = QStringLiteral(
    "A.NO, A.OFFICECODE, A.OFFICEDEPT, A.ZIP, A.ADDRESS1, A.ADDRESS2, A.PHONE,"
    " A.GRADE, A.ADMIN_LEVEL, A.REGDATE, A.MONTHLY_PAY, A.MENU1, A.MENU2, A.MENU3, A.MENU4, A.MENU5, A.MENU6,"
    " A.MENU7, A.MENU8, A.MENU9, A.MEMO, A.STATE, A.CONTRACT_UNIT");

// The program-user list's columns, in its order, with each user as listed.
QString UserSelect() {
  return QStringLiteral("select NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, EMAIL, HANDPHONE, TOOLNAME, PRG_REGDATE,"
                        " LASTLOGIN, REMARK, ") +
         FormEdit::LoadedColumns(FormEdit::Table::ProgramUsers) + QStringLiteral(" from FOLIOARK_USER_PRG");
}

OfficeStore::OfficeList listOffices(SqlConnection& db, const QString& conditions, const Binds& binds) {
  const QString& cols = kOfficeListColumns;
  // Every office, also one with no program user yet (its first user is made from its row); a condition
  // on the users keeps only offices with a user that meets it.
  const QString sql = QStringLiteral("select ") + cols + QStringLiteral(", ") +
                      FormEdit::LoadedColumns(FormEdit::Table::Offices, QStringLiteral("A")) +
                      QStringLiteral(" from FOLIOARK_USER A left join FOLIOARK_USER_PRG B on A.OFFICECODE = B.OFFICECODE") +
                      QStringLiteral(" where 1=1") + conditions + QStringLiteral(" group by ") + cols +
                      QStringLiteral(" order by A.OFFICECODE");
  OfficeStore::OfficeList list;
  list.rows = db.rows(sql, binds);
  list.loaded = FormEdit::TakeLoaded(list.rows, OfficeStore::kOfficeNo);
  for (const Row& row : list.rows) list.totalPay += OfficeStore::PayValue(row[OfficeStore::kOfficeMonthlyPay]);
  return list;
}

// Office values as written: the fee as the whole number it reads as.
Binds officeBinds(const ColumnValues& values) {
  Binds b = AdminShared::TrimmedBinds(OfficeWritten(), values);
  AdminShared::BindFeeAsNumber(b, values);
  return b;
}

// Refuses a code that another office (any but `self`) holds.
void refuseTakenCode(SqlConnection& db, const ColumnValues& values, qint64 self) {
  const QString code = Trim(values.value(QStringLiteral("OFFICECODE")));
  const SameRow::Found found = SameRow::Look(db, SameRow::Of(SameRow::Table::Offices), {},
                                             {SameRow::Probe{{code}, {}, self > 0 ? QString::number(self) : QString()}});
  if (!found.stored().isEmpty()) throw AppError(OfficeStore::OfficeCodeTakenText(code));
}

// Refuses a new code for an office whose code any table that carries an office holds: the code is what
// ties its users (of every program) and its orders, stock, notes and records to it. Moved, the rows would
// leave the programs and the sessions that still name the old code; left, an office saved later under the
// old code would take them over.
void refuseCodeChangeWhileHeld(SqlConnection& db, const ColumnValues& values, qint64 self) {
  const QString code = Trim(values.value(QStringLiteral("OFFICECODE")));
  // Compared as the login and every window compare an office's code with the rows'.
  const QVariant stored = db.scalar(QStringLiteral("select OFFICECODE from FOLIOARK_USER where NO = :self and OFFICECODE <> :code"),
                                    {{":self", self}, {":code", code}});
  if (!stored.isValid()) return;
  const std::vector<OfficeTables::Held> held = OfficeTables::HeldUnder(db, stored.toString());
  if (!held.empty()) throw AppError(OfficeStore::OfficeCodeInUseText(stored.toString(), held, code));
}

// Refuses the code of a deleted office while rows stay under it; once none does, the code is free again.
void refuseRetiredCode(SqlConnection& db, const ColumnValues& values) {
  const QString code = Trim(values.value(QStringLiteral("OFFICECODE")));
  const Rows retired = db.rows(QStringLiteral("select OFFICEDEPT from OfficeCodeRetired where OFFICECODE = :code"),
                               {{":code", code}});
  if (retired.isEmpty()) return;
  const std::vector<OfficeTables::Held> held = OfficeTables::HeldUnder(db, code);
  if (!held.empty()) throw AppError(OfficeStore::OfficeCodeRetiredText(code, retired[0].value(0), held));
  db.exec(QStringLiteral("delete from OfficeCodeRetired where OFFICECODE = :code"), {{":code", code}});
}

// Refuses a program user under a code no office holds: an office saved later under it would give the
// user its level. Runs under the office table's key lock.
void refuseUnknownOffice(SqlConnection& db, const ColumnValues& values) {
  const QString code = Trim(values.value(QStringLiteral("OFFICECODE")));
  if (db.scalar(QStringLiteral("select count(*) from FOLIOARK_USER where OFFICECODE = :code"), {{":code", code}}).toInt() == 0)
    throw AppError(OfficeStore::OfficeCodeUnknownText(code));
}

// The office table's key lock, which every office insert, checked office update and program-user write
// takes first.
class OfficeLock {
 public:
  explicit OfficeLock(SqlConnection& db) : lock_(db, SqlConnection::KeyLockName(QStringLiteral("FOLIOARK_USER"))) {
    lock_.take(30, QStringLiteral("FOLIOARK_USER: 다른 자리에서 저장하고 있어 저장하지 못했습니다 (잠금 시간 초과)"));
  }
  void release() { lock_.release(); }

 private:
  NamedLock lock_;
};

// Refuses an ID that another row of the same program (any but `self`) holds: login finds a person by
// ID and program, and two such rows would each log in with their own password.
void refuseTakenId(SqlConnection& db, const ColumnValues& values, qint64 self) {
  const QString id = Trim(values.value(QStringLiteral("ID")));
  const SameRow::Found found =
      SameRow::Look(db, SameRow::Of(SameRow::Table::ProgramUsers), {},
                    {SameRow::Probe{{values.value(QStringLiteral("TOOLNAME")), id}, {},
                                    self > 0 ? QString::number(self) : QString()}});
  if (!found.stored().isEmpty()) throw AppError(OfficeStore::UserIdTakenText(id));
}

// Program-user values as written: the password hashed or plain by tool, or left out when none typed.
Binds userBinds(const ColumnValues& values, bool keepEmptyPassword) {
  Binds b;
  const QString tool = Trim(values.value(QStringLiteral("TOOLNAME")));
  for (const QString& col : UserWritten()) {
    QString v = Trim(values.value(col));
    if (col == u"PASSWORD") {
      if (v.isEmpty() && keepEmptyPassword) continue;
      v = OfficeStore::StoredPassword(tool, v);
    }
    b.emplace_back(QStringLiteral(":u") + col, BindText(v));
  }
  return b;
}
}  // namespace

namespace OfficeStore {

const QStringList& OfficeColumns() {
  static const QStringList cols{"NO",        "OFFICECODE", "OFFICEDEPT", "ZIP",   "ADDRESS1",   "ADDRESS2",
                                "PHONE",     "GRADE",      "ADMIN_LEVEL", "REGDATE", "MONTHLY_PAY", "MENU1",
                                "MENU2",     "MENU3",      "MENU4",      "MENU5", "MENU6",      "MENU7",
                                "MENU8",     "MENU9",      "MEMO",       "STATE", "CONTRACT_UNIT"};
  return cols;
}

const QStringList& OfficeTitles() {
  static const QStringList t{"NO", QStringLiteral("업체코드"), QStringLiteral("업체명"), QStringLiteral("우편번호"),
                             QStringLiteral("주소1"), QStringLiteral("주소2"), QStringLiteral("전화번호"),
                             QStringLiteral("업체구분"), QStringLiteral("레벨"), QStringLiteral("등록일"),
                             QStringLiteral("월관리비"), "MENU1", "MENU2", "MENU3", "MENU4", "MENU5", "MENU6",
                             "MENU7", "MENU8", "MENU9", QStringLiteral("메모"), QStringLiteral("계약상태"), ""};
  return t;
}

const QStringList& UserTitles() {
  static const QStringList t{"NO", QStringLiteral("아이디"), QStringLiteral("사용자명"), QStringLiteral("패스"),
                             QStringLiteral("업체코드"), QStringLiteral("업체명"), QStringLiteral("메일"),
                             QStringLiteral("핸드폰"), QStringLiteral("프로그램"), QStringLiteral("프로그램등록일"),
                             QStringLiteral("마지막접속일"), QStringLiteral("메모")};
  return t;
}

const QStringList& UserColumns() {
  static const QStringList cols{"NO",        "ID",       "NAME",     "PASSWORD",    "OFFICECODE", "OFFICEDEPT",
                                "EMAIL",     "HANDPHONE", "TOOLNAME", "PRG_REGDATE", "LASTLOGIN",  "REMARK"};
  return cols;
}

qint64 PayValue(const QString& text) {
  int v = 0;
  return TryGroupedInt(text, v) ? v : 0;
}

QString SearchCheck(int field, const QString& keyword, const QString& from, const QString& to) {
  if (field < 0 || field >= kSearchColumns.size()) return QStringLiteral("검색항목을 선택");
  if (Trim(keyword).isEmpty() && Trim(from).isEmpty() && Trim(to).isEmpty())
    return QStringLiteral("최소한 1곳에 검색키워드 입력");
  return {};
}

OfficeList Search(SqlConnection& db, int field, const QString& keyword, const QString& from, const QString& to) {
  QString cond;
  Binds b;
  if (!Trim(keyword).isEmpty() && field >= 0 && field < kSearchColumns.size()) {
    cond += QStringLiteral(" and %1 like :kw").arg(kSearchColumns[field]);
    b.emplace_back(QStringLiteral(":kw"), u'%' + Trim(keyword) + u'%');
  }
  if (!Trim(from).isEmpty()) {
    cond += QStringLiteral(" and B.PRG_REGDATE >= :fromDate");
    b.emplace_back(QStringLiteral(":fromDate"), Trim(from));
  }
  if (!Trim(to).isEmpty()) {
    cond += QStringLiteral(" and B.PRG_REGDATE <= :toDate");
    b.emplace_back(QStringLiteral(":toDate"), Trim(to));
  }
  return listOffices(db, cond, b);
}

OfficeList InState(SqlConnection& db, const QString& state) {
  return listOffices(db, QStringLiteral(" and A.STATE = :state"), {{QStringLiteral(":state"), state}});
}

std::optional<Row> OfficeRow(SqlConnection& db, qint64 no, FormEdit::Loaded* loaded) {
  Rows rows = db.rows(QStringLiteral("select ") + kOfficeListColumns + QStringLiteral(", ") +
                          FormEdit::LoadedColumns(FormEdit::Table::Offices, QStringLiteral("A")) +
                          QStringLiteral(" from FOLIOARK_USER A where A.NO = :no"),
                      {{":no", no}});
  if (rows.isEmpty()) return std::nullopt;
  const FormEdit::Loaded read = FormEdit::TakeLoaded(rows.first(), kOfficeNo);
  if (loaded) *loaded = read;
  return rows.first();
}

Rows Users(SqlConnection& db, const QString& officeCode, FormEdit::LoadedRows* loaded) {
  Rows rows = db.rows(UserSelect() + QStringLiteral(" where OFFICECODE = :code"),
                      {{":code", officeCode}});
  const FormEdit::LoadedRows listed = FormEdit::TakeLoaded(rows, kUserNo);
  if (loaded) *loaded = listed;
  for (Row& row : rows) row[kUserPassword] = AdminShared::MaskedPassword(row[kUserPassword]);
  return rows;
}

std::optional<Row> UserRow(SqlConnection& db, qint64 no, FormEdit::Loaded* loaded) {
  Rows rows = db.rows(UserSelect() + QStringLiteral(" where NO = :no"),
                      {{":no", no}});
  if (rows.isEmpty()) return std::nullopt;
  const FormEdit::Loaded read = FormEdit::TakeLoaded(rows.first(), kUserNo);
  if (loaded) *loaded = read;
  rows.first()[kUserPassword] = AdminShared::MaskedPassword(rows.first()[kUserPassword]);
  return rows.first();
}

Rows Notes(SqlConnection& db, const QString& officeCode) {
  return db.rows(QStringLiteral("select NO, INSDATE, HISTORY from FOLIOARK_USER_HISTORY"
                                " where OFFICECODE = :code order by INSDATE DESC "),
                 {{":code", officeCode}});
}

Rows Requests(SqlConnection& db, FormEdit::LoadedRows* loaded) {
  Rows rows = db.rows(QStringLiteral("select NO, Request, Regdate, Complete, ") +
                      FormEdit::LoadedColumns(FormEdit::Table::Requests) +
                      QStringLiteral(" from FOLIOARK_Req_User order by complete , regdate desc "));
  const FormEdit::LoadedRows listed = FormEdit::TakeLoaded(rows, 0);
  if (loaded) *loaded = listed;
  return rows;
}

FormEdit::Written SetRequestComplete(SqlConnection& db, const QString& no, const QString& complete,
                                     FormEdit::Loaded& listed, const FormEdit::Ask& ask) {
  const qint64 key = StrToInt64(no);
  return FormEdit::Save(listed, ask, [&](const FormEdit::Loaded& over) {
    return FormEdit::Update(db, FormEdit::Table::Requests, nullptr, over, key, {{QStringLiteral("Complete"), complete}});
  });
}

QString CheckOffice(const ColumnValues& v) {
  if (Trim(v.value(QStringLiteral("OFFICEDEPT"))).isEmpty()) return QStringLiteral("업체명을 입력하세요!");
  if (Trim(v.value(QStringLiteral("OFFICECODE"))).isEmpty()) return QStringLiteral("업체코드를 입력하세요!");
  return AdminShared::FeeProblem(v);
}

FormEdit::Written UpdateOffice(SqlConnection& db, qint64 no, const ColumnValues& values, FormEdit::Loaded& loaded,
                               const FormEdit::Ask& ask) {
  const Binds binds = officeBinds(values);
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    return AdminShared::UpdateByNo(db, QStringLiteral("FOLIOARK_USER"), binds, no, over, [&] {
      refuseTakenCode(db, values, no);
      refuseCodeChangeWhileHeld(db, values, no);
      refuseRetiredCode(db, values);
    });
  });
}

QString OfficeCodeTakenText(const QString& code) {
  return QStringLiteral("업체코드 %1은(는) 이미 등록된 업체의 코드입니다. 다른 업체코드를 입력하세요.").arg(code);
}

QString OfficeCodeInUseText(const QString& code, const std::vector<OfficeTables::Held>& held, const QString& wanted) {
  return QStringLiteral("업체코드 %1(으)로 %2이(가) 저장되어 있어 업체코드를 %3(으)로 바꿀 수 없습니다. "
                        "사용자와 업체의 자료는 업체코드로 이 업체에 이어져 있습니다.")
      .arg(code, OfficeTables::HeldText(held), wanted);
}

QString OfficeCodeRetiredText(const QString& code, const QString& deletedName,
                              const std::vector<OfficeTables::Held>& held) {
  return QStringLiteral("업체코드 %1은(는) 삭제된 업체 %2의 코드이고, 그 업체의 자료(%3)가 남아 있어 다른 업체에 "
                        "줄 수 없습니다. 다른 업체코드를 입력하세요.")
      .arg(code, deletedName, OfficeTables::HeldText(held));
}

QString OfficeCodeUnknownText(const QString& code) {
  return QStringLiteral("업체코드 %1은(는) 등록된 업체의 코드가 아닙니다. 프로그램 사용자는 등록된 업체의 코드로만 "
                        "저장할 수 있습니다.")
      .arg(code);
}

qint64 InsertOffice(SqlConnection& db, const ColumnValues& values) {
  return AdminShared::InsertWithNextNo(db, QStringLiteral("FOLIOARK_USER"), officeBinds(values),
                                       {{QStringLiteral("REGDATE"), AdminShared::Today()}}, [&] {
                                         refuseTakenCode(db, values, 0);
                                         refuseRetiredCode(db, values);
                                       });
}

QString UserIdTakenText(const QString& id) {
  return QStringLiteral("아이디 %1은(는) 이 프로그램에 이미 등록된 아이디입니다. 다른 아이디를 입력하세요.").arg(id);
}

namespace {
// The office's code and name as stored, and its logins, in key order.
DeletePlan ReadPlan(SqlConnection& db, qint64 no, bool lock, const QString& name) {
  const Rows office = db.rows(QStringLiteral("select OFFICECODE, OFFICEDEPT from FOLIOARK_USER where NO = :uNO") +
                                  (lock ? QStringLiteral(" for update") : QString()),
                              {{":uNO", no}});
  if (office.isEmpty())
    throw AppError(FormEdit::GoneBeforeDeleteText(FormEdit::Table::Offices, QString::number(no), name));
  DeletePlan plan;
  plan.no = no;
  // The code of the row being deleted, not whatever the panel shows: the users go with their office.
  plan.code = office[0].value(0);
  plan.name = office[0].value(1);
  if (!Trim(plan.code).isEmpty())
    plan.logins = db.rows(QStringLiteral("select NO, ID, TOOLNAME, NAME from FOLIOARK_USER_PRG where OFFICECODE = :code"
                                         " order by NO") +
                              (lock ? QStringLiteral(" for update") : QString()),
                          {{":code", plan.code}});
  return plan;
}
}  // namespace

DeletePlan PlanDelete(SqlConnection& db, qint64 no, const QString& name) {
  DeletePlan plan = ReadPlan(db, no, false, name);
  if (!Trim(plan.code).isEmpty()) plan.left = OfficeTables::HeldUnder(db, plan.code, {QStringLiteral("FOLIOARK_USER_PRG")});
  return plan;
}

QString DeleteQuestion(const DeletePlan& plan) {
  QStringList lines;
  lines << QStringLiteral("업체 %1(%2)을(를) 삭제합니다.").arg(plan.name, plan.code);
  if (plan.logins.isEmpty()) {
    lines << QStringLiteral("함께 삭제되는 아이디는 없습니다.");
  } else {
    QStringList ids;
    for (const Row& r : plan.logins) {
      QString id = QStringLiteral("%1(%2").arg(r.value(1), r.value(2));
      if (!Trim(r.value(3)).isEmpty()) id += QStringLiteral(", ") + Trim(r.value(3));
      ids << id + u')';
    }
    lines << QStringLiteral("함께 삭제되는 아이디 %1개: %2").arg(plan.logins.size()).arg(ids.join(QStringLiteral(", ")));
  }
  if (!plan.left.empty())
    lines << QStringLiteral("이 업체코드로 남는 자료: %1. 업체코드 %2은(는) 이 자료가 남아 있는 동안 다른 업체에 주지 않습니다.")
                 .arg(OfficeTables::HeldText(plan.left), plan.code);
  lines << QStringLiteral("선택한 아이디를 삭제할까요?.");
  return lines.join(QStringLiteral("\r\n"));
}

QString LoginsChangedText() {
  return QStringLiteral("물어본 뒤에 이 업체의 아이디나 업체코드가 바뀌었습니다. 아무것도 삭제하지 않았습니다. 다시 삭제하세요.");
}

FormEdit::Written DeleteOffice(SqlConnection& db, const DeletePlan& plan, FormEdit::Loaded& loaded,
                               const FormEdit::Ask& ask) {
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    OfficeLock lock(db);
    FormEdit::Outcome outcome;
    {
      TransactionGuard tx(db);
      const DeletePlan now = ReadPlan(db, plan.no, true, plan.name);
      // Exactly the logins the clerk was asked about go with the office.
      if (now.code != plan.code || now.logins != plan.logins) throw AppError(LoginsChangedText());
      if (!Trim(now.code).isEmpty()) {
        db.exec(QStringLiteral("delete from FOLIOARK_USER_PRG where OFFICECODE = :uOFFICECODE "), {{":uOFFICECODE", now.code}});
        // The rows that stay under the code keep it from any other office.
        if (!OfficeTables::HeldUnder(db, now.code).empty())
          db.exec(QStringLiteral("replace into OfficeCodeRetired (OFFICECODE, OFFICEDEPT, RETIRED) values (:code, :name, now())"),
                  {{":code", now.code}, {":name", BindText(now.name)}});
      }
      // The office changed since its panel loaded it: its logins stay too, until the clerk has said 예.
      outcome = FormEdit::Delete(db, FormEdit::Table::Offices, nullptr, over, plan.no);
      if (outcome.stored) tx.commit();
    }
    lock.release();
    return outcome;
  });
}

QString CheckUser(const ColumnValues& v, bool isNew) { return AdminShared::CheckPerson(v, isNew); }

QString StoredPassword(const QString& toolName, const QString& typed) {
  if (Trim(toolName) == u"S" && !typed.isEmpty()) return PasswordHash::hash(typed);
  return typed;
}

FormEdit::Written UpdateUser(SqlConnection& db, qint64 no, const ColumnValues& values, FormEdit::Loaded& loaded,
                             const FormEdit::Ask& ask) {
  const Binds binds = userBinds(values, true);
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    OfficeLock lock(db);
    const FormEdit::Outcome outcome =
        AdminShared::UpdateByNo(db, QStringLiteral("FOLIOARK_USER_PRG"), binds, no, over, [&] {
          refuseUnknownOffice(db, values);
          refuseTakenId(db, values, no);
        });
    lock.release();
    return outcome;
  });
}

qint64 InsertUser(SqlConnection& db, const ColumnValues& values) {
  OfficeLock lock(db);
  const qint64 no = AdminShared::InsertWithNextNo(db, QStringLiteral("FOLIOARK_USER_PRG"), userBinds(values, false),
                                                  {{QStringLiteral("PRG_REGDATE"), AdminShared::Today()}}, [&] {
                                                    refuseUnknownOffice(db, values);
                                                    refuseTakenId(db, values, 0);
                                                  });
  lock.release();
  return no;
}

FormEdit::Written DeleteUser(SqlConnection& db, qint64 no, FormEdit::Loaded& loaded, const FormEdit::Ask& ask) {
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    return FormEdit::Delete(db, FormEdit::Table::ProgramUsers, nullptr, over, no);
  });
}

}  // namespace OfficeStore
