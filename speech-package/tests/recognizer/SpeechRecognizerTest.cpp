/*
 * Checks the recogniser's own rules, apart from any model, by putting it over a `FakeRuntime`
 * through `overRuntime`. Tests about queueing and cancellation keep the fake's gate closed until
 * the moment they want, while the others open it first and look only at the answers. The fake's
 * call log is the main evidence: it shows what reached the runtime, in which order, and that
 * refused calls never did. The tests of `load` and `loadAudio` need no runtime, since both are
 * expected to fail before one exists.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <stop_token>

#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/tidewright/recognizer/SpeechRecognizer.h"
#include "recognizer/FakeRuntime.h"
#include "store/SyntheticModel.h"

namespace pellumar::TidewrightAudio {
namespace {

using testing::FakeRuntime;
using pellumar::testing::waitForResult;
using pellumar::testing::waitUntil;
using Case = TidewrightAudioError::Case;

// Longest wait, in milliseconds, for a condition that another thread brings about.
constexpr int patienceMs = 10'000;
// The raw values 77, 39 and 34 are the ones the generated-folder tests expect from real runtimes,
// so the two sets of tests have to change together.
const AsrCapabilities v3Capabilities(77);
const AsrCapabilities tdtCtcCapabilities(39);
const AsrCapabilities ctcOnlyCapabilities(34);

// Builds the expected failure, which the rows compare as a whole and not only by kind.
AsrFailure unsupported(const char* feature) {
  return TidewrightAudioError::withMessage(Case::unsupportedOperation, QString::fromUtf8(feature));
}

TEST(SpeechRecognizerTest, RuntimeCallsRunOneAtATimeInTheOrderTheyCame) {
  auto runtime = std::make_shared<FakeRuntime>(DecodingMode::tdt, v3Capabilities);
  auto recognizer = SpeechRecognizer::overRuntime(runtime, std::nullopt);

  // The gate is still closed, so this call stays inside the runtime and keeps the queue busy while
  // the next two are added.
  auto first = recognizer->transcribe(std::vector<float>(100, 0.0f), false, {});
  auto second = recognizer->prepare({});
  auto third = recognizer->alternatives(std::vector<float>(10, 0.0f), 4, 3, {});
  // Waits for the first call to arrive, since it runs on another thread and the log may still be
  // empty here.
  ASSERT_TRUE(waitUntil([&] { return runtime->calls().size() == 1; }, patienceMs));
  // The first call holds the queue: the others wait behind it.
  EXPECT_FALSE(second.isFinished());
  EXPECT_FALSE(third.isFinished());
  // One opening is enough for all three: the gate stays open for the calls that follow the first.
  runtime->open();

  EXPECT_TRUE(waitForResult(first).hasValue());
  EXPECT_TRUE(waitForResult(second).hasValue());
  auto alternatives = waitForResult(third);
  ASSERT_TRUE(alternatives.hasValue());
  // Two, although three were asked for, because the fake's list is fixed.
  EXPECT_EQ(alternatives->size(), 2u);
  EXPECT_EQ(runtime->calls(), (std::vector<QString>{QStringLiteral("samples 100"), QStringLiteral("warm-up"),
                                                    QStringLiteral("alternatives 4 3")}));
  // The log alone would not prove this: overlapping calls could still be logged in the right
  // order.
  EXPECT_EQ(runtime->mostAtOnce(), 1);
  // All on the recogniser's one queue, none on the caller's thread.
  const auto threads = runtime->threads();
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_NE(threads[0], std::this_thread::get_id());
  EXPECT_EQ(threads[1], threads[0]);
  EXPECT_EQ(threads[2], threads[0]);
}

TEST(SpeechRecognizerTest, ACancelledCallerGetsTheCancellationWhateverTheRuntimeAnswered) {
  enum class When { beforeTheCall, whileQueued, duringTheWork };
  struct Row {
    const char* name;
    When when;
    Expected<RuntimeResult, AsrFailure> answer;
    std::vector<QString> calls;  // what reached the runtime
  };
  const QString call = QStringLiteral("samples 16000");
  const QString held = QStringLiteral("warm-up");
  const RuntimeResult finished{QStringLiteral("finished anyway"), std::nullopt, {}, std::nullopt, {}};
  // The same cancellation is expected for a runtime that succeeds and for one that fails. `calls`
  // tells the cases apart: nothing for a caller stopped beforehand, only the warm-up for one
  // stopped in the queue, and the transcription itself for one stopped during the work.
  const Row rows[] = {
      {"cancelled before the call", When::beforeTheCall, finished, {}},
      {"cancelled while queued behind another call", When::whileQueued, finished, {held}},
      {"cancelled while the runtime works, which then finishes", When::duringTheWork, finished, {call}},
      {"cancelled while the runtime works, which then fails", When::duringTheWork,
       unexpected(AsrFailure(PassedOnFailure{QStringLiteral("decoder broke")})), {call}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new runtime for each row, so the gate is closed and the log and counters are empty again.
    auto runtime = std::make_shared<FakeRuntime>(DecodingMode::ctc, ctcOnlyCapabilities);
    runtime->setResult(row.answer);
    auto recognizer = SpeechRecognizer::overRuntime(runtime, std::nullopt);
    std::stop_source caller;
    QFuture<Expected<double, AsrFailure>> holder;
    if (row.when == When::beforeTheCall) caller.request_stop();
    if (row.when == When::whileQueued) {
      // Takes the queue with a call of its own that has no link to `caller`, so stopping the
      // caller leaves it running.
      holder = recognizer->prepare({});
      ASSERT_TRUE(waitUntil([&] { return runtime->calls().size() == 1; }, patienceMs));
    }
    // Has to come before `transcribe`, because the fake reads this flag as soon as the call starts
    // to wait.
    if (row.when == When::duringTheWork) runtime->finishOnlyWhenCancelled();

    auto outcome = recognizer->transcribe(std::vector<float>(16000, 0.0f), false, caller.get_token());
    if (row.when == When::duringTheWork) {
      // Without this wait the stop could arrive while the call is still queued, and the row would
      // test the wrong case.
      ASSERT_TRUE(waitUntil([&] { return runtime->calls().size() == 1; }, patienceMs));
    }
    if (row.when != When::beforeTheCall) caller.request_stop();
    // Comes after the stop, so in the queued row the warm-up lets go of the queue only once the
    // caller is already cancelled. In the rows that stop during the work the stop itself releases
    // the call, and the gate plays no part.
    runtime->open();

    auto result = waitForResult(outcome);
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error(), AsrFailure(CancellationError{}));
    // The cancelled caller's answer does not show that the warm-up is over. Waiting for it here
    // makes sure it has been counted before `returned` is compared with 1.
    if (row.when == When::whileQueued) (void)waitForResult(holder);
    EXPECT_EQ(runtime->calls(), row.calls);
    // The runtime did answer the call it got: that answer was dropped.
    EXPECT_EQ(runtime->returned(), static_cast<int>(row.calls.size()));
  }
}

TEST(SpeechRecognizerTest, ARuntimeFailurePassesOnAndTheRecognizerStaysUsable) {
  auto runtime = std::make_shared<FakeRuntime>(DecodingMode::tdt, v3Capabilities);
  runtime->open();
  // The gate is open already, so the call goes straight through and answers with this failure.
  runtime->setResult(unexpected(AsrFailure(PassedOnFailure{QStringLiteral("decoder broke")})));
  auto recognizer = SpeechRecognizer::overRuntime(runtime, std::nullopt);
  auto failed = waitForResult(recognizer->transcribe(std::vector<float>(10, 0.0f), false, {}));
  ASSERT_FALSE(failed.hasValue());
  // The failure has to arrive unchanged, message included.
  EXPECT_EQ(failed.error(), AsrFailure(PassedOnFailure{QStringLiteral("decoder broke")}));

  // Set after the first future has finished, so it can only affect the next call. The same
  // recogniser is used again on purpose: a failure must not block its queue.
  runtime->setResult(RuntimeResult{QStringLiteral("again"), std::nullopt, {}, std::nullopt, {}});
  auto next = waitForResult(recognizer->transcribe(std::vector<float>(10, 0.0f), false, {}));
  ASSERT_TRUE(next.hasValue());
  EXPECT_EQ(next->text, QStringLiteral("again"));
}

TEST(SpeechRecognizerTest, AnOperationTheRuntimeCannotServeIsRefusedBeforeAnythingIsQueued) {
  using Refusal = std::function<std::optional<AsrFailure>(SpeechRecognizer&)>;
  // Gives nothing both for a future still pending and for one that succeeded, so the single
  // `has_value` check below catches either. It does not wait: a refusal has to be ready when the
  // call returns.
  const auto errorOf = [](auto future) -> std::optional<AsrFailure> {
    // Answered at once, without the queue.
    if (!future.isFinished()) return std::nullopt;
    auto result = future.result();
    if (result.hasValue()) return std::nullopt;
    return result.error();
  };
  struct Row {
    const char* name;
    AsrCapabilities capabilities;
    Refusal call;
    AsrFailure error;
    const char* description;
  };
  // The file rows name a path that should not exist. A recogniser that opened the file first would
  // fail with a `PassedOnFailure`, so the expected error also shows that capabilities are checked
  // before the file is touched.
  const Row rows[] = {
      {"CTC probabilities of samples from v3", v3Capabilities,
       [&](SpeechRecognizer& r) { return errorOf(r.transcribe(std::vector<float>(10, 0.0f), true, {})); },
       unsupported("CTC probabilities"), "This model does not support CTC probabilities"},
      {"CTC probabilities of a file from v3", v3Capabilities,
       [&](SpeechRecognizer& r) { return errorOf(r.transcribe(QStringLiteral("/nowhere.wav"), true, {})); },
       unsupported("CTC probabilities"), "This model does not support CTC probabilities"},
      {"keyword spotting with v3", v3Capabilities,
       [&](SpeechRecognizer& r) { return errorOf(r.spot({QStringLiteral("hi")}, QStringLiteral("/nowhere.wav"), -1, {})); },
       unsupported("keyword spotting"), "This model does not support keyword spotting"},
      {"alternatives from the 110M model", tdtCtcCapabilities,
       [&](SpeechRecognizer& r) { return errorOf(r.alternatives(std::vector<float>(10, 0.0f), 4, 4, {})); },
       unsupported("ranked alternatives"), "This model does not support ranked alternatives"},
      {"alternatives from the CTC-only 110M model", ctcOnlyCapabilities,
       [&](SpeechRecognizer& r) { return errorOf(r.alternatives(std::vector<float>(10, 0.0f), 4, 4, {})); },
       unsupported("ranked alternatives"), "This model does not support ranked alternatives"},
      // The capability is there but the runtime brought no spotter.
      {"keyword spotting without a spotter", tdtCtcCapabilities,
       [&](SpeechRecognizer& r) { return errorOf(r.spot({QStringLiteral("hi")}, QStringLiteral("/nowhere.wav"), -1, {})); },
       unsupported("keyword spotting"), "This model does not support keyword spotting"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The gate is never opened here, so a call that wrongly reached the runtime would stay pending
    // and not pass for a refusal.
    auto runtime = std::make_shared<FakeRuntime>(DecodingMode::tdt, row.capabilities);
    auto recognizer = SpeechRecognizer::overRuntime(runtime, std::nullopt);
    const std::optional<AsrFailure> error = row.call(*recognizer);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, row.error);
    EXPECT_EQ(std::get<TidewrightAudioError>(*error).errorDescription(), QString::fromUtf8(row.description));
    EXPECT_TRUE(runtime->calls().empty());
  }
}

TEST(SpeechRecognizerTest, ItCopiesWhatTheRuntimeOffersAndNeverLacksASpotter) {
  // The languages come from the model record, not from the runtime; the second recogniser below
  // has no record and so lists none.
  auto v3 = SpeechRecognizer::overRuntime(std::make_shared<FakeRuntime>(DecodingMode::tdt, v3Capabilities),
                                          AsrModel::parakeetTdtV3());
  EXPECT_EQ(v3->mode(), DecodingMode::tdt);
  EXPECT_EQ(v3->capabilities(), v3Capabilities);
  // Two views of the same lack: the optional is empty, while `keywordSpotter` still hands out an
  // object that reports itself unavailable, so callers need no null check.
  EXPECT_FALSE(v3->keywordSpotterIfAvailable().has_value());
  EXPECT_FALSE(v3->keywordSpotter().isAvailable());
  EXPECT_EQ(v3->supportedLanguages(), AsrModel::parakeetTdtV3().supportedLanguages);

  auto folderOnly = SpeechRecognizer::overRuntime(
      std::make_shared<FakeRuntime>(DecodingMode::ctc, ctcOnlyCapabilities, KeywordSpotter(QStringList())), std::nullopt);
  EXPECT_EQ(folderOnly->mode(), DecodingMode::ctc);
  EXPECT_TRUE(folderOnly->keywordSpotter().isAvailable());
  EXPECT_TRUE(folderOnly->supportedLanguages().isEmpty());
}

// A WAV file of `frames` silent frames at `rate`.
QString silentWav(const QTemporaryDir& dir, int rate, long long frames) {
  // Named by rate alone, so a second file of the same rate in the same folder would replace the
  // first.
  const QString path = dir.filePath(QStringLiteral("silence-%1.wav").arg(rate));
  WavFileWriter writer;
  if (!writer.open(path, rate)) return {};
  const std::vector<float> samples(static_cast<size_t>(frames), 0.0f);
  // `finish` has to succeed as well before the path is given out. Any failure gives an empty path,
  // which the callers assert against.
  if (!writer.write(samples.data(), frames) || !writer.finish()) return {};
  return path;
}

TEST(SpeechRecognizerTest, TheDurationIsTheAudiosOwnLength) {
  QTemporaryDir dir;
  auto runtime = std::make_shared<FakeRuntime>(DecodingMode::tdt, v3Capabilities);
  runtime->open();
  auto recognizer = SpeechRecognizer::overRuntime(runtime, std::nullopt);

  // 32,000 samples at 16,000 a second are 2.0 s. The fake reports no length, so the recogniser has
  // to work it out from the input.
  auto fromSamples = waitForResult(recognizer->transcribe(std::vector<float>(32'000, 0.0f), false, {}));
  ASSERT_TRUE(fromSamples.hasValue());
  EXPECT_DOUBLE_EQ(fromSamples->duration, 2.0);
  EXPECT_FALSE(fromSamples->ctcTranscript.has_value());
  EXPECT_GE(fromSamples->processingTime, 0.0);

  // 88,200 frames at 44,100 a second are again 2.0 s. Dividing by 16,000 instead would give
  // 5.5125, so this catches a duration that ignores the file's own rate.
  const QString wav = silentWav(dir, 44'100, 88'200);
  ASSERT_FALSE(wav.isEmpty());
  auto fromFile = waitForResult(recognizer->transcribe(wav, false, {}));
  ASSERT_TRUE(fromFile.hasValue());
  EXPECT_DOUBLE_EQ(fromFile->duration, 2.0);
  // The runtime is given the path itself, not samples decoded beforehand.
  EXPECT_EQ(runtime->calls().back(), QStringLiteral("file ") + wav);

  // A file that cannot be opened fails before the runtime is asked.
  const auto callsBefore = runtime->calls().size();
  auto missing = waitForResult(recognizer->transcribe(dir.filePath(QStringLiteral("absent.wav")), false, {}));
  ASSERT_FALSE(missing.hasValue());
  EXPECT_TRUE(std::holds_alternative<PassedOnFailure>(missing.error()));
  EXPECT_EQ(runtime->calls().size(), callsBefore);
}

// 1,024 pieces, "▁hi" first; frames where piece 0 is likely between blanks.
QStringList spotterPieces() {
  // A piece's position is its class number, so "▁hi" is class 0 and "p7" is class 7. The loop
  // fills up to 1,024 pieces, leaving class 1024 for the blank.
  QStringList pieces{QStringLiteral("\u2581hi")};
  for (int i = 1; i < 1024; ++i) pieces.append(QStringLiteral("p%1").arg(i));
  return pieces;
}
// Builds one frame for each entry of `classes`, with that class far ahead of the rest.
CtcLogProbabilities framesSaying(const std::vector<int>& classes) {
  std::vector<float> values;
  for (const int likely : classes) {
    // 1,025 classes to a frame, as the 110M layout requires. The likely one gets -0.1, a
    // probability of about 0.9, and each other one -8, about 0.0003.
    for (int c = 0; c < 1025; ++c) values.push_back(c == likely ? -0.1f : -8.0f);
  }
  return *CtcLogProbabilities::make(std::move(values), CtcConfiguration::parakeet110M());
}

TEST(SpeechRecognizerTest, SpottingAsksForTheCtcFramesAndSearchesThem) {
  QTemporaryDir dir;
  const QString wav = silentWav(dir, 16'000, 16'000);
  ASSERT_FALSE(wav.isEmpty());
  const KeywordSpotter spotter = *KeywordSpotter::make(spotterPieces(), CtcConfiguration::parakeet110M());

  auto runtime = std::make_shared<FakeRuntime>(DecodingMode::tdt, tdtCtcCapabilities, spotter);
  runtime->open();
  auto recognizer = SpeechRecognizer::overRuntime(runtime, std::nullopt);
  // The fake's default result carries no CTC probabilities, so the search has nothing to work on
  // and the recogniser must say so instead of reporting no hits.
  auto noFrames = waitForResult(recognizer->spot({QStringLiteral("hi")}, wav, -1.0f, {}));
  ASSERT_FALSE(noFrames.hasValue());
  EXPECT_EQ(std::get<TidewrightAudioError>(noFrames.error()).errorDescription(),
            QStringLiteral("Invalid model configuration: The keyword runtime did not return requested CTC probabilities"));
  // Exactly one runtime call, and it did ask for the probabilities, so their absence is the
  // runtime's doing.
  EXPECT_EQ(runtime->askedForCtc(), std::vector<bool>{true});

  // Three frames: blank, "▁hi", blank.
  runtime->setResult(RuntimeResult{QStringLiteral("hi"), QStringLiteral("hi"), {}, framesSaying({1024, 0, 1024}), {}});
  auto hits = waitForResult(recognizer->spot({QStringLiteral("hi"), QStringLiteral("p7")}, wav, -1.0f, {}));
  ASSERT_TRUE(hits.hasValue());
  // Only "hi" is found; "p7" was asked for as well and adds no entry of its own.
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ(hits->front().keyword, QStringLiteral("hi"));
  // "▁hi" is likely in the frame with index 1, and 1 × 0.08 s gives the start.
  EXPECT_DOUBLE_EQ(hits->front().start, 0.08);
}

TEST(SpeechRecognizerTest, LoadRefusesBeforeAnyDownload) {
  testing::SyntheticModel fixture;
  auto store = fixture.store();
  AsrModel breaksTheRules = fixture.model;  // a v3 record without the v3 capabilities
  AsrModel localOnly = AsrModel::experimentalParakeetV3();
  // Made to satisfy the rules, so in the first row the cancellation is the only thing left to
  // refuse it.
  AsrModel fits = fixture.model;
  fits.capabilities = v3Capabilities;
  fits.supportedLanguages = {QStringLiteral("en")};
  struct Row {
    const char* name;
    AsrModel model;
    bool cancelled;
    AsrFailure error;
  };
  const Row rows[] = {
      {"a cancelled caller", fits, true, CancellationError{}},
      {"a local-only model", localOnly, false,
       TidewrightAudioError::invalidModelConfiguration(
           QStringLiteral("Experimental models are local-only; use SpeechRecognizer(directory:model:)"))},
      {"a record the rules refuse", breaksTheRules, false,
       TidewrightAudioError::invalidModelConfiguration(
           QStringLiteral("V3 supports TDT text with token and word timestamps; CTC is unavailable"))},
  };
  // The rows share one store and one server, so the check after the loop covers them all.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::stop_source caller;
    if (row.cancelled) caller.request_stop();
    auto loaded = waitForResult(
        SpeechRecognizer::load(row.model, DecodingMode::tdt, ComputeUnits::cpu, store, {}, caller.get_token()));
    ASSERT_FALSE(loaded.hasValue());
    EXPECT_EQ(loaded.error(), row.error);
  }
  // The point of the test: every refusal came before the store asked the server for anything.
  EXPECT_TRUE(fixture.server->requestedPaths().empty());
}

TEST(SpeechRecognizerTest, AudioThatCannotBeReadIsUnsupportedAudio) {
  QTemporaryDir dir;
  const QString notAudio = dir.filePath(QStringLiteral("notes.wav"));
  QFile file(notAudio);
  // The name ends in `.wav` but the content is plain text, so the refusal has to come from reading
  // the file, not from its name.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a recording");
  // Closing writes out the buffered text, so the reader finds the full content on disk.
  file.close();
  auto samples = SpeechRecognizer::loadAudio(notAudio);
  ASSERT_FALSE(samples.hasValue());
  // `loadAudio` fails with a `TidewrightAudioError` directly, not with the wider `AsrFailure`, so
  // no `std::get` is needed.
  EXPECT_EQ(samples.error().kind, Case::unsupportedAudio);
  EXPECT_TRUE(samples.error().errorDescription().startsWith(QStringLiteral("Unsupported audio: ")));
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
