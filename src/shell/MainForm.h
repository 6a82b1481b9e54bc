#pragma once
// The main window: a menu strip across the screen from which every work window is opened.
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMenuBar;

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // The menu of the named layout (empty: the one the settings choose).
  explicit TfrmMain(QWidget* parent = nullptr, const QString& layout = {});

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QMenuBar* AdvMainMenu1 = nullptr;

  // The menu items by their names (N210, N39, tewt1, ...).
  QAction* Item(const QString& name) const;
  // The admin level an item needs.
  static int Tag(const QAction* item);
  // The menu layout in force.
  QString Layout() const { return layout_; }

  void FormCreate();
  void FormClose();
  void FormClick() {}
  void N39Click();

  // Runs the command of that handler; false when there is none or its window is not built yet.
  bool RunCommand(const QString& handler);

  // Ends the first process of that executable name among this user's; true when one was ended.
  static bool KillProcess(const QString& exeName);
  static QString GetFileVersionText(const QString& fileName);
  // The question before the program ends while windows hold typed entries, one line each.
  static QString EndWithUnsavedQuestion(const QStringList& entries);

 protected:
  // The program ends with its main window, after its work windows: a command or batch running in one is
  // stopped as closing that window stops it and waited for; then every window closes (asked first where
  // one holds typed entries); the connection is closed last. A window kept open keeps the program running.
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenu();
  // Closes the work windows; false while work of theirs runs (the main window is closed again once it has
  // ended, unless a window running work refused its close) or when one stays open.
  bool closeWorkWindows();
  QString layout_;
  bool waitingForWork_ = false;
  void ApplyMenuRights();
};

extern QPointer<TfrmMain> frmMain;
