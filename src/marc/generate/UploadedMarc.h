#pragma once
// The record of one uploaded bibliographic row (BOOKDATA) in tagged text form, KORMARC or MARC 21:
// leader, 001, 005, 007, 008, then a fixed sequence of data fields, in the order they are appended.
#include <QDateTime>
#include <QStringList>
#include <memory>

#include "marc/generate/GenRow.h"

namespace UploadedMarc {

// The MARC type, by the item of the type box.
enum MarcType { kKormarc = 0, kUsmarc = 1 };

struct Options {
  int marcType = kKormarc;
  bool agencyLine = false;  // an 040 line with the agency code
  QString agency;
};

// The columns a batch reads of BOOKDATA: BNO, every element column of the upload's column table and
// the title key. The builder reads them by name.
const std::shared_ptr<const ColumnIndex>& Columns();

// The record lines. `message` is shown each further ISBN of a "|"-separated list before its line is
// made. Throws AppError when the row cannot be built (a column missing, a name list made only of bars).
QStringList Build(const BookRow& row, const Options& options, const QDateTime& now, const MessageSink& message);

// The record text as stored: every line followed by CR LF.
QString RecordText(const QStringList& lines);
// The record built straight into its stored text (what a batch stores).
QString BuildText(const BookRow& row, const Options& options, const QDateTime& now, const MessageSink& message);

}  // namespace UploadedMarc
