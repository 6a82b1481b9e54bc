// The session apart from the rest of the kit: a benchmark that opens none links no DataModule2.
#include "BenchKit.h"
#include "app/DM.h"
#include "app/GlobalVar.h"

namespace BenchKit {

Session::Session(const QString& office, const DbParams& params) : dm_(std::make_unique<TDataModule2>(params)) {
  LoginContext.OfficeCode = office;
  LoginContext.UserId = QStringLiteral("bench");
  LoginContext.AdminLevel = QStringLiteral("3");
}

Session::~Session() = default;

SqlConnection& Session::db() const { return *dm_->SQLConnection1; }

}  // namespace BenchKit
