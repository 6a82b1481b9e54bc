/*
 * A window that reads MARC files into a grid, parses them, and stores the ticked rows in the
 * database; it also parks and restores the grid and writes export files. Every long action holds a
 * Busy guard. The outermost guard freezes actions_ and clears cancel_, and the last guard to leave
 * unfreezes them and carries out a close that was asked for meanwhile. Work loops call pump(),
 * which lets events through at the pacer's pace and reports false once FormClose has set cancel_.
 * records_ weakly points at the parsed rows so exports and uploads can refuse a file that changed
 * after loading, and stored_ remembers rows already stored from this grid so storing them again is
 * asked about first.
 */
#include "marc/import/MarcUpload.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "app/Panel.h"
#include "app/RadioGroup.h"
#include "common/Unit4.h"
#include "marc/import/MarcUploadErrors.h"
#include "marc/import/MarcUploadFiles.h"
#include "marc/import/MarcUploadGrid.h"
#include "marc/record/OwnRecordWork.h"
#include "marc/record/RecordDoor.h"
#include "marc/record/RecordMemo.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetFormat.h"
#include "platform/SheetWriter.h"
#include "platform/TextUtil.h"
#include "platform/WholeFile.h"

// A QPointer, so it reads as null once the window is destroyed.
QPointer<TfrmMarcUpload> frmMarcUpload;

using namespace MarcUpload;

namespace {

QString Now(const QString& pattern) { return FormatDateTime(pattern, Clock::now()); }

// Shows a failure kept from a run as the error it was.
void ShowFailure(const std::exception_ptr& failure) {
  // Rethrowing recovers the exception's type: a std::exception goes to the unhandled-error box
  // with its own text, and anything else goes to the unknown-failure box with no text.
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    ShowUnhandledError(e);
  } catch (...) {
    ShowUnknownFailure({});
  }
}

// A failed upload's box: the error's own box, with where the upload stopped, what went in and the
// error's text.
void ShowUploadFailure(const UploadResult& result, const QString& said) {
  // With no exception kept, only the prepared text is shown.
  if (!result.failure) {
    ShowUnknownFailure(said);
    return;
  }
  try {
    std::rethrow_exception(result.failure);
  } catch (const std::exception& e) {
    const ErrorBox box = MapError(e);
    QApplication::beep();
    // When the mapped box text is just the exception's message, only said is shown; otherwise the
    // mapped text comes first, then a blank line, then said.
    Dialogs::error(box.text == ExceptionMessage(e) ? said : box.text + QStringLiteral("\r\n\r\n") + said, box.title);
  } catch (...) {
    ShowUnknownFailure(said);
  }
}

}  // namespace

// A counting guard over busy_, so guards may nest: loadFile inside the batch loop, and MarcParcing
// inside loadFile.
class TfrmMarcUpload::Busy {
 public:
  explicit Busy(TfrmMarcUpload* w) : w_(w) {
    // Only the outermost guard clears cancel_ and switches the actions off, so a nested guard
    // never undoes a cancel asked for during the outer work.
    if (w_->busy_++ == 0) {
      w_->cancel_ = false;
      w_->commands_.off(w_->actions_);
    }
  }
  ~Busy() {
    if (--w_->busy_ > 0) return;
    w_->commands_.on();
    // The close is posted rather than called, so it runs from the event loop after the work's
    // callers have returned. By then busy_ is zero and FormClose lets it through.
    if (w_->closeWhenDone_) QTimer::singleShot(0, w_, &QWidget::close);
  }
  // A copy would decrement busy_ twice.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  TfrmMarcUpload* w_;
};

// The order matters: stored_ needs the grid, the layout needs every widget, the signals are wired
// to built widgets, and FormCreate fills the log and folder lists last.
TfrmMarcUpload::TfrmMarcUpload(QWidget* parent) : WorkWindow(parent) {
  // The error boxes of this window serve the whole program from now on.
  SetUnhandledErrorHandler(&MyException);
  setWindowTitle(QStringLiteral("마크파일 파싱/업로드"));
  resize(1592, 900);
  buildFilePicking();
  buildOptions();
  buildButtons();
  buildGrid();
  stored_ = std::make_unique<StoredRows>(AdvStringGrid1);
  buildLayout();
  wire();
  FormCreate();
}

// ---- building ----

void TfrmMarcUpload::buildFilePicking() {
  DriveComboBox1 = new QComboBox(this);
  // Each item is a drive root path, and DriveComboBox1Change opens the item's text as a folder.
  for (const QFileInfo& d : QDir::drives()) DriveComboBox1->addItem(d.absolutePath());
  DirectoryListBox1 = new QListWidget(this);
  FileListBox1 = new QListWidget(this);
  // Extended selection lets the batch run take several files at once through selectedFiles.
  FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FilterComboBox1 = new QComboBox(this);
  // The mask is kept as item data and read back by FilterComboBox1Change.
  for (const FileType& t : FileTypes()) FilterComboBox1->addItem(t.caption, t.mask);
  Edit2 = new QLineEdit(this);
  // Edit2 only changes through file clicks, the batch loop and the parked-grid suffixes, and
  // selectedPath joins it to folder_.
  Edit2->setReadOnly(true);
}

void TfrmMarcUpload::buildOptions() {
  CB_UTF8 = new QCheckBox(QStringLiteral("UTF8 형식 파일"), this);
  CB_RegnumAdd = new QCheckBox(QStringLiteral("등록번호 추가"), this);
  cb_Overwrite = new QCheckBox(QStringLiteral("중복마크 Overwrite"), this);
  CheckBox2 = new QCheckBox(QStringLiteral("일괄자동업데이트"), this);
  CheckBox1 = new QCheckBox(QStringLiteral("마크작성자 (040 Tag) 추가/변경"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setMaxLength(20);
  // The agency option is not offered in this layout.
  CheckBox1->hide();
  // Hidden and disabled, the box is never ticked, so MarcParcing never sets an agency here.
  CheckBox1->setEnabled(false);
  Edit1->hide();
  Edit1->setEnabled(false);
}

void TfrmMarcUpload::buildButtons() {
  auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
  Adv_marcfileOpen = button(QStringLiteral("마크파일불러오기"));
  AdvAutoMARCUpdate = button(QStringLiteral("일괄파일업데이트"));
  Adv_marcUpdate = button(QStringLiteral("마크업데이트"));
  AdvTmpsave = button(QStringLiteral("테이블임시저장"));
  AdvTmpopen = button(QStringLiteral("임시저장불러오기"));
  AdvDupCheck = button(QStringLiteral("복본확인"));
  AdvRowDelete = button(QStringLiteral("선택한 행 삭제"));
  AdvRowAdd = button(QStringLiteral("행 추가"));
  AdvTableClear = button(QStringLiteral("테이블 청소"));
  AdvAutoSizing = button(QStringLiteral("auto sizing"));
  advbtn_kyoYulgi_down = button(QStringLiteral("교열지 type 다운로드"));
  advbtn_mrc_down = button(QStringLiteral("Mrc   type 다운로드"));
  advbtn_error_check = button(QStringLiteral("엑셀다운로드"));
  AdvMarcApply = button(QStringLiteral("수정마크 적용"));
  Button2 = button(QStringLiteral("레코드수세기"));
  Button4 = button(QStringLiteral("StrMarc -> RawMarc "));
  Button5 = button(QStringLiteral("Copy"));
  Button7 = button(QStringLiteral("마크 Convert (Vellumo추가)"));
  AdvAutoMARCUpdate->hide();
  // The batch button appears only when CheckBox2Click turns batch mode on; the other four buttons
  // stay hidden but are still wired.
  for (QPushButton* hidden : {Button2, Button4, Button5, Button7}) hidden->hide();

  RadioGroup5 = new RadioGroup(QStringLiteral("Down파일 형태"), DownFormatItems(), this);
  // The exports cast the item index straight to DownFormat, so the items must keep the enum's
  // order.
  RadioGroup5->setItemIndex(static_cast<int>(DownFormat::Unicode));

  // What stays still while work runs: the buttons, and the choices the running work reads.
  actions_ = {Adv_marcfileOpen, AdvAutoMARCUpdate, Adv_marcUpdate,     AdvTmpsave,      AdvTmpopen,
              AdvDupCheck,      AdvRowDelete,      AdvRowAdd,          AdvTableClear,   advbtn_kyoYulgi_down,
              advbtn_mrc_down,  advbtn_error_check, AdvMarcApply,      Button2,         Button4,
              Button5,          Button7,           RadioGroup5,        DriveComboBox1,  DirectoryListBox1,
              FileListBox1,     FilterComboBox1,   CB_UTF8,            CB_RegnumAdd,    cb_Overwrite,
              CheckBox2,        CheckBox1,         Edit1};
}

void TfrmMarcUpload::buildGrid() {
  Grid* g = AdvStringGrid1 = new Grid(this);
  g->setColumns(Titles());
  // Ticks drive uploads, downloads, deletes and, in batch mode, the rows taken.
  g->setCheckColumn(true, true);
  g->setEditable(true);
  g->setSortable(true);
  // The ISBN column is treated as text, as the sheet export also asks.
  g->setTextColumns({kIsbn});
  // Rows move by their running number, which follows them.
  g->setNumberColumn(kNo);
  g->setRowsMovable(true);
  g->setColumnWidth(kCheck, 28);
  g->setColumnWidth(kNo, 48);
  g->setColumnWidth(kIsbn, 110);
  g->setColumnWidth(kGubun, 40);
  g->setColumnWidth(kTitle, 220);
  g->setColumnWidth(kAuthor, 140);
  g->setColumnWidth(kPublisher, 110);
  g->setColumnWidth(kPubYear, 64);
  g->setColumnWidth(kRawMarc, 180);
  g->setColumnWidth(kFileLen, 80);
  g->setColumnWidth(kRegNum, 90);
  actions_ << g;

  auto memo = [this](bool readOnly) {
    auto* m = new QPlainTextEdit(this);
    m->setReadOnly(readOnly);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
  };
  Memo1 = memo(false);
  // Memo1 stays hidden and is written only by Button5.
  Memo1->hide();
  // The record memo: a record pasted into it enters as typed text does, a separator inside its line.
  Memo2 = new TRecordMemo(this);
  Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Memo3 shows the tail of the process log and is refilled by reloadLog.
  Memo3 = memo(true);
  Memo4 = memo(false);

  Label1 = new QLabel(this);
  Label2 = new QLabel(this);
  Label5 = new QLabel(QStringLiteral("0"), this);
  Label8 = new QLabel(this);
  Label10 = new QLabel(this);
  LabelCounts = new QLabel(this);
  for (QLabel* l : {Label1, Label5, Label10}) l->setMinimumWidth(60);
  Label8->setMinimumWidth(90);
  Panel1 = new QLabel(this);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setAutoFillBackground(true);
  Panel1->setMinimumSize(320, 60);
  QFont big = Panel1->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  Panel1->setFont(big);
  Panel1->hide();
  AdvProgressBar1 = new QProgressBar(this);
  // A range of 0 to 1 keeps the bar as a plain bar while idle.
  AdvProgressBar1->setRange(0, 1);
  AdvProgressBar1->setValue(0);
  AdvProgressBar1->setMinimumWidth(160);
}

void TfrmMarcUpload::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };

  // Left: where the files come from, and how they are read.
  auto* left = new QVBoxLayout;
  left->addWidget(DriveComboBox1);
  left->addWidget(DirectoryListBox1, 2);
  left->addWidget(FileListBox1, 3);
  left->addWidget(FilterComboBox1);
  left->addWidget(label(QStringLiteral("파일명")));
  left->addWidget(Edit2);
  auto* options = new QGroupBox(QStringLiteral("옵션"), this);
  auto* optionLayout = new QVBoxLayout(options);
  for (QWidget* w : {static_cast<QWidget*>(CB_UTF8), static_cast<QWidget*>(CB_RegnumAdd),
                     static_cast<QWidget*>(cb_Overwrite), static_cast<QWidget*>(CheckBox2),
                     static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(Edit1)})
    optionLayout->addWidget(w);
  left->addWidget(options);
  auto* leftBox = new QWidget(this);
  leftBox->setLayout(left);
  leftBox->setFixedWidth(250);
  left->setContentsMargins(0, 0, 0, 0);

  // Right: the buttons, the state of the run, the grid and the record and log memos.
  auto* actionsRow = new QHBoxLayout;
  for (QPushButton* b : {Adv_marcfileOpen, AdvAutoMARCUpdate, Adv_marcUpdate, AdvDupCheck, AdvTmpsave, AdvTmpopen,
                         Button2, Button7})
    actionsRow->addWidget(b);
  actionsRow->addSpacing(12);
  actionsRow->addWidget(Label8);
  actionsRow->addWidget(LabelCounts);
  actionsRow->addStretch();

  auto* status = new QHBoxLayout;
  status->addWidget(Label2);
  status->addSpacing(12);
  status->addWidget(Label1);
  status->addWidget(label(QStringLiteral("진행률")));
  status->addWidget(AdvProgressBar1);
  status->addWidget(Label5);
  status->addWidget(label(QStringLiteral("진행file count ")));
  status->addWidget(Label10);
  status->addStretch();

  auto* gridRow = new QHBoxLayout;
  gridRow->addWidget(label(QStringLiteral("* Sorting : 컬럼의 타이틀을 left click, 복합 Sorting  Shift + left click ")));
  gridRow->addStretch();
  for (QPushButton* b : {AdvRowAdd, AdvRowDelete, AdvTableClear, AdvAutoSizing}) gridRow->addWidget(b);

  // The running panel stands over the middle of the grid.
  auto* gridArea = new QGridLayout;
  gridArea->addWidget(AdvStringGrid1, 0, 0);
  // Both widgets share the same cell, so the panel lies over the grid's centre.
  gridArea->addWidget(Panel1, 0, 0, Qt::AlignCenter);

  auto* view = new QGroupBox(QStringLiteral("Marc View"), this);
  auto* viewLayout = new QGridLayout(view);
  viewLayout->addWidget(Memo2, 0, 0, 1, 3);
  viewLayout->addWidget(Memo4, 0, 3);
  viewLayout->addWidget(AdvMarcApply, 1, 0);
  viewLayout->addWidget(Button4, 1, 1);
  viewLayout->addWidget(Button5, 1, 2);
  viewLayout->setColumnStretch(2, 1);
  viewLayout->setColumnStretch(3, 1);

  auto* exports = new QGroupBox(QStringLiteral("다운로드"), this);
  auto* exportLayout = new QVBoxLayout(exports);
  exportLayout->addWidget(RadioGroup5);
  for (QPushButton* b : {advbtn_kyoYulgi_down, advbtn_mrc_down, advbtn_error_check}) exportLayout->addWidget(b);
  exportLayout->addStretch();

  auto* log = new QGroupBox(QStringLiteral("작업 기록"), this);
  auto* logLayout = new QVBoxLayout(log);
  logLayout->addWidget(Memo3);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(view, 5);
  bottom->addWidget(exports, 0);
  bottom->addWidget(log, 4);

  auto* right = new QVBoxLayout;
  right->addLayout(actionsRow);
  right->addLayout(status);
  right->addLayout(gridRow);
  right->addLayout(gridArea, 3);
  right->addLayout(bottom, 2);

  auto* root = new QHBoxLayout(this);
  root->addWidget(leftBox);
  root->addLayout(right, 1);
}

void TfrmMarcUpload::wire() {
  connect(DriveComboBox1, &QComboBox::activated, this, &TfrmMarcUpload::DriveComboBox1Change);
  // Items carry the full folder path in UserRole, while their text is indented for display.
  connect(DirectoryListBox1, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { setFolder(item->data(Qt::UserRole).toString()); });
  connect(FileListBox1, &QListWidget::itemClicked, this, &TfrmMarcUpload::FileListBox1Click);
  connect(FilterComboBox1, &QComboBox::activated, this, &TfrmMarcUpload::FilterComboBox1Change);
  connect(CheckBox1, &QCheckBox::clicked, this, &TfrmMarcUpload::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::clicked, this, &TfrmMarcUpload::CheckBox2Click);
  // setText moves the cursor to the end, so the position is put back after uppercasing.
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int at = Edit1->cursorPosition();
    Edit1->setText(t.toUpper());
    Edit1->setCursorPosition(at);
  });
  connect(Adv_marcfileOpen, &QPushButton::clicked, this, &TfrmMarcUpload::Adv_marcfileOpenClick);
  connect(AdvAutoMARCUpdate, &QPushButton::clicked, this, &TfrmMarcUpload::AdvAutoMARCUpdateClick);
  connect(Button2, &QPushButton::clicked, this, &TfrmMarcUpload::Button2Click);
  connect(Adv_marcUpdate, &QPushButton::clicked, this, &TfrmMarcUpload::Adv_marcUpdateClick);
  connect(AdvDupCheck, &QPushButton::clicked, this, &TfrmMarcUpload::AdvDupCheckClick);
  connect(AdvTmpsave, &QPushButton::clicked, this, &TfrmMarcUpload::AdvTmpsaveClick);
  connect(AdvTmpopen, &QPushButton::clicked, this, &TfrmMarcUpload::AdvTmpopenClick);
  connect(advbtn_mrc_down, &QPushButton::clicked, this, &TfrmMarcUpload::advbtn_mrc_downClick);
  connect(advbtn_kyoYulgi_down, &QPushButton::clicked, this, &TfrmMarcUpload::advbtn_kyoYulgi_downClick);
  connect(advbtn_error_check, &QPushButton::clicked, this, &TfrmMarcUpload::advbtn_error_checkClick);
  connect(AdvRowAdd, &QPushButton::clicked, this, &TfrmMarcUpload::AdvRowAddClick);
  connect(AdvRowDelete, &QPushButton::clicked, this, &TfrmMarcUpload::AdvRowDeleteClick);
  connect(AdvTableClear, &QPushButton::clicked, this, &TfrmMarcUpload::AdvTableClearClick);
  connect(AdvAutoSizing, &QPushButton::clicked, this, &TfrmMarcUpload::AdvAutoSizingClick);
  connect(AdvMarcApply, &QPushButton::clicked, this, &TfrmMarcUpload::AdvMarcApplyClick);
  connect(Button4, &QPushButton::clicked, this, &TfrmMarcUpload::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TfrmMarcUpload::Button5Click);
  connect(Button7, &QPushButton::clicked, this, &TfrmMarcUpload::Button7Click);
  connect(AdvStringGrid1, &Grid::cellClicked, this, &TfrmMarcUpload::AdvStringGrid1ClickCell);
  connect(AdvStringGrid1, &Grid::cellEdited, this, &TfrmMarcUpload::AdvStringGrid1CellEdited);
}

void TfrmMarcUpload::FormCreate() {
  try {
    // If this fails, the failure is swallowed here.
    LogFile(ProcessLogPath()).ensureExists();
  } catch (const std::exception&) {
    // A program folder that cannot be written to: the first operation that logs reports it.
  }
  reloadLog();
  resetGrid();
  setFolder(QDir::currentPath());
}

// Returns whether the window may close now. While work runs, the answer is always no, and the
// close comes from Busy's last exit.
bool TfrmMarcUpload::FormClose() {
  if (!busy()) return true;
  // Either the close is already arranged or the question below is open; the dialog's own event
  // loop can deliver another close request, and it is refused without asking twice.
  if (closeWhenDone_ || askingClose_) return false;
  // Rows being stored: the user is asked first, and told afterwards which rows went in.
  if (uploading_ || batchRunning_) {
    askingClose_ = true;
    const bool stop = Dialogs::questionDefaultNo(
        QStringLiteral("마크를 저장하는 중입니다. 창을 닫으면 지금 저장 중인 묶음까지 저장하고 멈춥니다.\r\n창을 닫으시겠습니까?"));
    askingClose_ = false;
    if (!stop) return false;
  }
  // The running work stops at its next step and the window closes then.
  cancel_ = true;
  closeWhenDone_ = true;
  return false;
}

// ---- small helpers ----

void TfrmMarcUpload::resetGrid() {
  AdvStringGrid1->resetRows();
  // Zero means every row in the grid came from a complete parse.
  unreadFrom_ = 0;
}

void TfrmMarcUpload::appendLog(const QStringList& lines) {
  // A separator line follows each group of lines, and the memo is then refilled from the log's
  // tail.
  LogFile(ProcessLogPath()).append(lines + QStringList{LogSeparator()});
  reloadLog();
}

void TfrmMarcUpload::reloadLog() {
  SetMemoText(Memo3, LogFile(ProcessLogPath()).tail());
  // Scrolls to the last line so the newest entries show.
  MemoScrollLines(Memo3, 1, Memo3->blockCount());
}

void TfrmMarcUpload::setGauge(int max) {
  // A maximum of at least 1 keeps QProgressBar from showing its busy animation, which a range of 0
  // to 0 would do.
  AdvProgressBar1->setRange(0, std::max(1, max));
  AdvProgressBar1->setValue(0);
  Label5->setText(QStringLiteral("0"));
}

void TfrmMarcUpload::showProgress(int value) {
  // The bar is clamped to its maximum while the label shows the raw count.
  AdvProgressBar1->setValue(std::min(value, AdvProgressBar1->maximum()));
  Label5->setText(QString::number(value));
}

bool TfrmMarcUpload::pump(bool force) {
  // The pacer decides whether events are let through this time; force lets them through
  // regardless. The return value is what the work loops test to stop.
  if (pacer_.due(force)) ProgressPacer::pump();
  return !cancel_;
}

QStringList TfrmMarcUpload::checkedRecords(QList<int>* rowNumbers) const {
  QStringList out;
  for (int r : AdvStringGrid1->checkedRows()) {
    out << AdvStringGrid1->cell(r, kRawMarc);
    // Row numbers are one-based as the grid shows them: row index 4 is reported as 5.
    if (rowNumbers) *rowNumbers << r + 1;
  }
  return out;
}

// ---- file picking ----

void TfrmMarcUpload::setFolder(const QString& path) {
  const QFileInfo info(path);
  // A path that is not a folder leaves the current folder and lists untouched.
  if (!info.isDir()) return;
  folder_ = QDir::cleanPath(info.absoluteFilePath());
  DirectoryListBox1->clear();
  // The path from the root down to the folder, then its folders one step in.
  QStringList chain;
  // Walks up to the root, prepending each step so the root comes first: /a/b gives [/, /a, /a/b].
  // It stops at the root or when cdUp fails.
  for (QDir d(folder_);; ) {
    chain.prepend(d.absolutePath());
    if (d.isRoot() || !d.cdUp()) break;
  }
  auto add = [this](const QString& full, const QString& name, int depth) {
    auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, DirectoryListBox1);
    item->setData(Qt::UserRole, full);
    return item;
  };
  for (int i = 0; i < chain.size(); ++i) {
    // The root shows its full path because its fileName is empty; each level down is indented two
    // more spaces.
    const QString name = i == 0 ? chain[i] : QFileInfo(chain[i]).fileName();
    QListWidgetItem* item = add(chain[i], name, i);
    if (i == chain.size() - 1) {
      QFont f = item->font();
      f.setBold(true);
      item->setFont(f);
      DirectoryListBox1->setCurrentItem(item);
    }
  }
  // Subfolders go one level deeper than the current folder.
  for (const QString& sub : FoldersIn(folder_)) add(QDir(folder_).filePath(sub), sub, static_cast<int>(chain.size()));
  FilterComboBox1Change();
}

void TfrmMarcUpload::FilterComboBox1Change() {
  FileListBox1->clear();
  FileListBox1->addItems(FilesIn(folder_, FilterComboBox1->currentData().toString()));
}

void TfrmMarcUpload::DriveComboBox1Change() { setFolder(DriveComboBox1->currentText()); }

void TfrmMarcUpload::FileListBox1Click() {
  if (QListWidgetItem* item = FileListBox1->currentItem()) Edit2->setText(item->text());
}

QStringList TfrmMarcUpload::selectedFiles() const {
  QStringList out;
  for (int i = 0; i < FileListBox1->count(); ++i)
    if (FileListBox1->item(i)->isSelected()) out << FileListBox1->item(i)->text();
  return out;
}

QString TfrmMarcUpload::selectedPath() const { return folder_ + u'/' + Edit2->text(); }

void TfrmMarcUpload::CheckBox1Click() { EnableByTick(Edit1, CheckBox1->isChecked()); }

void TfrmMarcUpload::CheckBox2Click() {
  const bool batch = CheckBox2->isChecked();
  AdvAutoMARCUpdate->setVisible(batch);
  Adv_marcfileOpen->setVisible(!batch);
  Adv_marcUpdate->setVisible(!batch);
  AdvMarcApply->setVisible(!batch);
}

void TfrmMarcUpload::Button2Click() {
  Dialogs::message(QStringLiteral("전체 파일갯수 ") + QString::number(FileListBox1->count()));
  Dialogs::message(QStringLiteral("선택한 파일갯수 ") + QString::number(selectedFiles().size()));
}

// ---- loading ----

void TfrmMarcUpload::Adv_marcfileOpenClick() {
  if (busy()) return;
  // In batch mode the file is loaded without asking.
  if (!CheckBox2->isChecked()) {
    if (Trim(Edit2->text()).isEmpty()) {
      Dialogs::message(QStringLiteral("파일을 선택하시오"));
      return;
    }
    if (!Dialogs::question(QStringLiteral("====확 인==== \r\n\r\n선택 파일을 로드하시겠습니까?"))) return;
  }
  const bool loaded = loadFile(selectedPath());
  if (loaded && !cancel_ && !CheckBox2->isChecked())
    Dialogs::message(QString::number(selectedFiles().size()) + QStringLiteral(" 파일 불러오기 완료") +
                     (unreadFrom_ > 0 ? QStringLiteral("\r\n\r\n") + UnreadText(unreadFrom_) : QString()));
}

bool TfrmMarcUpload::loadFile(const QString& path) {
  Busy busy(this);
  Label2->setText(QStringLiteral("시작시간 : ") + Now(QStringLiteral("yyyy-mm-dd hh:nn")));
  Memo2->clear();
  Label1->clear();
  setGauge(1);
  Panel1->hide();
  resetGrid();
  Label8->clear();
  Panel1->setText(QStringLiteral("파일을 불러오는중...."));
  Panel1->show();
  pump(true);
  buffer_.clear();
  qsizetype unread = 0;
  const bool ok = actReported([&] {
    // buffer_ holds the file's content only while it is parsed, and it is cleared both before and
    // after.
    buffer_ = LoadMarcFile(path, CB_UTF8->isChecked());
    unread = buffer_.unreadFrom;
    Label1->setText(QString::number(buffer_.count) + QStringLiteral(" 건 "));
    resetGrid();
    setGauge(static_cast<int>(buffer_.count));
    Panel1->setText(QStringLiteral("Marc Parcing......"));
    MarcParcing();
  });
  Panel1->hide();
  buffer_.clear();
  // A parse that stopped short leaves its rows to be looked at, never to be stored.
  if (const auto records = records_.lock(); records && records->size() < records->count() && !cancel_)
    unread = unread > 0 ? std::min(unread, records->size() + 1) : records->size() + 1;
  unreadFrom_ = unread;
  if (ok && CheckBox2->isChecked()) Label8->setText(QStringLiteral("File load OK!"));
  return ok;
}

void TfrmMarcUpload::MarcParcing() {
  Busy busy(this);
  ParseOptions options;
  options.regNum = CB_RegnumAdd->isChecked();
  if (CheckBox1->isChecked()) options.agency = Trim(Edit1->text());
  // In batch mode every parsed row is taken by the upload that follows.
  const bool checked = CheckBox2->isChecked();
  Grid* g = AdvStringGrid1;
  g->clearRows();
  g->reserveRows(static_cast<int>(buffer_.count));
  // The grid receives the shared rows through appendRows, while records_ keeps only a weak pointer
  // so recordsReadable can check them later.
  auto records = std::make_shared<RecordRows>(buffer_, options);
  records_ = records;
  qsizetype shown = 0;
  // Appends only the rows parsed since the last flush.
  auto flush = [&] {
    if (records->size() == shown) return;
    g->appendRows(records, shown, records->size() - shown, checked);
    shown = records->size();
  };
  // The cleanup runs on a break or an exception as well, so rows parsed before a failure still
  // reach the grid, and an empty grid is reset.
  struct Finally {
    std::function<void()> f;
    ~Finally() { f(); }
  } cleanup{[&] {
    flush();
    if (g->rowCount() == 0) resetGrid();
    g->viewport()->update();
    Panel1->hide();
    buffer_.clear();
  }};
  int r = 0;
  while (records->parseNext()) {
    ++r;
    // The grid and gauge catch up every 2000 rows and at the last record: 4500 records flush at
    // 2000, 4000 and 4500.
    if (r - shown >= 2000 || r == buffer_.count) {
      flush();
      showProgress(r);
      if (!pump()) break;
    }
  }
  showProgress(r);
}

void TfrmMarcUpload::AdvAutoMARCUpdateClick() {
  if (busy()) return;
  const QStringList files = selectedFiles();
  const int n = static_cast<int>(files.size());
  if (n == 0) {
    Dialogs::message(QStringLiteral("파일을 선택하시오"));
    return;
  }
  if (!Dialogs::questionDefaultNo(QStringLiteral("====확 인==== \r\n\r\n선택 파일수 : ") + QString::number(n) +
                                  QStringLiteral("\r\n\r\n업데이트하시겠습니까?")))
    return;
  Busy busy(this);
  // uploadTicked and FormClose read this flag to collect messages for the end of the run and to
  // ask before closing.
  batchRunning_ = true;
  batchStopped_ = false;
  batchFailures_.clear();
  batchTotals_ = UploadResult();
  Label2->setText(QStringLiteral("시작시간 : ") + Now(QStringLiteral("yyyy-mm-dd hh:nn")));
  int k = 1;
  // Each file is removed as it starts, so what remains after a break lists the files never begun.
  QStringList notStarted = files;
  for (const QString& name : files) {
    if (cancel_) break;
    notStarted.removeFirst();
    Label10->setText(QString::number(k) + QStringLiteral(" / ") + QString::number(n));
    Memo2->clear();
    Label1->clear();
    Edit2->clear();
    setGauge(1);
    Panel1->hide();
    resetGrid();
    Edit2->setText(name);
    Label8->clear();
    const QString path = selectedPath();
    bool empty = false;
    // A file that cannot be read ends the run; a file whose first line is empty is skipped without
    // an upload and without advancing k.
    if (!actReported([&] { empty = FirstLineIsEmpty(path); })) break;
    if (empty) continue;
    // A file that cannot be read ends the run, as it ends a single load.
    if (!loadFile(path) || cancel_) break;
    const bool goOn = uploadTicked();
    // The grid is cleared between files so the next load starts empty.
    AdvTableClearClick();
    ++k;
    if (!goOn) break;
  }
  batchRunning_ = false;
  Panel1->hide();
  QString done = QString::number(n) + QStringLiteral(" 파일 업로드 완료");
  done += QStringLiteral("\r\n") + CountsText(batchTotals_);
  if (!batchFailures_.isEmpty()) done += QStringLiteral("\r\n\r\n업로드 오류:\r\n") + batchFailures_.join(QStringLiteral("\r\n"));
  if (!notStarted.isEmpty())
    done += QStringLiteral("\r\n\r\n올리지 않은 파일: ") + notStarted.join(QStringLiteral(", "));
  // The advice on how to go on is added when an upload stopped or files were left.
  if (batchStopped_ || !notStarted.isEmpty())
    done += QStringLiteral("\r\n\r\n") + GoOnText(true, cb_Overwrite->isChecked());
  Dialogs::message(done);
}

// ---- upload ----

void TfrmMarcUpload::Adv_marcUpdateClick() {
  // A press while work runs (the second click of a double click among them) does nothing.
  if (busy()) return;
  uploadTicked();
}

// Returns whether a batch run may go on. Cases where nothing was uploaded return true so the next
// file is tried.
bool TfrmMarcUpload::uploadTicked() {
  const QList<int> ticked = AdvStringGrid1->checkedRows();
  if (ticked.isEmpty()) {
    Dialogs::message(QStringLiteral("업로드 할 마크를 선택하지 않았습니다."));
    return true;
  }
  // Rows from a file that changed since loading cannot be read, and nothing is stored.
  if (!recordsReadable()) return true;
  // Rows after an incomplete parse are only for looking at, so nothing is stored while any are
  // unread.
  if (unreadFrom_ > 0) {
    // A batch run tells it at its end and goes on with the next file.
    if (batchRunning_)
      batchFailures_ << Edit2->text() + QStringLiteral(": ") + UnreadText(unreadFrom_);
    else
      Dialogs::error(UnreadText(unreadFrom_));
    return true;
  }
  // Held until the user has been told: a close asked for meanwhile comes after the last message.
  Busy busy(this);
  // choose may ask the user about the ticked rows; an empty result means nothing to store, and a
  // close asked for during the question also ends here.
  const QList<int> chosen = stored_->choose(ticked);
  if (chosen.isEmpty() || closeWhenDone_) return true;
  const QList<int> asked = stored_->among(chosen);
  // again starts true when some chosen rows were already stored from this grid.
  bool again = !asked.isEmpty();
  QList<int> rows;
  if (!chooseNotStoredTwice(chosen, asked, rows, again) || rows.isEmpty() || closeWhenDone_) return true;
  // When the user chose to store rows again, stored records are not skipped.
  const UploadResult result = MarcUpdating(rows, !again);
  const QString count = QString::number(AdvStringGrid1->rowCount());
  QStringList lines{ProcessLogLine(Clock::now(),
                                   folder_ + u'/' + Edit2->text() + QStringLiteral(", ") + QStringLiteral("1") +
                                       QStringLiteral("번째 파일, ") + count +
                                       (result.complete() ? QStringLiteral("건 Update OK ")
                                                          : QStringLiteral("건 Update Not Complete~ "))),
                    CountsText(result)};
  if (!result.error.isEmpty()) lines << QStringLiteral("오류: ") + result.error;
  if (result.cancelled) lines << QStringLiteral("중단: 창을 닫아 업로드를 멈췄습니다.");
  actReported([&] { appendLog(lines); });
  // A complete upload needs no message.
  if (result.complete()) return true;
  // Where storing again goes on in this grid is not said when the window is closing or a batch run goes
  // on; how to go on without it is.
  QString said = EndText(rows, result, !closeWhenDone_ && !batchRunning_);
  const bool stopped = result.cancelled || !result.error.isEmpty();
  if (stopped && batchRunning_) batchStopped_ = true;
  else if (stopped && closeWhenDone_) said += QStringLiteral("\r\n") + GoOnText(false, cb_Overwrite->isChecked());
  if (batchRunning_) {
    batchFailures_ << Edit2->text() + QStringLiteral(": ") + said;
  } else if (!result.error.isEmpty()) {
    ShowUploadFailure(result, said);
  } else {
    Dialogs::message(said);
  }
  // A lost connection ends a batch run: the files after it would fail the same way, or go in while
  // this one is left half stored.
  return !result.cancelled && !result.lost();
}

// out starts as every chosen row. Only rows not already asked about are looked up in the database.
// With overwrite ticked, rows with a storable ISBN are not looked up. Rows with an empty record,
// or a record the door refuses, are never stored anyway.
bool TfrmMarcUpload::chooseNotStoredTwice(const QList<int>& rows, const QList<int>& asked, QList<int>& out,
                                          bool& again) {
  out = rows;
  Grid* g = AdvStringGrid1;
  QList<int> look;
  // A row without a record, or with one the door refuses, is never stored (the upload names it as
  // failed): nothing to ask about.
  for (int r : StoredRows::Rest(rows, asked)) {
    if (cb_Overwrite->isChecked() && !MarcText::StoredIsbn(g->cell(r, kIsbn)).isEmpty()) continue;
    const QString marc = g->cell(r, kRawMarc);
    if (!Trim(marc).isEmpty() && RecordDoor::Inspect(marc, RecordDoor::Source::Made).ok()) look << r;
  }
  // Nothing to look up, so every row goes through and again keeps its value.
  if (look.isEmpty()) return true;
  SameRow::Found found;
  setGauge(static_cast<int>(look.size()));
  if (!actReported([&] {
        found = StoredRecords(
            Db(), static_cast<int>(look.size()), [&](int i) { return RowKeysOf(*g, look[i]); },
            [this](int done) {
              showProgress(done);
              return pump();
            });
      }))
    return false;
  // A cancel during the lookup stores nothing.
  if (cancel_) return false;
  QList<int> stored, unkeyed;
  // Lookup indices map back to grid rows through look.
  for (int i : found.stored()) stored << look[i];
  for (int i : found.unfindable) unkeyed << look[i];
  // Rows no key can find are asked about on their own, also when nothing else was found.
  out = StoredRows::AskAgain(rows, stored, unkeyed, StoredAgainCheck(found));
  // If rows were found stored and the user kept them all, they are stored again rather than
  // skipped.
  if (!stored.isEmpty() && out.size() == rows.size()) again = true;
  return true;
}

UploadResult TfrmMarcUpload::MarcUpdating(const QList<int>& rows, bool skipStored) {
  if (rows.isEmpty()) {
    Dialogs::message(QStringLiteral("업데이트할 마크를 선택하세요!"));
    return {};
  }
  Busy busy(this);
  uploading_ = true;
  // The guard clears the flag on every exit, including an exception from the Busy scope.
  const auto uploaded = qScopeGuard([this] { uploading_ = false; });
  setGauge(static_cast<int>(rows.size()));
  Panel1->show();
  // "Upload OK" tells of this upload only.
  if (Label8->text() == u"Upload OK") Label8->clear();
  // Rows are read from the grid by index only as the upload reaches them.
  const auto rowAt = [&](int i) { return UploadRowOf(*AdvStringGrid1, rows[i]); };
  UploadResult result;
  // Records it overwrites are followed by the station's windows that read them.
  const MarcText::OwnRecordWork work(QStringLiteral("마크파일 파싱/업로드 창"));
  try {
    result = UploadRecords(
        Db(), LoginContext, static_cast<int>(rows.size()), rowAt, cb_Overwrite->isChecked(), Clock::now().date(),
        [this](int done) {
          Panel1->setText(QString::number(done) + QStringLiteral("건 업데이트 ing..."));
          showProgress(done);
          // Progress forces events through each time, so a close request reaches FormClose while
          // rows are being stored.
          return pump(true);
        },
        500, skipStored);
  } catch (const std::exception& e) {
    // No connection at all.
    result.error = ExceptionMessage(e);
    result.failure = std::current_exception();
  }
  // What went in, or may have, is asked about before it is stored again from this grid.
  for (int i : result.storedRows()) stored_->add(rows[i]);
  for (int i : result.unknownRows()) stored_->add(rows[i]);
  // Where it stopped, as the grid numbers its rows, and what was kept.
  if (!result.error.isEmpty() && result.failedAt >= 0 && result.failedAt < rows.size())
    result.error = FailureDetail(result, rows[result.failedAt] + 1) + QStringLiteral(": ") + result.error;
  Panel1->hide();
  if (result.complete()) Label8->setText(QStringLiteral("Upload OK"));
  LabelCounts->setText(CountsText(result));
  // The totals add up across the files of a batch run and are reset when a run starts.
  batchTotals_.inserted += result.inserted;
  batchTotals_.updated += result.updated;
  batchTotals_.skipped += result.skipped;
  batchTotals_.failures.insert(batchTotals_.failures.end(), result.failures.begin(), result.failures.end());
  if (!result.error.isEmpty()) {
    try {
      // A failure here is swallowed, since the process log and the message still report the upload
      // failure.
      LogFile(ErrorLogPath(Clock::now().date())).append({ErrorLogLine(Clock::now(), Edit2->text(), result.error)});
    } catch (const std::exception&) {
      // The process log and the message still tell of the failure.
    }
  }
  return result;
}

void TfrmMarcUpload::AdvDupCheckClick() {
  if (busy()) return;
  Busy busy(this);
  Grid* g = AdvStringGrid1;
  setGauge(g->rowCount());
  SameRow::Found stored;
  std::exception_ptr failure;
  // A failed lookup leaves stored empty, so no row is coloured; the done message comes first and
  // the error box after it.
  try {
    stored = StoredRecords(
        Db(), g->rowCount(), [g](int r) { return RowKeysOf(*g, r); },
        [this](int done) {
          showProgress(done);
          return pump();
        });
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  for (int r : stored.stored()) g->setRowColor(r, QColor(Qt::yellow));
  Dialogs::message(QStringLiteral("복본 마크 확인 완료"));
  if (failure) ShowFailure(failure);
}

// ---- the parked grid ----

void TfrmMarcUpload::AdvTmpsaveClick() {
  if (busy() || !recordsReadable()) return;
  if (unreadFrom_ > 0) {
    Dialogs::error(UnreadText(unreadFrom_));
    return;
  }
  Grid* g = AdvStringGrid1;
  Rows rows;
  rows.reserve(g->rowCount());
  for (int r = 0; r < g->rowCount(); ++r) rows << g->rowTexts(r);
  // Only the first row is checked for data.
  if (rows.isEmpty() || !GridHasData(rows.mid(0, 1))) {
    Dialogs::message(QStringLiteral("저장할 데이타가 없습니다."));
    return;
  }
  // A parked grid this window showed or stored is replaced only as it saw it: one the user parked at
  // another station since is asked about, 아니오 ready. A window that never saw one saw none: a grid parked
  // at all (at another station, or before this window opened) is named and asked about first.
  QString seen = parkedSeen_.value_or(QString());
  // SaveTempGrid returns the parked state when it differs from seen, and nothing is saved then.
  // After the user agrees, seen takes that state and the save is tried again, so another change in
  // between is asked about again, this time as made meanwhile.
  for (bool seenHere = parkedSeen_.has_value();; seenHere = true) {
    std::optional<ParkedNow> meanwhile;
    if (!actReported([&] { meanwhile = SaveTempGrid(Db(), LoginContext, rows, Clock::now().date(), &seen); })) return;
    if (!meanwhile) break;
    if (!Dialogs::questionDefaultNo(seenHere ? ParkedMeanwhileText(*meanwhile) : ParkedUnseenText(*meanwhile))) return;
    seen = meanwhile->state;
  }
  // The state just saved becomes the one this window has seen.
  parkedSeen_ = seen;
  if (!actReported([&] {
        appendLog({ProcessLogLine(Clock::now(), Edit2->text() + QStringLiteral(", ") + QString::number(rows.size()) +
                                                    QStringLiteral("건 임시저장"))});
      }))
    return;
  Edit2->setText(Edit2->text() + QStringLiteral(" 임시저장"));
  Dialogs::message(QStringLiteral("임시저장 완료"));
}

void TfrmMarcUpload::AdvTmpopenClick() {
  if (busy()) return;
  Rows rows;
  QString state;
  if (!actReported([&] { rows = LoadTempGrid(Db(), LoginContext, &state); })) return;
  // The state is recorded even when nothing is parked.
  parkedSeen_ = state;
  if (rows.isEmpty()) {
    Dialogs::message(QStringLiteral("임시저장한 내용이 없습니다."));
    return;
  }
  Grid* g = AdvStringGrid1;
  g->clearRows();
  // The rows come back through the number column, and unreadFrom_ clears because these rows are
  // complete.
  g->appendRows(rows, kNo);
  unreadFrom_ = 0;
  actReported([&] {
    appendLog({ProcessLogLine(Clock::now(), QStringLiteral("임시 저장파일 불러오기") + QStringLiteral(", ") +
                                                QString::number(g->rowCount()) + QStringLiteral("건 불러오기 완료!"))});
  });
  Edit2->setText(Edit2->text() + QStringLiteral(" 임시저장파일 불러오기"));
}

// ---- exports ----

bool TfrmMarcUpload::chooseFile(const QString& filter, const QString& suffix, const QString& existsQuestion,
                                QString& path) {
  path = ChooseExportFile(folder_, filter, suffix, existsQuestion);
  // An empty path means the user cancelled.
  return !path.isEmpty();
}

bool TfrmMarcUpload::recordsReadable() {
  const auto records = records_.lock();
  // With no parsed source alive, as after loading parked rows, the grid is readable.
  if (!records || records->unchanged()) return true;
  Dialogs::error(QStringLiteral("불러온 파일이 그 뒤에 바뀌어 마크를 읽을 수 없습니다. 파일을 다시 불러오십시오."));
  return false;
}

bool TfrmMarcUpload::tickedRecords(QStringList& records, QList<int>* rowNumbers) {
  if (!recordsReadable()) return false;
  records = checkedRecords(rowNumbers);
  if (!records.isEmpty()) return true;
  Dialogs::message(QStringLiteral("다운로드 할 마크를 선택하지 않았습니다."));
  return false;
}

void TfrmMarcUpload::writeExport(const ExportBytes& out, const QString& filter, const QString& suffix,
                                 const QString& existsQuestion) {
  QString path;
  if (!chooseFile(filter, suffix, existsQuestion, path)) return;
  if (!actReported([&] { WholeFile::write(path, out.bytes); })) return;
  Dialogs::message(DownloadDoneText(out));
}

void TfrmMarcUpload::advbtn_mrc_downClick() {
  if (busy()) return;
  QStringList records;
  QList<int> rowNumbers;
  if (!tickedRecords(records, &rowNumbers)) return;
  const auto format = static_cast<DownFormat>(RadioGroup5->itemIndex());
  Dialogs::message(DownFormatMessage(format));
  ExportBytes out;
  // The row numbers let the file builder name the grid rows it reports about.
  if (!actReported([&] { out = IsoFile(records, format, rowNumbers); })) return;
  writeExport(out, QStringLiteral("Marc (*.mrc)"), QStringLiteral(".mrc"),
              QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"));
}

void TfrmMarcUpload::advbtn_kyoYulgi_downClick() {
  if (busy()) return;
  QStringList records;
  if (!tickedRecords(records)) return;
  const auto format = static_cast<DownFormat>(RadioGroup5->itemIndex());
  writeExport(EncodeText(ProofSheet(records), format), QStringLiteral("txt (*.txt)"), QStringLiteral(".txt"),
              QStringLiteral("동일한 파일이 존재합니다. 덮어쓰시겠습니까?"));
}

void TfrmMarcUpload::advbtn_error_checkClick() {
  if (busy() || !recordsReadable()) return;
  const QString name = Dialogs::saveFileName(QString(), folder_, QStringLiteral("Excel (*.xlsx)"));
  if (name.isEmpty()) return;
  const QString path = WithSuffix(name, QStringLiteral(".xlsx"));
  if (QFileInfo::exists(path) && !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?")))
    return;
  bool written = false;
  int cut = 0;
  {
    // The hourglass ends with this block, before any message box.
    HourGlass wait;
    Grid* g = AdvStringGrid1;
    QList<QStringList> rows;
    rows.reserve(g->rowCount() + 1);
    rows << Titles();
    for (int r = 0; r < g->rowCount(); ++r) rows << g->rowTexts(r);
    // cut counts the cells the sheet writer shortened.
    written = actReported([&] { cut = SheetWriter::write(path, rows, {kIsbn}); });
  }
  // A record longer than a cell holds is cut there, and the user is told how many were.
  const QString note = SheetFormat::cutCellsNote(cut);
  if (written)
    Dialogs::message(QStringLiteral("엑셀다운로드 완료") + (note.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + note));
}

// ---- rows ----

void TfrmMarcUpload::AdvRowAddClick() {
  if (busy()) return;
  Grid* g = AdvStringGrid1;
  const int at = AskNewRowPlace(g);
  // A negative place means the user cancelled.
  if (at < 0) return;
  try {
    g->insertRow(at);
    g->numberRows(kNo);
  } catch (const std::exception& e) {
    QApplication::beep();
    Dialogs::error(QStringLiteral("Row 추가 에러발생. Data확인요망-") + ExceptionMessage(e));
  }
}

void TfrmMarcUpload::AdvRowDeleteClick() {
  if (busy()) return;
  // The question comes before the check for ticked rows.
  if (!Dialogs::questionDefaultNo(QStringLiteral("선택한 행을 삭제할까요?."))) return;
  Grid* g = AdvStringGrid1;
  if (g->checkedCount() == 0) {
    Dialogs::message(QStringLiteral("삭제할 행을 선택하지 않았습니다."));
    return;
  }
  setGauge(g->rowCount() - 1);
  // From the last row up, a run of ticked rows at a time.
  for (int r = g->rowCount() - 1; r >= 0;) {
    if (!g->isChecked(r)) {
      --r;
      continue;
    }
    int first = r;
    while (first > 0 && g->isChecked(first - 1)) --first;
    g->removeRows(first, r - first + 1);
    r = first - 1;
    AdvProgressBar1->setValue(AdvProgressBar1->maximum() - std::max(0, r));
  }
  if (g->rowCount() == 0) resetGrid();
  Dialogs::message(QStringLiteral("삭제완료"));
}

// It does not check busy(), because the batch loop calls it between files.
void TfrmMarcUpload::AdvTableClearClick() {
  Memo2->clear();
  Label1->clear();
  Edit2->clear();
  Label10->clear();
  setGauge(1);
  Panel1->hide();
  resetGrid();
}

void TfrmMarcUpload::AdvAutoSizingClick() { AdvStringGrid1->resizeColumnsToContents(); }

void TfrmMarcUpload::AdvStringGrid1ClickCell(int row, int) {
  SetMemoText(Memo2, AdvStringGrid1->cell(row, kRawMarc));
}

void TfrmMarcUpload::AdvMarcApplyClick() {
  const int r = AdvStringGrid1->currentRowIndex();
  // No current row leaves the memo unapplied.
  if (r < 0) return;
  if (typedIntoRow(r, MemoText(Memo2), RecordDoor::TypedInto::Row)) Dialogs::message(QStringLiteral("수정완료!"));
}

bool TfrmMarcUpload::typedIntoRow(int r, QString typed, RecordDoor::TypedInto into) {
  // A "%" that more of its field follows is data or the field's end as the clerk says, never dropped unasked.
  if (!RecordDoor::AgreedToPercentInside(typed, QStringLiteral("%1행").arg(r + 1), into)) return false;
  // What the clerk typed enters as the door lets a typed record in: the row never holds a record that
  // the upload would store with a separator inside a field or without a field.
  const RecordDoor::Inspection found = RecordDoor::Inspect(typed, RecordDoor::Source::Typed);
  if (!found.ok()) {
    Dialogs::message(RecordDoor::RefusedText(found, QStringLiteral("%1행").arg(r + 1),
                                             QStringLiteral("적용하지 않았습니다. 행의 마크는 그대로입니다.")));
    return false;
  }
  AdvStringGrid1->setCell(r, kRawMarc, found.text);
  // The columns the upload stores follow the record, by the rule of every writer of MARCTEXT.
  const MarcText::Columns c = MarcText::ColumnsOfRecord(found.text);
  // The six values fill the columns from kIsbn onward in grid order: ISBN, kind, title, author,
  // publisher, year.
  AdvStringGrid1->setCells(r, kIsbn, {c.isbn, c.nationalClass, c.title, c.author, c.publisher, c.pubyear});
  return true;
}

void TfrmMarcUpload::AdvStringGrid1CellEdited(int row, int col) {
  if (col != kRawMarc) return;
  // A record typed into its cell is taken as one typed into the memo; refused, the cell keeps its record.
  if (!typedIntoRow(row, AdvStringGrid1->cell(row, kRawMarc), RecordDoor::TypedInto::Cell))
    AdvStringGrid1->setCell(row, kRawMarc, AdvStringGrid1->textBeforeEdit());
}

void TfrmMarcUpload::Button4Click() {
  const TMARC r(MemoText(Memo4));
  // Shows the trimmed 040 $a of the record in Memo4, then writes that record's raw form into
  // Memo2.
  Dialogs::message(Trim(r.GetTagItem(QStringLiteral("040"), QStringLiteral("a"), false)));
  SetMemoText(Memo2, r.RawMarc());
}

void TfrmMarcUpload::Button5Click() { Memo1->setPlainText(Memo2->toPlainText()); }

void TfrmMarcUpload::Button7Click() {
  if (busy()) return;
  Busy busy(this);
  // The rows without a kind: the only ones the command has ever selected.
  const QString gubun;
  actReported([&] {
    // The count is shown before converting and sets the gauge range; a failure in either call is
    // reported by actReported.
    const int count = CountConvertRows(Db(), gubun);
    Dialogs::message(QStringLiteral("업데이트 예정 ") + QString::number(count) + QStringLiteral(" 건"));
    setGauge(count);
    ConvertMarcFileRows(Db(), gubun, [this](int k) {
      showProgress(k);
      return pump();
    });
  });
}
