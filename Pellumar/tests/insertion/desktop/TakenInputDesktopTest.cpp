#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <vector>

#include "insertion/desktop/support/DesktopWindows.h"
#include "flow/trigger/MouseTriggerController.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/input/GlobalHotKeys.h"
#include "shell/triggers/ReviewAndCancelKeys.h"
#include "trigger/TriggerTestSupport.h"

namespace pellumar::app::testing {
namespace {

using pellumar::testing::waitUntil;
using pellumar::testing::xdotool;

// The keys a running dictation acts on, taken from the application in front: a Return that
// confirms the review, or an Escape that cancels the recording, never reaches the terminal the
// text is meant for. Once the phase is over the terminal gets its keys again.
TEST(TakenInputDesktop, EscapeAndReturnOfADictationNeverReachTheTerminal) {
  REQUIRE_WINDOW_MANAGER();
  XtermWindow xterm;
  ASSERT_TRUE(xterm.started());
  auto user = platform::makeTargetWindow();
  ASSERT_TRUE(bringToFront(*user, xterm.processId()));
  std::vector<std::string> acted;
  ReviewAndCancelKeys::Actions actions;
  actions.cancelDictation = [&] { acted.push_back("cancel"); };
  actions.confirmReview = [&] { acted.push_back("confirm"); };
  actions.discardReview = [&] { acted.push_back("discard"); };
  actions.showCancelHint = [&](const QString&) { acted.push_back("hint"); };
  ReviewAndCancelKeys keys(platform::makeEventTapService(), platform::makeGlobalHotKeys(), std::move(actions));

  struct Case {
    DictationPhase phase;
    const char* key;
    std::string action;
  };
  // A letter typed after each key reaches the terminal after anything the key would have sent it.
  QString letters;
  for (const Case& c : {Case{DictationPhase::reviewing(), "Return", "confirm"},
                        Case{DictationPhase::listening(), "Escape", "cancel"},
                        Case{DictationPhase::reviewing(), "Escape", "discard"}}) {
    SCOPED_TRACE(c.key);
    acted.clear();
    keys.phaseChanged(c.phase);
    ASSERT_TRUE(keys.isTaking());
    ASSERT_TRUE(waitUntil([&] { return keys.isListening(); }, 30'000));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(c.key)}));
    ASSERT_TRUE(waitUntil([&] { return !acted.empty(); }, 30'000));
    EXPECT_EQ(acted, std::vector<std::string>{c.action});
    keys.phaseChanged(DictationPhase::inserting());
    letters += QLatin1Char('a');
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("a")}));
    ASSERT_TRUE(waitUntil([&] { return xterm.received().endsWith(QLatin1Char('a')); }, 30'000));
    EXPECT_EQ(xterm.received(), letters);
  }

  // A Return still held when its review is confirmed: the text typed next reaches the terminal,
  // not the grab the press began.
  acted.clear();
  keys.phaseChanged(DictationPhase::reviewing());
  ASSERT_TRUE(waitUntil([&] { return keys.isListening(); }, 30'000));
  ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("Return")}));
  ASSERT_TRUE(waitUntil([&] { return !acted.empty(); }, 30'000));
  keys.phaseChanged(DictationPhase::inserting());
  ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("ok")}));
  EXPECT_TRUE(waitUntil([&] { return xterm.received().contains(QStringLiteral("ok")); }, 30'000))
      << xterm.received().toStdString();
  ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("Return")}));
  // (The held key may have repeated into the terminal once it was no longer taken; a letter typed
  // after its release comes after any repeat.)
  ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("b")}));
  ASSERT_TRUE(waitUntil([&] { return xterm.received().endsWith(QLatin1Char('b')); }, 30'000));
  const QString typed = xterm.received();

  // Outside the phases the keys are the terminal's again.
  ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
  EXPECT_TRUE(waitUntil([&] { return xterm.received() == typed + QStringLiteral("\n"); }, 30'000))
      << xterm.received().toStdString();
}

// The line edit under the pointer never sees the trigger button: a press that starts a
// dictation and the one that finishes it leave its selection and caret where they were, so the
// text goes where the user had put it. Without the trigger, the same click would paste there.
TEST(TakenInputDesktop, TheMouseTriggerLeavesTheLineEditAsItWas) {
  REQUIRE_WINDOW_MANAGER();
  const QString before = QStringLiteral("hello world");
  LineEditWindow lineEdit(before);
  ASSERT_TRUE(lineEdit.started());
  auto user = platform::makeTargetWindow();
  ASSERT_TRUE(bringToFront(*user, lineEdit.processId()));
  // Over the line edit, away from the end of its text.
  ASSERT_TRUE(xdotool({QStringLiteral("getactivewindow"), QStringLiteral("mousemove"), QStringLiteral("--sync"),
                       QStringLiteral("--window"), QStringLiteral("%1"), QStringLiteral("60"), QStringLiteral("40")}));

  {
    MouseTriggerController trigger(true, MouseTrigger::middle(), platform::makeEventTapService());
    ASSERT_TRUE(trigger.hasEventTap());
    int presses = 0, releases = 0;
    QObject::connect(&trigger, &MouseTriggerController::pressed, [&](double) { ++presses; });
    QObject::connect(&trigger, &MouseTriggerController::released, [&](double) { ++releases; });
    ASSERT_TRUE(waitUntil([&] { return trigger.isListening(); }, 30'000));
    for (int click = 1; click <= 2; ++click) {
      ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("2")}));
      ASSERT_TRUE(waitUntil([&] { return releases == click; }, 30'000)) << click;
    }
    EXPECT_EQ(presses, 2);
  }

  // The selection is still whole: typing replaces it. (A click that reached the line edit would
  // have moved its caret or pasted there before the typed letter arrived.)
  ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("X")}));
  EXPECT_TRUE(waitUntil([&] { return lineEdit.text() == QStringLiteral("X"); }, 30'000)) << lineEdit.text().toStdString();

  // With the trigger gone, the middle button pastes the primary selection where it is clicked.
  QApplication::clipboard()->setText(QStringLiteral("primary"), QClipboard::Selection);
  ASSERT_TRUE(QApplication::clipboard()->ownsSelection());
  ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("2")}));
  EXPECT_TRUE(waitUntil([&] { return lineEdit.text().contains(QStringLiteral("primary")); }, 30'000))
      << lineEdit.text().toStdString();
}

}  // namespace
}  // namespace pellumar::app::testing
