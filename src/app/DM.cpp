/*
 * Builds one connection and three author-mark caches over it, and tears them down in reverse
 * order. The first module constructed becomes the global DataModule2 and installs its caches; Db()
 * reaches the connection only through that global.
 */
#include "app/DM.h"

#include "platform/AppError.h"

TDataModule2* DataModule2 = nullptr;

SqlConnection& Db() {
  // Also throws after DataModuleDestroy, which nulls SQLConnection1 while the module still exists.
  if (!DataModule2 || !DataModule2->SQLConnection1) throw AppError(QStringLiteral("데이터베이스 연결이 없습니다."));
  return *DataModule2->SQLConnection1;
}

TDataModule2::TDataModule2(QObject* parent) : TDataModule2(DbParams::fromSettings(), parent) {}

TDataModule2::TDataModule2(const DbParams& params, QObject* parent) : QObject(parent) {
  connection_ = std::make_unique<SqlConnection>(QStringLiteral("SQLConnection1"), params);
  SQLConnection1 = connection_.get();
  cutter_ = std::make_unique<TAuthorCodeCache>(SQLConnection1, QStringLiteral("CARTER_AUTHORCODE"));
  jangilse_ = std::make_unique<TAuthorCodeCache>(SQLConnection1, QStringLiteral("JANGILSE_AUTHORCODE"));
  orient_ = std::make_unique<TAuthorCodeCache>(SQLConnection1, QStringLiteral("ORIENT_AUTHORCODE"));
  ClientDataSet1 = cutter_.get();
  ClientDataSet2 = jangilse_.get();
  ClientDataSet3 = orient_.get();
  // A later module keeps its own connection and caches without replacing the installed ones.
  if (!DataModule2) {
    DataModule2 = this;
    AuthorCodeCaches::install(ClientDataSet1, ClientDataSet2, ClientDataSet3);
  }
}

TDataModule2::~TDataModule2() {
  // Explicit teardown first, so the caches and connection are gone before DataModule2 stops
  // pointing here.
  DataModuleDestroy();
  if (DataModule2 == this) DataModule2 = nullptr;
}

// Public pointers are nulled before the objects go, and the caches before the connection they use;
// a second call finds everything empty.
void TDataModule2::DataModuleDestroy() {
  if (DataModule2 == this) AuthorCodeCaches::clear();
  ClientDataSet1 = ClientDataSet2 = ClientDataSet3 = nullptr;
  cutter_.reset();
  jangilse_.reset();
  orient_.reset();
  if (connection_) connection_->close();
  connection_.reset();
  SQLConnection1 = nullptr;
}
