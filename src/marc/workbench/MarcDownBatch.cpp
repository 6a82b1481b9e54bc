// The work bench's batch tools: the author marks of the ticked rows, and the openers of the batch
// conversion forms and the registration-number form.
#include <QComboBox>

#include "app/BatchRun.h"
#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/RadioGroup.h"
#include "common/AuthorMark.h"
#include "marc/workbench/AuthorMarkEdits.h"
#include "marc/workbench/BatchICCD.h"
#include "marc/workbench/BatchNonFlexable.h"
#include "marc/workbench/BatchPass.h"
#include "marc/workbench/BatchSpaceCommaInsertDel.h"
#include "marc/workbench/MarcDown.h"
#include "marc/workbench/RegNumIns.h"
#include "platform/Dialogs.h"

namespace {

// "저자기호 추가완료" only when every ticked row was reached; the counts whenever a row was left out.
QString AuthorMarkEndText(const BatchTally& t) {
  // A tally that reached every ticked row closes with the completion words; otherwise EndText gets
  // an empty phrase, so only its counts are shown.
  if (t.complete()) return TBatchPass::EndText(t, QStringLiteral("저자기호 추가완료"));
  return TBatchPass::EndText(t, QString());
}

}  // namespace

// Each ticked row of the active grid gets a mark from its author and title, using tables built
// once from the current page's combo; the mark goes into the record lines and the call-mark cell.
void TfrmMarcDown::advbtn_batchauthorcodeinsertClick() {
  QComboBox* const combos[] = {Author_code_combo, Author_code_combo1, Author_code_combo2, Author_code_combo3};
  const int page = PageControl1->currentIndex();
  TRecordRows* rows = ActiveRecordGrid();
  // combos holds one combo per page, so a page outside 0 to 3, or no grid, ends the click without
  // a message.
  if (!rows || page < 0 || page > 3) return;
  const int table = combos[page]->currentIndex();
  if (table < 0) {
    Dialogs::message(QStringLiteral("삽입할 저자기호를 선택하세요!"));
    return;
  }
  TBatchPass pass(this);
  if (!pass.begin(rows)) return;

  // Any item other than kSyllable counts as kPhoneme.
  const auto mode = AuthorCodeSelect->itemIndex() == AuthorMarkEdits::kSyllable ? AuthorMarkEdits::kSyllable
                                                                                 : AuthorMarkEdits::kPhoneme;
  // Indexed by the chosen table: tables 0 to 2 get no cache, tables 3, 4 and 5 get ClientDataSet2,
  // ClientDataSet1 and ClientDataSet3, and every entry is null when DataModule2 is.
  TAuthorCodeCache* const ranges[] = {nullptr, nullptr, nullptr, DataModule2 ? DataModule2->ClientDataSet2 : nullptr,
                                      DataModule2 ? DataModule2->ClientDataSet1 : nullptr,
                                      DataModule2 ? DataModule2->ClientDataSet3 : nullptr};
  std::unique_ptr<TAuthorMarkTables> tables;
  // The range table is read here, once for the whole batch.
  if (!act([&] { tables = std::make_unique<TAuthorMarkTables>(Db(), table, mode, ranges[table]); })) return;
  // latin picks the author AuthorOf reads and the skip message.
  const bool latin = tables->latin();
  const QString noAuthor = latin ? QStringLiteral("로마자 저자명이 없어 저자기호를 넣지 않았습니다.")
                                 : QStringLiteral("저자명이 없어 저자기호를 넣지 않았습니다.");
  pass.run(
      [&](TBatchRow& r) {
        const QString author = AuthorMarkEdits::AuthorOf(r.lines, latin);
        // A row without author is skipped with its reason, and neither its lines nor its cell
        // change.
        if (author.isEmpty()) return r.skip(noAuthor);
        const QString mark = tables->mark(author, AuthorMarkEdits::TitleOf(r.lines));
        AuthorMarkEdits::WriteMark(r.lines, mark);
        rows->setCell(r.row, Bench::kCallMark, mark);
      },
      AuthorMarkEndText, true);
}

void TfrmMarcDown::AdvGlassButton1Click() { ShowOrCreate(frmBatchNonFlexable, QSize(702, 353)); }

void TfrmMarcDown::AdvGlassButton2Click() {
  ShowOrCreate<TfrmBatchICCD>(frmBatchICCD, QSize(719, 439), [](TfrmBatchICCD* f) { f->PrepareGrids(); });
}

void TfrmMarcDown::AdvGlassButton3Click() { ShowOrCreate(frmBatchSpaceCommaInsertDel, QSize(697, 567)); }

// This button and Button16 open the same registration-number form, each with its own size.
void TfrmMarcDown::AdvGlassButton4Click() { ShowOrCreate(frmRegNumIns, QSize(792, 432)); }

void TfrmMarcDown::Button16Click() { ShowOrCreate(frmRegNumIns, QSize(590, 440)); }
