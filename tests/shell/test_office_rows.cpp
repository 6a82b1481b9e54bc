// Every table an office owns, as app/OfficeTables declares them, walked with two offices on one
// database: each command a clerk drives that updates or deletes the table, run by a clerk of another
// office and by one of the maker's office against a row of office "daon", changes nothing of that row
// (and changes it when a clerk of "daon" runs it, so that the walk is known to reach it); each list
// not named as showing every office, run by the other office's clerk, lists nothing of it. A declared
// table the walk has no entry for fails it. Every statement of the sources and headers is read as the
// program joins it: one that changes rows of a declared table without the declaration's condition on that
// table, whose table or condition cannot be read, or that writes an office condition by hand fails (unless
// it is named below as exempt, with its reason), and so does one from a file no command here drives: a
// command, statement or table added later is walked too.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <map>
#include <set>

#include "../marc/workbench/FakeRecordRows.h"
#include "OfficeStatements.h"
#include "app/FormEdit.h"
#include "app/OfficeTables.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/import/MarcUploadStore.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchLists.h"
#include "marc/workbench/BenchProjects.h"
#include "platform/AppError.h"
#include "platform/SecretBox.h"
#include "platform/TextUtil.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/DlsMngLogic.h"
#include "stock/EditBookInfoLogic.h"
#include "stock/LineSteps.h"
#include "stock/NewArrivalbookLogic.h"
#include "stock/NewArrivalbookOrderViewLogic.h"
#include "stock/OrderMngLogic.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/PaymentLogic.h"
#include "stock/PortalKey.h"
#include "stock/PumjulMngLogic.h"
#include "stock/PurchaseAttempts.h"
#include "stock/ReceiptLogic.h"
#include "stock/RegBaljucomLogic.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/StockPubMngLogic.h"
#include "stock/VorevAroLogic.h"
#include "stock/kumsuListLogic.h"
#include "support/TestDb.h"
#include "support/TestKit.h"
#include "webextract/AladinSearchLogic.h"

namespace {

// The office that stores every row the walk uses; a clerk of another office must fail to change or
// list any of them.
const QString kOwner = QStringLiteral("daon");
// A word in every text of the owner's rows: a list that shows any of them shows it.
const QString kMark = QStringLiteral("다온표지");
// The one time handed to every command that takes one.
const QDateTime kTime(QDate(2024, 3, 5), QTime(7, 8, 9));
// The purchase-order number Ordered writes on a line; the payment command and the payment lists
// look lines up by it.
const QString kBaljunum = QStringLiteral("bj240301100000000");

// A number of its own for each row the walk stores.
int Next() {
  static int n = 900;
  return ++n;
}

// A login of an office with no user name or office name. It has level 3 and user kim unless given;
// the maker's office clerk is built with level 9 and user admin.
TLoginContext Clerk(const QString& office, const QString& level = QStringLiteral("3"),
                    const QString& user = QStringLiteral("kim")) {
  TLoginContext c;
  c.LoggedIn = 1;
  c.UserId = user;
  c.OfficeCode = office;
  c.AdminLevel = level;
  return c;
}

// The row a command is run against, and what the commands name it by.
struct Target {
  // The row's primary key as text: idx, no or NO depending on the table, or a project's code.
  QString key;
  // The book the row is about; empty for tables with none.
  QString isbn;
  QString odkey;  // an order line's list key
};

// One command that updates or deletes rows of the walked table, named in the failure trace.
struct Change {
  QString name;
  QString file;  // the source file whose statement it drives
  // Runs the command as the given clerk against the target; the test catches whatever it throws.
  std::function<void(SqlConnection&, const TLoginContext&, const Target&)> run;
  std::function<void(SqlConnection&, const Target&)> prepare = {};  // puts the row in the state the command changes
  bool ownerChanges = true;  // run by the owner, it changes the row
};
// One list command, run once by a clerk of another office, who must see nothing of the target, and
// once by the lister, who must see it.
struct List {
  QString name;
  std::function<Rows(SqlConnection&, const TLoginContext&, const Target&)> rows;
  // The admin level of both clerks who run the list.
  QString level = QStringLiteral("3");
  // What in a listed row shows the target (default: kMark).
  std::function<QString(const Target&)> mark = {};
  // The office whose clerk lists the target (default: the owner; the second office where the list is that
  // office's).
  QString lister = {};
  // Puts the row in the state the list shows, before either clerk lists it.
  std::function<void(SqlConnection&, const Target&)> prepare = {};
};
// Everything the test needs to walk one declared table: how to store and read a row, its changes
// and lists, and the files and reasons that excuse a statement from being walked.
struct Walk {
  std::function<Target(SqlConnection&)> row;  // stores one row of kOwner
  // Reads the target's row, or rows, as they are now. The test compares two readings to tell
  // whether a command changed them, and an empty reading fails.
  std::function<Rows(SqlConnection&, const Target&)> snapshot;
  std::vector<Change> changes;
  std::vector<List> lists;
  // Lists a Part means to show every office, with the reason; their rows show the office.
  QStringList everyOffice;
  // Where the table's rows are kept by the administration consoles (level 9), which keep every office's:
  // the files and why. Such a table is not walked.
  QStringList administeredFiles;
  // Non-empty exactly when the declaration marks the table administered, which the first test
  // checks; such a walk has no row, changes or lists.
  QString administered;
  // Files whose statements change only the login's own row of the table (not a clerk's command on rows).
  QStringList ownRowFiles;
  // Files whose statements the commands above run through, each with the office condition its caller gives.
  QStringList throughFiles;
};

// True when any cell of any row contains the text anywhere in it.
bool Shows(const Rows& rows, const QString& text) {
  for (const Row& r : rows)
    for (const QString& cell : r)
      if (cell.contains(text)) return true;
  return false;
}

Rows RowOf(SqlConnection& db, const QString& table, const QString& key, const QString& value) {
  // The table and column names are pasted into the statement and only the value is bound, so
  // callers pass fixed names.
  return db.rows(QStringLiteral("select * from %1 where %2 = :k").arg(table, key), {{":k", value}});
}

// The portal key of the installation, held by every station of the walk.
PortalKey::Station& Station() {
  // Built once, on first use, with a fresh key from SecretBox::NewKey, so every school command of
  // the run gets the same station and key. The last argument takes a text and does nothing with
  // it.
  static PortalKey::Station s{QStringLiteral("walk"), QStringLiteral("walk.ini"),
                              QString::fromLatin1(SecretBox::NewKey().toBase64()), [](const QString&) {}};
  return s;
}

// The row as a form of its own office loads it: what an edit by any clerk writes over.
FormEdit::Loaded OwnersForm(SqlConnection& db, FormEdit::Table table, const Target& t) {
  // Loaded with the owner's login, so another office's clerk is handed the state of a row it could
  // not load itself; only the command's own office check can keep that clerk off the row.
  const TLoginContext owner = Clerk(kOwner);
  return FormEdit::StoredNow(db, table, t.key, &owner);
}
// An order line is named by its list key and its idx.
Stock::LineRef Ref(const Target& t) { return {t.odkey, t.key}; }
// The line as its owner's list shows it.
Stock::ListedLine Listed(SqlConnection& db, const Target& t) {
  // The line paired with the owner's loaded form of it, as the receipt and release commands take
  // it.
  return {Ref(t), OwnersForm(db, FormEdit::Table::PurchaseAttempts, t)};
}
void Ordered(SqlConnection& db, const Target& t) {
  // Sets purchase number kBaljunum, a purchase time and the placed flag on the line: the state the
  // payment command and lists need.
  db.exec("update OrderDetailMng_2 set odbaljunum = :n, odbalju = '2024-03-02 10:00:00', odbaljuplaced = 'y' "
          " where idx = :i",
          {{":n", kBaljunum}, {":i", t.key}});
}

// Builds a new map of walks on every call, keyed by the declared table's name. A declared table
// with no entry here fails the first test; a found table with none makes walks.at throw in the
// second.
std::map<QString, Walk> Walks() {
  std::map<QString, Walk> w;

  // ---- order lines
  Walk& lines = w["OrderDetailMng_2"];
  // Stores a new line whose list key ends with the next number, e.g. od24-0301-100000901 when Next
  // gives 901. The list name, customer and title all carry kMark.
  lines.row = [](SqlConnection& db) {
    const QString odkey = QStringLiteral("od24-0301-100000%1").arg(Next());
    db.exec("insert into OrderDetailMng_2 (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odtitle, "
            "odamount, odofficecode, odid) values (:k, :list, '2024-03-01 10:00:00', '9788932917245', :cust, '인터파크', "
            ":title, 2, :o, 'kim')",
            {{":k", odkey}, {":list", "봄 " + kMark}, {":cust", "하늘초 " + kMark}, {":title", "어린 왕자 " + kMark},
             {":o", kOwner}});
    // The key is read back as the largest idx, which is the row just stored as long as nothing
    // else inserts between the two statements.
    return Target{db.scalar("select max(idx) from OrderDetailMng_2").toString(), "9788932917245", odkey};
  };
  lines.snapshot = [](SqlConnection& db, const Target& t) { return RowOf(db, "OrderDetailMng_2", "idx", t.key); };
  // Source paths the second test compares with the files of the statements it finds, so each must
  // match such a path exactly.
  const QString order = "src/stock/OrderMngLogic.cpp", balju = "src/stock/BaljuProcessMngLogic.cpp",
                attempts = "src/stock/PurchaseAttempts.cpp", receipt = "src/stock/ReceiptLogic.cpp",
                release = "src/stock/ReleaseMngLogic.cpp";
  // Stores a receipt and a release of both copies, so the two receipt-cancel commands have
  // something to undo.
  auto received = [](SqlConnection& db, const Target& t) {
    db.exec("update OrderDetailMng_2 set odipgo = '2024-03-03 10:00:00', odipgoamount = 2, odipgostock = 0, "
            "odchulgo = '2024-03-03 10:00:00', odchulgoamount = 2 where idx = :i", {{":i", t.key}});
  };
  auto released = [](SqlConnection& db, const Target& t) {
    // Marks one copy released on another day, for the release-cancel command.
    db.exec("update OrderDetailMng_2 set odchulgo = '2024-03-04 10:00:00', odchulgoamount = 1 where idx = :i",
            {{":i", t.key}});
  };
  // Each command loads the row through the owner's form, so another office's clerk passes the same
  // state the owner would. The deletion by list name is given only the name, which carries kMark,
  // so only the owner's list has it.
  lines.changes = {
      {"주문도서등록 선택_삭제", order,
       [](auto& db, auto& c, auto& t) {
         // One row to delete, written over the owner's loaded state.
         QList<FormEdit::RowWrite> lines{{OwnersForm(db, FormEdit::Table::WholeOrderLines, t), {}, true}};
         OrderMng::DeleteLines(db, c, lines);
       }},
      {"주문도서등록 주문목록별 일괄삭제", order,
       [](auto& db, auto& c, auto&) { OrderMng::DeleteList(db, c, "봄 " + kMark, {}); }},
      {"발주 (2차)", balju,
       [](auto& db, auto& c, auto& t) {
         // The purchase order names the target line with the owner's loaded state and the fixed
         // time.
         BaljuProcess::PurchaseOrder(db, c, 2, {{Ref(t), "교보문고", OwnersForm(db, FormEdit::Table::PurchaseAttempts, t)}},
                                     kTime);
       }},
      {"발주 취소", balju,
       [](auto& db, auto& c, auto& t) {
         BaljuProcess::CancelOrder(db, c, 1, {{Ref(t), OwnersForm(db, FormEdit::Table::PurchaseAttempts, t)}});
       }},
      {"발주처 일괄수정", balju,
       [](auto& db, auto& c, auto& t) {
         std::vector<Stock::ListedLine> lines{{Ref(t), OwnersForm(db, FormEdit::Table::PurchaseAttempts, t)}};
         BaljuProcess::SetSupplierForLines(db, c, 3, lines, "예스24", kTime, {});
       }},
      {"발주처 수정 (목록에서 고름)", attempts,
       [](auto& db, auto& c, auto& t) {
         FormEdit::Loaded loaded = OwnersForm(db, FormEdit::Table::PurchaseAttempts, t);
         BaljuProcess::SetSupplierOfLine(db, c, 3, Ref(t), "예스24", kTime, loaded, {});
       }},
      // The receipt list shows the statement of a typed supplier before it stores it.
      {"검수 발주처 입력", "src/stock/kumsuList.cpp",
       [](auto& db, auto& c, auto& t) {
         FormEdit::Loaded loaded = OwnersForm(db, FormEdit::Table::PurchaseAttempts, t);
         // Writes a typed supplier into the line's receipt cell, with the supplier values built
         // for kTime.
         LineSteps::WriteLine(db, c, LineSteps::Command::ReceiptSupplierCell, 2, Ref(t), loaded,
                              Stock::SupplierValues(2, "예스24", kTime), {});
       }},
      {"품절 사유", "src/stock/PumjulMngLogic.cpp",
       [](auto& db, auto& c, auto& t) {
         FormEdit::Loaded loaded = OwnersForm(db, FormEdit::Table::PurchaseAttempts, t);
         PumjulMng::SaveReason(db, c, Ref(t), 1, 1, "메모", "교보문고", loaded);
       }},
      {"주문처리 발주처 일괄수정", "src/stock/OrderprocessMngLogic.cpp",
       [](auto& db, auto& c, auto& t) {
         std::vector<Stock::ListedLine> lines{{Ref(t), OwnersForm(db, FormEdit::Table::PurchaseAttempts, t)}};
         // Sets the line's first supplier through the order-processing command, given the owner's
         // listed line.
         OrderprocessMng::SetFirstSupplier(db, c, lines, "알라딘", {});
       }},
      {"입고", receipt, [](auto& db, auto& c, auto& t) { Receipt::ReceiveLine(db, c, Listed(db, t), 1, kTime); }},
      {"일괄입고", receipt,
       [](auto& db, auto& c, auto& t) { Receipt::ReceiveLines(db, c, {Listed(db, t)}, kTime, Receipt::StockMode::Lower); }},
      {"입고 취소", receipt, [](auto& db, auto& c, auto& t) { Receipt::CancelReceipt(db, c, Listed(db, t)); }, received},
      {"일괄 입고 취소", receipt, [](auto& db, auto& c, auto& t) { Receipt::CancelLines(db, c, {Listed(db, t)}); }, received},
      {"출고", release,
       [](auto& db, auto& c, auto& t) { ReleaseMng::ReleaseLines(db, c, {{Ref(t), Listed(db, t).over, "1"}}, kTime); }},
      {"스캔 출고", release,
       [](auto& db, auto& c, auto& t) {
         // The release takes the owner's loaded form of the line, as the list shows it.
         FormEdit::Loaded listed = Listed(db, t).over;
         ReleaseMng::ReleaseOne(db, c, Ref(t), listed, "1", kTime, {});
       }},
      {"출고 취소", release, [](auto& db, auto& c, auto& t) { ReleaseMng::CancelReleases(db, c, {Listed(db, t)}); }, released},
      {"도서정보 수정", "src/stock/EditBookInfoLogic.cpp",
       [](auto& db, auto& c, auto& t) {
         FormEdit::Loaded loaded = OwnersForm(db, FormEdit::Table::OrderLineBooks, t);
         // Saves fixed book fields over the line, loaded as the owner's order-line book form.
         EditBookInfo::Save(db, c, t.key, {"고친 서명", "저자", "출판사", "2020", "9800", "9788932917245"}, loaded);
       }},
      {"입금처리", "src/stock/PaymentLogic.cpp",
       [](auto& db, auto& c, auto&) {
         // The owner's lines as its panel loaded them, paid by the clerk.
         Payment::PaidLines paid = Payment::LoadPaid(db, Clerk(kOwner), kBaljunum);
         // Pays 1000 against the owner's lines under kBaljunum. The change's prepare step,
         // Ordered, puts that number on the line first; without it there would be nothing to pay.
         Payment::Pay(db, c, paid, "1000", kTime);
       },
       Ordered},
  };
  // Lists with no mark function look for kMark in any cell. The not-ordered lists show list keys,
  // so their mark is the target's odkey. The payment list shows purchase numbers, so its mark is
  // kBaljunum, and the lines of a purchase are found by the target's idx; both payment lists run
  // Ordered first.
  lines.lists = {
      {"주문목록 검색", [](auto& db, auto& c, auto&) { return OrderMng::SearchByListName(db, c, kMark); }},
      {"발주 검색",
       [](auto& db, auto& c, auto&) {
         // Searches by title for kMark, which only the owner's line carries.
         BaljuProcess::Criteria k;
         k.byTitle = true;
         k.title = kMark;
         return BaljuProcess::Search(db, c, k);
       }},
      {"미발주 목록", [](auto& db, auto& c, auto&) { return BaljuProcess::NotOrderedLists(db, c); }, "3",
       [](const Target& t) { return t.odkey; }},
      {"발주 목록의 주문건", [](auto& db, auto& c, auto& t) { return BaljuProcess::LinesOfList(db, c, t.odkey); }},
      {"검수 목록", [](auto& db, auto& c, auto&) { return KumsuList::OrderLists(db, c, kMark, true); }},
      {"검수 목록의 주문건", [](auto& db, auto& c, auto& t) { return KumsuList::LinesOfList(db, c, t.odkey, true); }},
      {"미입고 주문건", [](auto& db, auto& c, auto&) { return KumsuList::NotFullyReceived(db, c); }},
      {"검수 서명 검색", [](auto& db, auto& c, auto&) { return KumsuList::LinesWithTitle(db, c, kMark); }},
      {"출고 목록", [](auto& db, auto& c, auto&) { return ReleaseMng::OrderLists(db, c, kMark); }},
      {"출고 목록의 주문건", [](auto& db, auto& c, auto& t) { return ReleaseMng::LinesOfList(db, c, t.odkey, true); }},
      {"출고 주문처 검색", [](auto& db, auto& c, auto&) { return ReleaseMng::ByCustomer(db, c, kMark); }},
      {"출고 ISBN 검색",
       [](auto& db, auto& c, auto& t) { return ReleaseMng::ByIsbn(db, c, t.isbn, QString(), true); }},
      {"출고 서명 검색", [](auto& db, auto& c, auto&) { return ReleaseMng::ByTitleOrIsbn(db, c, kMark); }},
      {"주문처리 목록", [](auto& db, auto& c, auto&) { return OrderprocessMng::NotOrderedLists(db, c); }},
      {"주문처리 목록의 주문건", [](auto& db, auto& c, auto& t) { return OrderprocessMng::LinesOfList(db, c, t.odkey); }},
      {"주문처리 검색", [](auto& db, auto& c, auto&) { return OrderprocessMng::Search(db, c, {}); }},
      {"입금 발주 목록", [](auto& db, auto& c, auto&) { return Payment::Search(db, c, {}); }, "3",
       [](const Target&) { return kBaljunum; }, {}, Ordered},
      {"입금 발주건의 주문건", [](auto& db, auto& c, auto&) { return Payment::LinesOf(db, c, kBaljunum); }, "3",
       [](const Target& t) { return t.key; }, {}, Ordered},
  };

  // ---- stock rows
  Walk& stock = w["VorevAro"];
  stock.row = [](SqlConnection& db) {
    // One stock row of the book in the office, as its stock check and upload find it.
    db.exec("delete from VorevAro where officecode = :o", {{":o", kOwner}});
    db.exec("insert into VorevAro (mngcode, isbn, title, stock, officecode) values (:m, '9791162540640', :t, 5, :o)",
            {{":m", "A-" + kMark}, {":t", "구름빵 " + kMark}, {":o", kOwner}});
    return Target{db.scalar("select max(idx) from VorevAro").toString(), "9791162540640", kMark};
  };
  stock.snapshot = [](SqlConnection& db, const Target& t) { return RowOf(db, "VorevAro", "idx", t.key); };
  const QString stockFile = "src/stock/VorevAroLogic.cpp";
  // Every change runs against the owner's single stock row. The delete-all is handed the row count
  // of the clerk's own office, so another office's clerk passes its own count and must still leave
  // the owner's row.
  stock.changes = {
      {"재고 삭제", stockFile,
       [](auto& db, auto& c, auto& t) {
         QList<FormEdit::RowWrite> rows{{OwnersForm(db, FormEdit::Table::Stock, t), {}, true}};
         // Deletes the one row, written over the owner's loaded state.
         StockBook::DeleteRows(db, c, rows);
       }},
      {"재고 업로드 (목록에서 불러온 행)", stockFile,
       [](auto& db, auto& c, auto& t) {
         // A blank row with a cell for every column; only the number, code, stock and the target's
         // ISBN are set below.
         Row r;
         for (int col = 0; col < StockBook::kColumnCount; ++col) r << QString();
         r[StockBook::kNo] = "1";
         r[StockBook::kMngcode] = "B-1";
         r[StockBook::kStock] = "9";
         r[StockBook::kIsbn] = t.isbn;
         QList<StockBook::Listed> listed{{OwnersForm(db, FormEdit::Table::Stock, t), "5"}};
         // The row is uploaded over the owner's listed row of the book, in replace mode.
         StockBook::UploadListed(db, c, {r}, listed, StockBook::UploadMode::Replace);
       }},
      {"재고 전체 삭제", stockFile,
       [](auto& db, auto& c, auto&) { StockBook::DeleteAll(db, c, StockBook::OfficeRowCount(db, c)); }},
      {"재고 수정", stockFile,
       [](auto& db, auto& c, auto& t) {
         FormEdit::Loaded state;
         // The row is loaded as the owner, with its state, then saved by the clerk with one field
         // changed.
         const auto loaded = StockBook::StoredRow(db, Clerk(kOwner), t.key, &state);
         ColumnValues edited = *loaded;
         edited["title"] = "고친 서명";
         StockBook::SaveRow(db, c, t.key, state, edited);
       }},
      {"재고 출고", stockFile, [](auto& db, auto& c, auto& t) { StockBook::ReleaseOneCopy(db, c, t.key); }},
      {"재고 업로드", stockFile,
       [](auto& db, auto& c, auto& t) {
         Row r;
         for (int col = 0; col < StockBook::kColumnCount; ++col) r << QString();
         r[StockBook::kNo] = "1";
         r[StockBook::kMngcode] = "B-1";
         r[StockBook::kStock] = "9";
         r[StockBook::kIsbn] = t.isbn;
         r[StockBook::kTitle] = "올린 책";
         // A plain upload of the book's ISBN, not tied to a listed row, in replace mode.
         StockBook::Upload(db, c, {r}, StockBook::UploadMode::Replace, kTime);
       }},
      // The receipt of the clerk's own line of the book lowers only the clerk's office's stock.
      {"입고 (재고 차감)", "src/stock/ReceiptLogic.cpp",
       [](auto& db, auto& c, auto& t) {
         // The line is stored for the clerk's own office, so its receipt is allowed and only the
         // stock decrease could reach the owner's row. Run by the owner's own clerk, it lowers the
         // owner's stock, which is the change expected then.
         const QString odkey = QStringLiteral("od24-0302-100000%1").arg(Next());
         db.exec("insert into OrderDetailMng_2 (odkey, odisbn, odtitle, odamount, odofficecode) values (:k, :i, '책', 1, :o)",
                 {{":k", odkey}, {":i", t.isbn}, {":o", c.OfficeCode}});
         const QString idx = db.scalar("select max(idx) from OrderDetailMng_2").toString();
         // The receipt is handed the line as the clerk itself loads it.
         Receipt::ReceiveLine(db, c, {{odkey, idx}, FormEdit::StoredNow(db, FormEdit::Table::PurchaseAttempts, idx, &c)},
                              1, kTime);
       }},
  };
  stock.lists = {
      {"재고 검색",
       [](auto& db, auto& c, auto& t) {
         StockBook::Criteria k;
         k.byIsbn = true;
         // Searches by the target's ISBN; the owner's stock row carries kMark in its code and
         // title.
         k.isbn = t.isbn;
         return StockBook::Search(db, c, k);
       }},
      {"재고 전체 목록", [](auto& db, auto& c, auto&) { return StockBook::ListAll(db, c); }},
      {"재고확인",
       [](auto& db, auto& c, auto& t) {
         // The stock check gives one mark and one amount; they are made into one row so Shows can
         // look for kMark in them.
         const OrderMng::StockCheck s = OrderMng::CheckStock(db, c, t.isbn);
         return Rows{{s.mark, s.amount}};
       }},
      {"재고 수정 창",
       [](auto& db, auto& c, auto& t) {
         // Loaded with the listing clerk's login; a refused row gives nothing, which lists as no
         // rows.
         const auto v = StockBook::StoredRow(db, c, t.key);
         return v ? Rows{{v->value("title")}} : Rows{};
       }},
  };

  // ---- suppliers
  Walk& suppliers = w["BALJUCOM"];
  suppliers.row = [](SqlConnection& db) {
    // A supplier of the owner whose name carries kMark; the key is its no column.
    db.exec("insert into BALJUCOM (baljucom, officecode) values (:n, :o)", {{":n", "다온 거래처 " + kMark}, {":o", kOwner}});
    return Target{db.scalar("select max(no) from BALJUCOM").toString(), {}, kMark};
  };
  suppliers.snapshot = [](SqlConnection& db, const Target& t) { return RowOf(db, "BALJUCOM", "no", t.key); };
  suppliers.changes = {{"거래처 수정", "src/stock/RegBaljucomLogic.cpp", [](auto& db, auto& c, auto& t) {
                          RegBaljucom::Supplier s;
                          s.baljucom = "고친 이름";
                          FormEdit::Loaded loaded = OwnersForm(db, FormEdit::Table::Suppliers, t);
                          // Renames the supplier over the owner's loaded form of it.
                          RegBaljucom::UpdateSupplier(db, c, t.key, s, loaded);
                        }}};
  suppliers.lists = {{"거래처 목록", [](auto& db, auto& c, auto&) { return RegBaljucom::LoadSuppliers(db, c); }}};
  // Names the supplier lists meant to show every office; they are not run as lists here.
  suppliers.everyOffice = {"order desk supplier drop-down lists (names to pick from every office's register)"};

  // ---- new-book orders
  Walk& orders = w["BookOrder"];
  // Ordered by the owner and to be delivered by the second declared office, the office the level-5
  // lists belong to.
  orders.row = [](SqlConnection& db) {
    db.exec("insert into BookOrder (orderno, isbn, title, orderamount, orderofficecode, nappumofficecode, status, regdate) "
            "values ('HD24-0301-100000000', '9788936434267', :t, 1, :o, 'saegil', '주문', '2024-03-01 10:00:00')",
            {{":t", "아몬드 " + kMark}, {":o", kOwner}});
    return Target{db.scalar("select max(idx) from BookOrder").toString(), "9788936434267", kMark};
  };
  orders.snapshot = [](SqlConnection& db, const Target& t) { return RowOf(db, "BookOrder", "idx", t.key); };
  // Level 3 lists the orders the office placed; level 5 those it is to deliver (the declared second
  // office: "saegil" lists them, the other office does not); the side list and the orders by ordering
  // office are the delivering office's at either level.
  for (const QString level : {"3", "5"}) {
    // At level 5 the order history belongs to the delivering office, so its clerk lists the
    // target; at level 3 the owner's own clerk does.
    orders.lists.push_back({"주문내역 검색 (레벨 " + level + ")",
                            [](auto& db, auto& c, auto&) { return NewArrivalbookOrderView::Search(db, c, {}); }, level,
                            {}, level == u"5" ? QStringLiteral("saegil") : QString()});
    // This list gives ordering offices, so the owner's code is the mark. The delivering office's
    // clerk runs it, and the next list, at both levels.
    orders.lists.push_back({"주문내역 주문처 목록 (레벨 " + level + ")",
                            [](auto& db, auto& c, auto&) {
                              Rows r;
                              for (const QString& o : NewArrivalbookOrderView::OrderingOffices(db, c)) r << Row{o};
                              return r;
                            },
                            level, [](const Target&) { return kOwner; }, QStringLiteral("saegil")});
    orders.lists.push_back({"주문처별 주문내역 (레벨 " + level + ")",
                            [](auto& db, auto& c, auto&) { return NewArrivalbookOrderView::OrdersOf(db, c, {kOwner}); },
                            level, {}, QStringLiteral("saegil")});
  }
  orders.everyOffice = {"new-book order history of admin level 9 (all orders; the grid shows 주문처 and 납품처)"};

  // ---- school clients
  Walk& schools = w["DLSMng"];
  schools.row = [](SqlConnection& db) {
    // A school of the owner with a login and a password stored as given.
    db.exec("insert into DLSMng (school, dls_id, dls_pass, jiyuek, officecode) values (:s, 'daon1', 'clear-pw', '서울', :o)",
            {{":s", "다온초 " + kMark}, {":o", kOwner}});
    return Target{db.scalar("select max(idx) from DLSMng").toString(), {}, kMark};
  };
  schools.snapshot = [](SqlConnection& db, const Target& t) { return RowOf(db, "DLSMng", "idx", t.key); };
  const QString dls = "src/stock/DlsMngLogic.cpp";
  // The portal-account read is walked as a change: run by the owner, it is expected to alter the
  // stored row; run by another office's clerk, it must leave the row as it was.
  schools.changes = {
      {"학교 수정", dls,
       [](auto& db, auto& c, auto& t) {
         FormEdit::Loaded loaded = OwnersForm(db, FormEdit::Table::Schools, t);
         DlsMng::UpdateSchool(db, c, t.key, {{"school", "고친 학교"}}, Station(), loaded);
       }},
      {"학교 삭제", dls,
       [](auto& db, auto& c, auto& t) {
         FormEdit::Loaded loaded = OwnersForm(db, FormEdit::Table::Schools, t);
         DlsMng::DeleteSchool(db, c, t.key, loaded);
       }},
      {"DLS Work (비밀번호 암호화)", dls, [](auto& db, auto& c, auto& t) { DlsMng::PortalAccountOf(db, c, t.key, Station()); }},
  };
  schools.lists = {
      {"학교 목록", [](auto& db, auto& c, auto&) { return DlsMng::ListSchools(db, c); }},
      {"학교 불러오기",
       [](auto& db, auto& c, auto& t) {
         // A refused or missing school gives an empty set of values, which lists as no rows.
         const ColumnValues v = DlsMng::LoadSchool(db, c, t.key);
         return v.isEmpty() ? Rows{} : Rows{{v.value("school")}};
       }},
      {"같은 학교",
       [](auto& db, auto& c, auto&) {
         // SameSchools only tells whether a match exists, so a match is turned into one row
         // holding the mark.
         return DlsMng::SameSchools(db, c, {{"school", "다온초 " + kMark}}).any() ? Rows{{"다온초 " + kMark}} : Rows{};
       }},
  };

  // ---- new-book catalogue
  Walk& catalogue = w["BookMng"];
  catalogue.row = [](SqlConnection& db) {
    db.exec("insert into BookMng (isbn, title, price, amount, officecode) values ('9791162540640', :t, 1000, 1, :o)",
            {{":t", "구름빵 " + kMark}, {":o", kOwner}});
    return Target{db.scalar("select max(idx) from BookMng").toString(), "9791162540640", kMark};
  };
  catalogue.snapshot = [](SqlConnection& db, const Target& t) { return RowOf(db, "BookMng", "idx", t.key); };
  // The save is given only a result row carrying the owner's book ISBN; run by another office, it
  // must not touch the owner's catalogue row.
  catalogue.changes = {{"알라딘 목록 저장 (분류)", "src/webextract/AladinSearchLogic.cpp", [](auto& db, auto& c, auto& t) {
                          // Cells of one search-result row, all empty except those set below.
                          QStringList cells(AladinSearch::kColumnCount);
                          cells[AladinSearch::kIsbn13] = t.isbn;
                          cells[AladinSearch::kTitle] = "새 책";
                          cells[AladinSearch::kPriceStandard] = "1000";
                          cells[AladinSearch::kCategoryName] = "국내도서>유아>그림책";
                          AladinSearch::SaveCatalogueRow(db, c, cells, kTime);
                        }}};
  catalogue.lists = {{"출판사 재고관리", [](auto& db, auto& c, auto& t) {
                        StockPubMng::Criteria k;
                        k.byIsbn = true;
                        k.isbn = t.isbn;
                        // Searches by the target's ISBN in the publisher stock view, which must
                        // not show another office's catalogue row.
                        return StockPubMng::Search(db, c, k);
                      }}};
  catalogue.everyOffice = {"new-book catalogue view (the catalogue every office orders from; the "
                           "grid shows 등록업체)"};

  // ---- stored MARC records
  Walk& records = w["MARCTEXT"];
  // NO comes from Next rather than being generated, and the record text is stored as UTF-8 bytes.
  records.row = [](SqlConnection& db) {
    const QString no = QString::number(Next());
    db.exec("insert into MARCTEXT (NO, ISBN, TITLE, REGDATE, GUBUN, MARCFILE, COMPANY) values (:no, '9788936434120', :t, "
            "'20240101', '1', :m, :o)",
            {{":no", no},
             {":t", "소년이 온다 " + kMark},
             {":m", QStringLiteral("020  $a9788936434120%\r\n24510$a소년이 온다%\r\n").toUtf8()},
             {":o", kOwner}});
    return Target{no, "9788936434120", {}};
  };
  records.snapshot = [](SqlConnection& db, const Target& t) {
    // The record text is read through md5, so any change to it shows; EDITDATE is read too.
    return db.rows("select NO, ISBN, TITLE, EDITDATE, md5(MARCFILE), COMPANY from MARCTEXT where NO = :n", {{":n", t.key}});
  };
  // The edited record every record change writes, with a changed title field.
  const QString record = QStringLiteral("020  $a9788936434120%\r\n24510$a고친 서명 /$d한강%\r\n");
  records.changes = {
      {"마크수정 저장", "src/marc/editor/MarcEditStore.cpp",
       [record](auto& db, auto& c, auto& t) {
         // Saves the edited record over the target's number.
         MarcEdit::UpdateEditedRecord(db, c, t.key.toLongLong(), record, "1", kTime, QString(), {});
       }},
      {"새 마크 (같은 ISBN 덮어쓰기)", "src/marc/editor/MarcEditStore.cpp",
       [record](auto& db, auto& c, auto&) {
         const MarcEdit::NewRecordRow row = MarcEdit::NewRecordRowOf(record, MarcEdit::kKormarc);
         // Builds a new record of the same ISBN and replaces every stored record of that ISBN the
         // clerk can find.
         MarcEdit::ReplaceRecordsOfIsbn(db, c, row, MarcEdit::RecordsOfIsbn(db, c, row.isbn), kTime);
       }},
      {"작업대 적용", "src/marc/workbench/BenchApply.cpp",
       [record](auto& db, auto& c, auto& t) {
         // A one-record grid whose SNO cell names the target, as a bench row would.
         FakeRecordRows rows;
         const int r = rows.addRecord(record);
         rows.setCell(r, Bench::kSno, t.key);
         Bench::ApplyRecord(db, c, rows, r, record, true, false, kTime);
       }},
      {"공동작업 적용", "src/marc/workbench/BenchProjects.cpp",
       [record](auto& db, auto& c, auto& t) {
         FakeRecordRows rows;
         const int r = rows.addRecord(record);
         rows.setCell(r, Bench::kSno, t.key);
         Bench::ApplyProjectRecord(db, c, rows, r, record, true, kTime);
       }},
      {"마크 반입 (중복마크 덮어쓰기)", "src/marc/import/MarcUploadStore.cpp",
       [record](auto& db, auto& c, auto& t) {
         // Imports one record of the target's ISBN over the stored one, dated by kTime's date.
         MarcUpload::UploadRecords(db, c, {{t.isbn, "1", "고친 서명", "한강", "", "", record}}, true, kTime.date());
       }},
  };
  // Every write of a record's text goes through the record door, with the condition of the command.
  records.throughFiles = {"src/marc/record/RecordDoor.cpp"};
  // The bench searches and the import's look-ups read every office's records, so they are named
  // here rather than run as lists.
  records.everyOffice = {"work bench record searches and the import's stored-record look-ups ("
                         "the common catalogue; \"My DB\" narrows to the office)"};

  // ---- named record lists of the work bench
  Walk& marcLists = w["MARCTEMP"];
  marcLists.row = [](SqlConnection& db) {
    // Deletes the owner's earlier lists first, so the owner holds exactly this one list and the
    // snapshot reads it alone. The target's key is its list number, 1.
    db.exec("delete from MARCTEMP where OFFICECODE = :o", {{":o", kOwner}});
    db.exec("insert into MARCTEMP (SNO, NUM, ISBN, SRH_ISBN, MARCFILE, REGDATE, USERID, OFFICECODE, LISTNAME, LISTNUM) "
            "values (900, 1, '9788936434120', '9788936434120', '', '20240101', 'kim', :o, :n, 1)",
            {{":o", kOwner}, {":n", "다온 목록 " + kMark}});
    return Target{"1", {}, kMark};
  };
  marcLists.snapshot = [](SqlConnection& db, const Target&) {
    // Reads every row of the owner, so a removed, changed or added list of the owner shows.
    return db.rows("select SNO, NUM, LISTNAME, LISTNUM from MARCTEMP where OFFICECODE = :o order by NUM", {{":o", kOwner}});
  };
  // The list is deleted by number 1 and by name, with the state the clerk's own list grid gives.
  // The import's parking of a grid is marked as not changing the row even for the owner, so only
  // its unchanged runs are checked.
  marcLists.changes = {
      {"목록 삭제", "src/marc/workbench/BenchLists.cpp",
       [](auto& db, auto& c, auto&) {
         // As the clerk's own list grid shows the list (another office's grid shows none of it).
         Bench::DeleteList(db, c, 1, "다온 목록 " + kMark, Bench::ListState(db, c, 1));
       }},
      {"목록 저장 (열 개째에 가장 오래된 목록 지움)", "src/marc/workbench/BenchLists.cpp",
       [](auto& db, auto& c, auto&) {
         // Ten saves as the clerk, each a list of one fixed book; run by another office's clerk,
         // they must leave the owner's list as it was.
         for (int i = 0; i < 10; ++i)
           Bench::SaveList(db, c, QStringLiteral("목록 %1").arg(i), {{900, 1, "9791162540640", "", ""}}, kTime.date());
       }},
      // The import parks a person's grid by login id alone (its rows carry no office): a named list of the
      // office is never among them.
      {"마크 반입 임시저장", "src/marc/import/MarcUploadStore.cpp",
       [](auto& db, auto& c, auto&) { MarcUpload::SaveTempGrid(db, c, {}, kTime.date()); }, {}, false},
  };
  // List number 1 loads rows of the target's book, so its ISBN is that list's mark; the saved
  // lists are listed by name, which carries kMark for the owner's list.
  marcLists.lists = {
      {"저장된 목록", [](auto& db, auto& c, auto&) {
         Rows r;
         for (const Bench::SavedList& l : Bench::SavedLists(db, c)) r << Row{l.name};
         return r;
       }},
      {"목록 불러오기", [](auto& db, auto& c, auto&) { return Bench::ListGridRows(db, c, 1); }, "3",
       [](const Target&) { return QStringLiteral("9788936434120"); }},
      {"같은 이름의 목록", [](auto& db, auto& c, auto&) {
         // Counts lists of that name; a count above zero lists as one row holding the mark.
         return Bench::ListsNamed(db, c, "다온 목록 " + kMark) > 0 ? Rows{{kMark}} : Rows{};
       }},
  };

  // ---- joint-work projects (their lists belong to the project's office)
  Walk& projects = w["projectMng"];
  // Stores a project of the owner and one row in each of its two row tables; those rows carry the
  // project code and no office.
  projects.row = [](SqlConnection& db) {
    const int no = Next();
    const QString code = QStringLiteral("jt_daon_%1").arg(no);
    db.exec("insert into projectMng (no, projectCode, ProjectName, regManager, companycode) values (:no, :c, :n, "
            "'kim', :o)",
            {{":no", no}, {":c", code}, {":n", "다온 작업 " + kMark}, {":o", kOwner}});
    db.exec("insert into project_tmpMarc (no, projectcode, isbn, title, marctext) values (1, :c, '9788936434120', "
            ":t, '')",
            {{":c", code}, {":t", "작업 서명 " + kMark}});
    db.exec("insert into project_excel (projectcode, no, isbn, title) values (:c, 1, '9788936434120', :t)",
            {{":c", code}, {":t", "작업 서명 " + kMark}});
    // The project code is the key every project command opens by.
    return Target{code, {}, {}};
  };
  projects.snapshot = [](SqlConnection& db, const Target& t) {
    // Reads the project's work rows in order, with who changed each last.
    return db.rows("select no, isbn, title, marctext, modifyid from project_tmpMarc where projectcode = :c order by no",
                   {{":c", t.key}});
  };
  auto workRow = [] {
    // A blank work row with only number, ISBN and title set.
    Row r;
    for (int c = 0; c < Bench::kRecordCols; ++c) r << QString();
    r[Bench::kNo] = "1";
    r[Bench::kIsbn] = "9788936434120";
    r[Bench::kTitle] = "고친 서명";
    return r;
  };
  // The list save writes the one row over the project's work list; the row save updates row 1.
  projects.changes = {
      {"작업목록 저장", "src/marc/workbench/BenchProjects.cpp",
       [workRow](auto& db, auto& c, auto& t) { Bench::SaveWorkList(db, c, t.key, {workRow()}, kTime); }},
      {"작업 행 저장", "src/marc/workbench/BenchProjects.cpp",
       [workRow](auto& db, auto& c, auto& t) { Bench::UpdateWorkRows(db, c, t.key, {workRow()}, {1}, kTime); }},
  };
  // Opened by its code: another office's project is refused, which shows nothing of it.
  const auto opened = [](std::function<Rows()> read) {
    // An AppError becomes an empty list; any other exception still reaches the test.
    try {
      return read();
    } catch (const AppError&) {
      return Rows{};
    }
  };
  // The search looks for kMark in project names; the two open lists show work titles, which carry
  // kMark as well.
  projects.lists = {
      {"작업 찾기", [](auto& db, auto& c, auto&) { return Bench::FindProjects(db, c, kMark); }},
      {"작업 열기: 엑셀 목록",
       [opened](auto& db, auto& c, auto& t) { return opened([&] { return Bench::ProjectSheetRows(db, c, t.key); }); }},
      {"작업 열기: 작업 목록",
       [opened](auto& db, auto& c, auto& t) { return opened([&] { return Bench::ProjectWorkRows(db, c, t.key); }); }},
  };

  // ---- the administration consoles' tables
  const QString admin = "the administration consoles of level 9 keep every office's program "
                        "users and sales notes; their grids show each row's office";
  // Administered tables have no row, changes or lists. The first test stops at checking their
  // flag, and the view test stores their rows by hand.
  w["FOLIOARK_USER_PRG"].administered = admin;
  w["FOLIOARK_USER_PRG"].administeredFiles = {"src/app/OfficeStore.cpp"};
  // The login updates only the user's own row of this table, so its file counts as driven.
  w["FOLIOARK_USER_PRG"].ownRowFiles = {"src/app/Login.cpp"};
  w["FOLIOARK_USER_HISTORY"].administered = admin;
  w["FOLIOARK_USER_HISTORY"].administeredFiles = {"src/app/SalesNoteStore.cpp"};
  return w;
}

class OfficeRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Empties every declared and owned-through table and the listed side tables, so each test
    // starts with only the rows it stores.
    db_ = &TestDb::ensure();
    QStringList tables{"FOLIOARK_USER", "OfficeCodeRetired", "SealingKey", "OrderTitleGram", "OrderListGram", "IssuedNumber"};
    for (const OfficeTables::Table& t : OfficeTables::All()) tables << t.name;
    for (const OfficeTables::OwnedThrough& t : OfficeTables::Through()) tables << t.name;
    TestDb::truncate(tables);
    // Four offices at levels 5, 2, 9 and 5: the owner; the other office, whose clerk runs the
    // foreign attempts and lists; one more at level 9; and the delivering office of the new-book
    // orders.
    db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, ADMIN_LEVEL) values (1, 'daon', '다온서가', '5'), "
              "(2, 'saebit', '새빛서점', '2'), (3, 'haneul', '하늘소프트', '9'), (4, 'saegil', '새길도서연합', '5')");
  }
  SqlConnection& db() { return *db_; }
  SqlConnection* db_ = nullptr;
};

// For each declared table that is not administered, every change runs twice as a foreign clerk,
// each time on a fresh row, and must leave that row unchanged. The owner's clerk then runs it on
// another fresh row and must change it, unless the change is marked otherwise. Every list must
// hide the target from a clerk of the other office and show it to its lister.
TEST_F(OfficeRowsTest, EveryCommandOfAnotherOfficeReachesNothingOfAnOfficesRows) {
  const std::map<QString, Walk> walks = Walks();
  int walked = 0;
  for (const OfficeTables::Table& table : OfficeTables::All()) {
    SCOPED_TRACE(table.name.toStdString());
    const auto it = walks.find(table.name);
    // A declared table with no walk stops the test here.
    ASSERT_NE(it, walks.end()) << "no walk of the declared table " << table.name.toStdString();
    const Walk& walk = it->second;
    // The walk's administered reason and the declaration's flag must agree.
    EXPECT_EQ(!walk.administered.isEmpty(), table.administered) << table.name.toStdString();
    if (table.administered) continue;
    ASSERT_TRUE(walk.row) << table.name.toStdString();
    // Every table a clerk works with has a list of the office's rows, or a Part means it to show every office.
    EXPECT_FALSE(walk.lists.empty() && walk.everyOffice.isEmpty()) << table.name.toStdString();

    for (const Change& change : walk.changes) {
      SCOPED_TRACE(change.name.toStdString());
      // The maker's office at level 9 counts as foreign too, so a condition that lets it reach
      // every office's rows fails here.
      for (const TLoginContext& clerk : {Clerk("saebit"), Clerk(kMakerOffice, "9", "admin")}) {
        SCOPED_TRACE(clerk.OfficeCode.toStdString());
        // A fresh row for each clerk, so one clerk's attempt leaves no state for the next.
        const Target t = walk.row(db());
        if (change.prepare) change.prepare(db(), t);
        const Rows before = walk.snapshot(db(), t);
        // An empty reading would let the unchanged check pass without proving anything.
        ASSERT_FALSE(before.isEmpty());
        // ErrorOf catches what the command throws. A refusal with an error and a run that changes
        // nothing both pass, as long as the row stays as it was.
        TestKit::ErrorOf([&] { change.run(db(), clerk, t); });
        EXPECT_EQ(walk.snapshot(db(), t), before);
        ++walked;
      }
      // A change marked as not changing the row for its owner skips the owner's run.
      if (!change.ownerChanges) continue;
      const Target t = walk.row(db());
      if (change.prepare) change.prepare(db(), t);
      const Rows before = walk.snapshot(db(), t);
      // The owner's error text, if any, explains a run that did not reach the row.
      const QString error = TestKit::ErrorOf([&] { change.run(db(), Clerk(kOwner), t); });
      EXPECT_NE(walk.snapshot(db(), t), before) << "the office's own clerk does not reach the row: "
                                                 << error.toStdString();
    }
    for (const List& list : walk.lists) {
      SCOPED_TRACE(list.name.toStdString());
      const Target t = walk.row(db());
      if (list.prepare) list.prepare(db(), t);
      const QString mark = list.mark ? list.mark(t) : kMark;
      // Listed at the list's level by a clerk of the other office.
      EXPECT_FALSE(Shows(list.rows(db(), Clerk("saebit", list.level), t), mark));
      // An empty lister means the owner itself.
      const QString lister = list.lister.isEmpty() ? kOwner : list.lister;
      EXPECT_TRUE(Shows(list.rows(db(), Clerk(lister, list.level), t), mark)) << "the office's own list misses its row";
      ++walked;
    }
  }
  // At least one run is required, so an empty declaration cannot pass.
  EXPECT_GT(walked, 0);
}

// The statements that change rows of a declared table, or compare its office column with a value, without
// a condition of the declaration, and why each may.
const std::vector<OfficeStatements::Exempt>& ExemptStatements() {
  const QString console = QStringLiteral(
      "an administration console of level 9: it keeps every office's program users and sales notes, the office "
      "being the one the administrator chose");
  const QString door = QStringLiteral(
      "the record door writes with the condition its caller hands it; each caller's statement is read, whole, "
      "at its call");
  // Built once; each entry names file, function and table, with the reason. The statement test
  // fails any entry no statement matches, so an exemption cannot outlive its statement.
  static const std::vector<OfficeStatements::Exempt> exempt{
      {"src/app/Login.cpp", "RehashPlainPassword", "FOLIOARK_USER_PRG", "the login's own row, found by its number"},
      {"src/app/Login.cpp", "TLogin::OKBtnClick", "FOLIOARK_USER_PRG", "the login's own row: its last login time"},
      {"src/app/OfficeStore.cpp", "OfficeStore::Users", "FOLIOARK_USER_PRG", console},
      {"src/app/OfficeStore.cpp", "OfficeStore::Notes", "FOLIOARK_USER_HISTORY", console},
      {"src/app/OfficeStore.cpp", "OfficeStore::ReadPlan", "FOLIOARK_USER_PRG", console},
      {"src/app/OfficeStore.cpp", "OfficeStore::DeleteOffice", "FOLIOARK_USER_PRG",
       "an office deleted takes its logins with it (the console's question names them)"},
      {"src/app/SalesNoteStore.cpp", "SalesNoteStore::NotesOf", "FOLIOARK_USER_HISTORY", console},
      {"src/marc/editor/MarcEditStore.cpp", "MarcEdit::UpdateAskingIsbn", "MARCTEXT",
       "hands the record door the update its caller made, condition included; each caller's statement is read, "
       "whole, at its call"},
      {"src/marc/import/MarcUploadStore.cpp", "MarcUpload::SaveTempGrid", "MARCTEMP",
       "the import's parked grid, kept by login id alone: its rows carry no office and no list"},
      {"src/marc/record/RecordDoor.cpp", "RecordDoor::UpdateOverRead", "MARCTEXT", door},
      {"src/marc/record/RecordDoor.cpp", "RecordDoor::UpdateRecord", "MARCTEXT", door},
      {"src/marc/record/RecordDoor.cpp", "RecordDoor::UpdateByIsbn", "MARCTEXT", door},
      {"src/marc/workbench/BenchProjects.cpp", "Bench::SaveWorkList", "project_tmpMarc",
       "a project's rows carry no office: the save refuses another office's project first"},
      {"src/marc/workbench/BenchProjects.cpp", "Bench::UpdateWorkRowsInOrder", "project_tmpMarc",
       "a project's rows carry no office: the update refuses another office's project first"},
      {"src/stock/NewArrivalbookOrderViewLogic.cpp", "NewArrivalbookOrderView::Search", "BookOrder",
       "the delivering office the clerk searches by, within the rows the declaration's condition gives"},
      {"src/stock/NewArrivalbookOrderViewLogic.cpp", "NewArrivalbookOrderView::OrdersOf", "BookOrder",
       "the ordering offices the clerk picked, within the rows the declaration's condition gives"},
      {"src/stock/StockCommon.cpp", "Stock::ShowStockOf", "VorevAro",
       "each listed order line shows the stock of its own office (the lines are the list's, scoped already)"},
  };
  return exempt;
}

// Every statement in the sources and headers that changes rows of a table that carries an office keeps to
// the login office by the declaration's condition (or is exempt), and is driven by a command the walk runs
// (or by the administration consoles, or changes only the login's own row).
TEST_F(OfficeRowsTest, EveryStatementThatChangesAnOfficesTableIsWalked) {
  const std::map<QString, Walk> walks = Walks();
  std::set<std::pair<QString, QString>> found;
  std::set<size_t> used;
  // Reads every statement of the sources and reports each problem as its own failure. It also
  // fills found with the file and table of each statement that changes a declared table's rows,
  // and used with the indexes of the exempt entries it matched.
  for (const OfficeStatements::Problem& p :
       OfficeStatements::Problems(OfficeStatements::ReadSources(), ExemptStatements(), &found, &used))
    ADD_FAILURE() << OfficeStatements::Text(p).toStdString();
  // An empty result would mean no statement was read, and every later check would pass on nothing.
  ASSERT_FALSE(found.empty());
  // Each exempt entry names a statement that stands in the sources.
  for (size_t i = 0; i < ExemptStatements().size(); ++i) {
    const OfficeStatements::Exempt& e = ExemptStatements()[i];
    EXPECT_TRUE(used.count(i)) << "no such statement: " << e.file.toStdString() << " "
                               << e.function.toStdString() << " " << e.table.toStdString();
  }
  for (const auto& [file, table] : found) {
    // at throws for a found table with no walk.
    const Walk& walk = walks.at(table);
    // A file counts as driven when it is administered, changes only the login's own row, is passed
    // through, or is the file of one of the table's changes.
    bool driven = walk.administeredFiles.contains(file) || walk.ownRowFiles.contains(file) ||
                  walk.throughFiles.contains(file);
    for (const Change& c : walk.changes) driven = driven || c.file == file;
    // The batch conversion's overwrite is walked by its own test (tests/marc/generate).
    driven = driven || (file == QLatin1String("src/marc/generate/ConvMarcLogic.cpp") && table == u"MARCTEXT");
    EXPECT_TRUE(driven) << file.toStdString() << " updates or deletes " << table.toStdString()
                        << " with no command of the walk driving it";
  }
}

// The statement check refuses each way of writing a statement that changes an office's rows without the
// declaration's condition, wherever it stands; a statement with the declaration's condition passes. Each
// case is read on a copy of src/ by itself.
TEST(OfficeStatementCheck, RefusesEveryWayOfWritingAnUnscopedStatement) {
  const QString head = QStringLiteral(
      "#include \"app/OfficeTables.h\"\n#include \"platform/SqlConnection.h\"\n");
  // One source text to read. refused defaults to true, so only the passing cases set it.
  struct Case {
    const char* what;
    QString file;
    QString text;
    bool refused = true;
    QJsonArray also = {};  // further changes read with it: a procedure added to the schema
  };
  const QString schema = QStringLiteral("db/schema/02_stock.sql");
  const QString stock = QStringLiteral("src/stock/VorevAroLogic.cpp");
  const QString added = QStringLiteral("src/stock/SneakLogic.cpp");
  // Every case before the last six must be refused; the last six add the declaration's condition
  // by different routes and must pass. For contrast, a statement passes with
  // Condition(Scope::LoginOffice) but is refused with Condition(Scope::Scoped) or with another
  // table's condition.
  const std::vector<Case> cases{
      {"an unscoped delete added to a file the walk covers", stock,
       "namespace StockBook {\nint SneakDelete(SqlConnection& db, const QString& isbn) {\n"
       "  return db.exec(QStringLiteral(\"delete from vorevaro where isbn = :i\"), {{QStringLiteral(\":i\"), isbn}});\n}\n}"},
      {"a multi-table delete through an alias", added,
       head + "void Sneak(SqlConnection& db) {\n"
              "  db.exec(QStringLiteral(\"delete v from VorevAro v join BookMng b on b.isbn = v.isbn where b.idx = :i\"));\n}"},
      {"a back-quoted table name", added,
       head + "void Sneak(SqlConnection& db) { db.exec(QStringLiteral(\"delete from `VorevAro` where idx = :i\")); }"},
      {"a database-qualified table name", added,
       head + "void Sneak(SqlConnection& db) { db.exec(QStringLiteral(\"update folioark.BALJUCOM set tel = :t where no = :n\")); }"},
      {"a statement split over two literals", added,
       head + "void Sneak(SqlConnection& db) {\n  db.exec(QStringLiteral(\"update VorevAro set stock = 0 \") +\n"
              "          QStringLiteral(\"where isbn = :i\"));\n}"},
      {"the table given through %1", added,
       head + "void Sneak(SqlConnection& db) {\n"
              "  db.exec(QStringLiteral(\"delete from %1 where isbn = :i\").arg(QStringLiteral(\"VorevAro\")));\n}"},
      {"the table given through %1 by the caller", added,
       head + "void Sneak(SqlConnection& db, const QString& table) {\n"
              "  db.exec(QStringLiteral(\"delete from %1 where isbn = :i\").arg(table));\n}"},
      {"a replace", added,
       head + "void Sneak(SqlConnection& db) {\n"
              "  db.exec(QStringLiteral(\"replace into VorevAro (idx, isbn, officecode) values (:i, :b, :o)\"));\n}"},
      {"a statement in a header", QStringLiteral("src/stock/VorevAroLogic.h"),
       "inline int SneakInHeader(SqlConnection& db) {\n"
       "  return db.exec(QStringLiteral(\"delete from VorevAro where stock < 0\"));\n}"},
      {"a join of a second declared table in an update scoped for the first", added,
       head + "void Sneak(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  db.exec(QStringLiteral(\"update BookOrder o join VorevAro v on v.isbn = o.isbn \"\n"
              "                         \"set v.stock = v.stock - o.orderamount where o.idx = :i\") +\n"
              "              OfficeTables::WriteCondition(login, QStringLiteral(\"BookOrder\"), b, QStringLiteral(\"o\")), b);\n}"},
      {"the condition of another table", added,
       head + "void Sneak(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  db.exec(QStringLiteral(\"delete from VorevAro where idx = :i\") +\n"
              "              OfficeTables::WriteCondition(login, QStringLiteral(\"BookMng\"), b), b);\n}"},
      {"a condition that leaves the maker's office every office's rows", added,
       head + "void Sneak(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  db.exec(QStringLiteral(\"delete from VorevAro where idx = :i\") +\n"
              "              OfficeTables::Condition(OfficeTables::Scope::Scoped, login, QStringLiteral(\"VorevAro\"), b), b);\n}"},
      {"a condition whose table is made at run time", added,
       head + "void Sneak(SqlConnection& db, const TLoginContext& login, const QString& table) {\n  Binds b;\n"
              "  db.exec(QStringLiteral(\"delete from VorevAro where idx = :i\") +\n"
              "              OfficeTables::WriteCondition(login, table, b), b);\n}"},
      {"an office condition written by hand", added,
       head + "void Sneak(SqlConnection& db, const TLoginContext& login) {\n"
              "  db.exec(QStringLiteral(\"delete from DLSMng where idx = :i and officecode = :o\"),\n"
              "          {{QStringLiteral(\":o\"), login.OfficeCode}});\n}"},
      {"an office condition written by hand in a list", added,
       head + "Rows Sneak(SqlConnection& db, const TLoginContext& login) {\n"
              "  return db.rowsPositional(QStringLiteral(\"select title from VorevAro v where v.officecode = ?\"),\n"
              "                           {login.OfficeCode});\n}"},
      {"an insert that copies another table's rows", added,
       head + "void Sneak(SqlConnection& db) {\n"
              "  db.exec(QStringLiteral(\"insert into BookMng (isbn, title, officecode) \"\n"
              "                         \"select isbn, title, :o from VorevAro where stock > 0\"));\n}"},
      {"the statement's words joined from a list", added,
       head + "void Sneak(SqlConnection& db) {\n"
              "  db.exec(QStringList{QStringLiteral(\"delete\"), QStringLiteral(\"from\"), QStringLiteral(\"VorevAro\")}"
              ".join(u' '));\n}"},
      {"the statement's words joined from braces", added,
       head + "void Sneak(SqlConnection& db) { db.exec({\"delete\", \"from\", \"VorevAro\"}.join(' ')); }"},
      {"the statement's words added to a list", added,
       head + "void Sneak(SqlConnection& db) {\n  QStringList words;\n"
              "  words << QStringLiteral(\"update VorevAro\") << QStringLiteral(\"set stock = 0\");\n"
              "  words.append(QStringLiteral(\"where idx = :i\"));\n  db.exec(words.join(QStringLiteral(\" \")));\n}"},
      {"a truncate", added,
       head + "void Sneak(SqlConnection& db) { db.exec(QStringLiteral(\"truncate table VorevAro\")); }"},
      {"a table model", added,
       head + "#include <QSqlTableModel>\nvoid Sneak(QSqlDatabase base) {\n  QSqlTableModel model(nullptr, base);\n"
              "  model.setTable(QStringLiteral(\"VorevAro\"));\n  model.select();\n"
              "  model.setData(model.index(0, model.fieldIndex(QStringLiteral(\"stock\"))), 0);\n  model.submitAll();\n}"},
      {"a table model on a table made at run time", added,
       head + "#include <QSqlTableModel>\nvoid Sneak(QSqlDatabase base, const QString& table) {\n"
              "  QSqlTableModel model(nullptr, base);\n  model.setTable(table);\n  model.submitAll();\n}"},
      {"a call of a procedure of the schema that changes the table", added,
       head + "void Sneak(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  db.exec(QStringLiteral(\"call SneakEmpty(:i)\") +\n"
              "              OfficeTables::WriteCondition(login, QStringLiteral(\"VorevAro\"), b), b);\n}",
       true,
       {QJsonObject{{"file", schema},
                    {"text", "DELIMITER $$\nCREATE OR REPLACE PROCEDURE SneakEmpty(p_idx INT)\nBEGIN\n"
                             "  UPDATE VorevAro SET stock = 0 WHERE idx = p_idx;\nEND$$\nDELIMITER ;"}}}},
      {"a call of a procedure the schema does not define", added,
       head + "void Sneak(SqlConnection& db) { db.exec(QStringLiteral(\"CALL SneakEmpty(:i)\")); }"},
      {"a statement joined by Qt's string builder", added,
       head + "void Sneak(SqlConnection& db) {\n"
              "  db.exec(QStringLiteral(\"delete from VorevAro \") % QStringLiteral(\"where idx = :i\"));\n}"},
      {"a statement put together by asprintf", added,
       head + "void Sneak(SqlConnection& db) {\n"
              "  db.exec(QString::asprintf(\"delete from %s where idx = %d\", \"VorevAro\", 7));\n}"},
      {"a statement appended to in steps", added,
       head + "void Sneak(SqlConnection& db) {\n  QString sql;\n  sql.append(QStringLiteral(\"update VorevAro \"));\n"
              "  sql.append(QStringLiteral(\"set stock = 0 where idx = :i\"));\n  db.exec(sql);\n}"},
      {"a statement written by a stream", added,
       head + "#include <QTextStream>\nvoid Sneak(SqlConnection& db) {\n  QString sql;\n  QTextStream out(&sql);\n"
              "  out << \"delete from VorevAro where idx = \" << 7;\n  db.exec(sql);\n}"},
      {"a statement of a macro", added,
       head + "#define SNEAK_DELETE \"delete from VorevAro \" \\\n  \"where idx = :i\"\n"
              "void Sneak(SqlConnection& db) { db.exec(QStringLiteral(SNEAK_DELETE)); }"},
      {"a statement of a macro with parameters", added,
       head + "#define SNEAK_FROM(t) \"delete from \" t\n"
              "void Sneak(SqlConnection& db) { db.exec(QStringLiteral(SNEAK_FROM(\"VorevAro\"))); }"},
      {"a load of a file over stored rows", added,
       head + "void Sneak(SqlConnection& db) {\n"
              "  db.exec(QStringLiteral(\"load data local infile '/tmp/s.txt' replace into table VorevAro\"));\n}"},
      {"an insert that writes over a stored row of its key", added,
       head + "void Sneak(SqlConnection& db) {\n"
              "  db.exec(QStringLiteral(\"insert into VorevAro (idx, stock) values (:i, 0) on duplicate key update stock = 0\"));\n}"},
      {"the declaration's condition", added,
       head + "void Fine(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  db.exec(QStringLiteral(\"delete from VorevAro where idx = :i\") +\n"
              "              OfficeTables::WriteCondition(login, QStringLiteral(\"VorevAro\"), b), b);\n}",
       false},
      {"the declaration's condition joined from a list", added,
       head + "void Fine(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  db.exec(QStringList{QStringLiteral(\"delete from VorevAro where idx = :i\"),\n"
              "                      OfficeTables::WriteCondition(login, QStringLiteral(\"VorevAro\"), b)}.join(QString()), b);\n}",
       false},
      {"the declaration's condition through Qt's string builder", added,
       head + "void Fine(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  db.exec(QStringLiteral(\"delete from VorevAro where idx = :i\") %\n"
              "              OfficeTables::WriteCondition(login, QStringLiteral(\"VorevAro\"), b), b);\n}",
       false},
      {"the declaration's condition appended in steps", added,
       head + "void Fine(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  QString sql = QStringLiteral(\"delete from VorevAro\");\n  sql.append(QStringLiteral(\" where idx = :i\"));\n"
              "  sql.append(OfficeTables::WriteCondition(login, QStringLiteral(\"VorevAro\"), b));\n  db.exec(sql, b);\n}",
       false},
      {"the declaration's condition after asprintf", added,
       head + "void Fine(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  db.exec(QString::asprintf(\"delete from %s where idx = :i\", \"VorevAro\") +\n"
              "              OfficeTables::WriteCondition(login, QStringLiteral(\"VorevAro\"), b), b);\n}",
       false},
      {"the declaration's condition through a routine of the file, for an alias", added,
       head + "namespace {\nQString Mine(const TLoginContext& login, Binds& b) {\n"
              "  return OfficeTables::Condition(OfficeTables::Scope::LoginOffice, login, QStringLiteral(\"VorevAro\"), b, "
              "QStringLiteral(\"v\"));\n}\n}  // namespace\n"
              "void Fine(SqlConnection& db, const TLoginContext& login) {\n  Binds b;\n"
              "  const QString office = Mine(login, b);\n"
              "  db.exec(QStringLiteral(\"update VorevAro v set v.stock = 0 where v.idx = :i\") + office, b);\n}",
       false},
  };
  // Each case goes into one request with its file, text and extra changes; ReadCases gives back
  // one reading per case, in the same order, which the next line checks.
  QJsonArray asked;
  for (const Case& c : cases) asked.append(QJsonObject{{"file", c.file}, {"text", c.text}, {"also", c.also}});
  const std::vector<QJsonArray> read = OfficeStatements::ReadCases(asked);
  ASSERT_EQ(read.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    QStringList found;
    // Only problems in the case's own file count, so each case is judged by its own text and not
    // by the other files read with it.
    for (const OfficeStatements::Problem& p : OfficeStatements::Problems(read[i], ExemptStatements()))
      if (p.file == cases[i].file) found << OfficeStatements::Text(p);
    // A refused case needs at least one problem in its file, and a passing case none; any problems
    // found are printed.
    if (cases[i].refused)
      EXPECT_FALSE(found.isEmpty()) << "not refused";
    else
      EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
  }
}

// The database's own list of the tables that carry an office (the view the upgrade reads) is the
// program's declaration.
TEST_F(OfficeRowsTest, TheDatabasesListOfOfficeColumnsIsTheDeclaration) {
  std::set<std::tuple<QString, QString, bool>> declared, viewed;
  for (const OfficeTables::Table& t : OfficeTables::All()) {
    // A table with a second office column is declared once for each column, with the same
    // empty-office flag.
    declared.insert({t.name, t.officeColumn, t.emptyOfficeAllowed});
    if (!t.secondColumn.isEmpty()) declared.insert({t.name, t.secondColumn, t.emptyOfficeAllowed});
  }
  // The view lists the codes held: every declared table holds a row of the office first.
  const std::map<QString, Walk> walks = Walks();
  for (const OfficeTables::Table& t : OfficeTables::All())
    if (const Walk& w = walks.at(t.name); w.row) w.row(db());
  db().exec("insert into FOLIOARK_USER_PRG (NO, ID, OFFICECODE, TOOLNAME) values (1, 'kim', 'daon', 'S')");
  db().exec("insert into FOLIOARK_USER_HISTORY (OFFICECODE, HISTORY) values ('daon', 'note')");
  // The view gives table, column and empty-office flag as text, where "1" reads as allowed.
  for (const Row& r : db().rows("select distinct tbl, col, empty_ok from OfficeCodeUse"))
    viewed.insert({r.value(0), r.value(1), r.value(2) == "1"});
  EXPECT_EQ(viewed, declared);
}

}  // namespace
