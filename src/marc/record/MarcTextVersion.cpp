/*
 * Gives a record's state as the hex MD5 of its bytes, finds the states of kept copies by reading
 * their MARCTEXT rows in batches, and builds the overwrite questions asked in a dialog whose
 * default is No.
 */
#include "marc/record/MarcTextVersion.h"

#include <QCryptographicHash>
#include <QHash>
#include <QVariantList>

#include "platform/Dialogs.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace MarcText {

// The 16-byte digest becomes 32 lowercase hex digits.
QString VersionOf(const QByteArray& stored) {
  return QString::fromLatin1(QCryptographicHash::hash(stored, QCryptographicHash::Md5).toHex());
}

QString VersionOfText(const QString& record) { return VersionOf(record.toUtf8()); }

QStringList VersionsOfCopies(SqlConnection& db, const QList<qint64>& keys, const QStringList& texts) {
  QStringList out;
  QHash<qint64, QList<qsizetype>> copiesOf;
  QList<qint64> stored;
  // Every copy starts with its own text's state. A key of zero or below has no stored row, so it
  // keeps that state. A repeated key is queried once, with all its indexes kept.
  for (qsizetype i = 0; i < keys.size(); ++i) {
    out << VersionOfText(texts.value(i));
    if (keys[i] <= 0) continue;
    QList<qsizetype>& at = copiesOf[keys[i]];
    if (at.isEmpty()) stored << keys[i];
    at << i;
  }
  // Keys are sent 500 to a query, so 1200 keys make three queries (500, 500, 200).
  constexpr qsizetype kChunk = 500;
  for (qsizetype at = 0; at < stored.size(); at += kChunk) {
    QVariantList values;
    for (qint64 k : stored.mid(at, kChunk)) values << k;
    const Rows rows = db.rowsPositional(
        QStringLiteral("select NO, MD5(COALESCE(MARCFILE, '')), MARCFILE from MARCTEXT where NO in (") +
            QStringList(values.size(), QStringLiteral("?")).join(u',') + u')',
        values);
    for (const QStringList& r : rows) {
      const QString text = Trim(r.value(2));
      // A copy takes the row's state only when both texts match after trimming. A key that returns
      // no row leaves its copies with their own states.
      for (qsizetype i : copiesOf.value(r.value(0).toLongLong()))
        if (Trim(texts.value(i)) == text) out[i] = r.value(1);
    }
  }
  return out;
}

AskOverwrite AskTheClerk() {
  return [](const QString& question) { return Dialogs::questionDefaultNo(question); };
}

QString ChangedMeanwhileText(const QString& where) {
  return QStringLiteral("%1: 이 마크를 읽은 뒤 다른 곳에서 DB의 마크가 바뀌었습니다. 저장하면 그 변경은 없어집니다.\r\n"
                        "그래도 이 마크로 덮어쓰시겠습니까?")
      .arg(where);
}

QString ChangedHereText(const QString& where, const QString& by) {
  return QStringLiteral("%1: 이 마크를 읽은 뒤 %2에서 DB의 마크를 바꿔 저장했습니다. 저장하면 그 변경은 없어집니다.\r\n"
                        "그래도 이 마크로 덮어쓰시겠습니까?")
      .arg(where, by);
}

QString CopyChangedText(const QString& where) {
  return QStringLiteral("%1: 임시저장 목록이나 공동작업목록에 이 사본을 저장한 뒤 DB의 마크가 바뀌었습니다(이 사본으로 "
                        "적용해 저장한 것도 포함). 저장하면 그 변경은 없어집니다.\r\n"
                        "그래도 이 마크로 덮어쓰시겠습니까?")
      .arg(where);
}

}  // namespace MarcText
