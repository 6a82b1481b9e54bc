#include "shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>

#include "platform/AppError.h"
#include "app/DM.h"
#include "platform/Dialogs.h"
#include "app/GlobalVar.h"
#include "app/WorkWindow.h"
#include "platform/LaunchTokens.h"
#include "shell/MainCommands.h"
#include "shell/MenuLayout.h"
#include "platform/Process.h"
#include "platform/TransactionGate.h"
#include "platform/VersionInfo.h"

QPointer<TfrmMain> frmMain;

namespace {

const char* kTagProperty = "tag";

}  // namespace

// The command table's levels are those of the shipped layout.
int MenuLevel(const QString& handler) { return MenuLayout::levelOf(QLatin1String(MenuLayout::kShipped), handler); }

TfrmMain::TfrmMain(QWidget* parent, const QString& layout)
    : QMainWindow(parent), layout_(layout.isEmpty() ? MenuLayout::chosen() : layout) {
  setObjectName(QStringLiteral("frmMain"));
  // Its close reaches it also while a batch holds a transaction: it then only stops the batch and waits.
  setProperty(TransactionGate::kCloseWaitsForWork, true);
  setWindowTitle(QStringLiteral("Folioark _재고관리 StockManager"));

  auto* client = new QWidget(this);
  Label1 = new QLabel(QStringLiteral("Folioark 재고관리"), client);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label1->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  Label1->setFont(big);
  Label1->setAlignment(Qt::AlignCenter);
  Label2 = new QLabel(QStringLiteral("Haneulsoft "), client);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(QStringLiteral("문의 : 하늘소프트 고객지원"), client);
  Label3->setObjectName(QStringLiteral("Label3"));
  auto* grid = new QGridLayout(client);
  grid->setContentsMargins(8, 2, 8, 2);
  grid->addWidget(Label1, 0, 0, 1, 2, Qt::AlignCenter);
  grid->addWidget(Label2, 1, 0, Qt::AlignLeft | Qt::AlignBottom);
  grid->addWidget(Label3, 1, 1, Qt::AlignRight | Qt::AlignBottom);
  setCentralWidget(client);

  AdvMainMenu1 = new QMenuBar(this);
  AdvMainMenu1->setObjectName(QStringLiteral("AdvMainMenu1"));
  AdvMainMenu1->setNativeMenuBar(false);
  setMenuBar(AdvMainMenu1);
  BuildMenu();
  FormCreate();
}

void TfrmMain::BuildMenu() {
  QMenu* parents[4] = {nullptr, nullptr, nullptr, nullptr};
  const std::vector<MenuEntry>& tree = MenuLayout::entries(layout_);
  for (size_t i = 0; i < tree.size(); ++i) {
    const MenuEntry& e = tree[i];
    QAction* a = nullptr;
    const QString& handler = e.handler;
    const bool hasChildren = i + 1 < tree.size() && tree[i + 1].level > e.level;
    if (hasChildren) {
      QMenu* m = new QMenu(e.caption, this);
      m->setObjectName(e.name + QStringLiteral("Menu"));
      if (e.level == 1) AdvMainMenu1->addMenu(m);
      else parents[e.level - 1]->addMenu(m);
      a = m->menuAction();
      parents[e.level] = m;
    } else if (e.caption == u"-") {
      a = parents[e.level - 1]->addSeparator();
    } else {
      a = new QAction(e.caption, this);
      if (e.level == 1) AdvMainMenu1->addAction(a);
      else parents[e.level - 1]->addAction(a);
    }
    a->setObjectName(e.name);
    a->setProperty(kTagProperty, e.tag);
    a->setVisible(e.visible);
    if (!handler.isEmpty()) {
      a->setProperty("handler", handler);
      const MainCommand* cmd = FindMainCommand(handler);
      a->setEnabled(cmd && cmd->run);
      connect(a, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
    }
  }
}

QAction* TfrmMain::Item(const QString& name) const { return findChild<QAction*>(name); }

int TfrmMain::Tag(const QAction* item) { return item->property(kTagProperty).toInt(); }

void TfrmMain::FormCreate() {
  setWindowTitle(QStringLiteral(" <하늘소프트> Folioark 한42ㅇ [사용처 : ") + LoginContext.OfficeName +
                 QStringLiteral(" ] [사용자 : ") + LoginContext.UserName + QStringLiteral(" ][") +
                 GetFileVersionText(Launch::mainProgramFile()) + QStringLiteral("]"));
  ApplyMenuRights();
}

// The menu bar and the items right below it follow the admin level in both directions; deeper items
// keep their design visibility. An admin level that is no number is reported with the conversion
// error and counts as level 0, so that it never opens the menus an administrator sees.
void TfrmMain::ApplyMenuRights() {
  int level = 0;
  try {
    level = StrToInt(LoginContext.AdminLevel);
  } catch (const std::exception& e) {
    Dialogs::error(ExceptionMessage(e));
    level = 0;
  }
  for (QAction* top : AdvMainMenu1->actions()) {
    top->setVisible(Tag(top) <= level);
    if (QMenu* m = top->menu())
      for (QAction* child : m->actions()) child->setVisible(Tag(child) <= level);
  }
}

bool TfrmMain::RunCommand(const QString& handler) {
  const MainCommand* cmd = FindMainCommand(handler);
  if (!cmd || !cmd->run) return false;
  try {
    cmd->run();
  } catch (const std::exception& e) {
    Dialogs::error(ExceptionMessage(e));
  }
  return true;
}

void TfrmMain::N39Click() {
  // The connection goes with the program's end (FormClose), after the windows: work still running in one
  // would go on over a reopened connection.
  close();
}

void TfrmMain::FormClose() {
  KillProcess(SiblingClientFile());
  if (DataModule2 && DataModule2->SQLConnection1) DataModule2->SQLConnection1->close();
  QCoreApplication::quit();
}

QString TfrmMain::EndWithUnsavedQuestion(const QStringList& entries) {
  return QStringLiteral("저장하지 않은 입력이 있습니다.\r\n%1\r\n입력을 버리고 프로그램을 끝내시겠습니까?")
      .arg(entries.join(QStringLiteral("\r\n")));
}

bool TfrmMain::closeWorkWindows() {
  QList<QPointer<WorkWindow>> busy;
  for (WorkWindow* w : WorkWindow::all())
    if (w->working()) busy << w;
  if (!busy.isEmpty()) {
    if (!waitingForWork_) {
      waitingForWork_ = true;
      // As its own close does: a batch stops after its row and says so (one in a transaction stores nothing
      // then), a window closes once its command has returned. A window that stays (its close refused, its
      // question answered so) keeps the program running: the close is dropped.
      for (const QPointer<WorkWindow>& w : busy) {
        if (!w) continue;
        w->close();
        if (w && w->isVisible() && !w->closeAgreed()) {
          waitingForWork_ = false;
          return false;
        }
      }
      WorkWindow::whenIdle(this, [this] {
        waitingForWork_ = false;
        close();
      });
    }
    return false;
  }
  waitingForWork_ = false;
  // A transaction open while no window's work runs (none of the program's own is so): the connection may not
  // close under it, and nothing tells when it ends.
  if (TransactionGate::active()) return false;
  QList<QPointer<WorkWindow>> open;
  QStringList unsaved;
  for (WorkWindow* w : WorkWindow::all()) {
    if (!w->isVisible()) continue;
    open << w;
    if (const QString entries = w->unsavedEntries(); !entries.isEmpty()) unsaved << entries;
  }
  if (!unsaved.isEmpty() && !Dialogs::questionDefaultNo(EndWithUnsavedQuestion(unsaved))) return false;
  for (const QPointer<WorkWindow>& w : open) {
    if (!w) continue;  // went with a window closed before it
    w->close();
    if (w && w->isVisible() && !w->closing()) return false;
  }
  return true;
}

void TfrmMain::closeEvent(QCloseEvent* e) {
  if (!closeWorkWindows()) {
    e->ignore();
    return;
  }
  FormClose();
  QMainWindow::closeEvent(e);
}

bool TfrmMain::KillProcess(const QString& exeName) { return Process::killByName(exeName.trimmed(), 1) > 0; }

QString TfrmMain::GetFileVersionText(const QString& fileName) { return ::GetFileVersionText(fileName); }
