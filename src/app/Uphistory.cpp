/*
 * A top-level dialog that shows the fixed change-log text from LogText in one plain-text box
 * filling the window. Closing the dialog deletes it.
 */
#include "app/Uphistory.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Guarded pointer to the log window: QPointer turns null once the dialog is deleted, which its
// delete-on-close setting makes happen at each close.
QPointer<TfrmUphistory> frmUphistory;

QString TfrmUphistory::LogText() {
  // Each entry starts with its date and a two-space gap. Its further lines are indented to line up
  // under the text, and a blank line separates entries.
  return QStringLiteral(
      "2017.06.08  입고관리-검수 : 2차, 3차 매입처를 수정하면 저장되지 않던 오류 수정\n"
      "\n"
      "2017.06.05  입고관리-검수 : 2차, 3차 매입처를 입력하고 저장할 수 있도록 추가\n"
      "\n"
      "2016.08.22  재고관리 하위메뉴 : 원화가격, 외화가격, 화폐단위, 매입률, 매입가격 항목 추가\n"
      "\n"
      "2016.07.20  주문도서등록 : 등록 후 목록과 다운로드에서 가격이 0으로 나오던 오류 수정\n"
      "            입고팝업 : \"간지번호\" 항목 추가 (간지번호와 행번호가 혼동되지 않도록)\n"
      "\n"
      "2016.07.11  입고 : 간지에 다른 도서의 내용이 인쇄되는 경우가 있던 오류 수정\n"
      "\n"
      "2016.07.04  입고처리 할때 재고목록에 해당도서가 존재할 경우\n"
      "            재고목록의 재고수량에서 입고수량 만큼 minus(-)처리하도록 수정함\n"
      "            * 출고관리에서 출고처리시엔 출고일자와 수량만 업데이트 함(재고수량에는 영향을 미치지 않음)\n"
      "\n"
      "2016.07.01  주문도서등록 : 엑셀 등록 양식에 \"출판년\" 항목 추가\n"
      "            목록에서 선택한 행을 삭제할 때의 오류 수정\n"
      "\n"
      "2016.06.24  입고 : 여러 오류 수정\n"
      "\n"
      "2016.06.18  입고 : 매입처를 변경할 때 나던 오류 수정\n"
      "\n"
      "2016.06.16  재고 업로드 : 업로드 파일에 이미 재고에 있는 ISBN이 있으면\n"
      "            수량을 새로 입력할지, 업로드한 수량을 더할지 선택하도록 수정\n"
      "\n"
      "2016.06.10  주문목록, 입고 화면 : 주문수량->주문수량(종수) 으로 변경, (주문)권수 추가\n"
      "\n"
      "2016.06.07  입고 : 미입고 도서 불러오기는 검색어와 관계없이 미입고 도서를 모두 표시\n"
      "            간지 : 재고번호를 서명 아래로 이동\n"
      "\n"
      "2016.05.30  간지 : 재고에 있는 도서는 고객 아래에 \"재고번호\" 표시\n"
      "\n"
      "2016.05.25  입고 : 도서목록 검색 수정\n"
      "            출고 : ISBN 검색, 서명 검색 추가\n"
      "            재고 : 수정한 도서가 목록에 바로 나오도록 수정\n");
}

TfrmUphistory::TfrmUphistory(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("업데이트 내역"));
  // A window of its own with the usual frame buttons, shown modeless from the menu.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // Lines keep their length and scroll sideways instead of wrapping, so the indented continuation
  // lines stay aligned under their entry.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont f = Memo1->font();
  // The font grows by a quarter of its point size: a 9-point default becomes 11.25 points.
  f.setPointSizeF(f.pointSizeF() * 1.25);
  Memo1->setFont(f);
  Memo1->setPlainText(LogText());
  auto* layout = new QVBoxLayout(this);
  // No margins, so the text box fills the whole dialog.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
  resize(721, 411);
}

void TfrmUphistory::FormClose() { setAttribute(Qt::WA_DeleteOnClose); }

void TfrmUphistory::closeEvent(QCloseEvent* e) {
  // FormClose runs before the base handler, so the delete-on-close setting is in place when the
  // close is accepted.
  FormClose();
  QDialog::closeEvent(e);
}
