#pragma once
// What the rooms of the form-edit declaration (FormEdit.cpp, ListedRows.cpp, OwnWork.cpp, FormEditTexts.cpp)
// share among themselves. No window includes it.
#include <QList>
#include <QString>
#include <QStringList>

#include "app/FormEdit.h"
#include "platform/SqlConnection.h"

namespace FormEdit {

// FormEdit.cpp: a column qualified by a table's alias; a column's state of a value read of it; the declared
// columns among names; the key as stored; a column a state leaves out.
QString Qualified(const QString& alias, const QString& column);
QString Md5Of(const QString& value);
QList<int> IndexesOf(const Rule& r, const QStringList& written);
QString KeyText(const QString& key);
bool NotShown(const QString& part);

// OwnWork.cpp: the station's own work as the questions name it, and the telling of it.
QString OwnWorkBetween(SqlConnection& db, const QString& table, const QString& key, const QString& column,
                       const QString& from, const QString& to);
void TellWhenStored(SqlConnection& db, QList<OwnWork> works);
QString WorkNameOf(const Rule& r);

// FormEditTexts.cpp: the questions' parts.
// Whose the changes a question names are.
enum class Whose { Other, Own, Both };
Whose WhoseOf(bool own, bool other);
QString RowName(const Rule& r, const QString& key, const QString& name);
QString ChangeText(const Column& c, const QString& value, const QString& ownWork);
QString RowQuestion(Table table, const QString& key, const QString& name, const QStringList& changes, Whose whose,
                    bool remove);

}  // namespace FormEdit
