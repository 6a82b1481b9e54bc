#pragma once
// The library catalogues the harvest asks for MARC records. Each catalogue is one small class that
// holds only what differs: its two requests (search, record), the signs of an empty search and of the
// record id, and the line rules that turn its record page into the tagged record text. The shared
// base holds the request chain and the steps every page goes through (cut, clean, sort, check).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace Harvest {

// In the order of preference: a run asks them in this order and stops at the first record found.
enum class Target { Dibrary, LC, Snu, Myungji, Kookmin, Kyunghee, Korea };
inline constexpr int kTargetCount = 7;

// A record accepted from a page, with what the harvest list shows of it (each trimmed).
struct Found {
  QString isbn;       // 020 $a
  QString title;      // 245 $a
  QString author;     // 245 $d (245 $c for the Library of Congress)
  QString publisher;  // 260 $b
  QString year;       // 260 $c
  QString record;     // "000nam a" and one line per field, each ended by CR LF
};

// What a catalogue's request chain needs of the HTTP side: a GET of an address that returns the page
// text, decoded by the declared charset, or by UTF-8 when utf8 is set. Throws on any failure of the
// request.
using PageGetter = std::function<QString(const QString& address, bool utf8)>;

// The record page a chain came back with, and the text that goes through the page memo (empty for a
// catalogue whose page goes to the conversion directly).
struct RecordPage {
  QString text;  // what the conversion reads
  bool showInMemo = false;
};

class Catalogue {
 public:
  virtual ~Catalogue() = default;

  virtual Target target() const = 0;
  // The check box's caption: "국립중앙도서관", "LC", ...
  virtual QString caption() const = 0;
  // The settings key that holds the catalogue's address ("harvest/dibrary_url").
  virtual QString settingsKey() const = 0;

  // The search and record requests for one ISBN at the catalogue whose address is base (scheme, host
  // and an optional path prefix). Returns no page when the search says the ISBN is not there. Throws
  // on a failed request.
  virtual std::optional<RecordPage> fetch(const QString& base, const QString& isbn, const PageGetter& get) const;

  // The tagged record text of a record page: the leader line "000nam a" first, one line per field,
  // sorted, each line ended by CR LF; the leader line alone when the page shows no field. Throws
  // AppError when a line of the page cannot be read.
  QString recordText(const QString& page) const;
  // The record of a page when it holds at least one field; none otherwise. Throws as recordText.
  std::optional<Found> convert(const QString& page) const;

 protected:
  // ---- the request chain ----
  virtual QString searchAddress(const QString& isbn) const = 0;
  // Empty: the catalogue has none.
  virtual QString noResultMarker() const = 0;
  virtual QString recordId(const QString& searchPage) const = 0;
  virtual QString recordAddress(const QString& id, const QString& isbn) const = 0;
  // The text handed to the conversion: through the page memo (the page and a line break) by default.
  virtual RecordPage recordPage(const QString& page, const QString& address) const;

  // ---- the page ----
  struct Cut {
    QString start, end;
    bool endFromStart = false;  // the end marker is sought from the start marker on
  };
  virtual Cut cut() const = 0;
  // Whether a page line (trimmed) goes before the fields are read.
  virtual bool dropLine(const QString& line) const = 0;
  // The field lines (each ending in "%") of the cleaned page lines.
  virtual QStringList fieldLines(QStringList lines) const = 0;
  // The sign the page puts before a subfield code when it is not "$": replaced after sorting.
  virtual QString subfieldSign() const { return QStringLiteral("▼"); }
  // The subfield of 245 that holds the author.
  virtual QString authorSubfield() const { return QStringLiteral("d"); }

  // The text between the first start and the first end at or after it; empty when either is missing.
  static QString between(const QString& page, const QString& start, const QString& end);
  // Each text removed from s in turn, trimming after each when trim is set.
  static QString removeEach(QString s, const QStringList& texts, bool trim);
  // The line after lines[i]; a rule that needs a line after the last one fails.
  static const QString& lineAfter(const QStringList& lines, qsizetype i, qsizetype k = 1);
};

// The seven catalogues, in the order of preference.
const QList<const Catalogue*>& Catalogues();
const Catalogue& CatalogueOf(Target t);

// What Catalogue::recordText cuts out of a page (exposed for the tests of the cut rules).
QString CutPage(const QString& page, const QString& start, const QString& end, bool endFromStart);

// The record id of the open university's search page: the 17 digits after "bibliography_CAT_" of the
// first match when selector is "1"; empty otherwise and when nothing matches.
QString GetSnuCatId(const QString& searchPage, const QString& selector);

}  // namespace Harvest
