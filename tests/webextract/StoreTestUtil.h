#pragma once
// What the store-text and cover tests share: the store addresses pointed at the fixture server, and
// the files a run leaves in a folder.
#include <QDir>
#include <QString>
#include <QStringList>

#include "WebTestUtil.h"
#include "platform/Settings.h"

namespace StoreTest {

inline void PointStoresAt(FixtureHttp& web) {
  Settings& s = Settings::instance();
  const QList<std::pair<QString, QString>> stores = {
      {"kyobo_image", "kyoboshop"},   {"bookshop_web", "bookshop"},
      {"catalogue_web", "catalogue"}, {"amazon_us_web", "amazonus"},  {"amazon_us_image", "amazonus"},
      {"aladin_image", "aladincover"}, {"bestwebbuy_image", "bestwebbuy"}, {"booklooker_image", "booklooker"},
      {"bn_search", "bn"},            {"amazon_de_web", "amazonde"},
  };
  for (const auto& [key, service] : stores) s.setValue(QStringLiteral("stores/") + key, web.base(service));
  s.setValue(QStringLiteral("kyobo/base_url"), web.base(QStringLiteral("kyoboshop")));
  s.setValue(QStringLiteral("covers/bn_image_host"), QStringLiteral("127.0.0.1:%1/bn").arg(web.port()));
}

// The names of the files in a folder, sorted.
inline QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

inline QByteArray Fixture(const QString& name) { return WebTest::ReadBytes(TestKit::FixturePath(QStringLiteral("web/") + name)); }

}  // namespace StoreTest
