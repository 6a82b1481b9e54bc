#pragma once
// The record files the MARC windows write: ISO 2709 files and proof sheets in the three encodings of the
// "Down파일 형태" box, and the file itself, written whole.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace MarcExport {

// The format box "Down파일 형태": "ANSI" (CP949, no byte-order mark), "UNICODE(default)" and "UTF-16"
// (both UTF-16 little-endian with FF FE).
enum class DownFormat { Ansi = 0, Unicode = 1, Utf16 = 2 };
const QStringList& DownFormatItems();
// "저장 파일 타입은 ... 입니다."
QString DownFormatMessage(DownFormat format);

struct ExportBytes {
  QByteArray bytes;
  int unmappable = 0;  // characters CP949 lacks, written as "?"
  // What the ISO records hold otherwise than their texts (IsoNotes), each after its row ("3번 행: ...").
  QStringList fieldNotes;
};

// The records (tagged text or ISO form) as one ISO 2709 file, one record after another: with ANSI the
// directories count CP949 bytes, otherwise UTF-16 units. An empty record is left out. With finalLineEnd
// a CR LF follows the last record. A record that cannot be laid out throws AppError naming its grid row
// (rowNumbers[i], else its place in the list). A field no reader would take is written as the record
// builders write it (IsoNotes), and said in fieldNotes.
ExportBytes IsoFile(const QStringList& records, DownFormat format, const QList<int>& rowNumbers = {},
                    bool finalLineEnd = false);

struct ProofSheetOptions {
  // What a record's text loses at its end before the end mark goes on: its last character whatever it
  // is, or only a final "&".
  enum class Cut { LastCharacter, FinalEndMarkOnly };
  QString endMark = QStringLiteral("&");
  Cut cut = Cut::LastCharacter;
  bool finalLineEnd = false;  // a CR LF after the last record
};
// The proof sheet: for each record, CR LF CR LF, the trimmed text as the cut leaves it, and the end mark.
QString ProofSheet(const QStringList& records, const ProofSheetOptions& options = {});
ExportBytes EncodeText(const QString& text, DownFormat format);

// What is told after a written ISO file of the fields it holds otherwise than the records' texts; empty for
// none.
QString FieldNotesText(const QStringList& fieldNotes);

// The note added to "다운로드 완료" when characters could not be written in CP949; empty for none.
QString UnmappableNote(int unmappable);
// "다운로드 완료", with the note on characters CP949 lacks when there were any.
QString DownloadDoneText(int unmappable);
// The same, and after it what the ISO file holds otherwise than the records' texts (FieldNotesText).
QString DownloadDoneText(const ExportBytes& out);
// The name with the suffix (".mrc") appended unless it already ends in it (any case).
QString WithSuffix(const QString& name, const QString& suffix);
// The file the user picks in the save dialog (in folder, with filter), with the suffix, once the user
// agreed to the question when that file exists; empty when the user stopped.
QString ChooseExportFile(const QString& folder, const QString& filter, const QString& suffix,
                         const QString& existsQuestion);

}  // namespace MarcExport
