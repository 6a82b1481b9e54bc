#pragma once
// The schema files as a server whose utf8mb4 default is another collation reads them (newer MariaDB
// releases default to another): every character set named without a collation gets that default.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "support/TestDb.h"

namespace TestDb {

inline QByteArray SchemaUnderDefault(const QString& collation) {
  static const QRegularExpression bare(QStringLiteral("(CHARSET\\s*=\\s*utf8mb4|CHARACTER SET utf8mb4)(?!\\s*COLLATE)"),
                                       QRegularExpression::CaseInsensitiveOption);
  QByteArray all;
  const QDir dir(TestDb::sourcePath(QStringLiteral("db/schema")));
  for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << name.toStdString();
    QString text = QString::fromUtf8(f.readAll());
    text.replace(bare, QStringLiteral("\\1 COLLATE ") + collation);
    all += text.toUtf8() + "\n";
  }
  return all;
}

}  // namespace TestDb
