#pragma once
// The work bench on the test database: stored records of several offices and a fresh window per test.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "app/GlobalVar.h"
#include "app/Panel.h"
#include "marc/editor/MakeMarc.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchProjects.h"
#include "marc/workbench/MarcDown.h"
#include "marc/workbench/RecordGrid.h"
#include "platform/TextUtil.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace BenchTest {

inline const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 8, 9));

// A record as the catalogue holds them: control fields, a repeated 020, a long note, Korean text.
inline QString Record(const QString& isbn, const QString& title, const QString& author = QStringLiteral("홍길동"),
                      const QStringList& more = {}) {
  QStringList lines = {QStringLiteral("000nam k"),
                       QStringLiteral("001KMO0001%"),
                       QStringLiteral("00520200101123456%"),
                       QStringLiteral("007ta%"),
                       QStringLiteral("008140519s2014    ulka          000 f kor  %"),
                       QStringLiteral("020  $a") + isbn + QStringLiteral(" :$c15000%"),
                       QStringLiteral("020  $z9791234567896%"),
                       QStringLiteral("049  $lEM0000123$f아동%"),
                       QStringLiteral("056  $a813.6$26%"),
                       QStringLiteral("090  $a813.6$b홍13ㅎ$cv.2%"),
                       QStringLiteral("24510$a") + title + QStringLiteral(" :$b부제 /$d") + author + QStringLiteral(" 지음%"),
                       QStringLiteral("260  $a서울 :$b한빛출판사,$c2015.%"),
                       QStringLiteral("300  $a234 p. :$b삽화 ;$c23 cm%"),
                       QStringLiteral("44000$a역사 총서 ;$v3%"),
                       QStringLiteral("500  $a") + QString(300, u'긴') + u'%',
                       QStringLiteral("9500 $b\\15000%")};
  lines += more;
  return JoinLines(lines);
}

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &TestDb::ensure();
    TestDb::truncate({"MARCTEXT", "MARCFILE", "MARCSCH"});
    TestDb::LoginAs(QStringLiteral("ofcA"));
    clock_ = std::make_unique<TestKit::ScopedClock>(kNow);
  }
  void TearDown() override {
    TestKit::DeleteWindows<WorkWindow>();
  }
  SqlConnection& db() { return *db_; }

  TfrmMarcDown* bench() {
    if (!frmMarcDown) {
      frmMarcDown = new TfrmMarcDown;
      frmMarcDown->show();
    }
    return frmMarcDown;
  }

  void Store(qint64 no, const QString& isbn, const QString& title, const QString& company,
             const QString& regdate = QStringLiteral("20240101"), const QString& record = {}) {
    db().exec("insert into MARCTEXT (NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, MARCFILE, COMPANY) "
              "values (:no, :isbn, :title, '홍길동', '한빛출판사', '2015', :reg, '1', :m, :c)",
              {{":no", no},
               {":isbn", BindText(isbn)},
               {":title", title},
               {":reg", regdate},
               {":m", (record.isEmpty() ? Record(isbn, title) : record).toUtf8()},
               {":c", company}});
  }
  QString StoredRecord(qint64 no) {
    return QString::fromUtf8(db().scalar("select MARCFILE from MARCTEXT where NO = :no", {{":no", no}}).toByteArray());
  }

  SqlConnection* db_ = nullptr;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TestKit::ScopedClock> clock_;
};

// Three stored records of office "ofcA", keys 1 to 3, and the pages of the bench that show them.
class ThreeRecords : public Fixture {
 protected:
  static QString Isbn(int k) { return QStringLiteral("978893643412%1").arg(k); }
  static QString Title(int k) { return QStringLiteral("서명 %1").arg(k); }

  void SetUp() override {
    Fixture::SetUp();
    TestDb::truncate({"MARCTEMP", "projectMng", "project_excel", "project_tmpMarc"});
    StoreThree();
  }
  // Each case of a table starts from no window and the three stored records.
  void StartAgain() {
    TestKit::DeleteWindows<WorkWindow>();
    TestDb::truncate({"MARCTEMP", "projectMng", "project_excel", "project_tmpMarc", "MARCTEXT"});
    StoreThree();
    dialogs_.clear();
  }
  // Page 1 with the stored records of these keys, in this order, "DB저장" ticked.
  TfrmMarcDown* Searched(const QList<int>& keys) {
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(1);
    QStringList isbns;
    for (int k : keys) isbns << Isbn(k);
    SetMemoText(w->Memo1, isbns.join("\r\n"));
    w->AdvSearchEXEClick();
    w->Chk_DBUP2->setChecked(true);
    return w;
  }
  // Page 3 with a project of these work rows (code, name), found by the word, "DB저장" ticked.
  TfrmMarcDown* ProjectOpened(const Rows& work, const QString& code, const QString& name, const QString& word) {
    Bench::RegisterProject(db(), {code, name, "user1", "ofcA"}, {{"1", Isbn(1), Title(1)}}, work, kNow);
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(3);
    w->Edit12->setText(word);
    w->Button13->click();
    w->AdvStringGrid6Click(0);
    w->Chk_DBUP4->setChecked(true);
    return w;
  }
  // A work row of a project holding stored record k (key 0, no title and no record: registered before
  // it was stored).
  static QStringList WorkRow(int no, int k, bool stored = true) {
    QStringList row(Bench::kWorkCols);
    row[Bench::kNo] = QString::number(no);
    row[Bench::kSno] = stored ? QString::number(k) : QStringLiteral("0");
    row[Bench::kIsbn] = Isbn(k);
    row[Bench::kTitle] = stored ? Title(k) : QString();
    row[Bench::kRecord] = stored ? Record(Isbn(k), Title(k)) : QString();
    return row;
  }
  static void Click(TRecordGrid* g, int row, int col = Bench::kTitle) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
  }
  // "수정Marc적용" of the project page, "수정Marc업데이트" of page 1.
  static void Apply(TfrmMarcDown* w) { (w->PageControl1->currentIndex() == 3 ? w->Button21 : w->Button27)->click(); }

  // Where a clerk edits the record of a listed row and stores it: in the memo of page 1 or of the project page,
  // or in the record editor opened on the row.
  enum class EditAt { Page1, Project, Editor };
  // Edits the record of the active page's current row at `at` and stores it, checking that it was stored: `edit`
  // is given the record as that place shows it (the editor with ▼ and ▲, a memo with $ and %; `editor` says
  // which) and returns it edited.
  void EditAndStore(TfrmMarcDown* w, EditAt at, const std::function<QString(QString text, bool editor)>& edit) {
    if (at == EditAt::Editor) {
      TfrmMakeMarc editor(w);
      SetMemoText(editor.Memo2, edit(MemoText(editor.Memo2), true));
      editor.Button1Click();
      EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
      return;
    }
    QPlainTextEdit* memo = w->activePage()->memo();
    SetMemoText(memo, edit(MemoText(memo), false));
    Apply(w);
    EXPECT_TRUE(w->StatusPanel1->text().startsWith(Bench::StoredText())) << w->StatusPanel1->text().toStdString();
  }

 private:
  void StoreThree() {
    for (int k = 1; k <= 3; ++k) Store(k, Isbn(k), Title(k), "ofcA");
  }
};

}  // namespace BenchTest
