// The files the work bench writes from its ticked rows (ISO 2709 file, proof sheet), the record check of
// the page's memo, and the removal of ticked rows.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>

#include "BenchTestUtil.h"
#include "app/RadioGroup.h"
#include "platform/TextCodec.h"
#include "support/SmallDisk.h"

using namespace Bench;
using namespace BenchTest;

namespace {

// The smallest record with a Korean field: leader line, a control field, a data field.
const QString kSmall = QStringLiteral("000nam k\r\n00100001%\r\n24510$a제목%");

class FilesTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
  }
  // Rows of the grid: record, author mark and tick of each.
  static void Fill(TRecordGrid* g, const QList<std::tuple<QString, QString, bool>>& rows) {
    Rows all;
    for (int i = 0; i < rows.size(); ++i) {
      QStringList row(kRecordCols);
      row[kNo] = QString::number(i + 1);
      row[kSno] = QString::number(100 + i);
      row[kRecord] = std::get<0>(rows[i]);
      row[kCallMark] = std::get<1>(rows[i]);
      all << row;
    }
    g->clearRows();
    g->appendRecordRows(all);
    for (int i = 0; i < rows.size(); ++i) g->setChecked(i, std::get<2>(rows[i]));
  }
  QString path(const QString& name) const { return dir_.filePath(name); }
  static QByteArray Read(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static void Write(const QString& p, const QByteArray& bytes) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QByteArray Utf16(const QString& text) { return TextCodec::encode(text, TextCodec::Encoding::Utf16LE); }
  QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir_;
};

}  // namespace

TEST_F(FilesTest, IsoFilesByteForByte) {
  TfrmMarcDown* w = bench();
  Fill(w->AdvStringGrid1, {{kSmall, "홍13ㅎ", true}});

  // ANSI: CP949 bytes, the directory counting them ("제목" takes four).
  w->RadioGroup3->setItemIndex(0);
  dialogs_.answer(path("ansi"));
  w->advbtn_mrc_down->click();
  const QByteArray ansi = QByteArray("00065nam  2200049 k 4500") + "001000600000" + "245000900006" + "\x1E" +
                          "00001\x1E" + "10\x1F" + "a" + "\xC1\xA6\xB8\xF1" + "\x1E" + "\x1D" + "\r\n";
  ASSERT_EQ(ansi.size(), 67);
  EXPECT_EQ(Read(path("ansi.mrc")), ansi);
  EXPECT_EQ(dialogs_.messages(), QStringList({"저장 파일 타입은 Ansi 입니다.", "다운로드 완료"}));

  // UTF-16 (both items): FF FE, every unit two bytes, the directory counting units.
  const QByteArray wide = Utf16(QStringLiteral("00063nam  2200049 k 4500") + "001000600000" + "245000700006" + u'\x1E' +
                                "00001\x1E" + "10\x1F" + "a" + QStringLiteral("제목") + u'\x1E' + u'\x1D' + "\r\n");
  ASSERT_EQ(wide.size(), 132);
  ASSERT_TRUE(wide.startsWith("\xFF\xFE"));
  for (int item : {1, 2}) {
    dialogs_.clear();
    w->RadioGroup3->setItemIndex(item);
    const QString name = QStringLiteral("utf16_%1.mrc").arg(item);
    dialogs_.answer(path(name));
    w->advbtn_mrc_down->click();
    EXPECT_EQ(Read(path(name)), wide) << item;
    EXPECT_EQ(dialogs_.messages().value(0),
              item == 1 ? "저장 파일 타입은 Unicode 입니다." : "저장 파일 타입은 UTF16 입니다.");
  }
  // A name that ends in ".mrc" keeps it alone.
  EXPECT_EQ(files(), QStringList({"ansi.mrc", "utf16_1.mrc", "utf16_2.mrc"}));

  // Another program reads the ANSI file as well-formed ISO 2709 with the same fields.
  const TestKit::YazRun yaz = TestKit::YazLines(path("ansi.mrc"));
  ASSERT_EQ(yaz.exitCode, 0) << yaz.err.toStdString();
  EXPECT_EQ(yaz.err, "");
  EXPECT_EQ(yaz.out, "00065nam  2200049 k 4500\n001 00001\n245 10 $a 제목\n\n");
}

// A tag sort leaves the record end behind 245 when 950 sorts after it; the exchange record still ends
// there and nowhere else, byte for byte the record whose end mark stands last, read by yaz-marcdump
// without complaint.
TEST_F(FilesTest, AnEndMarkLeftBehindAFieldEndsTheIsoRecordAllTheSame) {
  TfrmMarcDown* w = bench();
  const QString unsorted = JoinLines({"000nam k", "00100001%", "9500 $b\\15000%", "24510$a제목%&"});
  const QString endLast = JoinLines({"000nam k", "00100001%", "24510$a제목%", "9500 $b\\15000%&"});
  Fill(w->AdvStringGrid1, {{unsorted, "홍13ㅎ", true}, {endLast, "홍13ㅎ", false}});
  w->AdvGlassButton40->click();
  ASSERT_EQ(w->AdvStringGrid1->cell(0, kRecord), JoinLines({"000nam k", "00100001%", "24510$a제목%&", "9500 $b\\15000%"}));
  w->RadioGroup3->setItemIndex(0);
  for (const char* name : {"sorted", "last"}) {
    dialogs_.answer(path(name));
    w->advbtn_mrc_down->click();
    w->AdvStringGrid1->setChecked(0, false);
    w->AdvStringGrid1->setChecked(1, true);
  }
  EXPECT_EQ(Read(path("sorted.mrc")), Read(path("last.mrc")));
  const TestKit::YazRun yaz = TestKit::YazLines(path("sorted.mrc"));
  ASSERT_EQ(yaz.exitCode, 0) << yaz.err.toStdString();
  EXPECT_EQ(yaz.out, "00088nam  2200061 k 4500\n001 00001\n245 10 $a 제목\n950 0  $b \\15000\n\n");
}

TEST_F(FilesTest, WhatStopsAnExportAndTheFinalName) {
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(0);
  TRecordGrid* g = w->AdvStringGrid2;
  Fill(g, {{kSmall, "", false}, {kSmall, "홍13ㅎ", false}});

  w->AdvGlassButton22->click();
  w->AdvGlassButton21->click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"다운로드 할 마크를 선택하지 않았습니다.", "다운로드 할 마크를 선택하지 않았습니다."}));

  // A ticked row without author mark stops the ISO file, not the proof sheet nor the unbound export.
  dialogs_.clear();
  g->setChecked(0, true);
  w->AdvGlassButton22->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"필수 저자기호(090 $b)가 누락된 레코드가 있습니다. "}));
  dialogs_.answer(path("all"));
  w->BtnMarcDownClick();
  EXPECT_EQ(Read(path("all.mrc")).count('\x1D'), 1);
  // A mark of blanks counts; the unticked row is not looked at.
  g->setCell(0, kCallMark, " ");
  g->setChecked(0, true);

  // An existing file: the question names the final name; No keeps the old file.
  Write(path("old.mrc"), "old");
  Write(path("old.txt"), "old");
  dialogs_.clear();
  dialogs_.answer(path("old"));
  dialogs_.answer(false);
  w->AdvGlassButton22->click();
  dialogs_.answer(path("old"));
  dialogs_.answer(false);
  w->AdvGlassButton21->click();
  EXPECT_EQ(Read(path("old.mrc")), "old");
  EXPECT_EQ(Read(path("old.txt")), "old");
  QStringList asked;
  for (const auto& s : dialogs_.shown)
    if (s.kind == "question" || s.kind == "message") asked << s.text;
  EXPECT_EQ(asked, QStringList({"저장 파일 타입은 Unicode 입니다.", "파일이 이미 존재합니다. 덮어쓰시겠습니까?",
                                "동일한 파일이 존재합니다. 덮어쓰시겠습니까?"}));
  // Yes replaces it; a cancelled dialog writes nothing and says nothing more.
  dialogs_.clear();
  dialogs_.answer(path("old.txt"));
  dialogs_.answer(true);
  w->AdvGlassButton21->click();
  EXPECT_NE(Read(path("old.txt")), "old");
  dialogs_.answer(QVariant());
  w->AdvGlassButton21->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"다운로드 완료"}));
  EXPECT_EQ(files(), QStringList({"all.mrc", "old.mrc", "old.txt"}));
}

// A ticked row without a record has nothing to write: both files leave it out and the done text names it;
// with no record at all, no file is offered.
TEST_F(FilesTest, ATickedRowWithoutARecordIsLeftOutAndNamed) {
  TfrmMarcDown* w = bench();
  TRecordGrid* g = w->AdvStringGrid1;
  Fill(g, {{kSmall, "홍13ㅎ", true}, {"", "홍13ㅎ", true}, {" \r\n ", "홍13ㅎ", true}, {kSmall, "홍13ㅎ", false}});
  dialogs_.answer(path("iso"));
  w->advbtn_mrc_down->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"저장 파일 타입은 Unicode 입니다.",
                                              "다운로드 완료\r\n\r\n마크가 없어 파일에 넣지 않은 행 2건: 2~3번째 행"}));
  EXPECT_EQ(Read(path("iso.mrc")).count('\x1D'), 1);

  dialogs_.clear();
  dialogs_.answer(path("sheet"));
  w->advbtn_kyoYulgi_down->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"다운로드 완료\r\n\r\n마크가 없어 파일에 넣지 않은 행 2건: 2~3번째 행"}));
  EXPECT_EQ(Read(path("sheet.txt")), Utf16(QStringLiteral("\r\n\r\n000nam k\r\n00100001%\r\n24510$a제목%&\r\n")));

  dialogs_.clear();
  g->setChecked(0, false);
  w->advbtn_mrc_down->click();
  w->advbtn_kyoYulgi_down->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"선택한 행 2건 모두 마크가 없어 다운로드하지 않았습니다: 2~3번째 행",
                                              "선택한 행 2건 모두 마크가 없어 다운로드하지 않았습니다: 2~3번째 행"}));
  EXPECT_EQ(files(), QStringList({"iso.mrc", "sheet.txt"}));
}

TEST_F(FilesTest, ProofSheetAfterATagSort) {
  TfrmMarcDown* w = bench();
  TRecordGrid* g = w->AdvStringGrid1;
  // The second record gets its 950 sorted behind the line with the record end.
  Fill(g, {{"000nam k\r\n24510$a첫째%&\r\n", "", true},
           {"000nam k\r\n9500 $b\\15000%\r\n24510$a둘째%&", "", true},
           {"000nam k\r\n24510$a셋째%&", "", false}});
  g->setChecked(0, false);
  w->AdvGlassButton40->click();  // tag sort of row 2
  ASSERT_EQ(g->cell(1, kRecord), "000nam k\r\n24510$a둘째%&\r\n9500 $b\\15000%\r\n");
  g->setChecked(0, true);

  dialogs_.clear();
  dialogs_.answer(path("sheet"));
  w->advbtn_kyoYulgi_down->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"다운로드 완료"}));
  const QString sheet = QStringLiteral("\r\n\r\n000nam k\r\n24510$a첫째%&") +
                        QStringLiteral("\r\n\r\n000nam k\r\n24510$a둘째%&\r\n9500 $b\\15000%&") + QStringLiteral("\r\n");
  EXPECT_EQ(Read(path("sheet.txt")), Utf16(sheet));

  // Page 0's end-mark box serves every page; ANSI is CP949.
  w->PageControl1->setCurrentIndex(2);
  Fill(w->AdvStringGrid3, {{"000nam k\r\n24510$a첫째%&\r\n", "", true}});
  w->End_code->setCurrentIndex(1);
  w->RadioGroup4->setItemIndex(0);
  dialogs_.answer(path("sheet_ansi.txt"));
  w->AdvGlassButton25->click();
  EXPECT_EQ(Read(path("sheet_ansi.txt")), TextCodec::toAnsi(QStringLiteral("\r\n\r\n000nam k\r\n24510$a첫째%↔\r\n")));
}

TEST_F(FilesTest, AFullDiskKeepsTheOldFile) {
  TfrmMarcDown* w = bench();
  Fill(w->AdvStringGrid1, {{Record("9788936434120", "소년이 온다"), "홍13ㅎ", true}});
  QTemporaryDir disk(TestKit::TempDir() + QStringLiteral("/full_XXXXXX"));
  const QString target = disk.filePath("목록.mrc");
  dialogs_.answer(target);
  dialogs_.answer(true);
  QString why;
  const auto got = TestKit::OnSmallDisk(
      disk.path(),
      [&] {
        QFile f(target);
        if (f.open(QIODevice::WriteOnly)) f.write("old");
        f.close();
        TestKit::FillDisk(disk.path());
        w->advbtn_mrc_down->click();
        return QStringList{dialogs_.messages().join(" | "), QString::fromLatin1(Read(target))};
      },
      &why);
  if (!got) GTEST_SKIP() << why.toStdString();
  EXPECT_EQ(*got, QStringList({QStringLiteral("저장 파일 타입은 Unicode 입니다. | \"%1\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다")
                                   .arg(target),
                               "old"}));
}

TEST_F(FilesTest, RecordCheckOfThePageMemo) {
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(3);
  SetMemoText(w->Memo6, "000nam k\r\n020  $a9788936434120%\r\n24510$a제목%");
  SetMemoText(w->Memo5, "앞의 보고");
  w->AdvGlassButton31->click();
  EXPECT_TRUE(w->Panel6->isVisible());
  const QString report = MemoText(w->Memo5);
  EXPECT_TRUE(report.contains("[Error] 9788936434120 필수 056 Tag 가 누락되었습니다.!")) << report.toStdString();
  EXPECT_FALSE(report.contains("앞의 보고"));
  EXPECT_EQ(MemoText(w->Memo6), "000nam k\r\n020  $a9788936434120%\r\n24510$a제목%");
  w->Button63->click();
  EXPECT_FALSE(w->Panel6->isVisible());
}

TEST_F(FilesTest, RemovingTickedRows) {
  TfrmMarcDown* w = bench();
  TRecordGrid* g = w->AdvStringGrid1;
  auto keys = [g] {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->cell(r, kSno) + "/" + g->cell(r, kNo);
    return out;
  };
  const QList<std::tuple<QString, QString, bool>> five = {
      {kSmall, "", false}, {kSmall, "", true}, {kSmall, "", false}, {kSmall, "", true}, {kSmall, "", false}};

  Fill(g, five);
  dialogs_.answer(false);
  w->AdvGlassButton33->click();
  EXPECT_EQ(g->rowCount(), 5);

  dialogs_.answer(true);
  w->AdvGlassButton33->click();
  EXPECT_EQ(keys(), QStringList({"100/1", "102/2", "104/3"}));
  EXPECT_EQ(dialogs_.messages(), QStringList({"삭제완료"}));

  // The unbound removal keeps the numbers.
  Fill(g, five);
  dialogs_.answer(true);
  w->btnDelMarcClick();
  EXPECT_EQ(keys(), QStringList({"100/1", "102/3", "104/5"}));

  dialogs_.clear();
  dialogs_.answer(true);
  w->AdvGlassButton33->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"삭제할 행을 선택하지 않았습니다."}));

  // Every row ticked: one empty row stays to type into.
  g->setAllChecked(true);
  dialogs_.answer(true);
  w->AdvGlassButton33->click();
  EXPECT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->rowTexts(0).join(""), "");
}
