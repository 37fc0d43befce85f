/*
 * Tests OnnxFormattingTagger from two sides: a small generated graph run by the real ONNX runner,
 * and a scripted fake runtime that records what it is fed. Both fixtures place the tagger's folder
 * inside a temporary directory and build taggers from the dependencies of a shared rig, whose
 * clock, environment counter and memory mode the tests read or set. The real-runner tests check
 * the path from words to tags. The fake-runtime tests first call install to write the folder and
 * script the graph, then check loading, settings, idle release, windowing, the piece cache,
 * prewarming and stopping. Work can go on after a call returns, so tests wait on conditions with a
 * time limit before reading timer or load state.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTemporaryDir>
#include <future>
#include <set>
#include <thread>

#include "TaggerTestSupport.h"
#include "pellumar/testing/fixtures/TinyTaggerFolder.h"
#include "pellumar/runtime/formatting/tagger/OnnxFormattingTagger.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace {

using testing::TaggerRig;
using testing::TinyTaggerFolder;
using P = WordTags::Punctuation;
using C = WordTags::Casing;
using D = WordTags::Deletion;

const QStringList sentenceWords{"so", "hello", "world", "um", "how", "are", "you"};

// The sentence's folder: each of its words has one piece, and the graph's rows make "hello"
// capitalised, "world" end a sentence, "um" a filler, "how" start a paragraph with a capital and
// "you" end with a question mark; "are" is scored just under every threshold.
TinyTaggerFolder sentenceFolder() {
  // Each row is a probability distribution over one head's classes and sums to 1, with class 0 as
  // "no change". Set against sentenceTags, punct 2 is a stop and punct 3 a question mark, case 2
  // is capitalized, delete 1 is a filler and brk 1 starts a paragraph.
  TinyTaggerFolder folder(sentenceWords);
  folder.setScores("hello", "case", {0.05f, 0.0f, 0.9f, 0.05f});
  folder.setScores("world", "punct", {0.1f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  folder.setScores("um", "delete", {0.05f, 0.95f, 0.0f, 0.0f});
  folder.setScores("how", "brk", {0.2f, 0.8f});
  folder.setScores("how", "case", {0.3f, 0.0f, 0.7f, 0.0f});
  folder.setScores("you", "punct", {0.2f, 0.0f, 0.0f, 0.8f, 0.0f, 0.0f, 0.0f, 0.0f});
  // The near miss: 0.49 for a change against 0.51 for none in three heads at once. If the tagger
  // accepted a change that scores below "no change", this word would come out differently from its
  // plain entry in sentenceTags.
  folder.setScores("are", "punct", {0.51f, 0.49f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  folder.setScores("are", "case", {0.51f, 0.0f, 0.49f, 0.0f});
  folder.setScores("are", "delete", {0.51f, 0.49f, 0.0f, 0.0f});
  return folder;
}

// Entry i belongs to sentenceWords[i], so a change to the sentence needs the same change here and
// in the scores above. The last member says whether a paragraph starts at the word, true here for
// "how" alone.
const std::vector<WordTags> sentenceTags{
    {P::none, C::keep, D::keep, false},        {P::none, C::capitalized, D::keep, false},
    {P::stop, C::keep, D::keep, false},        {P::none, C::keep, D::filler, false},
    {P::none, C::capitalized, D::keep, true},  {P::none, C::keep, D::keep, false},
    {P::question, C::keep, D::keep, false},
};

// Through the real runner and a graph python3-onnx writes.
class OnnxFormattingTaggerRunnerTest : public ::testing::Test {
 protected:
  // Without a runner on the machine the tests of this fixture are skipped, not failed; GTEST_SKIP
  // in SetUp also keeps the test body from running.
  void SetUp() override {
    auto location = platform::locateOnnxRunner();
    if (!location) GTEST_SKIP() << location.error().description().toStdString();
    rig_.environment = platform::makeOnnxRunnerEnvironment(*location);
  }
  QString folder() const { return models_.filePath("tagger"); }

  QTemporaryDir models_;
  TaggerRig rig_;
};

TEST_F(OnnxFormattingTaggerRunnerTest, AFixtureGraphGivesItsKnownTagsInEveryLanguage) {
  const auto written = sentenceFolder().write(folder(), TinyTaggerFolder::configuration(64, 8), TinyTaggerFolder::thresholds());
  ASSERT_TRUE(written) << written.error().toStdString();
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  EXPECT_FALSE(tagger.isLoaded()) << "creating a tagger loads nothing";

  // One tagger serves both languages, so the first pass pays for the load and the second must find
  // the session in place. The expected tags are the same for "en" and "de".
  for (const char* language : {"en", "de"}) {
    auto tags = tagger.tag(sentenceWords, QString::fromLatin1(language), {});
    ASSERT_TRUE(tags) << tags.error().message.toStdString();
    EXPECT_EQ(*tags, sentenceTags) << language;
  }
  EXPECT_TRUE(tagger.isLoaded());
  EXPECT_EQ(rig_.environmentsMade->load(), 1) << "the second tagging reuses the loaded session";
}

// The last argument of write leaves the brk head out of the graph. The files are complete and the
// session loads, so the error can come only from the run, and it has to name the absent output.
TEST_F(OnnxFormattingTaggerRunnerTest, AGraphWithoutTheBreakHeadNamesIt) {
  const auto written =
      sentenceFolder().write(folder(), TinyTaggerFolder::configuration(64, 8), TinyTaggerFolder::thresholds(), {"brk"});
  ASSERT_TRUE(written) << written.error().toStdString();
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  auto tags = tagger.tag(sentenceWords, "en", {});
  ASSERT_FALSE(tags);
  EXPECT_EQ(tags.error().message, "The formatting tagger gave no brk output.");
  EXPECT_TRUE(tagger.isLoaded()) << "a model that loaded but failed to run stays loaded";
}

// The fake runtime from here on: a graph scripted in the test.
class OnnxFormattingTaggerTest : public ::testing::Test {
 protected:
  // fake_ and the rig share one environment object, so what a tagger does through its dependencies
  // can be read back from fake_.
  void SetUp() override {
    fake_ = std::make_shared<platform::FakeOnnxEnvironment>();
    rig_.environment = fake_;
  }
  QString folder() const { return models_.filePath("tagger"); }

  // Writes the folder's files with an empty graph file, and scripts the graph: every word's scores
  // are "no change" except a stop after it, scored by `stopScore` of the run's number.
  void install(const QJsonObject& configuration, const QJsonObject& thresholds,
               std::function<float(int run)> stopScore = [](int) { return 0.0f; }) {
    // Built from words_, so each of the twelve words is a vocabulary entry with an id of its own,
    // which the window test uses to find words in the recorded runs.
    const TinyTaggerFolder tiny(words_);
    QDir().mkpath(folder());
    ASSERT_TRUE(TinyTaggerFolder::put(QDir(folder()).filePath("tokenizer.json"), tiny.tokenizerJson()));
    ASSERT_TRUE(TinyTaggerFolder::put(QDir(folder()).filePath("tokenizer_config.json"), "{}"));
    ASSERT_TRUE(TinyTaggerFolder::put(QDir(folder()).filePath("tagger_config.json"), QJsonDocument(configuration).toJson()));
    ASSERT_TRUE(TinyTaggerFolder::put(QDir(folder()).filePath("thresholds.json"), QJsonDocument(thresholds).toJson()));
    // The content is no real model; the behaviour for this path comes from the addGraph call that
    // follows.
    ASSERT_TRUE(TinyTaggerFolder::put(QDir(folder()).filePath("tagger.onnx"), "graph"));
    // stopScore is captured by value because the graph is run long after install has returned. The
    // recorded runs live in the fixture, which outlives the taggers created inside a test body.
    fake_->addGraph(QDir(folder()).filePath("tagger.onnx"), {"input_ids", "attention_mask", "word_index"},
                    {"punct", "case", "delete", "brk"},
                    [this, stopScore](const platform::FakeOnnxEnvironment::Tensors& inputs)
                        -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                      // Graph runs can come from a thread other than the test's. Taking the size
                      // and adding the run under one lock gives each run its own number, and that
                      // number is also its index in runs_.
                      std::lock_guard guard(runsMutex_);
                      const int run = static_cast<int>(runs_.size());
                      runs_.push_back({inputs.at("input_ids").int64s, inputs.at("word_index").int64s});
                      // word_index has one entry for each word of the window, so its length, not
                      // that of input_ids with its start and end tokens, sets the number of output
                      // rows.
                      const auto words = inputs.at("word_index").int64s.size();
                      platform::FakeOnnxEnvironment::Tensors out;
                      // Fills one row of `classes` values per word, row after row. The marked
                      // class gets the score and class 0 the rest: head(8, 2, 0.53f) gives 0.47,
                      // 0, 0.53 and then five zeros. The marked class is tested first, so head(4,
                      // 0, 1.0f) gives class 0 the full 1 and not 1 - 1 = 0.
                      const auto head = [&](std::size_t classes, std::size_t marked, float score) {
                        platform::OnnxTensorData data;
                        for (std::size_t w = 0; w < words; ++w)
                          for (std::size_t k = 0; k < classes; ++k)
                            data.floats.push_back(k == marked ? score : k == 0 ? 1.0f - score : 0.0f);
                        return data;
                      };
                      out["punct"] = head(8, 2, stopScore(run));
                      out["case"] = head(4, 0, 1.0f);
                      out["delete"] = head(4, 0, 1.0f);
                      out["brk"] = head(2, 0, 1.0f);
                      return out;
                    });
  }

  // What one graph run was fed. wordIndex holds positions in ids, not word numbers: a window of a
  // start token, four one-piece words and an end token has six ids and the word indexes 1, 2, 3,
  // 4.
  struct Run {
    std::vector<std::int64_t> ids;
    std::vector<std::int64_t> wordIndex;
  };

  QStringList words_{"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"};
  QTemporaryDir models_;
  TaggerRig rig_;
  std::shared_ptr<platform::FakeOnnxEnvironment> fake_;
  std::mutex runsMutex_;
  std::vector<Run> runs_;
};

// The folder does not exist, yet the call succeeds: an empty list has to be answered before the
// tagger looks for its files or makes an environment.
TEST_F(OnnxFormattingTaggerTest, NoWordsGiveNoTagsAndLoadNothingEvenWithoutAFolder) {
  OnnxFormattingTagger tagger(models_.filePath("absent"), rig_.dependencies());
  auto tags = tagger.tag({}, "en", {});
  ASSERT_TRUE(tags);
  EXPECT_TRUE(tags->empty());
  EXPECT_EQ(rig_.environmentsMade->load(), 0);
  EXPECT_FALSE(tagger.isLoaded());
}

TEST_F(OnnxFormattingTaggerTest, LoadsWithFourThreadsAndFullOptimisation) {
  install(TinyTaggerFolder::configuration(64, 8), TinyTaggerFolder::thresholds());
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  // The session is made on first use, so a tagging has to come before the options can be read.
  ASSERT_TRUE(tagger.tag({"one"}, "en", {}));
  ASSERT_TRUE(fake_->lastSessionOptions());
  EXPECT_EQ(*fake_->lastSessionOptions(), (platform::OnnxSessionOptions{.intraOpThreads = 4, .fullOptimisation = true}));
}

TEST_F(OnnxFormattingTaggerTest, SettingsOutsideWhatTaggingNeedsFailTheLoadWithTheirReason) {
  struct Case {
    const char* what;
    std::function<void(QJsonObject& configuration, QJsonObject& thresholds)> change;
    const char* message;  // contained in the error
  };
  // Each case spoils one setting of an otherwise valid pair, so the error can be traced to it. A
  // window starts with one token and ends with another that are not words, which is why a
  // max_tokens of 1 cannot work.
  const Case cases[] = {
      {"a threshold key missing", [](QJsonObject&, QJsonObject& t) { t.remove("brk"); }, "brk"},
      {"a threshold not a number", [](QJsonObject&, QJsonObject& t) { t["case"] = "high"; }, "case"},
      {"no kind", [](QJsonObject& c, QJsonObject&) { c.remove("kind"); }, "\"kind\""},
      {"overlap not an integer", [](QJsonObject& c, QJsonObject&) { c["overlap"] = 1.5; }, "\"overlap\""},
      {"space prefix not a Boolean", [](QJsonObject& c, QJsonObject&) { c["space_prefix"] = 1; }, "\"space_prefix\""},
      {"windows of one token", [](QJsonObject& c, QJsonObject&) { c["max_tokens"] = 1; }, "\"max_tokens\" is 1"},
      {"a negative piece limit", [](QJsonObject& c, QJsonObject&) { c["max_subwords_per_word"] = -1; },
       "\"max_subwords_per_word\" is -1"},
  };
  for (const auto& c : cases) {
    auto configuration = TinyTaggerFolder::configuration(64, 8);
    auto thresholds = TinyTaggerFolder::thresholds();
    c.change(configuration, thresholds);
    install(configuration, thresholds);
    OnnxFormattingTagger tagger(folder(), rig_.dependencies());
    // The word list must not be empty here, as an empty one is answered without reading the
    // settings.
    auto tags = tagger.tag({"one", "two"}, "en", {});
    ASSERT_FALSE(tags) << c.what;
    EXPECT_TRUE(tags.error().message.contains(QLatin1String(c.message))) << c.what << ": " << tags.error().message.toStdString();
    EXPECT_FALSE(tagger.isLoaded()) << c.what;
  }
}

TEST_F(OnnxFormattingTaggerTest, AFolderMissingAFileIsNotInstalled) {
  install(TinyTaggerFolder::configuration(64, 8), TinyTaggerFolder::thresholds());
  // One absent file is enough to count as not installed, though the other four are in place. The
  // environment count of 0 shows that this is found out before any runtime is started.
  ASSERT_TRUE(QFile::remove(QDir(folder()).filePath("thresholds.json")));
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  EXPECT_FALSE(tagger.isInstalled());
  auto tags = tagger.tag({"one"}, "en", {});
  ASSERT_FALSE(tags);
  EXPECT_EQ(tags.error().message, "The formatting tagger is not installed.");
  EXPECT_EQ(rig_.environmentsMade->load(), 0);
}

TEST_F(OnnxFormattingTaggerTest, ReleasesOnceIdleForTheMemoryModesTimeNeverUnderFifteenSeconds) {
  struct Case {
    MemoryMode mode;
    double idleSeconds;
  };
  // The rounds share one clock, so a wake left pending by one round would be seen by the next.
  // With the lowest mode, a use at time 0 arms a wake at 15, a second use at 14 moves it to 29,
  // and advancing by 15 more reaches it.
  for (const auto& c : {Case{MemoryMode::lowest, 15}, Case{MemoryMode::balanced, 30}, Case{MemoryMode::fastest, 300}}) {
    install(TinyTaggerFolder::configuration(64, 8), TinyTaggerFolder::thresholds());
    rig_.mode = c.mode;
    OnnxFormattingTagger tagger(folder(), rig_.dependencies());
    ASSERT_TRUE(tagger.tag({"one"}, "en", {}));
    // The timer may be armed after tag has returned, so the wake is waited for. The clock moves
    // only when the test advances it, so armedAt is still the time of use.
    ASSERT_TRUE(testing::waitUntil([&] { return rig_.clock->earliestWake().has_value(); }, 5000));
    const double armedAt = rig_.clock->nowSeconds();
    EXPECT_NEAR(*rig_.clock->earliestWake(), armedAt + c.idleSeconds, 1e-6) << MemoryModes::toString(c.mode).toStdString();

    // A second use re-arms the timer from its own time.
    rig_.clock->advance(c.idleSeconds - 1);
    ASSERT_TRUE(tagger.tag({"two"}, "en", {}));
    ASSERT_TRUE(testing::waitUntil(
        [&] {
          const auto wake = rig_.clock->earliestWake();
          return wake && std::abs(*wake - (rig_.clock->nowSeconds() + c.idleSeconds)) < 1e-6;
        },
        5000));
    EXPECT_TRUE(tagger.isLoaded());
    EXPECT_EQ(tagger.cachedWordCount(), 2);

    rig_.clock->advance(c.idleSeconds);
    ASSERT_TRUE(testing::waitUntil([&] { return !tagger.isLoaded(); }, 5000));
    EXPECT_EQ(tagger.cachedWordCount(), 0) << "the cached pieces go with the model";

    // The next use loads again, reading its files anew.
    ASSERT_TRUE(tagger.tag({"one"}, "en", {}));
    EXPECT_TRUE(tagger.isLoaded());
    tagger.release();
  }
}

TEST_F(OnnxFormattingTaggerTest, AReleaseDuringALoadLeavesNoSessionAndTwoTaggingsLoadOnce) {
  install(TinyTaggerFolder::configuration(64, 8), TinyTaggerFolder::thresholds());
  // The promises are declared before the tagger because makeEnvironment refers to them; they are
  // then destroyed after it.
  std::promise<void> entered;
  std::promise<void> proceed;
  auto goOn = proceed.get_future().share();
  auto made = std::make_shared<std::atomic<int>>(0);
  OnnxFormattingTaggerDependencies dependencies = rig_.dependencies();
  // Replaces the rig's factory, so loads are counted in `made` and not in environmentsMade. Only
  // the first call signals and blocks: setting a promise twice throws, and a second load has to
  // pass straight through.
  dependencies.makeEnvironment = [&, made, goOn]() -> std::shared_ptr<platform::OnnxEnvironment> {
    if (++*made == 1) {
      entered.set_value();
      goOn.wait();
    }
    return fake_;
  };
  OnnxFormattingTagger tagger(folder(), std::move(dependencies));

  auto first = std::async(std::launch::async, [&] { return tagger.tag({"one"}, "en", {}); });
  auto second = std::async(std::launch::async, [&] { return tagger.tag({"two"}, "en", {}); });
  entered.get_future().wait();
  // Runs on its own thread because the load is still held. If release waited for the load on the
  // test's thread, proceed would never be set and the test would hang.
  auto release = std::async(std::launch::async, [&] { tagger.release(); });
  proceed.set_value();
  ASSERT_TRUE(first.get());
  release.get();
  EXPECT_TRUE(second.get()) << "a tagging queued behind the release loads again";
  tagger.release();
  EXPECT_FALSE(tagger.isLoaded()) << "nothing stored after a release";
  // The order in which the second tagging and the release get their turn is not fixed. With both
  // taggings ahead of the release there is one load; with the release between them there are two.
  EXPECT_LE(made->load(), 2);
  EXPECT_EQ(fake_->sessionsCreated(), made->load()) << "each load made one session, none made twice";
}

TEST_F(OnnxFormattingTaggerTest, ATextLongerThanAWindowIsSplitAndEachWordTaggedOnce) {
  // Four words to a window and two shared: the scores of run r say "stop" with 0.5 + r/100, so a
  // word's tag names the run it came from.
  install(TinyTaggerFolder::configuration(6, 2), TinyTaggerFolder::thresholds(),
          [](int run) { return 0.5f + static_cast<float>(run) / 100.0f; });
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  auto scores = tagger.probabilities(words_);
  ASSERT_TRUE(scores);
  ASSERT_EQ(scores->size(), static_cast<std::size_t>(words_.size()));
  ASSERT_GT(runs_.size(), 2u);

  const TinyTaggerFolder tiny(words_);
  std::set<int> covered;
  for (int word = 0; word < words_.size(); ++word) {
    const std::int64_t id = tiny.id(words_[word]);
    // The runs that held the word, and how deep inside each it lay.
    int chosenRun = -1;
    int bestDepth = -1;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      const auto& run = runs_[r];
      EXPECT_LE(run.ids.size(), 6u);
      EXPECT_EQ(run.ids.front(), TinyTaggerFolder::bosID);
      EXPECT_EQ(run.ids.back(), TinyTaggerFolder::eosID);
      const int span = static_cast<int>(run.wordIndex.size());
      for (int j = 0; j < span; ++j) {
        if (run.ids[static_cast<std::size_t>(run.wordIndex[static_cast<std::size_t>(j)])] != id) continue;
        // Distance to the nearer end of the window: the four places of a full window have depths
        // 0, 1, 1, 0. "four" is last in run 0 (words one to four) with depth 0 and second in run 1
        // (three to six) with depth 1, so its stop score must be 0.51.
        const int depth = std::min(j, span - 1 - j);
        // The strict comparison keeps the earlier run when two depths are equal.
        if (depth > bestDepth) bestDepth = depth, chosenRun = static_cast<int>(r);
      }
    }
    ASSERT_GE(chosenRun, 0) << words_[word].toStdString() << " lies in no window";
    covered.insert(word);
    EXPECT_FLOAT_EQ((*scores)[static_cast<std::size_t>(word)].punctuation[2], 0.5f + static_cast<float>(chosenRun) / 100.0f)
        << words_[word].toStdString() << " takes the window where it lies deepest";
  }
  EXPECT_EQ(covered.size(), static_cast<std::size_t>(words_.size()));
}

TEST_F(OnnxFormattingTaggerTest, PiecesAreCachedUpToTheLimitAndAFullCacheTakesNoMore) {
  auto configuration = TinyTaggerFolder::configuration(64, 8);
  configuration["max_subwords_per_word"] = 2;
  install(configuration, TinyTaggerFolder::thresholds());
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  const TinyTaggerFolder tiny(words_);

  // "zz" is not in the vocabulary and falls apart into a space piece and its letters, three pieces
  // cut to two. "one" comes twice but takes one cache entry, hence the count of 3 for four words.
  auto some = tagger.pieces({"one", "zz", "eleven", "one"});
  ASSERT_TRUE(some);
  EXPECT_EQ((*some)[0], std::vector<int>{tiny.id("one")});
  EXPECT_EQ((*some)[1].size(), 2u) << "an unknown word's letters, cut to the limit";
  EXPECT_EQ((*some)[1][0], tiny.pieceID(TinyTaggerFolder::space));
  EXPECT_EQ((*some)[3], (*some)[0]);
  EXPECT_EQ(tagger.cachedWordCount(), 3) << "cached under the word without its space";

  QStringList many;
  // With three words already held, these numerals bring the distinct words to 13 over the limit.
  // The call must still succeed for those that find no room, while the count stops exactly at the
  // limit.
  for (int i = 0; i < OnnxFormattingTagger::cachedWordLimit + 10; ++i) many << QString::number(i);
  ASSERT_TRUE(tagger.pieces(many));
  EXPECT_EQ(tagger.cachedWordCount(), OnnxFormattingTagger::cachedWordLimit);
  tagger.release();
  EXPECT_EQ(tagger.cachedWordCount(), 0);
}

TEST_F(OnnxFormattingTaggerTest, PrewarmingLoadsAndArmsTheIdleReleaseAndNeverFailsOutward) {
  OnnxFormattingTagger missing(models_.filePath("absent"), rig_.dependencies());
  missing.prewarm();
  auto answer = missing.tags({"one"});  // queued behind the prewarm, so it has run
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().description(), "The formatting tagger is not installed.");
  EXPECT_FALSE(rig_.clock->earliestWake()) << "a failed prewarm arms nothing";

  install(TinyTaggerFolder::configuration(64, 8), TinyTaggerFolder::thresholds());
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  tagger.prewarm();
  // prewarm gives no result to wait on. The failed tagger above armed nothing on the shared clock,
  // so a wake seen here belongs to this one, and waiting for it, not just for the load, lets the
  // warm-up run finish before runs are counted.
  ASSERT_TRUE(testing::waitUntil([&] { return tagger.isLoaded() && rig_.clock->earliestWake().has_value(); }, 5000));
  EXPECT_EQ(fake_->runs(), 1) << "one run on the two warm-up words";
  EXPECT_EQ(tagger.cachedWordCount(), 2);
}

TEST_F(OnnxFormattingTaggerTest, ACallerThatStopsWaitingGetsAnErrorAtOnce) {
  install(TinyTaggerFolder::configuration(64, 8), TinyTaggerFolder::thresholds());
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  std::stop_source stop;
  // Stopped before the call, so the result does not depend on how fast the tagger answers. The
  // installed folder is valid, which leaves the stop as the reason for the error.
  stop.request_stop();
  auto tags = tagger.tag({"one"}, "en", stop.get_token());
  ASSERT_FALSE(tags);
  EXPECT_EQ(tags.error().message, "The formatting tagger was stopped before it answered.");
}

}  // namespace
}  // namespace pellumar
