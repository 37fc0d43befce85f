/*
 * Exercises the Cohere speech engine from its helpers up to whole transcriptions. The first tests
 * check the token list, normalisation, token budget, loop check and prompt on their own. The
 * fixtures then write five files, pin them by digest and build an engine, either over an ONNX
 * runner process or over a fake whose decoder follows script_. The order matters: write the files,
 * call pinAll(), then load, since a load compares the files with the pins. The engine asks the
 * fixture for those pins, so the fixture has to outlive it.
 */
#include "pellumar/runtime/engine/cohere/CohereTranscribeEngine.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>
#include <utility>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/testing/fakes/FakeMediaReader.h"
#include "pellumar/testing/fakes/FakeOnnxEnvironment.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/HostileOnnxRunner.h"
#include "pellumar/testing/fixtures/OnnxFixtureGraphs.h"
#include "pellumar/testing/fixtures/SwappedPinnedFile.h"

namespace pellumar {
namespace {

namespace Catalog = VerifiedEngineCatalog;
using platform::OnnxTensorData;

// The ids tie the tests together: 40, 41 and 42 spell the sentence, 3 ends a text, and all are
// below 60, the width of the fake decoder's logits. The mark U+2581 stands for the space before a
// word.
const QString tokenList = QString::fromUtf8(
    "<|endoftext|> 3\n<|startoftranscript|> 4\n<|en|> 30\n<|de|> 31\n<|pnc|> 5\n"
    "\u2581Hello 40\n\u2581world 41\n. 42\n");

LanguageProfile profileFor(const QString& code) {
  LanguageProfile profile;
  profile.inputLanguageCode = code;
  return profile;
}

TEST(CohereTokenizerTest, LinesSplitAtTheirLastSpaceAndBadLinesAreSkipped) {
  // The third line has no text before its number and the fourth has no number, so neither gives an
  // entry. A text may hold spaces, as "a b" does, and an id may carry a sign, as +8 and -2 do.
  const auto tokenizer = CohereTokenizer::parse(QString::fromUtf8(
      "\u2581hello 1234\na b 7\n  42\nnoid\n x +8 \n<|en|> -2\nfirst 9\nsecond 9\n\n"));
  ASSERT_TRUE(tokenizer.hasValue());
  EXPECT_EQ(tokenizer->idToToken.value(1234), QString::fromUtf8("\u2581hello"));
  EXPECT_EQ(tokenizer->tokenToID.value(QString::fromUtf8("\u2581hello")), 1234);
  EXPECT_EQ(tokenizer->idToToken.value(7), "a b");
  EXPECT_EQ(tokenizer->idToToken.value(8), "x");
  EXPECT_EQ(tokenizer->idToToken.value(-2), "<|en|>");
  EXPECT_FALSE(tokenizer->idToToken.contains(42));
  // A repeated id keeps the later text; the text map keeps both.
  EXPECT_EQ(tokenizer->idToToken.value(9), "second");
  EXPECT_EQ(tokenizer->tokenToID.value("first"), 9);
  EXPECT_EQ(tokenizer->tokenToID.value("second"), 9);
}

TEST(CohereTokenizerTest, AListWithoutEntriesIsRefused) {
  // The last list ends its lines with a carriage return and a line feed. It yields no entry
  // either, so a list saved that way is refused as a whole.
  for (const char* text : {"", "\n\n", "  42\n", "hello 1\r\nworld 2\r\n"}) {
    const auto tokenizer = CohereTokenizer::parse(QString::fromUtf8(text));
    ASSERT_FALSE(tokenizer.hasValue()) << text;
    EXPECT_EQ(tokenizer.error().description(), "The Cohere tokenizer vocabulary file is empty or malformed.");
  }
}

TEST(CohereTokenizerTest, DecodingJoinsPiecesAndDropsSpecialOnes) {
  const auto tokenizer = CohereTokenizer::parse(QString::fromUtf8("\u2581Hello 1\n\u2581world 2\n. 3\n<|en|> 4\n<b> 5\n"));
  ASSERT_TRUE(tokenizer.hasValue());
  // 99 is not in the list and is passed over without an error. 4 is dropped only when the flag is
  // true, while a text in plain angle brackets without bars is not special and stays even then.
  const std::vector<std::int64_t> ids{4, 1, 2, 3, 99};
  EXPECT_EQ(tokenizer->decode(ids, true), "Hello world.");
  EXPECT_EQ(tokenizer->decode(ids, false), "<|en|> Hello world.");
  const std::vector<std::int64_t> angle{5};
  EXPECT_EQ(tokenizer->decode(angle, true), "<b>");
  EXPECT_EQ(tokenizer->decode({}, true), "");
}

TEST(CohereMelSpectrogramTest, PeakNormalisation) {
  // The peak is the largest absolute value, 0.5 here, so both samples are doubled. Silence has a
  // peak of 0 and comes back unchanged instead of being divided by it.
  EXPECT_EQ(CohereMelSpectrogram::normalize({0.5f, -0.25f}), (std::vector<float>{1.0f, -0.5f}));
  EXPECT_EQ(CohereMelSpectrogram::normalize({0.0f, 0.0f, 0.0f}), (std::vector<float>{0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(CohereMelSpectrogram::normalize({}).empty());
}

TEST(CohereDecodingTest, TokenBudget) {
  struct Case {
    int prompt;
    double seconds;
    int budget;
  };
  // The rows fit 32 tokens plus 12 per second, held to what 1,024 leaves after the prompt and not
  // below 1. Two seconds give 32 + 24 = 56. Ninety would give 1,112, but a prompt of 9 leaves
  // 1,015, and a prompt of 1,020 leaves 4.
  for (const Case& c : {Case{9, 2, 56}, Case{9, 60, 752}, Case{9, 90, 1015}, Case{9, 600, 1015}, Case{9, 0, 32},
                        Case{1020, 10, 4}, Case{1024, 10, 1}, Case{2000, 10, 1}}) {
    EXPECT_EQ(CohereTranscribeEngine::maxNewTokens(c.prompt, c.seconds), c.budget) << c.prompt << " " << c.seconds;
  }
}

TEST(CohereDecodingTest, LoopStop) {
  auto repeat = [](std::vector<std::int64_t> phrase, int times) {
    std::vector<std::int64_t> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), phrase.begin(), phrase.end());
    return out;
  };
  // Seventeen different ids, 100 to 116, so that no shorter phrase repeats inside; four rounds of
  // them still do not count as a loop.
  std::vector<std::int64_t> seventeen(17);
  for (int i = 0; i < 17; ++i) seventeen[static_cast<std::size_t>(i)] = 100 + i;
  struct Case {
    std::vector<std::int64_t> tokens;
    bool looping;
  };
  // A single token has to come eight times, a phrase of two or three tokens four times: seven 5s
  // are no loop, eight are.
  const Case cases[] = {
      {repeat({5}, 7), false},  {repeat({5}, 8), true},   {repeat({5, 6}, 3), false},
      {repeat({5, 6}, 4), true}, {repeat(seventeen, 4), false}, {repeat({1, 2, 3}, 4), true},
      {{}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CohereTranscribeEngine::isLooping(c.tokens), c.looping) << c.tokens.size();
  }
}

TEST(CohereDecodingTest, PromptFallsBackToEnglishThenToFixedIds) {
  const auto full = CohereTokenizer::parse(tokenList);
  ASSERT_TRUE(full.hasValue());
  // The language fills the fourth and fifth places. German is listed and gives 31; Korean is not
  // and falls back to 30, the id of English; a list with neither gives 25. The other seven ids
  // stay the same even when the list has none of them.
  EXPECT_EQ(CohereTranscribeEngine::prompt(*full, "de"), (std::vector<std::int64_t>{7, 4, 16, 31, 31, 5, 9, 11, 13}));
  EXPECT_EQ(CohereTranscribeEngine::prompt(*full, "ko"), (std::vector<std::int64_t>{7, 4, 16, 30, 30, 5, 9, 11, 13}));
  const auto bare = CohereTokenizer::parse("x 1\n");
  EXPECT_EQ(CohereTranscribeEngine::prompt(*bare, "ko"), (std::vector<std::int64_t>{7, 4, 16, 25, 25, 5, 9, 11, 13}));
}

// The five files in a folder, pinned by their own digests.
class CohereEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  // Replaces the whole content of an existing file, so a test can put the pinned bytes back. The
  // file closes as the call returns, which makes the bytes visible to pinAll() and the engine.
  void write(const QString& name, const QByteArray& bytes) {
    QFile file(folder_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Pins what is on disk now, so all five files have to be written first; one that cannot be
  // opened ends the pinning with a failure. Clearing first keeps a second call from doubling the
  // entries.
  void pinAll() {
    pinned_.clear();
    for (const QString& name : {Catalog::cohereEncoderFilename, Catalog::cohereEncoderDataFilename,
                                Catalog::cohereDecoderFilename, Catalog::cohereDecoderDataFilename,
                                Catalog::cohereTokenizerFilename}) {
      QFile file(folder_.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
      const QByteArray bytes = file.readAll();
      pinned_.push_back({name, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
                         bytes.size()});
    }
  }
  // The pins go in as a function that reads pinned_ when it is asked, so the engine must not
  // outlive the fixture. The reader is shared, so a test may set audio after the engine is built.
  std::unique_ptr<CohereTranscribeEngine> engine(std::shared_ptr<platform::OnnxEnvironment> onnx) {
    CohereTranscribeEngine::Dependencies dependencies;
    dependencies.onnx = std::move(onnx);
    dependencies.mediaReader = media_;
    dependencies.pinnedFiles = [this] { return pinned_; };
    return std::make_unique<CohereTranscribeEngine>(folder_.path(), std::move(dependencies));
  }
  // Mono sound at 16 kHz with the one value 0.25: two seconds make 32,000 samples. The fake reader
  // knows them by this path, so no file has to exist there. The length matters, since the token
  // budget grows with it.
  void setAudio(const QString& path, double seconds) {
    platform::DecodedAudio audio;
    audio.sampleRate = audio.sourceSampleRate = 16000;
    audio.channels = audio.sourceChannels = 1;
    audio.samples.assign(static_cast<std::size_t>(seconds * 16000), 0.25f);
    media_->setAudio(path, audio);
  }
  // Blocks without running this thread's event loop, so the engine has to finish its work without
  // it.
  static CohereTranscribeEngine::Outcome wait(QFuture<CohereTranscribeEngine::Outcome> future) {
    future.waitForFinished();
    return future.result();
  }

  QTemporaryDir folder_;
  std::vector<ModelArtifactVerifier::BundleFile> pinned_;
  std::shared_ptr<platform::FakeMediaReader> media_ = std::make_shared<platform::FakeMediaReader>();
};

TEST_F(CohereEngineTest, FixtureGraphsThroughTheRunnerSpellTheSentence) {
  auto location = platform::locateOnnxRunner();
  // Without a runner the test is skipped, not failed, since everything below needs the real
  // process.
  if (!location) GTEST_SKIP() << location.error().description().toStdString();
  QTemporaryDir graphs;
  // The decoder is made for the ids 40, 41 and 42, which tokenList turns into the expected
  // sentence. The cache shape comes from the engine, so that graph and engine agree on it.
  auto made = testing::OnnxFixtureGraphs::make(graphs.path(), 3, 60, CohereTranscribeEngine::cacheShape(), {40, 41, 42});
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  ASSERT_TRUE(QFile::copy(graphs.filePath("encoder.onnx"), folder_.filePath(Catalog::cohereEncoderFilename)));
  ASSERT_TRUE(QFile::copy(graphs.filePath("decoder.onnx"), folder_.filePath(Catalog::cohereDecoderFilename)));
  write(Catalog::cohereEncoderDataFilename, "encoder weights");
  write(Catalog::cohereDecoderDataFilename, "decoder weights");
  write(Catalog::cohereTokenizerFilename, tokenList.toUtf8());
  pinAll();
  setAudio("/speech.wav", 2.0);
  auto cohere = engine(platform::makeOnnxRunnerEnvironment(*location));
  ASSERT_TRUE(cohere->isAvailable());

  auto result = wait(cohere->transcribe(QUrl::fromLocalFile("/speech.wav"), profileFor("en"), std::nullopt, {}));
  ASSERT_TRUE(result.hasValue()) << result.error().localizedDescription().toStdString();
  EXPECT_EQ(result->rawTranscript, "Hello world.");
  EXPECT_EQ(result->finalTranscript, "Hello world.");
  EXPECT_FALSE(result->isPartial);
  EXPECT_EQ(result->modelID, "cohere-transcribe");
  EXPECT_TRUE(cohere->isLoaded());

  // The runner ends under a loaded engine: a clear error, then a fresh runner for the next call.
  const pid_t self = getpid();
  int killed = 0;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    QFile stat("/proc/" + entry + "/stat");
    QFile command("/proc/" + entry + "/cmdline");
    if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or brackets, so the fields
    // are counted from the last closing one. After it come the state and then the parent's process
    // id, which is fields[1].
    const auto fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1].toInt() == self && command.readAll().contains("runner.js")) {
      killed += ::kill(entry.toInt(), SIGKILL) == 0;
    }
  }
  // Had no runner been killed, the next call would have no reason to fail, and its check for an
  // error would prove nothing.
  ASSERT_EQ(killed, 1);
  auto broken = wait(cohere->transcribe(QUrl::fromLocalFile("/speech.wav"), profileFor("en"), std::nullopt, {}));
  ASSERT_FALSE(broken.hasValue());
  EXPECT_EQ(broken.error().localizedDescription(),
            "The ONNX runner stopped unexpectedly; the next attempt starts it again.");
  auto again = wait(cohere->transcribe(QUrl::fromLocalFile("/speech.wav"), profileFor("en"), std::nullopt, {}));
  ASSERT_TRUE(again.hasValue()) << again.error().localizedDescription().toStdString();
  EXPECT_EQ(again->rawTranscript, "Hello world.");

  // A file of the pinned size with other bytes fails the integrity check on the next load.
  cohere->release().waitForFinished();
  QFile data(folder_.filePath(Catalog::cohereDecoderDataFilename));
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  // 15 bytes, as long as the pinned content, so the size still matches and only the digest can
  // tell. isAvailable() stays true below because it does not go by the digest.
  data.write("decoder weighty");
  data.close();
  EXPECT_TRUE(cohere->isAvailable());
  auto prepared = cohere->prepare({});
  prepared.waitForFinished();
  ASSERT_FALSE(prepared.result().hasValue());
  EXPECT_EQ(prepared.result().error().localizedDescription(),
            "The installed model failed integrity verification. Download it again in Models.");
}

// A fake decoder that answers `next` at every step, counting the steps.
class CohereFakeTest : public CohereEngineTest {
 protected:
  // The four model files hold just their own names, which is enough because the graphs are the
  // functions added here. The token list has to be a real one, since the engine parses it.
  void SetUp() override {
    CohereEngineTest::SetUp();
    for (const QString& name : {Catalog::cohereEncoderFilename, Catalog::cohereEncoderDataFilename,
                                Catalog::cohereDecoderFilename, Catalog::cohereDecoderDataFilename}) {
      write(name, name.toUtf8());
    }
    write(Catalog::cohereTokenizerFilename, tokenList.toUtf8());
    pinAll();
    const QStringList encoderOut{"n_layer_cross_k", "n_layer_cross_v"};
    fake_->addGraph(folder_.filePath(Catalog::cohereEncoderFilename), {"audio"}, encoderOut,
                    [](const auto& inputs) -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                      // The audio is passed on under both names. The fake decoder does not read
                      // these two, so their content does not matter.
                      return platform::FakeOnnxEnvironment::Tensors{{"n_layer_cross_k", inputs.at("audio")},
                                                                    {"n_layer_cross_v", inputs.at("audio")}};
                    });
    fake_->addGraph(folder_.filePath(Catalog::cohereDecoderFilename), {}, {},
                    [this](const auto& inputs) -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                      // Counted before the hook runs, so onStep_ sees the number of the step it is
                      // in, from 1.
                      ++steps_;
                      onStep_();
                      const auto rows = inputs.at("tokens").int64s.size();
                      OnnxTensorData logits{platform::OnnxElementType::float32, {1, static_cast<std::int64_t>(rows), 60},
                                            std::vector<float>(rows * 60, 0.0f), {}};
                      // Step n answers entry n of script_, and steps past its end repeat the last
                      // entry: {41} gives 41 at each step. The script has to hold at least one id
                      // before the decoder runs, as back() needs one.
                      const auto next = steps_ <= static_cast<int>(script_.size()) ? script_[steps_ - 1] : script_.back();
                      // Only the last row, which stands for the next token, gets a 1 among the
                      // zeros, so the highest score there is the wanted id. With nine rows and id
                      // 3 that is position 8 * 60 + 3 = 483.
                      logits.floats[(rows - 1) * 60 + static_cast<std::size_t>(next)] = 1.0f;
                      return platform::FakeOnnxEnvironment::Tensors{
                          {"logits", logits},
                          {"out_n_layer_self_k_cache", inputs.at("in_n_layer_self_k_cache")},
                          {"out_n_layer_self_v_cache", inputs.at("in_n_layer_self_v_cache")}};
                    });
  }

  std::shared_ptr<platform::FakeOnnxEnvironment> fake_ = std::make_shared<platform::FakeOnnxEnvironment>();
  std::vector<std::int64_t> script_;
  // Counts on from one transcription to the next, so a test that plays a second script sets it
  // back to 0.
  int steps_ = 0;
  std::function<void()> onStep_ = [] {};
};

// The token list is put in another's place after the bundle was checked (as the encoder opens):
// the engine parses only the bytes that match the list's pin, whatever lies at its path by then.
TEST_F(CohereFakeTest, ATokenListSwappedAfterTheCheckIsRefusedNotParsedUnchecked) {
  const QByteArray pinnedList = tokenList.toUtf8();
  for (const auto& c : pellumar::testing::swappedPinnedFiles(pinnedList, "<|zz|> 59\n")) {
    SCOPED_TRACE(c.name);
    // Each row starts from the pinned bytes again, as the row before has put another file in their
    // place.
    write(Catalog::cohereTokenizerFilename, pinnedList);
    bool swapped = false;
    fake_->onEachOpen([&](const QString&) {
      // The hook runs at each open. The exchange lets only the first one swap the file and records
      // for the check below that it happened.
      if (std::exchange(swapped, true)) return;
      ASSERT_TRUE(pellumar::testing::putInPlaceOf(folder_.filePath(Catalog::cohereTokenizerFilename), c.swappedIn));
    });
    auto cohere = engine(fake_);
    pellumar::testing::expectPreparedAsTheRowSays(*cohere, swapped, c);
    // An engine's end shuts the shared runner down: healed, it serves the next row's engine.
    cohere.reset();
    fake_->failEverything(std::nullopt);
    // The hook refers to swapped and c, which end with this round, so it has to be gone by then.
    fake_->onEachOpen({});
  }
}

TEST_F(CohereFakeTest, TheBudgetOfTwoSecondsEndsAPartialResultAfterFiftySixTokens) {
  // Never the end token, and a period of 17, longer than the loop check looks for.
  for (int i = 0; i < 100; ++i) script_.push_back(40 + (i * i) % 17);
  setAudio("/two.wav", 2.0);
  auto cohere = engine(fake_);
  auto result = wait(cohere->transcribe(QUrl::fromLocalFile("/two.wav"), profileFor("en"), std::nullopt, {}));
  ASSERT_TRUE(result.hasValue()) << result.error().localizedDescription().toStdString();
  EXPECT_TRUE(result->isPartial);
  // Each decoder step yields one token, so the steps equal the budget for two seconds after the
  // nine-token prompt: 32 + 2 * 12.
  EXPECT_EQ(steps_, 56);
}

TEST_F(CohereFakeTest, EndTokenFirstAndALoopStopWithoutPartial) {
  setAudio("/a.wav", 2.0);
  auto cohere = engine(fake_);
  // The end token comes first, so there is no text at all: that is a full result, neither an error
  // nor a partial one.
  script_ = {3};
  auto empty = wait(cohere->transcribe(QUrl::fromLocalFile("/a.wav"), profileFor("de"), std::nullopt, {}));
  ASSERT_TRUE(empty.hasValue());
  EXPECT_EQ(empty->rawTranscript, "");
  EXPECT_FALSE(empty->isPartial);
  steps_ = 0;
  // The same id over and over trips the loop check at its eighth occurrence, far below the budget
  // of 56. A loop ends the text without marking it partial, unlike a spent budget.
  script_ = {41};
  auto looped = wait(cohere->transcribe(QUrl::fromLocalFile("/a.wav"), profileFor("de"), std::nullopt, {}));
  ASSERT_TRUE(looped.hasValue());
  EXPECT_EQ(steps_, 8);
  EXPECT_FALSE(looped->isPartial);
}

// The caller's stop is heard between two decoder steps, and a caller stopped before it asks costs
// no load at all.
TEST_F(CohereFakeTest, AStopEndsTheDecodingBetweenTwoStepsAndAStoppedCallerLoadsNothing) {
  for (int i = 0; i < 100; ++i) script_.push_back(40 + (i * i) % 17);
  // Sixty seconds allow 752 tokens, and the script holds neither the end token nor a loop short
  // enough to be noticed, so it is the stop that ends the decoding.
  setAudio("/long.wav", 60.0);
  auto cohere = engine(fake_);
  std::stop_source already;
  already.request_stop();
  auto refused = wait(cohere->transcribe(QUrl::fromLocalFile("/long.wav"), profileFor("en"), std::nullopt, already.get_token()));
  ASSERT_FALSE(refused.hasValue());
  EXPECT_TRUE(refused.error().isCancellation());
  EXPECT_EQ(fake_->sessionsCreated(), 0);

  std::stop_source stop;
  onStep_ = [&] {
    // Asked for inside step 3, whose answer still returns; the decoding then ends before step 4.
    if (steps_ == 3) stop.request_stop();
  };
  auto stopped = wait(cohere->transcribe(QUrl::fromLocalFile("/long.wav"), profileFor("en"), std::nullopt, stop.get_token()));
  ASSERT_FALSE(stopped.hasValue());
  EXPECT_TRUE(stopped.error().isCancellation()) << stopped.error().localizedDescription().toStdString();
  EXPECT_EQ(steps_, 3) << "no step after the stop";
}

// The engine list is rebuilt on the main thread, which drops the engines it replaces: one whose
// runner hangs in the middle of a transcription must go at once, not after the call's deadline.
TEST_F(CohereEngineTest, AnEngineWhoseRunnerHangsIsDestroyedWithoutWaitingForTheCallsDeadline) {
  // The files only have to match their pins: the runner of this test goes silent instead of
  // answering.
  for (const QString& name : {Catalog::cohereEncoderFilename, Catalog::cohereEncoderDataFilename,
                              Catalog::cohereDecoderFilename, Catalog::cohereDecoderDataFilename}) {
    write(name, name.toUtf8());
  }
  write(Catalog::cohereTokenizerFilename, tokenList.toUtf8());
  pinAll();
  setAudio("/speech.wav", 2.0);
  QTemporaryDir runnerFolder;
  auto hung = testing::HostileOnnxRunner::make(runnerFolder.path(), "silent", "run");
  ASSERT_TRUE(hung.hasValue()) << hung.error().toStdString();
  auto cohere = engine(platform::makeOnnxRunnerEnvironment(*hung));
  auto pending = cohere->transcribe(QUrl::fromLocalFile("/speech.wav"), profileFor("en"), std::nullopt, {});
  // An engine destroyed before its call reached the runner would prove nothing about a hanging
  // one, so the test first waits for this file to appear in the runner's folder.
  ASSERT_TRUE(testing::waitUntil([&] { return QFile::exists(runnerFolder.filePath("spent")); }, 20'000));
  QElapsedTimer clock;
  clock.start();
  cohere.reset();
  // The call's deadline is a minute: only an end that waited for it takes this long.
  EXPECT_LT(clock.elapsed(), 20'000);
  // The destructor leaves no caller waiting: once it has returned, the future is finished and
  // holds an error.
  ASSERT_TRUE(pending.isFinished());
  EXPECT_FALSE(pending.result().hasValue());
}

TEST_F(CohereFakeTest, LanguagesOutsideItsListAndMissingFilesAreRefused) {
  setAudio("/a.wav", 2.0);
  auto cohere = engine(fake_);
  EXPECT_FALSE(cohere->detectsLanguageAutomatically());
  EXPECT_FALSE(cohere->transformsSpokenLanguage());
  // Both codes are turned away before anything is loaded, as the session count of 0 after the loop
  // shows.
  for (const char* code : {"auto", "hi"}) {
    auto refused = wait(cohere->transcribe(QUrl::fromLocalFile("/a.wav"), profileFor(code), std::nullopt, {}));
    ASSERT_FALSE(refused.hasValue()) << code;
    EXPECT_EQ(refused.error().localizedDescription(),
              "Cohere Transcribe cannot transcribe this language. Choose one of its 14 languages.");
  }
  EXPECT_EQ(fake_->sessionsCreated(), 0);
  // One absent data file is enough to make the engine unavailable. The engine built before the
  // removal notices it, so presence is looked up when asked and not remembered from construction.
  QFile::remove(folder_.filePath(Catalog::cohereDecoderDataFilename));
  EXPECT_FALSE(cohere->isAvailable());
  auto missing = wait(cohere->transcribe(QUrl::fromLocalFile("/a.wav"), profileFor("en"), std::nullopt, {}));
  ASSERT_FALSE(missing.hasValue());
  EXPECT_EQ(missing.error().localizedDescription(), "Cohere Transcribe model files are not installed.");
}

}  // namespace
}  // namespace pellumar
