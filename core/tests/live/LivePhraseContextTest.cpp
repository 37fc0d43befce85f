/*
 * Checks that words belonging to the audio placed before a phrase are cut from its transcript, and
 * that marker tags are stripped from streamed preview words.
 */
#include "pellumar/core/live/LivePhraseContext.h"
#include "pellumar/core/live/StreamingPreviewText.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

// Every field the trimming should reset starts at a non-default value, so an untouched field shows
// up as a failure.
TranscriptionResult timed(std::vector<TranscriptWord> words) {
  return TranscriptionResult(QStringLiteral("raw"), QStringLiteral("final"), 2, true, QStringLiteral("parakeet"), 0.8,
                             {}, 1, std::move(words), {}, true, true, SubtitleTimingSource::estimated);
}

TEST(LivePhraseContext, RemovesTheWordsThatLieMostlyInTheContext) {
  // The midpoint decides: "context" is centred on 2.45 s, before the 2.5 s cut, and goes; "phrase"
  // is centred on 2.55 s and stays.
  const auto result = timed({TranscriptWord(QStringLiteral("context"), 2.0, 2.9, 0.9),
                             TranscriptWord(QStringLiteral("phrase"), 2.2, 2.9, 0.8),
                             TranscriptWord(QStringLiteral("ends"), 3.0, 3.5, 0.7)});
  const auto trimmed = LivePhraseContext::removingContext(result, 2.5);
  EXPECT_EQ(trimmed.rawTranscript, QStringLiteral("phrase ends"));
  EXPECT_EQ(trimmed.finalTranscript, QStringLiteral("phrase ends"));
  ASSERT_EQ(trimmed.words.size(), 2u);
  // Times are shifted by the context and held at zero: 2.2 - 2.5 would be -0.3, while the end
  // becomes 2.9 - 2.5 = 0.4.
  EXPECT_EQ(trimmed.words[0].startSeconds, 0);
  EXPECT_NEAR(trimmed.words[0].endSeconds, 0.4, 1e-9);
  EXPECT_EQ(trimmed.correctionCount, 0);
  EXPECT_TRUE(trimmed.isPartial);
  EXPECT_EQ(trimmed.modelID, QStringLiteral("parakeet"));
  EXPECT_EQ(trimmed.runawayWordsCut, 0);
  EXPECT_FALSE(trimmed.usedVocabularyAlternative);
  EXPECT_EQ(trimmed.wordTimingSource, SubtitleTimingSource::word);
  // Without context the result comes back whole, its original text included.
  EXPECT_EQ(LivePhraseContext::removingContext(result, 0), result);
  // With no words to rebuild from, the text becomes empty instead of staying "raw".
  EXPECT_EQ(LivePhraseContext::removingContext(timed({}), 2.5).rawTranscript, QString());
}

TEST(StreamingPreviewText, RemovesTagsAndEmptyWords) {
  EXPECT_EQ(StreamingPreviewText::finalizedWords({TranscriptWord(QStringLiteral("<en-US>Hello"), 0, 0.2, 1),
                                                  TranscriptWord(QStringLiteral("<EOU>"), 0.2, 0.3, 1),
                                                  TranscriptWord(QStringLiteral("world<EOB>"), 0.3, 0.6, 1)}),
            QStringLiteral("Hello world"));
  // The match is case-sensitive: the lower-case form is kept as an ordinary word.
  EXPECT_EQ(StreamingPreviewText::finalizedWords({TranscriptWord(QStringLiteral("<eou>"), 0, 1, 1)}),
            QStringLiteral("<eou>"));
}

}  // namespace
}  // namespace pellumar
