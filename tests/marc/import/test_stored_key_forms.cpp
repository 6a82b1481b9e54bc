// A record stored under its 020 ▼a as it was written (an additional code, a qualifier, an ISBN-10, hyphens)
// is the book that text names, in the program, in its statements and in its searches: every window that
// finds a record by its ISBN finds it under any form of its book (page 1's ISBN searches, the detail search,
// the import's duplicate check and upload, the new-record form, the ISBN question), and an apply or an editor
// save that keeps the book keeps the key as stored, also when another record holds the ISBN of a 020 typed
// beside it. The key the table keeps beside each stored ISBN is the program's key of it.
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <random>

#include "../workbench/BenchTestUtil.h"
#include "app/RadioGroup.h"
#include "MarcTestRecords.h"
#include "common/Unit4.h"
#include "marc/editor/NewMarc.h"
#include "marc/import/MarcUpload.h"
#include "marc/import/MarcUploadGrid.h"
#include "platform/Grid.h"
#include "support/Asked.h"
#include "support/MarcPairs.h"

using namespace Bench;
using namespace BenchTest;

namespace {

// A key as an earlier version (or another program) stored it: the 020 ▼a as written.
struct KeyForm {
  const char* what;
  QString stored;  // the ISBN column
  QString book;    // the book's ISBN-13
  QString ten;     // its ISBN-10; empty for a 979 book, which has none
  QString other;   // another book (the set, the hardback), typed as a 020 beside the key's
};

const KeyForm kForms[] = {
    {"an additional code", "9788936433871 03810", "9788936433871", "8936433873", "9788936433864"},
    {"a volume qualifier", "9788936433871 (v.1)", "9788936433871", "8936433873", "9788936433864"},
    {"an ISBN-10 with a qualifier", "0460010212 (pbk.)", "9780460010214", "0460010212", "9780460000215"},
    {"hyphens", "979-11-6254-064-0", "9791162540640", "", "9791162540657"},
};

const QString kKeyedTitle = QStringLiteral("열쇠");

// The record keyed by the form: its own 020, and with `otherFirst` the other book's 020 above it.
QString Keyed(const KeyForm& f, bool otherFirst) {
  QStringList l = {"000nam k", "001KMO0005%"};
  if (otherFirst) l << "020  $a" + f.other + " (세트)%";
  l << "020  $a" + f.stored + " :$c15000%"
    << "24510$a" + kKeyedTitle + " /$d홍길동 지음%"
    << "260  $a서울 :$b한빛출판사,$c2015.%";
  return JoinLines(l);
}

class KeyFormsTest : public ThreeRecords {
 protected:
  void TearDown() override {
    delete upload_.data();
    ThreeRecords::TearDown();
  }
  QString Questions() const { return dialogs_.questions().join("\n--\n"); }
  QString StoredIsbnOf(qint64 no) { return db().scalar("select ISBN from MARCTEXT where NO = :no", {{":no", no}}).toString(); }
  // Record 5 keyed by the form, and with `otherStored` record 9 of the other book.
  void StoreKeyed(const KeyForm& f, bool otherFirst, bool otherStored) {
    StartAgain();
    Store(5, f.stored, kKeyedTitle, "ofcA", "20240101", Keyed(f, otherFirst));
    if (otherStored)
      Store(9, f.other, "다른 책", "ofcA", "20240101",
            JoinLines({"000nam k", "020  $a" + f.other + "%", "24510$a다른 책.%"}));
  }
  // Page 1 after a search for these ISBNs, "DB저장" ticked.
  TfrmMarcDown* SearchedFor(const QStringList& isbns, int scope = 0) {
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(1);
    w->RadioGroup6->setItemIndex(scope);
    SetMemoText(w->Memo3, QString());
    SetMemoText(w->Memo1, isbns.join("\r\n"));
    w->AdvSearchEXEClick();
    w->Chk_DBUP2->setChecked(true);
    return w;
  }
  // Page 3 with a project whose one work row holds record 5.
  TfrmMarcDown* ProjectOf(const KeyForm& f, const QString& record) {
    QStringList row(kWorkCols);
    row[kNo] = "1";
    row[kSno] = "5";
    row[kIsbn] = f.stored;
    row[kTitle] = kKeyedTitle;
    row[kRecord] = record;
    return ProjectOpened({row}, "jt_key", "열쇠 작업", "열쇠 작업");
  }
  // The import window with one file of the record, loaded.
  TfrmMarcUpload* Loaded(const QStringList& lines) {
    const QString dir = TestKit::TempDir() + "/stored_key_forms";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    MarcTest::WriteFile(dir, "k.mrc", MarcTest::FileBytes({lines}, TextCodec::Encoding::Utf8));
    delete upload_.data();
    upload_ = new TfrmMarcUpload;
    upload_->setFolder(dir);
    upload_->FileListBox1->setCurrentRow(0);
    upload_->FileListBox1->item(0)->setSelected(true);
    upload_->FileListBox1Click();
    upload_->CB_UTF8->setChecked(true);
    dialogs_.answer(true);
    upload_->Adv_marcfileOpenClick();
    return upload_;
  }

  QPointer<TfrmMarcUpload> upload_;
};

// The other forms a clerk types a book in: its ISBN-13, its ISBN-10, either with hyphens, and the key's own
// text as stored.
QStringList WrittenForms(const KeyForm& f) {
  QStringList forms = {f.book, f.book.left(3) + "-" + f.book.mid(3, 2) + "-" + f.book.mid(5), f.stored};
  if (!f.ten.isEmpty()) forms << f.ten << f.ten.left(2) + "-" + f.ten.mid(2);
  return forms;
}

}  // namespace

// Page 1's ISBN list search (all offices and "My DB") and page 0's detail search find record 5 under every form
// of its book, and show the key as stored; with record 9 of the other book stored, that one is found by its own
// ISBN, never instead of record 5.
TEST_F(KeyFormsTest, TheSearchesFindTheRecordUnderAnyFormOfItsBook) {
  for (const KeyForm& f : kForms) {
    for (const bool otherStored : {false, true}) {
      SCOPED_TRACE(std::string(f.what) + (otherStored ? ", the other book stored" : ""));
      StoreKeyed(f, otherStored, otherStored);
      for (const QString& typed : WrittenForms(f)) {
        SCOPED_TRACE(typed.toStdString());
        for (const int scope : {0, 1}) {
          TfrmMarcDown* w = SearchedFor({typed}, scope);
          EXPECT_EQ(w->AdvStringGrid1->cell(0, kSno), "5");
          EXPECT_EQ(w->AdvStringGrid1->cell(0, kIsbn), f.stored);
          EXPECT_EQ(MemoText(w->Memo3), "");
        }
        TfrmMarcDown* w = bench();
        w->PageControl1->setCurrentIndex(0);
        w->Edit1->setText(typed);
        w->AdvSearch2EXEClick();
        ASSERT_EQ(w->AdvStringGrid2->rowCount(), 1);
        EXPECT_EQ(w->AdvStringGrid2->cell(0, kSno), "5");
      }
      if (otherStored) {
        TfrmMarcDown* w = SearchedFor({f.other});
        EXPECT_EQ(w->AdvStringGrid1->rowCount(), 1);
        EXPECT_EQ(w->AdvStringGrid1->cell(0, kSno), "9");
      }
    }
  }
}

// The clerk types the other book's 020 above the key's line, or, where the record holds it above the key's
// line already, only adds a note: on page 1, on the project page and in the record editor, with and without
// record 9 holding the other book. The record still holds its book, so nothing is asked, the ISBN column keeps
// the key as stored (the update's statement decides as the program does) and the row shows it; record 9 stays.
// (The statement that compared the stored text with its hyphens and blanks removed stored the first 020.)
TEST_F(KeyFormsTest, AnEditThatKeepsTheBookKeepsTheKeyAsStored) {
  enum class Edit { OtherAbove, Note };
  for (const KeyForm& f : kForms) {
    for (const Edit edit : {Edit::OtherAbove, Edit::Note}) {
      for (const EditAt where : {EditAt::Page1, EditAt::Project, EditAt::Editor}) {
        for (const bool otherStored : {false, true}) {
          SCOPED_TRACE(std::string(f.what) + (edit == Edit::Note ? ", a note" : ", the other 020 above") + ", where " +
                       std::to_string(static_cast<int>(where)) + (otherStored ? ", the other book stored" : ""));
          StoreKeyed(f, edit == Edit::Note, otherStored);
          const QString other = otherStored ? StoredRecord(9) : QString();
          TfrmMarcDown* w = where == EditAt::Project ? ProjectOf(f, Keyed(f, edit == Edit::Note)) : SearchedFor({f.book});
          TRecordGrid* g = w->activePage()->grid();
          ASSERT_EQ(g->cell(0, kSno), "5");
          Click(g, 0);
          dialogs_.clear();
          EditAndStore(w, where, [&](QString text, bool editor) -> QString {
            if (editor) {
              if (edit == Edit::OtherAbove)
                return text.replace("020  ▼a" + f.stored, "020  ▼a" + f.other + " (세트)▲\r\n020  ▼a" + f.stored);
              return text + "\r\n500  ▼a주기▲";
            }
            if (edit == Edit::OtherAbove)
              return text.replace("020  $a" + f.stored, "020  $a" + f.other + " (세트)%\r\n020  $a" + f.stored);
            return text + "\r\n500  $a주기%\r\n";
          });
          EXPECT_EQ(Questions(), "");
          EXPECT_EQ(StoredIsbnOf(5), f.stored);
          EXPECT_EQ(g->cell(0, kIsbn), f.stored);
          const QString stored = StoredRecord(5);
          EXPECT_TRUE(stored.contains("\r\n020  $a" + f.other + " (세트)%\r\n020  $a" + f.stored + " :$c15000%\r\n"))
              << stored.toStdString();
          EXPECT_EQ(stored.contains("500  $a주기%"), edit == Edit::Note) << stored.toStdString();
          if (otherStored) {
            EXPECT_EQ(StoredRecord(9), other);
          }
          // Found again under its book, as stored.
          TfrmMarcDown* again = SearchedFor({f.ten.isEmpty() ? f.book : f.ten});
          EXPECT_EQ(again->AdvStringGrid1->cell(0, kSno), "5");
        }
      }
    }
  }
}

// A clerk corrects record 1's ISBN to the book record 9 is keyed by in another form: the question names
// record 9 (아니오 stores nothing), however record 9's key was written.
TEST_F(KeyFormsTest, TheIsbnQuestionFindsTheRecordKeyedInAnotherForm) {
  for (const KeyForm& f : kForms) {
    SCOPED_TRACE(f.what);
    StartAgain();
    Store(9, f.stored, kKeyedTitle, "ofcB", "20240101", Keyed(f, false));
    TfrmMarcDown* w = Searched({1});
    Click(w->AdvStringGrid1, 0);
    const QString before = StoredRecord(1);
    SetMemoText(w->Memo7, MemoText(w->Memo7).replace(Isbn(1), f.ten.isEmpty() ? f.book : f.ten));
    dialogs_.answer(false);
    w->Button27->click();
    EXPECT_EQ(Questions(), Asked::IsbnOfOthers("1행(NO 1)", f.book, {"9"}));
    EXPECT_EQ(StoredRecord(1), before);
    EXPECT_EQ(StoredIsbnOf(1), Isbn(1));
  }
}

// The import's duplicate check and upload find record 5 by a file record of its book in another form, with and
// without record 9 of the other book: the check paints the row, the upload asks first (아니오 stores nothing),
// and "중복마크 Overwrite" writes record 5 over, keeping its key as stored and leaving record 9 alone.
TEST_F(KeyFormsTest, TheImportFindsTheRecordUnderAnyFormOfItsBook) {
  for (const KeyForm& f : kForms) {
    for (const bool otherStored : {false, true}) {
      SCOPED_TRACE(std::string(f.what) + (otherStored ? ", the other book stored" : ""));
      StoreKeyed(f, false, otherStored);
      const QString other = otherStored ? StoredRecord(9) : QString();
      const qint64 count = db().scalar("select count(*) from MARCTEXT").toLongLong();
      TfrmMarcUpload* form = Loaded({"000nam k", "001KMO0007%", "020  $a" + (f.ten.isEmpty() ? f.book : f.ten) + "%",
                                     "24510$a가져온 마크 /$d홍길동 지음%", "260  $a서울 :$b한빛출판사,$c2016.%"});
      Grid* grid = form->AdvStringGrid1;
      ASSERT_EQ(grid->rowCount(), 1);
      dialogs_.clear();
      form->AdvDupCheckClick();
      EXPECT_EQ(dialogs_.lastMessage(), "복본 마크 확인 완료");
      EXPECT_EQ(grid->rowColor(0), QColor(Qt::yellow));

      grid->setAllChecked(true);
      dialogs_.clear();
      dialogs_.answer(false);
      form->Adv_marcUpdateClick();
      EXPECT_EQ(Questions(), "1건 중 1건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n1건을 모두 다시 저장하시겠습니까?");
      EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toLongLong(), count);
      EXPECT_EQ(StoredRecord(5), Keyed(f, false));

      form->cb_Overwrite->setChecked(true);
      dialogs_.clear();
      form->Adv_marcUpdateClick();
      EXPECT_EQ(Questions(), "");
      EXPECT_EQ(form->LabelCounts->text(), "입력 0건, 수정 1건, 건너뜀 0건");
      EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toLongLong(), count);
      EXPECT_TRUE(StoredRecord(5).contains("24510$a가져온 마크 /$d홍길동 지음%")) << StoredRecord(5).toStdString();
      EXPECT_EQ(StoredIsbnOf(5), f.stored);
      if (otherStored) {
        EXPECT_EQ(StoredRecord(9), other);
      }
    }
  }
}

// The new-record form saving a record of the book in another form finds record 5, with and without record 9 of
// the other book: its question names record 5 alone, and 예 replaces it, keeping its key as stored.
TEST_F(KeyFormsTest, TheNewRecordFormFindsTheRecordUnderAnyFormOfItsBook) {
  for (const KeyForm& f : kForms) {
    for (const bool otherStored : {false, true}) {
      SCOPED_TRACE(std::string(f.what) + (otherStored ? ", the other book stored" : ""));
      StoreKeyed(f, false, otherStored);
      const QString other = otherStored ? StoredRecord(9) : QString();
      TfrmNewMarc form;
      SetMemoText(form.Memo1, "020  ▼a" + (f.ten.isEmpty() ? f.book : f.ten) +
                                  "▲\n24510▼a새 마크 /▼d홍길동 지음▲\n260  ▼a서울 :▼b한빛출판사,▼c2016.▲");
      dialogs_.answer(true);
      form.Button1Click();
      EXPECT_EQ(dialogs_.messages(),
                QStringList({"저장할 isbn [ " + f.book + " ] \r\n[ ]에 isbn이 안보이면 \r\n 저장/업데이트가 않되므로 마크를 확인해보세요",
                             "1", "업데이트완료"}));
      EXPECT_EQ(Questions(), "중복 마크가 존재합니다. 업데이트하시겠습니까?\r\n예를 누르면 이 마크로 바꾸는 마크 1건:\r\n  NO 5 「" +
                                 kKeyedTitle + "」");
      EXPECT_TRUE(StoredRecord(5).contains("24510$a새 마크 /$d홍길동 지음%")) << StoredRecord(5).toStdString();
      EXPECT_EQ(StoredIsbnOf(5), f.stored);
      EXPECT_EQ(db().scalar("select count(*) from MARCTEXT where NO > 9").toInt(), 0);
      if (otherStored) {
        EXPECT_EQ(StoredRecord(9), other);
      }
    }
  }
}

// The key the table keeps beside a stored ISBN (ISBNKEY, made by the database) is the program's key of it
// (IsbnKey): for the forms clerks, sheets and catalogues write, and for texts put together at random from their
// pieces. The triggers make it at every insert and update, whoever writes, and a key written apart from its ISBN
// is made again from it.
TEST_F(KeyFormsTest, TheTablesKeyOfAStoredIsbnIsTheProgramsKey) {
  QStringList texts = {"",
                       "9788936433871",
                       "9788936433871 03810",
                       "9788936433871 (v.1)",
                       "0460010212 (pbk.)",
                       "979-11-6254-064-0",
                       "ISBN 978-89-364-3387-1",
                       "isbn: 0-460-00021-x",
                       "ISBN：９７８８９３６４３３８７１",
                       "978893643387103810",
                       "9788936433870 03810",
                       "8936433873 03810",
                       "89364338 73 9",
                       "(pbk.) 0460010212",
                       "  \t9788936433871",
                       "978\u00A089\u2010364\u3000338\uFF0D71",
                       "ıſBN 9788936433871",
                       "İSBN 9788936433871",
                       "iſbn 9788936433871",
                       "9788936433871\n",
                       "0460010212\r\n",
                       "ISB"};
  const QStringList pieces = {"9",  "7",   "8",    "0",     "1",     "3",     "5",      "X",      "x",       "-",
                              " ",  "\t",  "\u00A0", "\u2010", "\u2013", "\u3000", "\uFF0D", "０",     "９",      "Ｘ",
                              "ｘ", "ISBN", "isbn", "IsBn",  ":",     "：",    "(",      ")",      "pbk.",    "v.1",
                              "가", "\x01", "\n", "\u200B", "😀",    "978",   "89",    "03810",  "460001", "1162540", "ı"};
  std::mt19937 rng(87);
  for (int i = 0; i < 3000; ++i) {
    QString t;
    const int n = static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) t += pieces[rng() % pieces.size()];
    texts << t;
  }
  // The function itself, a hundred texts to a statement.
  for (qsizetype from = 0; from < texts.size(); from += 100) {
    const QStringList part = texts.mid(from, 100);
    QStringList calls;
    QVariantList binds;
    for (const QString& t : part) {
      calls << "MarcIsbnKey(?)";
      binds << BindText(t);
    }
    const Rows got = db().rowsPositional("select " + calls.join(", "), binds);
    ASSERT_EQ(got.size(), 1);
    for (qsizetype i = 0; i < part.size(); ++i)
      EXPECT_EQ(got[0].value(i), IsbnKey(part[i])) << "\"" << part[i].toStdString() << "\"";
  }
  // Kept by the triggers at an insert and an update of another writer, and made again when written apart.
  TestDb::truncate({"MARCTEXT"});
  for (qsizetype i = 0; i < 300; ++i)
    db().exec("insert into MARCTEXT (NO, ISBN, ISBNKEY) values (:no, :isbn, 'x')", {{":no", i + 1}, {":isbn", BindText(texts[i])}});
  db().exec("update MARCTEXT set ISBN = concat(' ', ISBN, '-') where NO % 2 = 0");
  db().exec("update MARCTEXT set ISBNKEY = '0' where NO % 3 = 0");
  for (const Row& r : db().rows("select NO, ISBN, ISBNKEY from MARCTEXT order by NO"))
    EXPECT_EQ(r.value(2), IsbnKey(r.value(1))) << r.value(0).toStdString() << " \"" << r.value(1).toStdString() << "\"";
  EXPECT_EQ(MarcPairs::Disagreement(db()), "");
}
