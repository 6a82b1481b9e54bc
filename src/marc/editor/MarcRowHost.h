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
};

class TMarcRowHost {
 public:
  virtual ~TMarcRowHost() = default;
  // The object whose life bounds the host's: once it is gone the editor calls the host no more.
  virtual QObject* rowHostObject() = 0;
  // The current row of the record grid of the active page; false when there is none.
  virtual bool currentMarcRow(MarcBenchRow& row) = 0;
  // Finds the row again by its number where it was read, and writes the saved record into its record cell
  // and into the record memo of that page. False when the row is not there any more; nothing is written.
  virtual bool writeMarcRow(const MarcBenchRow& row, const QString& record) = 0;
};
