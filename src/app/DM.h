#pragma once
// The data module: the program's one database connection and the author-mark caches.
#include <QObject>
#include <memory>

#include "SqlConnection.h"

class TDataModule2 : public QObject {
  Q_OBJECT
 public:
  explicit TDataModule2(QObject* parent = nullptr);
  explicit TDataModule2(const DbParams& params, QObject* parent = nullptr);
  ~TDataModule2() override;

  // Every statement of the main program runs here; it opens on demand.
  SqlConnection* SQLConnection1 = nullptr;

  void DataModuleDestroy();

 private:
  std::unique_ptr<SqlConnection> connection_;
};

extern TDataModule2* DataModule2;
