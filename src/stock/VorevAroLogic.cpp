#include "stock/VorevAroLogic.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineSteps.h"
#include "stock/StockCommon.h"

using namespace Stock;

namespace StockBook {

const QStringList& Titles() {
  static const QStringList t{
      QString(), QStringLiteral("no"), QStringLiteral("재고번호"), QStringLiteral("재고수량"), QStringLiteral("등급"),
      QStringLiteral("분야"), QStringLiteral("나이"), QStringLiteral("도서명"), QStringLiteral("저자"),
      QStringLiteral("출판사"), QStringLiteral("ISBN13"), QStringLiteral("표지"), QStringLiteral("출판년도"),
      QStringLiteral("화페단위"), QStringLiteral("외화가격"), QStringLiteral("(\\)원화가격"), QStringLiteral("원화환율"),
      QStringLiteral("(%)매입률"), QStringLiteral("(\\)매입가"), QStringLiteral("비고"), QStringLiteral("idx"),
      QStringLiteral("업체코드")};
  return t;
}

QString ColumnName(int col) {
  static const QStringList names{
      QString(),     QString(),        QStringLiteral("mngcode"),   QStringLiteral("stock"),
      QStringLiteral("grade"),    QStringLiteral("category"), QStringLiteral("age"),      QStringLiteral("title"),
      QStringLiteral("author"),   QStringLiteral("publisher"), QStringLiteral("isbn"),    QStringLiteral("cover"),
      QStringLiteral("pubdate"),  QStringLiteral("price_unit"), QStringLiteral("price"),  QStringLiteral("pricekrw"),
      QStringLiteral("krwratio"), QStringLiteral("maeip_rate"), QStringLiteral("maeip_price"), QStringLiteral("memo1"),
      QStringLiteral("idx"),      QStringLiteral("officecode")};
  return names.value(col);
}

namespace {
// The stock columns in the grid's order, kMngcode to kOffice.
QString RowSelect() {
  return QStringLiteral("select mngcode, stock, grade, category, age, title, author, publisher, isbn, cover, pubdate, "
                        " price_unit, format(price,2) price, pricekrw, krwratio, maeip_rate, maeip_price, memo1, idx, "
                        " officecode, ") +
         FormEdit::LoadedColumns(FormEdit::Table::Stock) + QStringLiteral(" from vorevaro ");
}

QString Scoped(const TLoginContext& login, Binds& b) {
  return OfficeCondition(OfficeScope::Scoped, login, QStringLiteral("VorevAro"), b);
}

QString Like(const QString& text) { return QStringLiteral("%") + Trim(text) + QStringLiteral("%"); }

QString Yyyymmdd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

}  // namespace

std::optional<Problem> CheckCriteria(const Criteria& c) {
  if (!c.byIsbn && !c.byTitle && !c.byPublisher && !c.byPubdate)
    return Problem{Field::None, QStringLiteral("최소 1개의 조건을 체크해주세요")};
  if (c.byIsbn && c.isbn.isEmpty()) return Problem{Field::Isbn, QStringLiteral("ISBN을 입력해주세요!")};
  if (c.byTitle && c.title.isEmpty()) return Problem{Field::Title, QStringLiteral("도서명 입력해주세요!")};
  if (c.byPublisher && c.publisher.isEmpty()) return Problem{Field::Publisher, QStringLiteral("출판사를 입력해주세요!")};
  return std::nullopt;
}

namespace {
// The rows of a listing, each as listed taken off its end.
Rows Listing(SqlConnection& db, const QString& sql, const Binds& b, FormEdit::LoadedRows* listed) {
  Rows rows = db.rows(sql, b);
  const FormEdit::LoadedRows read = FormEdit::TakeLoaded(rows, kIdx - kMngcode);
  if (listed) *listed = read;
  return rows;
}
}  // namespace

Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c, FormEdit::LoadedRows* listed) {
  Binds b;
  QString sql = RowSelect() + QStringLiteral(" where 1=1 ") + Scoped(login, b);
  if (c.byIsbn) sql += IsbnTwinCondition(QStringLiteral("isbn"), c.isbn, b);
  if (c.byTitle) {
    sql += QStringLiteral(" and title like :title ");
    b.emplace_back(QStringLiteral(":title"), Like(c.title));
  }
  if (c.byPublisher) {
    sql += QStringLiteral(" and publisher like :publisher ");
    b.emplace_back(QStringLiteral(":publisher"), Like(c.publisher));
  }
  if (c.byPubdate) {
    // pubdate holds yyyymmdd, yyyymm or yyyy: a row is in the range when the period it names meets it.
    sql += QStringLiteral(
        " and rpad(replace(replace(pubdate,'-',''),'.',''),8,'0') <= :pubto "
        " and rpad(replace(replace(pubdate,'-',''),'.',''),8,'9') >= :pubfrom and pubdate <> '' ");
    b.emplace_back(QStringLiteral(":pubfrom"), Yyyymmdd(c.pubFrom));
    b.emplace_back(QStringLiteral(":pubto"), Yyyymmdd(c.pubTo));
  }
  return Listing(db, sql + QStringLiteral(" order by idx"), b, listed);
}

Rows ListAll(SqlConnection& db, const TLoginContext& login, FormEdit::LoadedRows* listed) {
  Binds b;
  const QString office = Scoped(login, b);
  return Listing(db, RowSelect() + QStringLiteral(" where 1=1 ") + office + QStringLiteral(" order by title"), b, listed);
}

std::optional<Row> ListedRow(SqlConnection& db, const TLoginContext& login, const QString& idx) {
  qint64 key = 0;
  if (!TryStrToInt64(Trim(idx), key)) return std::nullopt;
  Binds b{{QStringLiteral(":idx"), key}};
  const QString office = Scoped(login, b);
  const Rows rows = Listing(db, RowSelect() + QStringLiteral(" where idx = :idx ") + office, b, nullptr);
  if (rows.isEmpty()) return std::nullopt;
  return rows.first();
}

Rows ReadStockSheet(const QString& fileName, const SheetProgress& progress, QList<int>* unnumbered) {
  SheetReader sheet(fileName);
  // The used rows, but none past the last holding a management code, a title or an ISBN: a book line
  // without its code is seen, to be named.
  const int n = sheet.lineRowCount({kMngcode - 1, kTitle - 1, kIsbn - 1}, kMngcode - 1, kMemo - 1);
  Rows rows;
  rows.reserve(std::max(0, n - 1));
  for (int r = 2; r <= n; ++r) {
    if (Trim(sheet.cell(r, 1)).isEmpty()) {
      if (unnumbered && (!Trim(sheet.cell(r, kIsbn - 1)).isEmpty() || !Trim(sheet.cell(r, kTitle - 1)).isEmpty()))
        *unnumbered << r;
      continue;
    }
    Row row;
    row.reserve(kColumnCount);
    row << QString() << QString();
    for (int c = kMngcode; c <= kMemo; ++c) row << sheet.cell(r, c - 1);
    row << QString() << QString();  // the key and the office of a row not yet stored
    rows << row;
    if (progress) progress(r, n, static_cast<int>(rows.size()));
  }
  return rows;
}

QString UnnumberedText(const QList<int>& sheetRows) {
  QStringList named;
  constexpr int kNamed = 20;
  for (int r : sheetRows.mid(0, kNamed)) named << QString::number(r);
  QString rows = named.join(QStringLiteral(", ")) + QStringLiteral("행");
  if (sheetRows.size() > kNamed) rows += QStringLiteral(" 외 %1건").arg(sheetRows.size() - kNamed);
  return QStringLiteral("재고번호가 없어 불러오지 않은 줄이 %1건 있습니다: 엑셀 %2\r\n재고번호를 넣은 뒤 다시 불러오세요.")
      .arg(sheetRows.size())
      .arg(rows);
}

QString StockIsbn(const QString& written) {
  const QString key = IsbnKey(written);
  return key.size() == 10 && !IsValidIsbnKey(key) ? QString() : key;
}

QString NotAnIsbnText(const QString& where, const QString& text) {
  return QStringLiteral("%1 칸의 '%2'은(는) ISBN이 아닙니다: 끝자리(검사 문자)가 맞지 않습니다.").arg(where, Trim(text));
}

QString CountsText(const UploadCounts& c) {
  return QStringLiteral("신규 %1 / 업데이트 %2 / skip %3 건").arg(c.inserted).arg(c.updated).arg(c.skipped);
}

double NumberValue(const QString& field, const QString& text) { return EmptyIsZero(CellGroupedFloat, text, field); }

double MoneyValue(const QString& field, const QString& text) { return EmptyIsZero(CellNonNegativeFloat, text, field); }

double PriceValue(const QString& field, const QString& text) {
  const double v = MoneyValue(field, text);
  // The column keeps two decimals; the server would round a third one away without a word.
  if (QString::number(v, 'f', 2).toDouble() != v)
    throw AppError(field + QStringLiteral(": '") + Trim(text) + QStringLiteral("' 소수 둘째 자리까지만 저장할 수 있습니다"));
  return v;
}

int CopiesValue(const QString& text) { return CellNonNegativeInt(text, Titles()[kStock]); }

namespace {
// Rows are stored a chunk at a time: one presence query, one insert and one update per chunk. The first
// chunk is small, so that the window shows the upload under way at once.
constexpr int kFirstUploadChunk = 100;
constexpr int kUploadChunk = 1000;

const QStringList& InsertColumns() {
  static const QStringList t{
      QStringLiteral("mngcode"),  QStringLiteral("grade"),     QStringLiteral("category"),   QStringLiteral("age"),
      QStringLiteral("isbn"),     QStringLiteral("title"),     QStringLiteral("author"),     QStringLiteral("publisher"),
      QStringLiteral("pubdate"),  QStringLiteral("pricekrw"),  QStringLiteral("price"),      QStringLiteral("stock"),
      QStringLiteral("mngid"),    QStringLiteral("officecode"), QStringLiteral("krwratio"),  QStringLiteral("memo1"),
      QStringLiteral("cover"),    QStringLiteral("regdate"),   QStringLiteral("price_unit"), QStringLiteral("maeip_rate"),
      QStringLiteral("maeip_price")};
  return t;
}

// The values a new stock row gets from a grid row, in the order of InsertColumns().
QVariantList InsertValues(const Row& r, const QString& isbn, const TLoginContext& login, const QDateTime& time) {
  return {BindText(r.value(kMngcode)),
          BindText(r.value(kGrade)),
          BindText(r.value(kCategory)),
          BindText(r.value(kAge)),
          isbn,
          BindText(CutAtChar(Trim(r.value(kTitle)), 200)),
          BindText(CutAtChar(Trim(r.value(kAuthor)), 100)),
          BindText(CutAtChar(Trim(r.value(kPublisher)), 50)),
          BindText(Trim(r.value(kPubdate))),
          MoneyValue(Titles()[kPriceKrw], r.value(kPriceKrw)),
          PriceValue(Titles()[kPrice], r.value(kPrice)),
          CopiesValue(r.value(kStock)),
          BindText(login.UserId),
          BindText(login.OfficeCode),
          NumberValue(Titles()[kKrwRatio], r.value(kKrwRatio)),
          BindText(Trim(r.value(kMemo))),
          BindText(Trim(r.value(kCover))),
          time,
          BindText(r.value(kPriceUnit)),
          NumberValue(Titles()[kMaeipRate], r.value(kMaeipRate)),
          MoneyValue(Titles()[kMaeipPrice], r.value(kMaeipPrice))};
}

// The one entry a book has among the keys of an upload: an ISBN-10 and its ISBN-13 are the same book.
QString BookKey(const QString& key, const QString& twin) { return key.size() == 10 && !twin.isEmpty() ? twin : key; }

QString RowName(const Row& r, int i) { return Trim(r.value(kNo)).isEmpty() ? QString::number(i + 1) : Trim(r.value(kNo)); }

[[noreturn]] void FailRow(const Row& r, int i, const AppError& e) {
  throw AppError(QStringLiteral("no %1 : %2").arg(RowName(r, i), e.message()));
}

// One ticked row of a chunk: its position among the rows, its ISBN key and the key's twin (the key again
// where it has none), and the stock row it updated or inserted.
struct UploadItem {
  int index;
  QString isbn;
  QString twin;
  bool inStock = false;
  qint64 idx = 0;
};

class Uploader {
 public:
  Uploader(SqlConnection& db, const TLoginContext& login, UploadMode mode, const QDateTime& time)
      : db_(db), login_(login), mode_(mode), time_(time) {}

  // Stores the chunk; afterwards each item knows whether it updated (inStock) or inserted, and the key of
  // its stock row.
  void store(const Rows& rows, std::vector<UploadItem>& items) {
    storeChunk(rows, items);
    // What this chunk inserted is stored for the next chunks' presence tests.
    QString key;
    for (const UploadItem& it : items) {
      if (it.inStock) continue;
      if (AsciiKey(it.isbn, key)) stored_.insert(key, it.idx);
      else exactOnly_ = true;
    }
  }

 private:
  // An ISBN of ASCII alone compares as the server compares it (utf8mb4_general_ci, trailing blanks
  // aside) when upper-cased without trailing blanks; false for any other text.
  static bool AsciiKey(const QString& s, QString& key) {
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1) == u' ') --e;
    for (qsizetype i = 0; i < e; ++i)
      if (s.at(i).unicode() >= 0x80) return false;
    key = s.left(e).toUpper();
    return true;
  }

  // The office's stored ISBNs with the first row of each, read once: with the office's upload lock held no
  // other station adds any. One that is not ASCII alone leaves every presence test to the server.
  void loadStored() {
    loaded_ = true;
    QString key;
    QVariantList office;
    const QString own = OfficeTables::Condition(OfficeTables::Scope::LoginOffice, login_, QStringLiteral("VorevAro"), office);
    const Rows found = db_.rowsPositional(QStringLiteral("select isbn, idx from vorevaro where 1=1") + own, office);
    stored_.reserve(found.size());
    for (const Row& f : found) {
      if (!AsciiKey(f.value(0), key)) {
        exactOnly_ = true;
        stored_.clear();
        return;
      }
      const qint64 idx = f.value(1).toLongLong();
      auto at = stored_.find(key);
      if (at == stored_.end()) stored_.insert(key, idx);
      else if (idx < *at) *at = idx;
    }
  }

  void storeChunk(const Rows& rows, std::vector<UploadItem>& items) {
    QSet<QString> keys;
    for (const UploadItem& it : items) keys.insert(BookKey(it.isbn, it.twin));
    if (keys.size() < static_cast<int>(items.size())) {
      for (UploadItem& it : items) storeOne(rows, it);
      return;
    }
    markInStock(items);
    std::vector<UploadItem*> updates, inserts;
    for (UploadItem& it : items) (it.inStock ? updates : inserts).push_back(&it);
    if (!inserts.empty()) insertAll(rows, inserts);
    if (!updates.empty()) updateAll(rows, updates);
  }

 private:
  // The set clause of the mode, on the columns of table alias t ("" for none).
  QString stockUpdateSet(const QString& t, const QString& stock, const QString& number) const {
    switch (mode_) {
      case UploadMode::Replace: return QStringLiteral("%1stock = %2, %1mngcode = %3").arg(t, stock, number);
      case UploadMode::Add: return QStringLiteral("%1stock = %1stock + %2, %1mngcode = %3").arg(t, stock, number);
      case UploadMode::NumberOnly: break;
    }
    return QStringLiteral("%1mngcode = %2").arg(t, number);
  }
  QVariant stockOf(const Row& r) const { return mode_ == UploadMode::NumberOnly ? QVariant(0) : CopiesValue(r.value(kStock)); }

  // Whether the login office keeps each ISBN or its twin, as the server compares them, and its first stock
  // row: the maker's office too updates only its own stock.
  void markInStock(std::vector<UploadItem>& items) {
    if (!loaded_) loadStored();
    QString key;
    bool ascii = !exactOnly_;
    for (size_t n = 0; n < items.size() && ascii; ++n) {
      UploadItem& it = items[n];
      it.inStock = false;
      it.idx = 0;
      for (const QString& form : {it.isbn, it.twin}) {
        ascii = AsciiKey(form, key);
        if (!ascii) break;
        const auto at = stored_.constFind(key);
        if (at != stored_.constEnd() && (!it.inStock || *at < it.idx)) {
          it.inStock = true;
          it.idx = *at;
        }
      }
    }
    if (ascii) return;
    for (UploadItem& it : items) it.inStock = false;
    // Otherwise the server matches each item by its position.
    QStringList select;
    QVariantList b;
    b.reserve(static_cast<qsizetype>(items.size()) * 2 + 1);
    for (size_t n = 0; n < items.size(); ++n) {
      select << QStringLiteral("select %1 n, ? i, ? t").arg(n);
      b << items[n].isbn << items[n].twin;
    }
    const QString own =
        OfficeTables::Condition(OfficeTables::Scope::LoginOffice, login_, QStringLiteral("VorevAro"), b, QStringLiteral("v"));
    const Rows found = db_.rowsPositional(QStringLiteral("select d.n, min(v.idx) from (") + select.join(QStringLiteral(" union all ")) +
                                              QStringLiteral(") d join vorevaro v on v.isbn in (d.i, d.t)") + own +
                                              QStringLiteral(" group by d.n"),
                                          b);
    for (const Row& f : found) {
      UploadItem& it = items[f.value(0).toInt()];
      it.inStock = true;
      it.idx = f.value(1).toLongLong();
    }
  }

  void insertAll(const Rows& rows, const std::vector<UploadItem*>& items) {
    QList<QVariantList> values;
    values.reserve(static_cast<qsizetype>(items.size()));
    for (const UploadItem* it : items) {
      try {
        values << InsertValues(rows[it->index], it->isbn, login_, time_);
      } catch (const AppError& e) {
        FailRow(rows[it->index], it->index, e);
      }
    }
    try {
      // Only this upload adds to the office's stock while its lock is held: the office's rows past the
      // largest key before the insert are the ones it made.
      const qint64 before = db_.scalar(QStringLiteral("select coalesce(max(idx), 0) from vorevaro")).toLongLong();
      db_.insertRows(QStringLiteral("vorevaro"), InsertColumns(), values);
      QHash<QString, qint64> made;
      QVariantList after{before};
      const QString own =
          OfficeTables::Condition(OfficeTables::Scope::LoginOffice, login_, QStringLiteral("VorevAro"), after);
      for (const Row& r : db_.rowsPositional(QStringLiteral("select isbn, idx from vorevaro where idx > ?") + own, after))
        made.insert(r.value(0), r.value(1).toLongLong());
      for (UploadItem* it : items) it->idx = made.value(it->isbn);
    } catch (const AppError& e) {
      throw AppError(QStringLiteral("no %1 ~ %2 : %3")
                         .arg(RowName(rows[items.front()->index], items.front()->index),
                              RowName(rows[items.back()->index], items.back()->index), e.message()));
    }
  }

  void updateAll(const Rows& rows, const std::vector<UploadItem*>& items) {
    QStringList select, twins;
    QVariantList b, bt;
    b.reserve(static_cast<qsizetype>(items.size()) * 3 + 1);
    for (const UploadItem* it : items) {
      const Row& r = rows[it->index];
      QVariant stock;
      try {
        stock = stockOf(r);
      } catch (const AppError& e) {
        FailRow(r, it->index, e);
      }
      select << QStringLiteral("select ? i, ? m, ? s");
      b << it->isbn << BindText(r.value(kMngcode)) << stock;
      if (it->twin != it->isbn) {
        twins << QStringLiteral("select ? i, ? m, ? s");
        bt << it->twin << BindText(r.value(kMngcode)) << stock;
      }
    }
    // The rows stored under the key, then those under its twin: each its own join on the office's index.
    auto update = [&](const QStringList& sel, QVariantList values) {
      if (sel.isEmpty()) return;
      const QString own = OfficeTables::Condition(OfficeTables::Scope::LoginOffice, login_, QStringLiteral("VorevAro"),
                                                  values, QStringLiteral("v"));
      db_.execPositional(QStringLiteral("update vorevaro v join (") + sel.join(QStringLiteral(" union all ")) +
                             QStringLiteral(") d on v.isbn = d.i set ") +
                             stockUpdateSet(QStringLiteral("v."), QStringLiteral("d.s"), QStringLiteral("d.m")) +
                             QStringLiteral(" where 1=1") + own,
                         values);
    };
    try {
      update(select, b);
      update(twins, bt);
    } catch (const AppError& e) {
      throw AppError(QStringLiteral("no %1 ~ %2 : %3")
                         .arg(RowName(rows[items.front()->index], items.front()->index),
                              RowName(rows[items.back()->index], items.back()->index), e.message()));
    }
  }

  // One row by itself: its presence test sees every row stored before it.
  void storeOne(const Rows& rows, UploadItem& it) {
    const Row& r = rows[it.index];
    try {
      Binds b{{QStringLiteral(":ISBN"), it.isbn}, {QStringLiteral(":TWIN"), it.twin}};
      const QString where = QStringLiteral(" where isbn in (:ISBN, :TWIN)") +
                            OfficeTables::Condition(OfficeTables::Scope::LoginOffice, login_, QStringLiteral("VorevAro"), b,
                                                    {}, QStringLiteral(":OFFICECODE"));
      it.idx = db_.scalar(QStringLiteral("select coalesce(min(idx), 0) from vorevaro") + where, b).toLongLong();
      it.inStock = it.idx > 0;
      if (it.inStock) {
        b.emplace_back(QStringLiteral(":MNGCODE"), BindText(r.value(kMngcode)));
        if (mode_ != UploadMode::NumberOnly) b.emplace_back(QStringLiteral(":STOCK"), stockOf(r));
        db_.exec(QStringLiteral("update vorevaro set ") + stockUpdateSet(QString(), QStringLiteral(":STOCK"), QStringLiteral(":MNGCODE")) +
                     where,
                 b);
      } else {
        const QVariantList values = InsertValues(r, it.isbn, login_, time_);
        Binds v;
        QStringList marks;
        for (int c = 0; c < values.size(); ++c) {
          marks << QStringLiteral(":v%1").arg(c);
          v.emplace_back(marks.back(), values[c]);
        }
        db_.exec(QStringLiteral("insert into vorevaro (") + InsertColumns().join(QStringLiteral(", ")) +
                     QStringLiteral(") values (") + marks.join(u',') + u')',
                 v);
        it.idx = db_.scalar(QStringLiteral("select last_insert_id()")).toLongLong();
      }
    } catch (const AppError& e) {
      FailRow(r, it.index, e);
    }
  }

  SqlConnection& db_;
  const TLoginContext& login_;
  UploadMode mode_;
  QDateTime time_;
  bool loaded_ = false;
  bool exactOnly_ = false;          // some ISBN is not ASCII alone: the server tests presence
  QHash<QString, qint64> stored_;   // AsciiKey of each ISBN the office keeps, and its first stock row
};

// The items of rows[start, end) that have an ISBN; skipped[i - start] for those without.
std::vector<UploadItem> ItemsOf(const Rows& rows, int start, int end, std::vector<bool>& skipped) {
  std::vector<UploadItem> items;
  skipped.assign(end - start, false);
  for (int i = start; i < end; ++i) {
    const QString isbn = StockIsbn(rows[i].value(kIsbn));
    if (isbn.isEmpty()) {
      skipped[i - start] = true;
      continue;
    }
    const QString twin = IsbnTwinKey(isbn);
    items.push_back({i, isbn, twin.isEmpty() ? isbn : twin});
  }
  return items;
}
}  // namespace

QString OtherStationUploadingText() {
  return QStringLiteral("다른 자리에서 이 사무소의 재고를 올리고 있습니다. 기다리는 중… (창을 닫으면 멈춥니다)");
}

QString StockedMeanwhileText() {
  return QStringLiteral("그 사이에 다른 자리에서 체크한 도서를 재고에 올렸습니다. 저장하지 않았습니다.\r\r"
                        "다시 올리면 재고에 있는 도서를 알려 드립니다.");
}

UploadCounts Upload(SqlConnection& db, const TLoginContext& login, const Rows& rows, UploadMode mode,
                    const QDateTime& time, const UploadProgress& progress, const std::function<void()>& waiting,
                    std::optional<int> inStockSeen) {
  UploadCounts counts;
  counts.idx.assign(rows.size(), 0);
  counts.insertedRow.assign(rows.size(), false);
  // Two stations uploading into one office's stock take turns: each one's presence tests see what the
  // other stored. Held from before the transaction until after it ends.
  NamedLock lock(db, QStringLiteral("folioark_stk_") + login.OfficeCode.left(50));
  if (!waiting)
    lock.take(60, QStringLiteral("다른 자리에서 이 사무소의 재고를 올리고 있습니다. 잠시 뒤 다시 올려 주십시오."));
  else
    for (int seconds = 0; !lock.tryTake(seconds); seconds = 1) waiting();
  InTransaction(db, [&] {
    // The stock rows the station's open forms and lists hold follow what the upload writes of them.
    FormEdit::OwnWrite own(db, FormEdit::Table::Stock, QStringLiteral("재고 업로드"));
    own.before(FormEdit::HeldKeys(db, QStringLiteral("VorevAro")), {QStringLiteral("stock"), QStringLiteral("mngcode")});
    Uploader uploader(db, login, mode, time);
    std::vector<bool> skipped;
    // Under the lock: what the clerk was told is in stock still is all of it.
    if (inStockSeen && InStock(db, login, rows).stored().size() > *inStockSeen) throw AppError(StockedMeanwhileText());
    for (int start = 0, end = 0; start < rows.size(); start = end) {
      end = std::min<int>(start + (start == 0 ? kFirstUploadChunk : kUploadChunk), rows.size());
      std::vector<UploadItem> items = ItemsOf(rows, start, end, skipped);
      if (!items.empty()) uploader.store(rows, items);
      for (const UploadItem& it : items) {
        counts.idx[it.index] = it.idx;
        counts.insertedRow[it.index] = !it.inStock;
      }
      // The counts as they stood after each row, in the rows' order.
      size_t next = 0;
      for (int i = start; i < end; ++i) {
        if (skipped[i - start]) {
          ++counts.skipped;
          continue;
        }
        ++(items[next++].inStock ? counts.updated : counts.inserted);
        if (progress) progress(i, counts);
      }
    }
    own.after();
  });
  lock.release();
  return counts;
}

FormEdit::Loaded UploadedState(const Row& row, qint64 idx, bool inserted, UploadMode mode, const TLoginContext& login) {
  QHash<QString, QVariant> written;
  if (inserted) {
    const QVariantList values = InsertValues(row, StockIsbn(row.value(kIsbn)), login, QDateTime());
    for (int c = 0; c < values.size(); ++c) written.insert(InsertColumns()[c], values[c]);
    // The foreign price as its column keeps it: two decimals.
    written.insert(QStringLiteral("price"), QString::number(written.value(QStringLiteral("price")).toDouble(), 'f', 2));
  } else {
    written.insert(QStringLiteral("mngcode"), BindText(row.value(kMngcode)));
    if (mode == UploadMode::Replace) written.insert(QStringLiteral("stock"), CopiesValue(row.value(kStock)));
  }
  return FormEdit::StateOf(FormEdit::Table::Stock, QString::number(idx), Trim(row.value(kTitle)), written);
}

QList<int> StoredColumns(UploadMode mode) {
  return mode == UploadMode::NumberOnly ? QList<int>{kMngcode} : QList<int>{kMngcode, kStock};
}

SameRow::Found InStock(SqlConnection& db, const TLoginContext& login, const Rows& rows) {
  QList<SameRow::Probe> probes;
  probes.reserve(rows.size());
  for (const Row& r : rows) probes.append({{StockIsbn(r.value(kIsbn))}, {}, {}});
  // The maker's office too uploads into its own stock alone.
  return SameRow::Look(db, SameRow::Of(SameRow::Table::Stock), login.OfficeCode, probes);
}

namespace {
// Refuses another office's rows, and a row the window holds no listed state of, before anything is written.
void RefuseUnwritable(SqlConnection& db, const TLoginContext& login, const QList<FormEdit::Loaded>& rows,
                      const QString& verb) {
  QStringList keys;
  for (const FormEdit::Loaded& r : rows) keys << r.key;
  OfficeTables::RefuseOthers(db, login, QStringLiteral("VorevAro"), keys, verb);
  for (const FormEdit::Loaded& r : rows)
    if (r.isEmpty()) throw AppError(FormEdit::NotLoadedText(FormEdit::Table::Stock));
}
}  // namespace

FormEdit::RowsOutcome UploadListed(SqlConnection& db, const TLoginContext& login, const Rows& rows,
                                   QList<Listed>& listed, UploadMode mode, const FormEdit::Ask& ask) {
  QList<FormEdit::Loaded> over;
  for (const Listed& l : listed) over << l.over;
  RefuseUnwritable(db, login, over, QStringLiteral("저장"));
  // Every value is read before anything is written.
  QList<FormEdit::RowWrite> writes;
  QStringList stock;
  for (int i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    FormEdit::Values values{{QStringLiteral("mngcode"), BindText(r.value(kMngcode))}};
    stock << listed[i].stock;
    try {
      if (mode == UploadMode::Replace) stock.last() = QString::number(CopiesValue(r.value(kStock)));
      // Added to the stock the list showed: over that state it is the stock stored.
      if (mode == UploadMode::Add)
        stock.last() = QString::number(StrToInt(Trim(listed[i].stock)) + CopiesValue(r.value(kStock)));
    } catch (const AppError& e) {
      FailRow(r, i, e);
    }
    if (mode != UploadMode::NumberOnly) values.emplace_back(QStringLiteral("stock"), stock.last().toInt());
    writes << FormEdit::RowWrite{listed[i].over, values};
  }
  const FormEdit::WorkName work(QStringLiteral("재고 업로드"));
  const FormEdit::RowsOutcome out = FormEdit::SaveRows(db, FormEdit::Table::Stock, &login, writes, ask);
  for (int i : out.stored) listed[i] = {writes[i].over, stock[i]};
  return out;
}

FormEdit::RowsOutcome DeleteRows(SqlConnection& db, const TLoginContext& login, QList<FormEdit::RowWrite>& rows,
                                 const FormEdit::Ask& ask) {
  QList<FormEdit::Loaded> over;
  for (FormEdit::RowWrite& r : rows) {
    r.remove = true;
    over << r.over;
  }
  RefuseUnwritable(db, login, over, QStringLiteral("삭제"));
  return FormEdit::SaveRows(db, FormEdit::Table::Stock, &login, rows, ask);
}

int OfficeRowCount(SqlConnection& db, const TLoginContext& login) {
  Binds b;
  const QString own = OfficeTables::WriteCondition(login, QStringLiteral("VorevAro"), b, {}, QStringLiteral(":OFFICECODE"));
  return db.scalar(QStringLiteral("select count(*) from vorevaro where 1=1") + own, b).toInt();
}

QString DeleteAllQuestion(int rows) {
  return QStringLiteral("재고목록을 일괄 삭제합니다.\r\n이 사무실의 재고 %1 건을 모두 삭제합니다. "
                        "목록에 보이지 않는 재고도 함께 삭제됩니다.\r\n삭제할까요?")
      .arg(rows);
}

int DeleteAll(SqlConnection& db, const TLoginContext& login, int told) {
  int deleted = 0;
  Stock::InTransaction(db, [&] {
    Binds b;
    const QString own =
        OfficeTables::WriteCondition(login, QStringLiteral("VorevAro"), b, {}, QStringLiteral(":OFFICECODE"));
    const int now = static_cast<int>(
        db.rows(QStringLiteral("select idx from vorevaro where 1=1") + own + QStringLiteral(" for update"), b).size());
    // Rows stored or deleted elsewhere since the question: the clerk was told of another number.
    if (now != told)
      throw AppError(QStringLiteral("그 사이에 다른 곳에서 재고가 바뀌어 이 사무실의 재고가 %1 건이 아니라 %2 건입니다. "
                                    "아무것도 삭제하지 않았습니다. 다시 삭제해 주세요.")
                         .arg(told)
                         .arg(now));
    deleted = db.exec(QStringLiteral("delete from vorevaro where 1=1") + own, b);
  });
  return deleted;
}

const QStringList& EditedColumns() {
  // As the edit declaration names them: what a save writes is what the editor loaded.
  static const QStringList t = FormEdit::Columns(FormEdit::Table::Stock);
  return t;
}

namespace {
// The edited columns as the stock grid shows them, then the row as this read found it.
std::optional<ColumnValues> ReadEdited(SqlConnection& db, const TLoginContext& login, int idx,
                                       FormEdit::Loaded* loaded) {
  Binds b{{QStringLiteral(":idx"), idx}};
  const QString office = OfficeTables::WriteCondition(login, QStringLiteral("VorevAro"), b);
  Rows rows = db.rows(QStringLiteral("select mngcode, grade, category, age, isbn, title, author, publisher, pubdate, "
                                     " pricekrw, format(price,2) price, stock, krwratio, memo1, maeip_rate, maeip_price, "
                                     " price_unit, cover, idx, ") +
                          FormEdit::LoadedColumns(FormEdit::Table::Stock) +
                          QStringLiteral(" from VorevAro where idx = :idx ") + office,
                      b);
  if (rows.isEmpty()) return std::nullopt;
  const FormEdit::Loaded read = FormEdit::TakeLoaded(rows.first(), EditedColumns().size());
  if (loaded) *loaded = read;
  return ValuesOf(EditedColumns(), rows.first());
}

// The grid title of a stored column, to name it in a message.
QString TitleOf(const QString& column) {
  for (int c = kMngcode; c < kColumnCount; ++c)
    if (ColumnName(c) == column) return Titles()[c];
  return column;
}

QString NoStockRowText() { return QStringLiteral("저장된 재고 도서가 없습니다."); }
}  // namespace

QString NoIsbnText(const QString& where, const QString& text) {
  return QStringLiteral("%1 칸에 ISBN이 없습니다: '%2'. ISBN이 없는 도서는 저장되지 않습니다.").arg(where, Trim(text));
}

std::optional<ColumnValues> StoredRow(SqlConnection& db, const TLoginContext& login, const QString& idx,
                                      FormEdit::Loaded* loaded) {
  return ReadEdited(db, login, StrToInt(Trim(idx)), loaded);
}

bool OtherRowHoldsIsbn(SqlConnection& db, const TLoginContext& login, const QString& idx, const QString& isbn) {
  const SameRow::Found found = SameRow::Look(db, SameRow::Of(SameRow::Table::Stock), login.OfficeCode,
                                             {SameRow::Probe{{StockIsbn(isbn)}, {}, Trim(idx)}});
  return !found.stored().isEmpty();
}

QString SameIsbnQuestion(const QString& isbn) {
  return QStringLiteral("%1 이미 저장된 도서가 있습니다: %2\r\n그래도 수정하시겠습니까?")
      .arg(SameRow::Of(SameRow::Table::Stock).byKey, Trim(isbn));
}

FormEdit::Written SaveRow(SqlConnection& db, const TLoginContext& login, const QString& idx, FormEdit::Loaded& loaded,
                          const ColumnValues& values, int row, std::optional<bool> sameSeen, const FormEdit::Ask& ask) {
  const int key = StrToInt(Trim(idx));
  OfficeTables::RefuseOthers(db, login, QStringLiteral("VorevAro"), {idx}, QStringLiteral("수정"),
                             {row > 0 ? QStringLiteral("%1행").arg(row) : QString()});
  // Every value is read before anything is written.
  FormEdit::Values b;
  for (const QString& col : EditedColumns()) {
    const QString v = Trim(values.value(col));
    QVariant bound;
    if (col == QLatin1String("isbn")) {
      // The stock book finds a row by its ISBN: one that holds no number would never be found again.
      bound = StockIsbn(v);
      if (bound.toString().isEmpty())
        throw AppError(IsbnKey(v).isEmpty() ? NoIsbnText(CellPlace(row, TitleOf(col)), v)
                                            : NotAnIsbnText(CellPlace(row, TitleOf(col)), v));
    } else if (col == QLatin1String("stock"))
      // The stock keeps its sign: receipts lower it below 0, and the clerk may set it back there.
      bound = CellGroupedInt(v, CellPlace(row, TitleOf(col)));
    else if (col == QLatin1String("pricekrw") || col == QLatin1String("price") || col == QLatin1String("maeip_price"))
      bound = MoneyValue(CellPlace(row, TitleOf(col)), v);
    else if (col == QLatin1String("krwratio") || col == QLatin1String("maeip_rate"))
      bound = NumberValue(CellPlace(row, TitleOf(col)), v);
    else
      bound = BindText(v);
    b.emplace_back(col, bound);
  }
  const FormEdit::WorkName work(QStringLiteral("상품상세정보 업데이트"));
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    // An edit the clerk was told makes no second row of a book holds so in the office's upload turn.
    std::optional<NamedLock> turn;
    if (sameSeen && !*sameSeen) {
      turn.emplace(db, QStringLiteral("folioark_stk_") + login.OfficeCode.left(50));
      turn->take(60, QStringLiteral("다른 자리에서 이 사무소의 재고를 올리고 있습니다. 잠시 뒤 다시 저장해 주십시오."));
      if (OtherRowHoldsIsbn(db, login, idx, values.value(QStringLiteral("isbn")))) throw AppError(StockedMeanwhileText());
    }
    const FormEdit::Outcome outcome = FormEdit::Update(db, FormEdit::Table::Stock, &login, over, key, b);
    if (turn) turn->release();
    return outcome;
  });
}

int ReleaseOneCopy(SqlConnection& db, const TLoginContext& login, const QString& idx) {
  // A stock row's copy: no order line's step.
  LineSteps::Refuse(LineSteps::Command::StockRelease, 0, {});
  OfficeTables::RefuseOthers(db, login, QStringLiteral("VorevAro"), {idx}, QStringLiteral("출고"));
  int stock = 0;
  InTransaction(db, [&] {
    Binds b{{QStringLiteral(":IDX"), StrToInt(Trim(idx))}};
    const QString own = OfficeTables::WriteCondition(login, QStringLiteral("VorevAro"), b);
    // The station's open forms and lists that hold the row follow the copy taken.
    FormEdit::OwnWrite released(db, FormEdit::Table::Stock, QStringLiteral("출고처리"));
    released.before({Trim(idx)}, {QStringLiteral("stock")});
    db.execOne(QStringLiteral("update VorevAro set stock = stock - 1 where idx = :IDX ") + own, b, NoStockRowText());
    stock = db.scalar(QStringLiteral("select stock from VorevAro where idx = :IDX") + own, b).toInt();
    released.after();
  });
  return stock;
}

}  // namespace StockBook
