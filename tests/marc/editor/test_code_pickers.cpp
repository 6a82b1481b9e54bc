// The code pickers: their lists as compiled in, and the picker windows between the two editors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "marc/editor/CodeLists.h"
#include "marc/editor/CodePicker.h"
#include "marc/editor/MakeMarc.h"
#include "marc/editor/NewMarc.h"
#include "platform/Grid.h"
#include "platform/StyleManager.h"
#include "support/ScriptedDialogs.h"
#include "support/TestKit.h"

using namespace MarcEdit;

namespace {

// Codes keep the list's own order, so mid() and first() below read positions in the list.
QStringList Codes(const QList<CodeRow>& rows) {
  QStringList codes;
  for (const CodeRow& r : rows) codes << r.code;
  return codes;
}

// A missing code is reported as a test failure and returns an empty meaning, so the calling test
// can go on checking.
QString MeaningOf(const QString& id, const QString& code) {
  for (const CodeRow& r : CodeList(id))
    if (r.code == code) return r.meaning;
  ADD_FAILURE() << id.toStdString() << " has no code '" << code.toStdString() << "'";
  return {};
}

// The pattern is wrapped in ^(?:…)$, so a whole code must match and an alternation cannot match a
// part of one. A value such as gnb\|Guinea therefore matches only the literal code "gnb|Guinea".
int CountMatching(const QStringList& codes, const char* pattern) {
  const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(QLatin1String(pattern)));
  int n = 0;
  for (const QString& c : codes) n += re.match(c).hasMatch();
  return n;
}

}  // namespace

// The specs must keep this order, with each caption, box number and row count. PickerOfBox must
// return the very same spec object, not an equal copy.
TEST(CodeLists, EveryPickerWithItsBoxCaptionAndCount) {
  struct Expected {
    const char* id;
    const char* caption;
    int box;
    int count;
  };
  const Expected table[] = {
      {"TForm36", "레코드상태", 1, 6},   {"TForm35", "레코드형태", 12, 1},  {"TForm37", "서지수준", 24, 3},
      {"TForm38", "입력 수준", 21, 5},   {"TForm39", "기술 형식", 2, 5},    {"TForm40", "연관레코드", 25, 2},
      {"TForm41", "발행년유형", 20, 6},  {"TForm42", "발행국명", 10, 593},  {"TForm43", "삽도표시", 19, 16},
      {"TForm44", "대상자수준", 23, 2},  {"TForm45", "자료식별", 4, 7},     {"TForm46", "내용형식", 9, 21},
      {"TForm47", "대학부호", 18, 315},  {"TForm48", "수정레코드", 13, 6},  {"TForm49", "회의간행물", 5, 2},
      {"TForm50", "기념논문집", 8, 2},   {"TForm52", "색인", 17, 2},        {"TForm53", "목록전거", 14, 4},
      {"TForm54", "문학형식", 6, 16},    {"TForm55", "전기", 7, 5},         {"TForm56", "언어부호", 16, 374},
      {"TForm57", "기관부호", 15, 284},
  };
  ASSERT_EQ(PickerSpecs().size(), std::size(table));
  for (size_t i = 0; i < std::size(table); ++i) {
    const PickerSpec& s = PickerSpecs()[i];
    EXPECT_EQ(s.id, table[i].id);
    EXPECT_EQ(s.caption, QString::fromUtf8(table[i].caption)) << table[i].id;
    EXPECT_EQ(s.box, table[i].box) << table[i].id;
    EXPECT_EQ(CodeList(s.id).size(), table[i].count) << table[i].id;
    EXPECT_EQ(PickerOfBox(s.box), &s);
  }
  // Exactly the boxes the editors mark as having a picker.
  for (const BoxSpec& b : BoxSpecs()) EXPECT_EQ(PickerOfBox(b.box) != nullptr, b.picker) << b.box;
  // TForm51 is absent from the table, so asking for its list must throw.
  EXPECT_THROW(CodeList("TForm51"), std::exception);
}

// Each code must be strictly greater than the one before it under QString's < ordering, which
// rules out duplicates as well as disorder. A blank sorts below '-', digits and letters, so when a
// list has a blank code it must come first.
TEST(CodeLists, CodesUniqueInCharacterOrderTheBlankFirst) {
  const QSet<QString> withBlank = {"TForm38", "TForm39", "TForm40", "TForm42", "TForm43", "TForm44", "TForm45", "TForm46",
                                   "TForm47", "TForm48", "TForm53", "TForm54", "TForm55", "TForm56", "TForm57"};
  for (const PickerSpec& s : PickerSpecs()) {
    const QList<CodeRow> rows = CodeList(s.id);
    for (qsizetype i = 0; i < rows.size(); ++i) {
      EXPECT_FALSE(rows[i].code.isEmpty()) << s.id.toStdString() << " row " << i;
      if (i > 0) {
        EXPECT_LT(rows[i - 1].code, rows[i].code) << s.id.toStdString() << " row " << i;
      }
    }
    EXPECT_EQ(rows.first().code == " ", withBlank.contains(s.id)) << s.id.toStdString();
    // The short lists give a meaning for every code.
    if (rows.size() < 100) {
      for (const CodeRow& r : rows) EXPECT_FALSE(r.meaning.isEmpty()) << s.id.toStdString() << " " << r.code.toStdString();
    }
  }
}

// The pattern counts must add up to the list sizes. Countries: 1 + 259 + 288 + 44 + 1 = 593.
// Universities: 312 two-letter codes plus the blank, 2T and S make 315. Languages: 372 + 2 = 374.
// Institutions: 282 + 2 = 284.
TEST(CodeLists, TheLongListsCodesAndTellingRows) {
  const QStringList countries = Codes(CodeList("TForm42"));
  EXPECT_EQ(CountMatching(countries, " "), 1);
  EXPECT_EQ(CountMatching(countries, "[a-z]{2}"), 259);
  EXPECT_EQ(CountMatching(countries, "[a-z]{3}"), 288);
  EXPECT_EQ(CountMatching(countries, "-[a-z]{2,3}"), 44);
  EXPECT_EQ(CountMatching(countries, "gnb\\|Guinea"), 1);
  EXPECT_TRUE(countries.contains("-cs") && countries.contains("cs"));
  const QStringList universities = Codes(CodeList("TForm47"));
  EXPECT_EQ(CountMatching(universities, "[A-Z]{2}"), 312);
  // 2T precedes AA because digits sort below capital letters.
  EXPECT_EQ(universities.mid(0, 3), QStringList({" ", "2T", "AA"}));
  EXPECT_TRUE(universities.contains("S"));
  const QStringList languages = Codes(CodeList("TForm56"));
  EXPECT_EQ(CountMatching(languages, "[a-z]{3}"), 372);
  EXPECT_EQ(languages.mid(0, 3), QStringList({" ", "-cel", "ace"}));
  const QStringList institutions = Codes(CodeList("TForm57"));
  EXPECT_EQ(CountMatching(institutions, "[A-Z]{2}"), 282);
  EXPECT_EQ(institutions.mid(11, 3), QStringList({"AU", "B2E", "BA"}));

  EXPECT_EQ(MeaningOf("TForm42", " "), "발행국 미상");
  // gnb|Guinea may have an empty meaning because the list has 593 rows, so the under-100 rule does
  // not apply to it.
  EXPECT_EQ(MeaningOf("TForm42", "gnb|Guinea"), "");
  EXPECT_EQ(MeaningOf("TForm42", "-gn"), "Gilbert and Ellice Islands[Kiribati(gb) or Tuvalu(tv)]");
  EXPECT_EQ(MeaningOf("TForm42", "ulk"), "서울");
  EXPECT_EQ(MeaningOf("TForm42", "xx"), "알려지지않은 지명");
  EXPECT_EQ(MeaningOf("TForm47", " "), "대학부호없음           |서울|");
  EXPECT_EQ(MeaningOf("TForm47", "AK"), "서울대학교             |서울|");
  EXPECT_EQ(MeaningOf("TForm47", "S"), "인천전문대학 (인천공업전문대학, 인천체육전문대학)         |인천|");
  EXPECT_EQ(MeaningOf("TForm56", " "), "빈칸");
  EXPECT_EQ(MeaningOf("TForm56", "-cel"), "Celtic Group");
  EXPECT_EQ(MeaningOf("TForm56", "enm"), "Englich, Middle(ca. 1100-1500)");
  EXPECT_EQ(MeaningOf("TForm57", " "), "해당없음");
  EXPECT_EQ(MeaningOf("TForm57", "B2E"), "국무총리실 종합과학기술심의회 (폐지된 기관)");
  EXPECT_EQ(MeaningOf("TForm57", "ZC"), "시·도선거관리위원회");
  // A university's meaning is its name, a run of blanks and its region between bars.
  const QRegularExpression school(QStringLiteral("^\\S.* {2,}\\|(서울|경기|부산|경남|경북|전북|충남|광주|대구|강원|대전|충북|전남|인천|제주)\\|$"));
  for (const CodeRow& r : CodeList("TForm47"))
    if (!r.meaning.isEmpty()) {
      EXPECT_TRUE(school.match(r.meaning).hasMatch()) << r.meaning.toStdString();
    }
}

TEST(CodeLists, TheShortListsSpecialRows) {
  EXPECT_EQ(CodeList("TForm35"), QList<CodeRow>({{"a", "문자로 된 인쇄자료 (마이크로형태 자료포함)"}}));
  EXPECT_EQ(CodeList("TForm53"), QList<CodeRow>({{" ", "국립중앙도서관"},
                                                 {"a", "자관"},
                                                 {"c", "협력기관 (국립중앙도서관 이외)"},
                                                 {"d", "기타기관"}}));
  EXPECT_EQ(Codes(CodeList("TForm36")), QStringList({"c", "d", "n", "p", "x", "z"}));
  EXPECT_EQ(MeaningOf("TForm43", "i"), "紋章(가문의 문장)");
  EXPECT_EQ(MeaningOf("TForm54", "i"), "서간문학 (자서전성격의 저작은 008/34의 전기를 적용)");
  EXPECT_EQ(Codes(CodeList("TForm46")).last(), "y");
}

namespace {

// TearDown deletes any editors and pickers still alive, so FindOpen in one test never finds a
// window left over from another.
class PickerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    TestKit::DeleteWindows<TMarcEditorForm, TCodePicker>();
  }
  static void DoubleClick(QLineEdit* box) { QTest::mouseDClick(box, Qt::LeftButton); }
  // ChooseRow makes the cell current first and then double-clicks its centre, so the double-click
  // lands on the row being chosen.
  static void ChooseRow(TCodePicker* p, int row, int col = 1) {
    p->StringGrid1->setCurrentCell(row, col);
    QTest::mouseDClick(p->StringGrid1->viewport(), Qt::LeftButton, {},
                       p->StringGrid1->visualRect(p->StringGrid1->model()->index(row, col)).center());
  }
  // A picker counts as closed whether it was deleted or only hidden.
  static bool Gone(const QPointer<TCodePicker>& p) { return !p || p->isHidden(); }

  ScriptedDialogs dialogs_;
};

}  // namespace

// Box 10 belongs to TForm42. The picker opens at the standard size with the blank row current, and
// its hidden Label1 records which editor opened it.
TEST_F(PickerTest, ADoubleClickOnABoxOpensItsListAndTheChoiceFillsTheBox) {
  TfrmMakeMarc edit(nullptr);
  edit.show();
  DoubleClick(edit.Edit10);
  QPointer<TCodePicker> p = TCodePicker::FindOpen("TForm42");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->windowTitle(), "발행국명");
  EXPECT_TRUE(p->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(p->size(), QSize(kPickerWidth, kPickerHeight));
  EXPECT_EQ(p->StringGrid1->titles(), QStringList({"value", "내용"}));
  EXPECT_EQ(p->StringGrid1->rowCount(), 593);
  EXPECT_EQ(p->StringGrid1->rowTexts(0), QStringList({" ", "발행국 미상"}));
  EXPECT_EQ(p->StringGrid1->currentRowIndex(), 0);
  EXPECT_FALSE(p->Label1->isVisibleTo(p));
  EXPECT_EQ(p->Label1->text(), "frmMakeMarc");

  // The meaning column chooses the row's code; the code replaces the box's text as it stands.
  const int ko = p->StringGrid1->findRow(0, "ko");
  ChooseRow(p, ko, 1);
  EXPECT_EQ(edit.Edit10->text(), "ko");
  EXPECT_TRUE(Gone(p));

  DoubleClick(edit.Edit10);
  p = TCodePicker::FindOpen("TForm42");
  ChooseRow(p, p->StringGrid1->findRow(0, "gnb|Guinea"));
  EXPECT_EQ(edit.Edit10->text(), "gnb|Guinea");

  edit.Edit19->setText("ab  ");
  DoubleClick(edit.Edit19);
  p = TCodePicker::FindOpen("TForm43");
  ChooseRow(p, 0);
  // The chosen code replaces the whole text, so "ab  " becomes a single blank rather than a padded
  // value.
  EXPECT_EQ(edit.Edit19->text(), " ");  // the blank code: one blank in a box of four
  EXPECT_TRUE(dialogs_.messages().isEmpty());
}

// TForm53 has four rows with the blank first. A double-click on the header chooses the first code
// when nothing is selected. A double-click in the empty area below the rows chooses the current
// row, here row 2, which is c.
TEST_F(PickerTest, TheTitlesAndTheAreaBelowTheRowsChooseTheCurrentRow) {
  TfrmNewMarc fresh;
  fresh.show();
  fresh.Edit14->setText("x");
  DoubleClick(fresh.Edit14);
  QPointer<TCodePicker> p = TCodePicker::FindOpen("TForm53");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->StringGrid1->rowCount(), 4);
  QTest::mouseDClick(p->StringGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
  EXPECT_EQ(fresh.Edit14->text(), " ");  // nothing selected: the first code
  EXPECT_TRUE(Gone(p));

  DoubleClick(fresh.Edit14);
  p = TCodePicker::FindOpen("TForm53");
  p->StringGrid1->setCurrentCell(2, 1);
  QTest::mouseDClick(p->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, p->StringGrid1->viewport()->height() - 4));
  EXPECT_EQ(fresh.Edit14->text(), "c");
}

// There is one picker per list. A second editor's double-click only raises the open picker,
// keeping its current row and its Label1. Its choice goes only to the editor that opened it, so
// the other editor keeps its blank defaults of three blanks and two blanks.
TEST_F(PickerTest, OnePickerOfAKindWritingIntoTheEditorThatOpenedIt) {
  TfrmMakeMarc edit(nullptr);
  TfrmNewMarc fresh;
  edit.show();
  fresh.show();
  DoubleClick(edit.Edit16);
  TCodePicker* languages = TCodePicker::FindOpen("TForm56");
  languages->StringGrid1->setCurrentCell(5, 0);
  DoubleClick(fresh.Edit16);  // only brings the open one forward
  EXPECT_EQ(TCodePicker::FindOpen("TForm56"), languages);
  EXPECT_EQ(languages->StringGrid1->currentRowIndex(), 5);
  EXPECT_EQ(languages->Label1->text(), "frmMakeMarc");
  DoubleClick(fresh.Edit15);  // another kind opens beside it
  TCodePicker* institutions = TCodePicker::FindOpen("TForm57");
  ASSERT_TRUE(institutions);
  EXPECT_EQ(institutions->Label1->text(), "frmNewMarc");

  ChooseRow(languages, languages->StringGrid1->findRow(0, "kor"));
  EXPECT_EQ(edit.Edit16->text(), "kor");
  EXPECT_EQ(fresh.Edit16->text(), "   ");
  ChooseRow(institutions, institutions->StringGrid1->findRow(0, "B2E"));
  EXPECT_EQ(fresh.Edit15->text(), "B2E");
  EXPECT_EQ(edit.Edit15->text(), "  ");
}

TEST_F(PickerTest, APickerWhoseEditorWasClosedWritesNothing) {
  auto* first = new TfrmNewMarc;
  TfrmNewMarc second;
  first->show();
  second.show();
  DoubleClick(first->Edit20);
  QPointer<TCodePicker> p = TCodePicker::FindOpen("TForm41");
  // The editor deletes itself later; sending the deferred-delete events makes it really gone
  // before the row is chosen.
  first->close();  // frees itself
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(p);
  ChooseRow(p, 1);
  EXPECT_TRUE(Gone(p));
  // s is what the untouched second editor already held. Row 1's code is m, as the last line of
  // this test shows, so the orphaned picker's choice reached no editor.
  EXPECT_EQ(second.Edit20->text(), "s");

  // An orphaned picker asked for again serves the editor that asks.
  auto* third = new TfrmNewMarc;
  third->show();
  DoubleClick(third->Edit20);
  p = TCodePicker::FindOpen("TForm41");
  delete third;
  DoubleClick(second.Edit20);
  // The same picker object is reused, and Label1 is rewritten to name the editor now asking.
  EXPECT_EQ(TCodePicker::FindOpen("TForm41"), p.data());
  EXPECT_EQ(p->Label1->text(), "frmNewMarc");
  ChooseRow(p, 1);
  EXPECT_EQ(second.Edit20->text(), "m");
}

// Universities opened from NewMarc are 350 wide with a 396-wide meaning column. Reopened from
// MakeMarc, the picker gets the standard width. The status picker is neither stay-on-top nor
// row-selecting, unlike the university picker, and it opens 2 pixels below the box it serves.
TEST_F(PickerTest, SizesSelectionAndPlacing) {
  TfrmMakeMarc edit(nullptr);
  TfrmNewMarc fresh;
  edit.show();
  fresh.show();
  DoubleClick(fresh.Edit18);
  TCodePicker* universities = TCodePicker::FindOpen("TForm47");
  EXPECT_EQ(universities->width(), 350);
  EXPECT_EQ(universities->StringGrid1->columnWidth(1), 396);
  universities->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  DoubleClick(edit.Edit18);
  EXPECT_EQ(TCodePicker::FindOpen("TForm47")->width(), kPickerWidth);

  DoubleClick(edit.Edit1);
  TCodePicker* status = TCodePicker::FindOpen("TForm36");
  EXPECT_FALSE(status->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(status->StringGrid1->selectionBehavior(), QAbstractItemView::SelectItems);
  EXPECT_EQ(TCodePicker::FindOpen("TForm47")->StringGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
  // Opened just below the box it serves.
  EXPECT_EQ(status->pos(), edit.Edit1->mapToGlobal(QPoint(0, edit.Edit1->height() + 2)));
  DoubleClick(edit.Edit12);
  EXPECT_EQ(TCodePicker::FindOpen("TForm35")->StringGrid1->rowTexts(0),
            QStringList({"a", "문자로 된 인쇄자료 (마이크로형태 자료포함)"}));
}

// Each picker is saved as an image, then the editor is saved with the country picker painted over
// it.
TEST_F(PickerTest, RenderWithoutCrashOrStrayDialog) {
  TfrmMakeMarc edit(nullptr);
  edit.resize(899, 780);
  edit.move(0, 0);
  edit.show();
  for (QLineEdit* box : {edit.Edit1, edit.Edit18, edit.Edit16, edit.Edit10}) DoubleClick(box);
  TCodePicker* countries = TCodePicker::FindOpen("TForm42");
  countries->StringGrid1->setCurrentCell(countries->StringGrid1->findRow(0, "kor"), 0);
  for (const char* id : {"TForm36", "TForm47", "TForm56", "TForm42"})
    TestKit::SavePicture(TCodePicker::FindOpen(id), QStringLiteral("TCodePicker_") + id);

  // The editor with the country picker over it, as the user sees them.
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  const QString before = app->styleSheet();
  // The style is set only for this picture, and the stylesheet saved before is restored so later
  // tests render as before.
  TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), false);
  QCoreApplication::processEvents();
  QImage shot = edit.grab().toImage();
  {
    QPainter painter(&shot);
    // The picker's offset from the editor's top-left corner places its image where it sits on
    // screen. The -1 adjustment draws the black border just outside it.
    const QPoint at = countries->geometry().topLeft() - edit.geometry().topLeft();
    painter.drawImage(at, countries->grab().toImage());
    painter.setPen(Qt::black);
    painter.drawRect(QRect(at, countries->size()).adjusted(-1, -1, 0, 0));
  }
  app->setStyleSheet(before);
  TestKit::SaveImage(shot, "TfrmMakeMarc_picker");
}
