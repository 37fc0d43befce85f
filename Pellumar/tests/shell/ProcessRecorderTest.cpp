#include "shell/dictation/ProcessRecorder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/AudioFixtures.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"

#include <optional>

namespace pellumar::app {
namespace {

// The recorder is made at the launch and reaches the server the case's variable names.
PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("ProcessRecorderOnAServerThatComesBack.*");

Status<RecorderError> startAndWait(DictationRecorder& recorder, DictationRecorder::StartOptions options) {
  std::optional<Status<RecorderError>> outcome;
  recorder.start(std::move(options), [&](Status<RecorderError> status) { outcome = status; });
  if (!testing::waitUntil([&] { return outcome.has_value(); }, 60'000)) return unexpected(RecorderError::unableToStart);
  return *outcome;
}

// The application's recorder is made once at the launch. A sound server that starts after it, or
// restarts under it, is used again: a dictation started once the server is there records from
// it, without a restart of the application. While there is none, a dictation can't start and the
// window says that the microphone can't be had, as it did for a launch without a server.
TEST(ProcessRecorderOnAServerThatComesBack, ADictationStartedOnceTheServerIsBackRecords) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  struct Case {
    const char* name;
    bool runningAtLaunch;
  };
  const Case cases[] = {
      {"a server started after the launch", false},
      {"a server restarted after the launch", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    DictationRecorder::StartOptions options;
    options.selectedDeviceUID = QStringLiteral("test.monitor");
    options.recordingPath = folder.filePath(QStringLiteral("dictation.wav"));
    options.capturesLiveSamples = true;
    // Each server of the case opens the same socket.
    std::optional<testing::PrivatePulseServer> pulse;
    pulse.emplace();
    if (c.runningAtLaunch) {
      ASSERT_TRUE(pulse->start()) << pulse->error().toStdString();
    }
    const std::unique_ptr<DictationRecorder> recorder = makeProcessRecorder();
    if (c.runningAtLaunch) {
      ASSERT_TRUE(testing::waitUntil([&] { return recorder->canCapture(); }, 30'000));
      pulse.reset();
      ASSERT_TRUE(testing::waitUntil([&] { return !recorder->canCapture(); }, 30'000))
          << "the server's sources stay listed once it has gone";
    }

    // The dictation controller asks canCapture() first and says the microphone can't be had.
    EXPECT_FALSE(recorder->canCapture());
    EXPECT_TRUE(recorder->devices().empty());
    const auto refused = startAndWait(*recorder, options);
    ASSERT_FALSE(refused) << "a recording started with no server";
    EXPECT_EQ(refused.error(), RecorderError::unableToCreateRecorder);

    pulse.emplace();
    ASSERT_TRUE(pulse->start()) << pulse->error().toStdString();
    EXPECT_TRUE(testing::waitUntil([&] { return recorder->canCapture(); }, 30'000))
        << "the recorder finds the server's monitor once the server is there";
    const auto started = startAndWait(*recorder, options);
    if (!started) {
      ADD_FAILURE() << "the dictation did not start: " << RecorderErrors::toString(started.error()).toStdString();
      continue;
    }
    ASSERT_TRUE(pulse->tool(QStringLiteral("paplay"), {"-d", "test", testing::audioFixture(QStringLiteral("speech.wav"))}).ok);
    EXPECT_TRUE(testing::waitUntil([&] { return recorder->samples(0LL).size() >= 16000; }, 30'000))
        << "the dictation records what is played";
    std::optional<std::optional<DictationRecorder::RecordedAudio>> stopped;
    recorder->stop(false, [&](std::optional<DictationRecorder::RecordedAudio> recorded) { stopped = std::move(recorded); });
    ASSERT_TRUE(testing::waitUntil([&] { return stopped.has_value(); }, 30'000));
    ASSERT_TRUE(stopped->has_value());
    EXPECT_FALSE((*stopped)->writeFailed);
    EXPECT_GE((*stopped)->durationSeconds, 1.0);
    EXPECT_TRUE(recorder->heardSpeech());
  }
}

}  // namespace
}  // namespace pellumar::app
