#include "marc/record/MarcTextVersion.h"

#include <QCryptographicHash>

#include "platform/Dialogs.h"

namespace MarcText {

namespace {
const QString kVersionSql = QStringLiteral("MD5(COALESCE(MARCFILE, ''))");
}  // namespace

QString VersionOf(const QByteArray& stored) {
  return QString::fromLatin1(QCryptographicHash::hash(stored, QCryptographicHash::Md5).toHex());
}

QString VersionOfText(const QString& record) { return VersionOf(record.toUtf8()); }

QHash<qint64, QString> StoredVersions(SqlConnection& db, const QList<qint64>& keys) {
  QHash<qint64, QString> out;
  constexpr qsizetype kChunk = 500;
  for (qsizetype at = 0; at < keys.size(); at += kChunk) {
    const QList<qint64> part = keys.mid(at, kChunk);
    QVariantList values;
    QStringList marks;
    for (qint64 k : part) {
      values << k;
      marks << QStringLiteral("?");
    }
    const Rows rows = db.rowsPositional(
        QStringLiteral("select NO, %1 from MARCTEXT where NO in (%2)").arg(kVersionSql, marks.join(u',')), values);
    for (const QStringList& r : rows) out.insert(r.value(0).toLongLong(), r.value(1));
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

}  // namespace MarcText
