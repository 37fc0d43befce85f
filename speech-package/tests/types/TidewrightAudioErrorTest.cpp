/*
 * Pins the observable behaviour of a group of small value types: error sentences and equality,
 * validated CTC layouts, download fractions, transcript timing and capability bit sets. Each test
 * builds its own values and shares no state with the others, so they can run in any order. Where
 * many inputs must meet one rule, a local table or list is walked in a loop. The expected
 * sentences and raw numbers are written out as literals, so rewording a message or renumbering a
 * flag fails here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pellumar/tidewright/types/AsrCapabilities.h"
#include "pellumar/tidewright/types/CtcConfiguration.h"
#include "pellumar/tidewright/types/DownloadProgress.h"
#include "pellumar/tidewright/types/TidewrightAudioError.h"
#include "pellumar/tidewright/types/Transcript.h"

namespace pellumar::TidewrightAudio {
namespace {

using Case = TidewrightAudioError::Case;

TEST(TidewrightAudioErrorTest, EveryCaseReadsItsSentence) {
  struct Row {
    TidewrightAudioError error;
    const char* description;
  };
  // The `withMessage` rows pass just the detail, and the case supplies the words around it: "empty
  // file" comes out as "Unsupported audio: empty file".
  const Row rows[] = {
      {TidewrightAudioError::downloadFailed(QStringLiteral("vocab.json"), 404), "Download of vocab.json failed (HTTP 404)"},
      {TidewrightAudioError::checksumMismatch(QStringLiteral("config.json")),
       "config.json does not match its pinned SHA-256; the download was discarded"},
      {TidewrightAudioError::withMessage(Case::unsupportedAudio, QStringLiteral("empty file")), "Unsupported audio: empty file"},
      {TidewrightAudioError::withMessage(Case::modelLoadFailed, QStringLiteral("no encoder")), "Model failed to load: no encoder"},
      {TidewrightAudioError::withMessage(Case::unsupportedArchitecture, QStringLiteral("x-net")),
       "No runtime is available for architecture x-net"},
      {TidewrightAudioError::withMessage(Case::unsupportedOperation, QStringLiteral("keyword spotting")),
       "This model does not support keyword spotting"},
      {TidewrightAudioError::invalidModelConfiguration(QStringLiteral("bad")), "Invalid model configuration: bad"},
      {TidewrightAudioError::invalidCtcConfiguration(QStringLiteral("bad")), "Invalid CTC configuration: bad"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.error.errorDescription(), QString::fromUtf8(row.description));
}

// The 503 and 504 pair differs in payload alone, while the last pair shares the payload "m" and
// differs in case alone, so neither part can drop out of the comparison unnoticed.
TEST(TidewrightAudioErrorTest, EqualityComparesCaseAndPayload) {
  EXPECT_EQ(TidewrightAudioError::downloadFailed(QStringLiteral("a"), 503), TidewrightAudioError::downloadFailed(QStringLiteral("a"), 503));
  EXPECT_NE(TidewrightAudioError::downloadFailed(QStringLiteral("a"), 503), TidewrightAudioError::downloadFailed(QStringLiteral("a"), 504));
  EXPECT_NE(TidewrightAudioError::invalidModelConfiguration(QStringLiteral("m")),
            TidewrightAudioError::invalidCtcConfiguration(QStringLiteral("m")));
}

TEST(CtcConfigurationTest, RefusesLayoutsThatCannotHoldABlank) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Row {
    qint64 classes;
    qint64 blank;
    double duration;
  };
  // Each row breaks a single rule and keeps the other values acceptable. With 1025 classes the
  // blank may run from 0 to 1024, so 1025 and -1 fall just outside either end.
  const Row refused[] = {{1, 0, 0.08}, {1025, 1025, 0.08}, {1025, -1, 0.08}, {1025, 1024, 0},
                         {1025, 1024, -0.08}, {1025, 1024, infinity}, {1025, 1024, nan}};
  for (const Row& row : refused) {
    const auto made = CtcConfiguration::make(row.classes, row.blank, row.duration);
    // The assertion leaves the test on an accepted layout, so `error()` below is read only from a
    // refused one.
    ASSERT_FALSE(made) << row.classes << ' ' << row.blank << ' ' << row.duration;
    EXPECT_EQ(made.error().errorDescription(),
              QStringLiteral("Invalid CTC configuration: Expected at least two classes, a valid blank ID and a finite "
                             "positive frame duration"));
  }
  // The lower limits are accepted: two classes, the last index as blank, and the smallest positive
  // double as duration.
  EXPECT_TRUE(CtcConfiguration::make(2, 1, std::numeric_limits<double>::denorm_min()));
  const auto parakeet = CtcConfiguration::make(1025, 1024, 0.08);
  ASSERT_TRUE(parakeet);
  EXPECT_EQ(*parakeet, CtcConfiguration::parakeet110M());
}

TEST(DownloadProgressTest, FractionIsOneForAnEmptyTotalAndOtherwiseUnclamped) {
  // The extra parentheses keep the macro from splitting the braced initialiser at its commas.
  EXPECT_EQ((DownloadProgress{0, 0, {}}).fraction(), 1.0);
  EXPECT_EQ((DownloadProgress{10, -5, {}}).fraction(), 1.0);
  // Going past the total is passed through, 150 / 100 giving 1.5, so a caller that needs at most 1
  // has to clamp it.
  EXPECT_EQ((DownloadProgress{150, 100, {}}).fraction(), 1.5);
  EXPECT_EQ((DownloadProgress{0, 100, {}}).fraction(), 0.0);
}

TEST(TranscriptTest, RealTimeFactorAndCtcText) {
  Transcript transcript;
  // A non-zero duration is set first, so the zeros expected below can come only from the
  // processing time.
  transcript.duration = 3;
  for (const double senseless : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    transcript.processingTime = senseless;
    EXPECT_EQ(transcript.realTimeFactor(), 0);
  }
  transcript.processingTime = 0.1;
  // 3 / 0.1 is compared with a tolerance because 0.1 has no exact binary form.
  EXPECT_NEAR(transcript.realTimeFactor(), 30, 1e-9);
  EXPECT_EQ(transcript.ctcText(), QString());
  transcript.ctcTranscript = QString();
  EXPECT_EQ(transcript.ctcText(), QString());
}

TEST(AsrCapabilitiesTest, MembersMakeTheRawValuesTheRuntimesCompare) {
  const AsrCapabilities v3{AsrCapabilities::tdt, AsrCapabilities::tokenTimestamps, AsrCapabilities::wordTimestamps,
                           AsrCapabilities::rankedAlternatives};
  // 77 is 64 + 8 + 4 + 1; the sums in this test fix tdt at 1, token timestamps at 4, word
  // timestamps at 8, ranked alternatives at 64 and rnnt at 128.
  EXPECT_EQ(v3.rawValue(), 77);
  EXPECT_EQ((AsrCapabilities{AsrCapabilities::tokenTimestamps, AsrCapabilities::wordTimestamps, AsrCapabilities::rnnt}).rawValue(), 140);
  EXPECT_EQ((AsrCapabilities{AsrCapabilities::tdt, AsrCapabilities::ctc, AsrCapabilities::tokenTimestamps,
                             AsrCapabilities::keywordSpotting}).rawValue(), 39);
  EXPECT_EQ((AsrCapabilities{AsrCapabilities::ctc, AsrCapabilities::keywordSpotting}).rawValue(), 34);

  AsrCapabilities set = v3;
  // `remove` answers with the members it took out, so removing an absent one yields an empty set
  // and changes nothing.
  EXPECT_TRUE(set.remove(AsrCapabilities(AsrCapabilities::ctc)).isEmpty());
  EXPECT_EQ(set, v3);
  EXPECT_FALSE(set.insert(AsrCapabilities(AsrCapabilities::tdt)));
  EXPECT_EQ(set, v3);
  EXPECT_EQ(set.remove(AsrCapabilities(AsrCapabilities::tdt)).rawValue(), AsrCapabilities::tdt);
  EXPECT_EQ(set.rawValue(), 76);
  EXPECT_TRUE(AsrCapabilities(AsrCapabilities::tdt).isSubset(v3));
  EXPECT_TRUE(v3.isDisjoint(AsrCapabilities(AsrCapabilities::rnnt)));
  // 77 and 129 share only the tdt bit, which cancels out, leaving 76 + 128 = 204.
  EXPECT_EQ(v3.symmetricDifference(AsrCapabilities(AsrCapabilities::tdt | AsrCapabilities::rnnt)).rawValue(), 76 + 128);
  EXPECT_TRUE(AsrCapabilities().isEmpty());
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
