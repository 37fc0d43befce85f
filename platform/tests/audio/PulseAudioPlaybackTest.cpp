// Recordings played from memory on a private PulseAudio server: the sound reaches the null sink's
// monitor, the finish is reported once, a playback let go of reports nothing, and bytes that are
// no WAV file are refused before anything connects.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cmath>

#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/platform/audio/AudioPlayback.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "MainThreadTurning.h"

namespace pellumar::platform {
namespace {

void append16(QByteArray& out, std::uint16_t v) {
  out.append(char(v & 0xff));
  out.append(char(v >> 8));
}
void append32(QByteArray& out, std::uint32_t v) {
  append16(out, std::uint16_t(v & 0xffff));
  append16(out, std::uint16_t(v >> 16));
}

// `seconds` of a 660 Hz tone as a 16 kHz mono 16-bit WAV file.
QByteArray toneWav(double seconds) {
  constexpr std::uint32_t rate = 16000;
  QByteArray samples;
  const int count = int(seconds * rate);
  for (int i = 0; i < count; ++i) append16(samples, std::uint16_t(std::int16_t(0.6 * 32767 * std::sin(2 * M_PI * 660 * i / rate))));
  QByteArray file = "RIFF";
  append32(file, std::uint32_t(36 + samples.size()));
  file += "WAVEfmt ";
  append32(file, 16);
  append16(file, 1);
  append16(file, 1);
  append32(file, rate);
  append32(file, rate * 2);
  append16(file, 2);
  append16(file, 16);
  file += "data";
  append32(file, std::uint32_t(samples.size()));
  return file + samples;
}

TEST(PulseAudioPlayback, BytesThatAreNoRecordingAreRefused) {
  auto playback = createPulseAudioPlayback();
  auto player = playback->makePlayer(QByteArrayLiteral("sealed bytes, not a WAV file"));
  ASSERT_FALSE(player);
  EXPECT_TRUE(player.error().startsWith(QStringLiteral("This recording could not be read as sound"))) << qPrintable(player.error());
}

// The client library reads the server's address from the environment, on threads of its own.
PELLUMAR_CASE_STARTS_WITH("PulseAudioPlayback.WithoutAServerPlayingIsRefused", "PULSE_SERVER",
                          "unix:/nonexistent/pellumar-no-sound-server");

TEST(PulseAudioPlayback, WithoutAServerPlayingIsRefused) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  auto player = createPulseAudioPlayback()->makePlayer(toneWav(0.2));
  ASSERT_TRUE(player);
  std::atomic<int> finished{0};
  std::atomic<int> refused{0};
  (*player)->play([&](bool started) { refused += started ? 0 : 1; }, [&] { ++finished; });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return refused.load() > 0; }, 30'000)) << "the refusal is told";
  player->reset();
  EXPECT_EQ(refused.load(), 1) << "once";
  EXPECT_EQ(finished.load(), 0);
}

PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("PulseAudioPlaybackTest.*");

class PulseAudioPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()) << qPrintable(server.error()); }
  testing::PrivatePulseServer server;
};

TEST_F(PulseAudioPlaybackTest, TheRecordingReachesTheSinkAndItsEndIsReportedOnce) {
  auto playback = createPulseAudioPlayback();
  auto player = playback->makePlayer(toneWav(0.6));
  ASSERT_TRUE(player) << qPrintable(player.error());
  std::atomic<int> finished{0};
  std::atomic<int> starts{0};
  std::atomic<bool> refused{false};
  std::atomic<bool> offTheCallerThread{false};
  QThread* caller = QThread::currentThread();
  const auto heard = server.record(
      [&] {
        (*player)->play(
            [&](bool started) {
              ++starts;
              refused = !started;
            },
            [&] {
              offTheCallerThread = QThread::currentThread() != caller;
              ++finished;
            });
      },
      500);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return starts.load() > 0; }, 10'000));
  ASSERT_FALSE(refused.load());
  EXPECT_GT(testing::peak(heard), 8000) << "the tone is heard on the monitor";
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return finished.load() > 0; }, 10'000));
  EXPECT_TRUE(offTheCallerThread.load()) << "the finish comes from the sound service's thread";
  // A second report would come from the stream's or the connection's later state changes on the
  // sound service's own thread, which gives no sign that it has none left to send: the player
  // cannot be let go to find out (that ends its reports by itself), so it is given a while.
  pellumar::testing::spinFor(200);
  EXPECT_EQ(finished.load(), 1) << "once";
  EXPECT_EQ(starts.load(), 1) << "the start, once";
}

TEST_F(PulseAudioPlaybackTest, APlaybackLetGoOfStopsAndReportsNothing) {
  auto player = createPulseAudioPlayback()->makePlayer(toneWav(5));
  ASSERT_TRUE(player);
  std::atomic<int> finished{0};
  std::atomic<int> started{0};
  (*player)->play([&](bool running) { started = running ? 1 : -1; }, [&] { ++finished; });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return started.load() != 0; }, 10'000));
  ASSERT_EQ(started.load(), 1);
  player->reset();
  const auto after = server.record([] {}, 300);
  EXPECT_LT(testing::peak(after), 2000) << "nothing plays on";
  EXPECT_EQ(finished.load(), 0);
}

// The Audio history starts a playback from the main thread: a sound server that has stopped
// answering must not hold the window while the playback connects and its stream gets ready.
TEST_F(PulseAudioPlaybackTest, AFrozenServerLeavesTheMainThreadTurning) {
  struct Case {
    const char* name;
    // Whether the player is let go of while the server is still frozen.
    bool letGoWhileFrozen;
  };
  const Case cases[] = {
      {"a playback started", false},
      {"a playback started and let go of", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto player = createPulseAudioPlayback()->makePlayer(toneWav(0.3));
    ASSERT_TRUE(player);
    std::atomic<int> finished{0};
    std::atomic<int> started{0};
    ASSERT_TRUE(server.freeze());
    const auto turning = testing::callOnTheTurningMainThread([&] {
      (*player)->play([&](bool running) { started = running ? 1 : -1; }, [&] { ++finished; });
      if (c.letGoWhileFrozen) player->reset();
    });
    const int startedWhileFrozen = started.load();
    ASSERT_TRUE(server.thaw());
    EXPECT_TRUE(turning.turned) << "the main thread waited " << turning.heldMilliseconds << " ms for the frozen server";
    EXPECT_EQ(startedWhileFrozen, 0) << "a frozen server started nothing";
    if (c.letGoWhileFrozen) {
      // A player let go of reports nothing; the server, answering again, finds the connection gone.
      EXPECT_EQ(started.load(), 0);
      EXPECT_EQ(finished.load(), 0);
    } else {
      EXPECT_TRUE(pellumar::testing::waitUntil([&] { return finished.load() > 0; }, 30'000)) << "the playback ends once the server answers";
      EXPECT_EQ(started.load(), 1) << "it started once the server answered";
    }
  }
}

}  // namespace
}  // namespace pellumar::platform
