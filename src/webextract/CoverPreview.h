#pragma once
// A small window that shows a cover image from its address (http or https only).
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class FetchJob;
class QLabel;

class TCoverPreview : public QWidget {
  Q_OBJECT
 public:
  // Shows the image of the address in the one preview window (made at left 450, top 400, 370 x 500
  // when none is open). Other addresses open nothing; returns the window or null.
  static TCoverPreview* Show(const QString& url);

  explicit TCoverPreview(QWidget* parent = nullptr);
  ~TCoverPreview() override;
  void load(const QString& url);
  QString url() const { return url_; }
  // True once an image is shown.
  bool hasImage() const;

  QLabel* Image;

 private:
  std::unique_ptr<FetchJob> job_;
  QString url_;
};

extern QPointer<TCoverPreview> frmCoverPreview;
