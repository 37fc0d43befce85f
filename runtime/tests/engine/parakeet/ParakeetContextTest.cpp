/*
 * Checks how ParakeetContext and ParakeetStreamingSession turn calls into library calls and turn
 * the answers into results or errors, with a scripted fake in place of the real library. A test
 * queues answers per function, calls the context or session, then compares the result and the
 * recorded arguments. Limits on input are expected to be enforced before the library is reached,
 * while the shape and content of answers are checked after. The fixture ends each test by dropping
 * the context and checking that what the fake handed out was given back. Further tests cover the
 * lifetime of streams and the lock that keeps calls from several threads apart.
 */
#include "pellumar/runtime/engine/parakeet/ParakeetContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "pellumar/runtime/engine/parakeet/ParakeetStreamingSession.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/ScriptedParakeetLibrary.h"
#include "pellumar/testing/fixtures/LogCapture.h"
#include "pellumar/testing/fixtures/OversizedSamples.h"

// Named rather than anonymous: the engine's tests beside this file share its unity batch.
namespace pellumar::parakeetcontexttest {

using testing::ScriptedParakeetLibrary;
using Function = ScriptedParakeetLibrary::Function;
using Answer = ScriptedParakeetLibrary::Answer;

// These messages are compared in full, so punctuation counts: the two for beam search end with a
// full stop and the others do not.
constexpr const char* invalidBeamInput = "Parakeet transcription failed: Invalid beam-search input or options.";
constexpr const char* invalidBeamResult = "Parakeet transcription failed: Invalid beam-search result.";
constexpr const char* invalidRanked = "Parakeet transcription failed: Invalid ranked alternatives";
constexpr const char* invalidCount = "Parakeet transcription failed: Invalid sample count";
constexpr const char* invalidWords = "Parakeet transcription failed: Invalid word metadata";
constexpr const char* invalidBatch = "Parakeet transcription failed: Invalid batch result";
constexpr const char* invalidStreamCount = "Parakeet transcription failed: Invalid streaming sample count";
constexpr const char* streamClosed = "Parakeet transcription failed: Stream is closed";

// A transcript object whose words are given as JSON text, so that numbers such as 1.0001 or -0.0
// reach the reader exactly as written.
QByteArray transcriptJson(const char* text, const QByteArray& words) {
  return QByteArray("{\"text\":\"") + text + "\",\"words\":[" + words + "]}";
}

// The numbers come as text too: ("a", "0", "1", "0.5") gives
// {"w":"a","start":0,"end":1,"conf":0.5}. In the word name, "\\n" in C++ source reaches the JSON
// as the escape \n.
QByteArray wordJson(const char* w, const char* start, const char* end, const char* conf) {
  return QByteArray("{\"w\":\"") + w + "\",\"start\":" + start + ",\"end\":" + end + ",\"conf\":" + conf + "}";
}

// Builds an answer of `count` readings. The beam size and the normalisation flag are raw JSON, so
// that a test can put 4.5, a quoted "4" or the number 1 there to break the type.
QByteArray hypothesesJson(int count, const char* beamSize = "4", const char* scoreNorm = "true") {
  QByteArray list;
  for (int index = 0; index < count; ++index) {
    if (index > 0) list += ',';
    // Scores rise down the list, so a reader that re-sorted them would show.
    list += "{\"text\":\"reading " + QByteArray::number(index) + "\",\"score\":" + QByteArray::number(-5 + index) +
            ",\"normalized_score\":" + QByteArray::number(-0.5 + index * 0.1) + "}";
  }
  return "{\"hypotheses\":[" + list + "],\"beam_size\":" + beamSize + ",\"score_norm\":" + scoreNorm + "}";
}

using testing::OversizedSamples;

// Each test starts with one loaded context, so the load is the first recorded call and counts of
// live contexts start at 1.
class ParakeetContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = ParakeetContext::load(ScriptedParakeetLibrary::table(), QStringLiteral("/models/parakeet.bin"));
    ASSERT_TRUE(loaded);
    context = std::move(loaded).value();
  }

  // Whatever a test did, every string and buffer the library handed out was freed once, and the
  // library context with it.
  void TearDown() override {
    // The context has to go first, or the live context check below would still count it. Sessions
    // are locals of the test body and are already gone, so no other owner is left.
    context.reset();
    EXPECT_EQ(script.unfreedStrings(), 0);
    EXPECT_EQ(script.unfreedLogits(), 0);
    EXPECT_EQ(script.badFrees(), 0);
    EXPECT_EQ(script.liveStreams(), 0);
    EXPECT_EQ(script.liveContexts(), 0);
  }

  // Opens a stream on the fixture's context and hands it to a session, which frees it. The raw
  // handle is kept only to compare with recorded calls, also after the session has gone.
  std::unique_ptr<ParakeetStreamingSession> openSession(std::optional<QString> language = std::nullopt) {
    streamHandle = context->makeStream(language);
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_NE(streamHandle, nullptr);
    return std::make_unique<ParakeetStreamingSession>(context, streamHandle);
  }

  // Declared before the context, so it is destroyed after it and can still record the calls made
  // while the context is released.
  ScriptedParakeetLibrary script;
  std::shared_ptr<ParakeetContext> context;
  parakeet_capi_stream* streamHandle = nullptr;  // of the last session opened
  // One second of silence at 16 kHz, for tests in which the content of the samples plays no part.
  const std::vector<float> second = std::vector<float>(16000, 0.0f);
};

TEST_F(ParakeetContextTest, LoadPassesThePathAsUtf8AndARefusalNamesIt) {
  // The accented letters make the UTF-8 form differ from a Latin-1 one, so a wrong conversion
  // shows in the recorded path.
  const QString path = QStringLiteral("/models/Modèle ü/parakeet.bin");
  script.refuseNextLoad("not a Parakeet file");
  // The capture has to exist before the load, since the reason is logged during it.
  testing::LogCapture log;
  const auto refused = ParakeetContext::load(ScriptedParakeetLibrary::table(), path);
  ASSERT_FALSE(refused);
  // The library's reason reaches the log beside the path.
  EXPECT_EQ(log.captured().filter(QStringLiteral("not a Parakeet file")).filter(path).size(), 1) << log.captured().join('\n').toStdString();
  // The error carries the path only. The library's own reason goes to the log and not to the
  // caller.
  EXPECT_EQ(refused.error(), ParakeetError::cannotLoadModel(path));
  EXPECT_EQ(refused.error().description(), QStringLiteral("Could not load Parakeet model at ") + path + ".");
  EXPECT_EQ(script.callsOf(Function::load).back().modelPath, path.toUtf8());
  EXPECT_EQ(script.liveContexts(), 1);  // only the fixture's
}

TEST_F(ParakeetContextTest, DestroyingTheContextFreesTheLibraryContextOnce) {
  // Taken before the reset, so the freed pointer can be matched with the one the load returned.
  // The reset in TearDown then finds nothing left to free.
  const void* handle = script.callsOf(Function::load).front().context;
  context.reset();
  const auto frees = script.callsOf(Function::free);
  ASSERT_EQ(frees.size(), 1u);
  EXPECT_EQ(frees.front().context, handle);
}

TEST_F(ParakeetContextTest, PlainTranscriptPicksItsFunctionByLanguageAndPassesTheBufferUncopied) {
  struct Case {
    std::optional<QString> language;
    Function function;
    std::optional<QByteArray> passed;
  };
  // For the plain transcript an empty language counts as none, and both use the function without a
  // language. The detailed transcript below treats the empty string differently.
  const Case cases[] = {
      {std::nullopt, Function::transcribePcm, std::nullopt},
      {QString(), Function::transcribePcm, std::nullopt},
      {QStringLiteral("fr"), Function::transcribePcmLang, QByteArray("fr")},
  };
  // The plain transcript is the one that passes on the caller's sample rate; the detailed and
  // ranked calls take none and send 16000.
  const std::vector<float> samples(44100, 0.25f);
  for (const Case& c : cases) {
    script.queue(c.function, Answer::json("Grüße aus Köln"));
    const auto text = context->transcribe(samples, 44100, c.language);
    // The streamed message is evaluated only when the check fails, so error() is not asked for on
    // a successful result.
    ASSERT_TRUE(text) << text.error().description().toStdString();
    EXPECT_EQ(*text, QStringLiteral("Grüße aus Köln"));
    const auto call = script.callsOf(c.function).back();
    // Equal addresses show that the caller's buffer itself was passed, without a copy.
    EXPECT_EQ(call.samples, samples.data());
    EXPECT_EQ(call.sampleCount, 44100);
    EXPECT_EQ(call.sampleRate, 44100);
    EXPECT_EQ(call.flags, 0);
    EXPECT_EQ(call.language, c.passed);
  }
  EXPECT_EQ(script.freedStrings().size(), 3u);
}

TEST_F(ParakeetContextTest, ANullAnswerFailsWithTheLastErrorOrUnknownError) {
  // A null answer with no message must still give a readable error, so the text falls back to
  // "unknown error".
  script.queue(Function::transcribePcm, Answer::null());
  const auto unexplained = context->transcribe(second, 16000, std::nullopt);
  ASSERT_FALSE(unexplained);
  EXPECT_EQ(unexplained.error().description(), "Parakeet transcription failed: unknown error");

  script.queue(Function::transcribePcm, Answer::failure("encoder failed"));
  const auto explained = context->transcribe(second, 16000, std::nullopt);
  ASSERT_FALSE(explained);
  EXPECT_EQ(explained.error(), ParakeetError::transcriptionFailed("encoder failed"));
  // After a null answer the next call must be the one that reads the error, on the same context. A
  // call between the two could replace the message.
  EXPECT_EQ(script.calls().back().function, Function::lastError);
  EXPECT_EQ(script.calls().back().context, script.calls().front().context);

  // The failure left the context usable.
  script.queue(Function::transcribePcm, Answer::json("still here"));
  EXPECT_EQ(context->transcribe(second, 16000, std::nullopt).valueOr(QString()), "still here");
}

TEST_F(ParakeetContextTest, DetailedTranscriptPassesOneCountAt16kHzAndAnEmptyLanguageAsAHint) {
  struct Case {
    std::optional<QString> language;
    Function function;
    std::optional<QByteArray> passed;
  };
  // Here only a missing language picks the function without one. An empty string is passed on as a
  // hint, unlike in the plain transcript.
  const Case cases[] = {
      {std::nullopt, Function::transcribePcmBatchJson, std::nullopt},
      {QString(), Function::transcribePcmBatchJsonLang, QByteArray("")},
      {QStringLiteral("de"), Function::transcribePcmBatchJsonLang, QByteArray("de")},
  };
  const std::vector<float> samples(12345, 0.0f);
  for (const Case& c : cases) {
    script.queue(c.function, Answer::json("[" + transcriptJson("hi", wordJson("hi", "0.1", "0.4", "0.9")) + "]"));
    const auto transcript = context->transcribeDetailed(samples, c.language);
    ASSERT_TRUE(transcript) << transcript.error().description().toStdString();
    const auto call = script.callsOf(c.function).back();
    EXPECT_EQ(call.samples, samples.data());
    // The batch function is used with a batch of one, so the whole buffer is a single count.
    EXPECT_EQ(call.sampleCounts, std::vector<std::int32_t>{12345});
    EXPECT_EQ(call.batchSize, 1);
    EXPECT_EQ(call.sampleRate, 16000);
    EXPECT_EQ(call.flags, 0);
    EXPECT_EQ(call.language, c.passed);
  }
}

TEST_F(ParakeetContextTest, DetailedTranscriptKeepsTheTextAndWordsAsReceivedAndDropsBlankWords) {
  // Of the five words two survive. Spaces, and the newline and tab that the JSON escapes decode
  // to, all count as blank, while the leading space of " Hello" is kept.
  const QByteArray words = wordJson(" Hello", "0.0", "0.5", "0.0") + "," + wordJson("   ", "0", "0", "0.5") + "," +
                           wordJson("\\n\\t", "0.5", "0.5", "0.5") + "," +
                           // A blank word is dropped before validation: its bad times do not matter.
                           wordJson(" ", "2.0", "1.5", "7") + "," + wordJson("world.", "0.5", "0.9", "1.0");
  // The double space in the text and the unknown field "extra" check that the text is not tidied
  // up and that surplus fields are ignored.
  script.queue(Function::transcribePcmBatchJson,
               Answer::json("[{\"text\":\" Hello  world.\",\"extra\":1,\"words\":[" + words + "]}]"));
  const auto transcript = context->transcribeDetailed(second, std::nullopt);
  ASSERT_TRUE(transcript) << transcript.error().description().toStdString();
  EXPECT_EQ(transcript->text, QStringLiteral(" Hello  world."));
  const std::vector<ParakeetDecodedTranscript::Word> expected{{" Hello", 0.0, 0.5, 0.0}, {"world.", 0.5, 0.9, 1.0}};
  EXPECT_EQ(transcript->words, expected);
  // The conversion keeps the order and the values and changes only the type.
  const std::vector<TranscriptWord> timed{{" Hello", 0.0, 0.5, 0.0}, {"world.", 0.5, 0.9, 1.0}};
  EXPECT_EQ(transcript->transcriptWords(), timed);
}

TEST_F(ParakeetContextTest, DetailedTranscriptValidationTable) {
  const QByteArray good = transcriptJson("a", wordJson("a", "0", "1", "0.5"));
  struct Case {
    const char* name;
    QByteArray answer;
    const char* failure;  // null: accepted
  };
  // Both ends of each range are accepted: start may equal end, and conf may be 0 or 1. Negative
  // zero passes because it compares equal to zero. A single bad word refuses the whole transcript
  // instead of being dropped.
  const Case cases[] = {
      {"two transcripts", "[" + good + "," + good + "]", invalidBatch},
      {"no transcript", "[]", invalidBatch},
      {"start after end", "[" + transcriptJson("a", wordJson("a", "2.0", "1.5", "0.5")) + "]", invalidWords},
      {"start before zero", "[" + transcriptJson("a", wordJson("a", "-0.01", "1", "0.5")) + "]", invalidWords},
      {"start negative zero", "[" + transcriptJson("a", wordJson("a", "-0.0", "1", "0.5")) + "]", nullptr},
      {"start equals end", "[" + transcriptJson("a", wordJson("a", "1.5", "1.5", "0.5")) + "]", nullptr},
      {"conf zero", "[" + transcriptJson("a", wordJson("a", "0", "1", "0.0")) + "]", nullptr},
      {"conf negative zero", "[" + transcriptJson("a", wordJson("a", "0", "1", "-0.0")) + "]", nullptr},
      {"conf one", "[" + transcriptJson("a", wordJson("a", "0", "1", "1.0")) + "]", nullptr},
      {"conf above one", "[" + transcriptJson("a", wordJson("a", "0", "1", "1.0001")) + "]", invalidWords},
      {"conf below zero", "[" + transcriptJson("a", wordJson("a", "0", "1", "-0.0001")) + "]", invalidWords},
      {"one bad word fails all",
       "[" + transcriptJson("a b", wordJson("a", "0", "1", "0.5") + "," + wordJson("b", "1", "2", "2")) + "]",
       invalidWords},
  };
  for (const Case& c : cases) {
    script.queue(Function::transcribePcmBatchJson, Answer::json(c.answer));
    const auto transcript = context->transcribeDetailed(second, std::nullopt);
    if (c.failure == nullptr) {
      EXPECT_TRUE(transcript) << c.name << ": " << transcript.error().description().toStdString();
    } else {
      ASSERT_FALSE(transcript) << c.name;
      EXPECT_EQ(transcript.error().description(), c.failure) << c.name;
    }
  }
  // Refused answers were freed as well as accepted ones, one string for each row.
  EXPECT_EQ(script.freedStrings().size(), std::size(cases));
}

// A wrong shape gives an error of kind malformedAnswer that names the place, while well-formed
// values out of range give the fixed messages of the table above.
TEST_F(ParakeetContextTest, AnAnswerOfTheWrongShapeFailsWithTheReadersMessage) {
  const QByteArray good = transcriptJson("a", wordJson("a", "0", "1", "0.5"));
  struct Case {
    const char* name;
    QByteArray answer;
    const char* place;  // what the message names
  };
  // The place may be a field name, a path such as words[0].conf or the top level, so that a
  // message leads to the spot in the answer.
  const Case cases[] = {
      {"not JSON", "[{\"text\":", "not valid JSON"},
      {"an object for the list", good, "top level"},
      {"no words", "[{\"text\":\"a\"}]", "\"words\""},
      {"no text", "[{\"words\":[]}]", "\"text\""},
      {"text a number", "[{\"text\":5,\"words\":[]}]", "text"},
      {"conf a string", "[" + transcriptJson("a", "{\"w\":\"a\",\"start\":0,\"end\":1,\"conf\":\"high\"}") + "]",
       "words[0].conf"},
      {"no start", "[" + transcriptJson("a", "{\"w\":\"a\",\"end\":1,\"conf\":1}") + "]", "\"start\""},
      // The list is read whole before it is counted: a broken second element is a shape error.
      {"second transcript broken", "[" + good + ",{\"text\":\"b\"}]", "\"words\""},
  };
  for (const Case& c : cases) {
    script.queue(Function::transcribePcmBatchJson, Answer::json(c.answer));
    const auto transcript = context->transcribeDetailed(second, std::nullopt);
    ASSERT_FALSE(transcript) << c.name;
    // In the last row this also settles precedence: two intact transcripts would fail as an
    // invalid batch, but the missing field is found first.
    EXPECT_EQ(transcript.error().kind, ParakeetError::Kind::malformedAnswer) << c.name;
    EXPECT_TRUE(transcript.error().description().contains(QString::fromUtf8(c.place)))
        << c.name << ": " << transcript.error().description().toStdString();
  }
}

// JSON has no NaN or infinity, and blank words are dropped while reading, so these values are
// given to validate() directly.
TEST_F(ParakeetContextTest, ValidationRefusesWhatJsonCannotCarry) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Each ordered comparison with NaN is false, so a check that only refused start > end would let
  // NaN through. Infinity as an end passes start <= end and needs a finiteness test of its own.
  const ParakeetDecodedTranscript::Word cases[] = {
      {"", 0, 1, 0.5}, {"a", nan, 1, 0.5}, {"a", 0, infinity, 0.5}, {"a", 0, nan, 0.5}, {"a", 0, 1, nan},
  };
  for (const auto& word : cases) {
    const ParakeetDecodedTranscript transcript{"a", {word}};
    const auto valid = transcript.validate();
    ASSERT_FALSE(valid);
    EXPECT_EQ(valid.error().description(), invalidWords);
  }
  // An empty transcript is valid, as silence has no words.
  EXPECT_TRUE(ParakeetDecodedTranscript{}.validate());
}

TEST_F(ParakeetContextTest, SampleCountsOutsideThe32BitRangeAreRefusedBeforeTheLibrary) {
  const OversizedSamples oversized;
  // Without the reserved range the rest would prove nothing, so the test stops here if it could
  // not be had.
  ASSERT_TRUE(oversized.reserved());
  const std::vector<float> none;
  auto session = openSession();
  // Both ends of the range are tried, no samples and too many. The library takes 32-bit counts, so
  // a longer buffer would otherwise be cut to a wrong length.
  for (std::span<const float> samples : {std::span<const float>(none), oversized.samples()}) {
    EXPECT_EQ(context->transcribeDetailed(samples, std::nullopt).error().description(), invalidCount);
    EXPECT_EQ(context->alternatives(samples, std::nullopt).error().description(), invalidCount);
    // The same spans give another message here, because beam search reports bad samples and bad
    // options alike.
    EXPECT_EQ(context->alternatives(samples, std::nullopt, 4, 2).error().description(), invalidBeamInput);
    EXPECT_EQ(session->feed(samples).error().description(), invalidStreamCount);
  }
  EXPECT_EQ(context->transcribe(oversized.samples(), 16000, std::nullopt).error().description(), invalidCount);
  // Zero calls for each function show that the refusals came before the library and not from it.
  EXPECT_EQ(script.count(Function::transcribePcmBatchJson), 0);
  EXPECT_EQ(script.count(Function::transcribePcmNbestJson), 0);
  EXPECT_EQ(script.count(Function::streamFeedJson), 0);
  EXPECT_EQ(script.count(Function::transcribePcm), 0);
}

TEST_F(ParakeetContextTest, BeamSearchInputIsCheckedBeforeTheLibraryIsCalled) {
  std::vector<float> withNaN(1600, 0.0f);
  // One bad value lies in the middle and the other at the very end, so a scan that stopped early
  // would miss one of them.
  withNaN[800] = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> withInfinity(1600, 0.0f);
  withInfinity.back() = -std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    const std::vector<float>* samples;
    std::int64_t beam;
    std::int64_t wanted;
  };
  // The beam may be 1 to 16 and the wanted count 1 up to the beam. The last row is 2^32 + 4, which
  // would become a valid 4 if it were narrowed to 32 bits before the check.
  const Case cases[] = {
      {"beam 0", &second, 0, 1},          {"beam 17", &second, 17, 1},
      {"4 of beam 2", &second, 2, 4},     {"no alternatives", &second, 4, 0},
      {"negative beam", &second, -1, -1}, {"a NaN sample", &withNaN, 4, 2},
      {"an infinite sample", &withInfinity, 4, 2},
      {"beam past 32 bits", &second, (std::int64_t{1} << 32) + 4, 1},
  };
  for (const Case& c : cases) {
    const auto result = context->alternatives(*c.samples, std::nullopt, c.beam, c.wanted);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().description(), invalidBeamInput) << c.name;
  }
  // The fixture's load is still the only call, so the library was not even asked for its last
  // error.
  EXPECT_TRUE(script.calls().size() == 1 && script.calls().front().function == Function::load);
}

TEST_F(ParakeetContextTest, BeamSearchPassesItsOptionsAndAnEmptyLanguageWhenNoneIsGiven) {
  struct Case {
    std::optional<QString> language;
    QByteArray passed;
  };
  // Beam search passes an empty string when no language is given, where the four-best call further
  // down passes null.
  const Case cases[] = {{std::nullopt, ""}, {QString(), ""}, {QStringLiteral("en"), "en"}};
  for (const Case& c : cases) {
    // Sixteen is the largest beam allowed, and the answer has to echo the same beam to be
    // accepted.
    script.queue(Function::transcribePcmNbestJson, Answer::json(hypothesesJson(16, "16")));
    const auto result = context->alternatives(second, c.language, 16, 16);
    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_EQ(result->size(), 16u);
    const auto call = script.callsOf(Function::transcribePcmNbestJson).back();
    EXPECT_EQ(call.samples, second.data());
    EXPECT_EQ(call.sampleCount, 16000);
    EXPECT_EQ(call.sampleRate, 16000);
    EXPECT_EQ(call.beamSize, 16);
    EXPECT_EQ(call.hypothesisCount, 16);
    EXPECT_EQ(call.normalizeScores, 1);
    EXPECT_EQ(call.language, std::optional<QByteArray>(c.passed));
  }
}

TEST_F(ParakeetContextTest, BeamSearchResultTable) {
  struct Case {
    const char* name;
    QByteArray answer;
    const char* failure;  // null: accepted
    bool malformed = false;
  };
  // Fewer readings than wanted are accepted, none or more than wanted are not. The echoed beam
  // must equal the 4 that was asked for and the scores must be normalised. A wrong type or a
  // missing field counts as malformed instead.
  const Case cases[] = {
      {"three of four", hypothesesJson(3), nullptr},
      {"four of four", hypothesesJson(4), nullptr},
      {"five for four", hypothesesJson(5), invalidBeamResult},
      {"none", hypothesesJson(0), invalidBeamResult},
      {"another beam", hypothesesJson(2, "5"), invalidBeamResult},
      {"scores not normalised", hypothesesJson(2, "4", "false"), invalidBeamResult},
      {"beam as a fraction", hypothesesJson(2, "4.5"), nullptr, true},
      {"beam as text", hypothesesJson(2, "\"4\""), nullptr, true},
      {"normalisation as a number", hypothesesJson(2, "4", "1"), nullptr, true},
      {"no beam", "{\"hypotheses\":[],\"score_norm\":true}", nullptr, true},
      {"a hypothesis without its normalised score",
       "{\"hypotheses\":[{\"text\":\"a\",\"score\":1}],\"beam_size\":4,\"score_norm\":true}", nullptr, true},
  };
  for (const Case& c : cases) {
    script.queue(Function::transcribePcmNbestJson, Answer::json(c.answer));
    const auto result = context->alternatives(second, std::nullopt, 4, 4);
    // Malformed rows leave `failure` null too, so this test has to come before the one that reads
    // null as accepted.
    if (c.malformed) {
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(result.error().kind, ParakeetError::Kind::malformedAnswer) << c.name;
    } else if (c.failure != nullptr) {
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(result.error().description(), c.failure) << c.name;
    } else {
      EXPECT_TRUE(result) << c.name << ": " << result.error().description().toStdString();
    }
  }
  EXPECT_EQ(script.freedStrings().size(), std::size(cases));
}

TEST_F(ParakeetContextTest, BeamSearchReadingsComeBackInTheLibrarysOrder) {
  script.queue(Function::transcribePcmNbestJson, Answer::json(hypothesesJson(3)));
  const auto result = context->alternatives(second, std::nullopt, 4, 4);
  ASSERT_TRUE(result);
  // The scores rise, so sorting best first would turn the list round and fail the comparison.
  const std::vector<RecognitionAlternative> expected{
      {"reading 0", -5, -0.5}, {"reading 1", -4, -0.4}, {"reading 2", -3, -0.3}};
  EXPECT_EQ(*result, expected);

  script.queue(Function::transcribePcmNbestJson, Answer::failure("decode failed"));
  EXPECT_EQ(context->alternatives(second, std::nullopt, 4, 4).error(),
            ParakeetError::transcriptionFailed("decode failed"));
}

TEST_F(ParakeetContextTest, FourBestAsksForFourAndPassesNullForNoLanguage) {
  struct Case {
    std::optional<QString> language;
    std::optional<QByteArray> passed;
  };
  // Three cases stay apart here: no language becomes null, an empty one stays an empty string, and
  // a named one is passed as it is.
  const Case cases[] = {{std::nullopt, std::nullopt}, {QString(), QByteArray("")}, {QStringLiteral("es"), "es"}};
  // Only the readings are read: whatever else the answer says is ignored.
  const QByteArray answer =
      "{\"hypotheses\":[{\"text\":\"uno\",\"score\":-1.5,\"normalized_score\":-0.25}],\"score_norm\":false}";
  // The answer has no beam_size and says score_norm is false, which beam search would refuse; the
  // four-best call takes it.
  for (const Case& c : cases) {
    script.queue(Function::transcribePcmNbestJson, Answer::json(answer));
    const auto result = context->alternatives(second, c.language);
    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_EQ(*result, std::vector<TranscriptAlternative>{TranscriptAlternative("uno", -1.5, -0.25)});
    const auto call = script.callsOf(Function::transcribePcmNbestJson).back();
    EXPECT_EQ(call.sampleRate, 16000);
    EXPECT_EQ(call.beamSize, 4);
    EXPECT_EQ(call.hypothesisCount, 4);
    EXPECT_EQ(call.normalizeScores, 1);
    EXPECT_EQ(call.language, c.passed);
  }
}

// One to four readings are accepted. The call has the same name as beam search but no beam or
// count, and follows looser rules.
TEST_F(ParakeetContextTest, FourBestResultTable) {
  std::vector<float> withNaN(1600, 0.0f);
  withNaN[3] = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    QByteArray answer;
    bool accepted;
  };
  const Case cases[] = {
      {"one", hypothesesJson(1), true},
      {"four", hypothesesJson(4), true},
      {"five", hypothesesJson(5), false},
      {"none", hypothesesJson(0), false},
  };
  for (const Case& c : cases) {
    script.queue(Function::transcribePcmNbestJson, Answer::json(c.answer));
    // Four-best samples are not tested for finiteness: the library reads them as they are.
    const auto result = context->alternatives(withNaN, std::nullopt);
    EXPECT_EQ(result.hasValue(), c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_EQ(result.error().description(), invalidRanked) << c.name;
    }
  }
  // Each row reached the library although its samples held a NaN.
  EXPECT_EQ(script.count(Function::transcribePcmNbestJson), static_cast<int>(std::size(cases)));

  // With no "hypotheses" field the answer is malformed, whereas an empty list above was a refused
  // result.
  script.queue(Function::transcribePcmNbestJson, Answer::json("{\"beam_size\":4}"));
  EXPECT_EQ(context->alternatives(second, std::nullopt).error().kind, ParakeetError::Kind::malformedAnswer);
}

TEST_F(ParakeetContextTest, AStreamStartsWithALanguageOnlyWhenOneIsNamed) {
  struct Case {
    std::optional<QString> language;
    Function function;
    std::optional<QByteArray> passed;
  };
  // As with the plain transcript, an empty language is the same as none.
  const Case cases[] = {
      {std::nullopt, Function::streamBegin, std::nullopt},
      {QString(), Function::streamBegin, std::nullopt},
      {QStringLiteral("en"), Function::streamBeginLang, QByteArray("en")},
  };
  for (const Case& c : cases) {
    // The session ends with each turn of the loop and frees its stream, which gives the three
    // frees counted at the end. The begin call is still the last one recorded when it is checked.
    auto session = openSession(c.language);
    EXPECT_EQ(script.calls().back().function, c.function);
    EXPECT_EQ(script.calls().back().language, c.passed);
  }
  EXPECT_EQ(script.count(Function::streamFree), 3);
}

// A refused start gives a null handle rather than an error object, so the caller has to ask for
// the reason itself.
TEST_F(ParakeetContextTest, ARefusedStreamStartLeavesTheReasonInTheLastError) {
  script.refuseNextStreamBegin();
  EXPECT_EQ(context->makeStream(std::nullopt), nullptr);
  EXPECT_EQ(context->lastErrorText(), "unknown error");
  script.refuseNextStreamBegin("streaming needs a streaming model");
  EXPECT_EQ(context->makeStream(QStringLiteral("en")), nullptr);
  EXPECT_EQ(context->lastErrorText(), "streaming needs a streaming model");
}

TEST_F(ParakeetContextTest, AStreamHandsOutEachFeedsCommittedWordsThenClosesAtFinish) {
  auto session = openSession();
  const std::vector<float> piece(1600, 0.1f);
  // The first answer has no words, which is normal while nothing has been committed, and must
  // count as success. Answers for one function are used in the order they were queued.
  script.queue(Function::streamFeedJson, Answer::json(transcriptJson("", "")));
  const QByteArray hello = transcriptJson(" hello", wordJson(" hello", "0.1", "0.4", "0.8"));
  const QByteArray there = transcriptJson(" there", wordJson(" there", "0.5", "0.9", "0.7"));
  script.queue(Function::streamFeedJson, Answer::json(hello));
  script.queue(Function::streamFinalizeJson, Answer::json(there));

  const auto first = session->feed(piece);
  ASSERT_TRUE(first) << first.error().description().toStdString();
  EXPECT_TRUE(first->words.empty());
  const auto next = session->feed(piece);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->words, (std::vector<ParakeetDecodedTranscript::Word>{{" hello", 0.1, 0.4, 0.8}}));
  const auto feeds = script.callsOf(Function::streamFeedJson);
  ASSERT_EQ(feeds.size(), 2u);
  // As with whole buffers, the piece is passed on without a copy.
  EXPECT_EQ(feeds.back().samples, piece.data());
  EXPECT_EQ(feeds.back().sampleCount, 1600);
  EXPECT_EQ(feeds.back().stream, streamHandle);
  EXPECT_EQ(feeds.back().context, script.callsOf(Function::load).front().context);

  const auto last = session->finish();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->words, (std::vector<ParakeetDecodedTranscript::Word>{{" there", 0.5, 0.9, 0.7}}));
  EXPECT_TRUE(session->isFinished());
  // After the finish both calls are refused by the session itself, and the counts below show that
  // the library did not hear of them.
  EXPECT_EQ(session->finish().error().description(), streamClosed);
  EXPECT_EQ(session->feed(piece).error().description(), streamClosed);
  EXPECT_EQ(script.count(Function::streamFinalizeJson), 1);
  EXPECT_EQ(script.count(Function::streamFeedJson), 2);
}

TEST_F(ParakeetContextTest, AnEmptyOrFailedFeedLeavesTheStreamUsable) {
  auto session = openSession();
  // An empty piece is refused before the library, so it uses up no queued answer.
  EXPECT_EQ(session->feed({}).error().description(), invalidStreamCount);
  EXPECT_EQ(script.count(Function::streamFeedJson), 0);

  script.queue(Function::streamFeedJson, Answer::failure("feed failed"));
  EXPECT_EQ(session->feed(second).error(), ParakeetError::transcriptionFailed("feed failed"));
  // The word starts at 1 and ends at 0.5, so the library call works but its answer is refused.
  // Neither kind of failure closes the stream.
  script.queue(Function::streamFeedJson, Answer::json(transcriptJson("a", wordJson("a", "1", "0.5", "0.5"))));
  EXPECT_EQ(session->feed(second).error().description(), invalidWords);

  script.queue(Function::streamFeedJson, Answer::json(transcriptJson("a", wordJson("a", "0", "0.5", "0.5"))));
  const auto fed = session->feed(second);
  ASSERT_TRUE(fed) << fed.error().description().toStdString();
  EXPECT_EQ(fed->words.size(), 1u);
  EXPECT_FALSE(session->isFinished());
}

TEST_F(ParakeetContextTest, AFailedFinishStillClosesTheStream) {
  auto session = openSession();
  // The stream counts as finished once the finalise has been tried, whatever it answered, so a
  // second finish is refused and not tried again.
  script.queue(Function::streamFinalizeJson, Answer::null());
  EXPECT_EQ(session->finish().error().description(), "Parakeet transcription failed: unknown error");
  EXPECT_TRUE(session->isFinished());
  EXPECT_EQ(session->finish().error().description(), streamClosed);
  EXPECT_EQ(script.count(Function::streamFinalizeJson), 1);
}

TEST_F(ParakeetContextTest, ASessionKeepsItsContextAliveAndFreesItsStreamFirst) {
  auto session = openSession();
  // This drops only the fixture's share. The session holds another, so the library context is not
  // freed yet.
  context.reset();
  EXPECT_EQ(script.count(Function::free), 0);
  session.reset();  // never finished
  const auto calls = script.calls();
  ASSERT_GE(calls.size(), 2u);
  // The stream belongs to the library context, so it has to be freed while that still exists. The
  // last two calls must therefore be the stream and then the context.
  EXPECT_EQ(calls.end()[-2].function, Function::streamFree);
  EXPECT_EQ(calls.end()[-2].stream, streamHandle);
  EXPECT_EQ(calls.end()[-1].function, Function::free);
  EXPECT_EQ(script.liveStreams(), 0);
}

// Every library call on one context, and the reading of its last error after a failed call, is
// made under the context's lock: with several threads decoding and streaming at once, no two
// calls are ever inside the library together and each failure reads its own call's error.
TEST_F(ParakeetContextTest, CallsFromManyThreadsReachTheLibraryOneAtATime) {
  constexpr int rounds = 60;
  const QByteArray words = "[" + transcriptJson("a", wordJson("a", "0", "1", "0.5")) + "]";
  // Each function gets one answer per round, 60 in all, and each thread calls just one function.
  // No thread can take another's answer, and none may run out.
  for (int round = 0; round < rounds; ++round) {
    script.queue(Function::transcribePcm, Answer::failure("plain failed"));
    script.queue(Function::transcribePcmBatchJson, Answer::json(words));
    script.queue(Function::transcribePcmNbestJson, Answer::failure("ranked failed"));
    script.queue(Function::streamFeedJson, Answer::json(transcriptJson("", "")));
  }
  auto session = openSession();
  // Each counter is written by a single thread and read only after the joins, so plain integers
  // are enough.
  int plainMismatches = 0;
  int rankedMismatches = 0;
  int detailedFailures = 0;
  int feedFailures = 0;
  {
    // The threads join in their destructors at the end of this block, so the checks below see
    // finished work.
    std::jthread plain([&] {
      for (int round = 0; round < rounds; ++round) {
        const auto result = context->transcribe(second, 16000, std::nullopt);
        // If the lock were let go between the failed call and the reading of its error, this
        // thread could pick up "ranked failed" from the other one.
        plainMismatches += (result || result.error().payload != "plain failed") ? 1 : 0;
      }
    });
    std::jthread ranked([&] {
      for (int round = 0; round < rounds; ++round) {
        const auto result = context->alternatives(second, std::nullopt);
        rankedMismatches += (result || result.error().payload != "ranked failed") ? 1 : 0;
      }
    });
    std::jthread detailed([&] {
      for (int round = 0; round < rounds; ++round) {
        detailedFailures += context->transcribeDetailed(second, std::nullopt) ? 0 : 1;
      }
    });
    std::jthread streaming([&] {
      // Feeding goes through the session and not the context, yet it must wait for the same lock.
      for (int round = 0; round < rounds; ++round) feedFailures += session->feed(second) ? 0 : 1;
    });
  }
  EXPECT_EQ(script.maximumConcurrentCalls(), 1);
  EXPECT_EQ(plainMismatches, 0);
  EXPECT_EQ(rankedMismatches, 0);
  EXPECT_EQ(detailedFailures, 0);
  EXPECT_EQ(feedFailures, 0);
  // A call for which no answer was queued would be counted here.
  EXPECT_EQ(script.unscriptedCalls(), 0);
}

}  // namespace pellumar::parakeetcontexttest
