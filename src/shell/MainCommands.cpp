#include "shell/MainCommands.h"

#include <QFileInfo>

#include "app/AdminForm.h"
#include "app/AdminMngForm.h"
#include "shell/MainForm.h"
#include "stock/OrderMng.h"
#include "platform/Process.h"
#include "stock/RegBaljucom.h"
#include "platform/Settings.h"
#include "app/Uphistory.h"
#include "app/VersionForm.h"
#include "app/YoungUpMngForm.h"

// Windows the commands open. Add the header of a window when wiring its command below.

namespace {
const CommandFn Later;  // the window comes with a later piece of work
}

// How to wire a command: include the window's header above and replace `Later` on the command's line
// with Open<Class>(global, height, width) as the comment on that line gives it, e.g.
//   {"N68Click", Open<TfrmVersion>(frmVersion, 152, 344)},
// (0, 0 keeps the design size; extra steps go in as `before` / `after`, e.g. HidePanel1<TfrmAladinSearch>).
// The menu item of a wired command is enabled by that alone; menu captions, tags and rights stay in
// MainForm.cpp.
const std::vector<MainCommand>& MainCommands() {
  static const std::vector<MainCommand> table = {
      // Bound to the shipped menu, in menu order.
      {"N39Click", [] { if (frmMain) frmMain->N39Click(); }},
      {"isbn4Click", Later},               // TfrmKyobobook frmKyobobook 762 x 848, before: ColorNavy
      {"Isbn5Click", Later},               // TfrmAladinSearch frmAladinSearch 868 x 1300, after: HidePanel1
      {"Isbnnaver1Click", Later},          // TfrmNaverSearch frmNaverSearch 868 x 813, before: kNaverGridTitles, after: HidePanel1
      {"N16Click", Later},                 // TfrmChildLibraryBook frmChildLibraryBook 845 x 1295
      {"N47Click", Later},                 // TfrmKyoboExtIndex frmKyoboExtIndex 635 x 740
      {"N50Click", Later},                 // TfrmKbImgDown frmKbImgDown 573 x 522
      {"N51Click", Later},                 // TfrmAladdinImgDown frmAladdinImgDown 573 x 522
      {"BestWebBuyCover1Click", Later},    // TfrmBestWebBuy frmBestWebBuy 573 x 522
      {"BarnesNobleCover2Click", Later},   // TfrmBNimageDown frmBNimageDown 573 x 522
      {"UsAmazonCover2Click", Later},      // TfrmEngImageAmazon frmEngImageAmazon 573 x 522
      {"BooklookerCover2Click", Later},    // TfrmDeutchBookImage frmDeutchBookImage 573 x 522
      {"GermanAmazonCover2Click", Later},  // TfrmDeutchAmazonImg frmDeutchAmazonImg 573 x 522
      {"N53Click", Later},                 // TfrmExcelSearch frmExcelSearch 691 x 925
      {"DB3Click", Later},                 // TfrmTALVERNBook frmTALVERNBook 600 x 900
      {"N54Click", Later},                 // TfrmBookinfoExt frmBookinfoExt 600 x 900
      {"N5Click", Open<TfrmOrderMng>(frmOrderMng)},
      {"N61Click", Later},                 // TfrmBaljuProcessMng frmBaljuProcessMng design size
      {"N57Click", Later},                 // TfrmkumsuList frmkumsuList design size
      {"N58Click", Later},                 // TfrmReleaseMng frmReleaseMng design size
      {"N63Click", Later},                 // TfrmVorevAro frmVorevAro design size
      {"N3Click", Later},                  // TfrmPayment frmPayment design size
      {"N64Click", Later},                 // TfrmNewArrivalbook frmNewArrivalbook 870 x 1334
      {"N4Click", Later},                  // TfrmNewArrivalbookOrder frmNewArrivalbookOrder 870 x 1334
      {"N12Click", Later},                 // TfrmNewArrivalbookOrderView frmNewArrivalbookOrderView 870 x 1334
      {"N45Click", Open<TfrmUphistory>(frmUphistory, 411, 721)},

      // Bound to no menu item.
      {"UsAmazonCover1Click", Later},      // TfrmEngImageAmazon frmEngImageAmazon 573 x 522
      {"GermanAmazonCover1Click", Later},  // TfrmDeutchAmazonImg frmDeutchAmazonImg 573 x 522
      {"BarnesNobleCover1Click", Later},   // TfrmBNimageDown frmBNimageDown 573 x 522
      {"BooklookerCover1Click", Later},    // TfrmDeutchBookImage frmDeutchBookImage 573 x 522
      {"N10Click", Later},                 // TfrmBestWebBuy frmBestWebBuy 573 x 522
      {"N8Click", Later},                  // TfrmKbImgDown frmKbImgDown 573 x 522
      {"isbn1Click", Later},               // TfrmKyobobook frmKyobobook 762 x 848, before: ColorNavy
      {"Isbn2Click", Later},               // TfrmAladinSearch frmAladinSearch 868 x 801, after: HidePanel1
      {"Isbn3Click", Later},               // TfrmNaverSearch frmNaverSearch 868 x 813, before: kNaverGridTitles, after: HidePanel1
      {"N11Click", Later},                 // TfrmKyoboExtIndex frmKyoboExtIndex 635 x 740
      {"N18Click", Later},                 // TfrmBookinfoExt frmBookinfoExt 600 x 900
      {"N13Click", Later},                 // TfrmExcelSearch frmExcelSearch 691 x 925
      {"ImportMARC1Click", Later},         // TfrmMarcUpload frmMarcUpload 900 x 1592
      {"marcUPDATE1Click", Later},         // TfrmMarcUpload frmMarcUpload 723 x 1125
      {"ExtractMARCLC1Click", Later},      // TfrmGetMarc frmGetMarc 745 x 1350
      {"MarcLC2Click", Later},             // TfrmGetMarc frmGetMarc 500 x 622
      {"NewCreateMARC1Click", Later},      // TfrmNewMarc frmNewMarc 736 x 916
      {"ExportMARC1Click", Later},         // TfrmMarcDown frmMarcDown 910 x 1400
      {"marcDOWNLOAD1Click", Later},       // TfrmMarcDown frmMarcDown 750 x 1270
      {"marcrk1Click", Later},             // TfrmMarcDown_rk frmMarcDown_rk 692 x 1256
      {"marcrk2Click", Later},             // TfrmMarcDown_rk frmMarcDown_rk 692 x 1256
      {"marcto1Click", Later},             // TfrmMarcToExcel frmMarcToExcel 396 x 720
      {"marcto2Click", Later},             // TfrmMarcToExcel frmMarcToExcel 396 x 720
      {"ConvertDatatoMARC1Click", Later},  // TfrmConvMarc frmConvMarc 628 x 494
      {"tomarc1Click", Later},             // TfrmConvMarc frmConvMarc 628 x 494
      {"tomarc2Click", Later},             // TfrmCreateMarc frmCreateMarc 912 x 1021
      {"tomarc3Click", Later},             // TfrmCreateMarc frmCreateMarc 912 x 1021
      {"N41Click", Later},                 // TfrmKDCDDC frmKDCDDC 470 x 770
      {"N7Click", Later},                  // TfrmKDCDDC frmKDCDDC 470 x 770
      {"N66Click", Open<TfrmAdmin>(frmAdmin, 823, 963)},
      {"N21Click", Open<TfrmAdminMng>(frmAdminMng)},
      {"N17Click", Open<TfrmYoungUpMng>(frmYoungUpMng)},
      {"N68Click", Open<TfrmVersion>(frmVersion, 152, 344)},
      {"N19Click", Open<TfrmUphistory>(frmUphistory, 411, 721)},
      {"N25Click", Later},                 // TfrmkumsuList frmkumsuList 590 x 996
      {"N26Click", Later},                 // TfrmOrderprocessMng frmOrderprocessMng 590 x 996
      {"N60Click", Later},                 // TfrmOrderprocessMng frmOrderprocessMng 795 x 1326
      {"N29Click", Later},                 // TfrmBaljuProcessMng frmBaljuProcessMng 590 x 996
      {"N31Click", Later},                 // TfrmVorevAro frmVorevAro 590 x 996
      {"N2Click", Open<TfrmRegBaljucom>(frmRegBaljucom, 556, 528)},
      {"N6Click", Later},                  // TfrmRegBook frmRegBook 772 x 1515
      {"N9Click", Later},                  // TfrmStockPubMng frmStockPubMng 795 x 1326
      {"N14Click", Later},                 // TfrmDlsMng frmDlsMng 766 x 1305
      {"marcLC1Click", StartSiblingClient},
      {"marcLC3Click", StartSiblingClient},
  };
  return table;
}

const MainCommand* FindMainCommand(const QString& handler) {
  for (const MainCommand& c : MainCommands())
    if (c.handler == handler) return &c;
  return nullptr;
}

namespace {
QString siblingClientPath() {
  return Settings::instance().value(QStringLiteral("programs/sibling_client"),
                                    QStringLiteral("c:/Windows/ShellNew/FolioarkZClient.exe"));
}
}  // namespace

QString SiblingClientFile() { return QStringLiteral("FolioarkZClient") + Process::exeSuffix(); }

void StartSiblingClient() {
  const QString path = siblingClientPath();
  if (QFileInfo(path).isFile()) Process::startDetached(path);
}
