#pragma once
// Records the addresses the program hands to the desktop (QDesktopServices::openUrl) instead of
// starting another program, for as long as it lives.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  explicit OpenedUrls(const QStringList& schemes = {QStringLiteral("file"), QStringLiteral("http"),
                                                    QStringLiteral("https")});
  ~OpenedUrls() override;
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls << url; }

 private:
  QStringList schemes_;
};
