#include <gtest/gtest.h>

#include "app/StoredRows.h"
#include "support/ScriptedDialogs.h"

namespace {
const QList<int> kRows = {0, 1, 2, 3, 4};
}  // namespace

TEST(StoredRowsTable, NothingFoundAndEveryRowLookedForStoresEveryRowUnasked) {
  ScriptedDialogs dialogs;
  EXPECT_EQ(StoredRows::AskAgain(kRows, {}, {}), kRows);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST(StoredRowsTable, FoundRowsAreAskedAboutWithNoReady) {
  const struct {
    QList<int> stored;
    QList<int> unkeyed;
    std::vector<bool> answers;
    QList<int> stores;
    QStringList questions;
  } cases[] = {
      // The rows without a key are never part of "the rest": they are asked about on their own.
      {{0, 1}, {4}, {true, true}, {2, 3, 4},
       {"5건 중 2건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n1건은 ISBN이 없어 이미 저장되었는지 확인할 수 "
        "없습니다.\r\n확인된 나머지 2건만 저장하시겠습니까?",
        "1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?"}},
      {{0, 1}, {4}, {true, false}, {2, 3},
       {"5건 중 2건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n1건은 ISBN이 없어 이미 저장되었는지 확인할 수 "
        "없습니다.\r\n확인된 나머지 2건만 저장하시겠습니까?",
        "1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?"}},
      // Every row looked for was found and is not stored again: the row no key finds is still asked about.
      {{0, 1, 2, 3}, {4}, {false, true}, {4},
       {"5건 중 4건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n1건은 ISBN이 없어 이미 저장되었는지 확인할 수 "
        "없습니다.\r\n4건을 모두 다시 저장하시겠습니까?",
        "1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?"}},
      // Nothing found, but rows no key can find: named before they are stored, 아니오 ready.
      {{}, {3}, {false}, {0, 1, 2, 4},
       {"5건 중 1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?"}},
      {{}, kRows, {false}, {},
       {"5건 중 5건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 5건도 저장하시겠습니까?"}},
      {{0, 1}, {}, {false, true}, kRows,
       {"5건 중 2건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n나머지 3건만 저장하시겠습니까?",
        "이미 저장된 2건까지 5건을 모두 다시 저장하시겠습니까?"}},
      {{0, 1}, {}, {false, false}, {},
       {"5건 중 2건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n나머지 3건만 저장하시겠습니까?",
        "이미 저장된 2건까지 5건을 모두 다시 저장하시겠습니까?"}},
      {kRows, {}, {false}, {},
       {"5건 중 5건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n5건을 모두 다시 저장하시겠습니까?"}},
  };
  for (const auto& c : cases) {
    ScriptedDialogs dialogs;
    for (bool a : c.answers) dialogs.answer(a);
    EXPECT_EQ(StoredRows::AskAgain(kRows, c.stored, c.unkeyed), c.stores);
    QStringList asked;
    for (const auto& s : dialogs.shown) {
      EXPECT_EQ(s.kind, "question");
      EXPECT_TRUE(s.defaultNo) << s.text.toStdString();
      asked << s.text;
    }
    EXPECT_EQ(asked, c.questions);
  }
}

TEST(StoredRowsTable, AWindowThatAddsAgainAsksItsOwnSecondQuestion) {
  ScriptedDialogs dialogs;
  dialogs.answer(false);
  dialogs.answer(true);
  StoredRows::TableCheck check;
  check.again = QStringLiteral("같은 수량을 재고에 한 번 더 더하시겠습니까?");
  EXPECT_EQ(StoredRows::AskAgain(kRows, {2}, {}, check), kRows);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, check.again);
}

TEST(StoredRowsTable, TheEndMessageCountsWhatChanged) {
  EXPECT_EQ(StoredRows::DoneText("저장완료!", 4, 4), "저장완료!");
  EXPECT_EQ(StoredRows::DoneText("저장완료!", 2, 4), "저장완료!\r\n4건 중 2건을 저장했습니다.");
  EXPECT_EQ(StoredRows::DoneText("삭제완료!", 0, 3, "삭제"), "삭제된 행이 없습니다.");
}

TEST(StoredRowsTable, AStoreOfAnotherKindNamesItsOwnVerb) {
  // A release found released already, asked in its own words; no "how it was found" leaves no gap.
  ScriptedDialogs dialogs;
  dialogs.answer(false);
  dialogs.answer(false);
  StoredRows::TableCheck check;
  check.found.clear();
  check.verb = QStringLiteral("출고");
  EXPECT_EQ(StoredRows::AskAgain(kRows, {1, 3}, {}, check), QList<int>());
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, "5건 중 2건은 이미 출고되어 있습니다.\r\n나머지 3건만 출고하시겠습니까?");
  EXPECT_EQ(dialogs.shown[1].text, "이미 출고된 2건까지 5건을 모두 다시 출고하시겠습니까?");
  EXPECT_TRUE(dialogs.shown[0].defaultNo && dialogs.shown[1].defaultNo);
  EXPECT_EQ(StoredRows::AgainText(kRows, kRows, {}, check), "5건 중 5건은 이미 출고되어 있습니다.");
}
