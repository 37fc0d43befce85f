#include "pellumar/platform/audio/PulseAudioCapture.h"

#include <QString>
#include <gtest/gtest.h>

#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/AudioFixtures.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace pellumar {
namespace {

PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("PulseServerComesBack.*");

bool lists(const std::vector<CaptureDeviceInfo>& devices, const QString& uid) {
  return std::any_of(devices.begin(), devices.end(), [&](const CaptureDeviceInfo& device) { return device.uid == uid; });
}

// What a capture session delivered: how many frames, and the loudest sample.
struct Delivery {
  std::atomic<long long> frames{0};
  std::atomic<bool> lost{false};
  std::mutex mutex;
  float peak = 0;

  AudioCaptureSession::Delegate delegate() {
    AudioCaptureSession::Delegate delegate;
    delegate.buffer = [this](const CaptureBuffer& buffer) {
      const auto* samples = static_cast<const float*>(buffer.data);
      float loudest = 0;
      for (long long i = 0; i < buffer.frames * buffer.format.channels; ++i) loudest = std::max(loudest, std::fabs(samples[i]));
      {
        std::lock_guard lock(mutex);
        peak = std::max(peak, loudest);
      }
      frames += buffer.frames;
    };
    delegate.deviceLost = [this] { lost = true; };
    return delegate;
  }
  float loudest() {
    std::lock_guard lock(mutex);
    return peak;
  }
};

// Opens the monitor on a thread of its own, as the recorder does at a dictation's start; a call
// that hangs shows as a call that never answered.
std::optional<Expected<std::unique_ptr<AudioCaptureSession>, AudioCaptureError>> openOffTheMainThread(AudioCapture& capture) {
  auto opening = std::async(std::launch::async, [&capture] {
    return capture.openSession(QStringLiteral("test.monitor"), AudioStreamFormat{});
  });
  if (!testing::waitUntil([&] { return opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20'000)) {
    return std::nullopt;
  }
  return opening.get();
}

// The sound server of the session goes away and comes back (a PipeWire or PulseAudio restart
// after a crash, an update or a headset's trouble), or starts only after the application did: the
// capture and the catalogue made once at the launch use it again, without a restart of the
// application. A server that does not come back leaves every call answering at once that there is
// no server.
TEST(PulseServerComesBack, TheCatalogueAndTheCaptureUseTheServerAgain) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  struct Case {
    const char* name;
    bool runningAtFirst;
    bool startedAfterwards;
  };
  const Case cases[] = {
      {"a server started only after the services were made", false, true},
      {"a server stopped and started again on the same socket", true, true},
      {"a server stopped and not started again", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each server of the case opens the same socket, the one the case's variable names.
    std::optional<testing::PrivatePulseServer> pulse;
    pulse.emplace();
    const QString address = pulse->serverAddress();
    if (c.runningAtFirst) {
      ASSERT_TRUE(pulse->start()) << pulse->error().toStdString();
    }
    PulseAudioCaptureServices services = lastingPulseAudioCapture(address);
    ASSERT_TRUE(services.capture && services.catalog);
    std::atomic<int> notices{0};
    services.catalog->setDevicesChangedHandler([&] { ++notices; });
    const auto listedNow = [&] { return lists(services.catalog->discoverDevices(), QStringLiteral("test.monitor")); };

    std::unique_ptr<AudioCaptureSession> running;
    Delivery before;
    if (c.runningAtFirst) {
      ASSERT_TRUE(testing::waitUntil(listedNow, 30'000)) << "the server's sources are listed";
      auto opened = openOffTheMainThread(*services.capture);
      ASSERT_TRUE(opened && *opened) << "a recording opens on the running server";
      running = std::move(**opened);
      ASSERT_TRUE(running->startRunning(before.delegate()));
      const int noticesBefore = notices;
      pulse.reset();
      EXPECT_TRUE(testing::waitUntil([&] { return before.lost.load(); }, 30'000))
          << "the recording under way when the server went away ends as lost";
      EXPECT_TRUE(testing::waitUntil([&] { return notices > noticesBefore && !listedNow(); }, 30'000))
          << "the catalogue tells that the server's sources are gone";
    }

    // No server: the catalogue lists nothing and a recording can't open, each said at once.
    EXPECT_FALSE(listedNow());
    EXPECT_FALSE(services.catalog->systemDefaultDevice().has_value());
    {
      auto opened = openOffTheMainThread(*services.capture);
      ASSERT_TRUE(opened.has_value()) << "opening a recording with no server never answered";
      ASSERT_FALSE(*opened) << "a recording opened with no server";
      EXPECT_EQ(opened->error().kind, AudioCaptureError::Kind::noSoundServer);
      EXPECT_EQ(opened->error().message, QStringLiteral("No sound server is running, so no microphone can be used."));
    }
    if (!c.startedAfterwards) continue;

    const int noticesBefore = notices;
    pulse.emplace();
    ASSERT_TRUE(pulse->start()) << pulse->error().toStdString();
    EXPECT_TRUE(testing::waitUntil([&] { return notices > noticesBefore && listedNow(); }, 30'000))
        << "the catalogue tells that the server's monitor is there again";
    EXPECT_TRUE(services.catalog->systemDefaultDevice().has_value());

    auto opened = openOffTheMainThread(*services.capture);
    if (!opened || !*opened) {
      ADD_FAILURE() << "a recording opens on the server that came back";
      continue;
    }
    std::unique_ptr<AudioCaptureSession> session = std::move(**opened);
    Delivery after;
    ASSERT_TRUE(session->startRunning(after.delegate()));
    ASSERT_TRUE(pulse->tool(QStringLiteral("paplay"), {"-d", "test", testing::audioFixture(QStringLiteral("speech.wav"))}).ok);
    EXPECT_TRUE(testing::waitUntil([&] { return after.frames >= 16000 && after.loudest() > 0.1f; }, 30'000))
        << "the recording hears what is played: " << after.frames << " frames, peak " << after.loudest();
    session->stopRunning();
    EXPECT_FALSE(after.lost);
  }
}

}  // namespace
}  // namespace pellumar
