/*
 * Runs the transcribe.cpp model wrapper and its live stream session over a scripted function
 * table, so that both the returned values and the library calls behind them can be checked. A test
 * first queues what the script shall answer, then calls the wrapper, then reads the recorded calls
 * back. Capabilities have to be set before the load, because loading is when they are read. The
 * script keeps recording through a whole test, so checks inside loops compare a count with one
 * taken earlier or look at the latest call. The stream fixture loads a model and opens a stream
 * before the test body starts, and those calls are part of its counts.
 */
#include "pellumar/runtime/engine/transcribe/TranscribeCppModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stop_token>

#include "pellumar/runtime/engine/transcribe/TranscribeCppStreamSession.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/ScriptedTranscribeLibrary.h"
#include "pellumar/testing/fixtures/OversizedSamples.h"

namespace pellumar {

// Found by GoogleTest beside the type, so a failed comparison shows the two texts.
inline void PrintTo(const LiveStreamUpdate& update, std::ostream* out) {
  *out << "{newWords ";
  PrintTo(update.newWords, out);
  *out << ", tentative ";
  PrintTo(update.tentative, out);
  *out << '}';
}

}  // namespace pellumar

// Named rather than anonymous: the tests beside this file share its unity batch.
namespace pellumar::transcribecppmodeltest {

using testing::ScriptedTranscribeLibrary;
using Function = ScriptedTranscribeLibrary::Function;
using Word = ScriptedTranscribeLibrary::Word;
using StreamText = ScriptedTranscribeLibrary::StreamText;

// Expected for an empty and for an oversized buffer alike, in offline runs and in stream feeds.
const QString noAudio = QStringLiteral("transcribe.cpp was given no audio.");
// Expected from a feed or a finish once the stream has ended, whether by a finish or by a failed
// feed.
const QString closed = QStringLiteral("The live transcription stream is closed.");

// Builds the expected error text around the scripted library's own wording for the status, so the
// cases name only the operation and the status. The operation has to match the wrapper's word for
// the step exactly, such as "stream begin".
QString failed(const char* operation, transcribe_status status) {
  return QStringLiteral("transcribe.cpp ") + QString::fromLatin1(operation) + QStringLiteral(" failed: ") +
         QString::fromLatin1(ScriptedTranscribeLibrary::statusText(status));
}

// A failure is a library error or a cancellation. get_if gives null for the cancellation, and
// std::get then reads it; it would throw if the variant held something else.
QString describe(const TranscribeCppModel::Failure& failure) {
  if (const auto* error = std::get_if<TranscribeCppError>(&failure)) return error->description();
  return std::get<CancellationError>(failure).description();
}

// One second at 16 kHz. The value is finite, so the replacement of non-finite samples leaves it as
// it is.
const std::vector<float> oneSecond(16000, 0.25f);

class TranscribeCppModelTest : public ::testing::Test {
 protected:
  // Returns null after a non-fatal failure, so a caller must assert the result before using it.
  std::shared_ptr<TranscribeCppModel> load() {
    // The "ü" makes the path more than ASCII, so a conversion other than UTF-8 would show in the
    // recorded bytes.
    auto loaded = TranscribeCppModel::load(ScriptedTranscribeLibrary::table(), QStringLiteral("/models/ünified.gguf"));
    EXPECT_TRUE(loaded) << (loaded ? QString() : loaded.error().description()).toStdString();
    return loaded ? *loaded : nullptr;
  }

  // The calls made since `from`, by function.
  std::vector<Function> functionsSince(std::size_t from) const {
    // Kept in a local so that both iterators below belong to one vector. `from` must not exceed
    // the number of calls recorded so far.
    const std::vector<Function> all = script.functions();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }

  // Outlives the models and streams a test body holds in locals, so the frees made as the body
  // ends are still recorded.
  ScriptedTranscribeLibrary script;
};

TEST_F(TranscribeCppModelTest, LoadingPassesThePathAndNullParametersAndReadsTheCapabilities) {
  script.setCapabilities({QByteArray("en"), std::nullopt, QByteArray("de")}, true, true);
  auto model = load();
  ASSERT_TRUE(model);

  const auto loads = script.callsOf(Function::modelLoadFile);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].path, QStringLiteral("/models/ünified.gguf").toUtf8());
  EXPECT_TRUE(loads[0].nullParameters);
  const auto sessions = script.callsOf(Function::sessionInit);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].model, loads[0].model);
  EXPECT_TRUE(sessions[0].nullParameters);
  // Zero is right too: the set-up runs once in a process, and an earlier test may already have
  // caused it.
  EXPECT_LE(script.count(Function::initBackendsDefault), 1);

  const std::vector<Function> order = functionsSince(0);
  const std::vector<Function> expected{Function::modelLoadFile, Function::sessionInit, Function::capabilitiesInit,
                                       Function::modelGetCapabilities};
  // The set-up call is taken out before comparing, because its presence depends on which test ran
  // first. The order of the other calls is fixed.
  std::vector<Function> withoutSetUp;
  for (Function function : order) {
    if (function != Function::initBackendsDefault) withoutSetUp.push_back(function);
  }
  EXPECT_EQ(withoutSetUp, expected);
  // A null language entry is skipped, the others kept.
  EXPECT_EQ(model->languages(), (std::set<QString>{QStringLiteral("en"), QStringLiteral("de")}));
  EXPECT_TRUE(model->supportsStreaming());
  EXPECT_TRUE(model->detectsLanguage());
}

TEST_F(TranscribeCppModelTest, TheBackendSetUpRunsBeforeTheFirstLoadOnly) {
  auto first = load();
  ASSERT_TRUE(first);
  // Whether this load or an earlier one in the process ran it, it came before a load.
  const std::vector<Function> calls = script.functions();
  // The count is 1 only when this load is the first in the process. Otherwise it is 0 and there is
  // no position to check.
  if (!calls.empty() && script.count(Function::initBackendsDefault) == 1) {
    EXPECT_EQ(calls.front(), Function::initBackendsDefault);
  }
  // Either 0 or 1, depending on earlier tests. The second load must leave it unchanged in both
  // cases.
  const int setUps = script.count(Function::initBackendsDefault);
  EXPECT_LE(setUps, 1);
  auto second = load();
  ASSERT_TRUE(second);
  EXPECT_EQ(script.count(Function::initBackendsDefault), setUps);
}

TEST_F(TranscribeCppModelTest, ANullLanguageArrayGivesNoLanguagesWhateverTheCount) {
  // Two languages are scripted while the array pointer is null, so code that trusted the count
  // alone would read through a null pointer.
  script.setCapabilities({QByteArray("en"), QByteArray("fr")}, false, false, /*nullArray=*/true);
  auto model = load();
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->languages().empty());
  EXPECT_FALSE(model->supportsStreaming());
  EXPECT_FALSE(model->detectsLanguage());
}

TEST_F(TranscribeCppModelTest, ARefusedLoadOrSessionFailsWithTheOperationAndFreesOnlyWhatWasLoaded) {
  struct Case {
    const char* name;
    Function function;
    std::optional<transcribe_status> status;  // none: success with a null handle
    QString description;
    int modelFrees;
  };
  // A failure in the load step leaves no model to free. A failure in the session step comes after
  // the model was loaded, so exactly one model free is due. Success with a null handle counts as a
  // failure and is described with status 0.
  const std::vector<Case> cases{
      {"refused file", Function::modelLoadFile, TRANSCRIBE_STATUS_UNSUPPORTED_ARCHITECTURE,
       failed("load", TRANSCRIBE_STATUS_UNSUPPORTED_ARCHITECTURE), 0},
      {"null model", Function::modelLoadFile, std::nullopt, failed("load", 0), 0},
      {"refused session", Function::sessionInit, TRANSCRIBE_STATUS_OUT_OF_MEMORY,
       failed("session", TRANSCRIBE_STATUS_OUT_OF_MEMORY), 1},
      {"null session", Function::sessionInit, std::nullopt, failed("session", 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script lives through all four cases, so each case compares against its own starting
    // count.
    const int freesBefore = script.count(Function::modelFree);
    if (c.status) {
      script.queueStatus(c.function, *c.status);
    } else {
      script.answerNullHandle(c.function);
    }
    auto loaded = TranscribeCppModel::load(ScriptedTranscribeLibrary::table(), QStringLiteral("/models/x.gguf"));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().description(), c.description);
    EXPECT_EQ(script.count(Function::modelFree) - freesBefore, c.modelFrees);
    EXPECT_EQ(script.liveModels(), 0);
    EXPECT_EQ(script.liveSessions(), 0);
  }
  // Each case fails before the capabilities would be read, so even the struct's initialiser must
  // not have been called.
  EXPECT_EQ(script.count(Function::capabilitiesInit), 0);
  EXPECT_EQ(script.badFrees(), 0);
}

TEST_F(TranscribeCppModelTest, TheLastHolderFreesTheOfflineSessionAndThenTheModel) {
  auto model = load();
  ASSERT_TRUE(model);
  // Marks the end of the loading calls, so that only what the release causes is compared.
  const std::size_t before = script.calls().size();
  model.reset();
  // The session was made from the model, so it has to go first.
  EXPECT_EQ(functionsSince(before), (std::vector<Function>{Function::sessionFree, Function::modelFree}));
  EXPECT_EQ(script.liveModels(), 0);
  EXPECT_EQ(script.liveSessions(), 0);
  EXPECT_EQ(script.badFrees(), 0);
}

TEST_F(TranscribeCppModelTest, EmptyAndOversizedBuffersAreRefusedWithoutALibraryCall) {
  auto model = load();
  ASSERT_TRUE(model);
  const testing::OversizedSamples oversized;
  // The oversized span is used only once the fixture confirms that its memory was reserved.
  ASSERT_TRUE(oversized.reserved());
  const std::size_t before = script.calls().size();
  for (std::span<const float> samples : {std::span<const float>(), oversized.samples()}) {
    auto result = model->transcribe(samples, std::nullopt);
    ASSERT_FALSE(result);
    EXPECT_EQ(describe(result.error()), noAudio);
  }
  // The total of all calls is compared, not only the runs, so a refused buffer may not touch the
  // library in any way.
  EXPECT_EQ(script.calls().size(), before);
}

TEST_F(TranscribeCppModelTest, NonFiniteSamplesReachTheLibraryAsZerosInOneCopy) {
  auto model = load();
  ASSERT_TRUE(model);
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> samples{0.5f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, -0.25f};
  ASSERT_TRUE(model->transcribe(samples, std::nullopt));
  const auto runs = script.callsOf(Function::run);
  ASSERT_EQ(runs.size(), 1u);
  // NaN and both infinities become 0 while the finite values pass unchanged. The bad samples are
  // replaced rather than dropped, so the count stays 5 and later samples keep their place in time.
  EXPECT_EQ(runs[0].samples, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, -0.25f}));
  EXPECT_EQ(runs[0].sampleCount, 5);
  // A different pointer shows that the zeros went into a copy and the caller's buffer was not
  // handed on.
  EXPECT_NE(runs[0].samplePointer, samples.data());
}

TEST_F(TranscribeCppModelTest, TheLanguageReachesTheLibraryOnlyWhenTheModelCanTakeIt) {
  struct Case {
    const char* name;
    std::vector<std::optional<QByteArray>> languages;
    std::optional<QString> code;
    std::optional<QByteArray> passed;
  };
  // "auto" and no code both pass no language. A code is passed when it matches a listed one
  // exactly, so "EN" against {"en"} passes none. With an empty list there is nothing to check
  // against, and "fr" goes through as given.
  const std::vector<Case> cases{
      {"no code", {QByteArray("en")}, std::nullopt, std::nullopt},
      {"auto with a list", {QByteArray("en")}, QStringLiteral("auto"), std::nullopt},
      {"auto without a list", {}, QStringLiteral("auto"), std::nullopt},
      {"listed code", {QByteArray("en"), QByteArray("de")}, QStringLiteral("de"), QByteArray("de")},
      {"unlisted code", {QByteArray("en")}, QStringLiteral("fr"), std::nullopt},
      {"case differs", {QByteArray("en")}, QStringLiteral("EN"), std::nullopt},
      {"any code without a list", {}, QStringLiteral("fr"), QByteArray("fr")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before each load, so every case gets a model with its own language list.
    script.setCapabilities(c.languages, true, false);
    auto model = load();
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->transcribe(oneSecond, c.code));
    EXPECT_EQ(script.callsOf(Function::run).back().language, c.passed);
    // Opened with the same code, because a stream must follow the same language rule as an offline
    // run.
    auto stream = TranscribeCppStreamSession::open(model, c.code);
    ASSERT_TRUE(stream);
    EXPECT_EQ(script.callsOf(Function::streamBegin).back().language, c.passed);
  }
}

TEST_F(TranscribeCppModelTest, StatusesWithAResultReturnTheTrimmedTextAndWordsAndOthersFail) {
  struct Case {
    transcribe_status status;
    std::optional<QString> failure;
  };
  // Truncated and no-speech statuses still carry a result, so they succeed like OK. The other two
  // are reported under the operation "run".
  const std::vector<Case> cases{
      {TRANSCRIBE_STATUS_OK, std::nullopt},
      {TRANSCRIBE_STATUS_TRUNCATED, std::nullopt},
      {TRANSCRIBE_STATUS_NO_SPEECH, std::nullopt},
      {TRANSCRIBE_STATUS_DECODE_FAILED, failed("run", TRANSCRIBE_STATUS_DECODE_FAILED)},
      {TRANSCRIBE_STATUS_WRONG_STATE, failed("run", TRANSCRIBE_STATUS_WRONG_STATE)},
  };
  auto model = load();
  ASSERT_TRUE(model);
  // The spaces and line breaks at both ends have to go, which leaves "hello there".
  script.setFullText(QByteArray(" \n hello there\n "));
  script.setWords({{QByteArray("hello"), 0, 480}, {QByteArray("there"), 520, 1010}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    script.queueStatus(Function::run, c.status);
    // No stop is ever requested, but a token from a live source can still be stopped, and that is
    // what makes the wrapper install its callback.
    const std::stop_source source;
    auto result = model->transcribe(oneSecond, std::nullopt, source.get_token());
    if (c.failure) {
      ASSERT_FALSE(result);
      EXPECT_EQ(describe(result.error()), *c.failure);
    } else {
      ASSERT_TRUE(result) << describe(result.error()).toStdString();
      EXPECT_EQ(result->text, QStringLiteral("hello there"));
      // The library's milliseconds become seconds: 480 gives 0.48 and 1010 gives 1.01. The script
      // supplies nothing for the last value, which is expected to be 1.0.
      const std::vector<TranscriptWord> words{{QStringLiteral("hello"), 0.0, 0.48, 1.0},
                                              {QStringLiteral("there"), 0.52, 1.01, 1.0}};
      EXPECT_EQ(result->words, words);
    }
    // Installed for the run, removed on the way out whatever the run answered.
    const auto callbacks = script.callsOf(Function::setAbortCallback);
    // Every case adds an install and a removal, so the last two calls are the ones of this run.
    ASSERT_GE(callbacks.size(), 2u);
    EXPECT_TRUE(callbacks[callbacks.size() - 2].callbackSet);
    EXPECT_FALSE(callbacks.back().callbackSet);
    EXPECT_TRUE(script.callsOf(Function::run).back().callbackSet);
  }
}

TEST_F(TranscribeCppModelTest, AStopDuringTheRunIsACancellationAndRemovesTheCallback) {
  auto model = load();
  ASSERT_TRUE(model);
  std::stop_source source;
  // Requested before the call, so the abort callback answers true when the run asks it, and the
  // test needs no second thread or timing.
  source.request_stop();
  auto result = model->transcribe(oneSecond, std::nullopt, source.get_token());
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<CancellationError>(result.error()));
  EXPECT_TRUE(script.callsOf(Function::run).back().abortAnswer);
  EXPECT_FALSE(script.callsOf(Function::setAbortCallback).back().callbackSet);
  // A cancelled run must not go on to read a text.
  EXPECT_EQ(script.count(Function::fullText), 0);
}

TEST_F(TranscribeCppModelTest, WithoutACancellationNoCallbackIsInstalled) {
  auto model = load();
  ASSERT_TRUE(model);
  // The default token has no stop source behind it and can never be stopped, so there is nothing
  // for a callback to report.
  ASSERT_TRUE(model->transcribe(oneSecond, std::nullopt));
  EXPECT_EQ(script.count(Function::setAbortCallback), 0);
  EXPECT_FALSE(script.callsOf(Function::run).back().callbackSet);
}

TEST_F(TranscribeCppModelTest, ANullTextGivesAnEmptyTextAndTheWordsAreStillRead) {
  auto model = load();
  ASSERT_TRUE(model);
  script.setFullText(std::nullopt);
  script.setWords({{QByteArray("hi"), 100, 300}});
  auto result = model->transcribe(oneSecond, std::nullopt);
  ASSERT_TRUE(result);
  // QString compares a null and an empty string as equal, so this holds for either.
  EXPECT_EQ(result->text, QString());
  ASSERT_EQ(result->words.size(), 1u);
  EXPECT_EQ(result->words[0].text, QStringLiteral("hi"));
}

TEST_F(TranscribeCppModelTest, WordsThatMakeNoSenseOrFailToReadAreLeftOut) {
  auto model = load();
  ASSERT_TRUE(model);
  // Five of the eight entries are dropped, each for a different reason. The three that stay mark
  // the limits of the rules: trimming covers spaces and tabs but not line breaks, and a word may
  // have no length.
  script.setWords({
      {QByteArray("\t kept \t"), 0, 200},       // trimmed of spaces and tabs
      {QByteArray("backwards"), 500, 400},      // end before start
      {QByteArray("early"), -1, 100},           // negative start
      {std::nullopt, 100, 200},                 // null text
      {QByteArray("  \t "), 100, 200},          // only spaces
      {QByteArray("unread"), 100, 200, TRANSCRIBE_STATUS_INDEX_OUT_OF_RANGE},
      {QByteArray("instant"), 700, 700},        // start = end is kept
      {QByteArray("line\n"), 800, 900},         // a line break is not trimmed
  });
  auto result = model->transcribe(oneSecond, std::nullopt);
  ASSERT_TRUE(result);
  const std::vector<TranscriptWord> expected{{QStringLiteral("kept"), 0.0, 0.2, 1.0},
                                             {QStringLiteral("instant"), 0.7, 0.7, 1.0},
                                             {QStringLiteral("line\n"), 0.8, 0.9, 1.0}};
  EXPECT_EQ(result->words, expected);
  // All eight indexes are read, so a bad word does not end the loop, and each read gets a freshly
  // initialised struct.
  EXPECT_EQ(script.count(Function::getWord), 8);
  EXPECT_EQ(script.count(Function::wordInit), 8);
}

class TranscribeCppStreamSessionTest : public TranscribeCppModelTest {
 protected:
  void SetUp() override {
    model = load();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the model
    // and the stream without checking them again.
    ASSERT_TRUE(model);
    auto opened = TranscribeCppStreamSession::open(model, QStringLiteral("en"));
    ASSERT_TRUE(opened) << opened.error().description().toStdString();
    stream = std::move(*opened);
  }

  // Destruction runs in reverse order: the stream, then this reference to the model, and the base
  // fixture's script last.
  std::shared_ptr<TranscribeCppModel> model;
  std::unique_ptr<TranscribeCppStreamSession> stream;
};

TEST_F(TranscribeCppStreamSessionTest, OpeningBeginsAStreamInASessionOfItsOwn) {
  const auto sessions = script.callsOf(Function::sessionInit);
  // The first session is the offline one made by the load, the second belongs to the stream.
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_NE(sessions[1].session, sessions[0].session);
  EXPECT_TRUE(sessions[1].nullParameters);
  const auto begins = script.callsOf(Function::streamBegin);
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(begins[0].session, sessions[1].session);
  // Unlike the session, the stream is begun with real parameters, which are initialised once.
  EXPECT_FALSE(begins[0].nullParameters);
  EXPECT_EQ(script.count(Function::streamParamsInit), 1);
}

TEST_F(TranscribeCppStreamSessionTest, AFailedOpenNamesItsStepAndFreesTheNewSessionOnly) {
  struct Case {
    const char* name;
    Function function;
    QString description;
    int sessionFrees;
  };
  // When the session is refused there is nothing to free. When the begin is refused, the session
  // just made for it must be freed, which gives one.
  const std::vector<Case> cases{
      {"session", Function::sessionInit, failed("stream session", TRANSCRIBE_STATUS_OUT_OF_MEMORY), 0},
      {"begin", Function::streamBegin, failed("stream begin", TRANSCRIBE_STATUS_OUT_OF_MEMORY), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int freesBefore = script.count(Function::sessionFree);
    script.queueStatus(c.function, TRANSCRIBE_STATUS_OUT_OF_MEMORY);
    auto opened = TranscribeCppStreamSession::open(model, std::nullopt);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().description(), c.description);
    EXPECT_EQ(script.count(Function::sessionFree) - freesBefore, c.sessionFrees);
    EXPECT_EQ(script.liveSessions(), 2) << "the model's and the open stream's";
  }
  // Success with a null handle has to be refused as well, again described with status 0.
  script.answerNullHandle(Function::sessionInit);
  auto opened = TranscribeCppStreamSession::open(model, std::nullopt);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().description(), failed("stream session", 0));
  EXPECT_EQ(script.badFrees(), 0);
}

TEST_F(TranscribeCppStreamSessionTest, FeedsHandOutWholeStableWordsOnceAndShowTheRestAsTheTail) {
  // "br" has no space after it, so it may still grow and is held back. It joins the tentative "own
  // fox", which gives the new words "the quick" and the tail "brown fox".
  script.queueStreamText({QByteArray("the quick br"), QByteArray("own fox")});
  // The script gives the whole text so far, not an addition. "the quick" was handed out before, so
  // only "brown fox" is new, and the closing space marks "fox" as complete.
  script.queueStreamText({QByteArray("the quick brown fox "), QByteArray("jumps")});
  script.queueStreamText({std::nullopt, std::nullopt});
  auto first = stream->feed(oneSecond);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (LiveStreamUpdate{QStringLiteral("the quick"), QStringLiteral("brown fox")}));
  auto second = stream->feed(oneSecond);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (LiveStreamUpdate{QStringLiteral("brown fox"), QStringLiteral("jumps")}));
  EXPECT_EQ(script.callsOf(Function::streamFeed).back().sampleCount, 16000);
  EXPECT_EQ(script.count(Function::streamUpdateInit), 2);
  EXPECT_EQ(script.count(Function::streamTextInit), 2);
}

TEST_F(TranscribeCppStreamSessionTest, AFailedTextReadAfterAFeedIsAnEmptyUpdateAndTheStreamGoesOn) {
  // Only the text read fails here. The feed itself succeeds, so the audio has been taken in and
  // the stream can go on.
  script.queueStatus(Function::streamGetText, TRANSCRIBE_STATUS_INTERNAL);
  script.queueStreamText({QByteArray("hello world "), QByteArray("again")});
  auto failedRead = stream->feed(oneSecond);
  ASSERT_TRUE(failedRead);
  EXPECT_EQ(*failedRead, LiveStreamUpdate{});
  auto next = stream->feed(oneSecond);
  ASSERT_TRUE(next);
  // The failed read lost nothing: the next text still holds every word, and none of them had been
  // counted as handed out.
  EXPECT_EQ(*next, (LiveStreamUpdate{QStringLiteral("hello world"), QStringLiteral("again")}));
}

TEST_F(TranscribeCppStreamSessionTest, FinishingCommitsTheTentativeTextTooAndEndsWithNoTail) {
  // After the feed "we meet at" has been handed out. The finish reads "we meet at " and "noon
  // today", takes both as final, and returns the part not yet given, "noon today".
  script.queueStreamText({QByteArray("we meet at "), QByteArray("noon")});
  script.queueStreamText({QByteArray("we meet at "), QByteArray("noon today")});
  ASSERT_TRUE(stream->feed(oneSecond));
  auto finished = stream->finish();
  ASSERT_TRUE(finished) << finished.error().description().toStdString();
  EXPECT_EQ(*finished, (LiveStreamUpdate{QStringLiteral("noon today"), QString()}));
  EXPECT_TRUE(stream->isFinished());
}

TEST_F(TranscribeCppStreamSessionTest, AFailedFinishIsAnErrorNeverAnEmptySuccess) {
  struct Case {
    const char* name;
    Function function;
  };
  // The flush and the read after it are both reported as "stream finalize", so a caller cannot
  // take a lost final text for silence.
  for (const Case& c : {Case{"flush", Function::streamFinalize}, Case{"final read", Function::streamGetText}}) {
    SCOPED_TRACE(c.name);
    // Each case opens a stream of its own, because a failed finish closes it for good.
    auto opened = TranscribeCppStreamSession::open(model, std::nullopt);
    ASSERT_TRUE(opened);
    script.queueStatus(c.function, TRANSCRIBE_STATUS_DECODE_FAILED);
    auto finished = (*opened)->finish();
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().description(), failed("stream finalize", TRANSCRIBE_STATUS_DECODE_FAILED));
    auto again = (*opened)->finish();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().description(), closed);
  }
}

TEST_F(TranscribeCppStreamSessionTest, EmptyOversizedAndNonFiniteFeeds) {
  const testing::OversizedSamples oversized;
  ASSERT_TRUE(oversized.reserved());
  for (std::span<const float> samples : {std::span<const float>(), oversized.samples()}) {
    auto result = stream->feed(samples);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description(), noAudio);
  }
  // Both buffers were refused before reaching the library, so no feed is recorded yet.
  EXPECT_EQ(script.count(Function::streamFeed), 0);
  EXPECT_FALSE(stream->isFinished()) << "a refused buffer leaves the stream open";
  const std::vector<float> samples{std::numeric_limits<float>::quiet_NaN(), 0.5f,
                                   -std::numeric_limits<float>::infinity()};
  ASSERT_TRUE(stream->feed(samples));
  EXPECT_EQ(script.callsOf(Function::streamFeed).back().samples, (std::vector<float>{0.0f, 0.5f, 0.0f}));
}

TEST_F(TranscribeCppStreamSessionTest, AFailedFeedClosesTheStream) {
  // A refused buffer leaves the stream open, but an error from the library's own feed ends it.
  script.queueStatus(Function::streamFeed, TRANSCRIBE_STATUS_DECODE_FAILED);
  auto failedFeed = stream->feed(oneSecond);
  ASSERT_FALSE(failedFeed);
  EXPECT_EQ(failedFeed.error().description(), failed("stream feed", TRANSCRIBE_STATUS_DECODE_FAILED));
  // Taken after the failed feed, which did reach the library. The later feed must be refused
  // without adding to it.
  const int feeds = script.count(Function::streamFeed);
  auto next = stream->feed(oneSecond);
  ASSERT_FALSE(next);
  EXPECT_EQ(next.error().description(), closed);
  auto finished = stream->finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error().description(), closed);
  EXPECT_EQ(script.count(Function::streamFeed), feeds);
  // The finish on the closed stream must not reach the library either.
  EXPECT_EQ(script.count(Function::streamFinalize), 0);
}

TEST_F(TranscribeCppStreamSessionTest, ASecondFinishIsRefusedAsClosed) {
  ASSERT_TRUE(stream->finish());
  auto again = stream->finish();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().description(), closed);
  auto feed = stream->feed(oneSecond);
  ASSERT_FALSE(feed);
  EXPECT_EQ(feed.error().description(), closed);
  // Only the first finish flushed. The second was turned away before the library call.
  EXPECT_EQ(script.count(Function::streamFinalize), 1);
}

TEST_F(TranscribeCppStreamSessionTest, TheStreamKeepsItsModelAndFreesOnlyItsOwnSession) {
  // Noted while the stream is alive, to tell its session from the model's when the frees are
  // compared.
  const void* streamSession = script.callsOf(Function::streamBegin).back().session;
  // Drops only the test's own reference. The stream shares ownership, so neither the model nor its
  // offline session may be freed yet.
  model.reset();
  EXPECT_EQ(script.count(Function::modelFree), 0) << "the stream still holds the model";
  EXPECT_EQ(script.count(Function::sessionFree), 0);
  const std::size_t before = script.calls().size();
  stream.reset();
  const auto calls = script.calls();
  std::vector<Function> after;
  for (std::size_t index = before; index < calls.size(); ++index) after.push_back(calls[index].function);
  // The stream's session goes first. That releases the last reference to the model, which then
  // frees its offline session and finally itself.
  EXPECT_EQ(after, (std::vector<Function>{Function::sessionFree, Function::sessionFree, Function::modelFree}));
  // The two session frees look alike in the list, so the handle shows that the first one is the
  // stream's.
  EXPECT_EQ(calls[before].session, streamSession);
  EXPECT_EQ(script.liveModels(), 0);
  EXPECT_EQ(script.liveSessions(), 0);
  EXPECT_EQ(script.badFrees(), 0);
}

}  // namespace pellumar::transcribecppmodeltest
