/*
 * Checks when a dictation's target is brought to the front, first as a bare decision and then
 * through the desktop target that acts on it. The decision depends on the target's process, the
 * caller's wish to force and the state of this application, which application() supplies.
 * DesktopTargetRig puts the same state behind a DesktopTextTarget over fakes and counts the
 * activation requests that result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/insertion/DesktopTextTarget.h"
#include "flow/insertion/DictationTargetFocus.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"

namespace pellumar::app {
namespace {

constexpr qint64 ownProcess = 100;
constexpr qint64 editorProcess = 4242;
constexpr qint64 quitProcess = 5151;

// The flag is captured by value, since the returned callbacks outlive this call. Every process
// except quitProcess counts as running.
DictationTargetFocus::ThisApplication application(bool active) {
  DictationTargetFocus::ThisApplication application;
  application.processIdentifier = ownProcess;
  application.isActive = [active] { return active; };
  application.isRunning = [](qint64 pid) { return pid != quitProcess; };
  return application;
}

TEST(DictationTargetFocusTest, OnlyAnotherRunningProcessIsBroughtForwardAndThisApplicationInFrontForcesIt) {
  struct Case {
    std::string name;
    std::optional<qint64> target;
    bool forceActivation;
    bool applicationActive;
    // None means that nothing is to be activated; otherwise the value tells whether the activation
    // is forced. False is therefore still a go-ahead.
    std::optional<bool> expected;
  };
  const std::vector<Case> cases{
      {"no target", std::nullopt, true, true, std::nullopt},
      {"this process", ownProcess, true, true, std::nullopt},
      {"a target that quit", quitProcess, true, false, std::nullopt},
      {"another application in front", editorProcess, false, false, false},
      {"the caller forces it", editorProcess, true, false, true},
      {"the settings window in front", editorProcess, false, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DictationTargetFocus::activation(c.target, c.forceActivation, application(c.applicationActive)), c.expected)
        << c.name;
}

// The desktop target over fake services, the editor in front.
struct DesktopTargetRig {
  explicit DesktopTargetRig(bool applicationActive) {
    auto windowsFake = std::make_unique<pellumar::testing::FakeTargetWindow>();
    windowsFake->active = platform::TargetApplication{editorProcess, QStringLiteral("org.gnome.TextEditor"), std::nullopt};
    // The plain pointer is taken before the ownership moves into the backends, so that the tests
    // can still read the fake's counters.
    windows = windowsFake.get();
    DesktopTextTarget::Backends backends;
    auto pasteboard = std::make_unique<pellumar::testing::FakePasteboard>();
    // The reader must share the clipboard the target uses. The capture takes its address here,
    // before the move below empties the local pointer; the clipboard itself stays where it is.
    backends.makeCopiedTextReader = [clipboard = pasteboard.get()] {
      return std::make_unique<pellumar::testing::FakeCopiedTextReader>(*clipboard);
    };
    backends.pasteboard = std::move(pasteboard);
    backends.keyboard = std::make_unique<pellumar::testing::FakeKeyboardSynth>();
    backends.accessibility = std::make_unique<pellumar::testing::FakeAccessibility>();
    backends.windows = std::move(windowsFake);
    target = std::make_unique<DesktopTextTarget>(std::move(backends));
    target->setThisApplication(application(applicationActive));
  }

  std::optional<bool> focus(std::optional<qint64> process, bool forceActivation) {
    std::optional<bool> answer;
    target->focusDictationTarget(process, forceActivation, [&](bool activated) { answer = activated; });
    // If no answer comes, this fails and the result stays empty, which does not equal false, so a
    // refusal cannot be confused with silence.
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return answer.has_value(); }, 30'000));
    return answer;
  }

  // Owned by the target, so it is valid only as long as the target lives.
  pellumar::testing::FakeTargetWindow* windows = nullptr;
  std::unique_ptr<DesktopTextTarget> target;
};

TEST(DictationTargetFocusTest, TheDesktopTargetNeverActivatesThisProcessAndActivatesFromTheSettingsWindow) {
  {
    SCOPED_TRACE("this process as the target");
    DesktopTargetRig rig(true);
    // A refused target is still answered, with false, so the caller does not wait for an
    // activation that was not requested.
    EXPECT_EQ(rig.focus(ownProcess, true), false);
    EXPECT_EQ(rig.windows->activationRequests, 0);
  }
  {
    SCOPED_TRACE("the settings window in front");
    // The fake window has the editor in front here as in the next block. Only this application's
    // active state differs, and that alone turns zero requests into one.
    DesktopTargetRig rig(true);
    EXPECT_EQ(rig.focus(editorProcess, false), true);
    EXPECT_EQ(rig.windows->activationRequests, 1) << "activation is forced although the caller did not ask";
  }
  {
    SCOPED_TRACE("the target already in front");
    DesktopTargetRig rig(false);
    EXPECT_EQ(rig.focus(editorProcess, false), true);
    EXPECT_EQ(rig.windows->activationRequests, 0);
  }
}

}  // namespace
}  // namespace pellumar::app
