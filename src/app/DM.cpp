#include "DM.h"

TDataModule2* DataModule2 = nullptr;

TDataModule2::TDataModule2(QObject* parent) : TDataModule2(DbParams::fromSettings(), parent) {}

TDataModule2::TDataModule2(const DbParams& params, QObject* parent) : QObject(parent) {
  connection_ = std::make_unique<SqlConnection>(QStringLiteral("SQLConnection1"), params);
  SQLConnection1 = connection_.get();
  if (!DataModule2) DataModule2 = this;
}

TDataModule2::~TDataModule2() {
  DataModuleDestroy();
  if (DataModule2 == this) DataModule2 = nullptr;
}

void TDataModule2::DataModuleDestroy() {
  if (connection_) connection_->close();
  connection_.reset();
  SQLConnection1 = nullptr;
}
