#pragma once
// The cover-image downloads: the stores' addresses (from the settings), the per-store rules that turn
// an ISBN into an image address and a file name, the image fetch shared with the text extraction, the
// worker sources of the cover windows, and the list and folder chores of those windows.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/FetchJob.h"

namespace ImgDown {

// ---- addresses ----
// The address of a store setting "stores/<key>" without a trailing "/"; a missing one throws AppError
// naming the settings file and the key.
QString StoreUrl(const QString& key);

// ---- ISBNs, as the stores are asked by them ----
// What a store is asked for and a cover named by: the ISBN key of a line that holds an ISBN (ten or
// thirteen characters), else the trimmed line as it stands (a store's own number, say), so that no line
// is lost.
QString IsbnOrLine(const QString& line);
// The ISBN-13 of an ISBN-10 (its twin), else the ISBN itself.
QString Isbn13Or(const QString& isbn);
// The ISBN-10 a store names a book by: the twin of an ISBN-13 that has one, else the ISBN itself. A 979
// ISBN without one is asked for as it is: the ten digits it would make belong to another book, whose
// cover would be saved under this one's name.
QString StoreIsbn10(const QString& isbn);

// ---- file names ----
// A name that may become a file name inside the chosen folder: not empty, no "/" or "\", not "." or "..".
bool IsSafeFileKey(const QString& key);
// folder + name, with a "/" between them unless the folder already ends with "/" or "\".
QString FileIn(const QString& folder, const QString& name);

// ---- pages ----
// The text from the first occurrence of prefix up to and including the next ".jpg"; empty when
// either is missing.
QString ImageAddressAfter(const QString& page, const QString& prefix);
// The address of the last product image in a product-images page's no-script block; empty when none.
QString ExtractProdImageUrl(const QString& page);

// ---- images ----
// Fetches an image (redirects followed). A failed request throws HttpError; an empty answer throws
// AppError, so that no empty file is ever written for it.
QByteArray FetchImage(FetchContext& ctx, const QString& url);
// Writes the bytes as the file, replacing it. Throws AppError naming the file when it cannot.
void SaveFile(const QString& path, const QByteArray& bytes);

// ---- the cover stores ----
enum class Store { Kyobo, Aladin, BestWebBuy, BarnesNoble, UsAmazon, Booklooker, GermanAmazon };

// What the worker hands to its window (main thread).
struct Sink {
  std::function<void(const QString& typed)> notFound;
  std::function<void()> saved;  // a cover went into its file
};

// What one ISBN became: the image address (empty: none found) and the file name in the folder.
struct Target {
  QString image;
  QString file;
};

// The shared loop of one ISBN: the store's rule finds the target, the image is fetched into memory and
// only then written. A failure to fetch (or an ISBN that cannot name a file) lists the ISBN as typed.
// A run-ending failure (a file the Kyobo and Aladin windows cannot create, a German product page that
// cannot be fetched) lists the ISBN and throws, so the window stops the run and names the ISBN.
class ImgDownSource : public FetchSource {
 public:
  ImgDownSource(QString folder, Sink sink) : folder_(std::move(folder)), sink_(std::move(sink)) {}
  void fetch(int n, const QString& line, FetchContext& ctx) override;

 protected:
  // The store's rule; may fetch a page through ctx. Throws to list the ISBN.
  virtual Target target(const QString& typed, FetchContext& ctx) = 0;
  // Whether a file that cannot be created ends the run (instead of listing the ISBN).
  virtual bool fileErrorEndsRun() const { return false; }
  // Fetches a page (redirects followed) and returns its text.
  static QString page(FetchContext& ctx, const QString& url);
  void listed(FetchContext& ctx, const QString& typed) const;

 private:
  QString folder_;
  Sink sink_;
};

// An error that ends a cover run; the window names the ISBN.
class RunStop : public AppError {
 public:
  using AppError::AppError;
};

// The stores whose image address follows from the ISBN alone: the rule, given the image host.
Target KyoboCoverRule(const QString& typed, const QString& imageHost);
Target AladinCoverRule(const QString& typed, const QString& imageHost);
Target BestWebBuyCoverRule(const QString& typed, const QString& imageHost);
Target BooklookerCoverRule(const QString& typed, const QString& imageHost);

using CoverRule = Target (*)(const QString& typed, const QString& imageHost);

template <CoverRule Rule, bool FileErrorEndsRun>
class ImageHostSource final : public ImgDownSource {
 public:
  ImageHostSource(QString folder, Sink sink, QString imageHost)
      : ImgDownSource(std::move(folder), std::move(sink)), host_(std::move(imageHost)) {}

 protected:
  Target target(const QString& typed, FetchContext&) override { return Rule(typed, host_); }
  bool fileErrorEndsRun() const override { return FileErrorEndsRun; }

 private:
  QString host_;
};

// A file the Kyobo and Aladin windows cannot create ends their run.
using TKbImgDown_Source = ImageHostSource<&KyoboCoverRule, true>;
using TAladdin_img_Thread = ImageHostSource<&AladinCoverRule, true>;
using TBestWebBuy_image_Thread = ImageHostSource<&BestWebBuyCoverRule, false>;
using TBooklooker_image_Thread = ImageHostSource<&BooklookerCoverRule, false>;

class TBn_img_Thread : public ImgDownSource {
 public:
  TBn_img_Thread(QString folder, Sink sink, QString searchHost, QString imageHost)
      : ImgDownSource(std::move(folder), std::move(sink)), search_(std::move(searchHost)), image_(std::move(imageHost)) {}
  static QString searchUrl(const QString& typed, const QString& searchHost);

 protected:
  Target target(const QString& typed, FetchContext& ctx) override;

 private:
  QString search_;
  QString image_;
};

class TAmazon_Eng_img_Thread : public ImgDownSource {
 public:
  TAmazon_Eng_img_Thread(QString folder, Sink sink, QString storeHost, QString imagePrefix)
      : ImgDownSource(std::move(folder), std::move(sink)), store_(std::move(storeHost)), prefix_(std::move(imagePrefix)) {}
  // The product page of a book and, in it, the address of its image.
  static QString productUrl(const QString& isbn10, const QString& storeHost);
  static QString imagePrefix(const QString& imageHost);

 protected:
  Target target(const QString& typed, FetchContext& ctx) override;

 private:
  QString store_;
  QString prefix_;
};

class TAmazon_de_img_Thread : public ImgDownSource {
 public:
  TAmazon_de_img_Thread(QString folder, Sink sink, QString storeHost)
      : ImgDownSource(std::move(folder), std::move(sink)), store_(std::move(storeHost)) {}
  static QString imagesUrl(const QString& typed, const QString& storeHost);

 protected:
  Target target(const QString& typed, FetchContext& ctx) override;

 private:
  QString store_;
};

// The file a store's window writes the cover of a line into (no folder); empty for a line that can name no
// file.
QString CoverFileName(Store store, const QString& line);

// The worker source of a store, with its addresses read from the settings (main thread).
std::unique_ptr<FetchSource> MakeSource(Store store, const QString& folder, Sink sink);

// ---- the windows' chores ----
// Deletes every file of 0 bytes directly in the folder (hidden ones too; sub-folders and links are
// left alone). A missing folder gives 0.
int DeleteZeroByteFiles(const QString& folder);

}  // namespace ImgDown
