#pragma once
// The supplier register without widgets: the office's supplier list, update and add.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/FormEdit.h"
#include "platform/Rows.h"

class SqlConnection;
struct TLoginContext;

namespace RegBaljucom {

// Grid columns, in the register's order.
enum Column {
  kNo = 0, kBaljucom = 1, kCash = 2, kOperator = 3, kTel = 4, kFax = 5, kEmail = 6, kBank = 7,
  kComment = 8, kDiscount = 9, kOffice = 10, kColumnCount = 11
};
const QStringList& Titles();

// What the edit area holds.
struct Supplier {
  QString baljucom;
  bool cashBuy = false;
  QString operatorName, tel, fax, email, banknumber, comment, discountpercent;
};

// The login office's suppliers (every office's for the maker's office), as grid rows; with loaded, each
// supplier as listed (what a save from the edit area writes over), by its key.
Rows LoadSuppliers(SqlConnection& db, const TLoginContext& login, FormEdit::LoadedRows* loaded = nullptr);
// Updates the login office's supplier with the key text (as the edit area holds it), in one transaction,
// only over the supplier as the edit area loaded it (FormEdit::Save: another station's change since is
// asked about, ask); throws when the text is not a key or no supplier has it, naming it when it is another
// office's. With sameSeen (whether SameNamed found the name when the clerk was asked), another supplier
// given the name meanwhile refuses the update.
FormEdit::Written UpdateSupplier(SqlConnection& db, const TLoginContext& login, const QString& noText,
                                 const Supplier& s, FormEdit::Loaded& loaded, const FormEdit::Ask& ask = {},
                                 std::optional<bool> sameSeen = std::nullopt);
// Whether another supplier of the login office has the name (as the add or the update would store it;
// the declaration of the supplier table): self is the key text of the supplier being edited, which is
// never its own twin.
bool SameNamed(SqlConnection& db, const TLoginContext& login, const QString& name, const QString& self = {});
// The question before storing a name the office holds already; `verb` is "추가" or "수정".
QString SameNameQuestion(const QString& name, const QString& verb);
// The failure of an add or an update that finds, once its turn came, the name stored meanwhile by another
// station.
QString AddedMeanwhileText();
// Adds a supplier of the login office, in one transaction; returns its key. Stations of one office add in
// turn; with sameSeen (the SameNamed the clerk was asked about), a supplier of that name added meanwhile is
// refused with AddedMeanwhileText and nothing is added.
qint64 AddSupplier(SqlConnection& db, const TLoginContext& login, const Supplier& s,
                   std::optional<bool> sameSeen = std::nullopt);

// Names the twin quotation setup stores: "현매_" in front for a cash supplier, removed for another.
QString CashNameOnUpdate(const QString& typed, bool cashBuy);
QString CashNameOnAdd(const QString& typed, bool cashBuy);

}  // namespace RegBaljucom
