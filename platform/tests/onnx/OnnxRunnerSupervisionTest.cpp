#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <future>
#include <sys/mman.h>
#include <sys/stat.h>

#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/testing/fixtures/HostileOnnxRunner.h"

namespace pellumar::platform {
namespace {

// Deadlines short enough for a test that waits them out; the script answers in milliseconds. An open
// also waits for a restarted runner's Node.js to start, which takes over a second on a loaded machine.
constexpr OnnxCallDeadlines quick{.callSeconds = 1.0, .openSeconds = 3.0, .secondsPerMebibyte = 0.0};
// How far past its deadline a call may end on a loaded machine.
constexpr qint64 slackMilliseconds = 4000;

// One open, put, run and read, as an engine does them; the first failure ends it.
Expected<std::vector<float>, OnnxError> attempt(OnnxEnvironment& environment, const QString& graph) {
  auto session = environment.createSession(graph);
  if (!session) return unexpected(session.error());
  const std::vector<float> values{0.5f, 0.25f, 0.125f};
  auto input = environment.createTensor({1, 3}, std::span<const float>(values));
  if (!input) return unexpected(input.error());
  auto outputs = (*session)->run({{"x", *input}}, {"y"});
  if (!outputs) return unexpected(outputs.error());
  if (outputs->count("y") == 0) return unexpected(OnnxError{OnnxError::Kind::runtimeFailed, "no output"});
  auto data = environment.read(*outputs->at("y"));
  if (!data) return unexpected(data.error());
  return data->floats;
}

class OnnxRunnerSupervisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    QFile graph(graph_);
    ASSERT_TRUE(graph.open(QIODevice::WriteOnly));
    graph.write("graph");
  }

  std::shared_ptr<OnnxEnvironment> hostile(const QString& mode, const QString& trigger,
                                           OnnxCallDeadlines deadlines = quick) {
    auto location = testing::HostileOnnxRunner::make(folder_.path(), mode, trigger);
    if (!location) {
      ADD_FAILURE() << location.error().toStdString();
      return nullptr;
    }
    return makeOnnxRunnerEnvironment(*location, deadlines);
  }

  QTemporaryDir folder_;
  QString graph_ = folder_.filePath("graph.onnx");
};

struct HostileCase {
  const char* mode;
  const char* trigger;
};

// Each misbehaviour of the runner, at the answer it spoils. The answers: open 23 bytes (verdict,
// id, input count, "x", output count, "y"), run 24 (verdict, count, present, type, rank, two
// dimensions), read 31 (verdict, type, rank, two dimensions, three floats); each cut stops after
// one field of them.
const HostileCase hostileCases[] = {
    {"silent", "open"},         {"silent", "put"},          {"silent", "run"},           {"silent", "read"},
    {"header-only", "run"},     {"huge-length", "run"},     {"huge-length", "read"},     {"stray", "put"},
    {"stray", "run"},           {"cut-0", "open"},          {"cut-1", "open"},           {"cut-5", "open"},
    {"cut-9", "open"},          {"cut-14", "open"},         {"cut-18", "open"},          {"cut-0", "put"},
    {"cut-0", "run"},           {"cut-1", "run"},           {"cut-5", "run"},            {"cut-6", "run"},
    {"cut-7", "run"},           {"cut-8", "run"},           {"cut-16", "run"},           {"cut-1", "read"},
    {"cut-2", "read"},          {"cut-3", "read"},          {"cut-11", "read"},          {"cut-19", "read"},
    {"cut-25", "read"},         {"cut-then-exit", "read"},  {"cut-then-silent", "run"},  {"huge-dims", "run"},
    {"negative-dims", "run"},   {"huge-dims", "read"},      {"bad-failure", "run"},      {"crash-after", "put"},
};

TEST_F(OnnxRunnerSupervisionTest, EveryMisbehaviourEndsInAnErrorWithinItsDeadlineAndTheNextCallWorks) {
  for (const auto& c : hostileCases) {
    SCOPED_TRACE(std::string(c.mode) + " at " + c.trigger);
    QFile::remove(folder_.filePath("spent"));
    auto environment = hostile(c.mode, c.trigger);
    ASSERT_TRUE(environment);
    QElapsedTimer clock;
    clock.start();
    auto spoilt = attempt(*environment, graph_);
    const qint64 took = clock.elapsed();
    ASSERT_FALSE(spoilt.hasValue());
    EXPECT_EQ(spoilt.error().kind, OnnxError::Kind::runnerStopped) << spoilt.error().message.toStdString();
    EXPECT_LT(took, static_cast<qint64>(std::max(quick.callSeconds, quick.openSeconds) * 1000) + slackMilliseconds);
    EXPECT_TRUE(QFile::exists(folder_.filePath("spent"))) << "the runner was never asked what it spoils";

    auto next = attempt(*environment, graph_);
    ASSERT_TRUE(next.hasValue()) << next.error().message.toStdString();
    EXPECT_EQ(*next, (std::vector<float>{1.0f, 2.0f, 3.0f}));
  }
}

TEST_F(OnnxRunnerSupervisionTest, TheErrorsSayWhatTheRunnerDid) {
  const struct {
    const char* mode;
    const char* trigger;
    const char* message;
  } cases[] = {
      {"silent", "run", "The ONNX runner did not answer in time; it was stopped, and the next attempt starts it again."},
      {"huge-length", "read",
       "The ONNX runner announced an answer larger than the call allows; it was stopped, and the next attempt starts "
       "it again."},
      {"stray", "put",
       "The ONNX runner wrote output that answered no request; it was stopped, and the next attempt starts it again."},
      {"huge-dims", "run",
       "The ONNX runner sent an answer that could not be read; it was stopped, and the next attempt starts it again."},
      {"crash-after", "put", "The ONNX runner stopped unexpectedly; the next attempt starts it again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " at " + c.trigger);
    QFile::remove(folder_.filePath("spent"));
    auto environment = hostile(c.mode, c.trigger);
    ASSERT_TRUE(environment);
    auto spoilt = attempt(*environment, graph_);
    ASSERT_FALSE(spoilt.hasValue());
    EXPECT_EQ(spoilt.error().message, c.message);
  }
}

// The standard deadline is a minute: a shut-down does not wait for it, from another thread.
TEST_F(OnnxRunnerSupervisionTest, AShutDownEndsACallWaitingOnAHungRunnerAtOnceAndRefusesTheNext) {
  auto environment = hostile("silent", "run", OnnxCallDeadlines{});
  ASSERT_TRUE(environment);
  auto waiting = std::async(std::launch::async, [&] { return attempt(*environment, graph_); });
  // The script marks the request it hangs on: the call is then surely waiting.
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(folder_.filePath("spent")) && clock.elapsed() < 20'000) QThread::msleep(5);
  ASSERT_TRUE(QFile::exists(folder_.filePath("spent")));
  clock.restart();
  environment->shutDown();
  // A call that waited for its deadline would take the whole minute.
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const auto ended = waiting.get();
  ASSERT_FALSE(ended.hasValue());
  EXPECT_EQ(ended.error().kind, OnnxError::Kind::runnerStopped);
  EXPECT_LT(clock.elapsed(), 20'000);
  auto refused = environment->createSession(graph_);
  ASSERT_FALSE(refused.hasValue());
  EXPECT_EQ(refused.error().kind, OnnxError::Kind::runnerStopped);
}

TEST_F(OnnxRunnerSupervisionTest, AGraphThatIsNotARegularFileNeverReachesTheRunner) {
  // A runner that hangs at its first open would hold the call for its deadline.
  auto environment = hostile("silent", "open", OnnxCallDeadlines{});
  ASSERT_TRUE(environment);
  const QString fifo = folder_.filePath("fifo.onnx");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& path : {fifo, folder_.path(), folder_.filePath("absent.onnx")}) {
    auto refused = environment->createSession(path);
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error().kind, OnnxError::Kind::runtimeFailed);
    EXPECT_EQ(refused.error().message, "The ONNX graph " + path + " is missing or is not a regular file.");
  }
  EXPECT_FALSE(QFile::exists(folder_.filePath("spent")));
}

// A tensor whose bytes do not fit the framing's 32-bit length is refused before a byte is sent,
// and the runner stays as it was. The pages are reserved, never touched.
TEST_F(OnnxRunnerSupervisionTest, ATensorPastTheFramingsLengthIsRefusedAndTheRunnerLivesOn) {
  auto environment = hostile("silent", "zeros");
  ASSERT_TRUE(environment);
  auto session = environment->createSession(graph_);
  ASSERT_TRUE(session.hasValue());
  const std::size_t count = (std::size_t{1} << 30) + 1;  // 4 GiB and 4 bytes of floats
  void* pages = ::mmap(nullptr, count * sizeof(float), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  auto refused = environment->createTensor({1, static_cast<std::int64_t>(count)},
                                           std::span<const float>(static_cast<const float*>(pages), count));
  ::munmap(pages, count * sizeof(float));
  ASSERT_FALSE(refused.hasValue());
  EXPECT_EQ(refused.error().kind, OnnxError::Kind::runtimeFailed);
  EXPECT_EQ(refused.error().message, "The data is too large to hand to the ONNX runner in one message.");

  // A shape that says otherwise than the data is refused too.
  const std::vector<float> three{1, 2, 3};
  EXPECT_EQ(environment->createTensor({2, 3}, std::span<const float>(three)).error().kind,
            OnnxError::Kind::runtimeFailed);
  EXPECT_EQ(environment->createZeroTensor({-1, 3}).error().kind, OnnxError::Kind::runtimeFailed);
  EXPECT_EQ(environment->createZeroTensor({1 << 30, 1 << 30, 1 << 30}).error().kind, OnnxError::Kind::runtimeFailed);

  auto outputs = (*session)->run({}, {"y"});
  ASSERT_TRUE(outputs.hasValue()) << outputs.error().message.toStdString();
}

}  // namespace
}  // namespace pellumar::platform
