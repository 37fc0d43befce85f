/*
 * Checks the rules behind the live preview: when the next decode may start, which samples it
 * covers, which words count as settled, and where a pause ends a phrase. Most of the rules are
 * pure functions over sample indices, so limits are tested one sample to either side. The cadence,
 * the tail agreement and the pause tracker carry state between calls, and the order of calls in
 * their tests is therefore part of what is checked. Sample counts assume 16000 samples per second.
 */
#include "pellumar/core/dictation/DictationCompletionStrategy.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/live/LivePhraseContext.h"
#include "pellumar/core/live/LivePreviewCadence.h"
#include "pellumar/core/live/LivePreviewWindow.h"
#include "pellumar/core/live/LiveTailAgreement.h"
#include "pellumar/core/live/LiveTranscriptPreview.h"
#include "pellumar/core/audio/PauseBoundaryTracker.h"
#include "pellumar/core/audio/StablePauseDetector.h"
#include "pellumar/core/live/StableTranscriptComposer.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pellumar {
namespace {

TEST(LivePreviewCadence, WaitsHalfTheDecodeBetweenPointTwoAndTwoSeconds) {
  LivePreviewCadence cadence;
  EXPECT_TRUE(cadence.canSchedule(0));
  // A decode of 1 s finishing at 100 blocks the next one for half its length, until 100.5.
  cadence.completed(1, 100);
  EXPECT_FALSE(cadence.canSchedule(100.4));
  EXPECT_TRUE(cadence.canSchedule(100.5));
  // A clock value that is not finite never permits a decode.
  EXPECT_FALSE(cadence.canSchedule(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(cadence.canSchedule(std::numeric_limits<double>::infinity()));
  // A negative duration or a non-finite finish time is ignored, so the earlier 100.5 survives both
  // calls.
  cadence.completed(-1, 200);
  cadence.completed(1, std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(cadence.nextAllowedTime, 100.5);
  // Half of zero is raised to the 0.2 s floor. The new time replaces the old one even though it is
  // earlier.
  cadence.completed(0, 10);
  EXPECT_DOUBLE_EQ(cadence.nextAllowedTime, 10.2);
  // Half of 10 s would be 5 s, but the wait is capped at 2 s.
  cadence.completed(10, 10);
  EXPECT_DOUBLE_EQ(cadence.nextAllowedTime, 12);
}

TEST(LivePreviewWindow, CoversTheLastThirtySecondsSinceTheCommit) {
  // 30 s are 480000 samples, so the window starts at 1000000 - 480000 = 520000 and not at the
  // commit.
  EXPECT_EQ(LivePreviewWindow::range(0, 1000000, 8000, 16000), (SampleRange{520000, 1000000}));
  // Only 5000 samples follow the commit, fewer than the minimum of 8000, so there is no range.
  EXPECT_FALSE(LivePreviewWindow::range(995000, 1000000, 8000, 16000));
  // For a commit past the end, either no range or one that starts at the end is accepted.
  EXPECT_FALSE(LivePreviewWindow::range(2000000, 1000000, 0, 16000).has_value() &&
               LivePreviewWindow::range(2000000, 1000000, 0, 16000)->lower != 1000000);
  EXPECT_EQ(LivePreviewWindow::range(-5, 10000, 8000, 16000), (SampleRange{0, 10000}));
  // The padding is half a second, 8000 samples, and is added even to empty input.
  EXPECT_EQ(LivePreviewWindow::withTrailingSilence({}, 16000), std::vector<float>(8000, 0.0f));
  const std::vector<float> two{0.5f, -0.5f};
  const auto padded = LivePreviewWindow::withTrailingSilence(two, 16000);
  ASSERT_EQ(padded.size(), 8002u);
  EXPECT_EQ(padded[1], -0.5f);
}

TEST(LivePhraseContext, RangeBeforeAnIndex) {
  // The context is the 2.5 s before the index, 40000 samples. It is cut short at the start of the
  // recording, and a negative index gives an empty range at zero.
  EXPECT_EQ(LivePhraseContext::range(100000, 16000), (SampleRange{60000, 100000}));
  EXPECT_EQ(LivePhraseContext::range(10000, 16000), (SampleRange{0, 10000}));
  EXPECT_EQ(LivePhraseContext::range(-5, 16000), (SampleRange{0, 0}));
}

TEST(StablePauseDetector, LongPhrasesNeedAShorterPause) {
  // The shorter pause applies from exactly 12 s, since 192000 / 16000 = 12; one sample less still
  // needs 0.7 s.
  EXPECT_EQ(StablePauseDetector::requiredSilence(191999, 16000), 0.7);
  EXPECT_EQ(StablePauseDetector::requiredSilence(192000, 16000), 0.35);
  // The speech ends where the phrase starts, so a long silence alone is not a stable pause.
  EXPECT_FALSE(StablePauseDetector::isStable(1000, 50000, 1000, 16000, 0.45, 0.7));
  EXPECT_FALSE(StablePauseDetector::isStable(0, 100000, 7040, 16000, 0.45, 0.7));  // 0.44 s of speech
  // 7200 samples are exactly the 0.45 s of speech needed, and 11200 samples the 0.7 s of silence;
  // 11199 falls one sample short.
  EXPECT_FALSE(StablePauseDetector::isStable(0, 7200 + 11199, 7200, 16000, 0.45, 0.7));
  EXPECT_TRUE(StablePauseDetector::isStable(0, 7200 + 11200, 7200, 16000, 0.45, 0.7));
}

TEST(LiveTailAgreement, WordsEnterAfterTwoDecodesAgree) {
  LiveTailAgreement agreement;
  // Nothing can be agreed on the first decode, as there is no earlier one to compare with.
  EXPECT_EQ(agreement.agreed(QStringLiteral("Hello world")), QString());
  // Case and punctuation are ignored in the comparison, and the spelling returned is that of the
  // newer decode.
  EXPECT_EQ(agreement.agreed(QStringLiteral("hello, world again")), QStringLiteral("hello, world"));
  // Agreement is the common beginning with the decode just before, so it can shrink: "there"
  // differs from "world" and ends it.
  EXPECT_EQ(agreement.agreed(QStringLiteral("Hello there")), QStringLiteral("Hello"));
  // Resetting drops the remembered decode, so the same text has to be seen twice again.
  agreement.reset();
  EXPECT_EQ(agreement.agreed(QStringLiteral("Hello there")), QString());
  LiveTailAgreement dashes;
  dashes.agreed(QStringLiteral("-- a"));
  // A word made only of punctuation is compared as it stands; reduced to an empty key it could not
  // be told from other such words.
  EXPECT_EQ(dashes.previous.front(), QStringLiteral("--"));
  EXPECT_EQ(dashes.agreed(QStringLiteral("-- b")), QStringLiteral("--"));
}

TEST(StableTranscriptComposer, AppendsTrimmedPhrases) {
  // The new phrase is the first argument and the existing text the second. A blank phrase returns
  // the text untouched, outer spaces included.
  EXPECT_EQ(StableTranscriptComposer::appending(QStringLiteral("  "), QStringLiteral(" a ")), QStringLiteral(" a "));
  EXPECT_EQ(StableTranscriptComposer::appending(QStringLiteral("b"), QString()), QStringLiteral("b"));
  // When both have content, each is trimmed and they are joined by one space.
  EXPECT_EQ(StableTranscriptComposer::appending(QStringLiteral(" b "), QStringLiteral("a\n")), QStringLiteral("a b"));
}

TEST(LiveTranscriptPreview, VisibleWordsAndIdentityKeys) {
  EXPECT_EQ(LiveTranscriptPreview::visibleWords(QStringLiteral("one two three four five six"), 5),
            QStringLiteral("two three four five six"));
  // Text within the word limit is returned unchanged, which keeps its double space.
  EXPECT_EQ(LiveTranscriptPreview::visibleWords(QStringLiteral("a  b"), 5), QStringLiteral("a  b"));
  EXPECT_EQ(LiveTranscriptPreview::identityKey(QStringLiteral("\"Hello!\"")), QStringLiteral("hello"));
  // If stripping punctuation would leave nothing, the original word remains the key.
  EXPECT_EQ(LiveTranscriptPreview::identityKey(QStringLiteral("?!")), QStringLiteral("?!"));
  EXPECT_EQ(LiveTranscriptPreview::identityKey(QString::fromUtf8("🎉Party🎉")), QStringLiteral("party"));
}

TEST(LiveDictationPreferences, SwitchesAndInsertionRule) {
  InMemorySettingsStore defaults;
  EXPECT_FALSE(LiveDictationPreferences::isPreviewEnabled(defaults));
  LiveDictationPreferences::setPreviewEnabled(true, defaults);
  LiveDictationPreferences::setCommitOnPauseEnabled(true, defaults);
  EXPECT_TRUE(defaults.boolValue(QStringLiteral("Pellumar.livePreviewEnabled")).value_or(false));
  EXPECT_TRUE(defaults.boolValue(QStringLiteral("Pellumar.commitOnPauseEnabled")).value_or(false));
  // Turning on the other two switches leaves this one off.
  EXPECT_FALSE(LiveDictationPreferences::isNemotronStreamingEnabled(defaults));

  using M = TranscriptFormattingMode;
  // Smart formatting rules out insertion even when the second argument is false; a true second
  // argument rules it out in every mode.
  EXPECT_FALSE(LiveDictationPreferences::shouldInsertPreview(M::smart, false));
  for (const M mode : {M::off, M::clean, M::smart}) EXPECT_FALSE(LiveDictationPreferences::shouldInsertPreview(mode, true));
  EXPECT_TRUE(LiveDictationPreferences::shouldInsertPreview(M::off, false));
  EXPECT_TRUE(LiveDictationPreferences::shouldInsertPreview(M::clean, false));

  // Segments are used only when both inputs are true; in the other two cases here the whole
  // recording is used.
  EXPECT_EQ(DictationCompletionStrategies::resolve(true, true), DictationCompletionStrategy::segments);
  EXPECT_EQ(DictationCompletionStrategies::resolve(true, false), DictationCompletionStrategy::wholeRecording);
  EXPECT_EQ(DictationCompletionStrategies::resolve(false, true), DictationCompletionStrategy::wholeRecording);
}

TEST(PauseBoundaryTracker, FindsAPauseAtTheEleventhSilentBlockAfterSpeech) {
  PauseBoundaryTracker tracker(16000);
  std::vector<float> silence(1024 * 5, 0.0f);
  std::vector<float> tone(1024 * 10);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * static_cast<float>(std::sin(i * 0.2));
  // The silence before any speech must not produce a boundary, although its five blocks count
  // towards the position reported later.
  tracker.append(silence);
  tracker.append(tone);
  // Fed in odd slices: blocks are analysed whole whatever the slice sizes.
  std::vector<float> quiet(1024 * 11, 0.0f);
  std::vector<long long> found;
  // 700 does not divide 1024, so blocks straddle slices. The last slice holds just 64 samples and
  // completes the eleventh silent block.
  for (std::size_t at = 0; at < quiet.size(); at += 700) {
    const auto slice = std::span<const float>(quiet).subspan(at, std::min<std::size_t>(700, quiet.size() - at));
    for (long long boundary : tracker.append(slice)) found.push_back(boundary);
  }
  // The position counts from the start of the stream: 5 + 10 + 11 = 26 blocks of 1024 samples.
  EXPECT_EQ(found, (std::vector<long long>{1024 * 26}));
  // Each append returns just the boundaries it found, while the tracker keeps the full list.
  EXPECT_EQ(tracker.boundaries(), found);
}

}  // namespace
}  // namespace pellumar
