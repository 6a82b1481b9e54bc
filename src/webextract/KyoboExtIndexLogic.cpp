/*
 * Holds the page-cutting and file rules that the jobs use. It builds each store's addresses and
 * cuts sections out of pages between fixed markers, then strips tags and tidies lines. It also
 * names, checks and writes the output files. The domestic bookstore's sections come from Section's
 * comment markers and are cleaned line by line by KeepLines. The foreign bookshop and catalogue
 * texts are cut with CutAfter. SameFileKinds and LinesWithFiles take the same want and folder
 * arrays as JobSettings.
 */
#include "webextract/KyoboExtIndexLogic.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "common/Unit4.h"
#include "platform/AnsiFile.h"
#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "platform/WholeFile.h"
#include "webextract/ImgDownLogic.h"

namespace ExtIndex {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// Stands in for the intro's add-on paragraph tag; KeepLines removes the line holding it together
// with the line after it.
const QString kMovie = QStringLiteral("#Movie_intro#");

struct KyoboSection {
  QString start;
  QString end;
  QStringList dropped;
};

// Each text kind has a start marker, an end marker and its own lines to drop. Every kind drops
// empty lines, a lone "위로" and a lone "<". kCover gets an empty start, which makes KyoboText
// return empty.
KyoboSection Section(Kind kind) {
  const QStringList common{QString(), QStringLiteral("위로"), QStringLiteral("<")};
  switch (kind) {
    case kContents:
      return {QStringLiteral("<!-- *** s:목차 *** -->"), QStringLiteral("<!-- *** //e:목차 *** -->"),
              common + QStringList{QStringLiteral("목차")}};
    case kIntro:
      return {QStringLiteral("<!-- *** s:책소개 *** -->"), QStringLiteral("<!-- *** //e:책소개 *** -->"),
              common + QStringList{QStringLiteral("책소개"),
                                   QStringLiteral("* 출판사의 사정에 따라 서비스가 변경 또는 중지될 수 있습니다.")}};
    case kReview:
      return {QStringLiteral("<!-- *** s:출판사 서평 *** -->"), QStringLiteral("<!-- *** //e:출판사 서평 *** -->"),
              common + QStringList{QStringLiteral("출판사 서평"), QStringLiteral("더보기"), QStringLiteral("닫기")}};
    case kCover:
      break;
  }
  return {};
}

QString RemoveAll(QString text, const QStringList& parts) {
  for (const QString& p : parts) text.remove(p);
  return text;
}

// Going from the last line to the first: every line trimmed, the dropped ones gone, and a movie
// marker line gone together with the line after it.
QString KeepLines(const QString& text, const QStringList& dropped) {
  QStringList lines = SplitLines(text);
  // Walking backwards keeps the indices of lines not yet visited valid as lines are removed. Trace
  // for [a, #Movie_intro#, clip, b]: at i=1 clip and then the marker are removed, leaving [a, b].
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const QString line = Trim(lines.at(i));
    if (line == kMovie) {
      if (i + 1 < lines.size()) lines.removeAt(i + 1);
      lines.removeAt(i);
    } else if (dropped.contains(line)) {
      lines.removeAt(i);
    } else {
      lines[i] = line;
    }
  }
  return Trim(lines.join(kCrLf));
}

QString Clean(const QString& text) { return Trim(StripHtmlTagsLoose(text)); }

// The folder as the file system names it, however it is written.
QString ResolvedFolder(const QString& folder) {
  const QFileInfo info(Trim(folder));
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
}  // namespace

QString Barcode(const QString& key) { return ImgDown::Isbn13Or(key); }

// Returns the text between the first from and the next to after it, or empty when either is
// missing. For "x<a>hi</a>" with from "<a>" and to "</a>": a=1, start=4, b=6, giving "hi".
QString CutAfter(const QString& page, const QString& from, const QString& to) {
  const qsizetype a = page.indexOf(from);
  if (a < 0) return {};
  const qsizetype start = a + from.size();
  const qsizetype b = page.indexOf(to, start);
  if (b < 0) return {};
  return page.mid(start, b - start);
}

// ---- the domestic bookstore ----

QString KyoboDetailUrl(const QString& webHost, const QString& barcode) {
  return webHost + QStringLiteral("/product/detailViewKor.laf?mallGb=KOR&ejkGb=KOR&barcode=") + barcode +
         QStringLiteral("&orderClick=LAH&Kc=");
}

// The image subfolder is the barcode's last three characters: 9788912345678 gives
// /xlarge/678/x9788912345678.jpg.
QString KyoboCoverUrl(const QString& imageHost, const QString& barcode) {
  return imageHost + QStringLiteral("/images/book/xlarge/") + barcode.right(3) + QStringLiteral("/x") + barcode +
         QStringLiteral(".jpg");
}

QString KyoboText(const QString& page, Kind kind) {
  const KyoboSection s = Section(kind);
  const qsizetype a = page.indexOf(s.start);
  if (s.start.isEmpty() || a < 0) return {};
  const qsizetype from = a + s.start.size();
  // The end marker is sought from the top of the page.
  const qsizetype b = page.indexOf(s.end);
  // A missing end marker (b = -1), or one that appears before the start, gives an empty cut
  // instead of a negative-length mid.
  QString cut = b < from ? QString() : page.mid(from, b - from);

  switch (kind) {
    case kContents:
      cut.replace(QStringLiteral("<br>"), kCrLf);
      cut = RemoveAll(cut, {QStringLiteral("<div>"), QStringLiteral("</div>"), QStringLiteral("</b>"), QStringLiteral("<b>")});
      break;
    case kIntro:
      cut.replace(QStringLiteral("<br>"), kCrLf);
      cut = RemoveAll(cut, {QStringLiteral("<dt class=\"title\">"), QStringLiteral("</dt>"),
                            QStringLiteral("<dd class=\"content\">"), QStringLiteral("</dd>"), QStringLiteral("</dl>")});
      // The add-on paragraph becomes the movie marker so that KeepLines later removes it and the
      // line that follows.
      cut.replace(QStringLiteral("<p class=\"content_add\">"), kMovie);
      break;
    case kReview: {
      const QString more = QStringLiteral("<a href=\"#\" class=\"btn_small btn_more\">더보기");
      const qsizetype m = cut.indexOf(more);
      // Everything before the more-button anchor is cut off. Its label survives tag stripping as a
      // lone line, which is then in the dropped list.
      if (m >= 0) cut.remove(0, m);
      cut.replace(QStringLiteral("<br>"), kCrLf);
      cut = RemoveAll(cut, {QStringLiteral("</b>"), QStringLiteral("<b>")});
      break;
    }
    case kCover:
      break;
  }
  const QString text = KeepLines(Clean(cut), s.dropped);
  // A contents section that only says it has none becomes empty, so store writes no file for it.
  if (kind == kContents && text.contains(QStringLiteral("목차가 없습니다."))) return {};
  return text;
}

// ---- the foreign bookshop and the union catalogue ----

QString BookshopSearchUrl(const QString& webHost, const QString& isbn13) {
  return webHost + QStringLiteral("/jsp/search_results.jsp?wcp=1&quicksearch=1&cntType=&searchType=keywords&searchData=") +
         isbn13 + QStringLiteral("&g=");
}

QString BookshopCoverUrl(const QString& webHost, const QString& isbn13) {
  // The jacket subfolder is characters 3–4 of the ISBN-13: 9780123456789 gives
  // /l/80/9780123456789.jpg.
  return webHost + QStringLiteral("/images/jackets/l/") + isbn13.mid(2, 2) + u'/' + isbn13 + QStringLiteral(".jpg");
}

QString CatalogueSearchUrl(const QString& webHost, const QString& isbn13) {
  return webHost + QStringLiteral("/search?q=bn%3A") + isbn13 + QStringLiteral("&fq=x0%3Abook&qt=advanced&dblist=638");
}

// Each section is detected by its exact heading; kCover is always false.
bool BookshopHas(const QString& page, Kind kind) {
  switch (kind) {
    case kIntro:
      return page.contains(QStringLiteral("<h2 style=\"font-size:12px\">Synopsis</h2>"));
    case kContents:
      return page.contains(QStringLiteral("<h2 style=\"font-size:12px\">Contents</h2>"));
    case kReview:
      return page.contains(QStringLiteral("<h2 style=\"font-size:12px\">Reviews</h2>"));
    case kCover:
      break;
  }
  return false;
}

QString BookshopText(const QString& page, Kind kind) {
  const QString div = QStringLiteral("</div>");
  QString cut;
  switch (kind) {
    case kIntro:
      cut = CutAfter(page, QStringLiteral("id=\"biblio2_0\">"), div);
      break;
    case kContents:
      cut = CutAfter(page, QStringLiteral("id=\"biblio2_2\">"), div);
      cut.replace(QStringLiteral("</td></tr>"), kCrLf);
      break;
    case kReview:
      // The review block's id depends on whether a contents section is present: biblio2_3 with
      // one, biblio2_2 without.
      cut = CutAfter(page, BookshopHas(page, kContents) ? QStringLiteral("id=\"biblio2_3\"") : QStringLiteral("id=\"biblio2_2\""),
                     div);
      cut.replace(QStringLiteral("<br />"), kCrLf);
      cut = RemoveAll(cut, {QStringLiteral("customer review"), QStringLiteral("&nbsp;"), QStringLiteral("Be the first to write a")});
      break;
    case kCover:
      break;
  }
  return Clean(cut);
}

QString CatalogueRecordPath(const QString& searchPage) {
  // The first result's link is the text between its anchor and the bold title; it is empty when
  // there is no result.
  const QString path = CutAfter(searchPage, QStringLiteral("<a id=\"result-1\" href=\""), QStringLiteral("\"><strong>"));
  // Only a path on the catalogue's own host: "//elsewhere" or "@elsewhere" would leave it.
  if (!path.startsWith(u'/') || path.startsWith(QStringLiteral("//"))) return {};
  return path;
}

QString CatalogueText(const QString& recordPage, Kind kind) {
  QString cut;
  switch (kind) {
    case kIntro:
      cut = CutAfter(recordPage, QStringLiteral("<div id=\"summary\">"), QStringLiteral("</div>"));
      cut.remove(QStringLiteral("Read more..."));
      break;
    case kContents:
      cut = CutAfter(recordPage, QStringLiteral("<th>Contents:</th>"), QStringLiteral("</td>"));
      cut.replace(QStringLiteral("<br/>"), kCrLf);
      break;
    case kReview:
      cut = CutAfter(recordPage, QStringLiteral("<p class=\"source\">Publisher Synopsis </p>"), QStringLiteral("</div>"));
      cut.replace(QStringLiteral("<br />"), kCrLf);
      cut = RemoveAll(cut, {QStringLiteral("&nbsp;"), QStringLiteral("Read more...")});
      break;
    case kCover:
      break;
  }
  return Clean(cut);
}

// ---- files ----

QString KindExtension(Kind k, const QString& textExt) { return k == kCover ? QStringLiteral("jpg") : textExt; }

// Finds the first group of wanted kinds that would write the same file for one ISBN, meaning the
// same extension and the same resolved folder. For example, contents and intro set to "out" and
// "D:/w/out" with D:/w as the working folder form one group. Cover pairs with a text kind only
// when the text extension is jpg. Returns empty when nothing clashes.
QList<Kind> SameFileKinds(const std::array<bool, kKinds>& want, const std::array<QString, kKinds>& folder,
                          const QString& textExt) {
  for (int k = 0; k < kKinds; ++k) {
    if (!want[k]) continue;
    QList<Kind> same{Kind(k)};
    for (int j = k + 1; j < kKinds; ++j)
      if (want[j] && KindExtension(Kind(j), textExt) == KindExtension(Kind(k), textExt) &&
          ResolvedFolder(folder[j]) == ResolvedFolder(folder[k]))
        same << Kind(j);
    // Returns at the first kind that has a partner, so later clashes among other kinds are not
    // reported.
    if (same.size() > 1) return same;
  }
  return {};
}

QString KindFile(const QString& folder, const QString& key, const QString& ext) {
  return ImgDown::FileIn(folder, key + u'.' + ext);
}

// For UTF-16 LE and for UTF-8 with BOM, every line, the last included, ends in CRLF. ANSI lines go
// to AnsiFile::write, whose result is returned as is.
int WriteTextFile(const QString& path, const QString& text, FileEncoding encoding) {
  const QStringList lines = SplitLines(text);
  if (encoding == FileEncoding::Ansi) return AnsiFile::write(path, lines);
  QString all;
  for (const QString& l : lines) all += l + kCrLf;
  const QByteArray bytes =
      TextCodec::encode(all, encoding == FileEncoding::Utf16 ? TextCodec::Encoding::Utf16LE : TextCodec::Encoding::Utf8Bom);
  WholeFile::write(path, bytes);
  return 0;
}

// Returns the indices of lines whose ISBN already has a file for at least one wanted kind. Each
// line is counted once, and lines without an ISBN never are.
QList<int> LinesWithFiles(const QStringList& lines, const std::array<bool, kKinds>& want,
                          const std::array<QString, kKinds>& folder, const QString& textExt) {
  QList<int> there;
  for (int i = 0; i < lines.size(); ++i) {
    const QString key = IsbnKey(lines.at(i));
    if (key.isEmpty()) continue;
    for (int k = 0; k < kKinds; ++k) {
      if (!want[k]) continue;
      // The paths are built the same way as in store and cover, cover as key.jpg in the trimmed
      // folder, so the check sees the very files a run would write.
      const QString file = k == kCover ? ImgDown::FileIn(Trim(folder[k]), key + QStringLiteral(".jpg"))
                                       : KindFile(folder[k], key, textExt);
      if (QFileInfo(file).isFile()) {
        there << i;
        break;
      }
    }
  }
  return there;
}

}  // namespace ExtIndex
