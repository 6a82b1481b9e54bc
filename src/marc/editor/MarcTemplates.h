#pragma once
// The skeletons of a book record that the editors put into their memo (on-screen form, one field a line):
// when they open without a record, and on "재작성" for the chosen record kind.
#include <QStringList>

namespace MarcEdit {

enum class Editor { EditForm, NewForm };

// What the memo receives when the editor opens without a record.
const QStringList& OpeningTemplate(Editor editor);
// What "재작성" puts into the memo: KORMARC, or USMARC.
const QStringList& RebuildTemplate(Editor editor, bool kormarc);

}  // namespace MarcEdit
