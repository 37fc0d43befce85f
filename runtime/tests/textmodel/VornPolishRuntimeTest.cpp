/*
 * Runs a text-model runtime against tiny generated model files and checks what it answers, which
 * folder it holds loaded and how often it verified files. The fixture builds each runtime around a
 * map of pinned files, a job gate and a hand-moved clock, so a test can change the pins, occupy
 * the gate or pass time from outside. A request first gets through the gate, then has its folder
 * checked against the pins if it has any, loads the model unless it is already loaded, and
 * generates. Tests that depend on the order of threads wait for a visible state, such as one
 * waiter at the gate, before they take the next step. Log lines are collected through a
 * process-wide Qt message handler.
 */
#include "pellumar/runtime/textmodel/VornPolishRuntime.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/runtime/textmodel/VornPolishTextModelRunner.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"

namespace pellumar {
namespace vornpolishruntimetest {

using testing::TinyQwen3Shape;

// A boot-time clock that moves only when the test moves it. A sleep ends once the clock has passed
// its end, or at once when stopped, or at once when the clock moved since the sleeping thread last
// read it (its length was worked out from a time that has passed; the sleeper looks again).
class ManualClock final : public ContinuousClock {
 public:
  std::int64_t nowNanoseconds() const override {
    std::lock_guard guard(mutex_);
    // Notes, for the calling thread alone, which move of the clock this reading belongs to.
    // sleepFor compares against it, so a thread should read the time and then sleep on the same
    // thread.
    lastSeenMove() = moves_;
    return now_;
  }
  // Returns true when the time is reached or the clock had already moved, and false when the stop
  // comes before the end. True therefore does not prove that the full length has passed: the
  // caller has to read the clock again and decide whether to sleep once more.
  bool sleepFor(double seconds, std::stop_token cancellation) const override {
    std::unique_lock guard(mutex_);
    // Without this check a move between reading and sleeping would be lost. A thread reads 0 s and
    // plans to sleep 30 s; the test advances 29 s before the sleep begins; the end would then
    // become 29 + 30 = 59 s instead of 30 s, and the test would wait for a wake-up that does not
    // come.
    if (lastSeenMove() != moves_) return true;
    const std::int64_t end = now_ + static_cast<std::int64_t>(seconds * 1e9);
    // The predicate is tested under the mutex after each wake-up, so an advance that falls short
    // of the end puts the thread back to waiting. An advance to exactly the end is enough: a 2 s
    // sleep from 0 ends at 2,000,000,000 ns because the comparison is >=.
    return moved_.wait(guard, cancellation, [&] { return now_ >= end; });
  }
  void advance(double seconds) {
    {
      std::lock_guard guard(mutex_);
      now_ += static_cast<std::int64_t>(seconds * 1e9);
      // Changes together with the time under one lock, so a reader can't pair a new time with an
      // old move count.
      ++moves_;
    }
    // Wakes all sleepers, since each has its own end to compare; the lock is released first so
    // they can take it straight away.
    moved_.notify_all();
  }

 private:
  // Kept per thread, because several threads may sleep on one clock and each must be judged by its
  // own last reading. It starts at 0, like moves_, so a thread that has not read the clock yet can
  // still sleep on one that has not moved.
  static std::uint64_t& lastSeenMove() {
    thread_local std::uint64_t seen = 0;
    return seen;
  }
  // Mutable because reading the time and sleeping are const in the interface but still have to
  // lock and wait.
  mutable std::mutex mutex_;
  mutable std::condition_variable_any moved_;
  std::int64_t now_ = 0;
  std::uint64_t moves_ = 0;
};

// The runtime's log lines, as the category "com.pellumar.app.VornPolish" wrote them.
class LogLines {
 public:
  // Empties the list left by an earlier test, then puts its own handler in place. The list and the
  // handler are shared by the whole process, so only one LogLines may live at a time. Tests
  // declare it before the runtime: it then sees the runtime's first line, and as locals are
  // destroyed in reverse order it is still installed while the runtime shuts down.
  LogLines() {
    std::lock_guard guard(mutex());
    lines().clear();
    previous_ = qInstallMessageHandler(&LogLines::record);
  }
  // Hands logging back to whichever handler was active before; the collected lines stay until the
  // next LogLines clears them.
  ~LogLines() { qInstallMessageHandler(previous_); }
  // Returns a copy made under the lock, so a test can search it while the runtime's threads go on
  // logging.
  static QStringList all() {
    std::lock_guard guard(mutex());
    return lines();
  }

 private:
  // Static because Qt takes a plain function pointer, which is also why the lines live in static
  // storage. It may be called from any thread that logs. Messages of other categories are dropped,
  // not passed on to the previous handler.
  static void record(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) != QLatin1String("com.pellumar.app.VornPolish")) return;
    std::lock_guard guard(mutex());
    lines() << message;
  }
  static std::mutex& mutex() {
    static std::mutex shared;
    return shared;
  }
  static QStringList& lines() {
    static QStringList shared;
    return shared;
  }
  QtMessageHandler previous_;
};

// Gives the digest as lowercase hex, or an empty string if the file can't be opened. The device is
// read to its end by the hash itself.
QString sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return QString::fromLatin1(hash.result().toHex());
}

// Describes the file as it is on disk at this moment, so the order matters to callers: pin first,
// then alter the file, and the pin no longer matches. The name stays relative to the folder, for
// example "adapters/lora.gguf".
ModelArtifactVerifier::BundleFile pinnedFile(const QString& folder, const QString& name) {
  const QString path = QDir(folder).filePath(name);
  return {name, sha256Of(path), QFileInfo(path).size()};
}

// The model folders are written once per suite and shared by its tests, so a test that wants to
// damage a file works on a copy in a directory of its own. The pins, the gate and the clock are
// members and start afresh for each test.
class VornPolishRuntimeTest : public ::testing::Test {
 protected:
  // Inherited by the parameterised fixtures below, which are suites of their own to GoogleTest, so
  // the files are written again for each of them. An ASSERT here only leaves this function.
  static void SetUpTestSuite() {
    models_ = new QTemporaryDir();
    const QDir root(models_->path());
    for (const char* name : {"tiny-polish", "other-polish", "adapted-polish", "broken-adapter", "slow-polish", "unpinned"}) {
      // Creates the model folder and its "adapters" folder in one go; the later writes and copies
      // need both to exist. In folders such as "tiny-polish" the inner one stays empty, and the
      // model loads without an adapter.
      ASSERT_TRUE(root.mkpath(QString::fromLatin1(name) + QStringLiteral("/adapters")));
    }
    auto tiny = testing::writeTinyQwen3Model(root.filePath("tiny-polish/model.gguf"));
    ASSERT_TRUE(tiny) << tiny.error().toStdString();
    TinyQwen3Shape other;
    // Another seed gives other weights in the same shape, which lets a test tell the two models
    // apart by their answers to one prompt.
    other.seed = 7;
    ASSERT_TRUE(testing::writeTinyQwen3Model(root.filePath("other-polish/model.gguf"), other));
    // Byte-for-byte copies of the tiny model, so a different answer from "adapted-polish" can come
    // only from its adapter.
    for (const char* name : {"adapted-polish", "broken-adapter", "unpinned"}) {
      ASSERT_TRUE(QFile::copy(root.filePath("tiny-polish/model.gguf"), root.filePath(QString::fromLatin1(name) + "/model.gguf")));
    }
    auto adapter = testing::writeTinyQwen3Adapter(root.filePath("adapted-polish/adapters/lora.gguf"));
    ASSERT_TRUE(adapter) << adapter.error().toStdString();
    QFile broken(root.filePath("broken-adapter/adapters/lora.gguf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Plain text in place of a GGUF file. The catalogue pins these very bytes, so the folder
    // passes its integrity check and the failure comes later, when the adapter is loaded.
    broken.write("not an adapter at all");
    broken.close();
    // Wide and deep enough that a long answer takes far longer than any deadline here.
    TinyQwen3Shape slow;
    // The numbers have to fit each other: 8 heads of width 64 make up the model width of 512, and
    // the 8 heads divide evenly over 4 key/value heads, two to each.
    slow.width = 512;
    slow.layers = 8;
    slow.heads = 8;
    slow.keyValueHeads = 4;
    slow.headWidth = 64;
    slow.feedForwardWidth = 1536;
    ASSERT_TRUE(testing::writeTinyQwen3Model(root.filePath("slow-polish/model.gguf"), slow));
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir removes the files too. The pointer is cleared so that nothing
    // keeps pointing at the deleted object until the next suite sets it.
    delete models_;
    models_ = nullptr;
  }

  // Requests and expectations both build their paths here, so a loaded directory can be compared
  // as a plain string.
  static QString folder(const char* name) { return QDir(models_->path()).filePath(QString::fromLatin1(name)); }

  // The test catalogue: every folder but "unpinned" is pinned to its files as they are now.
  static std::map<QString, std::vector<ModelArtifactVerifier::BundleFile>> catalogue() {
    std::map<QString, std::vector<ModelArtifactVerifier::BundleFile>> pinned;
    for (const char* name : {"tiny-polish", "other-polish", "slow-polish"}) {
      pinned[QString::fromLatin1(name)] = {pinnedFile(folder(name), "model.gguf")};
    }
    // These folders pin two files each, so the adapter is covered by the check as well as the
    // model.
    for (const char* name : {"adapted-polish", "broken-adapter"}) {
      pinned[QString::fromLatin1(name)] = {pinnedFile(folder(name), "model.gguf"),
                                           pinnedFile(folder(name), "adapters/lora.gguf")};
    }
    return pinned;
  }

  // Gives a runtime that shares the test's gate and clock. Without a verification cache nothing is
  // carried over from another runtime. The mode decides how long an idle model stays loaded.
  std::unique_ptr<VornPolishRuntime> makeRuntime(MemoryMode mode = MemoryMode::fastest,
                                                 std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications = {}) {
    VornPolishRuntimeSettings settings{.threadCount = 2, .verifications = std::move(verifications)};
    // Captures the shared pointer, not a copy of the map, so a pin that a test adds through
    // pinned_ is found. The key is the folder's own name, such as "changed-polish", wherever the
    // folder lies. No entry gives nullopt, and the folder is then loaded without a check.
    settings.pinnedFiles = [pinned = pinned_](const QString& name) {
      const auto found = pinned->find(name);
      return found == pinned->end() ? std::nullopt
                                    : std::optional<std::vector<ModelArtifactVerifier::BundleFile>>(found->second);
    };
    settings.memoryMode = [mode] { return mode; };
    return std::make_unique<VornPolishRuntime>(std::move(settings), gate_, clock_);
  }

  // Text and instructions are the same for all requests; only the folder, the token limit and the
  // grammar vary. That is what makes answers from two folders comparable.
  static VornPolishRequest request(const QString& directory, int tokens, std::optional<QString> grammar = std::nullopt) {
    return {QStringLiteral("so um the meeting is at three"), directory, tokens, QStringLiteral("Clean up the dictation."),
            std::move(grammar)};
  }

  // A runner of the folder `installed` (none: not installed) over `runtime`.
  static VornPolishTextModelRunner runnerOf(std::optional<QString> installed, std::shared_ptr<VornPolishRuntime> runtime) {
    VornPolishTextModelRunnerSettings settings{.prewarmInstructions = QStringLiteral("Clean up the dictation.")};
    // The folder is captured by value, so what the runner takes for installed stays fixed for its
    // whole life.
    settings.installedFolder = [installed] { return installed; };
    return VornPolishTextModelRunner(std::move(settings), std::move(runtime));
  }

  // Built from the files anew for each test, after the suite's set-up has written them. Pins added
  // by one test are therefore gone in the next.
  std::shared_ptr<std::map<QString, std::vector<ModelArtifactVerifier::BundleFile>>> pinned_ =
      std::make_shared<std::map<QString, std::vector<ModelArtifactVerifier::BundleFile>>>(catalogue());
  std::shared_ptr<ModelJobGate> gate_ = std::make_shared<ModelJobGate>();
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  static QTemporaryDir* models_;
};
QTemporaryDir* VornPolishRuntimeTest::models_ = nullptr;

struct ReasoningCase {
  // Becomes part of the test's name, so it has to be unique within the list and made of letters
  // and digits.
  const char* name;
  QString answer;
  QString stripped;
  bool unclosed;
};

class StripReasoningTest : public ::testing::TestWithParam<ReasoningCase> {};

TEST_P(StripReasoningTest, KeepsTheAnswerAroundTheBlock) {
  EXPECT_EQ(VornPolishRuntime::stripReasoning(GetParam().answer), GetParam().stripped);
  EXPECT_EQ(VornPolishRuntime::hasUnclosedReasoning(GetParam().answer), GetParam().unclosed);
}

// Only the block itself is cut out and only the ends are trimmed: "Note: <think>hm</think> meet at
// three" keeps the space from either side and so has two in the middle. With two blocks the search
// stops after the first, and "<think>a</think>b<think>c</think>d" becomes "b<think>c</think>d". An
// opening tag without its closing tag counts as unclosed even when text before it survives.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripReasoningTest,
    ::testing::Values(
        ReasoningCase{"aClosedBlockFirst", "<think>\nthe user wants commas\n</think>\n\nMeet at three, please. ",
                      "Meet at three, please.", false},
        ReasoningCase{"textBeforeTheBlockStays", "Note: <think>hm</think> meet at three", "Note:  meet at three", false},
        ReasoningCase{"anUnclosedBlockTakesTheRest", "Meet at three. <think>and then", "Meet at three.", true},
        ReasoningCase{"anAnswerThatIsAllUnclosedBlock", "<think>the user wants", "", true},
        ReasoningCase{"noBlockIsOnlyTrimmed", "\n  Meet at three.\t\n", "Meet at three.", false},
        ReasoningCase{"aClosingTagAloneIsText", "Meet </think> at three", "Meet </think> at three", false},
        ReasoningCase{"theTagIsCaseSensitive", "<THINK>x</THINK> y", "<THINK>x</THINK> y", false},
        ReasoningCase{"onlyTheFirstBlockGoes", "<think>a</think>b<think>c</think>d", "b<think>c</think>d", false}),
    [](const ::testing::TestParamInfo<ReasoningCase>& info) { return info.param.name; });

TEST_F(VornPolishRuntimeTest, AnswersWithinItsDeadlineAndKeepsTheModelForTheNextRequest) {
  auto runtime = makeRuntime();
  std::stop_source deadline;
  std::promise<void> answered;
  // The list structuring's 2 s: the tiny model answers far within it.
  auto timer = std::async(std::launch::async, [&deadline, done = answered.get_future()] {
    // Stops the request only if the promise is still unset after 2 s of real time; otherwise the
    // thread simply ends.
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::timeout) deadline.request_stop();
  });
  auto answer = runtime->respond(request(folder("tiny-polish"), 16), deadline.get_token());
  // Must come before timer.get(), and before any assertion that could leave the test, or the timer
  // thread would sit out its full 2 s and then ask for a stop.
  answered.set_value();
  timer.get();
  ASSERT_TRUE(answer) << VornPolishErrors::description(answer.error()).toStdString();
  EXPECT_FALSE(answer->isEmpty());
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));
  auto again = runtime->respond(request(folder("tiny-polish"), 16), {});
  ASSERT_TRUE(again);
  // The same prompt to the same model gives the same text. The tests that compare two folders by
  // their answers rest on this.
  EXPECT_EQ(*again, *answer);
  // Loaded once, so checked once.
  EXPECT_EQ(runtime->verificationCount(), 1);
  EXPECT_FALSE(gate_->isBusy());
}

// The caller's 2 s deadline passes while a long answer runs: it hears the cancellation at once, the
// generation stops within a token, and the job waiting behind it is answered. The deadline counts on
// the test's clock, moved on once the second job waits.
TEST_F(VornPolishRuntimeTest, ATwoSecondDeadlineCancelsTheSlowRequestAndFreesTheGate) {
  auto runtime = makeRuntime();
  std::stop_source deadline;
  DeadlineTimer deadlines(QStringLiteral("com.pellumar.app.vornPolishTest-deadline"), clock_);
  deadlines.schedule(2.0, {}, [&deadline] { deadline.request_stop(); });
  auto slow = std::async(std::launch::async, [&] { return runtime->respond(request(folder("slow-polish"), 4000), deadline.get_token()); });
  // Once the slow folder shows as loaded, its request has passed the gate and the next one has to
  // queue. The wait is long because loading the larger file takes real time.
  ASSERT_TRUE(testing::waitUntil([&] { return runtime->loadedDirectory() == folder("slow-polish"); }, 60000));
  auto waiting = std::async(std::launch::async, [&] { return runtime->respond(request(folder("tiny-polish"), 8), {}); });
  // The second request must be in the queue before the clock moves; otherwise the test would not
  // show that the cancelled job lets a waiting one in.
  ASSERT_TRUE(testing::waitUntil([&] { return gate_->waiterCount() == 1; }, 10000));
  // Exactly the scheduled length, which is enough because the clock's sleep ends at its end time
  // and not after it.
  clock_->advance(2.0);
  auto cancelled = slow.get();
  ASSERT_FALSE(cancelled);
  EXPECT_TRUE(std::holds_alternative<CancellationError>(cancelled.error()));
  auto answer = waiting.get();
  ASSERT_TRUE(answer) << VornPolishErrors::description(answer.error()).toStdString();
  // Eight tokens at one byte each. A full answer shows that the first caller's stop did not reach
  // this request.
  EXPECT_EQ(answer->toUtf8().size(), 8);
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));
}

TEST_F(VornPolishRuntimeTest, ARequestForAnotherFolderReplacesTheLoadedModel) {
  auto runtime = makeRuntime();
  auto first = runtime->respond(request(folder("tiny-polish"), 12), {});
  auto second = runtime->respond(request(folder("other-polish"), 12), {});
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(runtime->loadedDirectory(), folder("other-polish"));
  // One check for each of the two loads.
  EXPECT_EQ(runtime->verificationCount(), 2);
}

struct IdleCase {
  const char* name;
  MemoryMode mode;
  double seconds;
};

// Adds the parameter through WithParamInterface because the base fixture already derives from
// ::testing::Test; TestWithParam would bring in a second copy of it.
class VornPolishIdleUnloadTest : public VornPolishRuntimeTest, public ::testing::WithParamInterface<IdleCase> {};

// For the 30 s case: the first request runs at 0 s and the second at 29 s, which moves the end of
// the idle time from 30 s to 59 s. At 58 s the model must still be there, and at 59 s it goes.
TEST_P(VornPolishIdleUnloadTest, UnloadsOnceIdleForTheMemoryModesTimeAndVerifiesAgainOnReload) {
  LogLines log;
  auto runtime = makeRuntime(GetParam().mode);
  ASSERT_TRUE(runtime->respond(request(folder("tiny-polish"), 4), {}));
  clock_->advance(GetParam().seconds - 1);
  // One second early the model is still there, also for a request that comes now.
  ASSERT_TRUE(runtime->respond(request(folder("tiny-polish"), 4), {}));
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));
  // That request started the idle time afresh.
  clock_->advance(GetParam().seconds - 1);
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));
  clock_->advance(1);
  // The unload runs on another thread after the clock has moved, so its effect has to be waited
  // for.
  ASSERT_TRUE(testing::waitUntil([&] { return !runtime->loadedDirectory(); }, 10000));
  // Waited for separately, as the line may be written a moment after the directory is cleared.
  EXPECT_TRUE(testing::waitUntil([&] { return LogLines::all().filter("VornPolishUnloaded").size() == 1; }, 10000));
  // Still one, although two requests were answered: the second used the model already in memory.
  EXPECT_EQ(runtime->verificationCount(), 1);
  ASSERT_TRUE(runtime->respond(request(folder("tiny-polish"), 4), {}));
  EXPECT_EQ(runtime->verificationCount(), 2);
  // The filter looks for a substring, case-sensitively, so "VornPolishUnloaded" is not counted
  // among the load lines.
  EXPECT_EQ(LogLines::all().filter("VornPolishLoad").size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, VornPolishIdleUnloadTest,
                         ::testing::Values(IdleCase{"balancedAfterThirtySeconds", MemoryMode::balanced, 30},
                                           IdleCase{"lowestNoSoonerThanFifteen", MemoryMode::lowest, 15},
                                           IdleCase{"fastestAfterFiveMinutes", MemoryMode::fastest, 300}),
                         [](const ::testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

// A model file changed after it was pinned: refused by its check before anything loads, and logged.
TEST_F(VornPolishRuntimeTest, AChangedByteFailsTheIntegrityCheckBeforeLoading) {
  QTemporaryDir copy;
  const QString changed = QDir(copy.path()).filePath("changed-polish");
  ASSERT_TRUE(QDir().mkpath(changed));
  const QString model = QDir(changed).filePath("model.gguf");
  ASSERT_TRUE(QFile::copy(QDir(folder("tiny-polish")).filePath("model.gguf"), model));
  (*pinned_)["changed-polish"] = {pinnedFile(changed, "model.gguf")};
  QFile file(model);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // peek leaves the position where it is, so putChar overwrites the byte just read and the file
  // keeps its length. XOR with a value other than zero changes any byte, for example 0x00 to 0x5a,
  // so the digest is sure to differ while the pinned size still matches.
  file.seek(file.size() - 3);
  const char last = file.peek(1).at(0);
  ASSERT_TRUE(file.putChar(char(last ^ 0x5a)));
  file.close();

  LogLines log;
  auto runtime = makeRuntime();
  auto answer = runtime->respond(request(changed, 8), {});
  ASSERT_FALSE(answer);
  const QString integrity = QStringLiteral("The installed model failed integrity verification. Download it again in Models.");
  EXPECT_EQ(VornPolishErrors::description(answer.error()), integrity);
  EXPECT_EQ(VornPolishErrors::asLocalIntelligenceError(answer.error()),
            LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady));
  EXPECT_FALSE(runtime->loadedDirectory());
  // Compares the whole list: the failure is logged once, and no load line stands beside it.
  EXPECT_EQ(LogLines::all(), QStringList{"VornPolish model load failed: " + integrity});
}

// A model verified at one start is taken on the record's word at the next (the record names it);
// rewritten since, behind its old modification time and at its size, it is read again and refused.
TEST_F(VornPolishRuntimeTest, AModelVerifiedAtOneStartIsCheckedAgainOnlyOnceItChanged) {
  QTemporaryDir copy;
  const QString kept = QDir(copy.path()).filePath("kept-polish");
  ASSERT_TRUE(QDir().mkpath(kept));
  const QString model = QDir(kept).filePath("model.gguf");
  ASSERT_TRUE(QFile::copy(QDir(folder("tiny-polish")).filePath("model.gguf"), model));
  (*pinned_)["kept-polish"] = {pinnedFile(kept, "model.gguf")};
  const QString recordPath = QDir(copy.path()).filePath("support/ModelVerifications.json");
  // Makes a new cache over the same record file. Whatever one block knows of the block before must
  // have gone through the disk, as it would between two starts of a program.
  const auto nextStart = [&] {
    return std::make_shared<VerifiedModelCatalog::VerificationCache>(
        std::make_shared<VerifiedModelCatalog::VerificationRecord>(recordPath));
  };
  {
    // The inner scope ends the runtime and its cache before the record is opened and before the
    // next start reads it.
    auto runtime = makeRuntime(MemoryMode::fastest, nextStart());
    ASSERT_TRUE(runtime->respond(request(kept, 4), {}));
  }
  QFile record(recordPath);
  ASSERT_TRUE(record.open(QIODevice::ReadOnly));
  EXPECT_TRUE(record.readAll().contains(QFileInfo(model).absoluteFilePath().toUtf8())) << "the verdict is kept";
  record.close();
  {
    auto runtime = makeRuntime(MemoryMode::fastest, nextStart());
    ASSERT_TRUE(runtime->respond(request(kept, 4), {}));
  }

  const auto name = QFile::encodeName(model).toStdString();
  // Kept so that it can be put back after the file is rewritten, which leaves the modification
  // time no sign of the change.
  const auto stamp = std::filesystem::last_write_time(name);
  const auto before = FileDigest::attributes(model);
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        QFile file(model);
        if (!file.open(QIODevice::ReadWrite)) return false;
        file.seek(file.size() - 3);
        const char last = file.peek(1).at(0);
        file.putChar(char(last ^ 0x5a));
        // Closing writes out what QFile has buffered, which sets the modification time once more,
        // so it must come before the old time is restored.
        file.close();
        std::filesystem::last_write_time(name, stamp);
        const auto now = FileDigest::attributes(model);
        return before && now && now->changedAtNanoseconds != before->changedAtNanoseconds;
      },
      5000));
  auto runtime = makeRuntime(MemoryMode::fastest, nextStart());
  auto answer = runtime->respond(request(kept, 4), {});
  ASSERT_FALSE(answer);
  EXPECT_EQ(VornPolishErrors::description(answer.error()),
            QStringLiteral("The installed model failed integrity verification. Download it again in Models."));
  EXPECT_FALSE(runtime->loadedDirectory());
}

TEST_F(VornPolishRuntimeTest, AFolderOfNoPinnedModelLoadsUnchecked) {
  auto runtime = makeRuntime();
  auto answer = runtime->respond(request(folder("unpinned"), 6), {});
  ASSERT_TRUE(answer);
  EXPECT_EQ(runtime->verificationCount(), 0);
  EXPECT_EQ(runtime->loadedDirectory(), folder("unpinned"));
}

// The adapter under "adapters/" is applied to the loaded model: the same base model answers the
// same prompt otherwise with it.
TEST_F(VornPolishRuntimeTest, AFolderWithAnAdapterAnswersThroughIt) {
  auto runtime = makeRuntime();
  auto bare = runtime->respond(request(folder("tiny-polish"), 24), {});
  auto adapted = runtime->respond(request(folder("adapted-polish"), 24), {});
  ASSERT_TRUE(bare);
  ASSERT_TRUE(adapted) << VornPolishErrors::description(adapted.error()).toStdString();
  // Both folders hold the same base model and get the same prompt, so equal answers would mean
  // that the adapter had no effect.
  EXPECT_NE(*bare, *adapted);
  EXPECT_EQ(adapted->toUtf8().size(), 24);
}

// The folder's files match their pins, so the request gets past the check and fails only when the
// adapter is read. The model loaded before must survive that and stay the loaded one.
TEST_F(VornPolishRuntimeTest, AnAdapterThatCannotLoadFailsTheLoadAndKeepsTheModelBefore) {
  LogLines log;
  auto runtime = makeRuntime();
  ASSERT_TRUE(runtime->respond(request(folder("tiny-polish"), 4), {}));
  auto answer = runtime->respond(request(folder("broken-adapter"), 4), {});
  ASSERT_FALSE(answer);
  EXPECT_TRUE(std::holds_alternative<VornPolishLoadFailure>(answer.error()));
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));
  // Matches the beginning of the message only, so any detail that follows it is free to vary.
  EXPECT_EQ(LogLines::all().filter("VornPolish model load failed: llama.cpp could not load the adapter file").size(), 1);
}

TEST_F(VornPolishRuntimeTest, PrewarmLoadsAndUnloadWaitsForTheGate) {
  auto runtime = makeRuntime();
  // Returns after the model is loaded, so the next line can check it without waiting.
  runtime->prewarm(folder("tiny-polish"), QStringLiteral("Clean up the dictation."));
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));
  std::optional<ModelJobGate::Admission> held = gate_->acquire({});
  auto unloading = std::async(std::launch::async, [&] { runtime->unloadExclusively(); });
  // With the test holding the gate, one waiter means that the unload has reached the gate and is
  // blocked there. Only then does it mean anything that the model is still loaded.
  ASSERT_TRUE(testing::waitUntil([&] { return gate_->waiterCount() == 1; }, 10000));
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));
  // Destroying the admission releases the gate and lets the unload go on.
  held.reset();
  unloading.get();
  EXPECT_FALSE(runtime->loadedDirectory());
  // Nothing loaded: unloading again is nothing at all.
  runtime->unloadExclusively();
  EXPECT_FALSE(runtime->loadedDirectory());
}

// The enhancement model's architecture, Qwen3.5 (recurrent layers between full-attention ones),
// generated the same way: it loads, answers and unloads through the same runtime.
TEST_F(VornPolishRuntimeTest, AGeneratedQwen35ModelAnswersAndUnloads) {
  // Declared before the runtime and so destroyed after it: the model file is still there when the
  // runtime goes.
  QTemporaryDir root;
  // This local hides the fixture's folder() function for the rest of the test.
  const QString folder = QDir(root.path()).filePath("qwen35-enhance");
  ASSERT_TRUE(QDir().mkpath(folder));
  TinyQwen3Shape shape;
  shape.architecture = testing::TinyQwen3Architecture::qwen35;
  auto written = testing::writeTinyQwen3Model(QDir(folder).filePath("model.gguf"), shape);
  ASSERT_TRUE(written) << written.error().toStdString();
  (*pinned_)["qwen35-enhance"] = {pinnedFile(folder, "model.gguf")};
  auto runtime = makeRuntime();
  auto answer = runtime->respond(request(folder, 8), {});
  ASSERT_TRUE(answer) << VornPolishErrors::description(answer.error()).toStdString();
  EXPECT_EQ(answer->toUtf8().size(), 8);
  EXPECT_EQ(runtime->loadedDirectory(), folder);
  runtime->unloadExclusively();
  EXPECT_FALSE(runtime->loadedDirectory());
}

// The generated model never ends an answer early and writes a byte a token, so the answer's length
// in bytes is the number of tokens generated; held to characters that are no space, the answer
// loses nothing to the runtime's trimming. Every such answer stopped at the limit, not at an end of
// its own: the runtime says it was cut off, and a text-model role takes it as no answer.
TEST_F(VornPolishRuntimeTest, AnswersUpToTheTokenLimitAndSaysTheAnswerWasCutOff) {
  auto runtime = makeRuntime();
  for (int limit : {1, 7, 40}) {
    // The range from ! to ~ covers ASCII 33 to 126 and so leaves out the space, which is 32. The +
    // sets no upper length, so nothing but the limit can end the answer: a limit of 7 gives 7
    // bytes.
    auto answer = runtime->respondDetailed(request(folder("tiny-polish"), limit, QStringLiteral("root ::= [!-~]+")), {});
    ASSERT_TRUE(answer) << limit;
    EXPECT_EQ(answer->text.toUtf8().size(), limit) << answer->text.toStdString();
    EXPECT_TRUE(answer->reachedTokenLimit) << limit;
  }
  // Moves the runtime into the runner, so the local pointer is null from here on.
  const VornPolishTextModelRunner runner = runnerOf(folder("tiny-polish"), std::move(runtime));
  const auto cut = runner.generate({QString(), QStringLiteral("hello"), 7, QStringLiteral("root ::= [!-~]+")}, {});
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error(), LocalIntelligenceError::cutOff());
}

// A grammar the answer completes ends it: before the limit, and also exactly at it, the answer is
// whole.
TEST_F(VornPolishRuntimeTest, AnAnswerThatEndsByTheLimitIsWhole) {
  auto runtime = makeRuntime();
  // The grammar is complete after three characters. With a limit of 40 the answer ends early; with
  // a limit of 3 the last permitted token is also the one that completes it, and that must not
  // count as cut off.
  for (int limit : {40, 3}) {
    auto answer = runtime->respondDetailed(
        request(folder("tiny-polish"), limit, QStringLiteral("root ::= [!-~] [!-~] [!-~]")), {});
    ASSERT_TRUE(answer) << limit;
    EXPECT_EQ(answer->text.toUtf8().size(), 3) << answer->text.toStdString();
    EXPECT_FALSE(answer->reachedTokenLimit) << limit;
  }
}

TEST_F(VornPolishRuntimeTest, ARequestStoppedBeforeItStartsLoadsNothing) {
  auto runtime = makeRuntime();
  std::stop_source stop;
  // The stop is requested before the call, so the runtime has to notice it before it checks or
  // loads the folder.
  stop.request_stop();
  auto answer = runtime->respond(request(folder("tiny-polish"), 8), stop.get_token());
  ASSERT_FALSE(answer);
  EXPECT_TRUE(std::holds_alternative<CancellationError>(answer.error()));
  EXPECT_FALSE(runtime->loadedDirectory());
  EXPECT_EQ(runtime->verificationCount(), 0);
  EXPECT_FALSE(gate_->isBusy());
}

// Another model job holds the gate: a caller that gives up while it waits hears so at once and
// leaves the queue, and its folder is never checked nor loaded.
TEST_F(VornPolishRuntimeTest, ACallerThatGivesUpAtTheGateLoadsNothing) {
  auto runtime = makeRuntime();
  std::optional<ModelJobGate::Admission> held = gate_->acquire({});
  ASSERT_TRUE(held);
  std::stop_source stop;
  auto waiting = std::async(std::launch::async, [&] { return runtime->respond(request(folder("tiny-polish"), 8), stop.get_token()); });
  ASSERT_TRUE(testing::waitUntil([&] { return gate_->waiterCount() == 1; }, 10000));
  stop.request_stop();
  // Comes back although the test still holds the gate, so the caller was not made to wait for its
  // turn.
  auto answer = waiting.get();
  ASSERT_FALSE(answer);
  EXPECT_TRUE(std::holds_alternative<CancellationError>(answer.error()));
  held.reset();
  // Once the gate is let go, the abandoned request must neither remain in the queue nor take the
  // gate after all.
  EXPECT_TRUE(testing::waitUntil([&] { return gate_->waiterCount() == 0 && !gate_->isBusy(); }, 10000));
  EXPECT_FALSE(runtime->loadedDirectory());
  EXPECT_EQ(runtime->verificationCount(), 0);
}

TEST_F(VornPolishRuntimeTest, AGrammarBindsTheAnswerToItsRecord) {
  auto runtime = makeRuntime();
  // Admits {"text": "..."} with 1 to 24 lowercase letters or spaces inside. The longest answer is
  // 10 + 24 + 2 = 36 characters, at a byte a token well below the limit of 64, so the closing
  // quote and brace fit and the text parses as JSON.
  const QString grammar = QStringLiteral(R"(root ::= "{\"text\": \"" [a-z ]{1,24} "\"}")");
  auto answer = runtime->respond(request(folder("tiny-polish"), 64, grammar), {});
  ASSERT_TRUE(answer) << VornPolishErrors::description(answer.error()).toStdString();
  QJsonParseError error;
  const QJsonDocument record = QJsonDocument::fromJson(answer->toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << answer->toStdString();
  ASSERT_TRUE(record.isObject());
  EXPECT_EQ(record.object().keys(), QStringList{QStringLiteral("text")});
  // At least one character is demanded by the grammar. Even a lone space would pass, as trimming
  // the answer does not reach inside the quotes.
  EXPECT_FALSE(record.object().value(QStringLiteral("text")).toString().isEmpty());
}

struct BrokenModelCase {
  const char* name;
  // Writes the folder's broken model file; answers whether it could.
  bool (*write)(const QString& model, const QString& whole);
  // Whether the failure names the model file (else the folder, which holds none).
  bool namesTheFile;
};

class VornPolishBrokenModelTest : public VornPolishRuntimeTest, public ::testing::WithParamInterface<BrokenModelCase> {};

// A folder of no pinned model whose GGUF llama.cpp cannot read: the failure says which file, the
// model asked before stays loaded, and once a good file is put in its place the next request loads it.
TEST_P(VornPolishBrokenModelTest, FailsClearlyAndLoadsOnceAGoodFileReplacesIt) {
  QTemporaryDir root;
  // This name has no pin, so the file goes unchecked to llama.cpp and the failure comes from
  // loading it, not from the integrity check.
  const QString broken = QDir(root.path()).filePath("broken-model");
  ASSERT_TRUE(QDir().mkpath(broken));
  const QString model = QDir(broken).filePath("model.gguf");
  const QString whole = QDir(folder("tiny-polish")).filePath("model.gguf");
  ASSERT_TRUE(GetParam().write(model, whole));

  LogLines log;
  auto runtime = makeRuntime();
  ASSERT_TRUE(runtime->respond(request(folder("tiny-polish"), 4), {}));
  auto answer = runtime->respond(request(broken, 8), {});
  ASSERT_FALSE(answer);
  ASSERT_TRUE(std::holds_alternative<VornPolishLoadFailure>(answer.error()));
  // The model's path begins with the folder's path, so a message that names the file would also
  // contain the folder; looking for the full path is the stricter test.
  EXPECT_TRUE(VornPolishErrors::description(answer.error()).contains(GetParam().namesTheFile ? model : broken))
      << VornPolishErrors::description(answer.error()).toStdString();
  EXPECT_EQ(VornPolishErrors::asLocalIntelligenceError(answer.error()),
            LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady));
  EXPECT_EQ(LogLines::all().filter("VornPolish model load failed:").size(), 1);
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));

  // QFile::copy does not overwrite, so the broken file has to go first. Where none was written,
  // the removal fails without harm and its result is not looked at.
  QFile::remove(model);
  ASSERT_TRUE(QFile::copy(whole, model));
  // The same runtime is asked again, which shows that it does not hold on to the earlier failure.
  auto again = runtime->respond(request(broken, 8), {});
  ASSERT_TRUE(again) << VornPolishErrors::description(again.error()).toStdString();
  EXPECT_EQ(again->toUtf8().size(), 8);
  EXPECT_EQ(runtime->loadedDirectory(), broken);
}

namespace brokenmodels {

// Creates the file or replaces its content. With no bytes to write, write returns 0, which equals
// the size, so an empty file counts as success as long as it could be opened.
bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
bool garbage(const QString& model, const QString&) { return writeBytes(model, QByteArray(4096, 'x')); }
// Keeps the first half of a good file: it starts as a proper GGUF file does, but the data runs out
// partway through.
bool truncated(const QString& model, const QString& whole) {
  QFile source(whole);
  return source.open(QIODevice::ReadOnly) && writeBytes(model, source.read(source.size() / 2));
}
bool empty(const QString& model, const QString&) { return writeBytes(model, {}); }
// Writes nothing and reports success, so the test goes on with a folder that has no model file;
// the failure then names the folder.
bool none(const QString&, const QString&) { return true; }

}  // namespace brokenmodels

INSTANTIATE_TEST_SUITE_P(Files, VornPolishBrokenModelTest,
                         ::testing::Values(BrokenModelCase{"garbage", brokenmodels::garbage, true},
                                           BrokenModelCase{"truncatedHalfway", brokenmodels::truncated, true},
                                           BrokenModelCase{"empty", brokenmodels::empty, true},
                                           BrokenModelCase{"missing", brokenmodels::none, false}),
                         [](const ::testing::TestParamInfo<BrokenModelCase>& info) { return info.param.name; });

// A runner of a folder that is not installed says so before any work: nothing is checked, loaded
// or warmed.
TEST_F(VornPolishRuntimeTest, ARunnerOfNoInstalledFolderIsUnavailableBeforeAnyWork) {
  // Declared as a shared_ptr, which takes over the unique_ptr from makeRuntime, so the test can
  // still look at the runtime that the runner uses.
  std::shared_ptr<VornPolishRuntime> runtime = makeRuntime();
  const VornPolishTextModelRunner runner = runnerOf(std::nullopt, runtime);
  EXPECT_EQ(runner.availability(), LocalIntelligenceAvailability::modelNotReady);
  auto answer = runner.generate({QStringLiteral("Clean up."), QStringLiteral("hello there"), 8, std::nullopt}, {});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady));
  runner.prewarm();
  EXPECT_FALSE(runtime->loadedDirectory());
  EXPECT_EQ(runtime->verificationCount(), 0);
  EXPECT_FALSE(gate_->isBusy());
}

TEST_F(VornPolishRuntimeTest, ARunnerOfAnInstalledFolderIsAvailableBeforeItLoadsAndPrewarmLoadsIt) {
  std::shared_ptr<VornPolishRuntime> runtime = makeRuntime();
  const VornPolishTextModelRunner runner = runnerOf(folder("tiny-polish"), runtime);
  // Answered from the installed folder alone, without loading, as the next check shows.
  EXPECT_EQ(runner.availability(), LocalIntelligenceAvailability::available);
  EXPECT_FALSE(runtime->loadedDirectory());
  runner.prewarm();
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));
}

TEST_F(VornPolishRuntimeTest, ARunnerTurnsAnAnswerOfNoTextIntoAnEmptyResponse) {
  std::shared_ptr<VornPolishRuntime> runtime = makeRuntime();
  const VornPolishTextModelRunner runner = runnerOf(folder("tiny-polish"), runtime);
  // Three ways to an answer without text: the grammar allows only the end, it allows one to three
  // spaces that trimming removes, or the limit is zero tokens. The last also has to come out as an
  // empty response and not as one that was cut off.
  struct Case {
    const char* name;
    int tokens;
    std::optional<QString> grammar;
  };
  const Case cases[] = {
      {"a grammar that admits only the end", 16, QStringLiteral(R"(root ::= "")")},
      {"a grammar that admits only spaces", 16, QStringLiteral(R"(root ::= " "{1,3})")},
      {"no tokens allowed", 0, std::nullopt},
  };
  for (const Case& each : cases) {
    auto answer = runner.generate({QStringLiteral("Clean up."), QStringLiteral("hello there"), each.tokens, each.grammar}, {});
    ASSERT_FALSE(answer) << each.name;
    EXPECT_EQ(answer.error(), LocalIntelligenceError::emptyResponse()) << each.name;
  }
  // The answers were the model's own: it loaded and stays.
  EXPECT_EQ(runtime->loadedDirectory(), folder("tiny-polish"));
}

}  // namespace vornpolishruntimetest
}  // namespace pellumar
