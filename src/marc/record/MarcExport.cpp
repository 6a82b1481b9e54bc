/*
 * Turns record texts into export bytes and the messages shown after a download. IsoFile builds
 * each record with ATMARC for ANSI and TMARC otherwise. ANSI bytes are added record by record,
 * while the other formats gather all records into one string that is encoded once as UTF-16LE. The
 * done texts stack the CP949 note and the field notes, and ChooseExportFile asks for a path and
 * confirms any overwrite.
 */
#include "marc/record/MarcExport.h"

#include <QFileInfo>

#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"

namespace MarcExport {

// Built once; the order follows DownFormat's values 0, 1, 2, so a box index maps straight onto the
// enum.
const QStringList& DownFormatItems() {
  static const QStringList items{QStringLiteral("ANSI"), QStringLiteral("UNICODE(default)"), QStringLiteral("UTF-16")};
  return items;
}

QString DownFormatMessage(DownFormat format) {
  switch (format) {
    case DownFormat::Ansi: return QStringLiteral("저장 파일 타입은 Ansi 입니다.");
    case DownFormat::Unicode: return QStringLiteral("저장 파일 타입은 Unicode 입니다.");
    case DownFormat::Utf16: return QStringLiteral("저장 파일 타입은 UTF16 입니다.");
  }
  // Reached only for a value outside the named ones, such as a box index of 3 cast to DownFormat.
  return {};
}

ExportBytes IsoFile(const QStringList& records, DownFormat format, const QList<int>& rowNumbers, bool finalLineEnd) {
  ExportBytes out;
  QString text;
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (records[i].isEmpty()) continue;
    // Empty records still advance i, so with no rowNumbers the third record is named row 3 even
    // when the second was skipped.
    const int row = i < rowNumbers.size() ? rowNumbers[i] : static_cast<int>(i + 1);
    auto refuse = [&](const QString& why) {
      throw AppError(QStringLiteral("%1번 행: %2").arg(row).arg(
          why.isEmpty() ? QStringLiteral("ISO 2709 레코드를 만들 수 없습니다.") : why));
    };
    auto noted = [&](const QStringList& notes) {
      for (const QString& n : notes) out.fieldNotes << QStringLiteral("%1번 행: %2").arg(row).arg(n);
    };
    if (format == DownFormat::Ansi) {
      const ATMARC r(records[i]);
      // An empty MarcStr means the record could not be laid out; refuse throws, and nothing built
      // so far is returned.
      if (r.MarcStr().isEmpty()) refuse(r.IsoError());
      int missing = 0;
      // missing counts the characters without a CP949 form, and these are summed over all records.
      out.bytes += TextCodec::toAnsi(r.MarcStr(), &missing);
      out.unmappable += missing;
      noted(r.IsoNotes());
    } else {
      const TMARC r(records[i]);
      if (r.MarcStr().isEmpty()) refuse(r.IsoError());
      text += r.MarcStr();
      noted(r.IsoNotes());
    }
  }
  // Unicode and Utf16 take the same branch and give identical bytes; the CR LF goes before that
  // single encode.
  if (format == DownFormat::Ansi) {
    if (finalLineEnd) out.bytes += "\r\n";
  } else {
    if (finalLineEnd) text += QStringLiteral("\r\n");
    out.bytes = TextCodec::encode(text, TextCodec::Encoding::Utf16LE);
  }
  return out;
}

QString ProofSheet(const QStringList& records, const ProofSheetOptions& options) {
  QString sheet;
  for (const QString& r : records) {
    QString t = Trim(r);
    // With LastCharacter, "abc&" and "abc" become "abc" and "ab"; otherwise only the "&" of "abc&"
    // goes.
    if (options.cut == ProofSheetOptions::Cut::LastCharacter || t.endsWith(u'&')) t.chop(1);
    // The two CR LFs come before each record, so the sheet opens with them.
    sheet += QStringLiteral("\r\n\r\n") + t + options.endMark;
  }
  if (options.finalLineEnd) sheet += QStringLiteral("\r\n");
  return sheet;
}

ExportBytes EncodeText(const QString& text, DownFormat format) {
  ExportBytes out;
  if (format == DownFormat::Ansi)
    out.bytes = TextCodec::toAnsi(text, &out.unmappable);
  else
    out.bytes = TextCodec::encode(text, TextCodec::Encoding::Utf16LE);
  return out;
}

QString FieldNotesText(const QStringList& fieldNotes) {
  if (fieldNotes.isEmpty()) return {};
  return QStringLiteral("읽는 프로그램이 받아들이지 않는 필드는 다음과 같이 썼습니다:\r\n") +
         fieldNotes.join(QStringLiteral("\r\n"));
}

QString UnmappableNote(int unmappable) {
  if (unmappable <= 0) return {};
  return QStringLiteral("ANSI(CP949)에 없는 문자 %1자는 \"?\"로 저장되었습니다.").arg(unmappable);
}

QString DownloadDoneText(int unmappable) {
  const QString note = UnmappableNote(unmappable);
  return QStringLiteral("다운로드 완료") + (note.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + note);
}

QString DownloadDoneText(const ExportBytes& out) {
  const QString notes = FieldNotesText(out.fieldNotes);
  return DownloadDoneText(out.unmappable) + (notes.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + notes);
}

QString WithSuffix(const QString& name, const QString& suffix) {
  return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

QString ChooseExportFile(const QString& folder, const QString& filter, const QString& suffix,
                         const QString& existsQuestion) {
  const QString name = Dialogs::saveFileName(QString(), folder, filter);
  if (name.isEmpty()) return {};
  const QString path = WithSuffix(name, suffix);
  // An existing file is returned only on a yes to a question defaulting to No; the check uses the
  // suffixed name.
  return !QFileInfo::exists(path) || Dialogs::questionDefaultNo(existsQuestion) ? path : QString();
}

}  // namespace MarcExport
