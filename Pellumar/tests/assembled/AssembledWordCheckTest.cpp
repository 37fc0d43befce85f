// The word check in the application as it is assembled: a 110M model folder converted on this
// computer, in the speech package's local-only models, serves the check, which then listens to
// every finished dictation through the folder's CTC head.
#include <gtest/gtest.h>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/testing/fixtures/LogCapture.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "pellumar/tidewright/catalog/AsrModel.h"

namespace pellumar::app::assembled {
namespace {

TEST_F(AssembledApplicationTest, WithA110MFolderInPlaceTheWordCheckHearsAFinishedDictation) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  ASSERT_NO_FATAL_FAILURE(installWordCheck());
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(app->wordCheck().isEnabled());
  EXPECT_FALSE(app->wordCheck().hasChecker().result());

  bool added = false;
  app->history().runAndWait([&](storage::DictationVault* vault) {
    added = vault && vault->addDictionaryTerm(QStringLiteral("Kafka"), CorrectionLanguageScope::all,
                                              QUuid::createUuid(), QDateTime::currentDateTimeUtc());
  });
  ASSERT_TRUE(added);
  const QString spoken = QStringLiteral("We use cafka daily.");
  // Parakeet's timed words: the only ones the check is given.
  TranscriptionResult heard = platform::FakeSpeechEngine::timedResultFor(EngineIdentifiers::parakeetTDTv3, spoken);
  speech->scriptTranscription(heard);

  pellumar::testing::LogCapture logs;
  startDictation();
  speak(spokenSentence());
  finishDictation();
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  // The finished dictation's check loaded the folder's model and heard the recording through it.
  EXPECT_TRUE(waitUntil([&] { return app->wordCheck().hasChecker().result(); }, longWaitMs));
  for (const QString& line : logs.captured()) {
    EXPECT_FALSE(line.startsWith(QStringLiteral("WordCheck"))) << qPrintable(line);
  }
}


// A dictation that failed and is retried from the history is listened to again as a finished one
// is: the retry's Parakeet words with a Dictionary word near them reach the word check, which
// loads the folder's model and hears the retried recording.
TEST_F(AssembledApplicationTest, AHistoryRetryOfAParakeetDictationReachesTheWordCheck) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  ASSERT_NO_FATAL_FAILURE(installWordCheck());
  ASSERT_NO_FATAL_FAILURE(launch());
  bool added = false;
  app->history().runAndWait([&](storage::DictationVault* vault) {
    added = vault && vault->addDictionaryTerm(QStringLiteral("Kafka"), CorrectionLanguageScope::all,
                                              QUuid::createUuid(), QDateTime::currentDateTimeUtc());
  });
  ASSERT_TRUE(added);

  speech->scriptTranscriptionFailure(QStringLiteral("The engine stopped."));
  startDictation();
  speak(spokenSentence());
  finishDictation();
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  std::optional<storage::DictationRecord> failed;
  for (const auto& record : records()) {
    if (record.status == storage::DictationStatus::failed) failed = record;
  }
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(app->wordCheck().hasChecker().result()) << "the failed dictation had nothing to check";

  const QString spoken = QStringLiteral("We use cafka daily.");
  TranscriptionResult heard = platform::FakeSpeechEngine::timedResultFor(EngineIdentifiers::parakeetTDTv3, spoken);
  speech->scriptTranscription(heard);
  pellumar::testing::LogCapture logs;
  std::optional<Status<HistoryRetryError>> answer;
  app->retryHistoryRecord(*failed, [&](Status<HistoryRetryError> status) { answer = status; });
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, longWaitMs));
  ASSERT_TRUE(answer->hasValue()) << qPrintable(answer->error().localizedDescription());
  EXPECT_TRUE(waitUntil([&] { return app->wordCheck().hasChecker().result(); }, longWaitMs));
  for (const QString& line : logs.captured()) {
    EXPECT_FALSE(line.startsWith(QStringLiteral("WordCheck"))) << qPrintable(line);
  }
}

}  // namespace
}  // namespace pellumar::app::assembled
