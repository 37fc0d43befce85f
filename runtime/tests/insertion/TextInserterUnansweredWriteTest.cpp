#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <optional>
#include <vector>

#include "insertion/InserterFixture.h"
#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace {

using namespace inserter_test;
using LateWrite = FakeAccessibleElement::LateWrite;
using ReplaceAnswer = TextInserter::ReplaceResult;

struct BusInsertionCase {
  const char* name;
  bool restore = true;
  bool answersAFailureAfterTakingIt = false;
  bool timesOut = false;
  LateWrite late = LateWrite::lands;
  bool unreadableAfterwards = false;
  bool selectionUnknown = false;
  Result expected;
  QString fieldAfter;
};

// Text set through the accessibility bus (secure entry is on, so no keys may go) into a field
// over the user's selection "this". A write can go unanswered and land late, in part or not at
// all: the inserter decides by what the field holds when it is read again. It never reports a
// text in that the field does not hold, never one left out that the field holds, and never puts
// the text in a second way over a field that may hold it; a text not known to be in stays on the
// clipboard for the user's own paste.
TEST_F(InserterFixture, AWriteThroughTheBusIsJudgedByWhatTheFieldHoldsAfterwards) {
  const QString before = QStringLiteral("keep this");
  const QString inserted = QStringLiteral("keep that");
  const QString dictated = QStringLiteral("that");
  const QString deleted = QStringLiteral("keep ");
  const std::vector<BusInsertionCase> cases = {
      {.name = "answered", .expected = Result::pasted, .fieldAfter = inserted},
      {.name = "taken, and answered as a failure", .answersAFailureAfterTakingIt = true, .expected = Result::pasted,
       .fieldAfter = inserted},
      {.name = "no answer, landed by the next read", .timesOut = true, .expected = Result::pasted,
       .fieldAfter = inserted},
      {.name = "no answer, nothing done", .timesOut = true, .late = LateWrite::nothing,
       .expected = Result::blockedBySecureInput, .fieldAfter = before},
      {.name = "no answer, only the selection deleted", .timesOut = true, .late = LateWrite::deletesOnly,
       .expected = Result::blockedBySecureInput, .fieldAfter = deleted},
      {.name = "no answer, and the field unreadable afterwards", .timesOut = true, .unreadableAfterwards = true,
       .expected = Result::blockedBySecureInput, .fieldAfter = inserted},
      {.name = "the selection not known: nothing written", .selectionUnknown = true,
       .expected = Result::blockedBySecureInput, .fieldAfter = before},
      {.name = "restore off: no answer, landed by the next read", .restore = false, .timesOut = true,
       .expected = Result::pasted, .fieldAfter = inserted},
      {.name = "restore off: no answer, only the selection deleted", .restore = false, .timesOut = true,
       .late = LateWrite::deletesOnly, .expected = Result::blockedBySecureInput, .fieldAfter = deleted},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    parts->keyboard.secureInput = true;
    auto& field = *parts->accessibility.focused;
    field.text = before;
    field.selection = row.selectionUnknown ? std::nullopt : std::optional<TextRange>(TextRange{5, 4});
    field.failsAfterTakingText = row.answersAFailureAfterTakingIt;
    field.textTimesOut = row.timesOut;
    field.lateWrite = row.late;
    field.unreadableAfterWrite = row.unreadableAfterwards;
    const qint64 clipboardBefore = parts->pasteboard.changeCount();

    EXPECT_EQ(insert(dictated, false, row.restore), row.expected);
    field.unreadableAfterWrite = false;
    EXPECT_EQ(field.value(), row.fieldAfter) << "the text in once at most, where the selection was";
    EXPECT_TRUE(parts->keyboard.postings().empty()) << "no keys while secure entry is on";
    if (row.selectionUnknown) {
      EXPECT_EQ(field.settings, 0) << "nothing written beside an unknown selection";
    }
    const bool leftToPaste = row.expected != Result::pasted;
    if (row.restore && !leftToPaste) {
      EXPECT_EQ(parts->pasteboard.changeCount(), clipboardBefore) << "the clipboard is left alone";
    } else {
      EXPECT_EQ(parts->pasteboard.text(), dictated) << "on the clipboard for the user's own paste";
    }
    passTime(manualPasteDelay + 1000);
    if (row.restore) {
      EXPECT_TRUE(clipboardIsUsersCopy()) << "the user's copy comes back";
    }
    EXPECT_FALSE(parts->inserter.hasPendingRestore());
  }
}

struct UnansweredReplaceCase {
  const char* name;
  bool textTimesOut = false;
  bool rangeTimesOut = false;
  LateWrite late = LateWrite::lands;
  bool unreadableAfterwards = false;
  ReplaceAnswer expected;
  QString fieldAfter;
  // Calls that set the range or the text.
  int writes;
  std::optional<TextRange> selectionAfter;
};

// The live text's replacement ("helo" before the caret by "hello") with writes that go
// unanswered: "replaced" only when the field holds the replacement, "unsupported" only when it is
// as it was (its caret put back), and nothing more written into a field that cannot be read.
TEST_F(InserterFixture, AnUnansweredReplacementIsJudgedByWhatTheFieldHolds) {
  const QString unchanged = QStringLiteral("say helo world");
  const std::vector<UnansweredReplaceCase> cases = {
      {.name = "the text's write lands late", .textTimesOut = true, .expected = ReplaceAnswer::replaced,
       .fieldAfter = QStringLiteral("say hello world"), .writes = 2, .selectionAfter = TextRange{9, 0}},
      {.name = "the text's write never lands", .textTimesOut = true, .late = LateWrite::nothing,
       .expected = ReplaceAnswer::unsupported, .fieldAfter = unchanged, .writes = 3, .selectionAfter = TextRange{8, 0}},
      {.name = "only the deletion lands", .textTimesOut = true, .late = LateWrite::deletesOnly,
       .expected = ReplaceAnswer::mismatch, .fieldAfter = QStringLiteral("say  world"), .writes = 2,
       .selectionAfter = TextRange{4, 0}},
      {.name = "the field cannot be read afterwards", .textTimesOut = true, .unreadableAfterwards = true,
       .expected = ReplaceAnswer::unconfirmed, .fieldAfter = QStringLiteral("say hello world"), .writes = 2,
       .selectionAfter = TextRange{9, 0}},
      {.name = "the range's setting goes unanswered: no text written", .rangeTimesOut = true,
       .expected = ReplaceAnswer::unsupported, .fieldAfter = unchanged, .writes = 2, .selectionAfter = TextRange{8, 0}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    auto& field = *parts->accessibility.focused;
    field.text = unchanged;
    field.selection = TextRange{8, 0};
    field.textTimesOut = row.textTimesOut;
    field.rangeTimesOut = row.rangeTimesOut;
    field.lateWrite = row.late;
    field.unreadableAfterWrite = row.unreadableAfterwards;
    std::optional<ReplaceAnswer> answer;
    parts->inserter.replaceTextBeforeCaret(QStringLiteral("helo"), QStringLiteral("hello"),
                                           [&](ReplaceAnswer result) { answer = result; });
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return answer.has_value(); }, 30'000));
    EXPECT_EQ(*answer, row.expected);
    EXPECT_EQ(field.settings, row.writes);
    field.unreadableAfterWrite = false;
    EXPECT_EQ(field.value(), row.fieldAfter);
    EXPECT_EQ(field.selectedRange(), row.selectionAfter);
  }
}

}  // namespace
}  // namespace pellumar
