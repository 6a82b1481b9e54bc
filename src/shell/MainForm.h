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

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenu();
  QString layout_;
  void ApplyMenuRights();
};

extern QPointer<TfrmMain> frmMain;
