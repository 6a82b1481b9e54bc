#pragma once
// The updater's window: connects to the release server, walks the release tree, compares the
// release stored in the database with the main program's file version, downloads and verifies a newer
// release, and when it closes installs the new main program and starts the main program.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/Ftp.h"
#include "platform/SqlConnection.h"
#include "platform/VersionInfo.h"
#include "updater/ReleaseManifest.h"
#include "updater/UpdateLogic.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QShowEvent;

class TBasicFrm : public QWidget {
  Q_OBJECT
 public:
  // programDir: the folder of the two programs and the release tree (the updater's own folder).
  explicit TBasicFrm(const QString& programDir, QWidget* parent = nullptr);
  ~TBasicFrm() override;

  std::unique_ptr<SqlConnection> SQLConn;
  QProgressBar* ProgressBar1 = nullptr;  // all files
  QProgressBar* ProgressBar2 = nullptr;  // the current file
  QLabel* Label1 = nullptr;
  QLineEdit* edWorkLB = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  std::unique_ptr<Ftp> FTP;
  QLabel* TotalSize = nullptr;
  QLabel* NowWork = nullptr;
  QLabel* DownSize = nullptr;

  QString DEFAULT_PATH;  // the program folder with its trailing "/"
  QString sExe;
  TVersionInfo P_ver;
  QString sPath;
  QStringList NameList, SizeList;
  QStringList DownFileU, DownFileN, DownFileS;
  qint64 DownTSize = 0;
  QString FileSize;
  qint64 TotalDSize = 0;
  qint64 TotalFSize = 0;

  void FormCreate();
  // The update sequence; runs once, on the first showing.
  void FormActivate();
  void ScanFile_withDB();
  bool version_chk();
  // The stored release when it is newer than the program here (empty otherwise, or when it cannot be read).
  QString newerReleaseStored();
  // Install and restart; runs once, when the window closes.
  void FormClose();
  bool ConnectServer();
  void ReadFTP(const QString& path);
  void DownFile();
  void FTPConnected();
  void FTPWork(qint64 AWorkCount);
  void FTPWorkEnd();

  // Whether the sequence is still running.
  bool busy() const { return running_; }

 signals:
  // The sequence has ended and the window has closed.
  void finished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Cancelled {};
  void build();
  // Runs job on a worker thread while the window keeps painting; rethrows what it threw, or
  // Cancelled when the user closed the window meanwhile.
  void offThread(const std::function<void()>& job);
  void checkCancel() const;
  bool loadManifest();
  bool releaseIsTheOneStored();
  bool planMatchesManifest();
  void setBar(QProgressBar* bar, qint64 value, qint64 max);

  QString programDir_;
  Updater::UpdateSettings settings_;
  ReleaseManifest manifest_;
  QString storedVersion_;  // the release the VERSION row names
  bool bWork = false;
  bool running_ = false;
  bool cancelRequested_ = false;
  bool closed_ = false;
};

extern QPointer<TBasicFrm> BasicFrm;
