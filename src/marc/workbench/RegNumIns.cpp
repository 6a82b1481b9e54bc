/*
 * Loads a worksheet of registration numbers, acquisition numbers, prices and shelf marks into its
 * own grid, then writes them into the records of the work bench page that is showing. The three
 * rows of tag, indicator and code boxes give TRegNumEdits::Settings. LoadSheet fills the grid and
 * sets loaded_, the number of grid rows that Button2Click may apply, so a failed or empty load
 * applies nothing. Button2Click pairs each grid row with a bench row by ISBN, edits that row's
 * record through TBenchWrite, and changes the grid row's mark from "X" to "O"; rows still marked
 * "X" are counted as missing at the end.
 */
#include "marc/workbench/RegNumIns.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/BatchRun.h"
#include "app/FormUtil.h"
#include "app/ProgressPacer.h"
#include "marc/record/RecordLines.h"
#include "marc/workbench/BatchPass.h"
#include "marc/workbench/RecordRows.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"

// The open form, if any; the QPointer turns null once the window is destroyed.
QPointer<TfrmRegNumIns> frmRegNumIns;

namespace {

// "b" comes first and stands for a blank indicator (see TRegNumEdits::Indicator). The box is
// editable, so other characters may be typed, and only the first one counts.
QComboBox* IndicatorBox(QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setEditable(true);
  c->addItems({QStringLiteral("b"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
               QStringLiteral("9")});
  c->setMaximumWidth(56);
  return c;
}

QLineEdit* TagBox(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(3);
  e->setMaximumWidth(56);
  return e;
}

QLineEdit* CodeBox(QWidget* parent, const QString& start) {
  auto* e = new QLineEdit(start, parent);
  e->setMaxLength(1);
  e->setMaximumWidth(36);
  // The code is a lower-case letter whatever the user types.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    if (t != t.toLower()) e->setText(t.toLower());
  });
  return e;
}

}  // namespace

// FormCreate runs after build, since it sets boxes that build creates.
TfrmRegNumIns::TfrmRegNumIns(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("등록번호, 수서번호, 가격정보, 별치기호 자동 삽입"));
  build();
  wire();
  resize(792, 432);
  FormCreate();
}

void TfrmRegNumIns::build() {
  Edit1 = TagBox(this);
  Edit2 = TagBox(this);
  Edit3 = TagBox(this);
  Com_ind1 = IndicatorBox(this);
  Com_ind2 = IndicatorBox(this);
  Com_ind3 = IndicatorBox(this);
  Com_ind4 = IndicatorBox(this);
  Com_ind5 = IndicatorBox(this);
  Com_ind6 = IndicatorBox(this);
  // The registration number starts with code l and the shelf mark with f. The acquisition code
  // starts empty, which Check rejects unless its tag is empty or 001.
  TsubTag1 = CodeBox(this, QStringLiteral("l"));
  TsubTag2 = CodeBox(this, QString());
  TsubTag3 = CodeBox(this, QStringLiteral("f"));

  auto* tags = new QGridLayout;
  tags->setHorizontalSpacing(6);
  const struct {
    const char* caption;
    QLineEdit* tag;
    QComboBox *i1, *i2;
    QLineEdit* code;
  } items[] = {{"등록번호(049)", Edit1, Com_ind1, Com_ind2, TsubTag1},
               {"수서번호(049)", Edit2, Com_ind3, Com_ind4, TsubTag2},
               {"별치기호(049)", Edit3, Com_ind5, Com_ind6, TsubTag3}};
  for (int r = 0; r < 3; ++r) {
    tags->addWidget(new QLabel(QString::fromUtf8(items[r].caption), this), r, 0);
    tags->addWidget(items[r].tag, r, 1);
    tags->addWidget(new QLabel(QStringLiteral("지시기호"), this), r, 2);
    tags->addWidget(items[r].i1, r, 3);
    tags->addWidget(items[r].i2, r, 4);
    tags->addWidget(new QLabel(QStringLiteral("sub Tag"), this), r, 5);
    tags->addWidget(items[r].code, r, 6);
  }
  tags->setColumnStretch(7, 1);

  auto* note1 = new QLabel(QStringLiteral("등록번호 또는 수서번호  Tag 입력칸이 공백이면 해당 Tag는 입력되지 않습니다."), this);
  auto* note2 = new QLabel(
      QStringLiteral("주의:엑셀의 가격과 등록번호 수서번호는 텍스트타입으로 저장하셔야 합니다. 가격앞의 화폐기호확인"), this);
  note2->setStyleSheet(QStringLiteral("color: #C00000;"));
  for (QLabel* n : {note1, note2}) n->setWordWrap(true);

  Button1 = new QPushButton(QStringLiteral("엑셀불러오기"), this);
  Button2 = new QPushButton(QStringLiteral("MARC 삽입"), this);
  for (QPushButton* b : {Button1, Button2}) b->setMinimumSize(110, 32);

  // Eight columns: the worksheet's A to G and a done mark, which is "X" when loaded and "O" once
  // applied.
  AdvColumnGrid1 = new Grid(this);
  AdvColumnGrid1->setColumns({QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("도서명"), QStringLiteral("수서번호"),
                              QStringLiteral("가격"), QStringLiteral("등록번호"), QStringLiteral("별치기호"),
                              QStringLiteral("처리여부")});
  AdvColumnGrid1->setTextColumns({kIsbn, kAcq, kPrice, kReg});
  const int widths[] = {40, 110, 200, 80, 70, 90, 60, 60};
  for (int c = 0; c < 8; ++c) AdvColumnGrid1->setColumnWidth(c, widths[c]);
  AdvColumnGrid1->resetRows();

  Label3 = new QLabel(this);
  Label12 = new QLabel(this);
  Gauge1 = new QProgressBar(this);
  Gauge1->setValue(0);

  auto* counts = new QHBoxLayout;
  counts->addWidget(new QLabel(QStringLiteral("전체건수"), this));
  counts->addWidget(Label3);
  counts->addSpacing(16);
  counts->addWidget(new QLabel(QStringLiteral("누락건수"), this));
  counts->addWidget(Label12);
  counts->addSpacing(16);
  counts->addWidget(Gauge1, 1);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch();

  auto* top = new QHBoxLayout;
  top->addLayout(tags, 1);
  top->addLayout(buttons);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(8, 8, 8, 8);
  v->addLayout(top);
  v->addWidget(note1);
  v->addWidget(note2);
  v->addWidget(AdvColumnGrid1, 1);
  v->addLayout(counts);

  AdvPanel1 = new QLabel(QStringLiteral("처리중입니다....."), this);
  AdvPanel1->setAlignment(Qt::AlignCenter);
  AdvPanel1->setStyleSheet(QStringLiteral("QLabel { background-color: #FFFFFF; color: #000000; border: 1px solid #808080; }"));
  AdvPanel1->resize(240, 64);
  AdvPanel1->hide();
}

void TfrmRegNumIns::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmRegNumIns::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmRegNumIns::Button2Click);
}

// Index 0 is "b", so every indicator starts as a blank.
void TfrmRegNumIns::FormCreate() {
  for (QComboBox* c : {Com_ind1, Com_ind2, Com_ind3, Com_ind4, Com_ind5, Com_ind6}) c->setCurrentIndex(0);
}

// The subfield code is the code box's first character, lower-cased; the tag is taken trimmed, and
// its length is left to Check.
TRegNumEdits::Settings TfrmRegNumIns::settings() const {
  const auto item = [](const QLineEdit* tag, const QLineEdit* code, const QComboBox* i1, const QComboBox* i2) {
    TRegNumEdits::Item it;
    it.tag = Trim(tag->text());
    it.code = Trim(code->text()).toLower().left(1);
    it.ind1 = TRegNumEdits::Indicator(i1->currentText());
    it.ind2 = TRegNumEdits::Indicator(i2->currentText());
    return it;
  };
  TRegNumEdits::Settings s;
  s.reg = item(Edit1, TsubTag1, Com_ind1, Com_ind2);
  s.acq = item(Edit2, TsubTag2, Com_ind3, Com_ind4);
  s.shelf = item(Edit3, TsubTag3, Com_ind5, Com_ind6);
  return s;
}

void TfrmRegNumIns::Button1Click() {
  const QString fileName = Dialogs::openFileName(QString(), QString(), QStringLiteral("Excel (*.xls *.xlsx);;All (*.*)"));
  if (fileName.isEmpty()) return;
  LoadSheet(fileName);
}

bool TfrmRegNumIns::LoadSheet(const QString& fileName) {
  // Nothing of the worksheet shown before stays to be applied, whether this one loads or not.
  AdvColumnGrid1->resetRows();
  // loaded_ stays 0 unless the read succeeds, so a failed load leaves nothing for Button2Click to
  // apply.
  loaded_ = 0;
  Label3->setText(QStringLiteral("0"));
  Label12->clear();
  QList<TRegNumEdits::SheetRow> rows;
  {
    HourGlass wait;
    // The processing panel is centred on the window and repainted at once, because the read runs
    // before the event loop could paint it.
    AdvPanel1->move((width() - AdvPanel1->width()) / 2, (height() - AdvPanel1->height()) / 2);
    AdvPanel1->show();
    AdvPanel1->raise();
    AdvPanel1->repaint();
    ProgressPacer pacer;
    try {
      rows = ReadRegNumSheet(fileName, [&](int done, int total) {
        // The pacer limits the repaints, and done == total forces the last one. The range is at
        // least 1, because a range of 0 to 0 makes a QProgressBar show a busy indicator.
        if (!pacer.due(done == total)) return;
        Gauge1->setRange(0, std::max(total, 1));
        Gauge1->setValue(done);
        Gauge1->repaint();
      });
    } catch (const AppError& e) {
      // A failed read leaves the grid empty and loaded_ at 0, and returns false.
      AdvPanel1->hide();
      Dialogs::message(SheetCancelMessage(e.message()));
      return false;
    }
    AdvPanel1->hide();
  }
  Rows cells;
  cells.reserve(rows.size());
  for (const TRegNumEdits::SheetRow& r : rows)
    cells.push_back({r.no, r.isbn, r.title, r.acq, r.price, r.reg, r.shelf, QStringLiteral("X")});
  AdvColumnGrid1->clearRows();
  AdvColumnGrid1->appendRows(cells);
  // With no data rows the grid is reset, so it shows one empty row while loaded_ stays 0.
  if (AdvColumnGrid1->rowCount() == 0) AdvColumnGrid1->resetRows();
  loaded_ = static_cast<int>(rows.size());
  Label3->setText(QString::number(rows.size()));
  Label12->clear();
  Gauge1->setRange(0, std::max<int>(rows.size(), 1));
  Gauge1->setValue(rows.size());
  return true;
}

// "작업완료" leads only when the tally is complete; otherwise the counts lead. Each further part (the
// unpaired rows, the skipped empty ISBNs, a stop, an error) follows after a blank line.
QString TfrmRegNumIns::endText(const BatchTally& t, const QStringList& unpaired, int emptyIsbn) const {
  QString text = t.complete() ? QStringLiteral("작업완료") : QString();
  const auto add = [&text](const QString& part) { text += (text.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + part; };
  if (!t.complete()) add(TBatchPass::CountsText(t));
  if (!unpaired.isEmpty())
    add(QStringLiteral("마크를 찾지 못한 엑셀 행 %1건:\r\n").arg(unpaired.size()) + TBatchPass::FirstLines(unpaired));
  if (emptyIsbn > 0) add(QStringLiteral("ISBN이 비어 있는 엑셀 행 %1건은 넣지 않았습니다.").arg(emptyIsbn));
  if (t.stopped) add(BatchRun::StoppedText(t));
  if (!t.error.isEmpty()) add(BatchRun::ErrorText(t));
  return text;
}

void TfrmRegNumIns::Button2Click() {
  TRecordBench* bench = RecordBench();
  TRecordRows* rows = bench ? bench->ActiveRecordGrid() : nullptr;
  if (!rows) {
    Dialogs::message(TBatchPass::NoBenchText());
    return;
  }
  const TRegNumEdits::Settings s = settings();
  const QString message = TRegNumEdits::Check(s);
  if (!message.isEmpty()) {
    Dialogs::message(message);
    return;
  }
  if (!Dialogs::questionOkCancel(QStringLiteral("적용하시겠습니까?\n셀이 빈칸일경우 공백은 업데이트되지 않습니다.")))
    return;

  // A worksheet with only its title row has no data row, even though the grid shows one empty row.
  const int sheetRows = loaded_;
  const TRegNumEdits edits(s);
  QStringList unpaired;
  int emptyIsbn = 0;
  TBenchWrite out(BenchWidget(bench), rows);
  BatchRun batch(this);
  batch.overlay().progressBar(Gauge1).onProgress([&](int) { out.repaint(); });
  batch.run(
      sheetRows,
      [&](BatchRun& b) {
        // The ISBN index is built once from the bench rows' ISBN column before the pass. The
        // writes below change the records and the registration-number cell, not that column.
        QStringList isbns;
        isbns.reserve(rows->rowCount());
        for (int r = 0; r < rows->rowCount(); ++r) isbns << rows->cell(r, Bench::kIsbn);
        const TIsbnRows index(isbns);
        for (int i = 0; i < sheetRows; ++i) {
          b.row(i);
          out.checkOpen();
          TRegNumEdits::SheetRow sheet;
          // The values come from this form's grid as it stands, not from the worksheet file.
          sheet.isbn = AdvColumnGrid1->cell(i, kIsbn);
          sheet.acq = AdvColumnGrid1->cell(i, kAcq);
          sheet.price = AdvColumnGrid1->cell(i, kPrice);
          sheet.reg = AdvColumnGrid1->cell(i, kReg);
          sheet.shelf = AdvColumnGrid1->cell(i, kShelf);
          // A copy without an ISBN pairs with no record, not with the first record lacking one.
          if (sheet.isbn.isEmpty()) {
            ++emptyIsbn;
            continue;
          }
          // Only the first bench row with the ISBN is edited. When several worksheet rows share an
          // ISBN, they all write into that one row, each over the one before.
          const int r = index.find(sheet.isbn);
          if (r < 0) {
            // Rows are named from 1, as the grid shows them.
            unpaired << QStringLiteral("%1행 (no %2, ISBN %3)").arg(i + 1).arg(AdvColumnGrid1->cell(i, kNo), sheet.isbn);
            continue;
          }
          QStringList lines = MarcLines::Split(rows->record(r));
          // The registration-number cell takes the trimmed worksheet value only when apply wrote
          // that value into the record.
          if (edits.apply(lines, sheet)) rows->setCell(r, Bench::kRegNo, Trim(sheet.reg));
          out.write(r, MarcLines::Join(lines));
          AdvColumnGrid1->setCell(i, kDone, QStringLiteral("O"));
          b.done();
        }
      },
      [&](const BatchTally& t) {
        out.showMemo();
        // Rows still marked "X" are those skipped for an empty ISBN, those left unpaired, and
        // those not reached after a stop or an error.
        int missing = 0;
        for (int i = 0; i < sheetRows; ++i)
          if (AdvColumnGrid1->cell(i, kDone) == u"X") ++missing;
        Label12->setText(QString::number(missing));
        return endText(t, unpaired, emptyIsbn);
      });
}
