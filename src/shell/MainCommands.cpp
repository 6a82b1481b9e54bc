/*
 * Maps each main-window handler name to the command it runs and the admin level it needs, and
 * makes every command check the user's level when it runs. MainCommands builds the table once.
 * FindMainCommand copies it once more, wraps each non-empty run in a comparison of LoginLevel with
 * RequiredLevel, and hands out pointers into that copy, which lives for the rest of the program.
 * RequiredLevel prefers the level of the menu item that binds the handler, so a level in the table
 * counts only for unbound commands. The sibling client functions start that program from an
 * absolute path in the settings.
 */
#include "shell/MainCommands.h"

#include <QFileInfo>
#include <QLabel>

#include "app/AdminForm.h"
#include "app/GlobalVar.h"
#include "platform/Dialogs.h"
#include "app/AdminMngForm.h"
#include "bookimport/ExcelSearch.h"
#include "bookimport/TALVERNBook.h"
#include "marc/import/GetMarcHtml.h"
#include "marc/import/MarcUpload.h"
#include "shell/MainForm.h"
#include "stock/BaljuProcessMng.h"
#include "stock/DlsMng.h"
#include "stock/NewArrivalbook.h"
#include "stock/NewArrivalbookOrder.h"
#include "stock/NewArrivalbookOrderView.h"
#include "stock/OrderMng.h"
#include "stock/OrderprocessMng.h"
#include "stock/Payment.h"
#include "stock/ReleaseMng.h"
#include "stock/VorevAro.h"
#include "platform/Process.h"
#include "stock/RegBaljucom.h"
#include "stock/RegBook.h"
#include "stock/StockPubMng.h"
#include "stock/kumsuList.h"
#include "platform/Settings.h"
#include "app/Uphistory.h"
#include "app/VersionForm.h"
#include "app/YoungUpMngForm.h"
#include "marc/editor/NewMarc.h"
#include "marc/generate/ConvMarc.h"
#include "marc/generate/CreateMarc.h"
#include "marc/generate/KDCDDC.h"
#include "marc/workbench/MarcDown.h"
#include "marc/workbench/MarcDownRk.h"
#include "marc/workbench/MarcToExcel.h"
#include "webextract/AladinSearch.h"
#include "webextract/BookinfoExt.h"
#include "webextract/ChildLibraryBook.h"
#include "webextract/ImgDown.h"
#include "webextract/KyoboExtIndex.h"
#include "webextract/Kyobobook.h"
#include "webextract/NaverSearch.h"
#include "webextract/NaverSearchLogic.h"
#include "platform/Grid.h"
#ifdef FOLIOARK_HAVE_PORTAL
#include "portal/DlsWork.h"
#endif

// Windows the commands open. Add the header of a window when wiring its command below.

namespace {
// An empty CommandFn. An entry given it keeps an empty run, which the guard leaves as is, so
// BuildMenu disables its item and RunCommand returns false.
const CommandFn Later;  // the window comes with a later piece of work

// The opening commands write the grid's title row themselves, right after creation.
void NaverGridTitles(TfrmNaverSearch* f) {
  // Title c goes to column c; columns past the list keep whatever titles they had.
  const QStringList titles = NaverSearch::GridTitles();
  for (int c = 0; c < titles.size(); ++c) f->StringGrid1->setTitle(c, titles.at(c));
}

// The school register opens the portal window where this program carries the embedded browser.
void PortalDoor(TfrmDlsMng* f) {
#ifdef FOLIOARK_HAVE_PORTAL
  // The account comes from the register window at the time of the call. Any region is passed
  // through, and OpenDlsWork and the constructor decide whether a login page opens.
  f->openPortal = [](const DlsMng::PortalAccount& a) { OpenDlsWork(a.region, a.id, a.password); };
#else
  // Without the portal, openPortal is left as the window set it.
  Q_UNUSED(f);
#endif
}
}

// How to wire a command: include the window's header above and replace `Later` on the command's line
// with Open<Class>(global, height, width) as the comment on that line gives it, e.g.
//   {"N68Click", Open<TfrmVersion>(frmVersion, QSize(344, 152))},
// (0, 0 keeps the design size; extra steps go in as `before` / `after`, e.g. HidePanel1<TfrmAladinSearch>).
// The menu item of a wired command is enabled by that alone; menu captions, tags and rights stay in
// MainForm.cpp.
const std::vector<MainCommand>& MainCommands() {
  // A function-local static, built on the first call and shared by every caller afterwards. Bound
  // entries give no level (-1), so the menu's level applies. The number after an unbound entry is
  // the level it needs: 0, 1, 5 or 9 here. A class under two handlers at two sizes uses SmallPlace
  // or BigPlace on one of them, so the two keep separate remembered places.
  static const std::vector<MainCommand> table = {
      // Bound to the shipped menu, in menu order.
      {"N39Click", [] { if (frmMain) frmMain->N39Click(); }},
      {"isbn4Click", Open<TfrmKyobobook>(frmKyobobook, QSize(848, 762), ColorNavy<TfrmKyobobook>)},
      {"Isbn5Click", Open<TfrmAladinSearch>(frmAladinSearch, QSize(1300, 868), {}, HidePanel1<TfrmAladinSearch>)},
      {"Isbnnaver1Click", Open<TfrmNaverSearch>(frmNaverSearch, QSize(813, 868), NaverGridTitles, HidePanel1<TfrmNaverSearch>)},
      {"N16Click", Open<TfrmChildLibraryBook>(frmChildLibraryBook, QSize(1295, 845))},
      {"N47Click", Open<TfrmKyoboExtIndex>(frmKyoboExtIndex, QSize(740, 635))},
      {"N50Click", Open<TfrmKbImgDown>(frmKbImgDown, QSize(522, 573))},
      {"N51Click", Open<TfrmAladdinImgDown>(frmAladdinImgDown, QSize(522, 573))},
      {"BestWebBuyCover1Click", Open<TfrmBestWebBuy>(frmBestWebBuy, QSize(522, 573))},
      {"BarnesNobleCover2Click", Open<TfrmBNimageDown>(frmBNimageDown, QSize(522, 573))},
      {"UsAmazonCover2Click", Open<TfrmEngImageAmazon>(frmEngImageAmazon, QSize(522, 573))},
      {"BooklookerCover2Click", Open<TfrmDeutchBookImage>(frmDeutchBookImage, QSize(522, 573))},
      {"GermanAmazonCover2Click", Open<TfrmDeutchAmazonImg>(frmDeutchAmazonImg, QSize(522, 573))},
      {"N53Click", Open<TfrmExcelSearch>(frmExcelSearch, QSize(925, 691))},
      {"DB3Click", Open<TfrmTALVERNBook>(frmTALVERNBook, QSize(900, 600))},
      {"N54Click", Open<TfrmBookinfoExt>(frmBookinfoExt, QSize(900, 600))},
      {"N5Click", Open<TfrmOrderMng>(frmOrderMng)},
      {"N61Click", Open<TfrmBaljuProcessMng>(frmBaljuProcessMng)},
      {"N57Click", Open<TfrmkumsuList>(frmkumsuList)},
      {"N58Click", Open<TfrmReleaseMng>(frmReleaseMng)},
      {"N63Click", Open<TfrmVorevAro>(frmVorevAro)},
      {"N3Click", Open<TfrmPayment>(frmPayment)},
      {"N64Click", Open<TfrmNewArrivalbook>(frmNewArrivalbook, QSize(1334, 870))},
      {"N4Click", Open<TfrmNewArrivalbookOrder>(frmNewArrivalbookOrder, QSize(1334, 870))},
      {"N12Click", Open<TfrmNewArrivalbookOrderView>(frmNewArrivalbookOrderView, QSize(1334, 870))},
      {"N45Click", Open<TfrmUphistory>(frmUphistory, QSize(721, 411))},

      // Bound to no menu item.
      {"UsAmazonCover1Click", Open<TfrmEngImageAmazon>(frmEngImageAmazon, QSize(522, 573)), 1},
      {"GermanAmazonCover1Click", Open<TfrmDeutchAmazonImg>(frmDeutchAmazonImg, QSize(522, 573)), 1},
      {"BarnesNobleCover1Click", Open<TfrmBNimageDown>(frmBNimageDown, QSize(522, 573)), 1},
      {"BooklookerCover1Click", Open<TfrmDeutchBookImage>(frmDeutchBookImage, QSize(522, 573)), 1},
      {"N10Click", Open<TfrmBestWebBuy>(frmBestWebBuy, QSize(522, 573)), 1},
      {"N8Click", Open<TfrmKbImgDown>(frmKbImgDown, QSize(522, 573)), 1},
      {"isbn1Click", Open<TfrmKyobobook>(frmKyobobook, QSize(848, 762), ColorNavy<TfrmKyobobook>), 1},
      {"Isbn2Click", Open<TfrmAladinSearch>(frmAladinSearch, QSize(801, 868), SmallPlace<TfrmAladinSearch>, HidePanel1<TfrmAladinSearch>), 1},
      {"Isbn3Click", Open<TfrmNaverSearch>(frmNaverSearch, QSize(813, 868), NaverGridTitles, HidePanel1<TfrmNaverSearch>), 5},
      {"N11Click", Open<TfrmKyoboExtIndex>(frmKyoboExtIndex, QSize(740, 635)), 1},
      {"N18Click", Open<TfrmBookinfoExt>(frmBookinfoExt, QSize(900, 600)), 5},
      {"N13Click", Open<TfrmExcelSearch>(frmExcelSearch, QSize(925, 691)), 5},
      {"ImportMARC1Click", Open<TfrmMarcUpload>(frmMarcUpload, QSize(1592, 900)), 1},
      {"marcUPDATE1Click", Open<TfrmMarcUpload>(frmMarcUpload, QSize(1125, 723), SmallPlace<TfrmMarcUpload>), 1},
      {"ExtractMARCLC1Click", Open<TfrmGetMarc>(frmGetMarc, QSize(1350, 745)), 1},
      {"MarcLC2Click", Open<TfrmGetMarc>(frmGetMarc, QSize(622, 500), SmallPlace<TfrmGetMarc>), 1},
      {"NewCreateMARC1Click", Open<TfrmNewMarc>(frmNewMarc, QSize(916, 736)), 1},
      {"ExportMARC1Click", Open<TfrmMarcDown>(frmMarcDown, QSize(1400, 910)), 1},
      {"marcDOWNLOAD1Click", Open<TfrmMarcDown>(frmMarcDown, QSize(1270, 750), SmallPlace<TfrmMarcDown>), 1},
      {"marcrk1Click", Open<TfrmMarcDown_rk>(frmMarcDown_rk, QSize(1256, 692)), 1},
      {"marcrk2Click", Open<TfrmMarcDown_rk>(frmMarcDown_rk, QSize(1256, 692)), 1},
      {"marcto1Click", Open<TfrmMarcToExcel>(frmMarcToExcel, QSize(720, 396)), 1},
      {"marcto2Click", Open<TfrmMarcToExcel>(frmMarcToExcel, QSize(720, 396)), 1},
      {"ConvertDatatoMARC1Click", Open<TfrmConvMarc>(frmConvMarc, QSize(494, 628)), 1},
      {"tomarc1Click", Open<TfrmConvMarc>(frmConvMarc, QSize(494, 628)), 1},
      {"tomarc2Click", Open<TfrmCreateMarc>(frmCreateMarc, QSize(1021, 912)), 1},
      {"tomarc3Click", Open<TfrmCreateMarc>(frmCreateMarc, QSize(1021, 912)), 1},
      {"N41Click", Open<TfrmKDCDDC>(frmKDCDDC, QSize(770, 470)), 1},
      {"N7Click", Open<TfrmKDCDDC>(frmKDCDDC, QSize(770, 470)), 1},
      {"N66Click", Open<TfrmAdmin>(frmAdmin, QSize(963, 823)), 9},
      {"N21Click", Open<TfrmAdminMng>(frmAdminMng), 9},
      {"N17Click", Open<TfrmYoungUpMng>(frmYoungUpMng), 9},
      {"N68Click", Open<TfrmVersion>(frmVersion, QSize(344, 152)), 9},
      {"N19Click", Open<TfrmUphistory>(frmUphistory, QSize(721, 411)), 0},
      {"N25Click", Open<TfrmkumsuList>(frmkumsuList, QSize(996, 590), SmallPlace<TfrmkumsuList>), 0},
      {"N26Click", Open<TfrmOrderprocessMng>(frmOrderprocessMng, QSize(996, 590)), 0},
      {"N60Click", Open<TfrmOrderprocessMng>(frmOrderprocessMng, QSize(1326, 795), BigPlace<TfrmOrderprocessMng>), 0},
      {"N29Click", Open<TfrmBaljuProcessMng>(frmBaljuProcessMng, QSize(996, 590), SmallPlace<TfrmBaljuProcessMng>), 0},
      {"N31Click", Open<TfrmVorevAro>(frmVorevAro, QSize(996, 590), SmallPlace<TfrmVorevAro>), 0},
      {"N2Click", Open<TfrmRegBaljucom>(frmRegBaljucom, QSize(528, 556)), 0},
      {"N6Click", Open<TfrmRegBook>(frmRegBook, QSize(1515, 772)), 5},
      {"N9Click", Open<TfrmStockPubMng>(frmStockPubMng, QSize(1326, 795)), 5},
      {"N14Click", Open<TfrmDlsMng>(frmDlsMng, QSize(1305, 766), PortalDoor), 0},
      {"marcLC1Click", StartSiblingClient, 1},
      {"marcLC3Click", StartSiblingClient, 1},
  };
  return table;
}

// Surrounding spaces are dropped: " 5 " gives 5, while "" or any text that is no integer gives 0,
// the lowest level.
int LoginLevel() {
  bool ok = false;
  const int level = LoginContext.AdminLevel.trimmed().toInt(&ok);
  return ok ? level : 0;
}

// For example, an unbound entry with level 5 needs 5, an unbound entry with no level needs 9, and
// a bound entry needs whatever MenuLevel returns, even 0.
int RequiredLevel(const MainCommand& command) {
  const int menu = MenuLevel(command.handler);
  if (menu >= 0) return menu;
  return command.level >= 0 ? command.level : 9;
}

// The wrapped table is built on the first call, so each command's needed level is fixed then. The
// user's level is read anew at every run.
const MainCommand* FindMainCommand(const QString& handler) {
  // Each command checks the user's level itself, so that a command reached another way than
  // through its (hidden) menu item is refused all the same.
  static const std::vector<MainCommand> guarded = [] {
    std::vector<MainCommand> out = MainCommands();
    for (MainCommand& c : out) {
      // An empty run stays empty, so callers can still tell an unwired command by it.
      if (!c.run) continue;
      const int needed = RequiredLevel(c);
      // The wrapper holds its own copy of the original run and the level computed once; it shows a
      // message and returns instead of throwing.
      c.run = [needed, run = c.run] {
        if (LoginLevel() < needed) {
          Dialogs::message(QStringLiteral("사용 권한이 없습니다."));
          return;
        }
        run();
      };
    }
    return out;
  }();
  // A linear search in which the first entry with that handler wins. The pointer stays valid
  // because the static vector is never changed after it is built.
  for (const MainCommand& c : guarded)
    if (c.handler == handler) return &c;
  return nullptr;
}

QString SiblingClientPath() {
  // Only an absolute path: a relative one would start whatever lies under that name in the current folder.
  const QFileInfo file(Settings::instance().value(QStringLiteral("programs/sibling_client")));
  // A directory, a missing file or an empty setting all give an empty result.
  if (file.filePath().isEmpty() || !file.isAbsolute() || !file.isFile()) return {};
  return file.filePath();
}

// KillProcess on close matches by this name alone, not by the configured path, so a process of
// that name started from elsewhere is matched too.
QString SiblingClientFile() { return QStringLiteral("FolioarkZClient") + Process::exeSuffix(); }

void StartSiblingClient() {
  const QString path = SiblingClientPath();
  // Whether the start succeeded is not checked or reported.
  if (!path.isEmpty()) Process::startDetached(path);
}
