#pragma once
// Release without widgets: the order-list and line searches of the release window, the batch release
// with the copies typed per line and its cancel, and the release of one scanned line. A line grid row
// is a list of 35 cell texts in the window's column order.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/FormEdit.h"
#include "platform/Rows.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"

class SqlConnection;
struct TLoginContext;

namespace ReleaseMng {

// The line grid.
enum Column {
  kCheck = 0, kNo = 1, kIsbn = 2, kJumuncom = 3, kBaljucom = 4, kBaljucom2 = 5, kBaljucom3 = 6, kSuseonum = 7,
  kIpgo = 8, kIpgoAmount = 9, kChulgo = 10, kChulgoAmount = 11, kGrade = 12, kCategory = 13, kTitle = 14,
  kAuthor = 15, kPub = 16, kPubdate = 17, kPriceUnit = 18, kPrice = 19, kPriceWon = 20, kCover = 21, kAmount = 22,
  kStockNo = 23, kStock = 24, kEmergency = 25, kRegdate = 26, kBalju = 27, kBalju2 = 28, kBalju3 = 29, kIdx = 30,
  kKey = 31, kMaeipRate = 32, kMaeipPrice = 33, kListName = 34, kOffice = 35, kColumnCount = 36
};
const QStringList& Titles();

// The order-list grid.
enum ListColumn { kOrderListNo = 0, kOrderListName = 1, kOrderListCount = 2, kOrderListKey = 3, kOrderListColumnCount = 4 };
const QStringList& ListTitles();

// Order lists whose name contains the text and that still have unreleased lines (scoped): rows of
// name, count of those lines, key (from kOrderListName on).
Rows OrderLists(SqlConnection& db, const TLoginContext& login, const QString& name);
// The line lists, rows from kIsbn on. With listed, what the list showed of each line's purchase attempts
// and steps (by row key), which the grid's writes go by.
// The lines of one order list (scoped, as the list of lists it is picked from), unreleased ones only
// unless released ones are asked for too.
Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey, bool withReleased,
                 FormEdit::ListedRows* listed = nullptr);
// Unreleased scoped lines whose customer contains the text.
Rows ByCustomer(SqlConnection& db, const TLoginContext& login, const QString& customer,
                FormEdit::ListedRows* listed = nullptr);
// Scoped lines whose ISBN is the memo line's key or its twin, optionally of a customer; none for a
// line that holds no number.
Rows ByIsbn(SqlConnection& db, const TLoginContext& login, const QString& isbn, const QString& customer,
            bool withReleased, FormEdit::ListedRows* listed = nullptr);
// Scoped lines of every list, released ones too, whose title contains the text or whose ISBN is the
// text's key or its twin (a whole ISBN typed) or begins with its digits (a part of one).
Rows ByTitleOrIsbn(SqlConnection& db, const TLoginContext& login, const QString& text,
                   FormEdit::ListedRows* listed = nullptr);

// A ticked line, what the list showed of it, and the copies its row shows as released ("출고수량").
struct ReleaseLine {
  Stock::LineRef ref;
  FormEdit::Loaded over;
  QString copies;
  int row = 0;  // the grid row as the user counts rows, which a message names
};
// Called after each line's transaction: its index among the lines, whether the server changed it, and the
// line's attempts and steps as stored now (for the list that shows it; empty when not changed).
using LineDone = std::function<void(int index, bool changed, const FormEdit::Loaded& now)>;

// The lines (by index) that the login office's table shows released; with on, each one's release time.
QList<int> ReleasedLines(SqlConnection& db, const TLoginContext& login, const std::vector<Stock::LineRef>& lines,
                         QStringList* on = nullptr);
// The batch release: every line of the login office gets the one release time and its own copies, each line
// in its own transaction, only over what its list showed of the steps the release builds on
// (LineSteps::Command::BatchRelease: its purchase, its receipt and its release): a line changed since is
// passed over, named with what was done, and so is a line deleted since. A line the list showed released is
// released again, over that release. Copies that are no whole number, or fewer than one, fail their line.
// Lines committed before a failure stay; the failure is thrown.
Stock::ListedBatch ReleaseLines(SqlConnection& db, const TLoginContext& login, const std::vector<ReleaseLine>& lines,
                                const QDateTime& time, const LineDone& done = {});
// Clears the release time (NULL) and the released copies (0) of the login office's lines, each in its own
// transaction, only over the steps its list showed (LineSteps::Command::ReleaseCancel: its receipt, release
// and payment): a line changed since is passed over, named with what was done, and so is a line not released.
Stock::ListedBatch CancelReleases(SqlConnection& db, const TLoginContext& login,
                                  const std::vector<Stock::ListedLine>& lines, const LineDone& done = {});
// Releases the copies of one scanned line at the time (the stock row is left as it is), over what its list
// showed (LineSteps::Command::ScanRelease, through LineSteps::WriteLine): a line whose purchase or receipt
// changed since is passed over (*passedOver names it and what was done); one released since is asked about
// (ask, 아니오 ready), and 예 releases it over the release the clerk was told of. A stored release moves
// `listed` on for the release. A line that is not the login office's, or is gone, is a failure, and so are
// fewer than one copy.
LineSteps::Wrote ReleaseOne(SqlConnection& db, const TLoginContext& login, const Stock::LineRef& line,
                            FormEdit::Loaded& listed, const QString& copies, const QDateTime& time,
                            const FormEdit::Ask& ask, FormEdit::ChangedRow* passedOver = nullptr);

// "n 건 출고.", then the lines passed over, named.
QString ReleaseSummary(const Stock::ListedBatch& released);
// "n 건 출고 취소.", then the lines passed over, named.
QString CancelSummary(const Stock::ListedBatch& cancelled);

}  // namespace ReleaseMng
