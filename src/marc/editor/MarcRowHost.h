#pragma once
// What the record edit form needs of the window that holds the record rows it is opened on (the download
// work bench, which stands above the editor and implements this).
#include <QObject>
#include <QString>
#include <QVariant>

// One record row, as the editor reads it when it opens.
struct MarcBenchRow {
  QString no;      // the MARCTEXT number (column 2), as the row holds it
  QString record;  // the record text (column 21), tagged text or ISO 2709
  QString kind;    // the stored GUBUN (column 22)
  QVariant place;  // the host's own note of where the row stands (its page); handed back unchanged
  // The row is no MARCTEXT row (it came from another table): its number is no MARCTEXT key, so the
  // saved record goes into the row only.
  bool foreign = false;
  // The state of the stored record as the host's row read it (MarcText::VersionOf); empty when not known.
  QString storedVersion = QString();
  // That state was kept with a copy (a named list, a project's work row): the question says so.
  bool copy = false;
  // After the editor stored the record: the ISBN the table keeps it under (the row's ISBN cell shows it);
  // empty while nothing was stored.
  QString storedIsbn = QString();
};

class TMarcRowHost {
 public:
  virtual ~TMarcRowHost() = default;
  // The object whose life bounds the host's: once it is gone the editor calls the host no more.
  virtual QObject* rowHostObject() = 0;
  // The current row of the record grid of the active page; false when there is none.
  virtual bool currentMarcRow(MarcBenchRow& row) = 0;
  // Finds the row again where it was read (sorts and removals of other rows do not lose it), writes the
  // saved record into its record cell, refreshes the columns taken from the record (the ISBN cell with
  // row.storedIsbn where the record was stored), and puts the record into the record memo of that page. False when the row is not there any more; nothing is written.
  virtual bool writeMarcRow(const MarcBenchRow& row, const QString& record) = 0;
  // The record was stored over the row's stored record, in the state row.storedVersion: the host's next
  // store from that row writes over this state (the host's other rows of the record keep theirs), and a row
  // of the host asking about that change is told the editor made it.
  virtual void recordStored(const MarcBenchRow& row, const QString& record) {
    (void)row;
    (void)record;
  }
  // Who in the host stored record `no` in the state `version` (one of its rows), named as the editor's
  // question names it ("마크다운로드 창의 ISBN일괄검색 탭 1행"); empty when the host did not.
  virtual QString storedHereBy(qint64 no, const QString& version) {
    (void)no;
    (void)version;
    return {};
  }
};
