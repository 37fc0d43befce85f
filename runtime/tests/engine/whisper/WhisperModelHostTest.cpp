/*
 * Runs the model host on the generated model file of the shared fixtures: what loads the model,
 * what holds it in memory and what counts as a load attempt. A lease from acquire keeps the model
 * in use, and unload waits until it is given back. The attempt counter tells a file stopped by the
 * verifier, which leaves it at zero, from one the library itself turned down.
 */
#include "pellumar/runtime/engine/whisper/WhisperModelHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

#include "pellumar/testing/fixtures/SpeechFixtures.h"

namespace pellumar {
namespace {

using testing::SpeechFixtures;
using namespace std::chrono_literals;

class WhisperModelHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SpeechFixtures::shared().ready) << SpeechFixtures::shared().problem.toStdString();
    WhisperNative::silenceLibraryLog();
  }
  const QString& model() const { return SpeechFixtures::shared().modelPath; }
};

TEST_F(WhisperModelHostTest, UnloadWaitsForTheRunningDecode) {
  WhisperModelHost host(model(), nullptr);
  std::atomic<bool> decodeFinished{false};
  std::atomic<bool> unloaded{false};
  auto lease = host.acquire();
  ASSERT_TRUE(lease.has_value());
  // The lease moves into the thread's closure before the thread starts, so unload below cannot
  // overtake it. The flag is set before the lease is dropped, so an unload that returns with it
  // still false did not wait.
  std::thread decode([&, held = std::move(*lease)]() mutable {
    std::this_thread::sleep_for(200ms);
    decodeFinished = true;
    { auto done = std::move(held); }
  });
  // A moved-from optional still counts as engaged; resetting it leaves the thread as the lease's
  // sole holder.
  lease.reset();
  host.unload();
  unloaded = true;
  EXPECT_TRUE(decodeFinished.load());
  EXPECT_FALSE(host.isLoaded());
  decode.join();
}

TEST_F(WhisperModelHostTest, LoadsOnceStaysLoadedAndReloadsAfterUnload) {
  WhisperModelHost host(model(), nullptr);
  EXPECT_FALSE(host.isLoaded());
  EXPECT_TRUE(host.beginWarmUp());
  EXPECT_FALSE(host.beginWarmUp());
  { auto lease = host.acquire(); }
  EXPECT_TRUE(host.isLoaded());
  EXPECT_EQ(host.libraryLoadAttempts(), 1);
  host.unload();
  EXPECT_FALSE(host.isLoaded());
  EXPECT_TRUE(host.beginWarmUp());
  EXPECT_EQ(host.libraryLoadAttempts(), 2);
}

TEST_F(WhisperModelHostTest, RefusedFilesNeverReachTheLibrary) {
  int checks = 0;
  WhisperModelHost host(model(), [&checks](const QString&) -> std::optional<QString> {
    ++checks;
    return QStringLiteral("refused");
  });
  for (int attempt = 0; attempt < 2; ++attempt) {
    WhisperModelHost::LoadError error{};
    EXPECT_FALSE(host.acquire(&error).has_value());
    EXPECT_EQ(error.kind, WhisperModelHost::LoadFailure::refusedByVerifier);
    EXPECT_EQ(error.detail, "refused");
  }
  EXPECT_FALSE(host.beginWarmUp());
  // Two acquires and one warm-up make three checks: a refusal is not remembered, so each use asks
  // the verifier again.
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(host.libraryLoadAttempts(), 0);
  EXPECT_FALSE(host.isLoaded());
}

TEST_F(WhisperModelHostTest, AFileTheLibraryCannotReadIsRetriedOnTheNextUse) {
  const QString truncated = SpeechFixtures::shared().folder + "/truncated-host.bin";
  QFile::remove(truncated);
  ASSERT_TRUE(QFile::copy(model(), truncated));
  // A third of the file remains, and with no verifier given the library is the one to refuse it.
  ASSERT_TRUE(QFile::resize(truncated, QFileInfo(model()).size() / 3));
  WhisperModelHost host(truncated, nullptr);
  WhisperModelHost::LoadError error{};
  EXPECT_FALSE(host.acquire(&error).has_value());
  EXPECT_EQ(error.kind, WhisperModelHost::LoadFailure::libraryRefused);
  EXPECT_FALSE(host.acquire().has_value());
  EXPECT_EQ(host.libraryLoadAttempts(), 2);
}

}  // namespace
}  // namespace pellumar
