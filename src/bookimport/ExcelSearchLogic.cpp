#include "bookimport/ExcelSearchLogic.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include "common/Unit4.h"
#include "platform/SqlConnection.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"

namespace ExcelSearch {

QString PrefixPattern(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (QChar c : text) {
    if (c == u'!' || c == u'%' || c == u'_') out += u'!';
    out += c;
  }
  return out + u'%';
}

QString SheetIsbn(const QString& cell) {
  // However it is written ("979-11-6254-064-0", a blank pasted around it), an ISBN is read by its key.
  const QString isbn = IsbnKey(cell);
  if (isbn.size() == 13) return isbn;
  // Ten characters are an ISBN-10 only with its check character: the first ten digits of an ISBN-13
  // (a cut cell) would begin another book's ISBN.
  return isbn.size() == 10 && IsIsbn10(isbn) ? isbn : QString();
}

bool IsHeld(SqlConnection& db, const QString& cell) {
  const QStringList keys = IsbnLookupKeys(SheetIsbn(cell));
  if (keys.isEmpty()) return false;
  // The stored ISBNs that begin with the key or its twin are read, and one is held when its own key is
  // one of them: a qualifier after the number ("9788912345678 (세트)") still holds it, while a longer
  // number that only begins with a ten-character key is another book.
  QString where;
  Binds binds;
  for (int i = 0; i < keys.size(); ++i) {
    const QString name = QStringLiteral(":isbn%1").arg(i);
    if (i) where += QStringLiteral(" or ");
    where += QStringLiteral("(t_020_a_isbn like %1 escape '!')").arg(name);
    binds.emplace_back(name, PrefixPattern(keys[i]));
  }
  QSqlQuery q = db.query(QStringLiteral("select t_020_a_isbn from INFO_BOOK where ") + where, binds);
  while (q.next())
    if (keys.contains(IsbnKey(q.value(0).toString()))) return true;
  return false;
}

QString SearchSummary(int found, int missing, const QStringList& noIsbnRows) {
  QString summary = QStringLiteral("검색이 완료되었습니다.\r\r검색도서 : %1건\r미검색도서 : %2건").arg(found).arg(missing);
  // Rows without an ISBN are among those not held, and named apart so that they can be mended.
  if (!noIsbnRows.isEmpty()) {
    constexpr int kNamed = 20;
    QString named = QStringList(noIsbnRows.mid(0, kNamed)).join(QStringLiteral(", "));
    if (noIsbnRows.size() > kNamed) named += QStringLiteral(" …");
    summary += QStringLiteral("\r\r그중 ISBN이 아닌 값 : %1건 (엑셀 %2행)").arg(noIsbnRows.size()).arg(named);
  }
  return summary;
}

QString NotHeldFolder(const QString& workbookPath) {
  return QFileInfo(workbookPath).absolutePath() + QStringLiteral("/미복본");
}

QString NotHeldFileName(const QDateTime& t) {
  return QStringLiteral("미복본_") + FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), t) + QStringLiteral(".txt");
}

QByteArray NotHeldText(const Rows& rows, int* unmappable) {
  QString text;
  for (const Row& row : rows) {
    for (QString cell : row) {
      cell.remove(u'\n');
      text += cell;
      text += u'\t';
    }
    text += QStringLiteral("\r\n");
  }
  return TextCodec::toAnsi(text, unmappable);
}

}  // namespace ExcelSearch
