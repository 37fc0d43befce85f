/*
 * Runs LlamaTextModel on small generated model files and checks the answer or error it gives and
 * whether a model is in memory afterwards. The suite writes a quick model and a slow one once into
 * a shared folder, and the tests build their own runners over them, so the files are shared but
 * the load state is not. Tests of stopping and of gate sharing call generate on a second thread
 * and poll isLoaded to learn that the call is past the gate. Only the slow model leaves time to
 * act in the middle of a generation.
 */
#include "pellumar/runtime/textmodel/LlamaTextModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"
#include "textmodel/LlamaSession.h"

namespace pellumar {
namespace {

using testing::TinyQwen3Shape;

class LlamaTextModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir();
    auto tiny = testing::writeTinyQwen3Model(folder_->filePath("tiny.gguf"));
    ASSERT_TRUE(tiny) << tiny.error().toStdString();
    // Wide and deep enough that a long answer takes seconds: a stop lands mid-run.
    TinyQwen3Shape slow;
    slow.width = 512;
    slow.layers = 8;
    // The head sizes agree with the width: 8 heads of 64 make 512, and each of the 4 key-value
    // heads serves two of them.
    slow.heads = 8;
    slow.keyValueHeads = 4;
    slow.headWidth = 64;
    slow.feedForwardWidth = 1536;
    auto written = testing::writeTinyQwen3Model(folder_->filePath("slow.gguf"), slow);
    ASSERT_TRUE(written) << written.error().toStdString();
  }
  // Deleting the QTemporaryDir removes the model files too. Runners are local to their tests, so
  // none is left using them.
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // Builds a path without looking for the file, which the load failure test relies on for a name
  // that was never written.
  static QString path(const char* name) { return folder_->filePath(QString::fromLatin1(name)); }

  // The default gate is made anew on each call, so runners exclude one another only when a test
  // passes them the same gate. The 600 idle seconds keep unloading out of tests that are not about
  // it. A file of nullopt stands for no installed model.
  static std::unique_ptr<LlamaTextModel> runner(std::optional<QString> file,
                                                std::shared_ptr<MLXExclusive> gate = std::make_shared<MLXExclusive>(),
                                                double idleSeconds = 600) {
    LlamaTextModelSettings settings{.threadCount = 2, .idleUnloadSeconds = idleSeconds};
    // Captured by value, because the runner keeps this function after the parameter is gone.
    settings.installedModelFile = [file] { return file; };
    return std::make_unique<LlamaTextModel>(std::move(settings), std::move(gate),
                                            std::make_shared<platform::BootTimeClock>());
  }

  static TextGenerationRequest request(int tokens, std::optional<QString> grammar = std::nullopt) {
    return {QStringLiteral("Rewrite the dictation."), QStringLiteral("hello there"), tokens, std::move(grammar)};
  }

  static QTemporaryDir* folder_;
};
QTemporaryDir* LlamaTextModelTest::folder_ = nullptr;

// The generated model never ends an answer early and writes a byte a token, so the answer's
// length in bytes is the number of tokens generated.
TEST_F(LlamaTextModelTest, AnswersUpToTheTokenLimitAndNoFurther) {
  auto model = runner(path("tiny.gguf"));
  for (int limit : {1, 7, 40}) {
    auto answer = model->generate(request(limit), {});
    ASSERT_TRUE(answer) << limit;
    EXPECT_EQ(answer->toUtf8().size(), limit) << answer->toStdString();
  }
}

// The second answer comes from a model that is already loaded, so equality also shows that the
// first run leaves nothing behind that changes the next.
TEST_F(LlamaTextModelTest, GreedyAnswersRepeat) {
  auto model = runner(path("tiny.gguf"));
  auto first = model->generate(request(24), {});
  auto second = model->generate(request(24), {});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
}

TEST_F(LlamaTextModelTest, AStopEndsTheGenerationWithinATenthOfASecond) {
  auto model = runner(path("slow.gguf"));
  std::stop_source stop;
  // The model and the stop source are declared before the future, whose destructor waits for the
  // call. A failed assertion that returns early therefore cannot leave the thread with dangling
  // references.
  auto running = std::async(std::launch::async, [&] { return model->generate(request(3000), stop.get_token()); });
  // Loaded inside the call: from then on it decodes.
  ASSERT_TRUE(testing::waitUntil([&] { return model->isLoaded(); }, 60000));
  // Read before the stop is requested, so that the measured time covers the whole way from request
  // to return.
  const auto stopped = std::chrono::steady_clock::now();
  stop.request_stop();
  running.wait();
  const auto took = std::chrono::steady_clock::now() - stopped;
  auto answer = running.get();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), LocalIntelligenceError::timedOut());
  EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 100);
}

TEST_F(LlamaTextModelTest, AStopBeforeTheStartDoesNoWork) {
  auto model = runner(path("tiny.gguf"));
  std::stop_source stop;
  stop.request_stop();
  auto answer = model->generate(request(8), stop.get_token());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), LocalIntelligenceError::timedOut());
  // The error is the same as for a stop in mid-run; that nothing was loaded is what shows the stop
  // was noticed first.
  EXPECT_FALSE(model->isLoaded());
}

TEST_F(LlamaTextModelTest, TheGateAdmitsOneAtATime) {
  auto gate = std::make_shared<MLXExclusive>();
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<std::thread> callers;
  for (int caller = 0; caller < 4; ++caller) {
    callers.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        auto pass = gate->acquire({});
        ASSERT_TRUE(pass);
        const int now = ++inside;
        int seen = most.load();
        // Raises the maximum without losing another thread's update: a failed exchange reloads
        // seen, and the loop ends once seen is at least now. Two callers inside together would
        // leave 2 here.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Yields while the pass is still held, to give the other threads a chance to get in if the
        // gate let them.
        std::this_thread::yield();
        // Counted down before the pass is released at the end of the round; the other order could
        // count two callers although the gate held.
        --inside;
      }
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(most.load(), 1);
}

TEST_F(LlamaTextModelTest, AWaitingCallerStopsAtTheGate) {
  auto gate = std::make_shared<MLXExclusive>();
  auto model = runner(path("tiny.gguf"), gate);
  // Held to the end of the test, so the generation can return only through its stop, whether that
  // comes before or during the wait.
  auto held = gate->acquire({});
  ASSERT_TRUE(held);
  std::stop_source stop;
  auto waiting = std::async(std::launch::async, [&] { return model->generate(request(8), stop.get_token()); });
  stop.request_stop();
  auto answer = waiting.get();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), LocalIntelligenceError::timedOut());
  EXPECT_FALSE(model->isLoaded());
}

// Two runners of the same gate: the second waits for the first's generation to end before it
// even loads its model.
TEST_F(LlamaTextModelTest, RunnersSharingAGateGenerateOneAfterTheOther) {
  auto gate = std::make_shared<MLXExclusive>();
  auto first = runner(path("slow.gguf"), gate);
  auto second = runner(path("tiny.gguf"), gate);
  std::stop_source stopFirst;
  auto long_ = std::async(std::launch::async, [&] { return first->generate(request(3000), stopFirst.get_token()); });
  // The first runner must own the gate before the second starts, or the second could get in ahead
  // of it.
  ASSERT_TRUE(testing::waitUntil([&] { return first->isLoaded(); }, 60000));
  auto short_ = std::async(std::launch::async, [&] { return second->generate(request(8), {}); });
  // That something does not happen cannot be waited for, so the second runner gets a fixed spell
  // in which it could have loaded.
  testing::spinFor(300);
  EXPECT_FALSE(second->isLoaded());
  EXPECT_EQ(short_.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  stopFirst.request_stop();
  EXPECT_FALSE(long_.get());
  auto answer = short_.get();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->toUtf8().size(), 8);
}

TEST_F(LlamaTextModelTest, AGrammarBindsTheAnswerToItsRecord) {
  auto model = runner(path("tiny.gguf"));
  // The longest record is 10 bytes of opening, 24 letters or spaces and 2 bytes of closing, 36 in
  // all. At a byte a token it ends well within the limit of 64, so the JSON is not cut off.
  const QString grammar = QStringLiteral(R"(root ::= "{\"text\": \"" [a-z ]{1,24} "\"}")");
  auto answer = model->generate(request(64, grammar), {});
  ASSERT_TRUE(answer);
  QJsonParseError error;
  const QJsonDocument record = QJsonDocument::fromJson(answer->toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << answer->toStdString();
  ASSERT_TRUE(record.isObject());
  EXPECT_EQ(record.object().keys(), QStringList{QStringLiteral("text")});
  EXPECT_FALSE(record.object().value(QStringLiteral("text")).toString().isEmpty());
}

// An answer of nothing but spaces counts as no text, so callers get an error and not a blank
// string.
TEST_F(LlamaTextModelTest, NoTextIsAnEmptyResponse) {
  auto model = runner(path("tiny.gguf"));
  struct Case {
    const char* name;
    TextGenerationRequest request;
  };
  const Case cases[] = {
      {"a grammar that admits only the end", request(16, QStringLiteral(R"(root ::= "")"))},
      {"a grammar that admits only spaces", request(16, QStringLiteral(R"(root ::= " "{1,3})"))},
      {"no tokens allowed", request(0)},
  };
  for (const Case& each : cases) {
    auto answer = model->generate(each.request, {});
    ASSERT_FALSE(answer) << each.name;
    EXPECT_EQ(answer.error(), LocalIntelligenceError::emptyResponse()) << each.name;
  }
}

TEST_F(LlamaTextModelTest, UnloadsOnceIdleAndLoadsAgainOnUse) {
  auto model = runner(path("tiny.gguf"), std::make_shared<MLXExclusive>(), 0.2);
  ASSERT_TRUE(model->generate(request(4), {}));
  // The unload happens without a further call to the runner, so the test polls for it; the next
  // generate loads the model again by itself.
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isLoaded(); }, 10000));
  auto again = model->generate(request(4), {});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->toUtf8().size(), 4);
}

TEST_F(LlamaTextModelTest, PrewarmLoadsAheadOfUse) {
  auto model = runner(path("tiny.gguf"));
  model->prewarm();
  // Checked without waiting: the load is finished when prewarm returns.
  EXPECT_TRUE(model->isLoaded());
}

TEST_F(LlamaTextModelTest, NoInstalledModelIsUnavailableBeforeAnyWork) {
  auto model = runner(std::nullopt);
  EXPECT_EQ(model->availability(), LocalIntelligenceAvailability::modelNotReady);
  auto answer = model->generate(request(8), {});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady));
  // With no file to load, prewarm does nothing and reports nothing.
  model->prewarm();
  EXPECT_FALSE(model->isLoaded());
}

TEST_F(LlamaTextModelTest, AnInstalledModelIsAvailableBeforeItLoads) {
  auto model = runner(path("tiny.gguf"));
  EXPECT_EQ(model->availability(), LocalIntelligenceAvailability::available);
  EXPECT_FALSE(model->isLoaded());
}

TEST_F(LlamaTextModelTest, AFileThatDoesNotLoadIsAClearFailure) {
  QFile garbage(path("garbage.gguf"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  QFile whole(path("tiny.gguf"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QFile truncated(path("truncated.gguf"));
  ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
  // The first half is genuine, so this file fails for what it lacks and not for how it begins. The
  // shared model is only read, since other tests use it.
  truncated.write(whole.read(whole.size() / 2));
  truncated.close();
  QFile empty(path("empty.gguf"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();

  // The last two names are a file that does not exist and the folder itself.
  for (const char* name : {"garbage.gguf", "truncated.gguf", "empty.gguf", "missing.gguf", "."}) {
    auto model = runner(path(name));
    auto answer = model->generate(request(8), {});
    ASSERT_FALSE(answer) << name;
    EXPECT_EQ(answer.error(), LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady)) << name;
    // The error is the same one given when no model is installed; the path in loadFailure is what
    // tells a bad file apart.
    EXPECT_TRUE(model->loadFailure().contains(path(name))) << model->loadFailure().toStdString();
    EXPECT_EQ(model->availability(), LocalIntelligenceAvailability::modelNotReady) << name;
    EXPECT_FALSE(model->isLoaded()) << name;
  }
}

TEST_F(LlamaTextModelTest, QwenPromptsCloseTheThinkBlockBeforeTheAnswer) {
  auto session = LlamaSession::load(path("tiny.gguf"), 1);
  ASSERT_TRUE(session) << session.error().toStdString();
  struct Case {
    QString instructions;
    QString expected;
  };
  // Null instructions leave out the system turn altogether instead of writing an empty one. The
  // empty think block belongs to the prompt, so generation starts at the answer itself.
  const Case cases[] = {
      {QStringLiteral("Be brief."),
       QStringLiteral("<|im_start|>system\nBe brief.<|im_end|>\n<|im_start|>user\nhello<|im_end|>\n"
                      "<|im_start|>assistant\n<think>\n\n</think>\n\n")},
      {QString(), QStringLiteral("<|im_start|>user\nhello<|im_end|>\n<|im_start|>assistant\n<think>\n\n</think>\n\n")},
  };
  for (const Case& each : cases) {
    const TextGenerationRequest asked{each.instructions, QStringLiteral("hello"), 8, std::nullopt};
    EXPECT_EQ(QString::fromStdString((*session)->chatPrompt(asked)), each.expected);
  }
}

}  // namespace
}  // namespace pellumar
