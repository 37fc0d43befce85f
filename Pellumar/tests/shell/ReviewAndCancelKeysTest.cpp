#include "shell/ReviewAndCancelKeys.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "pellumar/testing/fakes/FakeEventTapService.h"

namespace pellumar::app {
namespace {

using platform::FakeEventTapService;
using platform::TappedEvent;
using platform::TappedEventType;

constexpr quint32 escape = ReviewAndCancelKeys::escapeKeyCode;
constexpr quint32 returnKey = ReviewAndCancelKeys::returnKeyCode;
constexpr quint32 space = 49;

struct KeysRig {
  KeysRig()
      : keys(taps, ReviewAndCancelKeys::Actions{[this] { acted.push_back("cancel"); },
                                                [this] { acted.push_back("confirm"); },
                                                [this] { acted.push_back("discard"); }}) {}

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

  std::shared_ptr<FakeEventTapService> taps = std::make_shared<FakeEventTapService>();
  std::vector<std::string> acted;
  ReviewAndCancelKeys keys;
};

TEST(ReviewAndCancelKeysTest, EachPhaseActsOnlyOnItsOwnKeys) {
  struct Case {
    DictationPhase phase;
    std::vector<quint32> pressed;
    std::vector<std::string> acted;
  };
  const std::vector<Case> cases = {
      {DictationPhase::listening(), {space, returnKey, escape}, {"cancel"}},
      {DictationPhase::reviewing(), {space, returnKey}, {"confirm"}},
      {DictationPhase::reviewing(), {escape}, {"discard"}},
      {DictationPhase::idle(), {escape, returnKey}, {}},
      {DictationPhase::transcribing(), {escape, returnKey}, {}},
      {DictationPhase::inserting(), {escape, returnKey}, {}},
      {DictationPhase::success(), {escape}, {}},
      {DictationPhase::error(QStringLiteral("No speech detected.")), {escape}, {}},
  };
  for (const Case& c : cases) {
    KeysRig rig;
    rig.keys.phaseChanged(c.phase);
    const bool watches = c.phase.kind == DictationPhase::Kind::listening || c.phase.kind == DictationPhase::Kind::reviewing;
    EXPECT_EQ(rig.keys.isWatching(), watches) << static_cast<int>(c.phase.kind);
    // Outside the two phases nothing watches the keyboard at all.
    EXPECT_EQ(rig.taps->taps.empty(), !watches) << static_cast<int>(c.phase.kind);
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

}  // namespace
}  // namespace pellumar::app
