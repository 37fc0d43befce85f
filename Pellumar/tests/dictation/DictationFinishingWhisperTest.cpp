/*
 * Takes one recorded sentence through the finishing half of a dictation with a working Whisper
 * engine in place of a scripted one. The rig's recorder is still driven by hand: the test puts the
 * fixture's WAV where the recording was expected and then answers the stop itself. What the sink
 * receives is checked for its model, its path and its trace.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "dictation/support/DictationFinishingRig.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/fixtures/UnhurriedDecoding.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"

namespace pellumar::app::testing {
namespace {

using pellumar::testing::SpeechFixtures;
using Stage = DictationPerformanceTrace::Stage;

// A spoken recording goes from the stop through the Whisper engine on the generated model and the
// processing to the completion flow's entry, with the trace's stages in the order they happen.
TEST(DictationFinishingWhisperTest, ARecordedSentenceReachesTheCompletionFlowWithItsStagesInOrder) {
  const auto& fixtures = SpeechFixtures::shared();
  ASSERT_TRUE(fixtures.ready) << fixtures.problem.toStdString();
  const auto catalogue = pellumar::testing::TestCatalogue::withFiles({fixtures.modelPath});
  auto whisper = std::make_shared<WhisperSpeechEngine>(
      PellumarConfiguration{fixtures.modelPath, LanguageProfile::english()},
      WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr, nullptr, nullptr,
                                                     pellumar::testing::unhurriedDecodeDeadline});

  DictationFinishingRig rig;
  // The registry and the hook are set before rebuildFinishing(), so what it builds works with this
  // engine. Both hold the shared pointer, which keeps the engine alive for a decode that outlasts
  // the call.
  rig.engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{whisper},
                                                          QStringList{whisper->modelID()});
  rig.finishingHooks.whisperModelID = [whisper] { return whisper->modelID(); };
  rig.rebuildFinishing();
  rig.startAndReadField();
  const QString path = *rig.recorder.starts.back().recordingPath;
  // QFile::copy() refuses to overwrite, so a file already at the path has to go first. The result
  // of remove() is ignored because there may be none.
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(fixtures.speechWav16k, path));

  rig.controller->finishRecording();
  rig.recorder.completeStop(DictationRecorder::RecordedAudio{path, 2.0, false, std::nullopt});
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return rig.sink.answered(); }, 120000));
  // Checked before the completions so that a failed decode prints its own message; front() is only
  // evaluated when the list isn't empty.
  ASSERT_TRUE(rig.sink.failures.empty()) << rig.sink.failures.front().message.toStdString();
  ASSERT_EQ(rig.sink.completions.size(), 1u);
  const auto& completion = rig.sink.completions.front();
  EXPECT_EQ(completion.processed.result.modelID, whisper->modelID());
  EXPECT_EQ(completion.recordedAudio.path, path);
  EXPECT_FALSE(completion.insertionText);

  std::vector<Stage> stages;
  // Only the stages are compared, not their times. The whole list must match, so a missing,
  // repeated or additional stage fails as well.
  for (const auto& observation : completion.behavior.performanceTrace->snapshot()) stages.push_back(observation.stage);
  const std::vector<Stage> expected{Stage::finishRequested, Stage::captureStopped, Stage::contextReady,
                                    Stage::decodeRequested,  Stage::modelReady,     Stage::decodeStarted,
                                    Stage::decodeFinished};
  EXPECT_EQ(stages, expected);
}

}  // namespace
}  // namespace pellumar::app::testing
