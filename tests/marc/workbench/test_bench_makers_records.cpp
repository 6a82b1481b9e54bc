// The records of the maker's office follow the one rule of every office's records in every path that stores a
// record: a clerk of another office is refused by name, and the maker's office keeps to its own records as
// every office does (it sees every office's, it changes only its own). Page 1's apply, a typed cell, the record
// editor, the project page and a row loaded from a named list.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "BenchTestUtil.h"
#include "marc/editor/MakeMarc.h"
#include "marc/workbench/BenchApply.h"

using namespace Bench;
using namespace BenchTest;

namespace {

const QString kIsbn901 = QStringLiteral("9788936434120");

class MakersRecordsTest : public ThreeRecords {
 protected:
  enum class Path { Page1, TypedCell, Editor, Project, List };
  static const char* NameOf(Path p) {
    switch (p) {
      case Path::Page1: return "page 1";
      case Path::TypedCell: return "a typed cell";
      case Path::Editor: return "the record editor";
      case Path::Project: return "the project page";
      case Path::List: return "a named list";
    }
    return "";
  }

  // Page 1 with record 901 found, "DB저장" ticked.
  TfrmMarcDown* Found901() {
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(1);
    SetMemoText(w->Memo1, kIsbn901);
    w->AdvSearchEXEClick();
    w->Chk_DBUP2->setChecked(true);
    return w;
  }
  // The project page with a project of the login office whose one work row holds record 901.
  TfrmMarcDown* ProjectOf901() {
    QStringList row(kWorkCols);
    row[kNo] = "1";
    row[kSno] = "901";
    row[kIsbn] = kIsbn901;
    row[kTitle] = "소년이 온다";
    row[kRecord] = Record(kIsbn901, "소년이 온다");
    Bench::RegisterProject(db(), {"jt_maker", "본사 목록", "user1", LoginContext.OfficeCode}, {{"1", kIsbn901, "소년이 온다"}},
                           {row}, kNow);
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(3);
    w->Edit12->setText("본사");
    w->Button13->click();
    w->AdvStringGrid6Click(0);
    w->Chk_DBUP4->setChecked(true);
    return w;
  }
  // Page 1 holding record 901's row as saved in a named list and loaded again.
  TfrmMarcDown* Listed901() {
    TfrmMarcDown* w = Found901();
    w->AdvStringGrid1->setChecked(0, true);
    w->AdvGlassButton46->click();
    w->Edit14->setText("본사 마크");
    w->AdvGlassButton48->click();
    w->AdvStringGrid1->resetToEmptyRow();
    w->AdvGlassButton47->click();
    w->AdvColumnGrid1->setCurrentCell(0, 1);
    w->AdvColumnGrid1DblClick();
    w->Chk_DBUP2->setChecked(true);
    return w;
  }

  // Record 901 edited through the path by the login office's clerk; returns what the clerk was told.
  QStringList Edited(Path path) {
    TfrmMarcDown* w = path == Path::Project ? ProjectOf901() : path == Path::List ? Listed901() : Found901();
    TRecordGrid* g = w->activePage()->grid();
    EXPECT_EQ(g->cell(0, kSno), "901");
    Click(g, 0);
    dialogs_.clear();
    switch (path) {
      case Path::Editor: {
        TfrmMakeMarc editor(w);
        SetMemoText(editor.Memo2, MemoText(editor.Memo2) + "\r\n590  ▼a본사 주기▲");
        editor.Button1Click();
        break;
      }
      case Path::TypedCell:
        g->setCell(0, kPrice, "20000");
        w->AdvStringGrid1EditCellDone(g, 0, kPrice);
        break;
      default: {
        QPlainTextEdit* memo = w->activePage()->memo();
        // On a line of its own: the project's copy keeps no line break after its last field.
        SetMemoText(memo, MemoText(memo) + "\r\n590  $a본사 주기%\r\n");
        (path == Path::Project ? w->Button21 : w->Button27)->click();
      }
    }
    return dialogs_.messages();
  }
};

}  // namespace

// A clerk of office saebit and record 901 of the maker's office haneul, and the maker's clerk (level 9) and
// record 901 of office saebit: refused in every path, naming the record's office, and the record stays; the
// status names the refusal. The maker's clerk with the maker's own record stores it in every path.
TEST_F(MakersRecordsTest, TheMakersRecordsFollowTheOneRuleInEveryPath) {
  const struct {
    const char* clerk;
    const char* level;
    const char* owner;
  } cases[] = {{"saebit", "2", "haneul"}, {"haneul", "9", "saebit"}, {"haneul", "9", "haneul"}};
  for (const auto& c : cases) {
    for (const Path path : {Path::Page1, Path::TypedCell, Path::Editor, Path::Project, Path::List}) {
      SCOPED_TRACE(std::string(c.clerk) + " on " + c.owner + "'s record, " + NameOf(path));
      StartAgain();
      TestDb::LoginAs(c.clerk, c.level);
      Store(901, kIsbn901, "소년이 온다", c.owner);
      const QString before = StoredRecord(901);
      const QStringList told = Edited(path);
      if (QString(c.clerk) == c.owner) {
        EXPECT_NE(StoredRecord(901), before);
        EXPECT_EQ(told, path == Path::Editor ? QStringList({"DB update Ok"}) : QStringList());
        continue;
      }
      const QString where = path == Path::Editor ? QStringLiteral("NO 901") : QStringLiteral("1행(NO 901)");
      const QString refused =
          where + QStringLiteral(": 다른 업체(%1)의 마크여서 이 업체에서는 수정할 수 없습니다. 저장하지 않았습니다.").arg(c.owner);
      EXPECT_EQ(told, QStringList({refused}));
      EXPECT_EQ(StoredRecord(901), before);
      if (path != Path::Editor) {
        EXPECT_EQ(bench()->StatusPanel1->text(), refused);
      }
    }
  }
}
