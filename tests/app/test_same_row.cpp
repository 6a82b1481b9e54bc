#include <gtest/gtest.h>

#include "app/SameRow.h"
#include "app/StoredRows.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

namespace {

using SameRow::Form;
using SameRow::Match;
using SameRow::Probe;

// A value a clerk could have written for a column, in the form the table stores it, and the same value
// written another way that must find it.
struct Written {
  QString stored;
  QString other;
};

Written Of(const SameRow::Column& c, int n) {
  if (c.form == Form::Isbn) {
    // The key as stored; looked for by its ISBN-10 twin with hyphens and a qualifier.
    const QString thirteens[] = {QStringLiteral("9788936434120"), QStringLiteral("9788932917245")};
    const QString tens[] = {QStringLiteral("89-364-3412-8 (pbk.)"), QStringLiteral("89-329-1724-8")};
    return {thirteens[n % 2], tens[n % 2]};
  }
  const QString v = QStringLiteral("값%1 %2").arg(n).arg(c.name.left(3));
  // A text compared as written is found only as written.
  if (c.form == Form::Exact) return {v, v};
  return {v, QStringLiteral("  ") + v.toUpper() + QStringLiteral(" ")};
}

void Insert(SqlConnection& db, const SameRow::Rule& rule, qint64 rowKey, const QString& office,
            const QList<SameRow::Column>& columns, const QStringList& values) {
  QStringList names{rule.rowKey};
  QStringList marks{QStringLiteral("?")};
  QVariantList binds{rowKey};
  for (qsizetype i = 0; i < columns.size(); ++i) {
    if (names.contains(columns[i].name)) continue;
    names << columns[i].name;
    marks << QStringLiteral("?");
    binds << BindText(values[i]);
  }
  if (!rule.office.isEmpty()) {
    names << rule.office;
    marks << QStringLiteral("?");
    binds << office;
  }
  db.execPositional(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(rule.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    binds);
}

QStringList Values(const QList<SameRow::Column>& columns, int n, bool other) {
  QStringList out;
  for (const auto& c : columns) out << (other ? Of(c, n).other : Of(c, n).stored);
  return out;
}

}  // namespace

// Every declared table: a row stored by one office is found by its key written another way (an ISBN by its
// twin, a text in other case and blanks), by its second key where the table has one, never by another
// office, never as its own twin when it is the row being edited; a row without either key is unfindable.
TEST(SameRowDeclaration, EveryTableFindsItsStoredRowsByTheirKeysAndOnlyThose) {
  SqlConnection& db = TestDb::ensure();
  for (SameRow::Table t : SameRow::Tables()) {
    const SameRow::Rule& rule = SameRow::Of(t);
    SCOPED_TRACE(rule.table.toStdString() + " by " + rule.byKey.toStdString());
    TestDb::truncate({rule.table});
    Insert(db, rule, 11, QStringLiteral("haneul"), rule.key, Values(rule.key, 0, false));
    if (!rule.second.isEmpty()) {
      QList<SameRow::Column> cols = rule.second;
      QStringList values = Values(rule.second, 1, false);
      // The second key belongs to a row whose own key is empty.
      for (const auto& k : rule.key) {
        if (std::none_of(cols.begin(), cols.end(), [&](const auto& c) { return c.name == k.name; })) {
          cols << k;
          values << QString();
        }
      }
      Insert(db, rule, 12, QStringLiteral("haneul"), cols, values);
    }
    QList<Probe> probes;
    probes << Probe{Values(rule.key, 0, true), {}, {}};             // 0: the stored key, written otherwise
    probes << Probe{Values(rule.key, 5, false), {}, {}};            // 1: another key
    probes << Probe{Values(rule.key, 0, true), {}, QStringLiteral("11")};  // 2: the stored row itself, edited
    probes << Probe{QStringList(rule.key.size(), QString()), {}, {}};  // 3: no key
    if (!rule.second.isEmpty())
      probes << Probe{QStringList(rule.key.size(), QString()), Values(rule.second, 1, true), {}};  // 4: second key
    const SameRow::Found here = SameRow::Look(db, rule, QStringLiteral("haneul"), probes);
    EXPECT_EQ(here.match[0], Match::ByKey);
    EXPECT_EQ(here.keys[0], QStringList({"11"}));
    EXPECT_EQ(here.match[1], Match::New);
    EXPECT_EQ(here.match[2], Match::New);
    EXPECT_EQ(here.keys[2], QStringList());
    // A key column that may be empty still tells rows apart: such a probe is looked for, not unfindable.
    const bool keyNeedsAValue = std::any_of(rule.key.begin(), rule.key.end(), [](const auto& c) { return c.required; });
    if (keyNeedsAValue) {
      EXPECT_EQ(here.match[3], Match::Unfindable);
    }
    if (!rule.second.isEmpty()) {
      EXPECT_EQ(here.match[4], Match::BySecond);
      EXPECT_EQ(here.keys[4], QStringList({"12"}));
    }
    if (!rule.office.isEmpty()) {
      const SameRow::Found there = SameRow::Look(db, rule, QStringLiteral("saebit"), probes);
      EXPECT_EQ(there.stored(), QList<int>()) << "another office's rows are not this office's";
    }
  }
}

TEST(SameRowDeclaration, AnIsbnIsFoundByItsKeyAndTwinButNeverByAnotherBooksNumber) {
  SqlConnection& db = TestDb::ensure();
  const SameRow::Rule& rule = SameRow::Of(SameRow::Table::Stock);
  TestDb::truncate({rule.table});
  Insert(db, rule, 1, QStringLiteral("haneul"), rule.key, {QStringLiteral("8936434128")});
  Insert(db, rule, 2, QStringLiteral("haneul"), rule.key, {QStringLiteral("9781118008188")});
  const struct {
    const char* written;
    Match match;
  } cases[] = {
      {"9788936434120", Match::ByKey},    // the ISBN-13 of a stored ISBN-10
      {"89-364-3412-8", Match::ByKey},
      {"8936434129", Match::New},         // a wrong check character names no book
      {"1118008189", Match::ByKey},       // ten digits beginning "11" name a 978 book
      {"9791118008187", Match::New},      // never a 979-11 one
      {"(pbk.)", Match::Unfindable},
  };
  QList<Probe> probes;
  for (const auto& c : cases) probes << Probe{{QString::fromLatin1(c.written)}, {}, {}};
  const SameRow::Found found = SameRow::Look(db, rule, QStringLiteral("haneul"), probes);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(found.match[i], cases[i].match) << cases[i].written;
}

// Many probes to one statement, of keys of every length: each is answered for itself, with the number of
// stored rows it was found by and their keys in order; a text compared as written is not found in another
// letter case.
TEST(SameRowDeclaration, ManyProbesAreAnsweredEachAndCounted) {
  SqlConnection& db = TestDb::ensure();
  const SameRow::Rule& records = SameRow::Of(SameRow::Table::Records);
  TestDb::truncate({records.table});
  for (int i = 0; i < 30; ++i)
    db.exec("insert into MARCTEXT (NO, ISBN, ITITLE, AUTHOR) values (:no, :isbn, :title, '저자')",
            {{":no", i + 1}, {":isbn", i % 2 ? QStringLiteral("") : QString::number(9791100000000LL + i)},
             {":title", i % 2 ? QString(i, u'가') : QStringLiteral("")}});
  db.exec("insert into MARCTEXT (NO, ISBN) values (31, '9791100000028'), (100, '9791100000002'), "
          "(40, '9791100000002')");
  QList<Probe> probes;
  for (int i = 0; i < 30; ++i)
    probes << (i % 2 ? Probe{{""}, {QString(i, u'가'), "저자", "", ""}, {}}
                     : Probe{{QString::number(9791100000000LL + i)}, {}, {}});
  probes << Probe{{""}, {QString(3, u'가'), "다른 저자", "", ""}, {}};
  const SameRow::Found found = SameRow::Look(db, records, {}, probes);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(found.match[i], i % 2 ? Match::BySecond : Match::ByKey) << i;
  EXPECT_EQ(found.match[30], Match::New);
  EXPECT_EQ(found.count[28], 2);
  EXPECT_EQ(found.keys[28], QStringList({"29", "31"}));
  EXPECT_EQ(found.count[27], 1);
  EXPECT_EQ(found.keys[27], QStringList({"28"}));
  // Keys in their order as numbers.
  EXPECT_EQ(found.keys[2], QStringList({"3", "40", "100"}));
  EXPECT_EQ(found.keys[30], QStringList());

  const SameRow::Rule& notes = SameRow::Of(SameRow::Table::SalesNotes);
  TestDb::truncate({notes.table});
  db.exec("insert into FOLIOARK_USER_HISTORY (OFFICECODE, HISTORY) values ('a', 'Call back'), ('a', 'Call back')");
  const SameRow::Found note =
      SameRow::Look(db, notes, "a", {Probe{{"Call back"}, {}, {}}, Probe{{"call back"}, {}, {}}, Probe{{"Call back "}, {}, {}},
                                     Probe{{"  "}, {}, {}}});
  EXPECT_EQ(note.match, (QList<Match>{Match::ByKey, Match::New, Match::New, Match::Unfindable}));
  EXPECT_EQ(note.count[0], 2);
}

TEST(SameRowDeclaration, TheQuestionNamesHowRowsWereFoundAndAsksApartAboutRowsNoKeyCanFind) {
  ScriptedDialogs dialogs;
  dialogs.answer(true);
  dialogs.answer(false);
  SameRow::Found found;
  found.match = {Match::ByKey, Match::BySecond, Match::New, Match::Unfindable, Match::New};
  found.byKey = {0};
  found.bySecond = {1};
  found.unfindable = {3};
  const QList<int> gridRows = {10, 11, 12, 13, 14};
  EXPECT_EQ(StoredRows::AskAgainByRule(gridRows, found, SameRow::Of(SameRow::Table::OrderLines)), (QList<int>{12, 14}));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text,
            "5건 중 2건은 이미 저장되어 있습니다(1건은 같은 주문처와 ISBN으로, 1건은 ISBN이 없어 같은 주문처와 "
            "서명으로 찾았습니다).\r\n1건은 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 없습니다.\r\n확인된 나머지 "
            "2건만 저장하시겠습니까?");
  EXPECT_EQ(dialogs.shown[1].text,
            "1건은 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?");
  EXPECT_TRUE(dialogs.shown[0].defaultNo && dialogs.shown[1].defaultNo);
}
