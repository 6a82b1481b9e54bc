/*
 * An update window that runs a single sequence once shown: it connects to the update server over
 * FTP, lists the tree, and compares the release named in VERSION with the installed program. It
 * then checks the planned files against a signed manifest, downloads every file into staged parts,
 * commits them together, and closes, which starts InstallAndRestart. Blocking server calls run on
 * a worker thread through offThread while a local event loop keeps the window responsive. A close
 * request sets cancelRequested_, and offThread raises it as Cancelled. DownFileU, DownFileN and
 * DownFileS are parallel: entry i of each describes one file.
 */
#include "updater/BasicForm.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <climits>
#include <exception>

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/LaunchTokens.h"
#include "platform/TextUtil.h"
#include "updater/Launcher.h"

QPointer<TBasicFrm> BasicFrm;

namespace {
const QString kFailed = QStringLiteral("처리 실패!!!\r\n");
const QString kNotInstalled = QStringLiteral("업데이트 파일을 확인할 수 없어 설치하지 않았습니다.");
// Upper bounds handed to retrieveBytes: 4 MiB for the manifest and 4096 bytes for its signature.
constexpr qint64 kMaxManifest = 4 * 1024 * 1024;
constexpr qint64 kMaxSignature = 4096;

// The release the VERSION row names, trimmed; empty when the row is missing.
QString StoredRelease(SqlConnection& db) {
  // The connection is opened before each query, so a connection that failed earlier, or was closed
  // after a failure, is tried again.
  db.open();
  const Rows rows = db.rows(QStringLiteral("select version from VERSION where TARGET = :target"),
                            {{QStringLiteral(":target"), Updater::kVersionTarget}});
  return rows.isEmpty() ? QString() : Trim(rows.first().value(0));
}

// With a width the label gets a fixed geometry 18 pixels high; without one it is sized to its
// text.
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width = 0) {
  auto* l = new QLabel(text, parent);
  if (width > 0) {
    l->setGeometry(left, top, width, 18);
  } else {
    l->adjustSize();
    l->move(left, top);
  }
  return l;
}

QProgressBar* bar(QWidget* parent, const char* color, int left, int top) {
  auto* b = new QProgressBar(parent);
  b->setGeometry(left, top, 441, 21);
  b->setTextVisible(false);
  // A 0..1 range at 0 shows an empty bar until setBar sets a real maximum.
  b->setRange(0, 1);
  b->setValue(0);
  b->setStyleSheet(QStringLiteral("QProgressBar { background: white; border: 1px solid #8c8c8c; }"
                                  " QProgressBar::chunk { background: %1; }")
                       .arg(QLatin1String(color)));
  return b;
}
}  // namespace

TBasicFrm::TBasicFrm(const QString& programDir, QWidget* parent) : QWidget(parent), programDir_(programDir) {
  build();
  FormCreate();
}

TBasicFrm::~TBasicFrm() {
  // A transfer still running when the window is destroyed is cancelled.
  if (FTP) FTP->cancel();
}

void TBasicFrm::build() {
  setObjectName(QStringLiteral("BasicFrm"));
  setWindowTitle(QStringLiteral("Folioark 재고관리 자동업데이트..."));
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(14);
  setFont(f);
  setFixedSize(490, 229);
  move(439, 274);

  ProgressBar1 = bar(this, "#0000ff", 21, 84);
  ProgressBar2 = bar(this, "#ff0000", 21, 137);
  Label1 = label(this, QStringLiteral("작업 : "), 21, 18);
  edWorkLB = new QLineEdit(this);
  edWorkLB->setReadOnly(true);
  edWorkLB->setFrame(false);
  edWorkLB->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
  edWorkLB->setGeometry(69, 14, 368, 24);
  Label2 = label(this, QStringLiteral("전체"), 21, 58);
  Label3 = label(this, QStringLiteral("현재 : "), 21, 112);
  TotalSize = label(this, QString(), 272, 59, 190);
  TotalSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  NowWork = label(this, QString(), 94, 112, 368);
  DownSize = label(this, QString(), 272, 166, 190);
  DownSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TBasicFrm::FormCreate() {
  settings_ = Updater::UpdateSettings::read();
  SQLConn = std::make_unique<SqlConnection>(QStringLiteral("SQLConn"));
  try {
    SQLConn->open();
  } catch (const std::exception& e) {
    // A failed connection is only reported; StoredRelease opens it again before it is used.
    Dialogs::error(QStringLiteral("DB연결 실패!!!\r\n") + ExceptionMessage(e));
  }
}

void TBasicFrm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window paints once before the sequence takes over.
  if (!bWork) QTimer::singleShot(0, this, &TBasicFrm::FormActivate);
}

void TBasicFrm::closeEvent(QCloseEvent* event) {
  if (running_) {
    // Closing mid-way cancels the transfer; the sequence then ends and closes the window itself.
    cancelRequested_ = true;
    if (FTP) FTP->cancel();
    event->ignore();
    return;
  }
  // closed_ keeps FormClose, and with it the restart, to one call.
  if (!closed_) {
    closed_ = true;
    FormClose();
  }
  event->accept();
}

// The job may use the caller's locals by reference because this call returns only after the thread
// has finished. The event loop runs meanwhile, so a close event can set cancelRequested_. A cancel
// seen afterwards is thrown before the job's own failure is rethrown on the calling thread.
void TBasicFrm::offThread(const std::function<void()>& job) {
  checkCancel();
  std::exception_ptr failure;
  QEventLoop loop;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      job();
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  worker->start();
  loop.exec();
  worker->wait();
  checkCancel();
  if (failure) std::rethrow_exception(failure);
}

void TBasicFrm::checkCancel() const {
  if (cancelRequested_) throw Cancelled{};
}

void TBasicFrm::setBar(QProgressBar* b, qint64 value, qint64 max) {
  int shift = 0;
  while ((max >> shift) > INT_MAX) ++shift;
  b->setMaximum(int(qMax<qint64>(0, max >> shift)));
  b->setValue(int(qBound<qint64>(0, value >> shift, max >> shift)));
}

void TBasicFrm::FormActivate() {
  if (bWork) return;
  bWork = true;
  running_ = true;
  DEFAULT_PATH = QDir(programDir_).absolutePath() + u'/';
  sExe = Launch::mainProgramFile();
  // The lists are emptied first so that each run starts from an empty plan.
  Updater::RemoveStaleParts(DEFAULT_PATH);
  NameList.clear();
  SizeList.clear();
  DownFileU.clear();
  DownFileN.clear();
  DownFileS.clear();
  DownTSize = 0;
  FileSize = QStringLiteral("0");

  QString failure;
  try {
    edWorkLB->setText(QStringLiteral("서버에 접속중입니다."));
    if (!ConnectServer()) {
      Dialogs::error(QStringLiteral("Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 되어 있지 않거나\r\r"
                                    "서버에 접속할수 없는 계정입니다.\r"));
    } else {
      edWorkLB->setText(QStringLiteral("UPDATE를 위해 정보를 수집중에 있습니다."));
      sPath = QStringLiteral("/");
      ReadFTP(sPath);
      if (!NameList.isEmpty()) {
        edWorkLB->setText(QStringLiteral("UPDATE할 파일의 목록을 작성중입니다."));
        ScanFile_withDB();
      } else if (const QString stored = newerReleaseStored(); !stored.isEmpty()) {
        Dialogs::message(QStringLiteral("새 버전(%1)이 등록되어 있지만 업데이트 서버에 릴리스 파일이 없습니다.\r\n"
                                        "지금 설치된 프로그램을 시작합니다.")
                             .arg(stored));
      }
    }
  } catch (const Cancelled&) {
  } catch (const std::exception& e) {
    failure = ExceptionMessage(e);
  }

  // End step: QUIT, forget the lists, close once.
  if (FTP) {
    // The cancel is cleared on both sides so the disconnect itself is not thrown as Cancelled; its
    // failures are ignored.
    FTP->resetCancel();
    Ftp* ftp = FTP.get();
    cancelRequested_ = false;
    try {
      offThread([ftp] { ftp->disconnect(); });
    } catch (...) {
    }
  }
  NameList.clear();
  SizeList.clear();
  DownFileU.clear();
  DownFileN.clear();
  DownFileS.clear();
  // running_ is cleared first so that close() is accepted and runs FormClose; the error is shown
  // after the window is closed.
  running_ = false;
  close();
  if (!failure.isEmpty()) Dialogs::error(failure);
  emit finished();
}

bool TBasicFrm::ConnectServer() {
  // FTP stays null here, so the end step skips the disconnect.
  if (settings_.ftp.password.isEmpty()) {
    Dialogs::message(Updater::MissingSettingText(QStringLiteral("update/password")));
    return false;
  }
  FTP = std::make_unique<Ftp>(settings_.ftp);
  Ftp* ftp = FTP.get();
  try {
    offThread([ftp] { ftp->connect(); });
  } catch (const Cancelled&) {
    // A cancel ends the whole sequence; other connection failures are only logged and reported as
    // false.
    throw;
  } catch (const std::exception& e) {
    qWarning("%s", qUtf8Printable(ExceptionMessage(e)));
    return false;
  }
  FTPConnected();
  return true;
}

void TBasicFrm::FTPConnected() { edWorkLB->setText(QStringLiteral("서버에 접속되었습니다..")); }

void TBasicFrm::ReadFTP(const QString& path) {
  Ftp* ftp = FTP.get();
  QStringList names, sizes;
  offThread([&, ftp] {
    Updater::WalkTree([ftp](const QString& folder) { return ftp->list(folder); }, path, names, sizes,
                      [this](const QString& name) {
                        // The callback runs on the worker thread, so the label is changed through
                        // a queued call on the window's thread.
                        QMetaObject::invokeMethod(this, [this, name] { NowWork->setText(name); }, Qt::QueuedConnection);
                      });
  });
  // names and sizes are filled on the worker and appended only after it has finished.
  NameList << names;
  SizeList << sizes;
}

bool TBasicFrm::version_chk() {
  QString server_version;
  // Cleared first so that a failed read leaves no release from an earlier run for
  // releaseIsTheOneStored.
  storedVersion_.clear();
  try {
    server_version = StoredRelease(*SQLConn);
    storedVersion_ = server_version;
    if (server_version.isEmpty()) Dialogs::message(QStringLiteral("서버테이블에 버전정보가 없습니다."));
  } catch (const std::exception& e) {
    // On a database error the connection is closed and the stored version is treated as empty.
    Dialogs::error(kFailed + ExceptionMessage(e));
    SQLConn->close();
    server_version.clear();
  }
  ExeGetFileVersionInfo(DEFAULT_PATH + sExe, P_ver);
  if (!Updater::StoredVersionIsNewer(server_version, P_ver.FileVersion)) return false;
  Dialogs::message(QStringLiteral("신규 업데이트 사항이 있습니다. 업데이트를 진행합니다."));
  return true;
}

QString TBasicFrm::newerReleaseStored() {
  // Asked only to say why nothing is installed: a failure here says nothing more.
  try {
    const QString stored = StoredRelease(*SQLConn);
    ExeGetFileVersionInfo(DEFAULT_PATH + sExe, P_ver);
    return Updater::StoredVersionIsNewer(stored, P_ver.FileVersion) ? stored : QString();
  } catch (const std::exception&) {
    return {};
  }
}

void TBasicFrm::ScanFile_withDB() {
  if (!version_chk()) {
    Dialogs::message(QStringLiteral("새롭게 업데이트 할 내용이 없습니다."));
    return;
  }
  for (qsizetype i = 0; i < NameList.size(); ++i) {
    // Server names start with '/': "/bin/a.dll" becomes "bin/a.dll", installed at DEFAULT_PATH +
    // "bin/a.dll".
    const QString relative = NameList[i].mid(1);
    // The tree's signed list travels with it but is not installed.
    if (relative == Updater::kManifestFile || relative == Updater::kSignatureFile) continue;
    NowWork->setText(relative);
    DownFileU << NameList[i];
    DownFileN << DEFAULT_PATH + relative;
    DownFileS << SizeList[i];
    DownTSize += StrToInt64(SizeList[i]);
  }
  // Checked in this order, each only when the one before it passed; loadManifest sets manifest_,
  // which the other two read.
  if (!loadManifest() || !releaseIsTheOneStored() || !planMatchesManifest()) {
    Dialogs::message(kNotInstalled);
    return;
  }
  edWorkLB->setText(QStringLiteral("UPDATE FILE을 다운로드 받고 있습니다."));
  DownFile();
}

bool TBasicFrm::loadManifest() {
  if (settings_.publicKey.isEmpty()) {
    Dialogs::message(Updater::MissingSettingText(QStringLiteral("update/public_key")));
    return false;
  }
  try {
    QByteArray text, signature;
    Ftp* ftp = FTP.get();
    offThread([&, ftp] {
      text = ftp->retrieveBytes(u'/' + Updater::kManifestFile, kMaxManifest);
      signature = ftp->retrieveBytes(u'/' + Updater::kSignatureFile, kMaxSignature);
    });
    // The signature is checked over the raw bytes before any parsing, so text that fails
    // verification is never parsed.
    if (!VerifyEd25519(text, signature, settings_.publicKey))
      throw AppError(QStringLiteral("릴리스 목록(%1)의 서명이 올바르지 않습니다.").arg(Updater::kManifestFile));
    manifest_ = ReleaseManifest::parse(text);
  } catch (const Cancelled&) {
    throw;
  } catch (const std::exception& e) {
    Dialogs::error(kFailed + ExceptionMessage(e));
    return false;
  }
  return true;
}

bool TBasicFrm::releaseIsTheOneStored() {
  // A validly signed older release on the server must not go in: only the one VERSION names.
  if (Updater::NamesRelease(storedVersion_, manifest_.version())) return true;
  Dialogs::error(kFailed + QStringLiteral("서버의 릴리스(%1)는 VERSION에 등록된 릴리스(%2)가 아닙니다.")
                               .arg(manifest_.version(), storedVersion_));
  return false;
}

bool TBasicFrm::planMatchesManifest() {
  QStringList problems;
  QSet<QString> planned;
  // Each planned file has to be in the manifest with the same size; then each manifest path has to
  // be planned. Missing paths are reported sorted, after the other problems.
  for (qsizetype i = 0; i < DownFileU.size(); ++i) {
    const QString relative = DownFileU[i].mid(1);
    planned << relative;
    const ManifestEntry* entry = manifest_.find(relative);
    if (!entry)
      problems << QStringLiteral("%1: 서명된 릴리스 목록에 없는 파일입니다.").arg(DownFileU[i]);
    else if (StrToInt64(DownFileS[i]) != entry->size)
      problems << QStringLiteral("%1: 서버 목록의 크기(%2)가 서명된 크기(%3)와 다릅니다.")
                      .arg(DownFileU[i], DownFileS[i])
                      .arg(entry->size);
  }
  QStringList absent;
  for (const QString& path : manifest_.paths())
    if (!planned.contains(path)) absent << QStringLiteral("/%1: 서버에 없습니다.").arg(path);
  absent.sort();
  problems << absent;
  if (problems.isEmpty()) return true;
  Dialogs::error(kFailed + problems.join(QStringLiteral("\r\n")));
  return false;
}

void TBasicFrm::DownFile() {
  if (DownFileU.isEmpty()) return;
  TotalDSize = 0;
  setBar(ProgressBar1, 0, DownTSize);
  TotalSize->setText(QStringLiteral("%1 / %2").arg(TotalDSize).arg(DownTSize));

  QList<Updater::StagedFile> staged;
  QStringList madeFolders;
  bool failed = false;
  Ftp* ftp = FTP.get();
  try {
    // The release goes in whole or not at all: the first file that fails ends the download.
    for (qsizetype i = 0; i < DownFileU.size() && !failed; ++i) {
      checkCancel();
      try {
        FileSize = DownFileS[i];
        NowWork->setText(DownFileU[i]);
        DownSize->setText(QStringLiteral("0 / ") + FileSize);
        const qint64 size = StrToInt64(FileSize);
        setBar(ProgressBar2, 0, size);
        const QString remote = DownFileU[i];
        const Updater::StagedFile file{Updater::PartPath(Updater::DownloadTarget(remote, DownFileN[i])),
                                       Updater::DownloadTarget(remote, DownFileN[i]), Updater::IsProgramFile(remote),
                                       Updater::InstalledProgram(remote, DEFAULT_PATH)};
        // planMatchesManifest has already found an entry for every planned file, so this lookup
        // does not come back null.
        const ManifestEntry entry = *manifest_.find(remote.mid(1));
        const QString release = manifest_.version();
        Updater::MakeFoldersFor(DEFAULT_PATH, file.target, madeFolders);
        // Listed before the transfer, so that a cancel raised as it ends still removes the part.
        staged << file;
        // remote, file, entry and release are captured by value; ftp points at the connection
        // owned by FTP.
        offThread([&, ftp, remote, file, entry, release] {
          Updater::FetchVerified(*ftp, remote, file.part, entry, [this](qint64 received) {
            QMetaObject::invokeMethod(this, [this, received] { FTPWork(received); }, Qt::QueuedConnection);
          });
          // The main program's part must also carry the release version.
          if (remote == u'/' + Launch::mainProgramFile()) Updater::CheckProgramVersion(remote, file.part, release);
        });
        FTPWorkEnd();
        // The total advances only after a file is complete, so FTPWork shows finished files plus
        // the bytes of the current one.
        TotalDSize += size;
      } catch (const Cancelled&) {
        throw;
      } catch (const std::exception& e) {
        failed = true;
        Dialogs::error(kFailed + ExceptionMessage(e));
      }
    }
  } catch (const Cancelled&) {
    Updater::DiscardStaged(staged);
    Updater::RemoveMadeFolders(madeFolders);
    throw;
  }
  if (!failed) {
    try {
      // Only a download with no failure is committed; a failed commit falls through to the discard
      // below.
      Updater::CommitStaged(staged);
      return;
    } catch (const std::exception& e) {
      Dialogs::error(kFailed + ExceptionMessage(e));
    }
  }
  Updater::DiscardStaged(staged);
  Updater::RemoveMadeFolders(madeFolders);
  Dialogs::message(kNotInstalled);
}

// Runs on the window's thread through the queued call; AWorkCount counts the bytes received of the
// current file.
void TBasicFrm::FTPWork(qint64 AWorkCount) {
  TotalFSize = AWorkCount;
  setBar(ProgressBar1, TotalDSize + TotalFSize, DownTSize);
  setBar(ProgressBar2, TotalFSize, StrToInt64Def(FileSize, 0));
  TotalSize->setText(QStringLiteral("%1 / %2").arg(TotalDSize + TotalFSize).arg(DownTSize));
  DownSize->setText(QStringLiteral("%1 / %2").arg(TotalFSize).arg(FileSize));
}

void TBasicFrm::FTPWorkEnd() {
  DownSize->setText(FileSize + QStringLiteral(" / ") + FileSize);
  ProgressBar2->setValue(ProgressBar2->maximum());
}

void TBasicFrm::FormClose() {
  if (SQLConn) SQLConn->close();
  // DEFAULT_PATH is empty when the sequence never ran, so the program folder given at construction
  // is used.
  InstallAndRestart(DEFAULT_PATH.isEmpty() ? programDir_ : DEFAULT_PATH);
}
