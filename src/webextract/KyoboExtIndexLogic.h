#pragma once
// The table-of-contents, introduction and review extraction: how each source's page is cut and
// cleaned into a text, and how a text is written to its file.
#include <QList>
#include <QString>
#include <array>

namespace ExtIndex {

// The kinds a run may extract, in the order the window lists them.
enum Kind { kCover = 0, kContents = 1, kIntro = 2, kReview = 3 };
constexpr int kKinds = 4;

// The file encodings of the encoding choice, by item.
enum class FileEncoding { Ansi = 0, Utf16 = 1, Utf8 = 2 };

// The barcode the stores are asked with, of a line's ISBN key (IsbnKey, which also names the files):
// the ISBN-13 of a 10-character key, else the key.
QString Barcode(const QString& key);

// The text from the end of the first `from` up to the first `to` after it; empty when either is
// missing.
QString CutAfter(const QString& page, const QString& from, const QString& to);

// ---- the domestic bookstore ----
QString KyoboDetailUrl(const QString& webHost, const QString& barcode);
QString KyoboCoverUrl(const QString& imageHost, const QString& barcode);
// The cleaned text of a kind (contents, introduction or review) of a detail page; empty when the page
// has no such section or nothing is left after cleaning (no file is then written).
QString KyoboText(const QString& page, Kind kind);

// ---- the foreign bookshop and the union catalogue ----
QString BookshopSearchUrl(const QString& webHost, const QString& isbn13);
QString BookshopCoverUrl(const QString& webHost, const QString& isbn13);
QString CatalogueSearchUrl(const QString& webHost, const QString& isbn13);
// Whether the bookshop's page shows the kind's section heading.
bool BookshopHas(const QString& page, Kind kind);
// The bookshop's text of a kind, cut and cleaned (tags removed, trimmed).
QString BookshopText(const QString& page, Kind kind);
// The path of the first hit's record page in a catalogue search page; empty when there is no hit (or
// the link is not a path on the catalogue's own host).
QString CatalogueRecordPath(const QString& searchPage);
// The catalogue's text of a kind, cut and cleaned.
QString CatalogueText(const QString& recordPage, Kind kind);

// ---- files ----
// The extension of a kind's files: the cover's "jpg", the texts' the one chosen.
QString KindExtension(Kind k, const QString& textExt);
// The wanted kinds that would write the same file name into one folder, however each folder is
// written: the first such kind and those after it that share its files; empty when every wanted kind
// has files of its own.
QList<Kind> SameFileKinds(const std::array<bool, kKinds>& want, const std::array<QString, kKinds>& folder,
                          const QString& textExt);
// folder + key + "." + ext (a "/" put between when the folder does not end with one).
QString KindFile(const QString& folder, const QString& key, const QString& ext);
// Writes the text's lines, each ended by CR LF, replacing the file: CP949 without byte-order mark, or
// UTF-16LE / UTF-8 with theirs. Returns the characters CP949 lacked (written as "?"). Throws AppError
// naming the file when it cannot be written.
int WriteTextFile(const QString& path, const QString& text, FileEncoding encoding);
// The lines (by index) whose ISBN already has a file of a wanted kind in that kind's folder; the cover's
// folder is taken trimmed, as the run writes it.
QList<int> LinesWithFiles(const QStringList& lines, const std::array<bool, kKinds>& want,
                          const std::array<QString, kKinds>& folder, const QString& textExt);

}  // namespace ExtIndex
