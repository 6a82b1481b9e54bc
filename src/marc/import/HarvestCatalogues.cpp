/*
 * Looks up one ISBN in each of seven library catalogues and turns the record page it finds into
 * tagged MARC record text. Catalogue::fetch runs the shared request chain: it asks for the search
 * page, checks it for the catalogue's empty-result marker, pulls out the record id and then asks
 * for the record page, which recordPage wraps. LC overrides fetch with a chain of its own. convert
 * calls recordText, which cuts the page, trims and drops lines, lets the subclass build "%"-ended
 * field lines, adds the leader, sorts the lines and sets the subfield sign to "$". The subclasses
 * hold only addresses, markers and line rules.
 */
#include "marc/import/HarvestCatalogues.h"

#include <QRegularExpression>

#include "common/Unit4.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace Harvest {

// ---- the shared steps ----

std::optional<RecordPage> Catalogue::fetch(const QString& base, const QString& isbn, const PageGetter& get) const {
  // The search page is requested with utf8 false, so it is decoded by the charset the page
  // declares.
  const QString search = get(base + searchAddress(isbn), false);
  const QString marker = noResultMarker();
  // An empty marker means the catalogue has none, so the chain always goes on to the record
  // request.
  if (!marker.isEmpty() && search.contains(marker)) return std::nullopt;
  // The record address is also handed to recordPage, so a subclass can show it above the page (Snu
  // does).
  const QString address = base + recordAddress(recordId(search), isbn);
  return recordPage(get(address, false), address);
}

// By default the page goes through the memo with CR LF added after it.
RecordPage Catalogue::recordPage(const QString& page, const QString&) const {
  return {page + QStringLiteral("\r\n"), true};
}

// Has two modes. With endFromStart set, the end is sought from the start marker on, and the result
// runs from the start marker's first character up to the end marker, leaving the end marker out.
// For example, page "abcXYZ" with start "b" and end "Z" gives s=1, e=5 and mid(1,4)="bcXY". The
// start marker stays in the result, which is why the dropLine rules list it.
QString CutPage(const QString& page, const QString& start, const QString& end, bool endFromStart) {
  const qsizetype s = page.indexOf(start);
  if (endFromStart) {
    if (s < 0) return {};
    const qsizetype e = page.indexOf(end, s);
    return e < 0 ? QString() : page.mid(s, e - s);
  }
  // In this mode the end is the first one in the whole page, so an end marker that also appears
  // before the start marker gives an empty cut.
  const qsizetype e = page.indexOf(end);
  if (e < 0) return {};
  // With no start marker, the page is kept from its beginning up to and including the first
  // character of the end marker.
  if (s < 0) return page.left(e + 1);
  return e < s ? QString() : page.mid(s, e - s);
}

QString Catalogue::recordText(const QString& page) const {
  const Cut c = cut();
  QStringList lines = SplitLines(CutPage(page, c.start, c.end, c.endFromStart));
  // The loop runs backwards so that removeAt leaves the indices still to be visited unchanged.
  // Each line is trimmed before dropLine sees it, so the drop lists match trimmed text, and
  // fieldLines receives the trimmed lines.
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    lines[i] = Trim(lines[i]);
    if (dropLine(lines[i])) lines.removeAt(i);
  }
  // The leader is added here, so the "000" lines of a page never reach the text. Because SortLines
  // orders every line afterwards, the order fieldLines returns does not matter.
  QStringList fields{QStringLiteral("000nam a")};
  fields += fieldLines(std::move(lines));
  SortLines(fields);
  QString text = JoinLines(fields);
  const QString sign = subfieldSign();
  // The whole text is searched, so the sign is replaced wherever it occurs, in data as well as
  // before subfield codes.
  if (!sign.isEmpty()) text.replace(sign, QStringLiteral("$"));
  return text;
}

std::optional<Found> Catalogue::convert(const QString& page) const {
  const QString text = recordText(page);
  // A page with no field leaves only the leader line, so fewer than two lines gives no record.
  if (SplitLines(text).size() < 2) return std::nullopt;
  const TMARC m(text);
  auto item = [&](const char* tag, const QString& sub) {
    return Trim(m.GetTagItem(QString::fromLatin1(tag), sub, false));
  };
  // The values follow the order of Found: 020 $a, 245 $a, the author subfield of 245, 260 $b, 260
  // $c, then the full text.
  return Found{item("020", QStringLiteral("a")), item("245", QStringLiteral("a")), item("245", authorSubfield()),
               item("260", QStringLiteral("b")),  item("260", QStringLiteral("c")), text};
}

// Unlike CutPage, this leaves the start marker out. For example, page "x?id=42&y" with start "id="
// and end "&" gives s=2, from=5, e=7 and mid(5,2)="42". The test e < from covers a missing end
// (-1) and an end found inside the start marker.
QString Catalogue::between(const QString& page, const QString& start, const QString& end) {
  const qsizetype s = page.indexOf(start);
  if (s < 0) return {};
  const qsizetype e = page.indexOf(end, s);
  const qsizetype from = s + start.size();
  return e < from ? QString() : page.mid(from, e - from);
}

// Each text is removed from the result of the step before, and every occurrence of it goes. With
// trim set, the string is trimmed after each removal, so blanks that a removal exposes at the ends
// are cut too.
QString Catalogue::removeEach(QString s, const QStringList& texts, bool trim) {
  for (const QString& t : texts) {
    s.remove(t);
    if (trim) s = Trim(s);
  }
  return s;
}

const QString& Catalogue::lineAfter(const QStringList& lines, qsizetype i, qsizetype k) {
  // The thrown AppError names the missing line's index and ends the conversion of the whole page.
  if (i + k >= lines.size()) throw AppError(QStringLiteral("페이지의 %1번째 줄이 없습니다.").arg(i + k));
  return lines[i + k];
}

QString GetSnuCatId(const QString& searchPage, const QString& selector) {
  // Any selector other than "1" returns empty without searching the page.
  if (selector != QStringLiteral("1")) return {};
  // The regular expression is compiled once. Group 2 takes exactly 17 digits between the markers,
  // and only the first match counts.
  static const QRegularExpression re(QStringLiteral("(<dl id=\"bibliography_CAT_)([0-9]{17})(\">)"),
                                     QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = re.match(searchPage);
  return m.hasMatch() ? m.captured(2) : QString();
}

namespace {

// Matches whole lines only, not substrings.
bool OneOf(const QString& line, const QStringList& texts) { return texts.contains(line); }

// ---- National Library of Korea: an HTML table, one cell a line, taken in threes ----
class Dibrary : public Catalogue {
 public:
  Target target() const override { return Target::Dibrary; }
  QString caption() const override { return QStringLiteral("국립중앙도서관"); }
  QString settingsKey() const override { return QStringLiteral("harvest/dibrary_url"); }

 protected:
  // The ISBN fills the isbnCode parameter, and every other search field is left empty.
  QString searchAddress(const QString& isbn) const override {
    return QStringLiteral(
               "/nl/search/search.jsp?detailSearch=true&all=on&f1=title&v1=&and1=and&f2=author&v2=&and2=and&f3="
               "publisher&v3=&and3=and&f4=keyword&v4=&and4=and&f5=toc_keyword&v5=&and5=and&isbnOp=isbn&isbnCode=") +
           isbn +
           QStringLiteral(
               "&and6=and&gu2=kdc&guCode2=&and7=and&guCode3=&guCode4=&guCode5=&guCode6=&and8=and&guCode7=&gu7=&and9="
               "and&guCode8=&gu8=&and10=and&gu9=&gu10=&and11=and&guCode11=&gu12=&gu13=&pageSize=30&gu14=&gu16=&"
               "sYear=&eYear=&lib=&context_type=&edit=&ct=");
  }
  // The marker is the result-count span showing a total of 0.
  QString noResultMarker() const override {
    return QStringLiteral("(총 <span id=\"searchResultTotalView\">0</span>건)");
  }
  QString recordId(const QString& page) const override {
    // The id comes from the first result link, between "vdkvgwkey=" and "&colltype=".
    return between(page, QStringLiteral("vdkvgwkey="), QStringLiteral("&colltype="));
  }
  QString recordAddress(const QString& id, const QString&) const override {
    // The same id fills both the vdkvgwkey and the vdkvgwkeys parameters.
    return QStringLiteral("/nl/search/SearchKolis.nl?searchmode=MarcViewAction&vdkvgwkey=") + id +
           QStringLiteral("&vdkvgwkeys=") + id +
           QStringLiteral("&colltype=dan-hold&colltype_ori=DAN_HOLD&marc_mode=&mat_class=1&contents_yn=Y&"
                          "abstracts_yn=N&originals_yn=N&service=KOLIS");
  }
  // This page skips the memo, and no CR LF is added to it.
  RecordPage recordPage(const QString& page, const QString&) const override { return {page, false}; }

  Cut cut() const override {
    // The end "</tbody>" is sought from the TAG header on, so a table body that closes earlier in
    // the page cannot cut the record short.
    return {QStringLiteral("<th scope=\"col\">TAG</th>"), QStringLiteral("</tbody>"), true};
  }
  bool dropLine(const QString& line) const override {
    static const QStringList drop{QStringLiteral("</tr>"),
                                  QStringLiteral("</p></td>"),
                                  QStringLiteral("<tr>"),
                                  QStringLiteral("<tbody>"),
                                  QStringLiteral("</thead>"),
                                  QStringLiteral("<th scope=\"col\" class=\"al_l\">내용</th>"),
                                  QStringLiteral("<th scope=\"col\">IND</th>"),
                                  QStringLiteral("<th scope=\"col\">TAG</th>"),
                                  QStringLiteral("<td style=\"text-align: left;\"><p>")};
    // Removes empty lines and the table's markup lines, leaving the cell lines in threes: tag,
    // indicators, data.
    return line.isEmpty() || OneOf(line, drop);
  }
  QStringList fieldLines(QStringList lines) const override {
    // The first pass strips the left-aligned cell's opening and closing tags from every line.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
      lines[i] = removeEach(Trim(lines[i]),
                            {QStringLiteral("<td style=\"text-align: left;\"><p>"), QStringLiteral("</p></td>")}, false);
    QStringList out;
    const QString td = QStringLiteral("<td>"), tdEnd = QStringLiteral("</td>");
    // The loop steps by three and stops when fewer than three lines remain, so one or two lines
    // left over at the end are ignored. For example, "<td>245</td>", "<td>1 0</td>" and a data
    // cell give tag "245" and indicators "10", so the line starts "24510".
    for (qsizetype i = 0; i + 2 < lines.size(); i += 3) {
      const QString tag = removeEach(lines[i], {td, tdEnd}, true);
      QString ind = removeEach(lines[i + 1], {QStringLiteral(" "), td, tdEnd}, true);
      // Blanks are removed before "&nbsp;" is turned into a blank, so a cell of two "&nbsp;" still
      // gives the two blank indicators.
      ind = Trim(ind).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
      QString data = lines[i + 2];
      data.remove(QStringLiteral("<td style=\"word-break:break-all;word-wrap:break-word;text-align: left; \"><p>"));
      // "&nbsp;" goes before "&": the entity's "&" is no data. The marks of the data go before the page's
      // "▼" becomes the subfield mark; the record end mark 0x1D a cell may show goes with them.
      data.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
      data = MarcDataToText(data);
      data.replace(QStringLiteral("▼"), QStringLiteral("$"));
      out << tag + ind + data + u'%';
    }
    return out;
  }
  // No sign is replaced later, because "▼" has already become "$" here.
  QString subfieldSign() const override { return {}; }
};

// ---- Library of Congress: a header cell per tag, its content on the line after ----
class LC : public Catalogue {
 public:
  Target target() const override { return Target::LC; }
  QString caption() const override { return QStringLiteral("LC"); }
  QString settingsKey() const override { return QStringLiteral("harvest/lc_url"); }

  // The search form first; its links carry the SEQ and PID that the ISBN search needs.
  std::optional<RecordPage> fetch(const QString& base, const QString& isbn, const PageGetter& get) const override {
    // The search form is fetched as UTF-8, with kClientId as its PID.
    const QString form =
        get(base + QStringLiteral("/cgi-bin/Pwebrecon.cgi?PAGE=sbSearch&SEQ=74408370774501&PID=") +
                QString::fromLatin1(kClientId),
            true);
    const QString link = QStringLiteral("/cgi-bin/Pwebrecon.cgi?PAGE=lbSearch&SEQ=");
    const qsizetype s = form.indexOf(link);
    const qsizetype e = form.indexOf(QStringLiteral("LRP=sbSearch\">"));
    // The search link runs from the lbSearch address up to "LRP=sbSearch\">". A form missing
    // either marker, or with them in the wrong order, makes the request fail.
    if (s < 0 || e < s) throw AppError(QStringLiteral("검색 화면에 검색 링크가 없습니다."));
    // The piece reaches link.size() characters past the LRP marker, so that "LRP=" lies inside it.
    const QString piece = form.mid(s, e - s + link.size());
    const qsizetype seqAt = piece.indexOf(QStringLiteral("SEQ="));
    const qsizetype pidAt = piece.indexOf(QStringLiteral("PID="));
    const qsizetype lrpAt = piece.indexOf(QStringLiteral("LRP="));
    // Requires "LRP=" to start at least four characters after "PID=", so the PID length worked out
    // below is never negative.
    if (seqAt < 0 || pidAt < 0 || lrpAt < pidAt + 4)
      throw AppError(QStringLiteral("검색 화면의 검색 링크에 SEQ, PID 값이 없습니다."));
    // The SEQ is taken as a fixed 14 characters after "SEQ=".
    const QString seq = piece.mid(seqAt + 4, 14);
    // The PID is everything from after "PID=" up to "LRP=".
    const QString pid = piece.mid(pidAt + 4, lrpAt - pidAt - 4);
    const QString address = base + QStringLiteral("/cgi-bin/Pwebrecon.cgi?v4=1&ti=1,1&SEQ=") + seq +
                            QStringLiteral("&Search%5FArg=") + isbn +
                            QStringLiteral("&Search%5FCode=STNO&CNT=10&PID=") + pid + QStringLiteral("&SID=5");
    // No empty-result check is made here, so an ISBN with no hit is left for the conversion to
    // judge.
    return recordPage(get(address, true), address);
  }

 protected:
  static constexpr const char* kClientId = "Tb7WmQx41hKeRv06NpJdZs3GcLuY";
  QString searchAddress(const QString&) const override { return {}; }
  QString noResultMarker() const override { return {}; }
  QString recordId(const QString&) const override { return {}; }
  QString recordAddress(const QString&, const QString&) const override { return {}; }

  // This header cell opens every tag row, and the cut markers are built from it.
  static QString header() { return QStringLiteral("<TH NOWRAP ALIGN=RIGHT VALIGN=TOP>"); }
  Cut cut() const override {
    return {header() + QStringLiteral("000</TH>"), header() + QStringLiteral("CALL NUMBER:</TH>"), false};
  }
  // Empty lines are not dropped here, but fieldLines skips every line without the header, so they
  // do no harm.
  bool dropLine(const QString& line) const override {
    static const QStringList drop{header() + QStringLiteral("</TH>"),
                                  QStringLiteral("<TR><TD COLSPAN=2><A name=\"D1\"></A><HR WIDTH=150></TD></TR>"),
                                  QStringLiteral("<TR>"),
                                  QStringLiteral("</TR>"),
                                  QStringLiteral("<TD dir=\"ltr\">"),
                                  QStringLiteral("<TD>")};
    return OneOf(line, drop);
  }
  QStringList fieldLines(QStringList lines) const override {
    const QString h = header();
    const QStringList control{h + QStringLiteral("000</TH>"), h + QStringLiteral("001</TH>"),
                              h + QStringLiteral("005</TH>"), h + QStringLiteral("008</TH>")};
    QStringList out;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
      const QString& line = lines[i];
      if (!line.contains(h)) continue;
      const QString tag = removeEach(line, {h, QStringLiteral("</TH>")}, true);
      // For a data field, the first two characters of the next line are the indicators, with "_"
      // standing for a blank. For example, tag "245" and next line "1_|aTitle</TD></TR>" give
      // "2451 |aTitle%".
      if (!OneOf(line, control)) {
        const QString& next = lineAfter(lines, i);
        const QString ind = next.left(2).replace(u'_', u' ');
        const QString data = removeEach(next.mid(2),
                                        {QStringLiteral("</TD>"), QStringLiteral("</TR>"), QStringLiteral("<STRONG> "),
                                         QStringLiteral(" </STRONG>")},
                                        true);
        out << tag + ind + data + u'%';
      } else if (line.contains(control[1]) || line.contains(control[2]) || line.contains(control[3])) {
        const QString data = removeEach(lineAfter(lines, i), {QStringLiteral("</TD>"), QStringLiteral("</TR>")}, true);
        out << tag + data + u'%';
      }
    }
    return out;
  }
  // After sorting, every "|" in the text becomes "$".
  QString subfieldSign() const override { return QStringLiteral("|"); }
  QString authorSubfield() const override { return QStringLiteral("c"); }
};

// ---- Korea National Open University: preformatted text, one field a line ----
class Snu : public Catalogue {
 public:
  Target target() const override { return Target::Snu; }
  QString caption() const override { return QStringLiteral("방송통신대"); }
  QString settingsKey() const override { return QStringLiteral("harvest/snu_url"); }

 protected:
  // The same query string goes into both the search address and the record address.
  static QString query(const QString& isbn) {
    return QStringLiteral("?format=&pageSize=10&method=PREFIX&fields=ALL&keywords=") + isbn +
           QStringLiteral("&x=26&y=4");
  }
  QString searchAddress(const QString& isbn) const override { return QStringLiteral("/material/list") + query(isbn); }
  QString noResultMarker() const override { return QStringLiteral("검색 결과가 없습니다"); }
  // Passing "1" makes GetSnuCatId search the page for the 17-digit id.
  QString recordId(const QString& page) const override { return GetSnuCatId(page, QStringLiteral("1")); }
  QString recordAddress(const QString& id, const QString& isbn) const override {
    return QStringLiteral("/material/marc") + query(isbn) + QStringLiteral("&uid=CAT-") + id;
  }
  // The memo shows the record request's address above the page.
  RecordPage recordPage(const QString& page, const QString& address) const override {
    return {address + QStringLiteral("\r\n") + page + QStringLiteral("\r\n"), true};
  }

  Cut cut() const override { return {QStringLiteral("<pre style=\"width:380px\">"), QStringLiteral("</pre>"), false}; }
  bool dropLine(const QString& line) const override {
    // Any line holding the opening pre tag is dropped, whatever else is on it.
    return line.contains(QStringLiteral("<pre style=\"width:380px\">"));
  }
  QStringList fieldLines(QStringList lines) const override {
    QStringList out;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
      QString line = lines[i];
      const QString head = line.left(3);
      int number = 0;
      // The record is not taken (the ISBN counts as not found here); the log says why.
      if (!TryStrToInt(head, number)) throw AppError(QStringLiteral("기록 페이지의 태그가 숫자가 아닙니다: ") + head);
      // For tag 020 and above, the first four characters are trimmed and the rest is kept. For
      // example, "245 10▼a…" becomes "24510▼a…".
      if (number >= 20) {
        line = Trim(Trim(line.left(4)) + line.mid(4));
      } else if (head == QStringLiteral("008")) {
        // For 008, the character after the tag is dropped. A 41-character line then gets two
        // blanks and a 42-character line one, so both end at 43; other lengths stay as they are.
        line = head + line.mid(4);
        if (line.size() == 41) line += QStringLiteral("  ");
        if (line.size() == 42) line += u' ';
      } else {
        // Other tags below 020 lose every blank, the tag "000" among them.
        line.remove(u' ');
      }
      out << line + u'%';
    }
    return out;
  }
};

// ---- Myongji, Kookmin, Kyung Hee: one page design, one table row a field ----
class AxSearch : public Catalogue {
 protected:
  QString noResultMarker() const override { return QStringLiteral("에 대한 검색결과가 없습니다."); }
  QString recordId(const QString& page) const override {
    // This default id link is used by Kookmin and Kyunghee; Myungji looks for a different link.
    return between(page, QStringLiteral("DetailView.ax?sid=1&amp;cid="), QStringLiteral("\" "));
  }
  QString recordAddress(const QString& id, const QString&) const override {
    return QStringLiteral("/search/DisplayMetaData.axa?cid=") + id;
  }
  Cut cut() const override { return {QStringLiteral("LDR"), QStringLiteral("</table>"), false}; }
  bool dropLine(const QString& line) const override {
    return line.isEmpty() || line == QStringLiteral("<tr>") || line == QStringLiteral("</tr>");
  }
  // Kyung Hee writes 007 with blanks between its codes.
  virtual bool squeeze007() const { return false; }

  // Data-field rows and control-field rows have different opening cells. A row matching neither
  // gives no field.
  QStringList fieldLines(QStringList lines) const override {
    const QString variable = QStringLiteral("<td VALIGN=\"TOP\" ALIGN=\"center\" NOWRAP=\"center\"><font color=\"red\">");
    const QString control =
        QStringLiteral("<td VALIGN=\"TOP\" ALIGN=\"CENTER\" NOWRAP=\"TRUE\" width=\"40px\"><font color=\"red\">");
    QStringList out;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
      QString line = lines[i];
      if (line.contains(variable)) {
        line = removeEach(line,
                          {variable, QStringLiteral("</font>"),
                           QStringLiteral("</td><td valign=\"top\" nowrap><font color=\"blue\">"),
                           QStringLiteral("</td><td><font color=\"#008080\">"),
                           QStringLiteral("<span style=\"font-size:1%\"> </span><font color=\"#008080\">")},
                          false);
        // In 020, the blank before "▼g" is closed up, and so is the blank before ":▼c".
        if (line.startsWith(QStringLiteral("020"))) {
          line.replace(QStringLiteral(" ▼g"), QStringLiteral("▼g"));
          line.replace(QStringLiteral(" :▼c"), QStringLiteral(":▼c"));
        }
        line.remove(QStringLiteral("▲</td>"));
        out << line + u'%';
      } else if (line.contains(control)) {
        line = removeEach(line,
                          {control, QStringLiteral("</font></td><td width=\"20px\">&nbsp;</td><td><span>"),
                           QStringLiteral("<font color=\"#008080\">▲</font></span></td>")},
                          false);
        // Only Kyunghee removes the blanks of 007.
        if (squeeze007() && line.startsWith(QStringLiteral("007"))) line.remove(u' ');
        out << line + u'%';
      }
    }
    return out;
  }
};

class Myungji : public AxSearch {
 public:
  Target target() const override { return Target::Myungji; }
  QString caption() const override { return QStringLiteral("명지대학교"); }
  QString settingsKey() const override { return QStringLiteral("harvest/myungji_url"); }

 protected:
  QString searchAddress(const QString& isbn) const override {
    return QStringLiteral("/search/Search.Result.ax?sid=1&q=ISBN%3A") + isbn + QStringLiteral("&eq=&mf=true&qt=ISBN%3D") +
           isbn + QStringLiteral("&qf=") + isbn +
           QStringLiteral("&f=&br=&rl=&page=&pageSize=10&s=&st=&h=&cr=&py=&subj=&facet=Y&nd=&vid=0&tabID=&fv=%24esc."
                          "html%28%24%21%7BFilters%7D%29");
  }
  QString recordId(const QString& page) const override {
    // Myungji's result link has no "sid=1&amp;" and ends at "\">".
    return between(page, QStringLiteral("DetailView.ax?cid="), QStringLiteral("\">"));
  }
};

class Kookmin : public AxSearch {
 public:
  Target target() const override { return Target::Kookmin; }
  QString caption() const override { return QStringLiteral("국민대학교"); }
  QString settingsKey() const override { return QStringLiteral("harvest/kookmin_url"); }

 protected:
  QString searchAddress(const QString& isbn) const override {
    return QStringLiteral("/search/Search.Result.ax?sid=1&q=ISBN%3A") + isbn + QStringLiteral("&eq=&mf=true&qt=ISBN%3D") +
           isbn + QStringLiteral("&qf=") + isbn + QStringLiteral("&pageSize=10&facet=Y");
  }
};

class Kyunghee : public AxSearch {
 public:
  Target target() const override { return Target::Kyunghee; }
  QString caption() const override { return QStringLiteral("경희대학교"); }
  QString settingsKey() const override { return QStringLiteral("harvest/kyunghee_url"); }

 protected:
  QString searchAddress(const QString& isbn) const override {
    return QStringLiteral("/search/Search.Result.ax?sid=1&q=ISBN%3A") + isbn +
           QStringLiteral("%3A1&eq=&mf=true&qt=ISBN%3D") + isbn + QStringLiteral("&qf=") + isbn +
           QStringLiteral("&rl=&pageSize=0&s=&facet=Y&vid=0");
  }
  bool squeeze007() const override { return true; }
};

// ---- Korea University: a header cell per tag, indicators and data on the two lines after ----
class Korea : public Catalogue {
 public:
  Target target() const override { return Target::Korea; }
  QString caption() const override { return QStringLiteral("고려대학교"); }
  QString settingsKey() const override { return QStringLiteral("harvest/korea_url"); }

 protected:
  QString searchAddress(const QString& isbn) const override {
    return QStringLiteral("/search/lat/result?st=FRNT&si=6&q=") + isbn +
           QStringLiteral("&b0=and&weight0=50&si=2&q=&b1=and&weight1=50&si=3&q=&weight2=50&lmt0=TOTAL&_lmt0=on&"
                          "lmtsn=000000000001&lmtst=OR&_lmt0=on&_lmt0=on&_lmt0=on&_lmt0=on&_lmt0=on&_inc=on&lmt1=TOTAL");
  }
  QString noResultMarker() const override { return QStringLiteral("검색 결과가 없습니다."); }
  QString recordId(const QString& page) const override {
    // The record id is the value of the search page's hidden firstData input.
    return between(page, QStringLiteral("<input type=\"hidden\" name=\"firstData\" value=\""), QStringLiteral("\"/>"));
  }
  QString recordAddress(const QString& id, const QString&) const override {
    return QStringLiteral("/search/media/marc/") + id;
  }

  Cut cut() const override { return {QStringLiteral("LDR"), QStringLiteral("</tbody>"), false}; }
  bool dropLine(const QString& line) const override {
    return line.isEmpty() || line == QStringLiteral("<tr>") || line == QStringLiteral("</tr>");
  }
  QStringList fieldLines(QStringList lines) const override {
    static const QStringList codes{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                   QStringLiteral("e"), QStringLiteral("2"), QStringLiteral("f"), QStringLiteral("g"),
                                   QStringLiteral("h"), QStringLiteral("j"), QStringLiteral("n"), QStringLiteral("p"),
                                   QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("z")};
    // The lists are built in step, so each text lines up with its replacement. blankAfter and bare
    // cover all 15 codes; blankBefore and bareAfterA cover all but "a", so a blank before "▼a" is
    // kept.
    QStringList blankAfter, blankBefore, bare, bareAfterA;
    for (const QString& c : codes) {
      blankAfter << QStringLiteral("▼") + c + u' ';
      bare << QStringLiteral("▼") + c;
      if (c != QStringLiteral("a")) {
        blankBefore << QStringLiteral(" ▼") + c;
        bareAfterA << QStringLiteral("▼") + c;
      }
    }
    const QString tabs = QStringLiteral("\t\t"), td = QStringLiteral("<td>"), tdEnd = QStringLiteral("</td>");
    QStringList out;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
      // A "<th>" line starts a field. The line after it holds the indicators and the one after
      // that the data; either one missing throws.
      if (!lines[i].contains(QStringLiteral("<th>"))) continue;
      const QString tag = removeEach(lines[i], {tabs, QStringLiteral("<th>"), QStringLiteral("</th>")}, true);
      // The indicators are not trimmed, so blank indicators stay two characters wide.
      const QString ind = removeEach(lineAfter(lines, i, 1), {tabs, td, tdEnd}, false);
      QString data = removeEach(lineAfter(lines, i, 2), {tabs, td, tdEnd}, true);
      // For example, "▼a Title ▼b sub" becomes "▼aTitle ▼bsub" after the first pass and
      // "▼aTitle▼bsub" after the second.
      data = Trim(ReplaceEach(data, blankAfter, bare, ReplaceFlag::ReplaceAll));
      data = Trim(ReplaceEach(data, blankBefore, bareAfterA, ReplaceFlag::ReplaceAll));
      out << tag + ind + data + u'%';
    }
    return out;
  }
};

}  // namespace

const QList<const Catalogue*>& Catalogues() {
  static const Dibrary dibrary;
  static const LC lc;
  static const Snu snu;
  static const Myungji myungji;
  static const Kookmin kookmin;
  static const Kyunghee kyunghee;
  static const Korea korea;
  // The instances are built on the first call. The list must keep the order of Target, because
  // CatalogueOf indexes it by the enum's value.
  static const QList<const Catalogue*> all{&dibrary, &lc, &snu, &myungji, &kookmin, &kyunghee, &korea};
  return all;
}

const Catalogue& CatalogueOf(Target t) { return *Catalogues().at(static_cast<int>(t)); }

}  // namespace Harvest
