#include "shell/triggers/ReviewAndCancelKeys.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "pellumar/testing/fakes/FakeEventTapService.h"
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"
#include "pellumar/testing/fixtures/LogCapture.h"

namespace pellumar::app {
namespace {

using platform::FakeEventTapService;
using platform::FakeGlobalHotKeys;
using platform::TappedEvent;
using platform::TappedEventType;

constexpr quint32 escape = ReviewAndCancelKeys::escapeKeyCode;
constexpr quint32 returnKey = ReviewAndCancelKeys::returnKeyCode;
constexpr quint32 space = 49;

struct KeysRig {
  KeysRig()
      : keys(taps, grabs, actions()) {}

  ReviewAndCancelKeys::Actions actions() {
    ReviewAndCancelKeys::Actions made;
    made.cancelDictation = [this] { acted.push_back("cancel"); };
    made.confirmReview = [this] { acted.push_back("confirm"); };
    made.discardReview = [this] { acted.push_back("discard"); };
    made.showCancelHint = [this](const QString& hint) { hints.push_back(hint); };
    return made;
  }

  // Presses a key the way another application's user would, then lets the main thread run.
  void press(quint32 keyCode, bool postedByUs = false) {
    if (auto tap = taps->liveTap()) {
      TappedEvent event;
      event.type = TappedEventType::keyDown;
      event.keyCode = keyCode;
      event.postedByThisProcess = postedByUs;
      tap->send(event);
    }
    QCoreApplication::processEvents();
  }

  // Which of Escape and Return are taken from the application in front now.
  std::vector<quint32> taken() const {
    std::vector<quint32> keys;
    for (const quint32 key : {escape, returnKey}) {
      if (grabs->isRegistered(key, 0)) keys.push_back(key);
    }
    return keys;
  }

  std::shared_ptr<FakeEventTapService> taps = std::make_shared<FakeEventTapService>();
  std::shared_ptr<FakeGlobalHotKeys> grabs = std::make_shared<FakeGlobalHotKeys>();
  std::vector<std::string> acted;
  std::vector<QString> hints;
  ReviewAndCancelKeys keys;
};

TEST(ReviewAndCancelKeysTest, EachPhaseActsOnlyOnItsOwnKeys) {
  struct Case {
    DictationPhase phase;
    std::vector<quint32> pressed;
    std::vector<std::string> acted;
    // The keys that act in the phase are taken from the application in front, no others.
    std::vector<quint32> taken;
  };
  const std::vector<Case> cases = {
      {DictationPhase::listening(), {space, returnKey, escape}, {"cancel"}, {escape}},
      {DictationPhase::reviewing(), {space, returnKey}, {"confirm"}, {escape, returnKey}},
      {DictationPhase::reviewing(), {escape}, {"discard"}, {escape, returnKey}},
      {DictationPhase::idle(), {escape, returnKey}, {}, {}},
      {DictationPhase::transcribing(), {escape, returnKey}, {}, {}},
      {DictationPhase::inserting(), {escape, returnKey}, {}, {}},
      {DictationPhase::success(), {escape}, {}, {}},
      {DictationPhase::error(QStringLiteral("No speech detected.")), {escape}, {}, {}},
  };
  for (const Case& c : cases) {
    KeysRig rig;
    rig.keys.phaseChanged(c.phase);
    const bool watches = c.phase.kind == DictationPhase::Kind::listening || c.phase.kind == DictationPhase::Kind::reviewing;
    EXPECT_EQ(rig.keys.isWatching(), watches) << static_cast<int>(c.phase.kind);
    // Outside the two phases nothing watches the keyboard at all.
    EXPECT_EQ(rig.taps->taps.empty(), !watches) << static_cast<int>(c.phase.kind);
    EXPECT_EQ(rig.taken(), c.taken) << static_cast<int>(c.phase.kind);
    for (quint32 key : c.pressed) rig.press(key);
    EXPECT_EQ(rig.acted, c.acted) << static_cast<int>(c.phase.kind);
  }
}

TEST(ReviewAndCancelKeysTest, TheWatchEndsWithItsPhaseAndALateKeyActsNoMore) {
  KeysRig rig;
  rig.keys.phaseChanged(DictationPhase::listening());
  auto listeningTap = rig.taps->liveTap();
  ASSERT_TRUE(listeningTap);

  // Escape reached the tap thread, but the dictation stopped before the main thread saw it.
  TappedEvent event;
  event.keyCode = escape;
  listeningTap->send(event);
  rig.keys.phaseChanged(DictationPhase::transcribing());
  QCoreApplication::processEvents();
  EXPECT_TRUE(rig.acted.empty()) << "an Escape meant for the recording cancelled the transcription";
  EXPECT_TRUE(listeningTap->invalidated);
  EXPECT_FALSE(rig.keys.isWatching());

  // The same phase announced twice keeps its one watch.
  rig.keys.phaseChanged(DictationPhase::listening());
  rig.keys.phaseChanged(DictationPhase::listening());
  EXPECT_EQ(rig.taps->taps.size(), 2u);
  rig.press(escape);
  EXPECT_EQ(rig.acted, std::vector<std::string>{"cancel"});
}

TEST(ReviewAndCancelKeysTest, KeysThisProcessTypedDoNotCount) {
  KeysRig rig;
  rig.keys.phaseChanged(DictationPhase::reviewing());
  rig.press(returnKey, /*postedByUs=*/true);
  rig.press(escape, /*postedByUs=*/true);
  EXPECT_TRUE(rig.acted.empty());
}

TEST(ReviewAndCancelKeysTest, WithoutATapTheDictationGoesOnUnwatched) {
  KeysRig rig;
  rig.taps->failCreation = true;
  rig.keys.phaseChanged(DictationPhase::listening());
  EXPECT_FALSE(rig.keys.isWatching());
  // A later phase may try again.
  rig.taps->failCreation = false;
  rig.keys.phaseChanged(DictationPhase::reviewing());
  EXPECT_TRUE(rig.keys.isWatching());
}

// Where Escape can't be watched (a Wayland desktop), the listening display says how else to
// cancel: the desktop's cancel shortcut once it is bound, else the command the user binds. Only
// listening says it; the review has its own buttons.
TEST(ReviewAndCancelKeysTest, WithoutATapTheListeningLineSaysHowToCancel) {
  struct Case {
    const char* name;
    bool desktopShortcutBound;
    DictationPhase phase;
    std::vector<QString> hints;
  };
  const std::vector<Case> cases = {
      {"no desktop shortcut", false, DictationPhase::listening(), {ReviewAndCancelKeys::commandCancelHint}},
      {"the desktop's shortcut", true, DictationPhase::listening(), {ReviewAndCancelKeys::desktopShortcutCancelHint}},
      {"review", false, DictationPhase::reviewing(), {}},
      {"idle", true, DictationPhase::idle(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeysRig rig;
    rig.taps->failCreation = true;
    rig.keys.setDesktopCancelShortcut(c.desktopShortcutBound);
    rig.keys.phaseChanged(c.phase);
    EXPECT_EQ(rig.hints, c.hints);
  }
  KeysRig watched;
  watched.keys.phaseChanged(DictationPhase::listening());
  EXPECT_TRUE(watched.hints.empty()) << "where Escape is watched nothing needs saying";
  EXPECT_EQ(QString(ReviewAndCancelKeys::commandCancelHint).contains(QLatin1String("pellumar cancel")), true);
}

// The desktop's cancel shortcut does what Escape does in the phase, whether or not a tap could be
// made, and nothing outside the two phases.
TEST(ReviewAndCancelKeysTest, TheDesktopsCancelShortcutActsAsEscape) {
  struct Case {
    DictationPhase phase;
    std::vector<std::string> acted;
  };
  const std::vector<Case> cases = {
      {DictationPhase::listening(), {"cancel"}},
      {DictationPhase::reviewing(), {"discard"}},
      {DictationPhase::idle(), {}},
      {DictationPhase::transcribing(), {}},
      {DictationPhase::inserting(), {}},
  };
  for (const bool tapFails : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(tapFails ? "no tap, " : "tap, ") + std::to_string(static_cast<int>(c.phase.kind)));
      KeysRig rig;
      rig.taps->failCreation = tapFails;
      rig.keys.phaseChanged(c.phase);
      rig.keys.desktopCancelPressed();
      EXPECT_EQ(rig.acted, c.acted);
    }
  }
  KeysRig ended;
  ended.taps->failCreation = true;
  ended.keys.phaseChanged(DictationPhase::listening());
  ended.keys.phaseChanged(DictationPhase::transcribing());
  ended.keys.desktopCancelPressed();
  EXPECT_TRUE(ended.acted.empty()) << "a press after listening ended cancels nothing";
}

// The keys are taken for exactly the phase: from listening to review Return is added, and the
// moment the review ends both go back. A taken press is the registration's own, no other
// shortcut's, and what it does is decided by the watch alone.
TEST(ReviewAndCancelKeysTest, TheKeysAreTakenForThePhaseAndGivenBackWhenItEnds) {
  KeysRig rig;
  rig.keys.phaseChanged(DictationPhase::listening());
  EXPECT_EQ(rig.taken(), std::vector<quint32>{escape});
  EXPECT_EQ(rig.grabs->press(escape, 0), std::vector<int>{platform::hotKeyEventTaken});
  EXPECT_TRUE(rig.acted.empty()) << "the tap, not the grab, acts on the key";
  EXPECT_EQ(rig.grabs->deliver(platform::HotKeyPress{platform::HotKeyIdentity{platform::fourCharCode("PLMR"), 1}}),
            std::vector<int>{platform::hotKeyEventNotHandled});

  rig.keys.phaseChanged(DictationPhase::reviewing());
  EXPECT_EQ(rig.taken(), (std::vector<quint32>{escape, returnKey}));
  rig.keys.phaseChanged(DictationPhase::inserting());
  EXPECT_TRUE(rig.taken().empty());
  EXPECT_EQ(rig.grabs->registrationCount(), 0u);
}

// While this application's own window has the focus, its keys are its own: nothing is taken,
// the keys still act, and leaving the window takes them again for the rest of the phase.
TEST(ReviewAndCancelKeysTest, NothingIsTakenWhileOurOwnWindowHasTheFocus) {
  KeysRig rig;
  rig.keys.setOwnWindowFocused(true);
  rig.keys.phaseChanged(DictationPhase::reviewing());
  EXPECT_TRUE(rig.keys.isWatching());
  EXPECT_TRUE(rig.taken().empty());
  rig.keys.setOwnWindowFocused(false);
  EXPECT_EQ(rig.taken(), (std::vector<quint32>{escape, returnKey}));
  rig.keys.setOwnWindowFocused(true);
  EXPECT_TRUE(rig.taken().empty());
  rig.press(returnKey);
  EXPECT_EQ(rig.acted, std::vector<std::string>{"confirm"});
  rig.keys.phaseChanged(DictationPhase::idle());
  rig.keys.setOwnWindowFocused(false);
  EXPECT_TRUE(rig.taken().empty()) << "outside the phases focus changes take nothing";
}

// A key another program holds can't be taken: it is watched as before, and the log says it also
// reaches the application in front.
TEST(ReviewAndCancelKeysTest, AKeyThatCannotBeTakenIsStillWatched) {
  KeysRig rig;
  rig.grabs->takeByAnotherProgram(returnKey, 0);
  pellumar::testing::LogCapture log;
  rig.keys.phaseChanged(DictationPhase::reviewing());
  EXPECT_EQ(rig.taken(), std::vector<quint32>{escape});
  const QStringList lines = log.captured().filter(QStringLiteral("Return also reaches the application in front"));
  EXPECT_EQ(lines.size(), 1) << log.captured().join(QLatin1Char('\n')).toStdString();
  rig.press(returnKey);
  EXPECT_EQ(rig.acted, std::vector<std::string>{"confirm"});
}

// Without a tap nothing would act on a taken key, so nothing is taken.
TEST(ReviewAndCancelKeysTest, NoKeyIsTakenWithoutTheWatch) {
  KeysRig rig;
  rig.taps->failCreation = true;
  rig.keys.phaseChanged(DictationPhase::listening());
  EXPECT_TRUE(rig.taken().empty());
}

}  // namespace
}  // namespace pellumar::app
