/*
 * Builds the catalogue's list and detail addresses, turns fetched pages into tag-stripped text,
 * and cuts that text into 17-cell grid records, either from a detail page or from lines pasted
 * from another catalogue. CatalogueSource's two steps run on the fetch worker. fetchCount reads
 * the list page and hands its hit count to the sink. fetchRecord hands the detail address to the
 * sink before fetching and the parsed record after. Each of these reaches the window through
 * ctx.post, on the window's thread. WalkSource chains the steps: one count, then one record per
 * offset up to that count.
 */
#include "webextract/ChildLibraryBookLogic.h"

#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/Http.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"

namespace ChildLibrary {

// One title per Column value, in enum order, 17 in all; the grid's title row.
QStringList GridTitles() {
  return {QStringLiteral("번호"),   QStringLiteral("서명"),     QStringLiteral("원표제"),   QStringLiteral("저자"),
          QStringLiteral("원저자명"), QStringLiteral("출판사"),   QStringLiteral("출판년"),   QStringLiteral("ISBN"),
          QStringLiteral("청구기호"), QStringLiteral("주제어"),   QStringLiteral("페이지"),   QStringLiteral("삽화"),
          QStringLiteral("크기"),   QStringLiteral("총서사항"), QStringLiteral("가격"),     QStringLiteral("한국십진분류"),
          QStringLiteral("판사항")};
}

// The years are spliced in as given, and only then does the whole address go through
// Http::encodeUnsafe once. An empty year leaves its startyear or endyear parameter empty.
QByteArray ListAddress(const QString& base, const QString& year1, const QString& year2) {
  return Http::encodeUnsafe(
      base +
      QStringLiteral("/plus/search_list.php?Page=1&startpage=1&jongbook=&act=2&limitpage=10&mgc=MB&field1=IAL"
                     "&value1=%EA%B7%B8%EB%A6%BC%EC%B1%85&aon1=AND") +
      QStringLiteral("&field2=IT&value2=&aon2=AND&field3=IA&value3=&aon3=AND&field4=IP&value4=&aon4=AND&field5=IK"
                     "&value5=&aon5=AND&buho1=SIB&buhovalue1=&aon5=AND") +
      QStringLiteral("&buho2=KDC&buhovalue2=&aon6=AND&startyear=") + year1 + QStringLiteral("&endyear=") + year2 +
      QStringLiteral("&sort=&formclass=PR&x=55&y=13"));
}

// The query and year range match the list page's. The offset picks one record of that result; the
// sources pass the offsets they are given or count up to.
QByteArray DetailAddress(const QString& base, const QString& year1, const QString& year2, qint64 offset) {
  return Http::encodeUnsafe(
      base +
      QStringLiteral("/plus/search_view.php?sort=YR+DESC&beforequery=+IAL%3A%EA%B7%B8%EB%A6%BC%EC%B1%85*+AND++YR%3A") +
      year1 + QStringLiteral("%3B") + year2 +
      QStringLiteral("+AND++MEC%3APR++AND+MGC%3AMB+NOT+ULC%3ACL+&collection=tot") + QStringLiteral("&offset=") +
      QString::number(offset) + QStringLiteral("&msa=&act=2&new_start="));
}

QString PageText(const QByteArray& body, const QByteArray& charset) {
  return StripHtmlTagsLoose(Http::decodePage(body, charset, "cp949"));
}

// Takes the first line whose trimmed text begins with the label. It then strips the label, colons,
// commas, the unit and spaces from that line. For example "검색건수 : 1,234 건" gives "1234".
// Whitespace other than spaces stays, and the result is not checked to be a number.
QString HitCount(const QString& pageText) {
  for (const QString& line : SplitLines(pageText)) {
    if (!Trim(line).startsWith(QStringLiteral("검색건수"))) continue;
    QString count = line;
    for (const QString& s : {QStringLiteral("검색건수"), QStringLiteral(":"), QStringLiteral(","), QStringLiteral("건"),
                             QStringLiteral(" ")})
      count.remove(s);
    return count;
  }
  return {};
}

namespace {
// The text before the first sep: empty when there is none.
QString Before(const QString& s, const QString& sep) {
  const qsizetype i = s.indexOf(sep);
  return i < 0 ? QString() : s.left(i);
}
// The text after the first sep: all of it when there is none.
QString After(const QString& s, const QString& sep) {
  const qsizetype i = s.indexOf(sep);
  return i < 0 ? s : s.mid(i + sep.size());
}
// Between the first a and the next b after it (to the end when no b follows).
QString Between(const QString& s, const QString& a, const QString& b) {
  // When a is missing the search starts at 0, so Between("x;y", ":", ";") gives "x".
  const qsizetype i = s.indexOf(a);
  const qsizetype from = i < 0 ? 0 : i + a.size();
  const qsizetype j = s.indexOf(b, from);
  return j < 0 ? s.mid(from) : s.mid(from, j - from);
}

// A record with every cell empty. ParsePasted compares against it to tell whether a trailing
// record collected anything.
QStringList EmptyRecord() { return QStringList(kColumnCount, QString()); }
void Put(QStringList& cells, int col, const QString& value) { cells[col] = Trim(value); }
}  // namespace

QStringList ParseRecord(const QString& pageText) {
  // The record is the text from the 서지정보 heading, or from the page start when it is absent, up to
  // the next "function" after it, or to the page end.
  const qsizetype start = std::max<qsizetype>(pageText.indexOf(QStringLiteral("서지정보")), 0);
  const qsizetype end = pageText.indexOf(QStringLiteral("function"), start);
  QString part = end < 0 ? pageText.mid(start) : pageText.mid(start, end - start);
  part.remove(QStringLiteral("&nbsp;"));
  part.remove(QString(8, u' '));
  const QStringList lines = SplitLines(part);
  QStringList cells = EmptyRecord();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = Trim(lines.at(i));
    // Most labels take their value from the following line, so a label on the last line is
    // skipped.
    const bool hasNext = i + 1 < lines.size();
    const QString v = hasNext ? Trim(lines.at(i + 1)) : QString();
    // Labels are matched with contains, and the first matching branch wins, so a line is read as
    // at most one field.
    auto label = [&](const char16_t* l) { return line.contains(QStringView(l)); };
    if (label(u"표제/책임표시사항")) {
      if (!hasNext) continue;
      // "Title / Author" gives title "Title" and author "Author" after trimming. Without a "/",
      // the title is empty and the whole line goes to the author.
      Put(cells, kTitle, Before(v, QStringLiteral("/")));
      Put(cells, kAuthor, After(v, QStringLiteral("/")));
    } else if (label(u"판사항")) {
      if (hasNext) Put(cells, kEdition, v);
    } else if (label(u"발행사항")) {
      if (!hasNext) continue;
      // "서울 : 출판사, 2010" gives publisher "출판사" and year "2010". Without a comma, the year takes
      // the whole line.
      Put(cells, kPublisher, Between(v, QStringLiteral(":"), QStringLiteral(",")));
      Put(cells, kYear, After(v, QStringLiteral(",")));
    } else if (label(u"형태사항")) {
      if (!hasNext) continue;
      // "32 p. : 삽화 ; 26 cm" gives pages "32 p.", illustrations "삽화" and size "26 cm". Without a
      // ':' the pages are empty; without a ';' the size takes the whole line.
      Put(cells, kPages, Before(v, QStringLiteral(":")));
      Put(cells, kIllus, Between(v, QStringLiteral(":"), QStringLiteral(";")));
      Put(cells, kSize, After(v, QStringLiteral(";")));
    } else if (label(u"총서사항")) {
      if (hasNext) Put(cells, kSeries, QString(v).remove(u'(').remove(u')'));
    } else if (label(u"ISBN/가격")) {
      if (!hasNext) continue;
      // Without a space, the ISBN is empty and the whole line goes to the price.
      Put(cells, kIsbn, Before(v, QStringLiteral(" ")));
      Put(cells, kPrice, After(v, QStringLiteral(" ")));
    } else if (label(u"한국십진분류법")) {
      if (hasNext) Put(cells, kKdc, v);
    } else if (label(u"원저자명")) {
      // These two labels carry their value on their own line, after its first ':'. Without a colon
      // the whole line is kept, label included.
      Put(cells, kOrigAuthor, After(line, QStringLiteral(":")));
    } else if (label(u"원표제")) {
      Put(cells, kOrigTitle, After(line, QStringLiteral(":")));
    }
  }
  return cells;
}

// Fields gather into one record until an ISBN line closes it. A field seen twice in one record
// keeps the later value. Unlike ParseRecord, every test runs on each line, so one line may fill
// several fields.
QList<QStringList> ParsePasted(const QStringList& lines) {
  QList<QStringList> records;
  QStringList cells = EmptyRecord();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    const QString t = Trim(line);
    auto without = [&](const QString& label) { return After(t, label); };
    if (line.contains(QStringLiteral("청구기호"))) {
      // The offset 4 skips the label's four characters, and chop drops the line's last character.
      QString rest = line.mid(line.indexOf(QStringLiteral("청구기호")) + 4);
      rest.chop(1);
      Put(cells, kCallNo, rest);
    }
    // The label must be followed by a tab. The title is the whole next line, which Put trims.
    if (line.contains(QStringLiteral("서명\t")) && i + 1 < lines.size()) Put(cells, kTitle, lines.at(i + 1));
    if (t.contains(QStringLiteral("저 자"))) Put(cells, kAuthor, without(QStringLiteral("저 자")));
    if (t.contains(QStringLiteral("원서명/원저자"))) {
      const QString v = without(QStringLiteral("원서명/원저자"));
      Put(cells, kOrigTitle, Before(v, QStringLiteral("/")));
      Put(cells, kOrigAuthor, After(v, QStringLiteral("/")));
    }
    if (t.contains(QStringLiteral("발행사항"))) {
      const QString v = without(QStringLiteral("발행사항"));
      Put(cells, kPublisher, Before(v, QStringLiteral(",")));
      Put(cells, kYear, After(v, QStringLiteral(",")));
    }
    if (t.contains(QStringLiteral("형태사항"))) {
      const QString v = without(QStringLiteral("형태사항"));
      Put(cells, kPages, Before(v, QStringLiteral(":")));
      Put(cells, kIllus, Between(v, QStringLiteral(":"), QStringLiteral(";")));
      Put(cells, kSize, After(v, QStringLiteral(";")));
    }
    if (t.contains(QStringLiteral("ISBN"))) {
      // The offset 5 skips the label and the one character after it. Every ISBN line closes a
      // record, so a second ISBN line yields a record holding only that ISBN.
      Put(cells, kIsbn, t.mid(t.indexOf(QStringLiteral("ISBN")) + 5));
      records << cells;
      cells = EmptyRecord();
    }
  }
  // The last record may lack its ISBN line; what it has is kept.
  if (cells != EmptyRecord()) records << cells;
  return records;
}

QString ProgressText(const QString& total, const QString& n) {
  return QStringLiteral("전체  ") + total + QStringLiteral(" 건 중   ") + n + QStringLiteral("  번째 진행중...");
}

QString DoneText(const QString& total) { return QStringLiteral("전체  ") + total + QStringLiteral(" 건 추출 완료"); }

QString NothingToReadText(const QString& start, const QString& total) {
  return QStringLiteral("시작번호 %1이 끝번호 %2보다 커서 읽은 책이 없습니다.").arg(start, total);
}

QString StoppedText(const QString& total, const QString& n) {
  return QStringLiteral("전체  ") + total + QStringLiteral(" 건 중   ") + n + QStringLiteral("  번째까지 추출하고 멈췄습니다.");
}

namespace {
// A page that PageText cannot decode throws out of Fetch to the source's caller.
QString Fetch(FetchContext& ctx, const QByteArray& url, int connectMs = 0, int timeoutMs = 0) {
  HttpRequest r;
  r.url = url;
  r.followRedirects = true;
  r.connectTimeoutMs = connectMs;
  r.timeoutMs = timeoutMs;
  const HttpResponse answer = ctx.send(std::move(r));
  return PageText(answer.body, answer.charset);
}
}  // namespace

QString CatalogueSource::fetchCount(FetchContext& ctx, int connectMs, int timeoutMs) const {
  const QString count = HitCount(Fetch(ctx, ListAddress(q_.base, q_.year1, q_.year2), connectMs, timeoutMs));
  // The sink and the count are copied into the posted call, which runs later on the window's
  // thread.
  ctx.post([sink = sink_, count] { sink.count(count); });
  return count;
}

void CatalogueSource::fetchRecord(FetchContext& ctx, qint64 offset) const {
  const QByteArray url = DetailAddress(q_.base, q_.year1, q_.year2, offset);
  // The address is posted before the page is fetched, so the window has it even when the fetch
  // throws.
  ctx.post([sink = sink_, url, offset] { sink.request(QString::fromUtf8(url), offset); });
  const QStringList cells = ParseRecord(Fetch(ctx, url));
  ctx.post([sink = sink_, offset, cells] { sink.record(offset, cells); });
}

void WalkSource::fetch(int, const QString& item, FetchContext& ctx) {
  // Short time-outs for the list page: 3 s to connect, 2 s more to read.
  const qint64 total = StrToInt64(fetchCount(ctx, 3000, 5000));
  // A start of 1 and a count of 3 fetch offsets 1, 2 and 3; a start above the count fetches none.
  // Cancellation is checked before each record, so a stop lets the record in progress finish.
  for (qint64 offset = item.toLongLong(); offset <= total && !ctx.cancelled(); ++offset) fetchRecord(ctx, offset);
}

}  // namespace ChildLibrary
