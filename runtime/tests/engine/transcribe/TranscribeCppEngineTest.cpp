/*
 * Runs the engine against a scripted library that records the calls it gets and answers with the
 * statuses and texts a test has set. The fixture installs a preset's file and builds an engine
 * over it; the awaited job then gives a result or a failure, which is compared along with the
 * recorded calls. The first job on an unloaded engine also loads the model and runs a warm-up, so
 * counts of runs include that one. Answers are scripted before the job that should meet them. The
 * closing test uses the native library instead.
 */
#include "pellumar/runtime/engine/transcribe/TranscribeCppEngine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "TranscribeEngineFixture.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/runtime/engine/transcribe/TranscribeLibrary.h"

// Named rather than anonymous: the tests beside this file share its unity batch.
namespace pellumar::transcribecppenginetest {

using testing::awaitEngine;
using testing::failureText;
using testing::integrityText;
using testing::noEngineText;
using testing::TranscribeEngineFixture;
using Function = testing::ScriptedTranscribeLibrary::Function;
using Word = testing::ScriptedTranscribeLibrary::Word;
using Preset = TranscribeCppConfiguration;

const LanguageProfile english{QStringLiteral("en"), TranscriptionOutputMode::spokenLanguage};

// GoogleTest builds a new object of this class for each TEST_F, so the call counts start afresh. A
// test that needs a new script for each row builds its fixture inside the loop instead.
class TranscribeCppEngineTest : public ::testing::Test {
 protected:
  TranscribeEngineFixture fixture;
};

// ---- Presets and card ----

TEST(TranscribeCppConfiguration, ThePresetsInTheirOrder) {
  struct Row {
    const Preset& preset;
    const char* id;
    const char* file;
    EngineFamily family;
    ModelLanguageCapability languages;
    bool detects;
    const char* label;
  };
  // Row order is part of the check: row i is compared with Preset::all()[i], so a new preset takes
  // the same position here as in that list.
  const Row rows[] = {
      {Preset::parakeetUnified(), "parakeet-unified-en", "parakeet-unified-en-0.6b-Q8_0.gguf",
       EngineFamily::parakeetUnified, ModelLanguageCapability::english, false, "com.pellumar.app.parakeet-unified"},
      {Preset::voxtralRealtime(), "voxtral-mini-4b-realtime", "Voxtral-Mini-4B-Realtime-2602-Q4_K_M.gguf",
       EngineFamily::voxtralRealtime, ModelLanguageCapability::multilingual, true, "com.pellumar.app.voxtral-realtime"},
  };
  // Has to be fatal: the loop indexes all() by the table's size, and a shorter list would be read
  // past its end.
  ASSERT_EQ(Preset::all().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.id);
    EXPECT_EQ(Preset::all()[i], row.preset);
    EXPECT_EQ(row.preset.engineID, row.id);
    EXPECT_EQ(row.preset.modelFilename, row.file);
    EXPECT_EQ(row.preset.family, row.family);
    EXPECT_EQ(row.preset.languageCapability, row.languages);
    EXPECT_EQ(row.preset.detectsLanguageAutomatically, row.detects);
    EXPECT_EQ(row.preset.queueLabel, row.label);
    ASSERT_NE(Preset::preset(row.id), nullptr);
    EXPECT_EQ(*Preset::preset(row.id), row.preset);
    // Every preset's card comes from the catalogue, which downloads the preset's file.
    const auto entry = VerifiedEngineCatalog::engine(row.id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->downloadFilename(), row.preset.modelFilename);
  }
  // An id that no preset carries gives null, not a default preset.
  EXPECT_EQ(Preset::preset(QStringLiteral("parakeet-tdt-v3")), nullptr);
}

TEST_F(TranscribeCppEngineTest, TheEngineShowsTheCatalogueCardAndThePresetsFlags) {
  // Installing the file also fills the fixture's catalogue entry, which the card's name comes
  // from. Without an install the entry is empty and the engine falls back on another name, as the
  // next test shows.
  fixture.install(Preset::voxtralRealtime());
  auto engine = fixture.engine(Preset::voxtralRealtime());
  EXPECT_EQ(engine->descriptor().displayName, "Pinned voxtral-mini-4b-realtime");
  EXPECT_EQ(engine->queueLabel(), "com.pellumar.app.voxtral-realtime");
  EXPECT_TRUE(engine->detectsLanguageAutomatically());
  EXPECT_FALSE(engine->transformsSpokenLanguage());
  EXPECT_EQ(engine->languageCapability(), ModelLanguageCapability::multilingual);
  // Available needs the file in place; loaded needs the model in the library. Building the engine
  // gives the first without the second.
  EXPECT_TRUE(engine->isAvailable());
  EXPECT_FALSE(engine->isLoaded());
  // Nothing of the card or the flags reaches the library.
  EXPECT_TRUE(fixture.library.calls().empty());
}

// A catalogue that does not list the preset (a test hub's, an older build's) still leaves the card
// a name a user can place: the built-in catalogue's.
TEST_F(TranscribeCppEngineTest, AnEngineTheCatalogueDoesNotListIsNamedForTheUserNotByItsId) {
  auto engine = fixture.engine(Preset::voxtralRealtime());
  ASSERT_FALSE(fixture.entry);
  const EngineDescriptor card = engine->descriptor();
  EXPECT_EQ(card.id, "voxtral-mini-4b-realtime");
  EXPECT_EQ(card.displayName, "Voxtral Realtime");
  EXPECT_EQ(card.family, EngineFamily::voxtralRealtime);
}

// ---- Missing files and verification ----

TEST_F(TranscribeCppEngineTest, AFileRemovedAfterConstructionGivesNoEngineWithoutALibraryCall) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  // Shows that the file was found at first. The false answers after the removal then prove that
  // availability is looked up again and not kept from construction.
  ASSERT_TRUE(engine->isAvailable());
  ASSERT_TRUE(QFile::remove(fixture.modelPath(Preset::parakeetUnified())));
  EXPECT_FALSE(engine->isAvailable());
  EXPECT_FALSE(engine->isAvailable(english));
  const QUrl take = fixture.recording(16000);
  // A final transcription, a preview and a live stream each find the file missing before any load
  // is tried, so the list of library calls stays empty.
  EXPECT_EQ(failureText(awaitEngine(engine->transcribe(take, english, std::nullopt, {}))), noEngineText);
  EXPECT_EQ(failureText(awaitEngine(engine->enqueuePreview(std::vector<float>(16000), english, {}))), noEngineText);
  EXPECT_EQ(failureText(awaitEngine(engine->beginLiveStream(english))), noEngineText);
  EXPECT_TRUE(fixture.library.calls().empty());
  EXPECT_FALSE(engine->isLoaded());
}

// One script at a time: each row has its own.
TEST(TranscribeCppEngine, AFileTheCatalogueDoesNotPinNeverLoads) {
  struct Row {
    const char* name;
    std::function<void(std::optional<VerifiedEngine>&)> change;
    QString refusal = integrityText;  // a file that can be downloaded again; else why none can pass
  };
  const QString unpinned =
      QStringLiteral("This build has no pinned SHA-256 and size for this model's file, so it cannot be verified and is not loaded.");
  // The first four rows leave nothing to verify against: the entry, the digest or the size is
  // absent, or the digest is the not-yet-pinned marker. They expect the unpinned text. The last
  // two rows carry both values, but one of them does not match the installed file (the size is off
  // by one byte), so they take the default refusal.
  const Row rows[] = {
      {"no entry", [](auto& entry) { entry.reset(); }, unpinned},
      {"no digest", [](auto& entry) { entry->sha256.reset(); }, unpinned},
      {"no size", [](auto& entry) { entry->fileSizeBytes.reset(); }, unpinned},
      {"unpinned digest", [](auto& entry) { entry->sha256 = notYetPinned; }, unpinned},
      {"other digest", [](auto& entry) { entry->sha256 = QString(64, u'0'); }},
      {"other size", [](auto& entry) { *entry->fileSizeBytes += 1; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TranscribeEngineFixture local;
    local.install(Preset::parakeetUnified());
    // The order matters: install fills the entry, the row's function dereferences and spoils it,
    // and the engine is then built over the spoiled entry.
    row.change(local.entry);
    auto engine = local.engine(Preset::parakeetUnified());
    // Every attempt meets the same refusal: nothing of a failed load stays.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto prepared = awaitEngine(engine->prepare({}));
      ASSERT_FALSE(prepared);
      EXPECT_EQ(prepared.error().localizedDescription(), row.refusal);
    }
    // A preview and a live stream load the model on demand, so they go through the same
    // verification and pass its refusal on to their own callers.
    EXPECT_EQ(failureText(awaitEngine(engine->enqueuePreview(std::vector<float>(1600), english, {}))), row.refusal);
    EXPECT_EQ(failureText(awaitEngine(engine->beginLiveStream(english))), row.refusal);
    EXPECT_EQ(local.library.count(Function::modelLoadFile), 0);
    EXPECT_FALSE(engine->isLoaded());
  }
}

TEST_F(TranscribeCppEngineTest, ASoundFileIsLoadedOnceAndWarmedUpWithASecondOfSilence) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  ASSERT_TRUE(awaitEngine(engine->prepare({})));
  EXPECT_TRUE(engine->isLoaded());
  // On a loaded engine prepare succeeds without further work: the counts below stay at one load
  // and one warm-up run.
  ASSERT_TRUE(awaitEngine(engine->prepare({})));
  const auto loads = fixture.library.callsOf(Function::modelLoadFile);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads.front().path, fixture.modelPath(Preset::parakeetUnified()).toUtf8());
  const auto runs = fixture.library.callsOf(Function::run);
  ASSERT_EQ(runs.size(), 1u);
  // At 16,000 samples a second this is one second of zeros. The warm-up belongs to no request, so
  // it carries no language and sets no abort callback.
  EXPECT_EQ(runs.front().samples, std::vector<float>(16000, 0.0f));
  EXPECT_EQ(runs.front().language, std::nullopt);
  EXPECT_FALSE(runs.front().callbackSet);
}

TEST_F(TranscribeCppEngineTest, AFailedWarmUpStillLoadsTheModel) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  // A queued status answers the next call of that function. The first run after a load is the
  // warm-up, so the failure lands there, and prepare still succeeds because the model itself was
  // loaded.
  fixture.library.queueStatus(Function::run, TRANSCRIBE_STATUS_DECODE_FAILED);
  ASSERT_TRUE(awaitEngine(engine->prepare({})));
  EXPECT_TRUE(engine->isLoaded());
}

TEST_F(TranscribeCppEngineTest, ALibraryThatRefusesTheFileGivesItsErrorAndTheNextJobTriesAgain) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  // One refusal is queued, so the first load meets it and the load started by the second prepare
  // succeeds. A failed load must not be kept as the engine's lasting answer.
  fixture.library.queueStatus(Function::modelLoadFile, TRANSCRIBE_STATUS_MODEL_INVALID);
  const auto prepared = awaitEngine(engine->prepare({}));
  ASSERT_FALSE(prepared);
  EXPECT_EQ(prepared.error().localizedDescription(),
            "transcribe.cpp load failed: " +
                testing::ScriptedTranscribeLibrary::statusText(TRANSCRIBE_STATUS_MODEL_INVALID));
  EXPECT_FALSE(engine->isLoaded());
  ASSERT_TRUE(awaitEngine(engine->prepare({})));
  EXPECT_EQ(fixture.library.count(Function::modelLoadFile), 2);
  // The verdict of the unchanged file was remembered: one entry, one hash.
  EXPECT_EQ(fixture.verifications->size(), 1u);
}

// ---- Transcription and previews ----

TEST_F(TranscribeCppEngineTest, TheFinalTextCollapsesARunawayRepetitionThatTheRawTextKeeps) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  // Loading first puts the warm-up ahead in the list of runs, so two runs are counted at the end
  // and back() is the one with the recording.
  ASSERT_TRUE(awaitEngine(engine->prepare({})));
  fixture.library.setFullText(QByteArray("I think I think I think I think we should go"));
  // Word times are in milliseconds here and in seconds in the result: 200 becomes 0.2. Because the
  // library gives word timings, the result names words as its timing source.
  fixture.library.setWords({Word{QByteArray("I"), 0, 200}, Word{QByteArray("think"), 200, 600}});
  const auto result = awaitEngine(engine->transcribe(fixture.recording(32000), english, std::nullopt, {}));
  ASSERT_TRUE(result) << failureText(result).toStdString();
  EXPECT_EQ(result->rawTranscript, "I think I think I think I think we should go");
  EXPECT_EQ(result->finalTranscript, "I think we should go");
  EXPECT_EQ(result->runawayWordsCut, 6);
  EXPECT_FALSE(result->isPartial);
  EXPECT_EQ(result->correctionCount, 0);
  EXPECT_EQ(result->modelID, "parakeet-unified-en");
  ASSERT_EQ(result->words.size(), 2u);
  EXPECT_EQ(result->words[1].text, "think");
  EXPECT_DOUBLE_EQ(result->words[1].startSeconds, 0.2);
  EXPECT_EQ(result->wordTimingSource, SubtitleTimingSource::word);
  EXPECT_TRUE(result->segments.empty());
  const auto runs = fixture.library.callsOf(Function::run);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs.back().language, QByteArray("en"));
  EXPECT_EQ(runs.back().sampleCount, 32000);
}

TEST_F(TranscribeCppEngineTest, APreviewKeepsTheRepetitionAndIsPartial) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  fixture.library.setFullText(QByteArray("I think I think I think I think we should go"));
  // The preview loads the model itself, so its run follows the warm-up. Samples of 0.1 tell it
  // apart from the warm-up's zeros.
  const auto preview = awaitEngine(engine->enqueuePreview(std::vector<float>(8000, 0.1f), english, {}));
  ASSERT_TRUE(preview) << failureText(preview).toStdString();
  // A preview skips the collapse that a final transcription applies, so both texts are equal and
  // no words count as cut.
  EXPECT_EQ(preview->rawTranscript, preview->finalTranscript);
  EXPECT_EQ(preview->finalTranscript, "I think I think I think I think we should go");
  EXPECT_EQ(preview->runawayWordsCut, 0);
  EXPECT_TRUE(preview->isPartial);
  EXPECT_EQ(fixture.library.callsOf(Function::run).back().samples, std::vector<float>(8000, 0.1f));
}

// One script at a time: each run has its own.
TEST(TranscribeCppEngine, AnInitialPromptChangesNothing) {
  // Keeps the result and the samples of each pass, first without a prompt and then with one, so
  // they can be compared after their fixtures are gone. Equal samples show that the prompt does
  // not alter the audio either.
  std::vector<std::pair<TranscriptionResult, std::vector<float>>> outcomes;
  for (const std::optional<QString>& prompt : {std::optional<QString>(), std::optional<QString>("Kubernetes, kubectl")}) {
    TranscribeEngineFixture local;
    local.install(Preset::parakeetUnified());
    auto engine = local.engine(Preset::parakeetUnified());
    // The scripted text sounds like a term in the prompt, so a prompt that steered corrections
    // would show in the final text or in the correction count.
    local.library.setFullText(QByteArray("cube control"));
    const auto result = awaitEngine(engine->transcribe(local.recording(16000), english, prompt, {}));
    ASSERT_TRUE(result) << failureText(result).toStdString();
    outcomes.emplace_back(*result, local.library.callsOf(Function::run).back().samples);
    EXPECT_EQ(local.library.callsOf(Function::run).back().language, QByteArray("en"));
  }
  EXPECT_EQ(outcomes[0].first.finalTranscript, outcomes[1].first.finalTranscript);
  EXPECT_EQ(outcomes[0].first.rawTranscript, outcomes[1].first.rawTranscript);
  EXPECT_EQ(outcomes[0].first.correctionCount, outcomes[1].first.correctionCount);
  EXPECT_EQ(outcomes[0].second, outcomes[1].second);
}

TEST_F(TranscribeCppEngineTest, ADecodeInTheWrongScriptFailsWithTheLanguageMismatch) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  fixture.library.setFullText(QStringLiteral("Привет мир").toUtf8());
  // The Cyrillic text stays scripted for both jobs, so a final transcription and a preview each
  // meet it under an English profile. Both must fail with the typed error, which is checked for
  // presence before its kind is read.
  for (const auto& outcome : {awaitEngine(engine->transcribe(fixture.recording(16000), english, std::nullopt, {})),
                              awaitEngine(engine->enqueuePreview(std::vector<float>(16000), english, {}))}) {
    ASSERT_FALSE(outcome);
    ASSERT_TRUE(outcome.error().engineError());
    EXPECT_EQ(outcome.error().engineError()->kind(), EngineError::Kind::transcriptionLanguageMismatch);
  }
}

TEST_F(TranscribeCppEngineTest, AnEmptyRecordingFailsWithoutARunAndLeavesTheModelLoaded) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  // A converted recording that yields no samples reaches the engine empty (an empty file already in
  // the engine's own format is the loader's error, before the engine).
  const auto result = awaitEngine(
      engine->transcribe(fixture.recording(0, QStringLiteral("take.wav"), 44100), english, std::nullopt, {}));
  // At 44,100 Hz the recording takes the conversion path. The model is loaded although the job
  // fails: an empty take ends the job, not the loaded model.
  EXPECT_EQ(failureText(result), "transcribe.cpp was given no audio.");
  EXPECT_EQ(fixture.library.count(Function::run), 1);  // the warm-up only
  EXPECT_TRUE(engine->isLoaded());
}

TEST_F(TranscribeCppEngineTest, CancellationStopsPreviewsAndRuns) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  std::stop_source stopped;
  // The stop comes before the preview is queued, so the job is answered as cancelled without even
  // loading the model.
  stopped.request_stop();
  const auto early = awaitEngine(engine->enqueuePreview(std::vector<float>(16000), english, stopped.get_token()));
  ASSERT_FALSE(early);
  EXPECT_TRUE(early.error().isCancellation());
  EXPECT_TRUE(fixture.library.calls().empty());

  // A stop asked during the run reaches the library through its abort callback.
  ASSERT_TRUE(awaitEngine(engine->prepare({})));
  // The queued status plays the library's part in a stop: the run returns as aborted, and the
  // engine has to report a cancellation, not a failed decode. Unlike the warm-up, this run carries
  // an abort callback.
  fixture.library.queueStatus(Function::run, TRANSCRIBE_STATUS_ABORTED);
  std::stop_source running;
  const auto aborted = awaitEngine(engine->transcribe(fixture.recording(16000), english, std::nullopt, running.get_token()));
  ASSERT_FALSE(aborted);
  EXPECT_TRUE(aborted.error().isCancellation());
  EXPECT_TRUE(fixture.library.callsOf(Function::run).back().callbackSet);
  EXPECT_TRUE(engine->isLoaded());
}

// ---- Live streams ----

// One script at a time: each row has its own.
TEST(TranscribeCppEngine, AModelThatDoesNotStreamRefusesALiveStreamNamingThePreset) {
  for (const Preset& preset : Preset::all()) {
    SCOPED_TRACE(preset.engineID.toStdString());
    TranscribeEngineFixture local;
    // Set before the engine is built, because the refusal rests on what the loaded model reports
    // about itself. Opening a stream therefore loads the model first and decides afterwards,
    // without asking the library to begin a stream.
    local.library.setCapabilities({}, false, false);
    local.install(preset);
    auto engine = local.engine(preset);
    const auto opened = awaitEngine(engine->beginLiveStream(english));
    ASSERT_FALSE(opened);
    ASSERT_TRUE(opened.error().engineError());
    EXPECT_EQ(opened.error().engineError()->kind(), EngineError::Kind::engineUnavailable);
    EXPECT_EQ(failureText(opened), preset.engineID + " is not available for this language.");
    EXPECT_EQ(local.library.count(Function::streamBegin), 0);
    // The model loaded for the question stays for the engine's other work.
    EXPECT_TRUE(engine->isLoaded());
  }
}

TEST_F(TranscribeCppEngineTest, AStreamOpensInTheProfilesLanguage) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  const auto opened = awaitEngine(engine->beginLiveStream(english));
  ASSERT_TRUE(opened) << failureText(opened).toStdString();
  const auto begun = fixture.library.callsOf(Function::streamBegin);
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun.front().language, QByteArray("en"));
  EXPECT_EQ(fixture.library.liveSessions(), 2);  // the engine's own and the stream's
  // cancel answers through a future. The session count is read after that future finishes, when
  // the stream's session has been freed.
  testing::waitForFinished((*opened)->cancel());
  EXPECT_EQ(fixture.library.liveSessions(), 1);
}

TEST_F(TranscribeCppEngineTest, AReleaseDuringAStreamLeavesTheModelToItAndTheNextJobTakesItBack) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  auto opened = awaitEngine(engine->beginLiveStream(english));
  ASSERT_TRUE(opened) << failureText(opened).toStdString();
  auto stream = *opened;
  testing::waitForFinished(engine->release());
  // Release ends the engine's hold, not the model's life: the stream shares the model, so isLoaded
  // is false while one model is still alive.
  EXPECT_FALSE(engine->isLoaded());
  EXPECT_EQ(fixture.library.liveModels(), 1);

  // The stream goes on over the model it holds.
  fixture.library.queueStreamText({QByteArray("hello there "), QByteArray("friend")});
  const auto update = awaitEngine(stream->feed(std::vector<float>(1600, 0.1f)));
  ASSERT_TRUE(update) << failureText(update).toStdString();
  EXPECT_EQ(update->newWords, "hello there");
  EXPECT_EQ(update->tentative, "friend");

  // The next job reuses that model: no second load, no second warm-up, one model alive.
  fixture.library.setFullText(QByteArray("again"));
  // The engine has to find the model that the stream still holds. A fresh load would raise the
  // load count to two and keep two models in memory at once.
  const auto preview = awaitEngine(engine->enqueuePreview(std::vector<float>(1600, 0.1f), english, {}));
  ASSERT_TRUE(preview) << failureText(preview).toStdString();
  EXPECT_EQ(preview->finalTranscript, "again");
  EXPECT_TRUE(engine->isLoaded());
  EXPECT_EQ(fixture.library.count(Function::modelLoadFile), 1);
  EXPECT_EQ(fixture.library.liveModels(), 1);
  EXPECT_EQ(fixture.library.badFrees(), 0);
}

TEST_F(TranscribeCppEngineTest, AReleasedModelIsFreedWhenTheStreamHoldingItGoes) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  auto opened = awaitEngine(engine->beginLiveStream(english));
  ASSERT_TRUE(opened) << failureText(opened).toStdString();
  testing::waitForFinished(engine->release());
  EXPECT_EQ(fixture.library.liveModels(), 1);
  // This resets the shared pointer inside the Expected, not the Expected itself. No copy was taken
  // in this test, so the stream is destroyed here.
  opened->reset();  // the last holder lets go; its session goes on the queue
  // The freeing is done on the queue and may come after reset returns, so the count is polled, not
  // read at once.
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.library.liveModels() == 0; }, 10000));
  EXPECT_EQ(fixture.library.liveSessions(), 0);
  EXPECT_EQ(fixture.library.badFrees(), 0);

  // Nothing is left to take back: the next job loads, verifies and warms up again.
  ASSERT_TRUE(awaitEngine(engine->prepare({})));
  EXPECT_EQ(fixture.library.count(Function::modelLoadFile), 2);
  EXPECT_EQ(fixture.library.callsOf(Function::run).size(), 2u);
}

TEST_F(TranscribeCppEngineTest, AJobQueuedWhenTheEngineGoesFindsNoEngineWhileItsStreamGoesOn) {
  fixture.install(Preset::parakeetUnified());
  auto engine = fixture.engine(Preset::parakeetUnified());
  auto opened = awaitEngine(engine->beginLiveStream(english));
  ASSERT_TRUE(opened) << failureText(opened).toStdString();
  auto stream = *opened;

  // A transcription holds the queue at its recording's read; a preview waits behind it.
  fixture.library.setFullText(QByteArray("held"));
  // A closed reader stops the transcription at its read. The wait below makes sure that it is
  // already running, with the preview queued behind it, when the engine is destroyed.
  fixture.reader->close();
  auto held = engine->transcribe(fixture.recording(16000), english, std::nullopt, {});
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.reader->isHolding(); }, 10000));
  auto waiting = engine->enqueuePreview(std::vector<float>(1600, 0.1f), english, {});
  engine.reset();  // the stream holds the queue, so nothing waits here
  // Must come before either future is awaited: the held job cannot finish while the reader is
  // closed, and the preview cannot start before it.
  fixture.reader->open();

  const auto running = awaitEngine(held);
  // The outcome depends on where a job stood when the engine went. The running one keeps what it
  // needs and completes; the waiting one finds the engine gone at its turn and never reaches the
  // library.
  ASSERT_TRUE(running) << failureText(running).toStdString();
  EXPECT_EQ(running->finalTranscript, "held");
  EXPECT_EQ(failureText(awaitEngine(waiting)), noEngineText);
  EXPECT_EQ(fixture.library.count(Function::run), 2);  // the warm-up and the held transcription

  fixture.library.queueStreamText({QByteArray("still here "), QByteArray()});
  const auto update = awaitEngine(stream->feed(std::vector<float>(1600, 0.1f)));
  ASSERT_TRUE(update) << failureText(update).toStdString();
  EXPECT_EQ(update->newWords, "still here");
  // Both pointers have to let go. With the engine already gone, the stream is the model's last
  // holder.
  stream.reset();
  opened->reset();
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.library.liveModels() == 0; }, 10000));
  EXPECT_EQ(fixture.library.badFrees(), 0);
}

// ---- The native library ----

TEST_F(TranscribeCppEngineTest, TheRealtimeModelsArchitectureIsNotOneThisBuildRuns) {
  // A pinned GGUF file, as the realtime model is published: the native library names its refusal.
  fixture.install(Preset::voxtralRealtime(), QByteArray("GGUF") + QByteArray(4092, '\0'));
  // The installed file is 4 + 4,092 = 4,096 bytes and its catalogue entry matches it, so
  // verification passes and the refusal comes from the library. The second attempt gets the same
  // text, so the first failure leaves nothing behind that changes the answer.
  auto engine = fixture.engine(Preset::voxtralRealtime(), nativeTranscribeLibrary());
  for (const auto& outcome : {awaitEngine(engine->beginLiveStream(english)),
                              awaitEngine(engine->beginLiveStream(english))}) {
    EXPECT_EQ(failureText(outcome), "transcribe.cpp load failed: this model's architecture is not supported by this build");
  }
  EXPECT_FALSE(engine->isLoaded());
}

}  // namespace pellumar::transcribecppenginetest
