#include "stock/VorevAroLogic.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/StockCommon.h"

using namespace Stock;

namespace StockBook {

const QStringList& Titles() {
  static const QStringList t{
      QString(), QStringLiteral("no"), QStringLiteral("재고번호"), QStringLiteral("재고수량"), QStringLiteral("등급"),
      QStringLiteral("분야"), QStringLiteral("나이"), QStringLiteral("도서명"), QStringLiteral("저자"),
      QStringLiteral("출판사"), QStringLiteral("ISBN13"), QStringLiteral("표지"), QStringLiteral("출판년도"),
      QStringLiteral("화페단위"), QStringLiteral("외화가격"), QStringLiteral("(\\)원화가격"), QStringLiteral("원화환율"),
      QStringLiteral("(%)매입률"), QStringLiteral("(\\)매입가"), QStringLiteral("비고"), QStringLiteral("idx")};
  return t;
}

QString ColumnName(int col) {
  static const QStringList names{
      QString(),     QString(),        QStringLiteral("mngcode"),   QStringLiteral("stock"),
      QStringLiteral("grade"),    QStringLiteral("category"), QStringLiteral("age"),      QStringLiteral("title"),
      QStringLiteral("author"),   QStringLiteral("publisher"), QStringLiteral("isbn"),    QStringLiteral("cover"),
      QStringLiteral("pubdate"),  QStringLiteral("price_unit"), QStringLiteral("price"),  QStringLiteral("pricekrw"),
      QStringLiteral("krwratio"), QStringLiteral("maeip_rate"), QStringLiteral("maeip_price"), QStringLiteral("memo1"),
      QStringLiteral("idx")};
  return names.value(col);
}

namespace {
// The stock columns in the grid's order, kMngcode to kIdx.
const QString kRowSelect = QStringLiteral(
    "select mngcode, stock, grade, category, age, title, author, publisher, isbn, cover, pubdate, price_unit, "
    " format(price,2) price, pricekrw, krwratio, maeip_rate, maeip_price, memo1, idx from vorevaro ");

QString Scoped(const TLoginContext& login, Binds& b) {
  return OfficeCondition(OfficeScope::Scoped, login, QStringLiteral("officecode"), b);
}

QString Like(const QString& text) { return QStringLiteral("%") + Trim(text) + QStringLiteral("%"); }

QString Yyyymmdd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// A statement prepared once and run for many rows.
class Statement {
 public:
  Statement(SqlConnection& db, const QString& sql) : q_(db.db()) {
    q_.setForwardOnly(true);
    if (!q_.prepare(sql)) fail();
  }
  Statement& bind(const char* name, const QVariant& value) {
    q_.bindValue(QString::fromLatin1(name), value);
    return *this;
  }
  int run() {
    if (!q_.exec()) fail();
    return q_.numRowsAffected();
  }
  QVariant value() {
    if (!q_.exec()) fail();
    const QVariant v = q_.next() ? q_.value(0) : QVariant();
    q_.finish();
    return v;
  }

 private:
  [[noreturn]] void fail() {
    const QSqlError e = q_.lastError();
    throw AppError(e.databaseText().isEmpty() ? e.text() : e.databaseText());
  }
  QSqlQuery q_;
};
}  // namespace

std::optional<Problem> CheckCriteria(const Criteria& c) {
  if (!c.byIsbn && !c.byTitle && !c.byPublisher && !c.byPubdate)
    return Problem{Field::None, QStringLiteral("최소 1개의 조건을 체크해주세요")};
  if (c.byIsbn && c.isbn.isEmpty()) return Problem{Field::Isbn, QStringLiteral("ISBN을 입력해주세요!")};
  if (c.byTitle && c.title.isEmpty()) return Problem{Field::Title, QStringLiteral("도서명 입력해주세요!")};
  if (c.byPublisher && c.publisher.isEmpty()) return Problem{Field::Publisher, QStringLiteral("출판사를 입력해주세요!")};
  return std::nullopt;
}

Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c) {
  Binds b;
  QString sql = kRowSelect + QStringLiteral(" where 1=1 ") + Scoped(login, b);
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
  return db.rows(sql + QStringLiteral(" order by idx"), b);
}

Rows ListAll(SqlConnection& db, const TLoginContext& login) {
  Binds b;
  const QString office = Scoped(login, b);
  return db.rows(kRowSelect + QStringLiteral(" where 1=1 ") + office + QStringLiteral(" order by title"), b);
}

Rows ReadStockSheet(const QString& fileName, const SheetProgress& progress) {
  SheetReader sheet(fileName);
  const int n = sheet.rowCount();
  Rows rows;
  rows.reserve(std::max(0, n - 1));
  for (int r = 2; r <= n; ++r) {
    if (Trim(sheet.cell(r, 1)).isEmpty()) continue;
    Row row;
    row.reserve(kColumnCount);
    row << QString() << QString();
    for (int c = kMngcode; c <= kMemo; ++c) row << sheet.cell(r, c - 1);
    row << QString();  // the key of a row not yet stored
    rows << row;
    if (progress) progress(r, n, static_cast<int>(rows.size()));
  }
  return rows;
}

QString CountsText(const UploadCounts& c) {
  return QStringLiteral("신규 %1 / 업데이트 %2 / skip %3 건").arg(c.inserted).arg(c.updated).arg(c.skipped);
}

double NumberValue(const QString& field, const QString& text) {
  QString t = Trim(text);
  if (t.isEmpty()) return 0;
  static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
  if (grouped.match(t).hasMatch()) t.remove(u',');
  double v = 0;
  if (!TryStrToFloat(t, v))
    throw AppError(QStringLiteral("%1: '%2' is not a valid floating point value").arg(field, Trim(text)));
  return v;
}

UploadCounts Upload(SqlConnection& db, const TLoginContext& login, const Rows& rows, UploadMode mode,
                    const QDateTime& time, const UploadProgress& progress) {
  UploadCounts counts;
  InTransaction(db, [&] {
    // Each statement is prepared once for the whole upload.
    Statement present(db, QStringLiteral("select count(*) from vorevaro where officecode = :OFFICECODE and isbn = :ISBN"));
    Statement update(db, mode == UploadMode::Replace ? QStringLiteral("update vorevaro set stock = :STOCK, mngcode = :MNGCODE "
                                                                      " where isbn = :ISBN and officecode = :OFFICECODE")
                         : mode == UploadMode::Add
                             ? QStringLiteral("update vorevaro set stock = stock + :STOCK, mngcode = :MNGCODE "
                                              " where isbn = :ISBN and officecode = :OFFICECODE")
                             : QStringLiteral("update vorevaro set mngcode = :MNGCODE where isbn = :ISBN and officecode = :OFFICECODE"));
    Statement insert(db, QStringLiteral(
        "insert into vorevaro (mngcode, grade, category, age, isbn, title, author, publisher, pubdate, pricekrw, price, "
        " stock, mngid, officecode, krwratio, memo1, cover, regdate, price_unit, maeip_rate, maeip_price) "
        " values (:MNGCODE, :GRADE, :CATEGORY, :AGE, :ISBN, :TITLE, :AUTHOR, :PUBLISHER, :PUBDATE, :PRICEKRW, :PRICE, "
        " :STOCK, :MNGID, :OFFICECODE, :KRWRATIO, :MEMO1, :COVER, :REGDATE, :PRICE_UNIT, :MAEIP_RATE, :MAEIP_PRICE)"));
    for (int i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      const QString isbn = Trim(r.value(kIsbn));
      if (isbn.isEmpty()) {
        ++counts.skipped;
        continue;
      }
      try {
        // Whether the login office keeps the ISBN: the maker's office too updates only its own stock.
        const bool inStock =
            present.bind(":OFFICECODE", BindText(login.OfficeCode)).bind(":ISBN", isbn).value().toLongLong() > 0;
        if (inStock) {
          update.bind(":MNGCODE", BindText(r.value(kMngcode))).bind(":ISBN", isbn).bind(":OFFICECODE", BindText(login.OfficeCode));
          if (mode != UploadMode::NumberOnly) update.bind(":STOCK", StrToInt(Trim(r.value(kStock))));
          update.run();
          ++counts.updated;
        } else {
          insert.bind(":MNGCODE", BindText(r.value(kMngcode)))
              .bind(":GRADE", BindText(r.value(kGrade)))
              .bind(":CATEGORY", BindText(r.value(kCategory)))
              .bind(":AGE", BindText(r.value(kAge)))
              .bind(":ISBN", isbn)
              .bind(":TITLE", BindText(Trim(r.value(kTitle)).left(200)))
              .bind(":AUTHOR", BindText(Trim(r.value(kAuthor)).left(100)))
              .bind(":PUBLISHER", BindText(Trim(r.value(kPublisher)).left(50)))
              .bind(":PUBDATE", BindText(Trim(r.value(kPubdate))))
              .bind(":PRICEKRW", NumberValue(Titles()[kPriceKrw], r.value(kPriceKrw)))
              .bind(":PRICE", NumberValue(Titles()[kPrice], r.value(kPrice)))
              .bind(":STOCK", StrToInt(Trim(r.value(kStock))))
              .bind(":MNGID", BindText(login.UserId))
              .bind(":OFFICECODE", BindText(login.OfficeCode))
              .bind(":KRWRATIO", NumberValue(Titles()[kKrwRatio], r.value(kKrwRatio)))
              .bind(":MEMO1", BindText(Trim(r.value(kMemo))))
              .bind(":COVER", BindText(Trim(r.value(kCover))))
              .bind(":REGDATE", time)
              .bind(":PRICE_UNIT", BindText(r.value(kPriceUnit)))
              .bind(":MAEIP_RATE", NumberValue(Titles()[kMaeipRate], r.value(kMaeipRate)))
              .bind(":MAEIP_PRICE", NumberValue(Titles()[kMaeipPrice], r.value(kMaeipPrice)));
          insert.run();
          ++counts.inserted;
        }
      } catch (const AppError& e) {
        const QString no = Trim(r.value(kNo)).isEmpty() ? QString::number(i + 1) : Trim(r.value(kNo));
        throw AppError(QStringLiteral("no %1 : %2").arg(no, e.message()));
      }
      if (progress) progress(i, counts);
    }
  });
  return counts;
}

bool DeleteRow(SqlConnection& db, const TLoginContext& login, const QString& idx) {
  return db.exec(QStringLiteral("delete from vorevaro where idx = :IDX and officecode = :OFFICECODE"),
                 {{QStringLiteral(":IDX"), StrToInt(Trim(idx))}, {QStringLiteral(":OFFICECODE"), BindText(login.OfficeCode)}}) > 0;
}

int DeleteAll(SqlConnection& db, const TLoginContext& login) {
  return db.exec(QStringLiteral("delete from vorevaro where officecode = :OFFICECODE"),
                 {{QStringLiteral(":OFFICECODE"), BindText(login.OfficeCode)}});
}

const QStringList& EditedColumns() {
  static const QStringList t{
      QStringLiteral("mngcode"),  QStringLiteral("grade"),      QStringLiteral("category"),    QStringLiteral("age"),
      QStringLiteral("isbn"),     QStringLiteral("title"),      QStringLiteral("author"),      QStringLiteral("publisher"),
      QStringLiteral("pubdate"),  QStringLiteral("pricekrw"),   QStringLiteral("price"),       QStringLiteral("stock"),
      QStringLiteral("krwratio"), QStringLiteral("memo1"),      QStringLiteral("maeip_rate"),  QStringLiteral("maeip_price"),
      QStringLiteral("price_unit"), QStringLiteral("cover")};
  return t;
}

namespace {
const QString kEditedSelect = QStringLiteral(
    "select mngcode, grade, category, age, isbn, title, author, publisher, pubdate, pricekrw, format(price,2) price, "
    " stock, krwratio, memo1, maeip_rate, maeip_price, price_unit, cover from VorevAro where idx = :idx ");

std::optional<ColumnValues> ReadEdited(SqlConnection& db, int idx, bool lock) {
  const Rows rows = db.rows(kEditedSelect + (lock ? QStringLiteral(" for update") : QString()), {{QStringLiteral(":idx"), idx}});
  if (rows.isEmpty()) return std::nullopt;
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

std::optional<ColumnValues> StoredRow(SqlConnection& db, const QString& idx) {
  return ReadEdited(db, StrToInt(Trim(idx)), false);
}

QString StaleRowText() {
  return QStringLiteral("다른 곳에서 이 재고 도서가 수정되었습니다.\r\n저장된 내용을 다시 불러옵니다.");
}

std::optional<ColumnValues> SaveRow(SqlConnection& db, const QString& idx, const ColumnValues& loaded,
                                    const ColumnValues& values) {
  const int key = StrToInt(Trim(idx));
  // Every value is read before anything is written.
  Binds b{{QStringLiteral(":idx"), key}};
  for (const QString& col : EditedColumns()) {
    const QString v = Trim(values.value(col));
    QVariant bound;
    if (col == QLatin1String("stock"))
      bound = StrToInt(v);
    else if (col == QLatin1String("pricekrw") || col == QLatin1String("price") || col == QLatin1String("krwratio") ||
             col == QLatin1String("maeip_rate") || col == QLatin1String("maeip_price"))
      bound = NumberValue(TitleOf(col), v);
    else
      bound = BindText(v);
    b.emplace_back(u':' + col, bound);
  }
  std::optional<ColumnValues> now;
  InTransaction(db, [&] {
    now = ReadEdited(db, key, true);
    if (!now) throw AppError(NoStockRowText());
    if (*now != loaded) return;  // changed meanwhile: nothing written
    QStringList sets;
    for (const QString& col : EditedColumns()) sets << col + QStringLiteral("= :") + col;
    db.exec(QStringLiteral("update VorevAro set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where idx = :idx "), b);
    now.reset();
  });
  return now;
}

int ReleaseOneCopy(SqlConnection& db, const TLoginContext& login, const QString& idx) {
  int stock = 0;
  InTransaction(db, [&] {
    const Binds b{{QStringLiteral(":officecode"), BindText(login.OfficeCode)}, {QStringLiteral(":IDX"), StrToInt(Trim(idx))}};
    db.execOne(QStringLiteral("update VorevAro set stock = stock - 1 where officecode = :officecode and idx = :IDX "), b,
               NoStockRowText());
    stock = db.scalar(QStringLiteral("select stock from VorevAro where officecode = :officecode and idx = :IDX"), b).toInt();
  });
  return stock;
}

}  // namespace StockBook
