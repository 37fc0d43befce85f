#include "pellumar/runtime/engine/whisper/WhisperNative.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include <QTemporaryDir>

#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/whisper/DecodeThreadWaits.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar {
namespace {

using testing::SpeechFixtures;
using namespace std::chrono_literals;

class WhisperNativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& fixtures = SpeechFixtures::shared();
    ASSERT_TRUE(fixtures.ready) << fixtures.problem.toStdString();
    WhisperNative::silenceLibraryLog();
    context = WhisperNative::Context::load(fixtures.modelPath, {false, false});
    ASSERT_NE(context, nullptr);
    auto loaded = AudioSampleLoader::load16kHzMonoFloatSamples(fixtures.speechWav16k);
    ASSERT_TRUE(loaded.hasValue());
    samples = std::move(loaded).value();
  }

  WhisperNative::DecodeParameters parameters(std::chrono::seconds budget = 60s) {
    WhisperNative::DecodeParameters p;
    p.threads = 2;
    p.language = "en";
    p.deadline = WhisperNative::Clock::now() + budget;
    return p;
  }

  std::unique_ptr<WhisperNative::Context> context;
  std::vector<float> samples;
};

TEST_F(WhisperNativeTest, DecodesSpeechIntoTimedSegments) {
  for (const bool beam : {false, true}) {
    auto p = parameters();
    p.beamSearch = beam;
    const auto segments = WhisperNative::decode(*context, samples, p);
    ASSERT_TRUE(segments.hasValue()) << "beam " << beam;
    // Random weights write random timestamps, but always inside the library's 30-second window.
    EXPECT_FALSE(segments->empty());
    for (const auto& segment : *segments) {
      EXPECT_GE(segment.t0, 0);
      EXPECT_LE(segment.t0, segment.t1);
      EXPECT_LE(segment.t1, 3000);
      EXPECT_FALSE(segment.text.isEmpty());
    }
  }
}

TEST_F(WhisperNativeTest, CancellationStopsTheDecodeAndWinsOverThePassedDeadline) {
  auto p = parameters();
  std::stop_source caller;
  caller.request_stop();
  p.cancellation = caller.get_token();
  EXPECT_EQ(WhisperNative::decode(*context, samples, p).error(), WhisperNative::DecodeFailure::cancelled);

  p.deadline = WhisperNative::Clock::now() - 1s;
  EXPECT_EQ(WhisperNative::decode(*context, samples, p).error(), WhisperNative::DecodeFailure::cancelled);
  EXPECT_TRUE(WhisperNative::shouldAbort(p.cancellation, WhisperNative::Clock::now() + 1h,
                                         WhisperNative::Clock::now()));
}

TEST_F(WhisperNativeTest, PassedDeadlineStopsTheDecodeAsTimedOut) {
  auto p = parameters();
  p.deadline = WhisperNative::Clock::now() - 1s;
  EXPECT_EQ(WhisperNative::decode(*context, samples, p).error(), WhisperNative::DecodeFailure::timedOut);
  EXPECT_FALSE(WhisperNative::shouldAbort({}, WhisperNative::Clock::now() + 1s, WhisperNative::Clock::now()));
}

TEST_F(WhisperNativeTest, CancellingFromAnotherThreadStopsARunningDecode) {
  auto p = parameters();
  p.beamSearch = true;
  std::stop_source caller;
  p.cancellation = caller.get_token();
  std::vector<float> longAudio;
  for (int i = 0; i < 8; ++i) longAudio.insert(longAudio.end(), samples.begin(), samples.end());
  // Stopped once the decode is in the library's hands: told its prompt, it starts computing.
  std::atomic<bool> handedOver{false};
  p.promptTokensObserver = [&handedOver](const std::vector<int32_t>&) { handedOver = true; };
  std::thread canceller([&caller, &handedOver] {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!handedOver && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    caller.request_stop();
  });
  const auto started = WhisperNative::Clock::now();
  const auto result = WhisperNative::decode(*context, longAudio, p);
  canceller.join();
  ASSERT_FALSE(result.hasValue());
  EXPECT_EQ(result.error(), WhisperNative::DecodeFailure::cancelled);
  EXPECT_LT(WhisperNative::Clock::now() - started, 10s);
}

TEST_F(WhisperNativeTest, DetectsALanguage) {
  const auto detected = WhisperNative::detectLanguage(*context, samples, 2);
  ASSERT_TRUE(detected.has_value());
  EXPECT_FALSE(detected->code.isEmpty());
  EXPECT_GE(detected->probability, 0.0f);
  EXPECT_LE(detected->probability, 1.0f);
}

// A benchmark times whole decodes, and a random decoder seldom writes its end token: the
// generated model can be told to write a fixed sentence and end, as a real model does, whatever
// it hears, however it searches and whatever prompt precedes it. A sentence wider than the
// decoder is refused rather than written wrong.
TEST_F(WhisperNativeTest, AGeneratedModelWithADecodedSentenceWritesItAndEnds) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  testing::TinyWhisperShape shape;
  shape.vocabularyTokens = {" Send", " the", " report", "."};
  shape.decodedTokens = 4;
  const QString path = folder.filePath("sentence-model.bin");
  ASSERT_TRUE(testing::writeTinyWhisperModel(path, shape));
  const auto sentenceModel = WhisperNative::Context::load(path, {false, false});
  ASSERT_NE(sentenceModel, nullptr);

  const std::vector<float> silence(16000, 0.0f);
  const struct {
    const char* name;
    const std::vector<float>* audio;
    bool beam;
    QByteArray prompt;
  } cases[] = {
      {"speech, greedy", &samples, false, {}},
      {"speech, beam search", &samples, true, {}},
      {"speech, after a prompt", &samples, false, " report the"},
      {"silence", &silence, true, {}},
  };
  for (const auto& c : cases) {
    auto p = parameters();
    p.beamSearch = c.beam;
    p.initialPrompt = c.prompt;
    const auto segments = WhisperNative::decode(*sentenceModel, *c.audio, p);
    ASSERT_TRUE(segments.hasValue()) << c.name;
    ASSERT_EQ(segments->size(), 1u) << c.name;
    EXPECT_EQ(segments->front().text, QStringLiteral(" Send the report.")) << c.name;
    EXPECT_EQ(segments->front().t0, 0) << c.name;
    EXPECT_GT(segments->front().t1, 0) << c.name;
  }

  shape.decodedTokens = 40;  // 44 chain tokens need 88 of the 64 widths
  EXPECT_FALSE(testing::writeTinyWhisperModel(folder.filePath("too-wide.bin"), shape));
}

TEST(WhisperNativeLoadTest, RefusesMissingAndTruncatedFiles) {
  const auto& fixtures = SpeechFixtures::shared();
  ASSERT_TRUE(fixtures.ready) << fixtures.problem.toStdString();
  WhisperNative::silenceLibraryLog();
  EXPECT_EQ(WhisperNative::Context::load(fixtures.folder + "/missing.bin", {false, false}), nullptr);
  const QString truncated = fixtures.folder + "/truncated-native.bin";
  QFile source(fixtures.modelPath);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  QFile target(truncated);
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.write(source.read(source.size() / 2));
  target.close();
  EXPECT_EQ(WhisperNative::Context::load(truncated, {false, false}), nullptr);
}

// The options as a process started with the given PELLUMAR_DISABLE_GPU reads them: each value is
// given to a process of its own, as setting it here would change the environment under running
// threads.
PELLUMAR_TEST_CHILD(printContextOptions, [](const QStringList&) {
  const auto options = WhisperNative::contextOptionsFromEnvironment();
  std::printf("gpu %d flash %d\n", options.useGpu ? 1 : 0, options.flashAttention ? 1 : 0);
  std::fflush(stdout);
  return 0;
});

TEST(WhisperNativeEnvironmentTest, OnlyTheValueOneDisablesTheGpu) {
  const struct {
    const char* value;
    bool useGpu;
  } cases[] = {{"1", false}, {"true", true}, {"0", true}, {nullptr, true}};
  for (const auto& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (c.value) environment.insert(QStringLiteral("PELLUMAR_DISABLE_GPU"), QString::fromLatin1(c.value));
    else environment.remove(QStringLiteral("PELLUMAR_DISABLE_GPU"));
    QProcess child;
    child.setProcessEnvironment(environment);
    pellumar::testing::startChild(child, QStringLiteral("printContextOptions"));
    ASSERT_TRUE(child.waitForFinished(60'000)) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(child.readAllStandardOutput().trimmed(), QByteArray(c.useGpu ? "gpu 1 flash 0" : "gpu 0 flash 0"))
        << (c.value ? c.value : "(unset)");
  }
}

// The recogniser prompt reaches the library as the tokens of the model's own vocabulary, in order
// and whole: a model whose vocabulary holds the prompt's words shows which ids it was given.
TEST_F(WhisperNativeTest, TheRecogniserPromptReachesTheLibraryAsItsTokens) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  testing::TinyWhisperShape shape;
  shape.vocabularyTokens = {"Preferred", " vocabulary", ":", " Anya", ",", " Kubernetes", ".", " Context", " Meeting", " notes"};
  const QString path = folder.filePath("prompt-model.bin");
  ASSERT_TRUE(testing::writeTinyWhisperModel(path, shape));
  const auto promptModel = WhisperNative::Context::load(path, {false, false});
  ASSERT_NE(promptModel, nullptr);

  const QString prompt = NextDictationContext::combined("Meeting notes", {"Anya", "Kubernetes", "anya"});
  ASSERT_EQ(prompt, "Preferred vocabulary: Anya, Kubernetes. Context: Meeting notes");
  std::vector<int32_t> given;
  int calls = 0;
  auto p = parameters();
  p.initialPrompt = prompt.toUtf8();
  p.promptTokensObserver = [&](const std::vector<int32_t>& tokens) {
    given = tokens;
    ++calls;
  };
  ASSERT_TRUE(WhisperNative::decode(*promptModel, samples, p).hasValue());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(given, (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10, 5, 11, 12}));
  EXPECT_EQ(WhisperNative::tokenText(*promptModel, given), prompt.toUtf8());

  // No prompt, no tokens.
  p.initialPrompt.clear();
  ASSERT_TRUE(WhisperNative::decode(*promptModel, samples, p).hasValue());
  EXPECT_TRUE(given.empty());
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace pellumar

namespace pellumar {
namespace {

// The test programs, like the application and the command, wait passively whatever their
// environment says, unless it names a policy of its own; and the settings they added for the
// libraries they start with are gone from the environment by their main, so that a program they
// open (a browser, the sound settings) starts with its own.
PELLUMAR_TEST_CHILD(printWaitPolicy, [](const QStringList&) {
  const char* policy = std::getenv(DecodeThreadWaits::policyVariable);
  const char* threads = std::getenv("OPENBLAS_NUM_THREADS");
  std::printf("%s %s %s", policy ? policy : "<none>", threads ? threads : "<none>",
              DecodeThreadWaits::runtimeSleepsWhileWaiting() ? "sleeps" : "spins");
  return 0;
});

TEST(DecodeThreadWaitsTest, TheDecodeThreadsWaitPassivelyUnlessTheUserChoseOtherwise) {
  struct Row {
    std::optional<QString> policy;
    std::optional<QString> threads;
    QString seen;
  };
  const Row rows[] = {
      {std::nullopt, std::nullopt, QStringLiteral("<none> <none> sleeps")},
      {QStringLiteral("active"), std::nullopt, QStringLiteral("active <none> spins")},
      {std::nullopt, QStringLiteral("3"), QStringLiteral("<none> 3 sleeps")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seen.toStdString());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(DecodeThreadWaits::policyVariable));
    environment.remove(QStringLiteral("OPENBLAS_NUM_THREADS"));
    environment.remove(QStringLiteral("GOMP_SPINCOUNT"));
    if (row.policy) environment.insert(QString::fromLatin1(DecodeThreadWaits::policyVariable), *row.policy);
    if (row.threads) environment.insert(QStringLiteral("OPENBLAS_NUM_THREADS"), *row.threads);
    child.setProcessEnvironment(environment);
    testing::startChild(child, QStringLiteral("printWaitPolicy"));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardOutput()), row.seen);
  }
}

// What the OpenMP runtime itself took, as it was loaded: the policy in the environment is only the
// means, and the runtime reads it before anything of the program runs. Its listing names the
// default policy "PASSIVE" too; the rounds a waiting thread spins tell them apart.
TEST(DecodeThreadWaitsTest, TheOpenMPRuntimeTakesThePolicyItIsGiven) {
  const std::pair<std::optional<QString>, QString> cases[] = {
      {std::nullopt, QStringLiteral("GOMP_SPINCOUNT = '0'")},
      {QStringLiteral("active"), QStringLiteral("GOMP_SPINCOUNT = '30000000000'")},
  };
  for (const auto& [given, reported] : cases) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(DecodeThreadWaits::policyVariable));
    if (given) environment.insert(QString::fromLatin1(DecodeThreadWaits::policyVariable), *given);
    // The runtime lists the settings it started with on its error output.
    environment.insert(QStringLiteral("OMP_DISPLAY_ENV"), QStringLiteral("verbose"));
    child.setProcessEnvironment(environment);
    // Its error output is read here, not passed on as startChild does.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=printWaitPolicy")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    const QString listed = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_TRUE(listed.contains(reported)) << given.value_or("<unset>").toStdString() << ": " << listed.toStdString();
  }
}

}  // namespace
}  // namespace pellumar
