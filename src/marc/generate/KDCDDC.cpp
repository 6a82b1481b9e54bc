/*
 * Runs a window with four tabs for looking up KDC and DDC classes in KDC_TABLE and DDC_TABLE. The
 * drill tabs start from the fixed main classes, and clicking a line fills the next column with the
 * codes that share its first one or two characters. The keyword tabs list rows whose contents hold
 * the word or whose code starts with it. Each click puts the first three characters of the clicked
 * line into that tab's value box, and the copy button sends that value to the clipboard. Button
 * clicks, Enter in a search box and memo clicks all run through actReported.
 */
#include "marc/generate/KDCDDC.h"

#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/DM.h"
#include "common/Unit4.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

// A guarded pointer that turns null once the window is destroyed.
QPointer<TfrmKDCDDC> frmKDCDDC;

namespace KdcDdc {

namespace {
// Any table other than kKdc reads DDC_TABLE. Only these two names go into the SQL text; the user's
// words are bound as parameters.
QString TableName(Table t) { return t == kKdc ? QStringLiteral("KDC_TABLE") : QStringLiteral("DDC_TABLE"); }

// Each row becomes "CODE  CONTENTS", with two spaces between, which ValueOf later cuts back to the
// code.
QStringList Lines(SqlConnection& db, const QString& sql, const Binds& binds) {
  QStringList out;
  QSqlQuery q = db.query(sql, binds);
  while (q.next()) out << q.value(0).toString() + QStringLiteral("  ") + q.value(1).toString();
  return out;
}
}  // namespace

const QStringList& MainClasses(Table t) {
  static const QStringList kdc = {QStringLiteral("000  총류"),     QStringLiteral("100  철학"),     QStringLiteral("200  종교"),
                                  QStringLiteral("300  사회과학"), QStringLiteral("400  순수과학"), QStringLiteral("500  기술과학"),
                                  QStringLiteral("600  예술"),     QStringLiteral("700  언어"),     QStringLiteral("800  문학"),
                                  QStringLiteral("900  역사")};
  static const QStringList ddc = {QStringLiteral("000  총류    Computer science, information & general works"),
                                  QStringLiteral("100  철학 및 심리학    Philosophy & psychology"),
                                  QStringLiteral("200  종교    Religion"),
                                  QStringLiteral("300  사회과학    Social Sciences"),
                                  QStringLiteral("400  언어    Language"),
                                  QStringLiteral("500  순수과학    Science"),
                                  QStringLiteral("600  기술과학(응용과학)    Technology"),
                                  QStringLiteral("700  예술    Arts & recreation"),
                                  QStringLiteral("800  문학    Literature"),
                                  QStringLiteral("900  역사 및 지리    History & geography")};
  return t == kKdc ? kdc : ddc;
}

QStringList ClassesUnder(SqlConnection& db, Table t, const QString& prefix) {
  // The prefix is bound with a trailing "%", so an empty prefix lists every code and "3" lists
  // every code starting with 3.
  return Lines(db, QStringLiteral("select CODE, CONTENTS from %1 where CODE like :prefix order by CODE").arg(TableName(t)),
               {{QStringLiteral(":prefix"), prefix + u'%'}});
}

QStringList Search(SqlConnection& db, Table t, const QString& word) {
  // Matches the word anywhere in CONTENTS or at the start of CODE: "81" finds codes beginning 81
  // and any contents containing "81".
  return Lines(db,
               QStringLiteral("select CODE, CONTENTS from %1 where CONTENTS like :anywhere OR CODE like :start order by CODE")
                   .arg(TableName(t)),
               {{QStringLiteral(":anywhere"), u'%' + word + u'%'}, {QStringLiteral(":start"), word + u'%'}});
}

// Only the first three characters count: "813  소설" gives "813", and a line whose code is "813.6"
// is cut to "813" as well.
QString ValueOf(const QString& line) { return line.left(3); }

}  // namespace KdcDdc

using namespace KdcDdc;

// buildPages must run before wire, which connects the widgets buildPages creates; FormCreate fills
// the first columns last.
TfrmKDCDDC::TfrmKDCDDC(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("십진분류표 KDC /  DDC"));
  resize(770, 470);
  buildPages();
  wire();
  FormCreate();
}

void TfrmKDCDDC::buildPages() {
  PageControl1 = new QTabWidget(this);
  auto memo = [this] {
    auto* m = new QPlainTextEdit(this);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
  };
  auto valueBox = [this] { return new QLineEdit(this); };
  auto copyButton = [this] { return new QPushButton(QStringLiteral("분류값복사"), this); };
  auto note = [this] { return new QLabel(QStringLiteral("문장검색은 키워드검색, 분류코드는 전방일치검색"), this); };

  // Creates three read-only, unwrapped memos side by side, with the value box and the copy button
  // beneath them, and stores each through the reference arguments into the member fields.
  auto drillPage = [&](const QString& caption, QPlainTextEdit*& a, QPlainTextEdit*& b, QPlainTextEdit*& c, QLineEdit*& value,
                       QPushButton*& button) {
    auto* page = new QWidget(PageControl1);
    a = memo();
    b = memo();
    c = memo();
    value = valueBox();
    button = copyButton();
    auto* g = new QGridLayout(page);
    g->addWidget(a, 0, 0);
    g->addWidget(b, 0, 1);
    g->addWidget(c, 0, 2);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("선택 분류값"), page));
    row->addWidget(value);
    row->addWidget(button);
    row->addStretch();
    g->addLayout(row, 1, 0, 1, 3);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    PageControl1->addTab(page, caption);
  };
  auto keywordPage = [&](const QString& caption, QLineEdit*& word, QPushButton*& go, QPlainTextEdit*& results,
                         QLineEdit*& value, QPushButton*& button) {
    auto* page = new QWidget(PageControl1);
    word = new QLineEdit(this);
    go = new QPushButton(QStringLiteral("검색"), this);
    results = memo();
    value = valueBox();
    button = copyButton();
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("검색어입력"), page));
    top->addWidget(word, 1);
    top->addWidget(go);
    v->addLayout(top);
    v->addWidget(note());
    v->addWidget(results, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("선택 분류값"), page));
    row->addWidget(value);
    row->addWidget(button);
    row->addStretch();
    v->addLayout(row);
    PageControl1->addTab(page, caption);
  };
  // The order of these tabs fixes the indexes PageControl1Change switches on: 0 is KDC drill, 1
  // KDC keyword, 2 DDC drill and 3 DDC keyword.
  drillPage(QStringLiteral("KDC_select검색"), Memo1, Memo2, Memo3, Edit1, Button1);
  keywordPage(QStringLiteral("KDC_keyword검색"), Edit4, Button4, Memo7, Edit3, Button3);
  drillPage(QStringLiteral("DDC_select검색"), Memo4, Memo5, Memo6, Edit2, Button2);
  keywordPage(QStringLiteral("DDC_keyword검색"), Edit5, Button5, Memo8, Edit6, Button6);
  auto* main = new QVBoxLayout(this);
  main->addWidget(PageControl1);
}

void TfrmKDCDDC::wire() {
  const auto on = [this](QPushButton* b, void (TfrmKDCDDC::*handler)()) {
    // Every button handler runs inside actReported.
    connect(b, &QPushButton::clicked, this, [this, handler] { actReported([&] { (this->*handler)(); }); });
  };
  on(Button1, &TfrmKDCDDC::Button1Click);
  on(Button2, &TfrmKDCDDC::Button2Click);
  on(Button3, &TfrmKDCDDC::Button3Click);
  on(Button4, &TfrmKDCDDC::Button4Click);
  on(Button5, &TfrmKDCDDC::Button5Click);
  on(Button6, &TfrmKDCDDC::Button6Click);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  // Mouse clicks arrive at each memo's viewport rather than at the memo itself, so the filter is
  // installed there; the two search boxes are watched for Enter.
  for (QPlainTextEdit* m : {Memo1, Memo2, Memo3, Memo4, Memo5, Memo6, Memo7, Memo8}) m->viewport()->installEventFilter(this);
  Edit4->installEventFilter(this);
  Edit5->installEventFilter(this);
}

bool TfrmKDCDDC::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == Edit4 || watched == Edit5)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter runs that tab's search and is consumed, so the box never receives the key.
      actReported([&] { watched == Edit4 ? Button4Click() : Button5Click(); });
      return true;
    }
  }
  // By the time of the release, the press has already placed the caret, so each handler reads the
  // clicked line; the event is still passed on afterwards.
  if (event->type() == QEvent::MouseButtonRelease) {
    const std::pair<QPlainTextEdit*, void (TfrmKDCDDC::*)()> clicks[] = {
        {Memo1, &TfrmKDCDDC::Memo1Click}, {Memo2, &TfrmKDCDDC::Memo2Click}, {Memo3, &TfrmKDCDDC::Memo3Click},
        {Memo4, &TfrmKDCDDC::Memo4Click}, {Memo5, &TfrmKDCDDC::Memo5Click}, {Memo6, &TfrmKDCDDC::Memo6Click},
        {Memo7, &TfrmKDCDDC::Memo7Click}, {Memo8, &TfrmKDCDDC::Memo8Click}};
    for (const auto& [memo, handler] : clicks)
      if (watched == memo->viewport()) actReported([&, h = handler] { (this->*h)(); });
  }
  return WorkWindow::eventFilter(watched, event);
}

// Only the first column of each drill tab starts filled; the other columns wait for clicks.
void TfrmKDCDDC::FormCreate() {
  Memo1->setPlainText(MainClasses(kKdc).join(u'\n'));
  Memo4->setPlainText(MainClasses(kDdc).join(u'\n'));
  PageControl1->setCurrentIndex(0);
  Memo2->clear();
  Memo3->clear();
}

void TfrmKDCDDC::PageControl1Change() {
  // Going back to a drill tab clears its second and third columns but keeps the first column and
  // the value box; the keyword tabs move focus to the word box.
  switch (PageControl1->currentIndex()) {
    case 0:
      Memo2->clear();
      Memo3->clear();
      break;
    case 1: Edit4->setFocus(); break;
    case 2:
      Memo5->clear();
      Memo6->clear();
      break;
    case 3: Edit5->setFocus(); break;
  }
}

// Returns the text of the block whose number MemoCaretLine gives; with wrapping off, each block is
// one shown line.
QString TfrmKDCDDC::caretLine(const QPlainTextEdit* memo) {
  return memo->document()->findBlockByNumber(MemoCaretLine(memo)).text();
}

void TfrmKDCDDC::drill(Table t, const QPlainTextEdit* from, QLineEdit* value, QPlainTextEdit* into, int prefix,
                       QPlainTextEdit* emptied) {
  // Sets the value from the clicked line. When into is given, it lists the codes under the first
  // prefix characters of that value, clearing emptied first so a deeper column never shows classes
  // under an older pick. Clicking "300  사회과학" in Memo1 lists the codes starting with "3" in Memo2
  // and clears Memo3.
  const QString v = ValueOf(caretLine(from));
  value->setText(v);
  if (!into) return;
  into->clear();
  if (emptied) emptied->clear();
  into->setPlainText(ClassesUnder(Db(), t, v.left(prefix)).join(u'\n'));
}

void TfrmKDCDDC::Memo1Click() { drill(kKdc, Memo1, Edit1, Memo2, 1, Memo3); }
void TfrmKDCDDC::Memo2Click() { drill(kKdc, Memo2, Edit1, Memo3, 2, nullptr); }
// The third column fills nothing further; a click there only sets the value.
void TfrmKDCDDC::Memo3Click() { drill(kKdc, Memo3, Edit1, nullptr, 0, nullptr); }
void TfrmKDCDDC::Memo4Click() { drill(kDdc, Memo4, Edit2, Memo5, 1, Memo6); }
void TfrmKDCDDC::Memo5Click() { drill(kDdc, Memo5, Edit2, Memo6, 2, nullptr); }
void TfrmKDCDDC::Memo6Click() { drill(kDdc, Memo6, Edit2, nullptr, 0, nullptr); }
// A click in the keyword results only sets the value box.
void TfrmKDCDDC::Memo7Click() { Edit3->setText(ValueOf(caretLine(Memo7))); }
void TfrmKDCDDC::Memo8Click() { Edit6->setText(ValueOf(caretLine(Memo8))); }

void TfrmKDCDDC::search(Table t, QLineEdit* word, QPlainTextEdit* into) {
  // A blank word shows a message and returns focus to the box without querying, so the earlier
  // results stay in place.
  const QString w = Trim(word->text());
  if (w.isEmpty()) {
    Dialogs::message(QStringLiteral("검색어를 입력해주세요"));
    word->setFocus();
    return;
  }
  into->clear();
  into->setPlainText(Search(Db(), t, w).join(u'\n'));
}

void TfrmKDCDDC::Button4Click() { search(kKdc, Edit4, Memo7); }
void TfrmKDCDDC::Button5Click() { search(kDdc, Edit5, Memo8); }

void TfrmKDCDDC::copy(const QLineEdit* value) {
  // Copies the trimmed value even when it is empty, and always confirms with a message.
  QGuiApplication::clipboard()->setText(Trim(value->text()));
  Dialogs::message(QStringLiteral("클립보드에 복사되었습니다."));
}

void TfrmKDCDDC::Button1Click() { copy(Edit1); }
void TfrmKDCDDC::Button2Click() { copy(Edit2); }
void TfrmKDCDDC::Button3Click() { copy(Edit3); }
void TfrmKDCDDC::Button6Click() { copy(Edit6); }
