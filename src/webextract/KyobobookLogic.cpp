/*
 * Turns the bookstore's list pages into ISBN lists and names the files they are saved under.
 * ListPageSource fetches each list-page address built by CategorySearchAddress or
 * NewProductAddress, keeping cookies over one run, and posts each page's text to its callback. The
 * parsers scan the joined page text with regular expressions and return comma- or CR LF-terminated
 * text, which CommaLines splits into lines. The list-care steps then work on those lines: DupCheck
 * or DupCheckPlain drops repeats, MatchCheck empties lines already held in the database, and
 * BlankDelete removes blank lines, including those MatchCheck emptied.
 */
#include "webextract/KyobobookLogic.h"

#include <QRegularExpression>
#include <QSet>

#include "common/Unit4.h"
#include "platform/Http.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "webextract/BookSearchCommon.h"

namespace Kyobobook {

namespace {
// With DotMatchesEverythingOption a "." also matches line breaks, so the fixed-width gaps in the
// link pattern can span a newline in the page source.
QRegularExpression Pattern(const QString& p) { return QRegularExpression(p, QRegularExpression::DotMatchesEverythingOption); }

// Every match from the start, each search going on from the end of the last match.
QString Collect(const QString& text, const QRegularExpression& re,
                const std::function<QString(const QRegularExpressionMatch&)>& piece) {
  QString out;
  // globalMatch yields non-overlapping matches left to right, so the output keeps page order and
  // repeats an ISBN that appears twice.
  auto matches = re.globalMatch(text);
  while (matches.hasNext()) out += piece(matches.next());
  return out;
}
}  // namespace

QString ParseBarcodeIsbns(const QString& pages) {
  // Group 2 is "9" plus twelve digits, and nothing checks what follows, so a longer digit run
  // gives its first 13 digits. Example: name="barcode" value="9788912345678" adds
  // "9788912345678,".
  static const QRegularExpression re = Pattern(QStringLiteral(R"((name="barcode" value=")(9\d{12}))"));
  return Collect(pages, re,
                 [](const QRegularExpressionMatch& m) { return m.captured(2) + u','; });
}

QString ParseDetailLinks(const QString& pages) {
  // Groups 3, 5 and 7 are three letters, a digit run and up to 13 digits, each pair separated by
  // exactly three arbitrary characters. Example:
  // javascript:goDetailProductNotAge('KOR','01','9788912345678'); gives "KOR 01 9788912345678"
  // plus CR LF, with the closing "');" filling group 8.
  static const QRegularExpression re = Pattern(QStringLiteral(
      R"((javascript:goDetailProductNotAge)(\(.)([a-zA-Z]{3})(.{3})([0-9]{1,})(.{3})([0-9]{1,13})(.{3}))"));
  return Collect(pages, re,
                 [](const QRegularExpressionMatch& m) {
                   return m.captured(3) + u' ' + m.captured(5) + u' ' + m.captured(7) + QStringLiteral("\r\n");
                 });
}

QString ParseGoProductIsbns(const QString& pages) {
  static const QRegularExpression re = Pattern(QStringLiteral(
      R"((parent\.goProduct\(.?)([0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]))"));
  return Collect(pages, re,
                 [](const QRegularExpressionMatch& m) { return m.captured(2) + u','; });
}

QStringList CommaLines(const QString& parsed) {
  // Example: "978a,978b," splits into "978a", "978b" and an empty last line, which BlankDelete can
  // remove.
  if (parsed.isEmpty()) return {};
  return parsed.split(u',');
}

QByteArray CategorySearchAddress(const QString& base, const QString& category, const QString& mall, int page, int count) {
  // The start offset is computed in 64 bits, so a large page times count cannot overflow int.
  // Example: page 3 and count 20 give vPstartno=40; page 1 gives 0. The category is sent both as
  // linkClass and as kbCategoryCd.
  const QString url = base + QStringLiteral("/category/search/SearchCategoryMain.jsp?linkClass=") + category +
                      QStringLiteral("&mallGb=") + mall + QStringLiteral("&tid=5&vPstartno=") +
                      QString::number(qint64(page - 1) * count) +
                      QStringLiteral("&vPsort=DATE&vPsortid=1&vPviewCount=") + QString::number(count) +
                      QStringLiteral("&kbCategoryCd=") + category;
  return Http::encodeAddress(url);
}

QByteArray NewProductAddress(const QString& base, const QString& code, int page) {
  // page fills targetPage while pageNumber stays 1; the mall is fixed to KOR here, unlike in
  // CategorySearchAddress.
  return Http::encodeAddress(base + QStringLiteral("/newproduct/newProductKorList.laf?linkClass=") + code +
                             QStringLiteral("&mallGb=KOR&targetPage=") + QString::number(page) +
                             QStringLiteral("&sortColumn=near_date&pageNumber=1"));
}

QStringList DupCheck(const QStringList& lines) {
  return BookSearch::RemoveDuplicateIsbns(lines, Qt::CaseInsensitive);
}

// Each line is compared by its trimmed text but kept as written. Example: "978x", " 978x " and
// "978x" keep only the first; several blank lines shrink to one.
QStringList DupCheckPlain(const QStringList& lines) {
  QSet<QString> seen;
  QStringList kept;
  for (const QString& line : lines) {
    const QString t = Trim(line);
    if (seen.contains(t)) continue;
    seen.insert(t);
    kept << line;
  }
  return kept;
}

QStringList MatchCheck(SqlConnection& db, const QStringList& lines) {
  QStringList out = lines;
  for (QString& line : out) {
    // Held under its key or its twin, never under ten digits a 979 ISBN would make; a line that holds
    // no ISBN is no held book and stays.
    const QStringList keys = IsbnLookupKeys(line);
    if (keys.isEmpty()) continue;
    // One named placeholder per key (":isbn0", ":isbn1", ...) is bound to its value, so the keys
    // reach the query as parameters and the IN list grows with the number of keys.
    QStringList marks;
    Binds binds;
    for (int i = 0; i < keys.size(); ++i) {
      marks << QStringLiteral(":isbn%1").arg(i);
      binds.emplace_back(marks.last(), keys.at(i));
    }
    const QVariant cnt = db.scalar(QStringLiteral("SELECT count(*) as cnt\r\n FROM info_book where \r\n t_020_a_isbn in (") +
                                       marks.join(u',') + u')',
                                   binds);
    // QVariant::toLongLong gives 0 for a null or non-numeric result, so such a line is kept.
    // Clearing instead of removing keeps each line at its input index.
    if (cnt.toLongLong() != 0) line.clear();
  }
  return out;
}

QStringList BlankDelete(const QStringList& lines) {
  QStringList out = lines;
  // Walking from the end means removeAt never shifts a position still to be visited.
  for (qsizetype i = out.size() - 1; i >= 0; --i)
    if (Trim(out.at(i)).isEmpty()) out.removeAt(i);
  return out;
}

const QList<Category>& Categories() {
  // Built once on first call and shared afterwards. Rows stand in this listed order, which follows
  // neither the box numbers nor the codes; the word column already writes "/" as "_" or drops it.
  static const QList<Category> table = {
      {"CheckBox5", QStringLiteral("소설"), QStringLiteral("01"), QStringLiteral("소설")},
      {"CheckBox6", QStringLiteral("시/에세이"), QStringLiteral("03"), QStringLiteral("시_에세이")},
      {"CheckBox7", QStringLiteral("인문"), QStringLiteral("05"), QStringLiteral("인문")},
      {"CheckBox8", QStringLiteral("가정/육아"), QStringLiteral("07"), QStringLiteral("가정_육아")},
      {"CheckBox9", QStringLiteral("요리"), QStringLiteral("08"), QStringLiteral("요리")},
      {"CheckBox10", QStringLiteral("건강"), QStringLiteral("09"), QStringLiteral("건강")},
      {"CheckBox12", QStringLiteral("경제/경영"), QStringLiteral("13"), QStringLiteral("경제_경영")},
      {"CheckBox11", QStringLiteral("취미/실용/스포츠"), QStringLiteral("11"), QStringLiteral("취미_실용_스포츠")},
      {"CheckBox20", QStringLiteral("자기계발"), QStringLiteral("15"), QStringLiteral("자기계발")},
      {"CheckBox19", QStringLiteral("정치/사회"), QStringLiteral("17"), QStringLiteral("정치_사회")},
      {"CheckBox18", QStringLiteral("한국소개도서"), QStringLiteral("53"), QStringLiteral("한국소개도서")},
      {"CheckBox17", QStringLiteral("역사/문화"), QStringLiteral("19"), QStringLiteral("역사문화")},
      {"CheckBox16", QStringLiteral("종교"), QStringLiteral("21"), QStringLiteral("종교")},
      {"CheckBox15", QStringLiteral("예술/대중문화"), QStringLiteral("23"), QStringLiteral("예술_대중문화")},
      {"CheckBox14", QStringLiteral("중/고등학습"), QStringLiteral("25"), QStringLiteral("중고등학습")},
      {"CheckBox13", QStringLiteral("기술/공학"), QStringLiteral("26"), QStringLiteral("기술공학")},
      {"CheckBox21", QStringLiteral("컴퓨터/IT"), QStringLiteral("33"), QStringLiteral("컴퓨터_IT")},
      {"CheckBox22", QStringLiteral("여행/기행"), QStringLiteral("32"), QStringLiteral("여행_기행")},
      {"CheckBox23", QStringLiteral("취업/수험서"), QStringLiteral("31"), QStringLiteral("취업수험서")},
      {"CheckBox24", QStringLiteral("과학"), QStringLiteral("29"), QStringLiteral("과학")},
      {"CheckBox25", QStringLiteral("외국어"), QStringLiteral("27"), QStringLiteral("외국어")},
      {"CheckBox27", QStringLiteral("초등학습"), QStringLiteral("39"), QStringLiteral("초등학습")},
      {"CheckBox28", QStringLiteral("유아"), QStringLiteral("41"), QStringLiteral("유아")},
      {"CheckBox29", QStringLiteral("어린이(초등)"), QStringLiteral("42"), QStringLiteral("어린이(초등)")},
      {"CheckBox30", QStringLiteral("어린이영어"), QStringLiteral("45"), QStringLiteral("어린이영어")},
      {"CheckBox31", QStringLiteral("만화"), QStringLiteral("47"), QStringLiteral("만화")},
      {"CheckBox32", QStringLiteral("대학교재"), QStringLiteral("50"), QStringLiteral("대학교재")},
      {"CheckBox26", QStringLiteral("청소년"), QStringLiteral("38"), QStringLiteral("청소년")},
      {"CheckBox33", QStringLiteral("어린이전집"), QStringLiteral("51"), QStringLiteral("어린이전집")},
  };
  return table;
}

QString FileWord(const QString& text) {
  // Example: "a/b\c" becomes "a_b_c".
  QString w = text;
  w.replace(u'/', u'_').replace(u'\\', u'_');
  return w;
}

QString AutoSaveName(const QString& kind, bool removeHeld, const QString& category, const QString& count,
                     const QString& first, const QString& last) {
  // Every user-typed part goes through FileWord; removeHeld only picks the yes or no suffix.
  return QStringLiteral("인터넷서점(") + kind + QStringLiteral(", ") +
         (removeHeld ? QStringLiteral("복본제거yes") : QStringLiteral("복본제거no")) + QStringLiteral(")_") +
         FileWord(category) + u'_' + FileWord(count) + QStringLiteral("개_") + FileWord(first) + QStringLiteral("p~") +
         FileWord(last) + QStringLiteral("p.txt");
}

namespace {
// The fixed yyyy-MM-dd form makes names of one kind sort by date.
QString Day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

QString IntegratedName(const QDate& d) { return QStringLiteral("인터넷서점_통합카테고리isbn") + Day(d) + QStringLiteral(".txt"); }
QString StoreIntegratedName(const QDate& d) { return QStringLiteral("교보문고_통합카테고리isbn") + Day(d) + QStringLiteral(".txt"); }

QString CategoryNewName(const QString& word, const QDate& d, bool withExt) {
  // With withExt false the name ends in "_" and has no extension.
  return QStringLiteral("인터넷서점카테고리_") + word + QStringLiteral("_신간_") + Day(d) +
         (withExt ? QStringLiteral("_.txt") : QStringLiteral("_"));
}

void ListPageSource::fetch(int, const QString& item, FetchContext& ctx) {
  // The item index is unused; the item text itself is the address, sent as UTF-8 bytes.
  HttpRequest r;
  r.url = item.toUtf8();
  r.headers = {{"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"}};
  // Pointing at the member jar lets cookies set by one page go with the next request of the same
  // source.
  r.cookies = &cookies_;
  const QString page = ctx.send(std::move(r)).pageText();
  // The page text is captured by value, so it outlives this call when onPage_ runs later through
  // ctx.post.
  ctx.post([this, page] { onPage_(page); });
}

}  // namespace Kyobobook
