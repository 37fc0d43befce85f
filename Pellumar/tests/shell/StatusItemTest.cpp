/*
 * Checks the texts a status item shows, through three static functions of StatusItem that turn
 * plain state into a tool tip, a start/stop title and an auto-paste item. The first two are given
 * literal values. The third is given the reason reported by a TextInserter built on fakes, so that
 * test also covers how the two fit together. The tests share no state and can run in any order.
 */
#include "shell/StatusItem.h"

#include <gtest/gtest.h>

#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"

namespace pellumar::app {
namespace {

TEST(StatusItem, TheToolTipSaysWhatIsGoingOn) {
  using Jobs = StatusItem::FileJobs;
  struct Case {
    std::optional<QString> usage;
    std::optional<Jobs> jobs;
    // Without a value, the case passes only if no tool tip is returned at all; an empty string
    // would fail.
    std::optional<QString> expected;
  };
  // The job count includes the running one: Jobs{2, 0.5} reads as 50% with 2 - 1 = 1 more queued.
  // Without a fraction the text says queued, and a count of zero adds no line, just like absent
  // jobs.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {QStringLiteral("No dictations today"), std::nullopt, QStringLiteral("Pellumar \u2014 No dictations today")},
      // One running at 42 % and two more waiting, before the first usage refresh.
      {std::nullopt, Jobs{3, 0.42}, QStringLiteral("Pellumar\nTranscribing a recording: 42% (2 more queued)")},
      {std::nullopt, Jobs{1, std::nullopt}, QStringLiteral("Pellumar\nRecording queued for transcription")},
      {QStringLiteral("1 word today"), Jobs{2, 0.5},
       QStringLiteral("Pellumar \u2014 1 word today\nTranscribing a recording: 50% (1 more queued)")},
      {std::nullopt, Jobs{0, std::nullopt}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusItem::toolTip(c.usage, c.jobs), c.expected) << c.expected.value_or("none").toStdString();
}

// The usage line's words are the usage snapshot's (TodayUsageInsightTest).
TEST(StatusItem, TitlesNameTheShortcut) {
  const QString shortcut = QStringLiteral("Ctrl+Alt+Space");
  EXPECT_EQ(StatusItem::startStopTitle(false, shortcut), QStringLiteral("Start Dictation  Ctrl+Alt+Space"));
  EXPECT_EQ(StatusItem::startStopTitle(true, shortcut), QStringLiteral("Stop and Insert  Ctrl+Alt+Space"));
}

// The auto-paste item says what the inserter can do here: nothing is granted by the user on this
// desktop, so it never asks for a permission, and without XTest it is not shown as enabled.
TEST(StatusItem, TheAutoPasteItemFollowsWhatTheInserterCanDo) {
  auto sharedPasteboard = std::make_shared<pellumar::testing::FakePasteboard>();
  auto sharedKeyboard = std::make_shared<pellumar::testing::FakeKeyboardSynth>();
  // Refers to the same object the inserter shares, so availability can be switched after the
  // inserter is built.
  pellumar::testing::FakeKeyboardSynth& keyboard = *sharedKeyboard;
  platform::KeyboardLayout layout;
  pellumar::testing::FakeCopiedTextReader copies{*sharedPasteboard};
  TextInserter inserter{TextInserterServices{sharedPasteboard, sharedKeyboard, layout,
                                             std::make_shared<pellumar::testing::FakeAccessibility>(),
                                             std::make_shared<pellumar::testing::FakeTargetWindow>(), copies}};
  using Item = StatusItem::AutoPasteItem;
  // One inserter is asked in both states, so an answer remembered from the first round would fail
  // the second.
  for (const bool keysCanBeSent : {true, false}) {
    keyboard.available = keysCanBeSent;
    const Item item = StatusItem::autoPasteItem(inserter.autoPasteUnavailableReason());
    // The last field is empty while enabled and holds the reason otherwise.
    const Item expected = keysCanBeSent ? Item{QStringLiteral("Auto-Paste Enabled"), true, QString()}
                                        : Item{QStringLiteral("Auto-Paste Unavailable"), false,
                                               QStringLiteral("no synthetic input here")};
    EXPECT_EQ(item, expected) << item.title.toStdString();
  }
}

}  // namespace
}  // namespace pellumar::app
