/*
 * Runs the long-dictation host over a real speech engine host, with the generated Whisper model
 * from the shared fixtures behind it. The fixture configures and warms the engines, builds the
 * host on top of them, and takes both down in the opposite order. The tests ask the host which
 * dictations get a spec for long decoding, carry one recording from fake capture to joined text,
 * and end a dictation early. In the recorder test, samples go from the capture to the recorder,
 * each tick lets the host pick up new pauses, and the session decodes the windows and joins them
 * with the tail.
 */
#include "flow/longdictation/LongDictationHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "flow/engine/SpeechEngineHost.h"
#include "pellumar/core/dictation/LongDictationPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/runtime/audio/AudioRecorder.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/fixtures/UnhurriedDecoding.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeAudioCapture.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"

namespace pellumar::app {
namespace {

using pellumar::testing::SpeechFixtures;
using pellumar::testing::waitForResult;

// The engines as the application hosts them, with the generated Whisper model as the one found,
// installed as the Hinglish model (the one Whisper model decoded in windows) unless a test says not.
class LongDictationHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SpeechFixtures::shared().ready) << SpeechFixtures::shared().problem.toStdString();
    modelPath = SpeechFixtures::shared().modelPath;
    // The model bytes are the same either way; only the path and file name differ, and the tests
    // expect that alone to change the engine's identifier. The copy lives in the fixture's
    // temporary folder and goes away with it.
    if (asHinglishPrime) {
      ASSERT_TRUE(folder.isValid());
      modelPath = folder.filePath(QStringLiteral("ggml-hindi2hinglish-prime-q8_0.bin"));
      ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().modelPath, modelPath));
    }
    // Built from the final modelPath, so it has to come after the copy above; otherwise the
    // catalogue would list a different file from the one the engine opens.
    catalogue = pellumar::testing::TestCatalogue::withFiles({modelPath});
    SpeechEngineHost::Dependencies dependencies;
    dependencies.defaults = defaults;
    dependencies.modelsDirectory = [] { return std::nullopt; };
    // The path is captured by value at this point, so a later change to modelPath would not reach
    // the discovery. The profile found is Hinglish even when the model is the ordinary one.
    dependencies.discoverWhisper = [path = modelPath] {
      return Expected<PellumarConfiguration, PellumarConfiguration::ConfigurationError>(
          PellumarConfiguration{path, LanguageProfile::hinglish()});
    };
    // Reads the catalogue through this when the engine is made, which is why the catalogue is a
    // member and not a local of SetUp.
    dependencies.makeWhisper = [this](const PellumarConfiguration& configuration) {
      return std::make_shared<WhisperSpeechEngine>(
          configuration, WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr, nullptr, nullptr,
                                                     pellumar::testing::unhurriedDecodeDeadline});
    };
    dependencies.assembleRegistry = &SpeechEngineHost::installedEngines;
    pellumar::testing::setInert(dependencies.makeParakeet, dependencies.makeTranscribe, dependencies.makeOnnx,
                                dependencies.makeParakeetRecognizer);
    dependencies.makeSystemSpeech = &EngineRegistryAssembly::nativeSystemSpeechEngine;
    dependencies.hardware = [] { return HardwareProfile(0, 1, QString(), 0); };
    dependencies.idleTimer = std::make_shared<platform::FakeOneShotTimer>();
    // Time stands still at zero for the engine host, so nothing here depends on how long a test
    // takes.
    dependencies.wallClockSeconds = [] { return 0.0; };
    // No dictation, history or screen around the engines here.
    SpeechEngineHost::Callbacks callbacks;
    pellumar::testing::setInert(callbacks.isBusy, callbacks.isRecording, callbacks.historyBookkeeping,
                                callbacks.showModelError, callbacks.refreshEngineViews, callbacks.prewarmFormatting);
    // These two hand back futures, so they get finished ones: whatever waits on them can go on at
    // once.
    callbacks.releaseTextModels = [] { return QtFuture::makeReadyFuture(); };
    callbacks.mainEngineWarmedUp = [](const QString&) { return QtFuture::makeReadyFuture(); };
    engines = std::make_unique<SpeechEngineHost>(dependencies, callbacks);
    engines->configureEngines();
    // The whisper engine is looked at only after the configuration has finished, and the host is
    // built only after the warm-up, so no test starts on engines that are still loading.
    pellumar::testing::waitForFinished(engines->configuration());
    ASSERT_NE(engines->whisperEngine(), nullptr);
    pellumar::testing::waitForFinished(engines->warmUp());
    host = std::make_unique<LongDictationHost>(defaults, *engines);
  }
  // The host works on the engines object, so it goes first. A failed ASSERT leaves SetUp early,
  // possibly before engines was made, hence the null check; the shutdown is waited for so that no
  // engine work runs on into the destruction of the members.
  void TearDown() override {
    host.reset();
    if (engines) pellumar::testing::waitForFinished(engines->shutDown());
  }

  // Read in SetUp, which runs after the constructor, so a derived fixture has to set it in its own
  // constructor. The order of the members below matters too: they are destroyed from the bottom
  // up, so the host and engines go before the catalogue, the settings and the folder with the
  // model file.
  bool asHinglishPrime = true;
  QTemporaryDir folder;
  QString modelPath;
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  pellumar::testing::TestCatalogue catalogue;
  std::unique_ptr<SpeechEngineHost> engines;
  std::unique_ptr<LongDictationHost> host;
};

TEST_F(LongDictationHostTest, OnlyAPlainDictationDecodedByTheHinglishWhisperModelIsLong) {
  using Dictation = LongDictationHost::Dictation;
  // The baseline that the cases below vary: the Hinglish profile, no selected words, the flag off
  // and no prompt.
  const Dictation plain{LanguageProfile::hinglish(), {}, false, {}};
  const auto spec = host->longDictationEngine(plain);
  ASSERT_TRUE(spec.has_value()) << qPrintable(engines->whisperEngine()->descriptor().id);
  EXPECT_EQ(spec->modelID, EngineIdentifiers::hinglishPrime);
  EXPECT_EQ(spec->windowSeconds, 20);
  // Zero means no drafts: a pause before the window is long enough starts no decode.
  EXPECT_EQ(spec->draftSeconds, 0);

  // Each entry departs from the plain dictation in one field, so each shows that its field alone
  // is enough to refuse: a profile that translates to English, selected words, or the flag.
  const Dictation notLong[] = {
      {{QStringLiteral("de"), TranscriptionOutputMode::englishTranslation}, {}, false, {}},
      {LanguageProfile::hinglish(), QStringLiteral("selected words"), false, {}},
      {LanguageProfile::hinglish(), {}, true, {}},
  };
  for (const auto& dictation : notLong) EXPECT_FALSE(host->longDictationEngine(dictation).has_value());
  // The same host now refuses the dictation it has just accepted, so the preference is read at
  // each request and not kept from when the host was built.
  LongDictationPreferences::setEnabled(false, *defaults);
  EXPECT_FALSE(host->longDictationEngine(plain).has_value());
}

// Every other Whisper model decodes the whole recording at the stop.
class OrdinaryWhisperLongDictationTest : public LongDictationHostTest {
 public:
  OrdinaryWhisperLongDictationTest() { asHinglishPrime = false; }
};

TEST_F(OrdinaryWhisperLongDictationTest, AnyOtherWhisperModelIsNeverLong) {
  // Guards the premise: if the uncopied file were taken for the Hinglish model, the refusal below
  // would be about something else.
  ASSERT_NE(engines->whisperEngine()->descriptor().id, EngineIdentifiers::hinglishPrime);
  EXPECT_FALSE(host->longDictationEngine({LanguageProfile::english(), {}, false, {}}).has_value());
}

// A recording with pauses, through the recorder: cut into windows at its pauses while it is
// recorded, each decoded in order, and joined with the tail at the end.
TEST_F(LongDictationHostTest, ARecordingWithPausesIsDecodedInWindowsAndJoined) {
  const auto speech = AudioSampleLoader::load16kHzMonoFloatSamples(SpeechFixtures::shared().speechWav16k);
  ASSERT_TRUE(speech.hasValue());
  std::vector<float> recording;
  // 70 s at 16 kHz is 1,120,000 samples, which leaves room for two windows of 20 s or more and a
  // tail. Whole rounds of speech and pause are added, so the recording may run past that and ends
  // in silence.
  while (recording.size() < 70 * 16000) {
    recording.insert(recording.end(), speech->begin(), speech->end());
    recording.insert(recording.end(), 16000, 0.0f);  // a pause of a second
  }

  FakeAudioCapture capture;
  FakeMicrophoneCatalog microphones;
  const CaptureDeviceInfo microphone{"builtin-mic", "Built-in Microphone", true, false, 0};
  microphones.setDevices(microphone, {microphone});
  AudioRecorder recorder(capture, microphones);
  AudioRecorder::StartOptions options;
  // The windows are read back from the recorder as live samples, so these must be kept; no audio
  // file is needed.
  options.capturesLiveSamples = true;
  options.writesAudioFile = false;
  ASSERT_TRUE(recorder.start(options));

  auto spec = host->longDictationEngine({LanguageProfile::hinglish(), {}, false, QStringLiteral("a prompt")});
  ASSERT_TRUE(spec.has_value());
  std::vector<SampleRange> windows;
  QStringList pieces;
  // Copied before spec->decode is replaced, and captured by value below; a wrapper that went
  // through spec->decode would call itself without end.
  auto decode = spec->decode;
  // A decode is given samples but no position, so the range is rebuilt by counting: a first window
  // of 336,000 samples is noted as 0 to 336,000 and the next starts at 336,000. This holds because
  // the spec makes no drafts, which would count the same samples twice.
  long long decodedUpTo = 0;
  spec->decode = [&, decode](std::vector<float> samples) {
    windows.push_back({decodedUpTo, decodedUpTo + static_cast<long long>(samples.size())});
    decodedUpTo += static_cast<long long>(samples.size());
    // Notes the trimmed text of each successful decode and passes the result on unchanged, so the
    // session sees what the engine gave, failures included.
    return decode(std::move(samples)).then([&pieces](const Expected<QString, EngineFailure>& text) {
      if (text.hasValue()) pieces.append(text.value().trimmed());
      return text;
    });
  };
  LongDictationHost::PauseFeed feed;
  feed.newPauseBoundaries = [&] { return recorder.newPauseBoundaries(); };
  feed.samples = [&](SampleRange range) { return recorder.samples(range); };
  host->beginLongDictation(*spec, std::move(feed), [](const QString&, std::stop_token) {});

  // Delivered as a microphone would, a second at a time, with the feed running in between.
  for (std::size_t start = 0; start < recording.size(); start += 16000) {
    // The last delivery may be shorter than a second.
    const std::size_t end = std::min(recording.size(), start + 16000);
    ASSERT_TRUE(capture.deliverSamples({recording.begin() + static_cast<std::ptrdiff_t>(start),
                                        recording.begin() + static_cast<std::ptrdiff_t>(end)}));
    // Waits until the recorder holds every sample delivered so far, so the tick that follows can
    // see any pause in them.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return recorder.samples(0).size() == end; }, 30'000));
    host->tick();
  }
  EXPECT_GE(windows.size(), 1u) << "windows are decoded while the recording runs";

  // Taking the session ends the host's feeding but not the session, which still has to finish. The
  // tail starts where the last closed window ended and is read before the recorder is stopped.
  auto session = host->takeForFinish();
  ASSERT_NE(session, nullptr);
  EXPECT_FALSE(host->isFeeding());
  auto tail = recorder.samples(session->windowStart());
  recorder.stop(false);
  const auto joined = waitForResult(session->finish(std::move(tail)));

  ASSERT_TRUE(joined.has_value());
  ASSERT_GE(windows.size(), 3u);
  // Every window but the tail ends at a pause, is at least 20 s long, and the windows cover the
  // recording exactly once, in order.
  std::vector<long long> pauses;
  // Stops before the last entry, because the tail may be short and need not end at a pause.
  for (std::size_t i = 0; i + 1 < windows.size(); ++i) {
    EXPECT_GE(windows[i].upper - windows[i].lower, 20 * 16000) << "window " << i;
    pauses.push_back(windows[i].upper);
  }
  // The ranges are contiguous by the way they are counted, so this total is the real check: a
  // stretch left out or decoded twice would make the end differ from the recording's length.
  EXPECT_EQ(windows.back().upper, static_cast<long long>(recording.size()));
  for (long long pause : pauses) {
    // Cut in the silence after a sentence, never in the middle of speech.
    const auto at = static_cast<std::size_t>(pause);
    // The upper end is exclusive, so at - 1 is the last sample of the window. The pauses were
    // filled with exactly 0.0f, so an exact comparison works.
    EXPECT_EQ(recording[at - 1], 0.0f) << pause;
  }
  // Mirrors the session's joining: trimmed pieces in order, empty ones left out, one space between
  // them.
  QStringList expected;
  for (const auto& piece : pieces) {
    if (!piece.isEmpty()) expected.append(piece);
  }
  EXPECT_EQ(*joined, expected.join(u' '));
}

TEST_F(LongDictationHostTest, EndingADictationCancelsItsSession) {
  auto spec = host->longDictationEngine({LanguageProfile::hinglish(), {}, false, {}});
  ASSERT_TRUE(spec.has_value());
  LongDictationHost::PauseFeed feed;
  // With no pauses reported, no window is ever closed, so the session is still open when the
  // dictation ends.
  feed.newPauseBoundaries = [] { return std::vector<long long>{}; };
  pellumar::testing::setInert(feed.samples);
  host->beginLongDictation(*spec, std::move(feed), [](const QString&, std::stop_token) {});
  // Taken before the end, because the host gives nullptr afterwards and hasEnded() could no longer
  // be asked.
  auto session = host->session();
  EXPECT_TRUE(host->isFeeding());
  host->endLongDictation();
  EXPECT_FALSE(host->isFeeding());
  EXPECT_EQ(host->session(), nullptr);
  EXPECT_TRUE(session->hasEnded());
}

}  // namespace
}  // namespace pellumar::app
