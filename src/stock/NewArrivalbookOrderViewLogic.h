#pragma once
// The new-book order history without widgets: which orders a login may see, the search and the
// orders of ticked ordering offices.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Rows.h"
#include "stock/NewArrivalbookOrderLogic.h"

class SqlConnection;
struct TLoginContext;

namespace NewArrivalbookOrderView {

enum Column {
  kCheck = 0, kNo, kIsbn, kTitle, kAuthor, kPub, kPubdate, kAmount, kPrice, kOrderOffice, kNappumOffice,
  kStatus, kIdx, kColumnCount
};
const QStringList& Titles();
const QStringList& Statuses();

// Which orders a login sees, by its admin level: 9 and above every office's, 5 to 8 those its office
// delivers, lower (or no number) those its office placed.
enum class Scope { AllOrders, DeliveredByOffice, OrderedByOffice };
Scope ScopeOf(const TLoginContext& login);

// The ordering offices of the side list: every one for an administrator (level 9 and above), else
// those that ordered from the login office.
QStringList OrderingOffices(SqlConnection& db, const TLoginContext& login);

struct Filters {
  std::optional<QString> isbn, title, author, pub;  // set when ticked (the typed text)
  std::optional<std::pair<QDate, QDate>> dates;     // the first and the last day, both included
  // The office the orders were sent to: its code, or its name, which orders sent before the offices
  // were stored by code hold.
  std::optional<NewArrivalbookOrder::Office> deliveringOffice;
};
// The orders the login may see that pass the filters, as grid rows from column kIsbn, by idx.
Rows Search(SqlConnection& db, const TLoginContext& login, const Filters& f);

// The orders of the ticked ordering offices (below level 9 only those the login office delivers),
// as grid rows from column kIsbn, by idx. No office: no rows.
Rows OrdersOf(SqlConnection& db, const TLoginContext& login, const QStringList& orderingOffices);

}  // namespace NewArrivalbookOrderView
