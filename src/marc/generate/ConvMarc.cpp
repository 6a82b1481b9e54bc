/*
 * Converts uploaded bibliographic rows into stored records. A mode button or the file list fills a
 * Selection, and convert shows that selection's statements and row count. It then gathers Options
 * from the controls and hands the work to ConvMarc::Run inside a BatchRun that reports progress.
 * The hooks and the closing summary both read and write one Result for the counts. When a run ends
 * normally, or after a stop was requested, the last row number read is written to the ini file,
 * and the incremental mode reads it back as its lower bound.
 */
#include "marc/generate/ConvMarc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include "app/BatchRun.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/Panel.h"
#include "marc/record/OwnRecordWork.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

QPointer<TfrmConvMarc> frmConvMarc;

using namespace ConvMarc;

namespace {
// Shown in Edit4 only when the summary finds the run clean; any other end shows the counts
// instead.
const QString kDone = QStringLiteral(" Complite update~~ ");

// Builds a time of day from midnight plus the elapsed milliseconds, so the result reads as hours,
// minutes and seconds: for example, 3723000 ms gives 01:02:03.
QString Elapsed(const QElapsedTimer& t) { return QTime(0, 0).addMSecs(static_cast<int>(t.elapsed())).toString(QStringLiteral("HH:mm:ss")); }
}  // namespace

TfrmConvMarc::TfrmConvMarc(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("서지데이타를 Marc로 변환"));
  resize(494, 628);
  buildControls();
  buildLayout();
  wire();
  FormCreate();
}

void TfrmConvMarc::buildControls() {
  auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
  allConv = button(QStringLiteral("전체변환"));
  incConv = button(QStringLiteral("증분변환"));
  partConv = button(QStringLiteral("ibno 부분변환"));
  dateConv = button(QStringLiteral("도서등록일자변환"));
  matching = button(QStringLiteral("데이타 일치변환"));
  // What this mode should convert was never settled: its statements count stored records, not rows.
  matching->setEnabled(false);
  Button1 = button(QStringLiteral("Marc 변환"));

  cb_NationGubun = new QComboBox(this);
  cb_NationGubun->addItems(GroupNames());
  cb_MarcType = new QComboBox(this);
  cb_MarcType->addItems({QStringLiteral("KORMARC"), QStringLiteral("USMARC")});
  Author_code_combo = new QComboBox(this);
  Author_code_combo->addItem(QStringLiteral("이재철 5표"));

  ck_040tag = new QCheckBox(QStringLiteral("마크작성자 (040 Tag) 추가"), this);
  cb_Overwrite = new QCheckBox(QStringLiteral("중복마크 Overwrite"), this);
  auto edit = [this] { return new QLineEdit(this); };
  Edit1 = edit();
  Edit2 = edit();
  Edit3 = edit();
  Edit4 = edit();
  Edit5 = edit();
  Edit6 = edit();
  // Edit3 and Edit4 are written only by convert, with the elapsed time and the end of the run.
  Edit3->setReadOnly(true);
  Edit4->setReadOnly(true);
  // Skip count starts at 0, so by default no row is passed over for its position.
  Edit5->setText(QStringLiteral("0"));
  UpperCaseInput(Edit6);
  DateTimePicker1 = NewDatePicker(this);
  DateTimePicker2 = NewDatePicker(this);
  ListBox1 = new QListWidget(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Label8 = new QLabel(QStringLiteral("선택한 파일목록데이타를 마크로 전환"), this);
  Label18 = new QLabel(QStringLiteral("040 tag에 원하는 업체코드를 입력해주세요."), this);
  StatusPanel0 = new QLabel(this);
  StatusPanel1 = new QLabel(this);
}

void TfrmConvMarc::buildLayout() {
  auto label = [this](const QString& t) { return new QLabel(t, this); };
  auto* modes = new QGridLayout;
  modes->addWidget(allConv, 0, 0);
  modes->addWidget(incConv, 0, 1);
  modes->addWidget(partConv, 0, 2);
  modes->addWidget(dateConv, 1, 0);
  modes->addWidget(matching, 1, 1);

  auto* settings = new QGridLayout;
  settings->addWidget(label(QStringLiteral("선택")), 0, 0);
  settings->addWidget(cb_NationGubun, 0, 1);
  settings->addWidget(label(QStringLiteral("마크형식")), 0, 2);
  settings->addWidget(cb_MarcType, 0, 3);
  settings->addWidget(label(QStringLiteral("ibno")), 1, 0);
  auto* range = new QHBoxLayout;
  range->addWidget(Edit1);
  range->addWidget(label(QStringLiteral("~")));
  range->addWidget(Edit2);
  settings->addLayout(range, 1, 1, 1, 3);
  settings->addWidget(label(QStringLiteral("등록일")), 2, 0);
  auto* dates = new QHBoxLayout;
  dates->addWidget(DateTimePicker1);
  dates->addWidget(label(QStringLiteral("~")));
  dates->addWidget(DateTimePicker2);
  dates->addStretch();
  settings->addLayout(dates, 2, 1, 1, 3);
  settings->addWidget(label(QStringLiteral("skip count")), 3, 0);
  settings->addWidget(Edit5, 3, 1);
  settings->addWidget(label(QStringLiteral("저자기호")), 3, 2);
  settings->addWidget(Author_code_combo, 3, 3);

  auto* agency = new QGridLayout;
  agency->addWidget(ck_040tag, 0, 0);
  agency->addWidget(Edit6, 0, 1);
  agency->addWidget(Label18, 1, 0, 1, 2);

  auto* files = new QGroupBox(QStringLiteral("업데이트 된 파일 목록"), this);
  auto* fileBox = new QVBoxLayout(files);
  fileBox->addWidget(ListBox1);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(Label8, 1);
  fileRow->addWidget(cb_Overwrite);
  fileRow->addWidget(Button1);
  fileBox->addLayout(fileRow);

  auto* ends = new QHBoxLayout;
  ends->addWidget(Edit3);
  ends->addWidget(Edit4);

  auto* status = new QHBoxLayout;
  // The two status panels keep fixed widths; the spare panel takes the remaining width.
  for (auto [panel, width] : {std::pair{StatusPanel0, 130}, std::pair{StatusPanel1, 200}}) {
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedWidth(width);
    status->addWidget(panel);
  }
  auto* spare = new QLabel(this);
  spare->setFrameShape(QFrame::StyledPanel);
  status->addWidget(spare, 1);

  auto* main = new QVBoxLayout(this);
  main->addLayout(modes);
  main->addLayout(settings);
  main->addLayout(agency);
  main->addWidget(files, 1);
  // The memo that collects the log gets twice the stretch of the file list box.
  main->addWidget(Memo1, 2);
  main->addLayout(ends);
  main->addLayout(status);
}

void TfrmConvMarc::wire() {
  connect(ck_040tag, &QCheckBox::clicked, this, [this] { ck_040tagClick(); });
  // The four mode buttons share one handler and pass their own pointer, which allConvClick uses to
  // choose the mode; matching is left unconnected.
  for (QPushButton* b : {allConv, incConv, partConv, dateConv})
    connect(b, &QPushButton::clicked, this, [this, b] { actReported([&] { allConvClick(b); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { actReported([&] { Button1Click(); }); });
}

void TfrmConvMarc::FormCreate() {
  DateTimePicker1->setDate(Clock::now().date());
  DateTimePicker2->setDate(Clock::now().date());
  // Brings Edit6's enabled state and colour in line with the checkbox's initial state.
  ck_040tagClick();
  actReported([&] { fillFileList(); });
}

void TfrmConvMarc::fillFileList() {
  ListBox1->clear();
  ListBox1->addItems(UploadFileNames(Db()));
}

void TfrmConvMarc::mousePressEvent(QMouseEvent* e) {
  // A click on the free surface lists the upload files again (a new upload shows up).
  if (!BatchRun::runningOn(this) && e->button() == Qt::LeftButton) actReported([&] { fillFileList(); });
  WorkWindow::mousePressEvent(e);
}

void TfrmConvMarc::ck_040tagClick() {
  const bool on = ck_040tag->isChecked();
  Edit6->setEnabled(on);
  // A grey background marks the agency code as unused while the 040 tag is off.
  Edit6->setStyleSheet(on ? QStringLiteral("QLineEdit { background: white; }") : QStringLiteral("QLineEdit { background: #d4d4d4; }"));
  if (on) Edit6->setFocus();
}

void TfrmConvMarc::IndexLog(const QString& ALog) {
  Memo1->appendPlainText(Clock::now().toString(QStringLiteral("HH:mm:ss-dd/MM:")) + QStringLiteral(" [log] ") + ALog);
}

void TfrmConvMarc::allConvClick(QPushButton* sender) {
  // Checked before any mode question, so no run starts with an empty agency code while the 040 tag
  // is requested.
  if (ck_040tag->isChecked() && Trim(Edit6->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("040 Tag를 추가 또는 수정할 경우 반드시 작성기관코드을 넣어주세요."));
    Edit6->setFocus();
    return;
  }
  // Group, from and to are filled for every mode, but the condition builder uses from and to only
  // in the range mode.
  Selection s;
  s.group = cb_NationGubun->currentIndex();
  s.from = Trim(Edit1->text());
  s.to = Trim(Edit2->text());
  if (sender == allConv) {
    if (!Dialogs::question(QStringLiteral("전체 데이타 변환작업하실 건가요?"))) return;
    s.mode = Mode::All;
  } else if (sender == incConv) {
    if (!Dialogs::question(QStringLiteral("증분 데이타 변환작업하실 건가요?"))) return;
    s.mode = Mode::Incremental;
    // This is the row number the previous run's finish wrote, so an incremental run starts right
    // after the last row that run read.
    s.lastNo = ReadIni(QStringLiteral("CATALOG"), QStringLiteral("LASTNO"), QString());
    if (s.lastNo.isEmpty()) {
      Dialogs::message(QStringLiteral("최종 ibno가 없습니다. 확인바람"));
      return;
    }
    Dialogs::message(QStringLiteral(" WHERE BNO > ") + s.lastNo);
  } else if (sender == partConv) {
    if (!Dialogs::question(QStringLiteral("부분 데이타 변환작업하실 건가요?"))) return;
    s.mode = Mode::Range;
    // Refused only when both ends are empty; one filled end is enough to go on.
    if (s.from.isEmpty() && s.to.isEmpty()) {
      Dialogs::message(QStringLiteral("검색할 서지정보의 bno 를 입력하세요.."));
      Edit1->setFocus();
      return;
    }
  } else if (sender == dateConv) {
    if (!Dialogs::question(QStringLiteral("등록일 기준 부분 데이타 변환작업하실 건가요?"))) return;
    s.mode = Mode::UploadDate;
    s.firstDay = DateTimePicker1->date();
    s.lastDay = DateTimePicker2->date();
    const QString d1 = s.firstDay.toString(QStringLiteral("yyyy-MM-dd")), d2 = s.lastDay.toString(QStringLiteral("yyyy-MM-dd"));
    if (!Dialogs::question(QStringLiteral("시작일 ") + d1 + QStringLiteral(" 종료일 ") + d2 + QStringLiteral(" 이 맞습니까?"))) return;
  } else {
    return;
  }
  convert(s);
}

void TfrmConvMarc::Button1Click() {
  // Needs both a current item and its selection, because a current item alone may be unselected.
  if (!ListBox1->currentItem() || !ListBox1->currentItem()->isSelected()) {
    Dialogs::message(QStringLiteral("파일명을 선택하세요!"));
    return;
  }
  if (!Dialogs::question(QStringLiteral("선택한 파일명으로 업로드한 데이타를 마크로 변환합니다.\n맞습니까?"))) return;
  Selection s;
  s.mode = Mode::File;
  s.group = cb_NationGubun->currentIndex();
  s.fileName = ListBox1->currentItem()->text();
  convert(s);
}

void TfrmConvMarc::convert(const Selection& s) {
  SqlConnection& db = Db();
  Edit3->clear();
  Edit4->clear();
  Memo1->clear();
  QElapsedTimer clock;
  clock.start();
  int total = 0;
  Options o;
  // Everything before the batch happens here: the largest record number, the shown statements, the
  // row count and the options. A failure blanks the status and rethrows before anything is stored.
  try {
    const qint64 top = LargestNo(db);
    if (s.mode == Mode::File) Dialogs::message(QString::number(top));
    Dialogs::message(QStringLiteral("현재 마크데이타의 최고값 ") + QString::number(top));
    if (s.mode == Mode::File) {
      Dialogs::message(QStringLiteral("3"));
      Dialogs::message(QStringLiteral("test ") + ShownCountStatement(s));
    } else if (s.mode == Mode::UploadDate) {
      Dialogs::message(QStringLiteral("test ") + ShownCountStatement(s));
    }
    total = CountRows(db, s);
    if (s.mode == Mode::Range || s.mode == Mode::UploadDate || s.mode == Mode::File) Dialogs::message(QString::number(total));
    Dialogs::message(ShownRowStatement(s));
    o.build.marcType = cb_MarcType->currentIndex();
    o.build.agencyLine = ck_040tag->isChecked();
    o.build.agency = Edit6->text();
    // Overwriting applies only to the by-file mode; in the other modes a stored ISBN is always
    // counted as a duplicate.
    o.overwrite = s.mode == Mode::File && cb_Overwrite->isChecked();
    o.office = LoginContext.OfficeCode;
    // A negative skip count becomes 0.
    o.skip = std::max(0, CellInt(Trim(Edit5->text()), QStringLiteral("skip count")));
  } catch (...) {
    Edit4->setText(QStringLiteral("작업이 오류로 멈췄습니다."));
    // No row was made: the counts of an earlier run do not stand for this one.
    StatusPanel0->setText(QStringLiteral("Maked   %1 ").arg(0));
    StatusPanel1->clear();
    throw;
  }

  Result result;
  StatusPanel0->setText(QStringLiteral("Maked   %1 ").arg(0));
  // Shared by the batch's progress callback and the end of the run, so both show the same Result.
  const auto showCounts = [&](int seen) {
    StatusPanel0->setText(QStringLiteral("Maked   %1 ").arg(result.made()));
    StatusPanel1->setText(QStringLiteral("Processing %1 of %2 ").arg(seen).arg(total));
  };
  BatchRun batch(this);
  batch.onProgress(showCounts);
  // Records it overwrites are followed by the station's windows that read them.
  const MarcText::OwnRecordWork work(QStringLiteral("서지데이타를 Marc로 변환 창"));
  batch.run(
      total,
      [&](BatchRun& b) {
        Hooks hooks;
        hooks.message = [](const QString& text) { Dialogs::message(text); };
        hooks.failed = [this](const Failure& f) { IndexLog(QStringLiteral("BNO %1: %2").arg(f.bno, f.reason)); };
        // The run's seen count starts at 1, so the batch gets the zero-based row; every 3000th row
        // also refreshes the elapsed time.
        hooks.begin = [&](int seen, const QString&) {
          b.row(seen - 1);
          if (seen % 3000 == 0) Edit3->setText(QStringLiteral("Elapsed Time ") + Elapsed(clock));
        };
        const auto finish = [&] {
          showCounts(result.seen);
          // The last row number read is saved even when some rows failed or were skipped, so an
          // incremental run never reads them again.
          WriteIni(QStringLiteral("CATALOG"), QStringLiteral("LASTNO"), result.lastBno);
          IndexLog(QStringLiteral("Elapsed Time ") + Elapsed(clock));
          IndexLog(QStringLiteral("Work finished"));
        };
        try {
          // Run adds to the same Result that showCounts and the summary read.
          Run(db, s, o, Clock::now(), hooks, result);
        } catch (...) {
          // Closed meanwhile: every row visited is stored, so the next run goes on after the last one.
          if (b.stopRequested()) finish();
          throw;
        }
        finish();
      },
      [&](const BatchTally& t) {
        showCounts(result.seen);
        // The done text only when every row taken became a record; otherwise the counts say what did.
        const bool clean = t.complete() && result.failures.empty() && result.withoutIsbn.empty() &&
                           result.duplicates == 0 && result.made() > 0;
        Edit4->setText(clean ? kDone : CountsText(result));
        if (clean) return QString();
        QString text = CountsText(result);
        if (!result.withoutIsbn.empty()) {
          QStringList named;
          // Names at most ten rows; for example, 14 rows without ISBN list ten numbers and then
          // add " 외 4건".
          for (size_t i = 0; i < result.withoutIsbn.size() && i < 10; ++i) named << result.withoutIsbn[i];
          text += QStringLiteral("\r\nISBN이 없어 변환하지 않은 행: BNO %1").arg(named.join(QStringLiteral(", ")));
          if (result.withoutIsbn.size() > static_cast<size_t>(named.size()))
            text += QStringLiteral(" 외 %1건").arg(result.withoutIsbn.size() - named.size());
        }
        // Lists at most ten failures; the rest appear only in the memo, where hooks.failed logged
        // each one as it happened.
        const int listed = std::min<int>(10, static_cast<int>(result.failures.size()));
        for (int i = 0; i < listed; ++i)
          text += QStringLiteral("\r\nBNO %1: %2").arg(result.failures[i].bno, result.failures[i].reason);
        if (result.failures.size() > static_cast<size_t>(listed))
          text += QStringLiteral("\r\n... 외 %1건은 작업 로그에 있습니다.").arg(result.failures.size() - listed);
        if (t.stopped) text += QStringLiteral("\r\n\r\n") + BatchRun::StoppedText(t);
        // The last row number read is added so the clerk can see where the error stopped the run.
        if (!t.error.isEmpty())
          text += QStringLiteral("\r\n\r\n") + BatchRun::ErrorText(t) +
                  (result.lastBno.isEmpty() ? QString() : QStringLiteral("\r\n(마지막으로 읽은 행: BNO %1)").arg(result.lastBno));
        return text;
      });
}
