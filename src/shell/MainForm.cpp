#include "shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "platform/AppError.h"
#include "app/DM.h"
#include "platform/Dialogs.h"
#include "app/GlobalVar.h"
#include "platform/LaunchTokens.h"
#include "shell/MainCommands.h"
#include "platform/Process.h"
#include "platform/VersionInfo.h"

QPointer<TfrmMain> frmMain;

namespace {

struct MenuEntry {
  int level;  // 1 the menu bar, 2 and 3 below it
  const char* name;
  QString caption;  // "-" is a separator
  int tag;          // admin level needed
  bool visible;     // design visibility
  const char* handler;  // "" for a submenu or an item without command
};

// The shipped menu, in order.
const std::vector<MenuEntry>& menuTree() {
  static const std::vector<MenuEntry> tree = {
      {1, "N210", "메인", 0, true, ""},
      {2, "N39", "Exit", 0, true, "N39Click"},
      {1, "tewt1", "데이타추출관리", 1, true, ""},
      {2, "isbn4", "인터넷서점 신간 isbn 추출", 0, true, "isbn4Click"},
      {2, "Isbn5", "가격,목차,Isbn 검색 추출", 0, true, "Isbn5Click"},
      {2, "Isbnnaver1", "가격,목차,Isbn 검색 추출(naver)", 5, false, "Isbnnaver1Click"},
      {2, "N16", "어린이도서관도서목록추출", 9, true, "N16Click"},
      {2, "N48", "-", 0, true, ""},
      {2, "N47", "목차/책소개/서평/이미지 파일추출", 0, true, "N47Click"},
      {2, "N49", "-", 0, true, ""},
      {2, "N50", "네이버 표지", 0, true, "N50Click"},
      {2, "N51", "알라딘 표지", 0, true, "N51Click"},
      {2, "BestWebBuyCover1", "BestWebBuys 표지", 0, true, "BestWebBuyCover1Click"},
      {2, "BarnesNobleCover2", "Barnes && Noble 표지", 0, true, "BarnesNobleCover2Click"},
      {2, "UsAmazonCover2", "Amazon.com 표지", 0, true, "UsAmazonCover2Click"},
      {2, "BooklookerCover2", "Booklooker(독일) 표지", 0, true, "BooklookerCover2Click"},
      {2, "GermanAmazonCover2", "Amazon.de(독일) 표지", 0, true, "GermanAmazonCover2Click"},
      {1, "N42", "서지데이타관리", 1, true, ""},
      {2, "DB2", "도서DB목록/수정/삭제", 5, false, ""},
      {2, "N53", "엑셀을이용한 도서일괄복본검색", 5, false, "N53Click"},
      {2, "DB3", "서지정보DB업데이트", 0, true, "DB3Click"},
      {2, "N54", "서지정보추출", 5, false, "N54Click"},
      {1, "N43", "입출고/재고관리", 0, true, ""},
      {2, "N7", "재고관리", 0, true, ""},
      {3, "N5", "주문도서등록", 0, true, "N5Click"},
      {3, "N56", "-", 0, true, ""},
      {3, "N61", "발주관리", 0, true, "N61Click"},
      {3, "N59", "-", 0, true, ""},
      {3, "N57", "입고관리-검수", 0, true, "N57Click"},
      {3, "N58", "출고관리", 0, true, "N58Click"},
      {3, "N62", "-", 0, true, ""},
      {3, "N63", "재고관리", 5, true, "N63Click"},
      {3, "N3", "입금관리", 0, true, "N3Click"},
      {1, "N44", "신간도서주문", 5, true, ""},
      {2, "N64", "신간목록 조회", 0, true, "N64Click"},
      {2, "N13", "-", 0, true, ""},
      {2, "N4", "도서주문", 0, true, "N4Click"},
      {2, "N12", "주문내역", 0, true, "N12Click"},
      {1, "N45", "업데이트내역", 0, true, "N45Click"},
  };
  return tree;
}

const char* kTagProperty = "tag";

}  // namespace

int MenuLevel(const QString& handler) {
  // A level-1 item shows from its tag on, a level-2 item from its own tag and its parent's; deeper
  // items follow their level-2 parent, whatever their own tag.
  int tags[4] = {0, 0, 0, 0};
  for (const MenuEntry& e : menuTree()) {
    tags[e.level] = e.level <= 2 ? e.tag : 0;
    if (QLatin1String(e.handler) != handler) continue;
    int level = 0;
    for (int l = 1; l <= std::min(e.level, 2); ++l) level = std::max(level, tags[l]);
    return level;
  }
  return -1;
}

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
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
  const std::vector<MenuEntry>& tree = menuTree();
  for (size_t i = 0; i < tree.size(); ++i) {
    const MenuEntry& e = tree[i];
    QAction* a = nullptr;
    const QString handler = QString::fromLatin1(e.handler);
    const bool hasChildren = i + 1 < tree.size() && tree[i + 1].level > e.level;
    if (hasChildren) {
      QMenu* m = new QMenu(e.caption, this);
      m->setObjectName(QString::fromLatin1(e.name) + QStringLiteral("Menu"));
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
    a->setObjectName(QString::fromLatin1(e.name));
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
  if (DataModule2 && DataModule2->SQLConnection1 && DataModule2->SQLConnection1->connected())
    DataModule2->SQLConnection1->close();
  close();
}

void TfrmMain::FormClose() {
  KillProcess(SiblingClientFile());
  if (DataModule2 && DataModule2->SQLConnection1) DataModule2->SQLConnection1->close();
  QCoreApplication::quit();
}

void TfrmMain::closeEvent(QCloseEvent* e) {
  FormClose();
  QMainWindow::closeEvent(e);
}

bool TfrmMain::KillProcess(const QString& exeName) { return Process::killByName(exeName.trimmed(), 1) > 0; }

QString TfrmMain::GetFileVersionText(const QString& fileName) { return ::GetFileVersionText(fileName); }
