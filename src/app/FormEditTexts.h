#pragma once
// The texts of the form-edit declaration's questions and refusals (FormEdit), each naming the row as the
// clerk knows it.
#include <QList>
#include <QString>
#include <QStringList>

#include "app/FormEdit.h"

namespace FormEdit {

// The question: "이 학교 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx 3 「한빛초등학교」\r\n
// 고친 칸: 전화번호 「02-999-0000」, 비밀번호\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?".
QString ChangedText(Table table, const QString& key, const QString& name, const QStringList& changes);
// The same for a delete: "... 삭제하면 그 변경은 없어집니다. 그래도 삭제하시겠습니까?".
QString ChangedBeforeDeleteText(Table table, const QString& key, const QString& name, const QStringList& changes);
// A batch's question: "이 주문건 2건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\nidx 3 「…」: 발주처 「예스24」\r\n…
// 저장하면 그 변경은 없어집니다. 그 2건도 저장하시겠습니까?" (삭제 for deletes).
QString ChangedRowsText(Table table, const QList<ChangedRow>& rows, bool remove);
// A row deleted since it was loaded.
QString GoneText(Table table, const QString& key, const QString& name);
// The same, for a delete: "삭제할 … 이미 다른 곳에서 삭제되었습니다.".
QString GoneBeforeDeleteText(Table table, const QString& key, const QString& name);
// A save from a form that loaded no row, or not this one.
QString NotLoadedText(Table table);
// The same for a delete.
QString NotLoadedBeforeDeleteText(Table table);
// A save (or a delete, `remove`) from a panel that names the row keyed `shown` while the row it loaded is
// another: refused (AppError), naming both. A panel that loaded nothing passes: the write itself refuses
// it, or names its row gone.
void RefuseOtherRow(Table table, const QString& shown, const Loaded& loaded, bool remove = false);
QString OtherRowText(Table table, const QString& shown, const Loaded& loaded, bool remove = false);

// Rows as the questions name them, each with what changed of it, one a line: "idx 3 「…」: 발주처 「예스24」".
QString RowsText(Table table, const QList<ChangedRow>& rows);

}  // namespace FormEdit
