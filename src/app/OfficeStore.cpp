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

const QStringList kOfficeWritten{"OFFICEDEPT", "OFFICECODE", "GRADE", "ADMIN_LEVEL", "MONTHLY_PAY", "PHONE",
                                 "ZIP",        "ADDRESS1",   "ADDRESS2", "MENU1",   "MENU2",       "MENU3",
                                 "MENU4",      "MENU5",      "MENU6", "MENU7",       "MENU8",       "MENU9",
                                 "MEMO",       "STATE",      "CONTRACT_UNIT"};
const QStringList kUserWritten{"ID", "NAME", "PASSWORD", "EMAIL", "OFFICEDEPT", "OFFICECODE", "HANDPHONE", "REMARK",
                               "TOOLNAME"};

OfficeStore::OfficeList listOffices(SqlConnection& db, const QString& conditions, const Binds& binds) {
  // In the list's order.
  const QString cols = QStringLiteral(
      "A.NO, A.OFFICECODE, A.OFFICEDEPT, A.ZIP, A.ADDRESS1, A.ADDRESS2, A.PHONE,"
      " A.GRADE, A.ADMIN_LEVEL, A.REGDATE, A.MONTHLY_PAY, A.MENU1, A.MENU2, A.MENU3, A.MENU4, A.MENU5, A.MENU6,"
      " A.MENU7, A.MENU8, A.MENU9, A.MEMO, A.STATE, A.CONTRACT_UNIT");
  // Every office, also one with no program user yet (its first user is made from its row); a condition
  // on the users keeps only offices with a user that meets it.
  const QString sql = QStringLiteral("select ") + cols +
                      QStringLiteral(" from FOLIOARK_USER A left join FOLIOARK_USER_PRG B on A.OFFICECODE = B.OFFICECODE") +
                      QStringLiteral(" where 1=1") + conditions + QStringLiteral(" group by ") + cols +
                      QStringLiteral(" order by A.OFFICECODE");
  OfficeStore::OfficeList list;
  list.rows = db.rows(sql, binds);
  for (const Row& row : list.rows) list.totalPay += OfficeStore::PayValue(row[OfficeStore::kOfficeMonthlyPay]);
  return list;
}

// Office values as written: the fee as the whole number it reads as.
Binds officeBinds(const ColumnValues& values) {
  Binds b = AdminShared::TrimmedBinds(kOfficeWritten, values);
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

// Refuses a new code for an office that has program users: the code is what ties its users (of every
// program) and its orders, stock and records to it, so the users would no longer log in, and an office
// saved later under the old code would take them over.
void refuseCodeChangeWithUsers(SqlConnection& db, const ColumnValues& values, qint64 self) {
  const QString code = Trim(values.value(QStringLiteral("OFFICECODE")));
  // Compared as the login joins an office to its users.
  const Rows users = db.rows(QStringLiteral("select A.OFFICECODE, count(*) from FOLIOARK_USER A"
                                            " join FOLIOARK_USER_PRG B on B.OFFICECODE = A.OFFICECODE"
                                            " where A.NO = :self and A.OFFICECODE <> :code group by A.OFFICECODE"),
                             {{":self", self}, {":code", code}});
  if (!users.isEmpty())
    throw AppError(OfficeStore::OfficeCodeInUseText(users[0].value(0), users[0].value(1).toInt(), code));
}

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
  for (const QString& col : kUserWritten) {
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

Rows Users(SqlConnection& db, const QString& officeCode) {
  Rows rows = db.rows(QStringLiteral("select NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, EMAIL, HANDPHONE,"
                                     " TOOLNAME, PRG_REGDATE, LASTLOGIN, REMARK from FOLIOARK_USER_PRG"
                                     " where OFFICECODE = :code"),
                      {{":code", officeCode}});
  for (Row& row : rows) row[kUserPassword] = AdminShared::MaskedPassword(row[kUserPassword]);
  return rows;
}

Rows Notes(SqlConnection& db, const QString& officeCode) {
  return db.rows(QStringLiteral("select NO, INSDATE, HISTORY from FOLIOARK_USER_HISTORY"
                                " where OFFICECODE = :code order by INSDATE DESC "),
                 {{":code", officeCode}});
}

Rows Requests(SqlConnection& db) {
  return db.rows(
      QStringLiteral("select NO, Request, Regdate, Complete from FOLIOARK_Req_User order by complete , regdate desc "));
}

void SetRequestComplete(SqlConnection& db, const QString& no, const QString& complete) {
  db.execOne(QStringLiteral("update  FOLIOARK_Req_User set  Complete = :uComplete where no = :uno "),
               {{":uComplete", complete}, {":uno", StrToInt64(no)}}, AdminShared::kNothingToUpdate);
}

QString CheckOffice(const ColumnValues& v) {
  if (Trim(v.value(QStringLiteral("OFFICEDEPT"))).isEmpty()) return QStringLiteral("업체명을 입력하세요!");
  if (Trim(v.value(QStringLiteral("OFFICECODE"))).isEmpty()) return QStringLiteral("업체코드를 입력하세요!");
  return AdminShared::FeeProblem(v);
}

void UpdateOffice(SqlConnection& db, qint64 no, const ColumnValues& values) {
  AdminShared::UpdateByNo(db, QStringLiteral("FOLIOARK_USER"), officeBinds(values), no, [&] {
    refuseTakenCode(db, values, no);
    refuseCodeChangeWithUsers(db, values, no);
  });
}

QString OfficeCodeTakenText(const QString& code) {
  return QStringLiteral("업체코드 %1은(는) 이미 등록된 업체의 코드입니다. 다른 업체코드를 입력하세요.").arg(code);
}

QString OfficeCodeInUseText(const QString& code, int users, const QString& wanted) {
  return QStringLiteral("업체코드 %1에 프로그램 사용자 %2명이 등록되어 있어 업체코드를 %3(으)로 바꿀 수 없습니다. "
                        "사용자와 업체의 자료는 업체코드로 이 업체에 이어져 있습니다.")
      .arg(code)
      .arg(users)
      .arg(wanted);
}

qint64 InsertOffice(SqlConnection& db, const ColumnValues& values) {
  return AdminShared::InsertWithNextNo(db, QStringLiteral("FOLIOARK_USER"), officeBinds(values),
                                       {{QStringLiteral("REGDATE"), AdminShared::Today()}},
                                       [&] { refuseTakenCode(db, values, 0); });
}

QString UserIdTakenText(const QString& id) {
  return QStringLiteral("아이디 %1은(는) 이 프로그램에 이미 등록된 아이디입니다. 다른 아이디를 입력하세요.").arg(id);
}

void DeleteOffice(SqlConnection& db, qint64 no) {
  TransactionGuard tx(db);
  // The code of the row being deleted, not whatever the panel shows: the users go with their office.
  const QVariant stored = db.scalar(QStringLiteral("select OFFICECODE from FOLIOARK_USER where NO = :uNO for update"),
                                    {{":uNO", no}});
  if (!stored.isValid()) throw AppError(AdminShared::kNothingToDelete);
  const QString code = Trim(stored.toString());
  if (!code.isEmpty())
    db.exec(QStringLiteral("delete from FOLIOARK_USER_PRG where OFFICECODE = :uOFFICECODE "), {{":uOFFICECODE", code}});
  db.execOne(QStringLiteral("delete from FOLIOARK_USER where NO = :uNO "), {{":uNO", no}}, AdminShared::kNothingToDelete);
  tx.commit();
}

QString CheckUser(const ColumnValues& v, bool isNew) { return AdminShared::CheckPerson(v, isNew); }

QString StoredPassword(const QString& toolName, const QString& typed) {
  if (Trim(toolName) == u"S" && !typed.isEmpty()) return PasswordHash::hash(typed);
  return typed;
}

void UpdateUser(SqlConnection& db, qint64 no, const ColumnValues& values) {
  AdminShared::UpdateByNo(db, QStringLiteral("FOLIOARK_USER_PRG"), userBinds(values, true), no,
                          [&] { refuseTakenId(db, values, no); });
}

qint64 InsertUser(SqlConnection& db, const ColumnValues& values) {
  return AdminShared::InsertWithNextNo(db, QStringLiteral("FOLIOARK_USER_PRG"), userBinds(values, false),
                                       {{QStringLiteral("PRG_REGDATE"), AdminShared::Today()}},
                                       [&] { refuseTakenId(db, values, 0); });
}

void DeleteUser(SqlConnection& db, qint64 no) {
  db.execOne(QStringLiteral("delete from FOLIOARK_USER_PRG where NO = :uNO "), {{":uNO", no}},
               AdminShared::kNothingToDelete);
}

}  // namespace OfficeStore
