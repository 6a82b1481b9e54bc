/*
 * Holds the leader and 008 code pickers as a fixed table and reads each picker's code list from
 * the compiled-in resources. PickerSpecs builds the table once, and PickerOfBox looks a box's
 * picker up in it. CodeList registers the resources, then loads the list named by the picker id
 * from :/codelists/ with a .tsv ending and splits it into rows.
 */
#include "marc/editor/CodeLists.h"

#include <QFile>

#include "platform/AppError.h"

// Resources of a static library are registered by name before their first use.
static void initCodeListResources() { Q_INIT_RESOURCE(codelists); }

namespace MarcEdit {

const std::vector<PickerSpec>& PickerSpecs() {
  // Fields run id, caption, box, code width, meaning width, cell selection, stay-on-top and
  // new-form width. TForm36 and TForm35 select cells, TForm36 alone does not stay on top, and
  // TForm47 opens wider to fit its wider meaning column.
  static const std::vector<PickerSpec> specs = {
      {QStringLiteral("TForm36"), QStringLiteral("레코드상태"), 1, 57, 310, true, false, kPickerWidth},
      {QStringLiteral("TForm35"), QStringLiteral("레코드형태"), 12, 51, 405, true, true, kPickerWidth},
      {QStringLiteral("TForm37"), QStringLiteral("서지수준"), 24, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm38"), QStringLiteral("입력 수준"), 21, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm39"), QStringLiteral("기술 형식"), 2, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm40"), QStringLiteral("연관레코드"), 25, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm41"), QStringLiteral("발행년유형"), 20, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm42"), QStringLiteral("발행국명"), 10, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm43"), QStringLiteral("삽도표시"), 19, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm44"), QStringLiteral("대상자수준"), 23, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm45"), QStringLiteral("자료식별"), 4, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm46"), QStringLiteral("내용형식"), 9, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm47"), QStringLiteral("대학부호"), 18, 57, 396, false, true, 350},
      {QStringLiteral("TForm48"), QStringLiteral("수정레코드"), 13, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm49"), QStringLiteral("회의간행물"), 5, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm50"), QStringLiteral("기념논문집"), 8, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm52"), QStringLiteral("색인"), 17, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm53"), QStringLiteral("목록전거"), 14, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm54"), QStringLiteral("문학형식"), 6, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm55"), QStringLiteral("전기"), 7, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm56"), QStringLiteral("언어부호"), 16, 57, 310, false, true, kPickerWidth},
      {QStringLiteral("TForm57"), QStringLiteral("기관부호"), 15, 57, 310, false, true, kPickerWidth},
  };
  // The table is built on the first call and never changes afterwards, so pointers into it stay
  // valid for the rest of the run.
  return specs;
}

const PickerSpec* PickerOfBox(int box) {
  // Every box number in the table differs, so the first match is the only one.
  for (const PickerSpec& s : PickerSpecs())
    if (s.box == box) return &s;
  return nullptr;
}

QList<CodeRow> CodeList(const QString& id) {
  // Registration runs on every call, before the file is opened.
  initCodeListResources();
  QFile f(QStringLiteral(":/codelists/") + id + QStringLiteral(".tsv"));
  if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("코드표가 없습니다: ") + id);
  // One row a line: the code, a tab, the meaning. The code may be a blank, so nothing is trimmed.
  const QString text = QString::fromUtf8(f.readAll());
  QList<CodeRow> rows;
  // Empty lines are skipped. A line without a tab becomes a code with an empty meaning, and only
  // the first tab splits, so any later tabs stay in the meaning.
  for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) {
      rows.append({line.toString(), QString()});
    } else {
      rows.append({line.left(tab).toString(), line.mid(tab + 1).toString()});
    }
  }
  return rows;
}

}  // namespace MarcEdit
