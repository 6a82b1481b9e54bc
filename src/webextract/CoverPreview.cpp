/*
 * Shows one cover image in a single shared preview window. Show checks the address, makes or
 * reuses the window and calls load. load fetches the bytes on a FetchJob through ImageSource and
 * posts the decoded image back to be scaled into the label. A fetch or decode failure puts its
 * error text in the label instead.
 */
#include "webextract/CoverPreview.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

#include "app/FetchJob.h"
#include "platform/AppError.h"
#include "platform/Http.h"

QPointer<TCoverPreview> frmCoverPreview;

namespace {
// Caps the image body at 10 × 2^20 bytes.
constexpr qint64 kMaxImageBytes = 10LL << 20;

class ImageSource : public FetchSource {
 public:
  explicit ImageSource(std::function<void(const QImage&)> show) : show_(std::move(show)) {}
  void fetch(int, const QString& url, FetchContext& ctx) override {
    HttpRequest r;
    r.url = Http::encodeUnsafe(url);
    r.followRedirects = true;
    r.maxBodyBytes = kMaxImageBytes;
    QImage image;
    // Bytes QImage cannot decode, an empty body included, throw, and the error reaches the label
    // through itemFailed.
    if (!image.loadFromData(ctx.send(r).body)) throw AppError(QStringLiteral("이미지가 아닙니다."));
    ctx.post([show = show_, image] { show(image); });
  }

 private:
  std::function<void(const QImage&)> show_;
};
}  // namespace

TCoverPreview* TCoverPreview::Show(const QString& url) {
  const QUrl u(url.trimmed());
  // Any address that is not http or https returns null without opening or touching the window.
  if (!u.isValid() || (u.scheme() != QStringLiteral("http") && u.scheme() != QStringLiteral("https"))) return nullptr;
  if (!frmCoverPreview) {
    frmCoverPreview = new TCoverPreview;
    frmCoverPreview->setGeometry(450, 400, 370, 500);
  }
  frmCoverPreview->show();
  frmCoverPreview->raise();
  frmCoverPreview->activateWindow();
  frmCoverPreview->load(url.trimmed());
  return frmCoverPreview;
}

TCoverPreview::TCoverPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
  // The window deletes itself on close, so the QPointer frmCoverPreview reads null and the next
  // Show makes a new window.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("표지"));
  Image = new QLabel(this);
  Image->setAlignment(Qt::AlignCenter);
  Image->setWordWrap(true);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(Image);
}

TCoverPreview::~TCoverPreview() { job_.reset(); }

void TCoverPreview::load(const QString& url) {
  url_ = url;
  setWindowTitle(url);
  Image->clear();
  // A new address replaces the one still loading.
  if (!job_ || job_->isRunning()) {
    job_ = std::make_unique<FetchJob>(this);
    connect(job_.get(), &FetchJob::itemFailed, this,
            [this](int, const QString&, const QString& error) { Image->setText(error); });
  }
  job_->start(std::make_unique<ImageSource>([this](const QImage& image) {
                // The image is scaled to the label's size at the moment it arrives, keeping its
                // aspect ratio; a later resize does not rescale it.
                Image->setPixmap(
                    QPixmap::fromImage(image.scaled(Image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
              }),
              {url});
}

bool TCoverPreview::hasImage() const { return !Image->pixmap().isNull(); }
