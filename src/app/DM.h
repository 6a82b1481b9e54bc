#pragma once
// The data module: the program's one database connection and the author-mark caches.
#include <QObject>
#include <memory>

#include "common/AuthorCode.h"
#include "platform/SqlConnection.h"

class TDataModule2 : public QObject {
  Q_OBJECT
 public:
  explicit TDataModule2(QObject* parent = nullptr);
  explicit TDataModule2(const DbParams& params, QObject* parent = nullptr);
  ~TDataModule2() override;

  // Every statement of the main program runs here; it opens on demand.
  SqlConnection* SQLConnection1 = nullptr;

  // Ordered copies of the range author-mark tables, closed until a lookup opens them:
  // CARTER_AUTHORCODE, JANGILSE_AUTHORCODE, ORIENT_AUTHORCODE.
  TAuthorCodeCache* ClientDataSet1 = nullptr;
  TAuthorCodeCache* ClientDataSet2 = nullptr;
  TAuthorCodeCache* ClientDataSet3 = nullptr;

  void DataModuleDestroy();

 private:
  std::unique_ptr<SqlConnection> connection_;
  std::unique_ptr<TAuthorCodeCache> cutter_, jangilse_, orient_;
};

extern TDataModule2* DataModule2;

// The one connection every statement of the main program runs on; throws AppError when there is none.
// Windows pass it to the stores and logic they call; those never reach for it themselves.
SqlConnection& Db();
