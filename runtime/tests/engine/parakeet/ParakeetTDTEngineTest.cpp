/*
 * Drives ParakeetTDTEngine through its futures while a scripted library gives the answers, so the
 * checks cover the engine's own decisions and not real speech decoding. A typical test installs a
 * preset's file, gets an engine from the fixture, queues library answers, awaits a result and then
 * reads which library calls were counted. Answers are queued before the decode that takes them.
 * The engine does its work one job after another on a queue; the ordering tests close the
 * fixture's reader to hold that queue, add work behind it and open the reader again. Table tests
 * build a new fixture for each row, so counts and leftover answers cannot pass from one row to the
 * next.
 */
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <atomic>
#include <functional>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

#include "ParakeetEngineFixture.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace ParakeetTDTEngineTests {

using testing::ParakeetEngineFixture;
using Function = testing::ScriptedParakeetLibrary::Function;
using Answer = testing::ScriptedParakeetLibrary::Answer;
using Preset = ParakeetTDTConfiguration;

// Takes the future by value, so a future just returned by the engine can be passed directly. A
// named one is copied in, and the copy shares the same result.
template <typename T>
T await(QFuture<T> future) {
  return testing::waitForResult(std::move(future));
}

// Compared word for word with what the engine reports, so a change of wording there has to be made
// here too.
const QString noEngineText = QStringLiteral("No speech engine is available for this language.");
const QString integrityText =
    QStringLiteral("The installed model failed integrity verification. Download it again in Models.");
// One text covers both causes: a preset without beam search and options out of range.
const QString beamText =
    QStringLiteral("Parakeet transcription failed: Beam search requires a Parakeet TDT model and valid options.");

// Success becomes a marker text instead of a call to error(), so comparing an unexpected success
// with an expected message fails with a readable difference.
template <typename T>
QString failureText(const Expected<T, EngineFailure>& outcome) {
  return outcome ? QStringLiteral("(succeeded)") : outcome.error().localizedDescription();
}

// Whether a thread of this process sleeps in the kernel (waits on a lock or a condition) now.
bool threadSleeps(pid_t thread) {
  // The kernel lists threads by their kernel id, which is why callers pass a gettid() value and
  // not a std::thread::id. A thread that has already ended has no such file and counts as not
  // sleeping.
  QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  // The line reads like "812 (my (x) y) S 1 ...", and the name in parentheses may itself hold
  // spaces and parentheses. The last ") " is therefore the end of the name, and the state letter
  // stands two characters after it.
  const auto afterName = line.lastIndexOf(") ");
  // lastIndexOf gives -1 when nothing is found, which the first test catches. Only "S", the
  // interruptible sleep, counts; a running thread shows "R".
  return afterName >= 0 && line.mid(afterName + 2, 1) == "S";
}

// This profile makes the engine pass "en" to the library, while the automatic one below selects
// the library call that takes no language at all.
const LanguageProfile english{QStringLiteral("en"), TranscriptionOutputMode::spokenLanguage};
const LanguageProfile automatic{QString(LanguageProfile::automaticCode), TranscriptionOutputMode::spokenLanguage};

class ParakeetTDTEngineTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new test object for every TEST_F, so each test starts with its own
  // fixture, an empty script and counts at zero.
  ParakeetEngineFixture fixture;
};

// ---- Cards and presets ----

TEST_F(ParakeetTDTEngineTest, EveryPresetCardNamesThisBuildsRuntime) {
  // The queue label is spelled out because it cannot be derived from the id:
  // "nemotron-speech-multilingual" runs on a queue whose label ends in "nemotron-speech".
  struct Row {
    const Preset& preset;
    const char* id;
    const char* label;
    EngineFamily family;
  };
  const Row rows[] = {
      {Preset::ultra(), "parakeet-ultra", "com.pellumar.app.parakeet-ultra", EngineFamily::parakeetTDT},
      {Preset::v3(), "parakeet-tdt-v3", "com.pellumar.app.parakeet-tdt-v3", EngineFamily::parakeetTDT},
      {Preset::v2(), "parakeet-tdt-v2", "com.pellumar.app.parakeet-tdt-v2", EngineFamily::parakeetTDT},
      {Preset::nemotron(), "nemotron-speech-multilingual", "com.pellumar.app.nemotron-speech",
       EngineFamily::nemotronSpeech},
      {Preset::nimbra(), "tavrino-nimbra-multilingual-gguf", "com.pellumar.app.tavrino-nimbra-gguf",
       EngineFamily::parakeetTDT},
  };
  // A preset added without a row here fails at once, so the checks below cannot silently pass over
  // it.
  ASSERT_EQ(Preset::presets().size(), std::size(rows));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    auto engine = fixture.engine(row.preset);
    const EngineDescriptor card = engine->descriptor();
    EXPECT_EQ(card.id, row.id);
    EXPECT_EQ(card.family, row.family);
    EXPECT_EQ(engine->queueLabel(), row.label);
    EXPECT_EQ(card.format, "ggml (whisper.cpp Parakeet)");
    EXPECT_EQ(card.privacyNote, "Runs entirely on this computer. No audio leaves the device.");
    // Only the end is fixed, since the text before it differs with the model's own credits.
    EXPECT_TRUE(card.attribution.endsWith("Runtime: whisper.cpp Parakeet (MIT).")) << card.attribution.toStdString();
    EXPECT_TRUE(card.requiresDownload);
    EXPECT_FALSE(card.requiresInternet);
    EXPECT_FALSE(card.licenseURL.isEmpty());
    // The lookup by id returns a pointer, so a missing preset must stop the test before the next
    // line dereferences it.
    ASSERT_NE(Preset::preset(row.id), nullptr);
    EXPECT_EQ(*Preset::preset(row.id), row.preset);
  }
  EXPECT_EQ(Preset::v3().modelFilename, "ggml-parakeet-tdt-0.6b-v3-q8_0.bin");
  EXPECT_EQ(Preset::v2().languageCapability, ModelLanguageCapability::english);
  ASSERT_EQ(Preset::v2().supportedLanguages.size(), 1u);
  EXPECT_EQ(Preset::v2().supportedLanguages.front().code, "en");
  EXPECT_EQ(Preset::nemotron().license, "OpenMDW-1.1");
}

TEST_F(ParakeetTDTEngineTest, TheV3PresetDownloadsWhatTheCatalogueDownloads) {
  // The catalogue and the preset each state the file name, attribution and format. Changing one
  // side alone fails here.
  const auto entry = VerifiedEngineCatalog::engine(Preset::v3().engineID);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->downloadFilename(), Preset::v3().modelFilename);
  EXPECT_EQ(entry->descriptor.attribution, Preset::v3().attribution);
  EXPECT_EQ(entry->descriptor.format, Preset::format);
}

// ---- Missing files and verification ----

TEST_F(ParakeetTDTEngineTest, AMissingFileFailsWithTheNoEngineErrorBeforeAnyVerification) {
  // install() is not called, so the model file does not exist and both forms of isAvailable() must
  // say no.
  auto engine = fixture.engine(Preset::v3());
  EXPECT_FALSE(engine->isAvailable());
  EXPECT_FALSE(engine->isAvailable(english));
  const QUrl take = fixture.recording(16000);
  EXPECT_EQ(failureText(await(engine->transcribe(take, english, std::nullopt, {}))), noEngineText);
  EXPECT_EQ(failureText(await(engine->enqueuePreview(std::vector<float>(16000), english, {}))), noEngineText);
  EXPECT_EQ(failureText(await(engine->rankedAlternatives(take, english))), noEngineText);
  // No lookup means that the three calls above stopped at the missing file itself, before asking
  // the catalogue for a digest.
  EXPECT_EQ(fixture.catalogueLookups.load(), 0);
  EXPECT_EQ(fixture.library.count(Function::load), 0);

  // This one reads the recording first and meets the missing file in the verification.
  fixture.entry = VerifiedEngine{};
  // The entry needs a digest of 64 characters and a size, because one that lacks either is refused
  // as unpinned before the state of the file matters.
  fixture.entry->descriptor.id = Preset::v3().engineID;
  fixture.entry->sha256 = QString(64, u'a');
  fixture.entry->fileSizeBytes = 10;
  const auto readings = await(engine->transcriptionAlternatives(take, english, 4, 2));
  ASSERT_FALSE(readings);
  EXPECT_NE(failureText(readings), noEngineText);
  // The single lookup belongs to the beam search, which got as far as verification; the earlier
  // calls added none.
  EXPECT_EQ(fixture.catalogueLookups.load(), 1);
  EXPECT_EQ(fixture.library.count(Function::load), 0);
}

// One script at a time: each row has its own.
TEST(ParakeetTDTEngine, AnEntryWithoutDigestOrSizeRefusesASoundFile) {
  // Each row spoils one thing in the catalogue entry and leaves the file alone, so the refusal can
  // only come from that one change.
  struct Row {
    const char* name;
    std::function<void(std::optional<VerifiedEngine>&)> change;
    QString refusal = integrityText;  // a file that can be downloaded again; else why none can pass
  };
  const QString unpinned =
      QStringLiteral("This build has no pinned SHA-256 and size for this model's file, so it cannot be verified and is not loaded.");
  // The first five rows leave nothing to compare the file with, so downloading again could not
  // help. The last two have a proper pin that the file does not match, and keep the default text
  // that suggests a new download.
  const Row rows[] = {
      {"no entry", [](auto& entry) { entry.reset(); }, unpinned},
      {"no digest", [](auto& entry) { entry->sha256.reset(); }, unpinned},
      {"no size", [](auto& entry) { entry->fileSizeBytes.reset(); }, unpinned},
      {"unpinned digest", [](auto& entry) { entry->sha256 = notYetPinned; }, unpinned},
      {"unpinned revision", [](auto& entry) { entry->sourceRevision = notYetPinned; }, unpinned},
      {"other digest", [](auto& entry) { entry->sha256 = QString(64, u'0'); }},
      {"other size", [](auto& entry) { *entry->fileSizeBytes += 1; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ParakeetEngineFixture local;
    local.install(Preset::v3());
    // The change comes after install() and before the engine is asked for anything, which makes it
    // the only difference from a setup that loads.
    row.change(local.entry);
    auto engine = local.engine(Preset::v3());
    const auto prepared = await(engine->prepare({}));
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error().localizedDescription(), row.refusal);
    // A preview has to load the model as well, so it meets the same refusal, and the failed
    // prepare() before it must not have left the engine in a state that skips the check.
    EXPECT_EQ(failureText(await(engine->enqueuePreview(std::vector<float>(1600), english, {}))), row.refusal);
    EXPECT_EQ(local.library.count(Function::load), 0);
    EXPECT_FALSE(engine->isLoaded());
  }
}

TEST_F(ParakeetTDTEngineTest, ASoundFileIsVerifiedLoadedAndWarmedUpOnceWithASecondOfSilence) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  EXPECT_TRUE(engine->isAvailable());
  EXPECT_FALSE(engine->isLoaded());
  ASSERT_TRUE(await(engine->prepare({})));
  EXPECT_TRUE(engine->isLoaded());
  // Preparing a loaded engine succeeds without work, so the counts below stay at one load and one
  // warm-up after two calls.
  ASSERT_TRUE(await(engine->prepare({})));
  EXPECT_EQ(fixture.library.count(Function::load), 1);
  const auto warmUps = fixture.library.callsOf(Function::transcribePcm);
  ASSERT_EQ(warmUps.size(), 1u);
  // 16000 samples at 16000 Hz make exactly one second.
  EXPECT_EQ(warmUps.front().sampleCount, 16000);
  EXPECT_EQ(warmUps.front().sampleRate, 16000);
  EXPECT_EQ(fixture.library.callsOf(Function::load).front().modelPath,
            fixture.modelPath(Preset::v3()).toUtf8());
}

// The silence spares a dictation still to come; a decode that loads the model goes on to its own
// audio at once, and a later prepare() of the loaded model adds nothing.
TEST(ParakeetTDTEngine, ALoadForADecodeGoesStraightToItAndOnlyPrepareWarmsUp) {
  struct Row {
    const char* name;
    // Receives the row's own fixture and engine, and runs twice per row: first on an engine with
    // nothing loaded, later on a loaded one. It therefore queues its own library answer on each
    // run.
    std::function<bool(ParakeetEngineFixture&, ParakeetTDTEngine&)> decode;
  };
  const Row rows[] = {
      {"transcription",
       [](ParakeetEngineFixture& local, ParakeetTDTEngine& engine) {
         local.answerDetailedLang(testing::transcriptJson("one", {{"one", 0.9}}));
         return bool(await(engine.transcribe(local.recording(16000), english, std::nullopt, {})));
       }},
      {"preview",
       [](ParakeetEngineFixture& local, ParakeetTDTEngine& engine) {
         local.answerDetailedLang(testing::transcriptJson("one", {{"one", 0.9}}));
         return bool(await(engine.enqueuePreview(std::vector<float>(16000), english, {})));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ParakeetEngineFixture local;
    local.install(Preset::v3());
    auto engine = local.engine(Preset::v3());
    ASSERT_TRUE(row.decode(local, *engine));
    EXPECT_EQ(local.library.count(Function::load), 1);
    // transcribePcm is the call used for the warm-up silence, while real decodes use other library
    // functions, so its count tells whether the engine warmed up.
    EXPECT_EQ(local.library.count(Function::transcribePcm), 0);
    ASSERT_TRUE(await(engine->prepare({})));
    EXPECT_EQ(local.library.count(Function::load), 1);
    EXPECT_EQ(local.library.count(Function::transcribePcm), 0);
    // After the release prepare() must load again, and this time it is the one loading: loads go
    // from 1 to 2 and warm-ups from 0 to 1. The decode that follows finds the model ready and
    // changes neither count.
    testing::waitForFinished(engine->release());
    ASSERT_TRUE(await(engine->prepare({})));
    EXPECT_EQ(local.library.count(Function::load), 2);
    EXPECT_EQ(local.library.count(Function::transcribePcm), 1);
    ASSERT_TRUE(row.decode(local, *engine));
    EXPECT_EQ(local.library.count(Function::load), 2);
    EXPECT_EQ(local.library.count(Function::transcribePcm), 1);
  }
}

TEST_F(ParakeetTDTEngineTest, ALibraryThatRefusesTheFileGivesItsLoadErrorAndTheNextCallTriesAgain) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  // Only the next load is refused, so the second prepare() can succeed on the same engine.
  fixture.library.refuseNextLoad("not a Parakeet model");
  const auto prepared = await(engine->prepare({}));
  ASSERT_FALSE(prepared);
  EXPECT_EQ(prepared.error().localizedDescription(),
            "Could not load Parakeet model at " + fixture.modelPath(Preset::v3()) + ".");
  EXPECT_FALSE(engine->isLoaded());
  ASSERT_TRUE(await(engine->prepare({})));
  // One refused load and one successful load make two; a failed load is not remembered as final.
  EXPECT_EQ(fixture.library.count(Function::load), 2);
  // The verdict of the unchanged file was remembered: one entry, one hash.
  EXPECT_EQ(fixture.verifications->size(), 1u);
}

TEST_F(ParakeetTDTEngineTest, AFileRemovedAfterLoadingGivesTheNoEngineErrorButBeamSearchStillAnswers) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  ASSERT_TRUE(await(engine->prepare({})));
  // Only the file on disk goes; the model that prepare() loaded stays in memory.
  ASSERT_TRUE(QFile::remove(fixture.modelPath(Preset::v3())));
  const QUrl take = fixture.recording(16000);
  EXPECT_EQ(failureText(await(engine->transcribe(take, english, std::nullopt, {}))), noEngineText);
  EXPECT_EQ(failureText(await(engine->enqueuePreview(std::vector<float>(16000), english, {}))), noEngineText);
  EXPECT_EQ(failureText(await(engine->rankedAlternatives(take, english))), noEngineText);
  // The refusals above do not unload the model, and the beam search below depends on that.
  EXPECT_TRUE(engine->isLoaded());

  // Two readings are scripted for a request of at most two with a beam of four. The beam search
  // finds the model loaded and does not need the file again.
  fixture.library.queue(Function::transcribePcmNbestJson, Answer::json(testing::hypothesesJson(4, 2)));
  const auto readings = await(engine->transcriptionAlternatives(take, english, 4, 2));
  ASSERT_TRUE(readings) << failureText(readings).toStdString();
  ASSERT_EQ(readings->size(), 2u);
  EXPECT_EQ(readings->front().text, "reading 0");
}

// ---- Transcription ----

TEST_F(ParakeetTDTEngineTest, TranscribesARecordingWithTimedWordsAndTheLanguageHint) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  // The answer is queued for the call that carries a language. If the engine chose the one
  // without, it would not find this answer.
  fixture.answerDetailedLang(testing::transcriptJson("Hello world.", {{"Hello", 0.9}, {"world.", 0.8}}));
  const auto result = await(engine->transcribe(fixture.recording(32000), english, std::nullopt, {}));
  ASSERT_TRUE(result) << failureText(result).toStdString();
  EXPECT_EQ(result->rawTranscript, "Hello world.");
  // Without a prompt there is no vocabulary to correct towards, so the final text equals the raw
  // text even though the engine has confidences to judge.
  EXPECT_EQ(result->finalTranscript, "Hello world.");
  EXPECT_EQ(result->modelID, "parakeet-tdt-v3");
  EXPECT_FALSE(result->isPartial);
  EXPECT_EQ(result->correctionCount, 0);
  ASSERT_EQ(result->words.size(), 2u);
  EXPECT_EQ(result->words[1].text, "world.");
  EXPECT_DOUBLE_EQ(result->words[1].startSeconds, 0.5);
  EXPECT_EQ(result->wordTimingSource, SubtitleTimingSource::word);
  EXPECT_GE(result->processingDurationSeconds, 0.0);
  const auto calls = fixture.library.callsOf(Function::transcribePcmBatchJsonLang);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front().language, QByteArray("en"));
  // The whole recording, two seconds at 16000 Hz, goes to the library as a batch of one.
  EXPECT_EQ(calls.front().sampleCounts, std::vector<std::int32_t>{32000});
  EXPECT_EQ(calls.front().batchSize, 1);
  EXPECT_EQ(calls.front().sampleRate, 16000);
}

TEST_F(ParakeetTDTEngineTest, TheAutomaticProfileDecodesWithoutALanguage) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  // Two answers are queued, one for the recording and one for the preview, both for the call
  // without a language.
  fixture.answerDetailed(testing::transcriptJson("Hallo.", {{"Hallo.", 0.9}}));
  fixture.answerDetailed(testing::transcriptJson("Hallo.", {{"Hallo.", 0.9}}));
  ASSERT_TRUE(await(engine->transcribe(fixture.recording(16000), automatic, std::nullopt, {})));
  ASSERT_TRUE(await(engine->enqueuePreview(std::vector<float>(16000), automatic, {})));
  EXPECT_EQ(fixture.library.count(Function::transcribePcmBatchJson), 2);
  EXPECT_EQ(fixture.library.count(Function::transcribePcmBatchJsonLang), 0);
}

TEST_F(ParakeetTDTEngineTest, ADecodeInTheWrongScriptFailsWithTheLanguageMismatch) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  const QByteArray cyrillic = QStringLiteral("Привет мир").toUtf8();
  // One answer for the whole recording and one for the preview: both paths have to check the
  // script of the text against the profile.
  fixture.answerDetailedLang(testing::transcriptJson(cyrillic, {{cyrillic, 0.9}}));
  fixture.answerDetailedLang(testing::transcriptJson(cyrillic, {{cyrillic, 0.9}}));
  const auto whole = await(engine->transcribe(fixture.recording(16000), english, std::nullopt, {}));
  ASSERT_FALSE(whole);
  // A failure need not hold an EngineError, so its presence is checked before its kind is read.
  ASSERT_TRUE(whole.error().engineError());
  EXPECT_EQ(whole.error().engineError()->kind(), EngineError::Kind::transcriptionLanguageMismatch);
  const auto preview = await(engine->enqueuePreview(std::vector<float>(16000), english, {}));
  ASSERT_FALSE(preview);
  ASSERT_TRUE(preview.error().engineError());
  EXPECT_EQ(preview.error().engineError()->kind(), EngineError::Kind::transcriptionLanguageMismatch);
}

// One script at a time: each row has its own.
TEST(ParakeetTDTEngine, TheAlternativesGate) {
  // The vocabulary travels inside the prompt text. Reading it back first makes sure that the rows
  // expecting no ranked call are decided by their own condition and not by a lost word.
  const QString prompt = NextDictationContext::combined(QString(), {QStringLiteral("Kubernetes")});
  ASSERT_EQ(NextDictationContext::vocabulary(prompt), QStringList{"Kubernetes"});
  // The confidence is that of the second word only; the first stays at 0.95. One doubtful word is
  // thus enough to ask for ranked readings.
  struct Row {
    const char* name;
    const Preset& preset;
    std::size_t samples;
    std::optional<QString> prompt;
    double confidence;
    int rankedCalls;
    std::int32_t libraryRanks = 4;
  };
  // The length limit includes its end: 480000 samples at 16000 Hz are 30 s and pass, 480001 do
  // not. The confidence limit excludes its end: 0.59 is below 0.6 and asks for readings, 0.6 does
  // not.
  const Row rows[] = {
      {"30 s exactly", Preset::v3(), 480'000, prompt, 0.59, 1},
      {"one sample more", Preset::v3(), 480'001, prompt, 0.59, 0},
      {"no vocabulary", Preset::v3(), 16'000, std::nullopt, 0.1, 0},
      {"every word at 0.6", Preset::v3(), 16'000, prompt, 0.6, 0},
      {"the streaming preset", Preset::nemotron(), 16'000, prompt, 0.1, 0},
      // This build's library decodes greedily: a ranked call would only decode the same reading again.
      {"a library with one reading", Preset::v3(), 16'000, prompt, 0.1, 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ParakeetEngineFixture local;
    local.install(row.preset);
    local.library.setRankedReadingLimit(row.libraryRanks);
    auto engine = local.engine(row.preset);
    local.answerDetailedLang(testing::transcriptJson("cube", {{"sure", 0.95}, {"cube", row.confidence}}));
    // Queued for every row, also those that expect no ranked call, so that a wrong call would get
    // a valid answer and show up in the counts.
    local.library.queue(Function::transcribePcmNbestJson, Answer::json(testing::hypothesesJson(4, 1)));
    const auto result = await(engine->transcribe(local.recording(row.samples), english, row.prompt, {}));
    ASSERT_TRUE(result) << failureText(result).toStdString();
    EXPECT_EQ(local.library.count(Function::transcribePcmNbestJson), row.rankedCalls);
    EXPECT_EQ(result->alternatives.size(), static_cast<std::size_t>(row.rankedCalls));
    // Not asking for readings differs from asking and failing, and only the latter may set this
    // flag.
    EXPECT_FALSE(result->alternativesUnavailable);
    ASSERT_EQ(local.selectionAlternativeCounts.size(), 1u);
    // The selection step runs once in every row, with an empty list when the gate stayed shut.
    EXPECT_EQ(local.selectionAlternativeCounts.front(), static_cast<std::size_t>(row.rankedCalls));
    if (row.rankedCalls) {
      const auto ranked = local.library.callsOf(Function::transcribePcmNbestJson).front();
      EXPECT_EQ(ranked.beamSize, 4);
      EXPECT_EQ(ranked.hypothesisCount, 4);
      EXPECT_EQ(ranked.language, QByteArray("en"));
    }
  }
}

TEST_F(ParakeetTDTEngineTest, FailedAlternativesLeaveTheRawTextAndSayTheyWereUnavailable) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  // "cube" at 0.2 lies below the 0.6 limit and the prompt brings a vocabulary, so the engine does
  // make the ranked call that fails here.
  fixture.answerDetailedLang(testing::transcriptJson("cube net", {{"cube", 0.2}, {"net", 0.9}}));
  fixture.library.queue(Function::transcribePcmNbestJson, Answer::failure("no readings"));
  const auto result = await(engine->transcribe(fixture.recording(16000), english,
                                               NextDictationContext::combined(QString(), {QStringLiteral("Kubernetes")}), {}));
  // The ranked readings only add to a finished decode, so losing them must not fail the
  // transcription.
  ASSERT_TRUE(result) << failureText(result).toStdString();
  EXPECT_EQ(result->finalTranscript, "cube net");
  EXPECT_TRUE(result->alternatives.empty());
  EXPECT_TRUE(result->alternativesUnavailable);
  EXPECT_FALSE(result->usedVocabularyAlternative);
}

// One script at a time: each row has its own.
TEST(ParakeetTDTEngine, ASelectedAlternativeIsOneCorrection) {
  // An empty selection means that no reading fits the vocabulary better, and the raw text stands.
  struct Row {
    std::optional<QString> selection;
    const char* finalText;
    int corrections;
  };
  for (const Row& row : {Row{std::nullopt, "cube net", 0}, Row{QStringLiteral("Kubernetes"), "Kubernetes", 1}}) {
    SCOPED_TRACE(row.finalText);
    ParakeetEngineFixture local;
    local.install(Preset::v3());
    auto engine = local.engine(Preset::v3());
    local.selection = row.selection;
    local.answerDetailedLang(testing::transcriptJson("cube net", {{"cube", 0.2}, {"net", 0.3}}));
    local.library.queue(Function::transcribePcmNbestJson, Answer::json(testing::hypothesesJson(4, 1)));
    const auto result = await(engine->transcribe(local.recording(16000), english,
                                                 NextDictationContext::combined(QString(), {QStringLiteral("Kubernetes")}), {}));
    ASSERT_TRUE(result) << failureText(result).toStdString();
    EXPECT_EQ(result->rawTranscript, "cube net");
    EXPECT_EQ(result->finalTranscript, row.finalText);
    // Replacing the two words "cube net" by "Kubernetes" counts as one correction, since the
    // reading is swapped as a whole.
    EXPECT_EQ(result->correctionCount, row.corrections);
    EXPECT_EQ(result->usedVocabularyAlternative, row.corrections == 1);
    ASSERT_EQ(local.selectionVocabularies.size(), 1u);
    // The selection receives the words taken out of the prompt, not the prompt text itself.
    EXPECT_EQ(local.selectionVocabularies.front(), QStringList{"Kubernetes"});
  }
}

// ---- Beam search ----

// One script at a time: each row has its own.
TEST(ParakeetTDTEngine, BeamSearchOptions) {
  struct Row {
    const char* name;
    const Preset& preset;
    int beamSize;
    int maximumAlternatives;
    bool accepted;
  };
  // The rows mark the edges: 1 and 16 beams are accepted, 0 and 17 are not, and the alternatives
  // must number at least one and no more than the beams. The streaming preset is refused even with
  // options that are in range.
  const Row rows[] = {
      {"beam 0", Preset::v3(), 0, 1, false},
      {"beam 17", Preset::v3(), 17, 1, false},
      {"no alternatives", Preset::v3(), 4, 0, false},
      {"more alternatives than beams", Preset::v3(), 2, 4, false},
      {"the streaming preset", Preset::nemotron(), 4, 2, false},
      {"16 of 16", Preset::v3(), 16, 16, true},
      {"1 of 1", Preset::v3(), 1, 1, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ParakeetEngineFixture local;
    local.install(row.preset);
    auto engine = local.engine(row.preset);
    local.library.queue(Function::transcribePcmNbestJson,
                        Answer::json(testing::hypothesesJson(row.beamSize, row.maximumAlternatives)));
    const auto readings =
        await(engine->transcriptionAlternatives(local.recording(16000), english, row.beamSize, row.maximumAlternatives));
    if (!row.accepted) {
      EXPECT_EQ(failureText(readings), beamText);
      // Bad options are refused before the model is loaded, so a wrong request costs no load.
      EXPECT_EQ(local.library.count(Function::load), 0);
      continue;
    }
    ASSERT_TRUE(readings) << failureText(readings).toStdString();
    EXPECT_EQ(readings->size(), static_cast<std::size_t>(row.maximumAlternatives));
    const auto call = local.library.callsOf(Function::transcribePcmNbestJson).front();
    EXPECT_EQ(call.beamSize, row.beamSize);
    EXPECT_EQ(call.hypothesisCount, row.maximumAlternatives);
  }
}

TEST_F(ParakeetTDTEngineTest, RankedAlternativesOfATDTPreset) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  // The scripted readings are numbered from 0, so the third of three is "reading 2".
  fixture.library.queue(Function::transcribePcmNbestJson, Answer::json(testing::hypothesesJson(4, 3)));
  const auto ranked = await(engine->rankedAlternatives(fixture.recording(16000), english));
  ASSERT_TRUE(ranked) << failureText(ranked).toStdString();
  ASSERT_EQ(ranked->size(), 3u);
  EXPECT_EQ((*ranked)[2].text, "reading 2");
}

TEST_F(ParakeetTDTEngineTest, TheStreamingPresetHasNoRankedAlternatives) {
  fixture.install(Preset::nemotron());
  auto streaming = fixture.engine(Preset::nemotron());
  // The file is installed here, yet the answer is the same text as for a missing model, and it
  // comes without a load.
  EXPECT_EQ(failureText(await(streaming->rankedAlternatives(fixture.recording(16000), english))), noEngineText);
  EXPECT_EQ(fixture.library.count(Function::load), 0);
}

// ---- Queue, cancellation, release ----

TEST_F(ParakeetTDTEngineTest, APreviewCancelledBeforeItsQueuedLoadLoadsNothing) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  // A beam search reads its recording before it loads: it holds the queue with nothing loaded,
  // and its recording then fails to open, so it loads nothing either.
  fixture.reader->close();
  auto holder = engine->transcriptionAlternatives(QUrl::fromLocalFile(fixture.folder.filePath("absent.wav")), english, 4, 2);
  // Waiting until the reader holds proves that the queue is occupied; otherwise the preview might
  // start before it is cancelled.
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.reader->isHolding(); }, 10000));
  std::stop_source stop;
  auto preview = engine->enqueuePreview(std::vector<float>(16000), english, stop.get_token());
  // The stop has to come before the reader opens, while the preview is still waiting behind the
  // beam search.
  stop.request_stop();
  fixture.reader->open();
  EXPECT_FALSE(await(holder));
  const auto outcome = await(preview);
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().isCancellation());
  // The preview looks at its stop token before verification starts, so not even the catalogue was
  // asked.
  EXPECT_EQ(fixture.catalogueLookups.load(), 0);
  EXPECT_EQ(fixture.library.count(Function::load), 0);
  EXPECT_FALSE(engine->isLoaded());
}

TEST_F(ParakeetTDTEngineTest, APreviewCancelledDuringItsLoadKeepsTheModelAndDecodesNothing) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  std::stop_source stop;
  // The lookup is part of loading, so the stop arrives when the load has begun. The load runs to
  // its end and the model is kept for later calls; the token is checked again before the decode.
  fixture.onCatalogueLookup = [&] { stop.request_stop(); };
  const auto outcome = await(engine->enqueuePreview(std::vector<float>(16000), english, stop.get_token()));
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().isCancellation());
  EXPECT_TRUE(engine->isLoaded());
  EXPECT_EQ(fixture.library.count(Function::load), 1);
  EXPECT_EQ(fixture.library.count(Function::transcribePcmBatchJsonLang), 0);
}

TEST_F(ParakeetTDTEngineTest, IsLoadedNeverWaitsForTheQueue) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  ASSERT_TRUE(await(engine->prepare({})));
  std::optional<bool> askedOnTheQueue;
  // Runs on the queue in the middle of a transcription. If isLoaded() waited for the queue, it
  // would here wait for itself and never return. The hook is set before the transcription starts,
  // since the queue reads it.
  fixture.reader->onRead = [&] { askedOnTheQueue = engine->isLoaded(); };
  fixture.reader->close();
  auto busy = engine->transcribe(fixture.recording(16000), english, std::nullopt, {});
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.reader->isHolding(); }, 10000));
  // The queue is held inside a transcription: the answer comes at once all the same.
  EXPECT_TRUE(engine->isLoaded());
  // No library answer is scripted, so the outcome of the transcription is ignored. Awaiting it
  // matters all the same: the hook has then run and its captured variable can be read.
  fixture.reader->open();
  (void)await(busy);
  EXPECT_EQ(askedOnTheQueue, true);
}

TEST_F(ParakeetTDTEngineTest, AReleaseQueuedBehindATranscriptionTakesEffectAfterIt) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  fixture.answerDetailedLang(testing::transcriptJson("one", {{"one", 0.9}}));
  fixture.answerDetailedLang(testing::transcriptJson("two", {{"two", 0.9}}));
  fixture.reader->close();
  auto first = engine->transcribe(fixture.recording(16000), english, std::nullopt, {});
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.reader->isHolding(); }, 10000));
  // Queued while the first transcription is held inside its read, so a release that took effect at
  // once would pull the model away from a decode in progress.
  auto released = engine->release();
  fixture.reader->open();
  const auto result = await(first);
  ASSERT_TRUE(result) << failureText(result).toStdString();
  EXPECT_EQ(result->finalTranscript, "one");
  // The transcription's result can arrive before the release has run, so the release is awaited
  // before the state is checked.
  testing::waitForFinished(released);
  EXPECT_FALSE(engine->isLoaded());
  // The library's own count shows that the context was really freed, not just forgotten by the
  // engine.
  EXPECT_EQ(fixture.library.liveContexts(), 0);

  // A release is not the end of the engine: the next decode verifies and loads again by itself.
  const auto second = await(engine->transcribe(fixture.recording(16000), english, std::nullopt, {}));
  ASSERT_TRUE(second) << failureText(second).toStdString();
  EXPECT_EQ(fixture.library.count(Function::load), 2);
  EXPECT_EQ(fixture.library.count(Function::transcribePcm), 0);  // loaded for the decodes: no warm-up
  EXPECT_EQ(fixture.catalogueLookups.load(), 2);                 // checked again
}

TEST_F(ParakeetTDTEngineTest, PrepareOnAnEngineBeingDiscardedReturnsWithoutLoading) {
  fixture.install(Preset::v3());
  auto engine = fixture.engine(Preset::v3());
  fixture.reader->close();
  auto holder = engine->transcriptionAlternatives(QUrl::fromLocalFile(fixture.folder.filePath("absent.wav")), english, 4, 2);
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.reader->isHolding(); }, 10000));
  // Queued behind the held beam search and before the engine is discarded, so it is still waiting
  // when the destructor starts.
  auto prepared = engine->prepare({});
  // Zero means that the thread has not reported yet. The value is atomic because the test thread
  // polls it while the other one writes it.
  std::atomic<pid_t> discarding{0};
  std::thread discard([&] {
    // Stored before the reset, which blocks this thread until the queue is free.
    discarding = gettid();
    engine.reset();
  });
  // The destructor marks the engine as going, then sleeps until the queue reaches it: only then
  // may the queue go on to the prepare.
  ASSERT_TRUE(testing::waitUntil([&] { return discarding.load() != 0 && threadSleeps(discarding.load()); }, 10000));
  // Opening earlier could let the prepare() run before the engine is marked as going, and it would
  // then load the model.
  fixture.reader->open();
  // The thread captures local variables by reference, and destroying a std::thread that was not
  // joined ends the process.
  discard.join();
  const auto outcome = await(prepared);
  // Giving up because the engine is going counts as success, not as an error. The future stays
  // valid although the engine no longer exists.
  EXPECT_TRUE(outcome);
  EXPECT_EQ(fixture.library.count(Function::load), 0);
  (void)await(holder);
}

}  // namespace ParakeetTDTEngineTests
}  // namespace pellumar
