#include "pellumar/testing/fixtures/AudioFixtures.h"

#include "pellumar/runtime/audio/AudioRecorder.h"
#include "pellumar/platform/audio/PulseAudioCapture.h"
#include "pellumar/platform/audio/WavFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "MainThreadTurning.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pellumar {
namespace {

PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("PulseCaptureTest.*");

// A sound server of the test's own: a null sink named "test" whose monitor is the source that the
// recorder records, and paplay to play audio into it.
class PulseCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pulse.start()) << "the private PulseAudio server did not start: " << pulse.error().toStdString() << '\n'
                               << pulse.log().toStdString();
    auto connected = connectPulseAudioCapture(pulse.serverAddress());
    ASSERT_TRUE(connected) << connected.error().message.toStdString();
    services = std::move(*connected);
    // The catalogue reads the server in the background once connected; the cases below ask it
    // on the main thread, which is answered from what was read.
    ASSERT_TRUE(untilListed(QStringLiteral("test.monitor")));
  }

  void expectUnplugEndsTheRecording(const QString& sink, const QString& module);
  // The catalogue learns of a source the server made from the server's notice, as the settings'
  // list does: a recording chosen on it waits until it is listed.
  bool untilListed(const QString& uid) {
    return testing::waitUntil(
        [&] {
          const auto devices = services.catalog->discoverDevices();
          return std::any_of(devices.begin(), devices.end(), [&](const CaptureDeviceInfo& device) { return device.uid == uid; });
        },
        30'000);
  }

  testing::PrivatePulseServer pulse;
  PulseAudioCaptureServices services;
};

TEST(PulseAudioCapture, WithoutAServerItSaysSo) {
  QTemporaryDir nowhere;
  auto connected = connectPulseAudioCapture(QStringLiteral("unix:") + nowhere.filePath(QStringLiteral("missing")));
  ASSERT_FALSE(connected);
  EXPECT_EQ(connected.error().kind, AudioCaptureError::Kind::noSoundServer);
  EXPECT_EQ(connected.error().message, QStringLiteral("No sound server is running, so no microphone can be used."));
}

TEST_F(PulseCaptureTest, AnUnknownDeviceIsNotAvailable) {
  auto session = services.capture->openSession(QStringLiteral("no-such-source"), AudioStreamFormat{});
  ASSERT_FALSE(session);
  EXPECT_EQ(session.error().kind, AudioCaptureError::Kind::deviceUnavailable);
  EXPECT_EQ(session.error().message, QStringLiteral("The microphone no-such-source is not available."));
}

TEST_F(PulseCaptureTest, CatalogueListsSourcesClassifiedAndReportsChanges) {
  std::mutex mutex;
  std::condition_variable changed;
  int notices = 0;
  services.catalog->setDevicesChangedHandler([&] {
    std::lock_guard lock(mutex);
    ++notices;
    changed.notify_all();
  });
  // The sink's monitor hears only what is played: the recorder can use it, the lists leave it out.
  const auto discovered = services.catalog->discoverDevices();
  const auto monitor = std::find_if(discovered.begin(), discovered.end(), [](const CaptureDeviceInfo& device) {
    return device.uid == QStringLiteral("test.monitor");
  });
  ASSERT_NE(monitor, discovered.end());
  EXPECT_TRUE(monitor->isOutputMonitor);
  EXPECT_TRUE(monitor->isConnected);
  EXPECT_EQ(MicrophoneSelection::transport(monitor->transportCode, monitor->name), MicrophoneSelection::Transport::virtualDevice);
  const auto listed = [&](const QString& uid) {
    const auto devices = services.catalog->devices();
    return std::any_of(devices.begin(), devices.end(), [&](const MicrophoneDevice& device) { return device.id == uid; });
  };
  EXPECT_FALSE(listed(QStringLiteral("test.monitor")));

  // The catalogue's first read may still be telling of itself: only a notice after the change counts.
  const int noticesBefore = [&] {
    std::lock_guard lock(mutex);
    return notices;
  }();
  ASSERT_TRUE(pulse.tool(QStringLiteral("pactl"), {"load-module", "module-null-source", "source_name=roommic"}).ok);
  const auto hasRoomMic = [](const std::vector<CaptureDeviceInfo>& devices) {
    return std::any_of(devices.begin(), devices.end(),
                       [](const CaptureDeviceInfo& device) { return device.uid == QStringLiteral("roommic"); });
  };
  {
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] {
      if (notices <= noticesBefore) return false;
      // A notice that crossed the change may still tell the read before it; the next one follows.
      lock.unlock();
      const bool seen = hasRoomMic(services.catalog->discoverDevices());
      lock.lock();
      return seen;
    })) << "no change was told with the new source in the list";
  }
  const auto after = services.catalog->discoverDevices();
  const auto added = std::find_if(after.begin(), after.end(), [](const CaptureDeviceInfo& device) {
    return device.uid == QStringLiteral("roommic");
  });
  ASSERT_NE(added, after.end());
  EXPECT_EQ(MicrophoneSelection::transport(added->transportCode, added->name), MicrophoneSelection::Transport::virtualDevice);
  // A source the user made is an input like any other, and offered.
  EXPECT_FALSE(added->isOutputMonitor);
  EXPECT_TRUE(listed(QStringLiteral("roommic")));
  EXPECT_TRUE(services.catalog->systemDefaultDevice().has_value());
  services.catalog->setDevicesChangedHandler(nullptr);
}

// The window reads the microphones on the main thread (the settings' list and permission watch,
// each dictation's start): a sound server that has stopped answering must not hold it. What the
// catalogue answers meanwhile is the last it heard from the server.
TEST_F(PulseCaptureTest, AFrozenServerLeavesTheMainThreadTurningWithTheLastKnownSources) {
  const auto hasMonitor = [](const std::vector<CaptureDeviceInfo>& devices) {
    return std::any_of(devices.begin(), devices.end(),
                       [](const CaptureDeviceInfo& device) { return device.uid == QStringLiteral("test.monitor"); });
  };
  ASSERT_TRUE(hasMonitor(services.catalog->discoverDevices()));
  ASSERT_TRUE(pulse.freeze());
  int ticks = 0;
  std::optional<int> ticksAtAnswer;
  std::vector<CaptureDeviceInfo> devices;
  std::optional<CaptureDeviceInfo> systemDefault;
  std::optional<CaptureDeviceInfo> recordingDefault;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start();
  QTimer::singleShot(0, [&] {
    devices = services.catalog->discoverDevices();
    systemDefault = services.catalog->systemDefaultDevice();
    recordingDefault = services.catalog->defaultRecordingDevice();
    ticksAtAnswer = ticks;
  });
  const bool turned = testing::waitUntil([&] { return ticksAtAnswer && ticks >= *ticksAtAnswer + 3; }, 5000);
  ASSERT_TRUE(pulse.thaw());
  EXPECT_TRUE(turned) << "the main thread waited for the frozen server";
  EXPECT_TRUE(hasMonitor(devices));
  ASSERT_TRUE(systemDefault.has_value());
  EXPECT_EQ(systemDefault->uid, QStringLiteral("test.monitor"));
  EXPECT_TRUE(recordingDefault.has_value());
}

// The capture connects on the main thread at launch (the recorder's and the settings' connections)
// and again for each microphone check, which lets go of its connection when it ends: a sound
// server that has stopped answering must hold none of these, and a connection made meanwhile
// comes to know the server's sources once it answers again.
TEST_F(PulseCaptureTest, AFrozenServerLeavesTheMainThreadTurningWhileConnecting) {
  struct Case {
    const char* name;
    // Whether the connection made while the server is frozen is let go of before it thaws.
    bool letGoWhileFrozen;
  };
  const Case cases[] = {
      {"a connection made at launch", false},
      {"a microphone check's connection made and let go of", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<PulseAudioCaptureServices> made;
    ASSERT_TRUE(pulse.freeze());
    const auto turning = testing::callOnTheTurningMainThread([&] {
      auto connected = connectPulseAudioCapture(pulse.serverAddress());
      if (!connected) return;
      made = std::move(*connected);
      // What the window asks at once: the settings' list and whether a dictation can start.
      made->catalog->discoverDevices();
      made->catalog->defaultRecordingDevice();
      if (c.letGoWhileFrozen) made.reset();
    });
    ASSERT_TRUE(pulse.thaw());
    EXPECT_TRUE(turning.turned) << "the main thread waited " << turning.heldMilliseconds << " ms for the frozen server";
    if (c.letGoWhileFrozen) continue;
    if (!made) {
      ADD_FAILURE() << "a server that is only slow to answer is a server";
      continue;
    }
    EXPECT_TRUE(testing::waitUntil(
        [&] {
          const auto devices = made->catalog->discoverDevices();
          return std::any_of(devices.begin(), devices.end(),
                             [](const CaptureDeviceInfo& device) { return device.uid == QStringLiteral("test.monitor"); });
        },
        30'000))
        << "the connection comes to list the server's sources once it answers";
  }
}

// The recorder asks the catalogue on a thread of its own at a dictation's or a microphone check's
// start, right after the check's connection is made: it waits for the catalogue's first read of
// the server instead of finding no microphone, as it waited for the server itself before.
TEST_F(PulseCaptureTest, OffTheMainThreadAFreshConnectionAnswersWithTheServersSources) {
  auto connected = connectPulseAudioCapture(pulse.serverAddress());
  ASSERT_TRUE(connected) << connected.error().message.toStdString();
  std::vector<CaptureDeviceInfo> devices;
  std::optional<CaptureDeviceInfo> recordingDefault;
  std::thread recorderThread([&] {
    devices = connected->catalog->discoverDevices();
    recordingDefault = connected->catalog->defaultRecordingDevice();
  });
  recorderThread.join();
  EXPECT_TRUE(std::any_of(devices.begin(), devices.end(),
                          [](const CaptureDeviceInfo& device) { return device.uid == QStringLiteral("test.monitor"); }));
  EXPECT_TRUE(recordingDefault.has_value());
}

struct LevelLog {
  std::mutex mutex;
  int buffers = 0;
  double maximum = 0;
  std::optional<RecorderError> interruption;
  std::condition_variable changed;
};

AudioRecorder::StartOptions monitorRecording(const QString& location, LevelLog& log) {
  AudioRecorder::StartOptions options;
  options.recordingPath = location;
  options.selectedDeviceUID = QStringLiteral("test.monitor");
  options.capturesLiveSamples = true;
  options.levelChanged = [&log](double level, const AudioSpectrumMeter::Bars&) {
    std::lock_guard lock(log.mutex);
    ++log.buffers;
    log.maximum = std::max(log.maximum, level);
    log.changed.notify_all();
  };
  return options;
}

// Waits until the recorder holds as much audio as has been played since `sinceStart` began (it was
// started with the recording): the sink's monitor runs in real time, so that much audio includes
// the last sample the player wrote. The monitor hands it over with a latency of its own, which a
// busy machine stretches.
bool heardUpToNow(const AudioRecorder& recorder, const QElapsedTimer& sinceStart) {
  const auto played = static_cast<std::size_t>(sinceStart.elapsed() * AudioRecorder::sampleRate / 1000.0);
  return testing::waitUntil([&] { return recorder.samples(0).size() >= played; }, 60'000);
}

TEST_F(PulseCaptureTest, RecorderCapturesWhatIsPlayedIntoTheSink) {
  QTemporaryDir directory;
  const QString location = directory.filePath(QStringLiteral("played.wav"));
  const QString speech = testing::audioFixture(QStringLiteral("speech.wav"));
  const double speechSeconds = *AudioRecorder::duration(speech);
  AudioRecorder recorder(*services.capture, *services.catalog);
  LevelLog log;
  QElapsedTimer sinceStart;
  sinceStart.start();
  ASSERT_TRUE(recorder.start(monitorRecording(location, log)));
  ASSERT_TRUE(pulse.tool(QStringLiteral("paplay"), {"-d", "test", speech}).ok);
  ASSERT_TRUE(heardUpToNow(recorder, sinceStart)) << "the recording stopped short of the playback";
  const auto recorded = recorder.stop(false);
  ASSERT_TRUE(recorded);
  EXPECT_FALSE(recorded->writeFailed);
  EXPECT_GE(recorded->durationSeconds, speechSeconds);
  EXPECT_LT(recorded->durationSeconds, speechSeconds + 5);
  EXPECT_DOUBLE_EQ(*AudioRecorder::duration(location), recorded->durationSeconds);
  EXPECT_TRUE(recorder.heardSpeech());
  std::lock_guard lock(log.mutex);
  EXPECT_GT(log.buffers, 20);
  EXPECT_GT(log.maximum, 0.3);
}

// A steady hum that the sound server itself makes (a sine source at a rate of its own, which the
// recorder resamples), cut into buffers of the server's choosing and never starved by a player on
// a busy machine: once it has lasted three seconds, none of it is left as speech. Turned down to
// the level of a mains hum in a room; a sound louder than any room's noise floor stays a sound.
TEST_F(PulseCaptureTest, ASteadyHumIsNotSpeech) {
  const auto loaded = pulse.tool(QStringLiteral("pactl"), {"load-module", "module-sine-source", "source_name=hum",
                                                           "rate=48000", "frequency=120"});
  ASSERT_TRUE(loaded.ok) << loaded.output.toStdString();
  ASSERT_TRUE(pulse.tool(QStringLiteral("pactl"), {"set-source-volume", "hum", "60%"}).ok);
  ASSERT_TRUE(untilListed(QStringLiteral("hum")));
  QTemporaryDir directory;
  AudioRecorder recorder(*services.capture, *services.catalog);
  LevelLog log;
  AudioRecorder::StartOptions options = monitorRecording(directory.filePath(QStringLiteral("hum.wav")), log);
  options.selectedDeviceUID = QStringLiteral("hum");
  ASSERT_TRUE(recorder.start(options));
  // Long enough for the hum to be judged twice over.
  const auto lasting = static_cast<std::size_t>(7 * AudioRecorder::sampleRate);
  ASSERT_TRUE(testing::waitUntil([&] { return recorder.samples(0).size() >= lasting; }, 60'000))
      << "the hum was not recorded";
  const auto recorded = recorder.stop(false);
  ASSERT_TRUE(recorded);
  EXPECT_FALSE(recorded->writeFailed);
  {
    std::lock_guard lock(log.mutex);
    EXPECT_GT(log.maximum, 0.1) << "the hum was recorded";
  }
  QStringList speechBySecond;  // where the speech left is, for a failure
  for (int second = 0; second < static_cast<int>(recorded->durationSeconds); ++second) {
    if (const double spoken = recorder.speechSeconds({second * 16000LL, (second + 1) * 16000LL}); spoken > 0) {
      speechBySecond << QStringLiteral("%1s: %2").arg(second).arg(spoken);
    }
  }
  EXPECT_FALSE(recorder.heardSpeech()) << speechBySecond.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(pulse.tool(QStringLiteral("pactl"), {"unload-module", loaded.output.trimmed()}).ok);
}

// Records from `sink`'s monitor while speech plays into it, unplugs the source once 1.5 seconds are in
// (unloads `module`), and checks that the recording ended there as an interruption, keeping the audio.
void PulseCaptureTest::expectUnplugEndsTheRecording(const QString& sink, const QString& module) {
  QTemporaryDir directory;
  const QString location = directory.filePath(QStringLiteral("unplugged.wav"));
  const QString speech = testing::audioFixture(QStringLiteral("speech.wav"));
  AudioRecorder recorder(*services.capture, *services.catalog);
  LevelLog log;
  recorder.setInterruptionHandler([&log](RecorderError error) {
    std::lock_guard lock(log.mutex);
    log.interruption = error;
    log.changed.notify_all();
  });
  auto options = monitorRecording(location, log);
  options.selectedDeviceUID = sink + QStringLiteral(".monitor");
  ASSERT_TRUE(recorder.start(options));
  EXPECT_EQ(recorder.activeDeviceUID(), options.selectedDeviceUID);
  QProcess player;
  pulse.configure(player);
  player.start(QStringLiteral("paplay"), {"-d", sink, speech});
  ASSERT_TRUE(player.waitForStarted(5000));
  // Unplug once 1.5 seconds of the speech have been recorded.
  const auto captured = static_cast<std::size_t>(1.5 * 16000);
  testing::waitUntil([&] { return recorder.samples(0).size() >= captured; }, 10000);
  ASSERT_GE(recorder.samples(0).size(), captured);
  ASSERT_TRUE(pulse.tool(QStringLiteral("pactl"), {"unload-module", module}).ok);
  {
    std::unique_lock lock(log.mutex);
    ASSERT_TRUE(log.changed.wait_for(lock, std::chrono::seconds(5), [&] { return log.interruption.has_value(); }))
        << "the recording went on from another source";
    EXPECT_EQ(log.interruption, RecorderError::writeFailed);
  }
  player.waitForFinished(10000);
  const auto recorded = recorder.stop(false);
  ASSERT_TRUE(recorded);
  EXPECT_TRUE(recorded->writeFailed);
  EXPECT_EQ(recorded->failure, RecorderError::writeFailed);
  EXPECT_GE(recorded->durationSeconds, 1.5);
  EXPECT_LT(recorded->durationSeconds, *AudioRecorder::duration(speech) - 1.0) << "recording ended with the source";
  EXPECT_DOUBLE_EQ(*AudioRecorder::duration(location), recorded->durationSeconds);
  EXPECT_TRUE(recorder.heardSpeech());
}

TEST_F(PulseCaptureTest, UnpluggingTheSourceEndsTheRecordingAndKeepsWhatWasCaptured) {
  expectUnplugEndsTheRecording(QStringLiteral("test"), QStringLiteral("module-null-sink"));
}

// With another source left, the stream must not follow the server to it: the chosen one is gone.
TEST_F(PulseCaptureTest, UnpluggingTheSourceEndsTheRecordingEvenWithAnotherSourceLeft) {
  const auto loaded = pulse.tool(QStringLiteral("pactl"), {"load-module", "module-null-sink", "sink_name=desk"});
  ASSERT_TRUE(loaded.ok) << loaded.output.toStdString();
  ASSERT_TRUE(untilListed(QStringLiteral("desk.monitor")));
  expectUnplugEndsTheRecording(QStringLiteral("desk"), loaded.output.trimmed());
}

}  // namespace
}  // namespace pellumar
