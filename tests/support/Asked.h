#pragma once
// The questions a clerk reads before a record is written over a change stored since its row read it, as the
// clerk reads them: tests compare with these, not with the routines that make them.
#include <QString>
#include <QStringList>

namespace Asked {

// A row read from the table.
inline QString RecordChanged(const QString& where) {
  return QStringLiteral("%1: 이 마크를 읽은 뒤 다른 곳에서 DB의 마크가 바뀌었습니다. 저장하면 그 변경은 없어집니다.\r\n"
                        "그래도 이 마크로 덮어쓰시겠습니까?")
      .arg(where);
}

// A change the asking window stored itself, named by `by`: another of its rows ("이 창의 1행"), the editor opened
// from it ("이 창의 마크수정 창"), or, asked in the editor, a row of the window it was opened from.
inline QString RecordChangedHere(const QString& where, const QString& by) {
  return QStringLiteral("%1: 이 마크를 읽은 뒤 %2에서 DB의 마크를 바꿔 저장했습니다. 저장하면 그 변경은 없어집니다.\r\n"
                        "그래도 이 마크로 덮어쓰시겠습니까?")
      .arg(where, by);
}

// A row holding a copy kept in a named list or a project.
inline QString CopyChanged(const QString& where) {
  return QStringLiteral("%1: 임시저장 목록이나 공동작업목록에 이 사본을 저장한 뒤 DB의 마크가 바뀌었습니다(이 사본으로 "
                        "적용해 저장한 것도 포함). 저장하면 그 변경은 없어집니다.\r\n그래도 이 마크로 덮어쓰시겠습니까?")
      .arg(where);
}

// An ISBN corrected to one the records numbered `others` are stored under.
inline QString IsbnOfOthers(const QString& where, const QString& isbn, const QStringList& others) {
  QStringList named;
  for (const QString& no : others) named << QStringLiteral("NO ") + no;
  return QStringLiteral("%1: ISBN %2의 마크가 이미 저장되어 있습니다(%3).\r\n저장하면 이 마크도 같은 ISBN이 되어 한 ISBN에 "
                        "마크가 %4건이 됩니다. 그래도 저장하시겠습니까?")
      .arg(where, isbn, named.join(QStringLiteral(", ")))
      .arg(others.size() + 1);
}

}  // namespace Asked
