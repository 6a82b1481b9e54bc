#include "stock/OrderMngLogic.h"

#include <QSqlQuery>

#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "platform/SqlConnection.h"
#include "stock/LineGrams.h"
#include "stock/LineSteps.h"
#include "stock/StockCommon.h"
#include "platform/TextUtil.h"

namespace OrderMng {

const QStringList& Titles() {
  static const QStringList t{
      QString(), QStringLiteral("no"), QStringLiteral("간지(관리)번호"), QStringLiteral("주문처"),
      QStringLiteral("등급(구분)"), QStringLiteral("발주처(거래처)"), QStringLiteral("재고번호"),
      QStringLiteral("주문수량(종수)"), QStringLiteral("(주문)권수"), QStringLiteral("서명"), QStringLiteral("저자"),
      QStringLiteral("출판사"), QStringLiteral("커버"), QStringLiteral("출판년"), QStringLiteral("ISBN"),
      QStringLiteral("화폐단위"), QStringLiteral("외화가격"), QStringLiteral("(\\)원화가격"), QStringLiteral("분야"),
      QStringLiteral("(%)매입률"), QStringLiteral("(\\)매입가"), QStringLiteral("재고여부"), QStringLiteral("재고수량"),
      QStringLiteral("주문목록명"), QStringLiteral("idx"), QStringLiteral("업체코드")};
  return t;
}

QStringList SheetRowToGridRow(const QStringList& sheetCells, int rowNumber) {
  QStringList row;
  row.reserve(kColumnCount);
  for (int c = 0; c < kColumnCount; ++c) row << QString();
  row[kNo] = QString::number(rowNumber);
  // Only the sheet's order columns are taken: the stock-check columns, the list name and above all
  // the row key are never filled from a sheet, so a stray sheet column cannot name a stored line.
  for (int c = kSuseonum; c <= kMaeipPrice; ++c) {
    const int sheetIndex = c - 2;  // sheet column c - 1, counted from 1
    const QString v = sheetIndex < sheetCells.size() ? sheetCells.at(sheetIndex) : QString();
    if (Trim(v).isEmpty() && (c == kOrderjong || c == kAmount))
      row[c] = QStringLiteral("1");
    else if (Trim(v).isEmpty() && c == kPrice)
      row[c] = QStringLiteral("0.00");
    else
      row[c] = v;
  }
  return row;
}

QStringList SupplierNames(SqlConnection& db) {
  QStringList names;
  QSqlQuery q = db.query(QStringLiteral("select baljucom,checkcachebuy from BALJUCOM order by no "));
  while (q.next()) names << q.value(0).toString();
  return names;
}

StockCheck CheckStock(SqlConnection& db, const TLoginContext& login, const QString& isbn) {
  // The stock row the receipt will find for the line: under the ISBN's key or its twin, the first stored.
  if (!IsbnLookupKeys(isbn).isEmpty()) {
    Binds b;
    const QString sql = QStringLiteral("select mngcode,stock from VorevAro where 1=1 ") +
                        Stock::IsbnTwinCondition(QStringLiteral("isbn"), isbn, b) +
                        Stock::OfficeCondition(Stock::OfficeScope::LoginOffice, login, QStringLiteral("VorevAro"), b) +
                        QStringLiteral(" order by idx limit 1");
    QSqlQuery q = db.query(sql, b);
    if (q.next() && !q.value(0).toString().isEmpty()) return {q.value(0).toString(), q.value(1).toString()};
  }
  return {QStringLiteral("재고아님"), QStringLiteral("0")};
}

namespace {
bool Blank(const QString& s) { return Trim(s).isEmpty(); }

QString Cell(const QStringList& r, int c) { return c < r.size() ? r.at(c) : QString(); }

// The customer as a line stores it.
QString Customer(const QStringList& r) { return CutAtChar(Cell(r, kJumuncom), 50); }

}  // namespace

SameRow::Found StoredBefore(SqlConnection& db, const TLoginContext& login, const std::vector<QStringList>& rows) {
  QList<SameRow::Probe> probes;
  probes.reserve(static_cast<qsizetype>(rows.size()));
  // As the save stores them: the customer and the title cut to their columns.
  for (const QStringList& r : rows)
    probes.append({{Customer(r), Cell(r, kIsbn)}, {Customer(r), CutAtChar(Trim(Cell(r, kTitle)), 200)}, {}});
  return SameRow::Look(db, SameRow::Of(SameRow::Table::OrderLines), login.OfficeCode, probes);
}

QString StoredMeanwhileText() {
  return QStringLiteral("그 사이에 다른 자리에서 같은 주문건을 저장했습니다. 저장하지 않았습니다.\r\r"
                        "주문목록을 검색해 확인한 뒤 다시 저장해 주세요.");
}

QString SaveTurnName(const TLoginContext& login) { return QStringLiteral("folioark_orderlist_") + login.OfficeCode.left(40); }

void TakeSaveTurn(NamedLock& lock) {
  lock.take(60, QStringLiteral("다른 자리에서 이 사무소의 주문도서를 저장하고 있습니다. 잠시 뒤 다시 저장해 주십시오."));
}

SavedList SaveOrderList(SqlConnection& db, const TLoginContext& login, const std::vector<QStringList>& rows,
                        const QString& listName, const std::function<void(int)>& onRow,
                        std::optional<int> storedSeen) {
  static const QString insert = QStringLiteral(
      "insert into OrderDetailMng_2 (odkey, odlistname, odregdate, odsuseonum, odjumuncom, odgrade, odbaljucom, "
      " odstocknum, odorderjong, odamount, odtitle, odauthor, odpub, odcover, odpubdate, odisbn, odprice_unit, "
      " odprice, odprice_won, odcategory, odmaeip_rate, odmaeip_price, odbaljuamount, odipgoamount, odchulgoamount, "
      " odid, odofficecode) "
      " values (:ODKEY, :ODLISTNAME, :ODREGDATE, :ODSUSEONUM, :ODJUMUNCOM, :ODGRADE, :ODBALJUCOM, "
      " :ODSTOCKNUM, :ODORDERJONG, :ODAMOUNT, :ODTITLE, :ODAUTHOR, :ODPUB, :ODCOVER, :ODPUBDATE, :ODISBN, :ODPRICE_UNIT, "
      " :ODPRICE, :ODPRICE_WON, :ODCATEGORY, :ODMAEIP_RATE, :ODMAEIP_PRICE, 0, 0, 0, :ODID, :ODOFFICECODE)");
  // Two stations of one office saving take turns, so that each one's look at the stored lines holds until
  // its own lines are in.
  NamedLock lock(db, SaveTurnName(login));
  TakeSaveTurn(lock);
  if (storedSeen && StoredBefore(db, login, rows).stored().size() > *storedSeen) throw AppError(StoredMeanwhileText());
  SavedList saved;
  saved.key = Stock::IssueClockNumber(db, Stock::ClockNumber::OrderList, Clock::now());
  const QString& key = saved.key;
  QStringList idx;
  Stock::InTransaction(db, [&] {
    const QDateTime regdate = Clock::now();
    int done = 0;
    for (const QStringList& r : rows) {
      auto cell = [&r](int c) { return c < r.size() ? r.at(c) : QString(); };
      // The row as the grid numbers it.
      const int row = Trim(cell(kNo)).toInt();
      auto place = [row](int c) { return CellPlace(row, Titles()[c]); };
      const QString price = cell(kPrice);
      const Binds binds{
          {QStringLiteral(":ODKEY"), BindText(key)},
          {QStringLiteral(":ODLISTNAME"), BindText(listName)},
          {QStringLiteral(":ODREGDATE"), regdate},
          {QStringLiteral(":ODSUSEONUM"), BindText(cell(kSuseonum))},
          {QStringLiteral(":ODJUMUNCOM"), BindText(CutAtChar(cell(kJumuncom), 50))},
          {QStringLiteral(":ODGRADE"), BindText(cell(kGrade))},
          {QStringLiteral(":ODBALJUCOM"), BindText(CutAtChar(cell(kBaljucom), 50))},
          {QStringLiteral(":ODSTOCKNUM"), BindText(Blank(cell(kStocknum)) ? QString() : cell(kStocknum))},
          {QStringLiteral(":ODORDERJONG"), BindText(Blank(cell(kOrderjong)) ? QStringLiteral("0") : cell(kOrderjong))},
          // A line of no copies would be an order of nothing.
          {QStringLiteral(":ODAMOUNT"), CellPositiveInt(cell(kAmount), place(kAmount))},
          {QStringLiteral(":ODTITLE"), BindText(CutAtChar(Trim(cell(kTitle)), 200))},
          {QStringLiteral(":ODAUTHOR"), BindText(CutAtChar(Trim(cell(kAuthor)), 100))},
          {QStringLiteral(":ODPUB"), BindText(CutAtChar(Trim(cell(kPub)), 50))},
          {QStringLiteral(":ODCOVER"), BindText(Trim(cell(kCover)))},
          {QStringLiteral(":ODPUBDATE"), BindText(Trim(cell(kPubdate)))},
          {QStringLiteral(":ODISBN"), BindText(IsbnKey(cell(kIsbn)))},
          {QStringLiteral(":ODPRICE_UNIT"), BindText(Trim(cell(kPriceUnit)))},
          {QStringLiteral(":ODPRICE"), EmptyIsZero(CellNonNegativeFloat, price, place(kPrice))},
          {QStringLiteral(":ODPRICE_WON"), EmptyIsZero(CellNonNegativeInt, cell(kPriceWon), place(kPriceWon))},
          {QStringLiteral(":ODCATEGORY"), BindText(Blank(cell(kCategory)) ? QString() : cell(kCategory))},
          {QStringLiteral(":ODMAEIP_RATE"), EmptyIsZero(CellInt, cell(kMaeipRate), place(kMaeipRate))},
          {QStringLiteral(":ODMAEIP_PRICE"), EmptyIsZero(CellNonNegativeInt, cell(kMaeipPrice), place(kMaeipPrice))},
          {QStringLiteral(":ODID"), BindText(login.UserId)},
          {QStringLiteral(":ODOFFICECODE"), BindText(login.OfficeCode)},
      };
      try {
        idx << db.query(insert, binds).lastInsertId().toString();
      } catch (const AppError& e) {
        // The server's words stay quoted in the message; the clerk learns which row they were about.
        if (e.outcomeUnknown() || row <= 0) throw;
        throw AppError(QStringLiteral("%1행: %2").arg(row).arg(e.message()));
      }
      if (onRow) onRow(++done);
    }
    // The lines as stored, read before anyone else may change them: what the grid's rows now stand for.
    Binds b{{QStringLiteral(":ODKEY"), BindText(key)}};
    const QString office =
        Stock::OfficeCondition(Stock::OfficeScope::LoginOffice, login, QStringLiteral("OrderDetailMng_2"), b);
    Rows stored = db.rows(QStringLiteral("select idx, ") + FormEdit::LoadedColumns(FormEdit::Table::WholeOrderLines) +
                              QStringLiteral(" from OrderDetailMng_2 where odkey = :ODKEY") + office,
                          b);
    saved.loaded = FormEdit::TakeLoaded(stored, 0);
  });
  lock.release();
  saved.idx = idx;
  return saved;
}

Rows SearchByListName(SqlConnection& db, const TLoginContext& login, const QString& name,
                      FormEdit::LoadedRows* listed) {
  const QString like = QStringLiteral("%") + Trim(name) + QStringLiteral("%");
  Binds b{{QStringLiteral(":name"), like}};
  const QString names = Stock::GramCondition(db, Stock::GramText::ListName, like, QStringLiteral("odkey"), b);
  // Two offices naming a list alike is ordinary: each finds its own.
  const QString office =
      Stock::OfficeCondition(Stock::OfficeScope::Scoped, login, QStringLiteral("OrderDetailMng_2"), b);
  // Columns in the grid's order, kCheck to kOffice, then each line as listed; the grid numbers kNo.
  Rows rows = db.rows(QStringLiteral(
                          "select '' chk, '' no, odsuseonum, odjumuncom, odgrade, odbaljucom, odstocknum, odorderjong, odamount, odtitle, "
                          " odauthor, odpub, odcover, odpubdate, odisbn, odprice_unit, format(odprice,2) odprice, odprice_won, "
                          " odcategory, odmaeip_rate, odmaeip_price, '' stockmark, '' stockamount, odlistname, idx, odofficecode, ") +
                          FormEdit::LoadedColumns(FormEdit::Table::WholeOrderLines) +
                          QStringLiteral(" from OrderDetailMng_2 where odlistname like :name ") + names + office +
                          QStringLiteral(" order by idx"),
                      b);
  const FormEdit::LoadedRows read = FormEdit::TakeLoaded(rows, kIdx);
  if (listed) *listed = read;
  return rows;
}

QStringList HoldingStock(SqlConnection& db, const TLoginContext& login, const QStringList& keys) {
  QStringList numbers;
  for (const QString& k : keys) {
    qint64 n = 0;
    if (TryStrToInt64(Trim(k), n)) numbers << QString::number(n);
  }
  if (numbers.isEmpty()) return {};
  Binds b;
  const QString office =
      Stock::OfficeCondition(Stock::OfficeScope::LoginOffice, login, QStringLiteral("OrderDetailMng_2"), b);
  // What the receipt's cancel would give back: the copies it recorded taking, or, for a receipt made before
  // that was recorded, the copies received.
  QStringList named;
  for (const Row& r : db.rowsIn(QStringLiteral("select idx, odtitle from OrderDetailMng_2 where idx in (%1) "
                                               " and odipgo is not null and odchulgo is null "
                                               " and coalesce(odipgostock, odipgoamount) > 0") +
                                    office + QStringLiteral(" order by idx"),
                                b, numbers)) {
    QString name = QStringLiteral("idx ") + r.value(0);
    if (!Trim(r.value(1)).isEmpty()) name += QStringLiteral(" 「%1」").arg(Trim(r.value(1)));
    named << name;
  }
  return named;
}

QString HoldingStockText(const QStringList& lines) {
  return QStringLiteral("입고 때 재고에서 뺀 주문건은 삭제하지 않습니다: %1\r\n입고취소로 재고를 돌려놓은 뒤 삭제해 주세요.")
      .arg(lines.join(QStringLiteral(", ")));
}

Deleted DeleteLines(SqlConnection& db, const TLoginContext& login, QList<FormEdit::RowWrite>& lines,
                    const FormEdit::Ask& ask, LineSteps::Command command) {
  Deleted out;
  out.lines = static_cast<int>(lines.size());
  // The line goes with every step it holds.
  LineSteps::Refuse(command, 0, LineSteps::ColumnsOf(LineSteps::AllSteps()));
  if (lines.isEmpty()) return out;
  QStringList keys;
  for (FormEdit::RowWrite& w : lines) {
    // A line the window holds no listed state of was never shown as it is: it is listed again first.
    if (w.over.isEmpty()) throw AppError(FormEdit::NotLoadedText(FormEdit::Table::WholeOrderLines));
    w.over = LineSteps::ComparedState(command, 0, FormEdit::Table::WholeOrderLines, w.over);
    w.remove = true;
    keys << w.over.key;
  }
  OfficeTables::RefuseOthers(db, login, QStringLiteral("OrderDetailMng_2"), keys, QStringLiteral("삭제"));
  if (const QStringList holding = HoldingStock(db, login, keys); !holding.isEmpty())
    throw AppError(HoldingStockText(holding));
  // A line received while the clerk is asked is refused, not deleted over the receipt: the question waits
  // for no transaction, and each round deletes only over the state the clerk was told of.
  const FormEdit::Ask checked = [&](const QString& question) {
    if (const QStringList holding = HoldingStock(db, login, keys); !holding.isEmpty()) {
      out.refused = HoldingStockText(holding);
      return false;
    }
    if (!ask) throw AppError(question);
    return ask(question);
  };
  const FormEdit::RowsOutcome r = FormEdit::SaveRows(db, FormEdit::Table::WholeOrderLines, &login, lines, checked);
  out.deleted = r.stored;
  out.declined = r.declined;
  out.gone = r.gone;
  out.goneText = r.goneText;
  return out;
}

Deleted DeleteList(SqlConnection& db, const TLoginContext& login, const QString& listName,
                   const FormEdit::LoadedRows& listed, const FormEdit::Ask& ask) {
  Binds b{{QStringLiteral(":odlistname"), BindText(Trim(listName))}};
  const QString office = Stock::OfficeCondition(Stock::OfficeScope::LoginOffice, login,
                                                QStringLiteral("OrderDetailMng_2"), b, {}, QStringLiteral(":odofficecode"));
  Rows rows = db.rows(QStringLiteral("select idx, ") + FormEdit::LoadedColumns(FormEdit::Table::WholeOrderLines) +
                          QStringLiteral(" from OrderDetailMng_2 where odlistname = :odlistname") + office +
                          QStringLiteral(" order by idx"),
                      b);
  const FormEdit::LoadedRows now = FormEdit::TakeLoaded(rows, 0);
  QList<FormEdit::RowWrite> lines;
  for (const Row& r : rows) {
    const QString key = now.value(r.value(0)).key;
    // A line the window showed is deleted over what it showed; the clerk saw nothing of the others.
    const FormEdit::Loaded shown = listed.value(key);
    lines << FormEdit::RowWrite{shown.isEmpty() ? now.value(key) : shown, {}, true};
  }
  return DeleteLines(db, login, lines, ask, LineSteps::Command::OrderDeleteList);
}

}  // namespace OrderMng
