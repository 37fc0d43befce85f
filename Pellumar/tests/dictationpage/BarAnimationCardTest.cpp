#include <gtest/gtest.h>

#include <cmath>

#include "screens/settings/BarAnimationCard.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

// Waits until a card shown now has had two frames from its timer (its first frame comes at once).
// The cards' frame timers are precise and of one interval on this thread: a card whose timer ran
// since before then would have had a frame by the witness's first.
bool twoFramesHavePassed() {
  OverlayNotifications unheard;
  BarAnimationCard witness(std::make_shared<InMemorySettingsStore>(), unheard);
  witness.setOnScreen(true);
  return waitUntil([&] { return witness.framesSpoken() >= 3; }, 30'000);
}

// The band of a frame as the voice's formula gives it, from its amplitude.
double band(double g, double f, int i) {
  const double x = i / 16.0;
  return g * (1 - 0.6 * x) * (0.45 + 0.55 * std::abs(std::sin(3.3 * f + 5.1 * x)));
}

TEST(BarAnimationCardVoice, TheFirstFrameIsTheFloorOfASyllableThatHasNotStarted) {
  const auto frame = BarAnimationCard::voiceAt(0);
  EXPECT_DOUBLE_EQ(frame.level, 0.03);
  EXPECT_DOUBLE_EQ(frame.bands[0], 0.0135);
}

TEST(BarAnimationCardVoice, TheGapsAreNearSilenceAndTheirEdgesBelongToThem) {
  for (const double f : {2.2, 2.5, 2.8, 4.6, 5.9, 8.5}) {
    const auto frame = BarAnimationCard::voiceAt(f);
    EXPECT_DOUBLE_EQ(frame.level, 0.01) << f;
    const double cycle = std::fmod(f, 6.0);
    for (int i = 0; i < AudioLevelModel::bandCount; ++i)
      EXPECT_NEAR(frame.bands[static_cast<size_t>(i)], band(0.01, cycle, i), 1e-12) << f << " band " << i;
  }
  EXPECT_GT(BarAnimationCard::voiceAt(2.2 - 1e-6).level, 0.01) << "just before the gap is voiced";
  EXPECT_GT(BarAnimationCard::voiceAt(2.8 + 1e-3).level, 0.01) << "just after the gap is voiced";
}

TEST(BarAnimationCardVoice, TheTailOfEachSyllableIsTheFloor) {
  // 0.72 and more of a 0.26-second syllable: the second syllable from 0.26 s, its tail after 0.4472 s.
  for (const double f : {0.19, 0.25, 0.26 + 0.19, 0.26 * 5 + 0.2}) {
    EXPECT_DOUBLE_EQ(BarAnimationCard::voiceAt(f).level, 0.03) << f;
  }
  // Mid-syllable is loud: at p = 0.36 the shape is 1.
  const double f = 0.36 * 0.26;
  EXPECT_NEAR(BarAnimationCard::voiceAt(f).level, 0.8 * (0.55 + 0.45 * std::sin(2.3 * f)), 1e-9);
}

TEST(BarAnimationCardVoice, ThePeakOnlyRisesAndStaysWithinTheLoudestSyllable) {
  AudioLevelModel voice;
  double previous = 0;
  for (int frame = 0; frame < 240; ++frame) {
    BarAnimationCard::speak(voice, frame * 0.05);
    EXPECT_GE(voice.sessionPeak(), previous);
    EXPECT_LE(voice.sessionPeak(), 0.8);
    EXPECT_EQ(voice.bands().size(), static_cast<size_t>(AudioLevelModel::bandCount));
    previous = voice.sessionPeak();
  }
  EXPECT_GT(previous, 0.5);
}

TEST(BarAnimationCard, ChoosingAStyleStoresItsRawValueForTheOverlay) {
  auto store = std::make_shared<InMemorySettingsStore>();
  OverlayNotifications notifications;
  int announced = 0;
  QObject::connect(&notifications, &OverlayNotifications::didChange, [&] { ++announced; });
  BarAnimationCard card(store, notifications);
  EXPECT_EQ(card.chosenStyle(), QStringLiteral("strands"));
  store->setString(OverlayPreferences::dotStyleKey, QStringLiteral("sparkles"));
  EXPECT_EQ(card.chosenStyle(), QStringLiteral("strands")) << "a text that names no style";
  card.choose(QStringLiteral("pulse"));
  EXPECT_EQ(store->stringValue(OverlayPreferences::dotStyleKey), QStringLiteral("pulse"));
  EXPECT_EQ(OverlayPreferences::loadDotStyle(*store), VornDotStyle::pulse);
  EXPECT_EQ(announced, 1) << "the overlay is told of the new choice";
  card.choose(QStringLiteral("Pulse"));
  EXPECT_EQ(store->stringValue(OverlayPreferences::dotStyleKey), QStringLiteral("pulse")) << "not a raw value";
  EXPECT_EQ(announced, 1) << "nothing was stored";
  ASSERT_EQ(card.styles().size(), 5);
  EXPECT_EQ(card.styles()[1].toMap().value("displayName"), QStringLiteral("Loops"));
}

TEST(BarAnimationCard, TheVoiceSpeaksOnlyWhileTheCardCanBeSeen) {
  OverlayNotifications unheard;
  BarAnimationCard card(std::make_shared<InMemorySettingsStore>(), unheard);
  ASSERT_TRUE(twoFramesHavePassed());
  EXPECT_EQ(card.framesSpoken(), 0) << "not on screen yet";
  card.setOnScreen(true);
  EXPECT_TRUE(card.running());
  ASSERT_TRUE(waitUntil([&] { return card.framesSpoken() >= 4; }, 30'000));
  card.setOnScreen(false);
  EXPECT_FALSE(card.running());
  const int stoppedAt = card.framesSpoken();
  const double level = card.voice().level();
  ASSERT_TRUE(twoFramesHavePassed());
  EXPECT_EQ(card.framesSpoken(), stoppedAt) << "a hidden window gets no frames";
  EXPECT_EQ(card.voice().level(), level) << "the voice keeps its last values";
  // Shown again, the cycle starts over: its first frame is the one at 0.
  card.setOnScreen(true);
  EXPECT_DOUBLE_EQ(card.voice().level(), 0.03);
}

}  // namespace
}  // namespace pellumar::app
