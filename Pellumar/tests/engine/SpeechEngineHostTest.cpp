/*
 * Drives a SpeechEngineHost through injected dependencies and callbacks, with one fake engine, a
 * timer advanced by hand and an in-memory settings store. The fixture's lambdas count calls or
 * read the test's own fields, so setting `busy`, `recording` or `discovered` changes what the host
 * hears the next time it asks. Time moves only through timer->advance. The host finishes its work
 * asynchronously, so tests wait on the futures from configuration(), warmUp() and shutDown(), or
 * let its posted work run dry, before they read the counters.
 */
#include "flow/engine/SpeechEngineHost.h"

#include <gtest/gtest.h>

#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/QuietReceiver.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"

namespace pellumar::app {
namespace {

using platform::FakeOneShotTimer;
using platform::FakeSpeechEngine;
using ConfigurationError = PellumarConfiguration::ConfigurationError;
using pellumar::testing::waitForResult;

// A host over one scripted engine: the registry the configuration builds always holds it, and
// the Whisper discovery answers what the test scripts.
class SpeechEngineHostTest : public ::testing::Test {
 protected:
  SpeechEngineHostTest() {
    engine->setAvailable(true);
    SpeechEngineHost::Dependencies dependencies;
    dependencies.defaults = defaults;
    dependencies.modelsDirectory = [] { return std::nullopt; };
    // Reads the field at the time of the call, so a test can change the answer between two
    // configurations of the same host.
    dependencies.discoverWhisper = [this]() -> SpeechEngineHost::Discovery::result_type { return discovered; };
    dependencies.assembleRegistry = [this](const std::shared_ptr<WhisperSpeechEngine>&,
                                           const EngineRegistryAssembly::Inputs&) -> std::optional<EngineRegistry> {
      ++registriesBuilt;
      // The same engine object goes into each registry, so its prepare and release counts run on
      // across reconfigurations.
      return EngineRegistry({engine}, {engine->descriptor().id});
    };
    dependencies.makeWhisper = [](const PellumarConfiguration& configuration) {
      return std::make_shared<WhisperSpeechEngine>(configuration);
    };
    dependencies.hardware = [] { return HardwareProfile(0, 1, QString(), 0); };
    dependencies.idleTimer = timer;
    // The wall clock and the idle timer share one fake time: a single advance moves both the idle
    // release and the minute between formatting prewarms.
    dependencies.wallClockSeconds = [this] { return timer->now(); };
    SpeechEngineHost::Callbacks callbacks;
    callbacks.isBusy = [this] { return busy; };
    callbacks.isRecording = [this] { return recording; };
    callbacks.showModelError = [this](const QString& message) { errors.append(message); };
    callbacks.prewarmFormatting = [this] { ++formattingPrewarms; };
    pellumar::testing::setInert(callbacks.refreshEngineViews, callbacks.historyBookkeeping);
    callbacks.releaseTextModels = [this] {
      ++textModelReleases;
      return QtFuture::makeReadyFuture();
    };
    callbacks.mainEngineWarmedUp = [this](const QString& engineID) {
      warmedUp.append(engineID);
      return QtFuture::makeReadyFuture();
    };
    // The host is also the last field declared, so it is destroyed first, while the fields its
    // callbacks capture still exist.
    host = std::make_unique<SpeechEngineHost>(dependencies, callbacks);
  }

  // Runs one configuration to its end, then waits for whatever warm-up the host holds. A failed
  // ASSERT here leaves this helper only; the calling test carries on.
  void configure() {
    host->configureEngines();
    pellumar::testing::waitForFinished(host->configuration());
    ASSERT_TRUE(host->registry().has_value());
    pellumar::testing::waitForFinished(host->warmUp());
  }

  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<FakeOneShotTimer> timer = std::make_shared<FakeOneShotTimer>();
  std::shared_ptr<FakeSpeechEngine> engine =
      std::make_shared<FakeSpeechEngine>(FakeSpeechEngine::descriptorFor(QStringLiteral("parakeet-tdt-v2")));
  // A missing model is no obstacle to a registry: configure() expects one with this answer in
  // place.
  Expected<PellumarConfiguration, ConfigurationError> discovered = unexpected(ConfigurationError::modelMissing());
  bool busy = false;
  bool recording = false;
  int registriesBuilt = 0;
  int formattingPrewarms = 0;
  QStringList warmedUp;
  int textModelReleases = 0;
  QStringList errors;
  std::unique_ptr<SpeechEngineHost> host;
};

TEST_F(SpeechEngineHostTest, OfThreeQuickWarmUpsOnlyTheLastPrepares) {
  configure();
  // The engine may already have been prepared by the configuration, so the test counts from here.
  const int afterConfiguration = engine->prepareCount();
  host->warmUpEngines();
  host->warmUpEngines();
  host->warmUpEngines();
  pellumar::testing::waitForFinished(host->warmUp());
  // All three requests are made before the test waits, so a later one replaces the earlier ones
  // before they reach the engine.
  EXPECT_EQ(engine->prepareCount() - afterConfiguration, 1);
  // The rest of the application hears once a warm-up prepared the chosen engine, and which one.
  ASSERT_FALSE(warmedUp.isEmpty());
  EXPECT_EQ(warmedUp.last(), QStringLiteral("parakeet-tdt-v2"));
}

TEST_F(SpeechEngineHostTest, NoRegistryMeansNoWarmUpAndNoIdleTimer) {
  // configure() is left out on purpose: the host has no registry at this point.
  host->warmUpEngines();
  EXPECT_FALSE(timer->isArmed());
  EXPECT_EQ(engine->prepareCount(), 0);
  EXPECT_EQ(formattingPrewarms, 1);  // the formatting models warm up all the same
}

TEST_F(SpeechEngineHostTest, FormattingIsPrewarmedAtMostOnceAMinute) {
  configure();
  EXPECT_EQ(formattingPrewarms, 0);  // no model found: no warm-up at the end of the configuration
  host->warmUpEngines();
  timer->advance(59);
  host->warmUpEngines();
  timer->advance(1);
  host->warmUpEngines();  // exactly 60 s: not yet
  timer->advance(0.5);
  host->warmUpEngines();
  // The calls at 0 s and 60.5 s count, those at 59 s and 60 s don't. A refused call must not
  // restart the minute: if the one at 59 s did, 60.5 s would be too early and the count would stay
  // at 1.
  EXPECT_EQ(formattingPrewarms, 2);
}

TEST_F(SpeechEngineHostTest, TwoConfigurationRequestsRunOneConfiguration) {
  host->configureEngines();
  // This request arrives while the first configuration is under way and joins it, so one registry
  // is built, not two.
  host->configureEngines();
  EXPECT_TRUE(host->isConfiguring());
  pellumar::testing::waitForFinished(host->configuration());
  EXPECT_EQ(registriesBuilt, 1);
  EXPECT_FALSE(host->isConfiguring());
}

TEST_F(SpeechEngineHostTest, AModelThatFailsItsCheckIsShownAndTheRegistryStays) {
  configure();
  // Unlike a missing model, a failed check ends the configuration before a registry is assembled:
  // the count stays at the 1 from configure(), and the user gets the message.
  discovered = unexpected(ConfigurationError::modelVerificationFailed(QStringLiteral("Whisper Small")));
  host->configureEngines();
  pellumar::testing::waitForFinished(host->configuration());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors.front(), ConfigurationError::modelVerificationFailed(QStringLiteral("Whisper Small")).description());
  EXPECT_EQ(registriesBuilt, 1);
  EXPECT_TRUE(host->registry().has_value());
  EXPECT_EQ(engine->releaseCount(), 1);  // the registry in place has released its models
}

// The idle release in every memory mode: after a warm-up and after a dictation.
TEST_F(SpeechEngineHostTest, IdleModelsAreReleasedAfterTheMemoryModesTime) {
  // The seconds the idle timer must be armed for, by what came before it.
  struct Case {
    MemoryMode mode;
    double afterWarmUp;
    double afterDictation;
  };
  // Only the lowest mode tells the two apart: 1 s after a dictation, but 30 s after a warm-up,
  // which leaves time to start speaking.
  const Case cases[] = {{MemoryMode::lowest, 30, 1}, {MemoryMode::balanced, 30, 30}, {MemoryMode::fastest, 300, 300}};
  configure();
  for (const auto& c : cases) {
    SCOPED_TRACE(MemoryModes::toString(c.mode).toStdString());
    // The mode goes into the settings store and the host isn't told, so it has to read the store
    // again when it next arms the timer.
    MemoryModePreferences::save(c.mode, *defaults);
    for (const bool afterDictation : {false, true}) {
      const double seconds = afterDictation ? c.afterDictation : c.afterWarmUp;
      if (afterDictation) {
        host->scheduleIdleUnloadAfterDictation();
      } else {
        host->warmUpEngines();
        pellumar::testing::waitForFinished(host->warmUp());
      }
      // The engine is shared by all six passes, so each one measures from its own starting count.
      const int before = engine->releaseCount();
      EXPECT_EQ(timer->armedSeconds(), seconds);
      // Stops just short of the limit, for example at 29.99 s of 30, to show that nothing is
      // released early; the last 0.01 s then fires the timer.
      timer->advance(seconds - 0.01);
      EXPECT_EQ(engine->releaseCount(), before);
      timer->advance(0.01);
      // The timer fires inside advance, but the release may end later, so the test waits for the
      // count, for 30 s at most.
      pellumar::testing::waitUntil([&] { return engine->releaseCount() == before + 1; }, 30'000);
      EXPECT_EQ(engine->releaseCount(), before + 1);
      EXPECT_FALSE(timer->isArmed());
    }
  }
  // Three modes with two passes each make six releases of the text models, counted apart from the
  // engine's own.
  pellumar::testing::waitUntil([&] { return textModelReleases == 6; }, 30'000);
  EXPECT_EQ(textModelReleases, 6);
}

TEST_F(SpeechEngineHostTest, AReleaseDuringADictationOrARecordingIsRetriedEveryThirtySeconds) {
  MemoryModePreferences::save(MemoryMode::lowest, *defaults);
  configure();
  // Lowest mode arms the timer for 1 s. It then fires at 1 s (busy), 31 s (recording) and 61 s
  // (decode lease), each time arming 30 s more, and releases at 91 s.
  host->scheduleIdleUnloadAfterDictation();
  busy = true;
  timer->advance(1);
  EXPECT_EQ(timer->armedSeconds(), 30);
  busy = false;
  recording = true;
  timer->advance(30);
  EXPECT_EQ(timer->armedSeconds(), 30);
  recording = false;
  {
    // The lease ends with this block, so the next firing finds the host free.
    auto lease = host->beginDecode();  // a decode outside any dictation (a file) counts as busy too
    timer->advance(30);
    EXPECT_TRUE(timer->isArmed());
  }
  EXPECT_EQ(engine->releaseCount(), 0);
  timer->advance(30);
  pellumar::testing::waitUntil([&] { return engine->releaseCount() == 1; }, 30'000);
  EXPECT_EQ(engine->releaseCount(), 1);
  EXPECT_EQ(timer->armCount(), 4);  // the return to idle and three retries
}

// Reconfiguring releases every engine; a decode still running must get its text first.
TEST_F(SpeechEngineHostTest, AReconfigurationDuringADecodeReleasesTheEnginesOnlyAfterIt) {
  configure();
  // Keeps the transcription below unfinished until the test delivers it, so the reconfiguration
  // surely meets a running decode.
  engine->holdTranscriptions();
  auto lease = host->beginDecode();
  auto decode = engine->transcribe(QUrl::fromLocalFile(QStringLiteral("/tmp/x.wav")), LanguageProfile::english(),
                                   std::nullopt, {});
  host->configureEngines();
  // The configuration's steps are posted to the host one after another; once they stop, it waits
  // for the decode.
  ASSERT_TRUE(pellumar::testing::runWorkUntilQuiet(*host));
  // Still configuring with no work left to run means the host is waiting on the lease. Without
  // that, a release count of zero could just mean it hadn't got that far.
  EXPECT_TRUE(host->isConfiguring());
  EXPECT_EQ(engine->releaseCount(), 0);

  // The order matters: the text is delivered and received before the lease goes, because the lease
  // is what holds back the release. Letting go of it first would allow the engine to be released
  // in the middle of the transcription.
  engine->deliverHeldTranscriptions();
  const auto outcome = waitForResult(decode);
  lease.reset();  // the decode has its result
  pellumar::testing::waitForFinished(host->configuration());
  ASSERT_TRUE(outcome.hasValue());
  EXPECT_EQ(outcome->finalTranscript, QStringLiteral("parakeet-tdt-v2 transcript"));
  EXPECT_EQ(engine->releaseCount(), 1);
  EXPECT_FALSE(engine->wasReleasedDuringATranscription());
  // One registry from configure() and one from the reconfiguration, which went on once the lease
  // was gone.
  EXPECT_EQ(registriesBuilt, 2);
}

TEST_F(SpeechEngineHostTest, ShutDownWaitsForTheDecodeThenReleases) {
  configure();
  auto lease = host->beginDecode();
  auto done = host->shutDown();
  ASSERT_TRUE(pellumar::testing::runWorkUntilQuiet(*host));
  // The posted work has run out and the lease is still held, so shutdown is waiting for the decode
  // and not merely slow.
  EXPECT_FALSE(done.isFinished());
  lease.reset();
  pellumar::testing::waitForFinished(done);
  EXPECT_EQ(engine->releaseCount(), 1);
  // No idle release may stay scheduled once the host has shut down.
  EXPECT_FALSE(timer->isArmed());
}

}  // namespace
}  // namespace pellumar::app
