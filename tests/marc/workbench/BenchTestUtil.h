#pragma once
// The work bench on the test database: stored records of several offices and a fresh window per test.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <memory>

#include "app/GlobalVar.h"
#include "app/Panel.h"
#include "marc/editor/MakeMarc.h"
#include "marc/workbench/MarcDown.h"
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

}  // namespace BenchTest
