/*
 * The Aladin-specific logic behind the search window: the service's request addresses, reading its
 * XML answers into grid rows, the two fetch sources a run drives, the catalogue save of one grid
 * row, and the query for held books lacking details. A word search first asks for the total count,
 * then walks pages of 100 hits and looks each hit up by its ISBN; an ISBN search makes one lookup
 * per line. LookupCells returns the sixteen columns that follow "번 호" in GridTitles, in the same
 * order, so the two lists must change together.
 */
#include "webextract/AladinSearchLogic.h"

#include <QDir>
#include <QTemporaryDir>

#include "app/FetchJob.h"
#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "app/SameRow.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Http.h"
#include "platform/ServiceSettings.h"
#include "platform/SqlConnection.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "webextract/ImgDownLogic.h"

namespace AladinSearch {

using BookSearch::RemoveBold;
using BookSearch::XmlAnswer;
using BookSearch::XmlItem;

// Seventeen captions: the row number first, then the columns LookupCells fills, in the same order.
QStringList GridTitles() {
  return {QStringLiteral("번 호"),   QStringLiteral("ISBN"),     QStringLiteral("ISBN13"),     QStringLiteral("서  명"),
          QStringLiteral("부서명"),  QStringLiteral("원서명"),   QStringLiteral("저  자"),     QStringLiteral("출판사"),
          QStringLiteral("출판일"),  QStringLiteral("판매가"),   QStringLiteral("정   가"),    QStringLiteral("페이지"),
          QStringLiteral("책소개"),  QStringLiteral("목  차"),   QStringLiteral("이미지경로"), QStringLiteral("카테고리코드"),
          QStringLiteral("카테고리")};
}

// Button2Click calls this inside act, so a missing key stops the run before any request is sent.
Config ConfigFromSettings() {
  Config c;
  c.key = ServiceSettings::required(QStringLiteral("aladin/ttbkey"));
  c.baseUrl = ServiceSettings::baseUrl(QStringLiteral("aladin"));
  return c;
}

namespace {
// Any mode that is not publisher or author, an out-of-range one included, searches by title.
QString queryType(Mode mode) {
  switch (mode) {
    case kByPublisher: return QStringLiteral("Publisher");
    case kByAuthor: return QStringLiteral("Author");
    default: return QStringLiteral("Title");
  }
}
// Every search request ends with this tail: books only, XML output and a fixed API version.
const QString kTail = QStringLiteral("&SearchTarget=Book&output=xml&Version=20070901");
}  // namespace

// This asks for one page of up to 100 hits. WordSearch uses only its totalResults. The word goes
// in raw; WireEncoded escapes it when the request is sent.
QString CountRequest(const Config& c, const QString& word, Mode mode) {
  return c.baseUrl + QStringLiteral("/ttb/api/ItemSearch.aspx?") + QStringLiteral("ttbkey=") + c.key +
         QStringLiteral("&Query=") + word + QStringLiteral("&QueryType=") + queryType(mode) +
         QStringLiteral("&MaxResults=") + QStringLiteral("100") + QStringLiteral("&start=1") + kTail;
}

// Page p starts at hit p*100-99: page 1 at 1, page 2 at 101, page 3 at 201. Both branches give the
// same address for page 1.
QString PageRequest(const Config& c, const QString& word, Mode mode, int page) {
  QString url = c.baseUrl + QStringLiteral("/ttb/api/ItemSearch.aspx?ttbkey=") + c.key + QStringLiteral("&Query=") +
                word + QStringLiteral("&QueryType=") + queryType(mode) + QStringLiteral("&MaxResults=") +
                QStringLiteral("100");
  if (page == 1)
    url += QStringLiteral("&start=1") + kTail;
  else
    url += QStringLiteral("&start=") + QString::number(page * 100 - 99) + kTail;
  return url;
}

// Looks a word-search hit up by the "isbn" field the hit carries. Cover=big asks for the large
// cover address.
QString HitLookup(const Config& c, const QString& isbn) {
  return c.baseUrl + QStringLiteral("/ttb/api/ItemLookUp.aspx?ttbkey=") + c.key + QStringLiteral("&itemIdType=isbn") +
         QStringLiteral("&ItemId=") + isbn + QStringLiteral("&output=xml&Cover=big");
}

// Looks up by ISBN13, the form IsbnLookup builds from each line.
QString ListedLookup(const Config& c, const QString& isbn13) {
  return c.baseUrl + QStringLiteral("/ttb/api/ItemLookUp.aspx?ttbkey=") + c.key +
         QStringLiteral("&itemIdType=isbn13") + QStringLiteral("&ItemId=") + isbn13 +
         QStringLiteral("&output=xml&Cover=big");
}

// Used for the word-search requests, whose query holds the user's own text.
QByteArray WireEncoded(const QString& address) { return Http::encodeAddress(address); }
// Only what no request line may carry is escaped.
QByteArray WireAsBuilt(const QString& address) { return Http::encodeUnsafe(address); }
// The address as shown to the user, with the ttbkey value hidden.
QString Masked(const QString& address) { return Http::maskQuery(address, {QStringLiteral("ttbkey")}); }

// Rounds up to whole pages of 100: 250 gives 3, 200 gives 2, and 0 or a negative count gives 0.
int PageCount(qint64 totalResults) {
  if (totalResults <= 0) return 0;
  return int(totalResults / 100 + (totalResults % 100 != 0 ? 1 : 0));
}

XmlAnswer ReadAnswer(const QByteArray& xml) {
  // Only these element names are kept from the answer; any other element is dropped. The set is
  // built once, on the first call.
  static const QSet<QString> keep{
      QStringLiteral("totalResults"), QStringLiteral("errorMessage"),  QStringLiteral("title"),
      QStringLiteral("isbn"),         QStringLiteral("isbn13"),        QStringLiteral("author"),
      QStringLiteral("publisher"),    QStringLiteral("pubDate"),       QStringLiteral("priceStandard"),
      QStringLiteral("priceSales"),   QStringLiteral("cover"),         QStringLiteral("description"),
      QStringLiteral("categoryName"), QStringLiteral("categoryId"),    QStringLiteral("subTitle"),
      QStringLiteral("bookinfo"),     QStringLiteral("originalTitle"), QStringLiteral("itemPage"),
      QStringLiteral("toc")};
  return BookSearch::ReadAnswer(xml, QString(), keep);
}

qint64 TotalResults(const XmlAnswer& a) {
  // A missing totalResults element is an error. The service's errorMessage is used when it has
  // one.
  if (!a.has(QStringLiteral("totalResults"))) {
    const QString message = Trim(a.fields.value(QStringLiteral("errorMessage")));
    throw AppError(message.isEmpty() ? QStringLiteral("응답 XML에 \"totalResults\" 요소가 없습니다.") : message);
  }
  const QString t = Trim(a.fields.value(QStringLiteral("totalResults")));
  // An empty value counts as 0 results; a value that is not a number throws.
  if (t.isEmpty()) return 0;
  qint64 total = 0;
  if (!TryStrToInt64(t, total)) throw AppError(QStringLiteral("응답 XML의 \"totalResults\" 값이 숫자가 아닙니다: ") + t);
  return total;
}

QString PubDateYmd(const QString& pubDate) {
  // The date is read as the system's code page would give it back.
  const QString ansi = TextCodec::fromAnsi(TextCodec::toAnsi(pubDate));
  QDateTime d;
  try {
    d = ParseRssDate(ansi);
  } catch (const AppError&) {
    return {};
  }
  if (!d.isValid()) return {};
  return FormatDateTime(QStringLiteral("yyyymmdd"), d);
}

QStringList LookupCells(const XmlItem& item, const QHash<QString, QString>* bookinfo, bool listed) {
  auto f = [&](const char* name) { return item.field(QLatin1String(name)); };
  // Only the ISBN lookup takes subTitle from the item itself; word-search rows start with an empty
  // subtitle.
  QString subTitle = listed ? f("subTitle") : QString();
  QString originalTitle, page, toc;
  // When bookinfo is present, its subTitle replaces the item's, and it also supplies the original
  // title, page count and table of contents.
  if (bookinfo) {
    subTitle = RemoveBold(bookinfo->value(QStringLiteral("subTitle")));
    originalTitle = RemoveBold(bookinfo->value(QStringLiteral("originalTitle")));
    page = bookinfo->value(QStringLiteral("itemPage"));
    toc = bookinfo->value(QStringLiteral("toc"));
  }
  return {f("isbn"),
          f("isbn13"),
          RemoveBold(f("title")),
          subTitle,
          originalTitle,
          RemoveBold(f("author")),
          RemoveBold(f("publisher")),
          PubDateYmd(f("pubDate")),
          f("priceSales"),
          f("priceStandard"),
          page,
          f("description"),
          toc,
          f("cover"),
          f("categoryId"),
          f("categoryName")};
}

// The category path is split on ">". The first part is skipped and the next three are trimmed,
// with every space removed. Example: "국내도서>소설/시/희곡>한국소설>2000년대 한국소설" gives "소설/시/희곡", "한국소설" and
// "2000년대한국소설". Missing parts stay empty.
std::array<QString, 3> SplitCategory(const QString& text) {
  std::array<QString, 3> out;
  if (text.isEmpty()) return out;
  const QStringList parts = text.split(u'>');
  for (int i = 0; i < 3; ++i) {
    QString level = Trim(parts.value(i + 1));
    out[size_t(i)] = level.remove(u' ');
  }
  return out;
}

namespace {
// Removes tags, escaped and bare angle brackets, and for the table of contents also asterisks.
QString withoutMarks(const QString& text, bool asterisk) {
  QString s = StripHtmlTags(text);
  s.remove(QStringLiteral("&gt;")).remove(QStringLiteral("&lt;")).remove(u'>').remove(u'<');
  if (asterisk) s.remove(u'*');
  return s;
}
}  // namespace

Saved SaveCatalogueRow(SqlConnection& db, const TLoginContext& login, const QStringList& cells, const QDateTime& now,
                       int row) {
  // An empty ISBN13 cell gives Skipped. A key that is neither 10 nor 13 characters long gives
  // NoIsbn.
  if (Trim(cells.value(kIsbn13)).isEmpty()) return Saved::Skipped;
  // Stored by its key in the column's thirteen digits, and found again under its twin too (other writers
  // of the catalogue store the ISBN a sheet gave, ten digits or thirteen).
  const QString key = IsbnKey(cells.value(kIsbn13));
  if (key.size() != 10 && key.size() != 13) return Saved::NoIsbn;
  const QString isbn13 = ImgDown::Isbn13Or(key);
  const QStringList keys = IsbnLookupKeys(isbn13);
  QStringList marks;
  Binds isbnBinds;
  // One bind per lookup key, :ISBN1 to :ISBNn, so that the update matches the book under every key
  // IsbnLookupKeys gives.
  for (int i = 0; i < keys.size(); ++i) {
    marks << QStringLiteral(":ISBN%1").arg(i + 1);
    isbnBinds.emplace_back(marks.last(), keys.at(i));
  }
  const QString inKeys = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + u')';
  const std::array<QString, 3> cat = SplitCategory(cells.value(kCategoryName));
  const Binds categories{{QStringLiteral(":CATEGORY1"), BindText(cat[0])},
                         {QStringLiteral(":CATEGORY2"), BindText(cat[1])},
                         {QStringLiteral(":CATEGORY3"), BindText(cat[2])}};
  // Two stations saving the same books take turns from the count to the category path, so that a book
  // is stored once (the catalogue has no unique key: other uploads may store an ISBN twice).
  // A statement that loses a deadlock to another writer is undone alone and runs once more.
  NamedLock lock(db, QStringLiteral("folioark_bookmng"));
  // take waits up to 30 for the named lock. If it times out, it fails with the given message and
  // this row is not stored.
  lock.take(30, QStringLiteral("다른 자리에서 도서를 저장하는 중이라 기다리다 멈췄습니다. 이 도서는 저장하지 않았습니다."));
  Saved saved = Saved::Present;
  // The catalogue's declaration says what the same book is; this save fills in the catalogue of every
  // office, so a book any office holds is found.
  SameRow::Rule catalogue = SameRow::Of(SameRow::Table::Catalogue);
  // With the office cleared, the look spans every office's catalogue, so a book any office holds
  // counts as present.
  catalogue.office.clear();
  if (!SameRow::Look(db, catalogue, {}, {SameRow::Probe{{isbn13}, {}, {}}}).stored().isEmpty()) {
    // An empty first category leaves a present book untouched, and the result stays Present.
    if (!cat[0].isEmpty()) {
      Binds b = categories;
      b.insert(b.end(), isbnBinds.begin(), isbnBinds.end());
      // :n is bound to the empty text, so category columns that hold "" count as empty just like
      // null ones.
      b.push_back({QStringLiteral(":n"), QStringLiteral("")});
      // Only the office's own catalogue rows take the categories, and only those that hold none of the
      // three: a second or third category stored elsewhere stays.
      const QString office = OfficeTables::WriteCondition(login, QStringLiteral("BookMng"), b);
      if (OnceMoreOnDeadlock(db, [&] {
            return db.exec(QStringLiteral("update BookMng set category1 = :CATEGORY1, category2 = :CATEGORY2 , category3 = :CATEGORY3 ") +
                               QStringLiteral(" WHERE isbn in ") + inKeys + QStringLiteral(" and (category1 is null or category1= :n) ") +
                               QStringLiteral(" and (category2 is null or category2 = :n) and (category3 is null or category3 = :n) ") +
                               office,
                           b);
          }) > 0)
        saved = Saved::CategoriesFilled;
    }
  } else {
    Binds b = categories;
    auto text = [&](const char* name, int col) { b.push_back({QLatin1String(name), BindText(cells.value(col))}); };
    b.push_back({QStringLiteral(":ISBN"), isbn13});
    text(":TITLE", kTitle);
    text(":SUBTITLE", kSubTitle);
    text(":ORIGINALTITLE", kOriginalTitle);
    text(":AUTHOR", kAuthor);
    text(":PUB", kPublisher);
    text(":PUBDATE", kPubDate);
    // The standard price must be a non-negative integer. Any error names the 1-based row and the
    // "정   가" column.
    b.push_back({QStringLiteral(":PRICE"),
                 CellNonNegativeInt(cells.value(kPriceStandard), CellPlace(row, GridTitles().at(kPriceStandard)))});
    // Each new catalogue row starts with an amount of 1.
    b.push_back({QStringLiteral(":AMOUNT"), 1});
    text(":PAGE", kPage);
    b.push_back({QStringLiteral(":BOOKINTRO"), BindText(withoutMarks(cells.value(kDescription), false))});
    b.push_back({QStringLiteral(":BOOKINDEX"), BindText(withoutMarks(cells.value(kToc), true))});
    b.push_back({QStringLiteral(":BOOKAUTHORINTRO"), QStringLiteral("")});
    b.push_back({QStringLiteral(":ID"), BindText(login.UserId)});
    b.push_back({QStringLiteral(":OFFICECODE"), BindText(login.OfficeCode)});
    b.push_back({QStringLiteral(":REGDATE"), now});
    b.push_back({QStringLiteral(":STATUS"), QStringLiteral("")});
    OnceMoreOnDeadlock(db, [&] {
      return db.exec(
          QStringLiteral("insert into BookMng ( category1, category2, category3, isbn, title, subtitle, originaltitle, author, pub,"
                         "pubdate, price, amount, page, bookintro, bookindex, bookauthorintro, id, officecode, regdate, status) "
                         " select :CATEGORY1, :CATEGORY2, :CATEGORY3, :ISBN, :TITLE, :SUBTITLE, :ORIGINALTITLE, :AUTHOR, :PUB, :PUBDATE,"
                         ":PRICE, :AMOUNT, :PAGE, :BOOKINTRO, :BOOKINDEX, :BOOKAUTHORINTRO, :ID, :OFFICECODE, :REGDATE, :STATUS from DUAL"),
          b);
    });
    saved = Saved::Inserted;
  }
  // The category path is added to BookMng_category only when the same three levels are not already
  // there. It runs inside the lock after either branch.
  OnceMoreOnDeadlock(db, [&] {
    return db.exec(QStringLiteral("insert into BookMng_category ( category1, category2, category3 ) ") +
                       QStringLiteral(" select :CATEGORY1, :CATEGORY2, :CATEGORY3 from DUAL ") +
                       QStringLiteral(" WHERE NOT EXISTS (SELECT * FROM BookMng_category m2 WHERE m2.category1 = :CATEGORY1 ") +
                       QStringLiteral(" and m2.category2 = :CATEGORY2 and m2.category3 = :CATEGORY3 )"),
                   categories);
  });
  lock.release();
  return saved;
}

// Five kinds. LackingDetailsQuery maps index 0 to 3 to kinds "1" to "4" and index 4 to "6".
QStringList KindItems() {
  return {QStringLiteral("국내도서"), QStringLiteral("영미도서"), QStringLiteral("중국도서"), QStringLiteral("일본도서"),
          QStringLiteral("독일도서")};
}

Statement LackingDetailsQuery(int kindIndex, const QDate& from, const QDate& to, const Lacking& what) {
  static const char* const kinds[] = {"1", "2", "3", "4", "6"};
  Statement s;
  // The index is clamped to 0..4, so -1 from an empty combo asks for kind "1". Both dates are
  // bound as yyyy-MM-dd text.
  s.binds = {{QStringLiteral(":KIND"), QString::fromLatin1(kinds[std::clamp(kindIndex, 0, 4)])},
             {QStringLiteral(":DATEFROM"), from.toString(QStringLiteral("yyyy-MM-dd"))},
             {QStringLiteral(":DATETO"), to.toString(QStringLiteral("yyyy-MM-dd"))}};
  // The no-TOC query returns early and ignores every other flag. It selects books that have no
  // info_inx row.
  if (what.noToc) {
    s.sql = QStringLiteral("SELECT t_020_a_isbn FROM INFO_BOOK a where a.t_000_a_type2 = :KIND"
                           " and a.date_in >= :DATEFROM and a.date_in <= :DATETO"
                           " AND NOT EXISTS (SELECT ibno FROM info_inx WHERE INFO_INX.IBNO = A.IBNO)");
    return s;
  }
  s.sql = QStringLiteral("select t_020_a_isbn from INFO_BOOK where t_000_a_type2 = :KIND"
                         " and date_in >= :DATEFROM and date_in <= :DATETO");
  // Each flag adds an AND, so a book is listed only when it lacks every checked detail. A detail
  // counts as lacking when it is null or shorter than 10 characters.
  if (what.intro) s.sql += QStringLiteral(" and (T_970_A_NAME_HEAD is null or length(T_970_A_NAME_HEAD) < '10' )");
  if (what.authorIntro) s.sql += QStringLiteral(" and (T_972_A_NAME_AUTH is null or length(T_972_A_NAME_AUTH) < '10' )");
  if (what.translatorIntro)
    s.sql += QStringLiteral(" and (T_973_A_NAME_AUTH_Y is null or length(T_973_A_NAME_AUTH_Y) < '10' )");
  if (what.review) s.sql += QStringLiteral(" and (T_971_A_NAME_REVIEW is null or length(T_971_A_NAME_REVIEW) < '10' )");
  if (what.excerpt) s.sql += QStringLiteral(" and (T_974_A_NAME_TEXT is null or length(T_974_A_NAME_TEXT) < '10' )");
  if (what.authorWords)
    s.sql += QStringLiteral(" and (T_975_A_NAME_AUTH_S is null or length(T_975_A_NAME_AUTH_S) < '10' )");
  // The upload stores a missing page count as the empty text, rows from elsewhere as null.
  if (what.page) s.sql += QStringLiteral(" and (T_300_A_PAGE is null or T_300_A_PAGE = '' )");
  return s;
}

namespace {

// The child element that carries subtitle, original title, page count and table of contents.
const QString kBookinfo = QStringLiteral("bookinfo");

class WordSearch : public BookSearch::ServiceSource {
 public:
  WordSearch(const Config& c, Mode mode, BookSearch::Sink sink) : ServiceSource(c, std::move(sink)), mode_(mode) {}
  // For each trimmed line, blanks are skipped. The line costs one count request, one request per
  // page, and one lookup per hit. Example: 250 hits mean 3 pages and 250 lookups. A lookup with no
  // item throws, which ends the line.
  void fetch(int, const QString& line, FetchContext& ctx) override {
    const QString word = Trim(line);
    if (word.isEmpty()) return;
    const int pages = PageCount(TotalResults(ReadAnswer(ctx.get(WireEncoded(CountRequest(service_, word, mode_))).body)));
    for (int i = 1; i <= pages; ++i) {
      const XmlAnswer hits = ReadAnswer(ctx.get(WireEncoded(PageRequest(service_, word, mode_, i))).body);
      for (const XmlItem& hit : hits.items) {
        const XmlAnswer a = ReadAnswer(ctx.get(WireEncoded(HitLookup(service_, hit.field(QStringLiteral("isbn"))))).body);
        if (a.items.isEmpty()) throw AppError(QStringLiteral("응답 XML에 \"item\" 요소가 없습니다."));
        const XmlItem& item = a.items.first();
        const QHash<QString, QString> info = item.children.value(kBookinfo);
        postRows(ctx, {LookupCells(item, item.hasChild(kBookinfo) ? &info : nullptr, false)});
      }
    }
  }

 private:
  // Fixed at construction for every line of the run.
  Mode mode_;
};

class IsbnLookup : public BookSearch::ServiceSource {
 public:
  using ServiceSource::ServiceSource;
  void fetch(int, const QString& line, FetchContext& ctx) override {
    // The line is turned into an ISBN and then into its 13-digit form. A line that gives no ISBN
    // is passed over.
    const QString isbn = ImgDown::Isbn13Or(ImgDown::IsbnOrLine(line));
    if (isbn.isEmpty()) return;
    const QString request = ListedLookup(service_, isbn);
    // The masked address is posted before the request is sent, so the user sees what was asked
    // even when the request fails.
    postRequest(ctx, Masked(request));
    const XmlAnswer a = ReadAnswer(ctx.get(WireAsBuilt(request)).body);
    if (TotalResults(a) < 1) {
      postNotFound(ctx, isbn);
      return;
    }
    // The first item's bookinfo is applied to every row of the answer.
    const bool hasInfo = !a.items.isEmpty() && a.items.first().hasChild(kBookinfo);
    const QHash<QString, QString> info = hasInfo ? a.items.first().children.value(kBookinfo) : QHash<QString, QString>();
    QList<QStringList> rows;
    for (const XmlItem& item : a.items) rows << LookupCells(item, hasInfo ? &info : nullptr, true);
    postRows(ctx, rows);
  }
};

}  // namespace

// The caller owns the returned source; startRun takes it.
std::unique_ptr<FetchSource> WordSource(const Config& c, Mode mode, BookSearch::Sink sink) {
  return std::make_unique<WordSearch>(c, mode, std::move(sink));
}
std::unique_ptr<FetchSource> IsbnSource(const Config& c, BookSearch::Sink sink) {
  return std::make_unique<IsbnLookup>(c, std::move(sink));
}

QString PrivateListPath(const QDateTime& now) {
  // The folder outlives the window: the spreadsheet program opens the list from it afterwards.
  QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("aladin_XXXXXX")));
  if (!dir.isValid())
    throw AppError(QStringLiteral("임시 폴더를 만들 수 없습니다: %1").arg(dir.errorString()));
  // Auto-removal is off, so the folder and the list in it stay after this returns.
  dir.setAutoRemove(false);
  return dir.filePath(QStringLiteral("aladin_") + FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), now) +
                      QStringLiteral(".xlsx"));
}

}  // namespace AladinSearch
