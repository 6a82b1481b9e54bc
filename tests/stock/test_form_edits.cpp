// Every table a window loads into a form and writes back, as app/FormEdit declares them, walked with two
// stations on two connections: each loads the row through its window's own load, the second saves a
// change first, and the first saves from the form it loaded before. That save is asked about, 아니오
// ready, naming what the second changed; 아니오 leaves the second's change, 예 writes the first's form.
// A save from a form loaded afresh asks nothing. A declared table the walk has no entry for fails it.
#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "app/AccountStore.h"
#include "app/FormEdit.h"
#include "app/Login.h"
#include "app/OfficeStore.h"
#include "app/SalesNoteStore.h"
#include "platform/AppError.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/DlsMngLogic.h"
#include "stock/EditBookInfoLogic.h"
#include "stock/LineSteps.h"
#include "stock/PaymentLogic.h"
#include "stock/PortalKey.h"
#include "stock/PumjulMngLogic.h"
#include "stock/ReceiptLogic.h"
#include "stock/RegBaljucomLogic.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/VorevAroLogic.h"
#include "support/SecondDb.h"
#include "support/TestDb.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

namespace {

using FormEdit::Table;

// A form as its window holds it: the values it saves, and the row as it loaded it.
struct Form {
  ColumnValues values;
  FormEdit::Loaded loaded;
  QString said;  // what a save that passed the row over said of it
};

struct Edit {
  std::function<QString(SqlConnection&)> add;  // stores the row; its key
  std::function<Form(SqlConnection&, const QString& key)> load;
  std::function<FormEdit::Written(SqlConnection&, const QString& key, Form&, const FormEdit::Ask&)> save;
  std::function<QString(SqlConnection&, const QString& key, const QString& column)> stored;
  ColumnValues second;  // what the second station changes
  ColumnValues first;   // what the first station changes, in a form loaded before the second's save
  QString question;     // what the first is asked; %1 is the key
  // Or, for a command that passes a row changed since over by name rather than asking, what it says.
  QString passedOver = {};
};

QString StoredIn(SqlConnection& db, const QString& sql, const QString& key) {
  return db.scalar(sql, {{":k", key}}).toString();
}

// This station's portal key, as the settings file of the test run holds it.
PortalKey::Station& Station() {
  static PortalKey::Station s = PortalKey::ThisStation();
  return s;
}

// The second MARC database as the station of `c` reaches it: the walk's second station has a connection
// of its own there too.
SqlConnection& SecondOf(SqlConnection& c) {
  if (c.connectionName() != QStringLiteral("station2")) return SecondDb::ensure();
  static std::unique_ptr<SqlConnection> station2;
  if (!station2) {
    SecondDb::ensure();
    station2 = std::make_unique<SqlConnection>(QStringLiteral("station2_marc2"), SecondDb::params());
    TestDb::atShutdown([] { station2.reset(); });
  }
  return *station2;
}

// A table its windows only delete rows of, from windows this program does not link: loaded by a plain
// statement of the window's list (`select`, its key first, the state last), and edited by the declaration's
// own update of every column loaded, so that the walk shows the state those deletes go over.
Form ListedForm(SqlConnection& db, Table table, const QString& select, const QString& key) {
  Form f;
  Rows rows = db.rows(select + QStringLiteral(", ") + FormEdit::LoadedColumns(table, QStringLiteral("t")) +
                          QStringLiteral(" from %1 t where t.%2 = :k").arg(FormEdit::Of(table).table, FormEdit::Of(table).key),
                      {{":k", key}});
  if (rows.isEmpty()) return f;
  f.loaded = FormEdit::TakeLoaded(rows[0], 0);
  f.values = ValuesOf(FormEdit::Columns(table), rows[0].mid(1));
  return f;
}
FormEdit::Written DeclaredSave(SqlConnection& db, Table table, const QString& key, Form& f, const FormEdit::Ask& ask) {
  return FormEdit::Save(f.loaded, ask, [&](const FormEdit::Loaded& over) {
    FormEdit::Values values;
    for (auto it = f.values.begin(); it != f.values.end(); ++it) values.emplace_back(it.key(), it.value());
    return FormEdit::Update(db, table, nullptr, over, key.toLongLong(), values);
  });
}

std::map<Table, Edit> Edits() {
  std::map<Table, Edit> e;

  e[Table::Schools] = {
      [](SqlConnection& db) {
        db.exec("insert into DLSMng (school, tel, dls_id, dls_pass, damdangja, jiyuek, officecode) values "
                "('한빛초등학교', '02-111-2222', 'hanbit01', '', '김사서', '서울', 'ofcA')");
        return db.scalar("select max(idx) from DLSMng").toString();
      },
      [](SqlConnection& db, const QString& key) {
        Form f;
        f.values = DlsMng::LoadSchool(db, LoginContext, key, &f.loaded);
        f.values["dls_pass"] = "";  // the password box shows only the mask: left empty, it keeps the password
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return DlsMng::UpdateSchool(db, LoginContext, key, f.values, Station(), f.loaded, ask, DlsMng::SameSchool{});
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from DLSMng where idx = :k").arg(column), key);
      },
      {{"tel", "02-999-0000"}, {"dls_id", "hanbit02"}},
      {{"damdangja", "이사서"}},
      QStringLiteral("이 학교 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「한빛초등학교」\r\n"
                     "고친 칸: 아이디 「hanbit02」, 전화번호 「02-999-0000」\r\n"
                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  const QStringList supplierColumns{"no",    "baljucom", "checkcachebuy", "operator", "tel",
                                    "fax",   "email",    "banknumber",    "comment",  "discountpercent"};
  e[Table::Suppliers] = {
      [](SqlConnection& db) {
        db.exec("insert into BALJUCOM (baljucom, operator, tel, discountpercent, officecode) values "
                "('교보문고', '김담당', '1544', '15', 'ofcA')");
        return db.scalar("select max(no) from BALJUCOM").toString();
      },
      [supplierColumns](SqlConnection& db, const QString& key) {
        Form f;
        FormEdit::LoadedRows listed;
        for (const Row& r : RegBaljucom::LoadSuppliers(db, LoginContext, &listed))
          if (r.value(RegBaljucom::kNo) == key) f.values = ValuesOf(supplierColumns, r);
        f.loaded = listed.value(key);
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        RegBaljucom::Supplier s;
        s.baljucom = f.values["baljucom"];
        s.cashBuy = f.values["checkcachebuy"] == "y";
        s.operatorName = f.values["operator"];
        s.tel = f.values["tel"];
        s.fax = f.values["fax"];
        s.email = f.values["email"];
        s.banknumber = f.values["banknumber"];
        s.comment = f.values["comment"];
        s.discountpercent = f.values["discountpercent"];
        return RegBaljucom::UpdateSupplier(db, LoginContext, key, s, f.loaded, ask, false);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from BALJUCOM where no = :k").arg(column), key);
      },
      {{"discountpercent", "20"}},
      {{"operator", "이담당"}},
      QStringLiteral("이 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: no %1 「교보문고」\r\n고친 칸: 할인률 「20」\r\n"
                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  e[Table::Offices] = {
      [](SqlConnection& db) {
        db.exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, PHONE, GRADE, ADMIN_LEVEL, REGDATE, MEMO) "
                "values (5, 'hanbit', '한빛서점', '02-1', 'G', '2', '20240101', '처음 메모')");
        return QStringLiteral("5");
      },
      [](SqlConnection& db, const QString& key) {
        Form f;
        const OfficeStore::OfficeList list = OfficeStore::Search(db, 1, "hanbit", {}, {});
        for (const Row& r : list.rows)
          if (r.value(OfficeStore::kOfficeNo) == key) f.values = ValuesOf(OfficeStore::OfficeColumns(), r);
        f.loaded = list.loaded.value(key);
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return OfficeStore::UpdateOffice(db, key.toLongLong(), f.values, f.loaded, ask);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from FOLIOARK_USER where NO = :k").arg(column), key);
      },
      {{"PHONE", "02-999-0000"}, {"MENU3", "y"}},
      {{"MEMO", "둘째 메모"}},
      QStringLiteral("이 업체을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「한빛서점」\r\n"
                     "고친 칸: 전화 「02-999-0000」, 십진분류표 「y」\r\n"
                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  e[Table::ProgramUsers] = {
      [](SqlConnection& db) {
        db.exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT) values (6, 'saebit', '새빛서점')");
        db.exec("insert into FOLIOARK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, HANDPHONE, TOOLNAME) "
                "values (7, 'kim', '김철수', 'pw0', 'saebit', '새빛서점', '010-1111-2222', 'M')");
        return QStringLiteral("7");
      },
      [](SqlConnection& db, const QString& key) {
        Form f;
        FormEdit::LoadedRows listed;
        for (const Row& r : OfficeStore::Users(db, "saebit", &listed))
          if (r.value(OfficeStore::kUserNo) == key) f.values = ValuesOf(OfficeStore::UserColumns(), r);
        f.values["PASSWORD"] = "";  // only the mask is shown
        f.loaded = listed.value(key);
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return OfficeStore::UpdateUser(db, key.toLongLong(), f.values, f.loaded, ask);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from FOLIOARK_USER_PRG where NO = :k").arg(column), key);
      },
      {{"PASSWORD", "pw-second"}, {"HANDPHONE", "010-9999-0000"}},
      {{"PASSWORD", "pw-first"}},
      // The password is named, never shown.
      QStringLiteral("이 프로그램 사용자을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「kim」\r\n"
                     "고친 칸: 비밀번호, 휴대폰 「010-9999-0000」\r\n"
                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  e[Table::Accounts] = {
      [](SqlConnection& db) {
        db.exec("insert into USER_INFO_C (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, EMAIL, PHONE) values "
                "(8, 'lib1', '박사서', 'pw', '한빛도서관', 'hanlib', 'lib@example.org', '02-3')");
        return QStringLiteral("8");
      },
      [](SqlConnection& db, const QString& key) {
        Form f;
        f.values = AccountStore::Load(db, key, &f.loaded).value_or(ColumnValues{});
        f.values["PASSWORD"] = "";  // only the mask is shown
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return AccountStore::Update(db, key.toLongLong(), f.values, f.loaded, ask);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from USER_INFO_C where NO = :k").arg(column), key);
      },
      {{"EMAIL", "Lib@example.org"}},  // another letter case is another value
      {{"PHONE", "02-4"}},
      QStringLiteral("이 계정을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「lib1」\r\n"
                     "고친 칸: E-Mail 「Lib@example.org」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  e[Table::SalesNotes] = {
      [](SqlConnection& db) {
        db.exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
                "('한빛서점', 'hanbit', '5월에 방문', '2024-05-01 10:00:00')");
        return db.scalar("select max(NO) from FOLIOARK_USER_HISTORY").toString();
      },
      [](SqlConnection& db, const QString& key) {
        Form f;
        FormEdit::LoadedRows listed;
        for (const Row& r : SalesNoteStore::NotesOf(db, "hanbit", &listed))
          if (r.value(SalesNoteStore::kNo) == key) f.values = {{"HISTORY", r.value(SalesNoteStore::kHistory)}};
        f.loaded = listed.value(key);
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return SalesNoteStore::Edit(db, key, f.values["HISTORY"], f.loaded, ask, "hanbit", false);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from FOLIOARK_USER_HISTORY where NO = :k").arg(column), key);
      },
      {{"HISTORY", "5월에 방문\r\n6월 계약 예정"}},
      {{"HISTORY", "5월에 방문, 견적 보냄"}},
      QStringLiteral("이 영업 메모을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「한빛서점」\r\n"
                     "고친 칸: 내용 「5월에 방문…」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  e[Table::OrderLineBooks] = {
      [](SqlConnection& db) {
        StockTest::LineSpec s;
        s.price = 9800;
        return StockTest::AddLine(db, s);
      },
      [](SqlConnection& db, const QString& key) {
        Form f;
        if (const auto b = EditBookInfo::StoredBook(db, LoginContext, key, &f.loaded))
          f.values = {{"title", b->title}, {"author", b->author}, {"pub", b->pub},
                      {"pubdate", b->pubdate}, {"price", b->price}, {"isbn", b->isbn}};
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        const EditBookInfo::BookInfo b{f.values["title"], f.values["author"],  f.values["pub"],
                                       f.values["pubdate"], f.values["price"], f.values["isbn"]};
        return EditBookInfo::Save(db, LoginContext, key, b, f.loaded, ask, false);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        const std::map<QString, QString> named{{"title", "odtitle"}, {"price", "odprice"}, {"isbn", "odisbn"}};
        return StoredIn(db, QStringLiteral("select %1 from OrderDetailMng_2 where idx = :k").arg(named.at(column)), key);
      },
      {{"price", "12,000.00"}},
      {{"title", "어린 왕자 (개정판)"}},
      QStringLiteral("이 주문건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「어린 왕자」\r\n고친 칸: 가격 「12000」\r\n"
                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  // The order line as the payments panel loads it, and its payment: a line paid since the panel loaded it
  // is passed over by name.
  e[Table::WholeOrderLines] = {
      [](SqlConnection& db) {
        const QString key = StockTest::AddLine(db, StockTest::LineSpec{});
        db.exec("update OrderDetailMng_2 set odbaljunum = concat('bjwalk', idx), odbaljuplaced = 'y' where idx = :k",
                {{":k", key}});
        return key;
      },
      [](SqlConnection& db, const QString& key) {
        Form f;
        const Payment::PaidLines paid = Payment::LoadPaid(db, LoginContext, "bjwalk" + key);
        f.loaded = paid.lines.value(0);
        f.values = {{"odpayment", paid.amount}};
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask&) {
        Payment::PaidLines paid{"bjwalk" + key, {f.loaded}, {}, {}};
        const Payment::PayOutcome out = Payment::Pay(db, LoginContext, paid, f.values["odpayment"], StockTest::FixedTime());
        f.loaded = paid.lines[0];
        f.said = Payment::PassedOverText(out);
        return out.stored.isEmpty() ? FormEdit::Written::Declined : FormEdit::Written::Stored;
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return CellText(db.scalar(QStringLiteral("select %1 from OrderDetailMng_2 where idx = :k").arg(column), {{":k", key}}));
      },
      {{"odpayment", "4000"}},
      {{"odpayment", "3000"}},
      {},
      QStringLiteral("1 건은 입금창을 연 뒤에 다른 곳에서 발주가 바뀌었거나 입금되어 입금처리하지 않았습니다. 다시 불러와 "
                     "확인해 주세요:\r\nidx %1 「어린 왕자」: 입금액 「4000」, 입금일자 「2024-03-05 07:08:09」")};

  e[Table::Stock] = {
      [](SqlConnection& db) {
        db.exec("insert into VorevAro (mngcode, isbn, title, stock, memo1, officecode) values "
                "('A-1', '9791162540640', '구름빵', 5, '', 'ofcA')");
        return db.scalar("select max(idx) from VorevAro").toString();
      },
      [](SqlConnection& db, const QString& key) {
        Form f;
        f.values = StockBook::StoredRow(db, LoginContext, key, &f.loaded).value_or(ColumnValues{});
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return StockBook::SaveRow(db, LoginContext, key, f.loaded, f.values, 1, std::nullopt, ask);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from VorevAro where idx = :k").arg(column), key);
      },
      {{"stock", "3"}},
      {{"memo1", "ALA 수상작"}},
      QStringLiteral("이 재고 도서을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「구름빵」\r\n고친 칸: 재고수량 「3」\r\n"
                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  // The reasons window's save of attempt 1, from the line as the purchase-order list showed it.
  e[Table::PurchaseAttempts] = {
      [](SqlConnection& db) { return StockTest::AddLine(db, StockTest::LineSpec{}); },
      [](SqlConnection& db, const QString& key) {
        Form f;
        FormEdit::ListedRows listed;
        using namespace BaljuProcess;
        for (const Row& r : LinesOfList(db, LoginContext, StockTest::LineSpec{}.key, &listed))
          if (r.value(kIdx - kIsbn) == key)
            f.values = {{"odbaljucom", r.value(kBaljucom - kIsbn)},
                        {"odcause1", r.value(kCause1 - kIsbn)},
                        {"odcausememo1", r.value(kMemo1 - kIsbn)}};
        f.loaded = listed.value(key);
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        FormEdit::ChangedRow passed;
        const LineSteps::Wrote w =
            PumjulMng::SaveReason(db, LoginContext, {StockTest::LineSpec{}.key, key}, 1,
                                  PumjulMng::Reasons().indexOf(f.values["odcause1"]), f.values["odcausememo1"],
                                  f.values["odbaljucom"], f.loaded, ask, &passed);
        // Attempt 1 placed or cancelled since: the reason speaks of another attempt.
        if (w == LineSteps::Wrote::PassedOver)
          throw AppError(LineSteps::NotWrittenText(w, passed, QStringLiteral("저장")));
        return w == LineSteps::Wrote::Stored ? FormEdit::Written::Stored : FormEdit::Written::Declined;
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from OrderDetailMng_2 where idx = :k").arg(column), key);
      },
      {{"odbaljucom", "예스24"}, {"odcause1", "절판"}},
      {{"odcausememo1", "재입고 문의"}},
      QStringLiteral("이 주문건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「어린 왕자」\r\n"
                     "고친 칸: 발주처 「예스24」, 사유1 「절판」\r\n"
                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  e[Table::Requests] = {
      [](SqlConnection& db) {
        db.exec("insert into FOLIOARK_Req_User (Request, Regdate, Complete) values ('엑셀 양식 추가', '2024-04-02', 'N')");
        return db.scalar("select max(NO) from FOLIOARK_Req_User").toString();
      },
      [](SqlConnection& db, const QString& key) {
        Form f;
        FormEdit::LoadedRows listed;
        for (const Row& r : OfficeStore::Requests(db, &listed))
          if (r.value(0) == key) f.values = {{"Complete", r.value(3)}};
        f.loaded = listed.value(key);
        return f;
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return OfficeStore::SetRequestComplete(db, key, f.values["Complete"], f.loaded, ask);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from FOLIOARK_Req_User where NO = :k").arg(column), key);
      },
      // One column: the first station's mark, from the list read before, puts back what it showed.
      {{"Complete", "Y"}},
      {{"Complete", "N"}},
      QStringLiteral("이 요청사항을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「엑셀 양식 추가」\r\n"
                     "고친 칸: 등록여부 「Y」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  // The single-record creator's stored records (its list of search rows, and the record each stands for),
  // which it deletes; the second MARC database's records and search rows, which its download form deletes.
  e[Table::MarcSearchRows] = {
      [](SqlConnection& db) {
        db.exec("delete from MARCSCH where NO = 11");
        db.exec("insert into MARCSCH (NO, ISBN, TITLE, ITITLE, AUTHOR, GUBUN, REGDATE) values "
                "(11, '9788936434120', '바람의 정원', '바람의정원', '김하늘', '1', '20240607')");
        return QStringLiteral("11");
      },
      [](SqlConnection& db, const QString& key) {
        return ListedForm(db, Table::MarcSearchRows,
                          "select t.no, t.isbn, t.checked, t.title, t.author, t.publisher, t.pubyear, t.regdate, t.editdate",
                          key);
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return DeclaredSave(db, Table::MarcSearchRows, key, f, ask);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select coalesce(%1, '') from MARCSCH where NO = :k").arg(column), key);
      },
      {{"CHECKED", "y"}},
      {{"EDITDATE", "20240610"}},
      QStringLiteral("이 마크을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「바람의 정원」\r\n고친 칸: Checked 「y」\r\n"
                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  e[Table::IsoRecords] = {
      [](SqlConnection& db) {
        db.exec("delete from MARCFILE where no = 11");
        db.exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values "
                "(11, '9788936434120', '1', '20240607', '00000nam  2200000 c 4500')");
        return QStringLiteral("11");
      },
      [](SqlConnection& db, const QString& key) {
        return ListedForm(db, Table::IsoRecords, "select t.no, t.marcfile", key);
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return DeclaredSave(db, Table::IsoRecords, key, f, ask);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(db, QStringLiteral("select %1 from MARCFILE where no = :k").arg(column), key);
      },
      {{"marcfile", "00000nam  2200000 c 4500 다른 곳"}},
      {{"marcfile", "00000nam  2200000 c 4500 이곳"}},
      // The record is named, never shown.
      QStringLiteral("이 마크을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: no %1 「9788936434120」\r\n고친 칸: 마크\r\n"
                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  e[Table::SecondRecords] = {
      [](SqlConnection& db) {
        SqlConnection& c = SecondOf(db);
        c.exec("delete from MARCFILE where NO = 11");
        c.exec("insert into MARCFILE (NO, ISBN, MARCFILE) values (11, '9788936434120', '00000nam  2200000 c 4500')");
        return QStringLiteral("11");
      },
      [](SqlConnection& db, const QString& key) {
        return ListedForm(SecondOf(db), Table::SecondRecords, "select t.NO, t.ISBN, t.MARCFILE", key);
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return DeclaredSave(SecondOf(db), Table::SecondRecords, key, f, ask);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(SecondOf(db), QStringLiteral("select %1 from MARCFILE where NO = :k").arg(column), key);
      },
      {{"ISBN", "9788936434137"}},
      {{"MARCFILE", "00000nam  2200000 c 4500 이곳"}},
      QStringLiteral("이 마크을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「9788936434120」\r\n"
                     "고친 칸: ISBN 「9788936434137」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};

  e[Table::SecondSearchRows] = {
      [](SqlConnection& db) {
        SqlConnection& c = SecondOf(db);
        c.exec("delete from MARCSCH where NO = 11");
        c.exec("insert into MARCSCH (NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR) values "
               "(11, '9788936434120', '바람의 정원', '김하늘', '한빛출판사', '2014')");
        return QStringLiteral("11");
      },
      [](SqlConnection& db, const QString& key) {
        return ListedForm(SecondOf(db), Table::SecondSearchRows, "select t.NO, t.TITLE, t.AUTHOR, t.PUBLISHER, t.PUBYEAR",
                          key);
      },
      [](SqlConnection& db, const QString& key, Form& f, const FormEdit::Ask& ask) {
        return DeclaredSave(SecondOf(db), Table::SecondSearchRows, key, f, ask);
      },
      [](SqlConnection& db, const QString& key, const QString& column) {
        return StoredIn(SecondOf(db), QStringLiteral("select %1 from MARCSCH where NO = :k").arg(column), key);
      },
      {{"AUTHOR", "이하늘"}},
      {{"PUBYEAR", "2015"}},
      QStringLiteral("이 마크 검색행을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「바람의 정원」\r\n"
                     "고친 칸: 저자 「이하늘」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")};
  return e;
}

// Answers the questions from a queue and notes each; a question nobody expected fails the test.
struct Asker {
  std::deque<bool> answers;
  QStringList asked;
  FormEdit::Ask ask() {
    return [this](const QString& q) {
      asked << q;
      if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << q.toStdString();
        return false;
      }
      const bool a = answers.front();
      answers.pop_front();
      return a;
    };
  }
};

Form Changed(Form f, const ColumnValues& change) {
  for (auto it = change.begin(); it != change.end(); ++it) f.values[it.key()] = it.value();
  return f;
}

class FormEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    TestDb::truncate({"FOLIOARK_USER", "FOLIOARK_USER_PRG", "FOLIOARK_USER_HISTORY", "USER_INFO_C", "OfficeCodeRetired",
                      "FOLIOARK_Req_User"});
    StockTest::LoginAs("ofcA");
  }
  SqlConnection& db() { return *db_; }
  SqlConnection* db_ = nullptr;
};

TEST_F(FormEditsTest, EveryEditOfAFormLoadedBeforeAnotherStationsSaveAsksAndKeepsTheirChangeOnNo) {
  const std::map<Table, Edit> edits = Edits();
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  int walked = 0;
  for (Table table : FormEdit::Tables()) {
    const FormEdit::Rule& rule = FormEdit::Of(table);
    SCOPED_TRACE(rule.table.toStdString());
    const auto it = edits.find(table);
    ASSERT_NE(it, edits.end()) << "no entry for the declared edit of " << rule.table.toStdString();
    const Edit& edit = it->second;
    const QString key = edit.add(db());

    // Both stations load the row; the second saves its change first, unasked.
    Form one = edit.load(db(), key);
    Form two = edit.load(station2, key);
    ASSERT_FALSE(one.loaded.isEmpty());
    ASSERT_EQ(one.loaded, two.loaded);
    Asker nobody;
    Form second = Changed(two, edit.second);
    ASSERT_EQ(edit.save(station2, key, second, nobody.ask()), FormEdit::Written::Stored);
    const auto storedNow = [&](const ColumnValues& columns) {
      ColumnValues now;
      for (auto c = columns.begin(); c != columns.end(); ++c) now[c.key()] = edit.stored(db(), key, c.key());
      return now;
    };
    const ColumnValues secondStored = storedNow(edit.second);
    const ColumnValues firstBefore = storedNow(edit.first);

    if (!edit.passedOver.isEmpty()) {
      // The first saves from the form it loaded before: nothing is asked or written, the row is named as
      // passed over, and its form keeps what it loaded. Loaded afresh, it writes.
      Form first = Changed(one, edit.first);
      const FormEdit::Loaded loadedBefore = first.loaded;
      EXPECT_EQ(edit.save(db(), key, first, nobody.ask()), FormEdit::Written::Declined);
      EXPECT_EQ(first.said, edit.passedOver.arg(key));
      EXPECT_EQ(storedNow(edit.second), secondStored);
      EXPECT_EQ(storedNow(edit.first), firstBefore);
      EXPECT_EQ(first.loaded, loadedBefore);
      Form fresh = Changed(edit.load(db(), key), edit.first);
      EXPECT_EQ(edit.save(db(), key, fresh, nobody.ask()), FormEdit::Written::Stored);
      EXPECT_NE(storedNow(edit.first), firstBefore);
      EXPECT_TRUE(nobody.asked.isEmpty());
      ++walked;
      continue;
    }

    // The first saves from the form it loaded before: asked, word for word; 아니오 writes nothing and its
    // form keeps what it loaded.
    Form first = Changed(one, edit.first);
    const FormEdit::Loaded loadedBefore = first.loaded;
    Asker no;
    no.answers = {false};
    EXPECT_EQ(edit.save(db(), key, first, no.ask()), FormEdit::Written::Declined);
    EXPECT_EQ(no.asked, QStringList{edit.question.arg(key)});
    EXPECT_EQ(storedNow(edit.second), secondStored);
    EXPECT_EQ(storedNow(edit.first), firstBefore);
    EXPECT_EQ(first.loaded, loadedBefore);

    // Asked again, 예 writes the first's form over the change seen.
    Asker yes;
    yes.answers = {true};
    EXPECT_EQ(edit.save(db(), key, first, yes.ask()), FormEdit::Written::Stored);
    EXPECT_EQ(yes.asked, QStringList{edit.question.arg(key)});
    EXPECT_NE(storedNow(edit.first), firstBefore);
    EXPECT_NE(storedNow(edit.second), secondStored);

    // Its form now holds what it wrote: saved again, it asks nothing; nor does a form loaded afresh.
    EXPECT_EQ(edit.save(db(), key, first, nobody.ask()), FormEdit::Written::Stored);
    Form fresh = edit.load(station2, key);
    EXPECT_EQ(fresh.loaded, first.loaded);
    fresh = Changed(fresh, edit.second);
    EXPECT_EQ(edit.save(station2, key, fresh, nobody.ask()), FormEdit::Written::Stored);
    EXPECT_EQ(storedNow(edit.second), secondStored);
    EXPECT_TRUE(nobody.asked.isEmpty());
    ++walked;
  }
  EXPECT_EQ(walked, static_cast<int>(edits.size()));
}

// When the row changes once more while the clerk is asked, 예 asks again about that change; a row deleted
// meanwhile is refused naming it, and an edit without an asker is refused with the question.
TEST_F(FormEditsTest, AChangeWhileAskedIsAskedAgainAndADeletedRowIsRefused) {
  const Edit edit = Edits().at(Table::Suppliers);
  const QString key = edit.add(db());
  Form form = edit.load(db(), key);
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.exec("update BALJUCOM set discountpercent = '20' where no = :k", {{":k", key}});
  form.values["operator"] = "이담당";
  QStringList asked;
  int answered = 0;
  const FormEdit::Ask ask = [&](const QString& q) {
    asked << q;
    // While the first question is open, the other station changes the telephone.
    if (++answered == 1) station2.exec("update BALJUCOM set tel = '1600' where no = :k", {{":k", key}});
    return true;
  };
  EXPECT_EQ(edit.save(db(), key, form, ask), FormEdit::Written::Stored);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[1], QStringLiteral("이 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: no %1 「교보문고」\r\n"
                                     "고친 칸: 전화 「1600」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                          .arg(key));
  EXPECT_EQ(edit.stored(db(), key, "tel"), "1544");
  EXPECT_EQ(edit.stored(db(), key, "discountpercent"), "15");
  EXPECT_EQ(edit.stored(db(), key, "operator"), "이담당");

  // No one to ask: the question is the refusal, and nothing is written.
  station2.exec("update BALJUCOM set comment = '메모' where no = :k", {{":k", key}});
  form.values["operator"] = "박담당";
  EXPECT_EQ(TestKit::ErrorOf([&] { edit.save(db(), key, form, {}); }),
            QStringLiteral("이 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: no %1 「교보문고」\r\n"
                           "고친 칸: 추신(코멘트) 「메모」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                .arg(key));
  EXPECT_EQ(edit.stored(db(), key, "operator"), "이담당");

  // Deleted meanwhile: refused naming it, nothing asked.
  station2.exec("delete from BALJUCOM where no = :k", {{":k", key}});
  asked.clear();
  EXPECT_EQ(TestKit::ErrorOf([&] { edit.save(db(), key, form, ask); }), 
            QStringLiteral("수정할 거래처이(가) 없습니다: no %1 「교보문고」. 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다.").arg(key));
  EXPECT_TRUE(asked.isEmpty());
}

// A form that loaded nothing, or another row, writes nothing; so does a column the declaration does not
// name.
TEST_F(FormEditsTest, AFormThatLoadedNothingOrAnotherRowWritesNothing) {
  const Edit edit = Edits().at(Table::Schools);
  const QString a = edit.add(db());
  const QString b = edit.add(db());
  Form formA = edit.load(db(), a);
  formA.values["damdangja"] = "이사서";
  FormEdit::Loaded none;
  EXPECT_EQ(TestKit::ErrorOf([&] {
              DlsMng::UpdateSchool(db(), LoginContext, a, formA.values, Station(), none, FormEdit::Ask{});
            }),
            "저장할 학교 거래처을(를) 불러오지 않았습니다. 다시 불러온 뒤 저장해 주세요.");
  EXPECT_EQ(TestKit::ErrorOf([&] {
              DlsMng::UpdateSchool(db(), LoginContext, b, formA.values, Station(), formA.loaded, FormEdit::Ask{});
            }),
            "저장할 학교 거래처을(를) 불러오지 않았습니다. 다시 불러온 뒤 저장해 주세요.");
  EXPECT_EQ(edit.stored(db(), a, "damdangja"), "김사서");
  EXPECT_EQ(edit.stored(db(), b, "damdangja"), "김사서");
  EXPECT_EQ(TestKit::ErrorOf([&] {
              FormEdit::Update(db(), Table::Schools, &LoginContext, formA.loaded, a.toLongLong(),
                               {{QStringLiteral("officecode"), QStringLiteral("x")}});
            }),
            "DLSMng: 불러온 상태를 선언하지 않은 칸입니다: officecode");
  EXPECT_EQ(edit.stored(db(), a, "officecode"), "ofcA");
}

}  // namespace

// A batch over listed rows writes the rows unchanged since the list unasked, names the rows another station
// changed in one question (아니오 writes none of them, 예 writes them over what was just read), and names the
// rows deleted meanwhile; each stored row's state moves on to what was written.
TEST_F(FormEditsTest, ABatchOverListedRowsAsksOnceAboutTheRowsChangedSince) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "예" : "아니오");
    StockTest::CleanDb();
    const Edit edit = Edits().at(Table::Suppliers);
    const QStringList keys{edit.add(db()), edit.add(db()), edit.add(db())};
    QList<FormEdit::RowWrite> rows;
    for (const QString& k : keys)
      rows << FormEdit::RowWrite{edit.load(db(), k).loaded, {{QStringLiteral("discountpercent"), QStringLiteral("20")}}};

    SqlConnection station2(QStringLiteral("station2"), TestDb::params());
    // Three suppliers of one name: the other station writes through the declaration itself.
    const auto change = [&](const QString& key, const char* column, const char* value) {
      return FormEdit::Update(station2, Table::Suppliers, &LoginContext, edit.load(station2, key).loaded,
                              key.toLongLong(), {{QString::fromLatin1(column), QString::fromUtf8(value)}})
          .stored;
    };
    // A change of a column the batch does not write is no change to it.
    ASSERT_TRUE(change(keys[0], "tel", "02-777"));
    ASSERT_TRUE(change(keys[1], "discountpercent", "10"));
    station2.exec("delete from BALJUCOM where no = :k", {{":k", keys[2]}});

    Asker clerk;
    clerk.answers = {yes};
    const FormEdit::RowsOutcome out = FormEdit::SaveRows(db(), Table::Suppliers, &LoginContext, rows, clerk.ask());
    ASSERT_EQ(clerk.asked.size(), 1);
    EXPECT_EQ(clerk.asked[0], QStringLiteral("이 거래처 1건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n"
                                             "no %1 「교보문고」: 할인률 「10」\r\n"
                                             "저장하면 그 변경은 없어집니다. 그 1건도 저장하시겠습니까?")
                                  .arg(keys[1]));
    EXPECT_EQ(out.stored, yes ? QList<int>({0, 1}) : QList<int>({0}));
    EXPECT_EQ(out.declined, yes ? QList<int>() : QList<int>({1}));
    EXPECT_EQ(out.gone, QList<int>({2}));
    EXPECT_EQ(out.goneText, QStringLiteral("거래처이(가) 다른 곳에서 삭제되어 쓰지 않았습니다: no %1 「교보문고」").arg(keys[2]));
    EXPECT_EQ(edit.stored(db(), keys[0], "discountpercent"), "20");
    EXPECT_EQ(edit.stored(db(), keys[1], "discountpercent"), yes ? "20" : "10");
    EXPECT_EQ(edit.stored(db(), keys[0], "tel"), "02-777");
    EXPECT_EQ(rows[0].over, edit.load(db(), keys[0]).loaded);

    // Deleted over the state as written: nothing to ask. Over a state another station changed since: asked,
    // and 아니오 keeps the row.
    FormEdit::Loaded before = rows[0].over;
    ASSERT_TRUE(change(keys[0], "fax", "02-888"));
    const FormEdit::Outcome asked = FormEdit::Delete(db(), Table::Suppliers, &LoginContext, before, keys[0].toLongLong());
    EXPECT_FALSE(asked.stored);
    EXPECT_EQ(asked.question, QStringLiteral("이 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: no %1 「교보문고」\r\n"
                                             "고친 칸: 팩스 「02-888」\r\n"
                                             "삭제하면 그 변경은 없어집니다. 그래도 삭제하시겠습니까?")
                                  .arg(keys[0]));
    EXPECT_EQ(edit.stored(db(), keys[0], "fax"), "02-888");
    EXPECT_TRUE(FormEdit::Delete(db(), Table::Suppliers, &LoginContext, asked.now, keys[0].toLongLong()).stored);
    EXPECT_EQ(edit.stored(db(), keys[0], "no"), "");
    // A row deleted meanwhile is said as such.
    EXPECT_EQ(TestKit::ErrorOf([&] {
                FormEdit::Delete(db(), Table::Suppliers, &LoginContext, rows[2].over, keys[2].toLongLong());
              }),
              QStringLiteral("삭제할 거래처이(가) 없습니다: no %1 「교보문고」. 이미 다른 곳에서 삭제되었습니다.").arg(keys[2]));
  }
}

// A row kept in two tables (a record and its search row) goes from both together or not at all: each part
// over the state its list read, an outer join's empty part read as not there. A change of either part is
// asked about in the one question, and 아니오 keeps both parts; a part gone since is passed over; a row
// with no part left is named as deleted.
TEST_F(FormEditsTest, ARowKeptInTwoTablesGoesFromBothOrNeither) {
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "예" : "아니오");
    TestDb::truncate({"MARCSCH", "MARCFILE"});
    for (int no : {21, 22, 23, 24, 25})
      db().exec("insert into MARCSCH (NO, ISBN, TITLE) values (:no, '', :t)", {{":no", no}, {":t", QStringLiteral("책%1").arg(no)}});
    for (int no : {21, 22, 24, 25})
      db().exec("insert into MARCFILE (no, isbn, marcfile) values (:no, '', :m)", {{":no", no}, {":m", QStringLiteral("마크%1").arg(no)}});
    // As a list reads them: the search rows, each record beside its row (23 has none yet).
    Rows listed = db().rows("select s.NO, " + FormEdit::LoadedColumns(Table::MarcSearchRows, "s") + ", " +
                            FormEdit::LoadedColumns(Table::IsoRecords, "f") +
                            " from MARCSCH s left join MARCFILE f on f.no = s.NO order by s.NO");
    const FormEdit::LoadedRows records = FormEdit::TakeLoaded(listed, 0);
    const FormEdit::LoadedRows search = FormEdit::TakeLoaded(listed, 0);

    station2.exec("update MARCSCH set TITLE = '고친 책' where NO = 22");
    station2.exec("insert into MARCFILE (no, isbn, marcfile) values (23, '', '새 마크')");
    station2.exec("delete from MARCFILE where no = 24");
    station2.exec("delete from MARCSCH where NO = 25");
    station2.exec("delete from MARCFILE where no = 25");

    QList<FormEdit::RowWrite> rows;
    for (const char* no : {"21", "22", "23", "24", "25"}) {
      FormEdit::RowWrite w{search.value(QString::fromLatin1(no)), {}, true};
      w.alongside = {{Table::IsoRecords, records.value(QString::fromLatin1(no))}};
      rows << w;
    }
    Asker clerk;
    clerk.answers = {yes};
    const FormEdit::RowsOutcome out = FormEdit::SaveRows(db(), Table::MarcSearchRows, nullptr, rows, clerk.ask());
    EXPECT_EQ(clerk.asked, QStringList{"이 마크 2건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n"
                                       "NO 22 「책22」: Title 「고친 책」\r\nNO 23 「책23」: 마크\r\n"
                                       "삭제하면 그 변경은 없어집니다. 그 2건도 삭제하시겠습니까?"});
    EXPECT_EQ(out.stored, yes ? QList<int>({0, 1, 2, 3}) : QList<int>({0, 3}));
    EXPECT_EQ(out.declined, yes ? QList<int>() : QList<int>({1, 2}));
    EXPECT_EQ(out.gone, QList<int>({4}));
    EXPECT_EQ(out.goneText, "마크이(가) 이미 다른 곳에서 삭제되었습니다: NO 25 「책25」");
    const auto numbers = [&](const char* sql) {
      QStringList n;
      for (const Row& r : db().rows(sql)) n << r.value(0);
      return n;
    };
    const QStringList kept = yes ? QStringList() : QStringList({"22", "23"});
    EXPECT_EQ(numbers("select NO from MARCSCH order by NO"), kept);
    EXPECT_EQ(numbers("select no from MARCFILE order by no"), kept);
  }
}

namespace {

// The connection a table's rows are written on by a station: the second MARC database's own for its tables.
SqlConnection& StationOf(Table table, SqlConnection& db) {
  return table == Table::SecondRecords || table == Table::SecondSearchRows ? SecondOf(db) : db;
}

// The name a form's value has for a declared column (the book details editor names its boxes its own way).
QString ValueNameOf(Table table, const Form& f, const QString& column) {
  if (table == Table::OrderLineBooks) {
    const std::map<QString, QString> named{{"odisbn", "isbn"},     {"odtitle", "title"},  {"odauthor", "author"},
                                           {"odpub", "pub"},       {"odpubdate", "pubdate"}, {"odprice", "price"}};
    const auto it = named.find(column.toLower());
    return it == named.end() ? QString() : it->second;
  }
  for (auto it = f.values.begin(); it != f.values.end(); ++it)
    if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.key();
  return {};
}

// A form as a window of the station holds it: told of the station's own writes of its row, it moves its state
// for the columns the clerk did not change (FormEdit::FollowOwnWork) and shows them as stored, as a load shows them.
struct HeldForm {
  HeldForm(SqlConnection& db, Table table, const Edit& edit, const QString& key)
      : form(edit.load(db, key)), shown(form.values) {
    watch = FormEdit::WatchLoaded(
        table, form.loaded,
        [this, table, &edit, &db, key](const FormEdit::OwnWork& work) {
          QStringList typed;
          for (const QString& c : FormEdit::Columns(table)) {
            const QString v = ValueNameOf(table, form, c);
            if (!v.isEmpty() && form.values.value(v) != shown.value(v)) typed << c;
          }
          const QStringList moved = FormEdit::FollowOwnWork(form.loaded, table, work, typed);
          const Form fresh = edit.load(db, key);
          for (const QString& c : moved) {
            const QString v = ValueNameOf(table, form, c);
            if (v.isEmpty()) continue;
            form.values[v] = fresh.values.value(v);
            shown[v] = fresh.values.value(v);
          }
          ++told;
        },
        &StationOf(table, db));
  }
  void type(const ColumnValues& change) { form = Changed(form, change); }

  Form form;
  ColumnValues shown;  // the values as loaded or followed: what the clerk has not changed
  int told = 0;
  std::unique_ptr<FormEdit::OwnWorkWatch> watch;
};

// A write a station makes of the walked row between a form's load and its save.
struct Step {
  QString name;
  std::function<void(SqlConnection& station, const QString& key)> write;
  QStringList kept;  // the values it changes that a save of the form's own entries leaves as it wrote them
  bool askedFromAnother = true;  // the form's save compares what it changes: another station's is asked about
  std::function<void(SqlConnection& db, const QString& key)> prepare = {};  // before the form loads the row
};

// Each write this station can make of a row of the table: the table's save from another form, and the
// writes that put back nothing shown (FormEdit::UnshownWrites) of its declared columns.
std::vector<Step> StepsOf(Table table, const Edit& edit) {
  QStringList secondKept;
  for (auto it = edit.second.begin(); it != edit.second.end(); ++it)
    if (!edit.first.contains(it.key())) secondKept << it.key();
  std::vector<Step> steps{{QStringLiteral("다른 창의 저장"),
                           [&edit](SqlConnection& station, const QString& key) {
                             Asker nobody;
                             Form other = Changed(edit.load(station, key), edit.second);
                             ASSERT_EQ(edit.save(station, key, other, nobody.ask()), FormEdit::Written::Stored);
                           },
                           secondKept}};
  if (table == Table::Stock) {
    const QString isbn = QStringLiteral("9791162540640");
    const auto receive = [isbn](SqlConnection& station, const QString& lineKey) {
      StockTest::LineSpec l;
      l.isbn = isbn;
      l.key = lineKey;
      const QString line = StockTest::AddLine(station, l);
      EXPECT_EQ(Receipt::ReceiveLine(station, LoginContext, StockTest::ListedNow(station, {l.key, line}), 1,
                                     StockTest::FixedTime())
                    .outcome,
                Receipt::Outcome::Done);
      return line;
    };
    steps.push_back({QStringLiteral("입고처리"),
                     [receive](SqlConnection& station, const QString&) { receive(station, QStringLiteral("od-walk-in")); },
                     {"stock"}});
    const auto received = std::make_shared<QString>();
    steps.push_back({QStringLiteral("입고취소"),
                     [received](SqlConnection& station, const QString&) {
                       EXPECT_EQ(Receipt::CancelReceipt(station, LoginContext, {{QStringLiteral("od-walk-out"), *received}, StockTest::LoadedNow(station, Table::PurchaseAttempts, *received)}).outcome,
                                 Receipt::Outcome::Done);
                     },
                     {"stock"}, true,
                     [receive, received](SqlConnection& db, const QString&) { *received = receive(db, QStringLiteral("od-walk-out")); }});
    steps.push_back({QStringLiteral("출고처리"),
                     [](SqlConnection& station, const QString& key) { StockBook::ReleaseOneCopy(station, LoginContext, key); },
                     {"stock"}});
    steps.push_back({QStringLiteral("엑셀 재고 업로드"),
                     [isbn](SqlConnection& station, const QString&) {
                       Row r(StockBook::kColumnCount);
                       r[StockBook::kMngcode] = QStringLiteral("S-7");
                       r[StockBook::kStock] = QStringLiteral("4");
                       r[StockBook::kIsbn] = isbn;
                       r[StockBook::kTitle] = QStringLiteral("구름빵");
                       StockBook::Upload(station, LoginContext, {r}, StockBook::UploadMode::Replace, StockTest::FixedTime());
                     },
                     {"stock", "mngcode"}});
    steps.push_back({QStringLiteral("목록 재고 업로드"),
                     [](SqlConnection& station, const QString& key) {
                       FormEdit::LoadedRows listed;
                       for (const Row& r : StockBook::ListAll(station, LoginContext, &listed)) {
                         if (r.value(StockBook::kIdx - StockBook::kMngcode) != key) continue;
                         Row grid = Row{QString(), QString()} + r;
                         grid[StockBook::kMngcode] = QStringLiteral("L-9");
                         QList<StockBook::Listed> l{{listed.value(key), grid[StockBook::kStock]}};
                         Asker nobody;
                         const FormEdit::RowsOutcome out =
                             StockBook::UploadListed(station, LoginContext, {grid}, l, StockBook::UploadMode::Replace, nobody.ask());
                         EXPECT_EQ(out.stored, QList<int>{0});
                       }
                     },
                     {"mngcode"}});
  }
  if (table == Table::OrderLineBooks || table == Table::PurchaseAttempts || table == Table::WholeOrderLines) {
    // The line's receipt (the book not stocked, it is released with it) and its cancel: no form of the line
    // writes a receipt back, so neither is asked about, at this station or another.
    const QString listKey = StockTest::LineSpec{}.key;
    const QStringList kept = table == Table::OrderLineBooks ? QStringList() : QStringList{"odipgo"};
    steps.push_back({QStringLiteral("입고처리"),
                     [listKey](SqlConnection& station, const QString& idx) {
                       EXPECT_EQ(Receipt::ReceiveLine(station, LoginContext, StockTest::ListedNow(station, {listKey, idx}), 1,
                                                      StockTest::FixedTime())
                                     .outcome,
                                 Receipt::Outcome::Done);
                     },
                     kept, false});
    steps.push_back({QStringLiteral("입고취소"),
                     [listKey](SqlConnection& station, const QString& idx) {
                       EXPECT_EQ(Receipt::CancelReceipt(station, LoginContext, {{listKey, idx}, StockTest::LoadedNow(station, Table::PurchaseAttempts, idx)}).outcome, Receipt::Outcome::Done);
                     },
                     kept, false,
                     [listKey](SqlConnection& db, const QString& idx) {
                       Receipt::ReceiveLine(db, LoginContext, StockTest::ListedNow(db, {listKey, idx}), 1, StockTest::FixedTime());
                     }});
    // The release window's release and its cancel, and the purchase-order window's order of attempt 2 and
    // its cancel: none of the forms writes them back.
    const auto release = [listKey](SqlConnection& station, const QString& idx) {
      EXPECT_EQ(
          ReleaseMng::ReleaseLines(station, LoginContext,
                                   {{{listKey, idx}, StockTest::ListedNow(station, {listKey, idx}).over, QStringLiteral("1")}},
                                   StockTest::FixedTime())
              .done,
          1);
    };
    const auto place = [listKey](SqlConnection& station, const QString& idx) {
      EXPECT_EQ(BaljuProcess::PurchaseOrder(station, LoginContext, 2,
                                            {{{listKey, idx}, QStringLiteral("교보문고"),
                                              StockTest::LoadedNow(station, Table::PurchaseAttempts, idx)}},
                                            StockTest::FixedTime())
                    .changed,
                1);
    };
    const auto listed = [listKey](SqlConnection& station, const QString& idx) {
      return Stock::ListedLine{{listKey, idx}, StockTest::LoadedNow(station, Table::PurchaseAttempts, idx)};
    };
    const QStringList released = table == Table::OrderLineBooks ? QStringList() : QStringList{"odchulgo"};
    const QStringList placed = table == Table::OrderLineBooks ? QStringList() : QStringList{"odbaljucom2"};
    steps.push_back({QStringLiteral("출고"), release, released, false});
    steps.push_back({QStringLiteral("출고취소"),
                     [listed](SqlConnection& station, const QString& idx) {
                       EXPECT_EQ(ReleaseMng::CancelReleases(station, LoginContext, {listed(station, idx)}).done, 1);
                     },
                     released, false, release});
    steps.push_back({QStringLiteral("발주처리"), place, placed, false});
    steps.push_back({QStringLiteral("발주취소"),
                     [listed](SqlConnection& station, const QString& idx) {
                       EXPECT_EQ(BaljuProcess::CancelOrder(station, LoginContext, 2, {listed(station, idx)}).done, 1);
                     },
                     placed, false, place});
  }
  if (table == Table::ProgramUsers)
    // The login's own password rewritten as its hash; the console's first entry is a new password, which
    // is the clerk's to store.
    steps.push_back({QStringLiteral("로그인"),
                     [](SqlConnection& station, const QString& key) {
                       LoginRow row;
                       row.no = key.toLongLong();
                       row.password = QStringLiteral("pw0");
                       RehashPlainPassword(station, row, QStringLiteral("pw0"));
                     },
                     {}, true,
                     [](SqlConnection& db, const QString& key) {
                       db.exec("update FOLIOARK_USER_PRG set TOOLNAME = 'S' where NO = :k", {{":k", key}});
                     }});
  if (table == Table::Schools)
    // A portal password kept in clear, sealed by the station's DLS Work; the register's password box shows only
    // the mask, and left empty writes no password.
    steps.push_back({QStringLiteral("DLS Work"),
                     [](SqlConnection& station, const QString& key) {
                       EXPECT_EQ(DlsMng::PortalAccountOf(station, LoginContext, key, Station()).password,
                                 QStringLiteral("clear-pw"));
                     },
                     {"dls_pass"}, false,
                     [](SqlConnection& db, const QString& key) {
                       db.exec("update DLSMng set dls_pass = 'clear-pw' where idx = :k", {{":k", key}});
                     }});
  return steps;
}

}  // namespace

// Between a form's load and its save, each write this station can make of the row is made: the form follows
// it, and its save (of the form's own entries) asks nothing and keeps what the write stored. The same write
// from another station is asked about, 아니오 ready, wherever the save compares what it changed. A column
// the clerk typed, changed since by this station's own save from another form, is asked about naming this
// station's work, never as another station's; 예 stores the clerk's entry.
TEST_F(FormEditsTest, TheStationsOwnWorkBetweenALoadAndASaveIsKeptAndNeverAskedAboutAsAnotherStations) {
  const std::map<Table, Edit> edits = Edits();
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  const auto fresh = [] {
    StockTest::CleanDb();
    TestDb::truncate({"FOLIOARK_USER", "FOLIOARK_USER_PRG", "FOLIOARK_USER_HISTORY", "USER_INFO_C",
                      "OfficeCodeRetired", "FOLIOARK_Req_User"});
  };
  int walked = 0;
  for (Table table : FormEdit::Tables()) {
    const Edit& edit = edits.at(table);
    const QString name = FormEdit::Of(table).table;
    const auto storedNow = [&](const QString& key, const QStringList& values) {
      ColumnValues now;
      for (const QString& v : values) now[v] = edit.stored(db(), key, v);
      return now;
    };
    for (const Step& step : StepsOf(table, edit)) {
      SCOPED_TRACE((name + QStringLiteral(" / ") + step.name).toStdString());
      // At this station.
      fresh();
      QString key = edit.add(db());
      if (step.prepare) step.prepare(db(), key);
      {
        HeldForm held(db(), table, edit, key);
        ASSERT_FALSE(held.form.loaded.isEmpty());
        step.write(db(), key);
        const ColumnValues written = storedNow(key, step.kept);
        const ColumnValues firstBefore = storedNow(key, edit.first.keys());
        held.type(edit.first);
        Asker nobody;
        EXPECT_EQ(edit.save(db(), key, held.form, nobody.ask()), FormEdit::Written::Stored);
        EXPECT_TRUE(nobody.asked.isEmpty());
        EXPECT_EQ(storedNow(key, step.kept), written);
        EXPECT_NE(storedNow(key, edit.first.keys()), firstBefore);
      }
      // The same write at another station.
      fresh();
      key = edit.add(db());
      if (step.prepare) step.prepare(db(), key);
      {
        HeldForm held(db(), table, edit, key);
        step.write(station2, key);
        EXPECT_EQ(held.told, 0);
        held.type(edit.first);
        Asker clerk;
        if (step.askedFromAnother) clerk.answers = {false};
        const FormEdit::Written w = edit.save(db(), key, held.form, clerk.ask());
        if (step.askedFromAnother && !edit.passedOver.isEmpty()) {
          // Passed over by name instead, as made elsewhere.
          EXPECT_TRUE(clerk.asked.isEmpty());
          EXPECT_TRUE(held.form.said.contains(QStringLiteral("다른 곳에서"))) << held.form.said.toStdString();
          EXPECT_FALSE(held.form.said.contains(QStringLiteral("이 자리"))) << held.form.said.toStdString();
          EXPECT_EQ(w, FormEdit::Written::Declined);
        } else if (step.askedFromAnother) {
          ASSERT_EQ(clerk.asked.size(), 1);
          EXPECT_TRUE(clerk.asked[0].contains(QStringLiteral("불러온 뒤에 다른 곳에서 고쳤습니다"))) << clerk.asked[0].toStdString();
          EXPECT_FALSE(clerk.asked[0].contains(QStringLiteral("이 자리"))) << clerk.asked[0].toStdString();
          EXPECT_EQ(w, FormEdit::Written::Declined);
        } else {
          EXPECT_TRUE(clerk.asked.isEmpty());
          EXPECT_EQ(w, FormEdit::Written::Stored);
        }
      }
      ++walked;
    }

    // A column the clerk typed, which this station's save from another form changed since.
    SCOPED_TRACE(name.toStdString());
    fresh();
    const QString key = edit.add(db());
    HeldForm held(db(), table, edit, key);
    // The clerk's entry, and the other form's save of the same: the first's columns (with the second's
    // values where the walk has them, so that each is a change).
    ColumnValues change = edit.first;
    for (auto it = change.begin(); it != change.end(); ++it)
      if (edit.second.contains(it.key())) it.value() = edit.second.value(it.key());
    held.type(change);
    Asker nobody;
    Form other = Changed(edit.load(db(), key), change);
    ASSERT_EQ(edit.save(db(), key, other, nobody.ask()), FormEdit::Written::Stored);
    Asker yes;
    yes.answers = {true};
    if (!edit.passedOver.isEmpty()) {
      // Passed over by name instead, as this station's own work.
      EXPECT_EQ(edit.save(db(), key, held.form, yes.ask()), FormEdit::Written::Declined);
      EXPECT_TRUE(yes.asked.isEmpty());
      EXPECT_TRUE(held.form.said.contains(QStringLiteral("이 자리에서 한 작업으로"))) << held.form.said.toStdString();
      EXPECT_TRUE(held.form.said.contains(QStringLiteral("(이 자리의 "))) << held.form.said.toStdString();
      EXPECT_FALSE(held.form.said.contains(QStringLiteral("다른 곳에서"))) << held.form.said.toStdString();
      continue;
    }
    EXPECT_EQ(edit.save(db(), key, held.form, yes.ask()), FormEdit::Written::Stored);
    ASSERT_EQ(yes.asked.size(), 1);
    EXPECT_TRUE(yes.asked[0].contains(QStringLiteral("불러온 뒤에 이 자리에서 한 작업으로 바뀌었습니다")))
        << yes.asked[0].toStdString();
    EXPECT_TRUE(yes.asked[0].contains(QStringLiteral("(이 자리의 "))) << yes.asked[0].toStdString();
    EXPECT_FALSE(yes.asked[0].contains(QStringLiteral("다른 곳에서"))) << yes.asked[0].toStdString();
    EXPECT_TRUE(nobody.asked.isEmpty());
  }
  EXPECT_GE(walked, static_cast<int>(edits.size()) + 7);
}

// The station's forms are told of its own work once it is stored: a write rolled back with its transaction (a
// declared save, or a write that puts back nothing shown) is told to none of them, so that no form takes up a
// value never stored, to put it back on a later 예. Committed, the same write is told after the commit.
TEST_F(FormEditsTest, TheStationsFormsAreToldOfItsWorkOnceStoredNeverOfWorkRolledBack) {
  const std::map<Table, Edit> edits = Edits();
  const Edit& edit = edits.at(Table::Stock);
  const struct {
    const char* name;
    std::function<void(const QString& key, const FormEdit::Loaded& over)> write;
  } writes[] = {
      {"a declared save",
       [&](const QString& key, const FormEdit::Loaded& over) {
         EXPECT_TRUE(FormEdit::Update(db(), Table::Stock, &LoginContext, over, key.toLongLong(),
                                      {{QStringLiteral("memo1"), QStringLiteral("ALA 수상작")}})
                         .stored);
       }},
      {"a relative change of the stock",
       [&](const QString& key, const FormEdit::Loaded&) {
         FormEdit::OwnWrite own(db(), Table::Stock, QStringLiteral("입고처리"));
         own.before({key}, {QStringLiteral("stock")});
         db().exec("update VorevAro set stock = stock - 1 where idx = :k", {{":k", key}});
         own.after();
       }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    StockTest::CleanDb();
    const QString key = edit.add(db());
    HeldForm held(db(), Table::Stock, edit, key);
    const Form loaded = held.form;
    db().transaction();
    w.write(key, held.form.loaded);
    EXPECT_EQ(held.told, 0);
    db().rollback();
    EXPECT_EQ(held.told, 0);
    EXPECT_EQ(held.form.loaded.state, loaded.loaded.state);
    EXPECT_EQ(held.form.values, loaded.values);

    db().transaction();
    w.write(key, held.form.loaded);
    EXPECT_EQ(held.told, 0);
    db().commit();
    EXPECT_EQ(held.told, 1);
    EXPECT_NE(held.form.loaded.state, loaded.loaded.state);
    EXPECT_EQ(held.form.loaded.state, edit.load(db(), key).loaded.state);
  }
}

// A list keeps what it showed as the values it read of the declared columns: the state made of them for a
// row is the one the server gives a form (Korean and long texts, line breaks, times and numbers, NULLs),
// whether a column is read among the list's own (a time read as a time) or added after them. The added
// columns are taken off the rows, which stay as the list reads them; a list made of two reads holds both.
TEST(ListedColumns, TheStateOfTheValuesReadIsTheOneTheServerGives) {
  SqlConnection& db = StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  StockTest::LineSpec s;
  const QString plain = StockTest::AddLine(db, s);
  s.title = QStringLiteral("긴 제목 ") + QString(300, u'가');
  const QString worked = StockTest::AddLine(db, s);
  db.exec("update OrderDetailMng_2 set odbalju = '2024-03-05 07:08:09', odbaljunum = 'bj240305070809045', "
          " odcausememo1 = :memo, odipgo = '2024-03-06 10:00:00', odipgoamount = 3, odpayment = '37500', "
          " odpaymentdate = '2024-03-08 00:00:00' where idx = :i",
          {{":memo", QStringLiteral("재입고 문의\r\n4월 예정 ")}, {":i", worked}});
  const FormEdit::ListedColumns columns(Table::PurchaseAttempts,
                                        {"A.idx", "A.odtitle", "A.odbalju", "A.odipgoamount", "format(A.odprice,2) odprice"},
                                        "A");
  EXPECT_TRUE(columns.select().startsWith("A.idx, A.odtitle, A.odbalju, A.odipgoamount, format(A.odprice,2) odprice, "
                                          "cast(A.odbaljucom as char) odbaljucom, "));
  EXPECT_TRUE(columns.select().contains("cast(A.odpaymentdate as char) odpaymentdate"));
  EXPECT_FALSE(columns.select().contains("cast(A.odbalju as char)"));
  auto read = [&](const QString& idx, FormEdit::ListedRows& listed) {
    Rows rows = db.rows("select " + columns.select() + " from OrderDetailMng_2 A where A.idx = :i", {{":i", idx}});
    listed = columns.take(rows);
    return rows;
  };
  FormEdit::ListedRows first, second;
  EXPECT_EQ(read(worked, first), (Rows{{worked, s.title, "2024-03-05 07:08:09", "3", "0.00"}}));
  EXPECT_EQ(read(plain, second), (Rows{{plain, "어린 왕자", "", "0", "0.00"}}));
  first.unite(second);
  ASSERT_EQ(first.size(), 2);
  for (const QString& idx : {plain, worked})
    EXPECT_EQ(first.value(idx), StockTest::LoadedNow(db, Table::PurchaseAttempts, idx)) << idx.toStdString();
  EXPECT_TRUE(first.value("99999").isEmpty());
  // A write of the list's own moves the state it keeps of the columns written, and of those only.
  db.exec("update OrderDetailMng_2 set odbaljucom = '알라딘', odcause1 = '품절' where idx = :i", {{":i", plain}});
  first.adopt(plain, StockTest::LoadedNow(db, Table::PurchaseAttempts, plain), {"odbaljucom"});
  EXPECT_EQ(FormEdit::ChangedSince(db, Table::PurchaseAttempts, &LoginContext, first.value(plain),
                                   FormEdit::Columns(Table::PurchaseAttempts)),
            QStringList{"사유1 「품절」"});
}
