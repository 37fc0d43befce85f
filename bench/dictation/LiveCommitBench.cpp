// The stop path of a dictation with pauses: each phrase is 4.5 s of speech followed by a 0.5 s
// pause, and the time from the stop to the last text handed to the target is measured.
//
// Commit on pause (30 s with Whisper; 60 s with Whisper and Parakeet, one with a short last phrase):
// the phrases are committed while the "speaker" goes on, each decode awaited as a speaker's next
// phrase would be; at the stop the finish decodes the tail after the last committed phrase at once
// and hands the text over. Its floor is that tail decoded alone (goal: at most the floor plus
// 100 ms; with Parakeet and a tail under 2 s, also at most 0.3 s); its peer is the whole recording
// decoded with commit on pause off (goal: at least 3x faster). The whole recording is read after
// the text, and replaces the typed one when the target takes it ("replaced") or not: the stop to
// the text is the same either way, and each run waits for that reading before the next is timed.
//
// Long dictation (60 s, live preview and commit on pause off): the recording is cut at its pauses
// into windows while it is spoken, each closed window decoded in the background, so that the stop
// leaves only the tail after the last window. Its peer is the batch decode of the whole recording
// at the stop (goal: at most 0.5x).
//
// And the cost of one live-preview tick (goal: under 1 ms, a tenth of the tick's period).
// The models are generated (Whisper with the real tiny model's shapes, Parakeet v3 with the tests'
// small widths and, outside a brief run, with its real widths) and loaded before anything is
// measured; the sides alternate.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "flow/dictation/controller/DictationController.h"
#include "flow/dictation/finishing/DictationFinishing.h"
#include "dictation/support/DictationTestDoubles.h"
#include "dictation/support/ManualDictationClock.h"
#include "dictation/support/RecordingCompletionSink.h"
#include "dictation/support/ScriptedDictationRecorder.h"
#include "dictation/support/ScriptedTextTarget.h"
#include "flow/live/LiveDictationCompletion.h"
#include "flow/live/LivePreviewController.h"
#include "flow/longdictation/LongDictationHost.h"
#include "flow/longdictation/LongDictationSession.h"
#include "flow/dictation/transcript/LivePreviewDecoding.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/PCMPreviewEngine.h"
#include "pellumar/core/wordcheck/VocabularyAlternativeSelection.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/platform/parakeet/ParakeetLibrary.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeActivityMarkers.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"
#include "support/BenchWhisperModel.h"
#include "support/Brief.h"
#include "support/IdleControllerHooks.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using namespace pellumar::app;
using namespace pellumar::app::testing;

constexpr double kPhraseSeconds = 4.5;
constexpr double kPauseSeconds = 0.5;
constexpr long long kRate = 16000;

// The engines of the cases, in the order of their first benchmark argument.
enum class Model { whisper = 0, parakeet = 1, parakeetRealWidths = 2 };

const char* modelName(Model model) {
  switch (model) {
    case Model::whisper: return "Whisper";
    case Model::parakeet: return "Parakeet";
    case Model::parakeetRealWidths: return "Parakeet (real widths)";
  }
  return "?";
}

struct Setup {
  QTemporaryDir folder;
  QString problem;
  pellumar::testing::TestCatalogue catalogue;
  std::shared_ptr<WhisperSpeechEngine> whisper;
  std::shared_ptr<ParakeetTDTEngine> parakeet;
  std::shared_ptr<ParakeetTDTEngine> parakeetRealWidths;
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications =
      std::make_shared<VerifiedModelCatalog::VerificationCache>();

  Setup() {
    const QString model = folder.path() + QStringLiteral("/ggml-generated-tiny-shapes.bin");
    const auto shape = pellumar::bench::whisperModelShape({" please", " send", " the", " report"});
    if (!pellumar::testing::writeTinyWhisperModel(model, shape)) {
      problem = QStringLiteral("cannot write the model");
      return;
    }
    catalogue = pellumar::testing::TestCatalogue::withFiles({model});
    whisper = std::make_shared<WhisperSpeechEngine>(PellumarConfiguration{model, LanguageProfile::english()},
                                                    WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr,
                                                                                     nullptr, nullptr});
    parakeet = parakeetEngine(QStringLiteral("parakeet-generated"), pellumar::testing::TinyParakeetShape{});
    if (!parakeet) problem = QStringLiteral("cannot write the Parakeet model");
  }

  // The engine of a case; the real widths are written (1.2 GB, about a minute) when first asked for.
  std::shared_ptr<SpeechEngine> engine(Model model) {
    switch (model) {
      case Model::whisper: return whisper;
      case Model::parakeet: return parakeet;
      case Model::parakeetRealWidths:
        if (!parakeetRealWidths)
          parakeetRealWidths =
              parakeetEngine(QStringLiteral("parakeet-real-widths"), pellumar::testing::TinyParakeetShape::realV3());
        return parakeetRealWidths;
    }
    return nullptr;
  }

  std::shared_ptr<ParakeetTDTEngine> parakeetEngine(const QString& name, const pellumar::testing::TinyParakeetShape& shape) {
    const QString path = folder.filePath(name + QStringLiteral(".bin"));
    if (!pellumar::testing::writeTinyParakeetModel(path, shape)) return nullptr;
    VerifiedEngine pinned;
    pinned.descriptor.id = ParakeetTDTConfiguration::v3().engineID;
    pinned.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    pinned.sha256 = VerifiedModelCatalog::sha256Hex(path).valueOr(QString());
    pinned.fileSizeBytes = QFile(path).size();
    ParakeetTDTEngine::Dependencies dependencies;
    dependencies.library = &nativeParakeetLibrary();
    dependencies.catalogue = [pinned](const QString&) { return std::optional(pinned); };
    dependencies.verifications = verifications;
    dependencies.mediaReader = platform::systemMediaReader();
    dependencies.selectAlternative = &VocabularyAlternativeSelection::select;
    return std::make_shared<ParakeetTDTEngine>(ParakeetTDTConfiguration::v3(), path, std::move(dependencies));
  }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

// What the "speaker" says: phrases of 4.5 s each followed by a 0.5 s pause, the last one
// `lastPhraseSeconds` long.
struct Speech {
  int phrases = 6;
  double lastPhraseSeconds = kPhraseSeconds;
};

// How the dictation is set up.
struct Mode {
  bool livePreview = true;
  bool commitOnPause = false;
  bool replaced = false;  // the target takes the replacement of the committed phrases
  bool longDictation = false;
};

// The dictation side of the application with the live preview wired in as the pipeline wires it.
struct Dictation {
  explicit Dictation(std::shared_ptr<SpeechEngine> engine) : engine(engine) {
    engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{engine},
                                                        QStringList{engine->descriptor().id});
    target.frontmost = ScriptedTextTarget::application(4242);
    bench::setIdleControllerHooks(hooks);
    hooks.frontmostApplication = [this] { return target.frontmost; };
    hooks.beginLivePreviewSession = [this] {
      completion->stopReading();
      live->beginLivePreviewSession();
    };
    hooks.resetLivePreviewSession = [this] { live->resetLivePreviewSession(); };
    hooks.liveInsertedStableTranscript = [this] { return live->insertedStableTranscript(); };
    // The long dictation as the application runs it: LongDictationHost::longDictationEngine decides
    // (Parakeet TDT engines, and of the Whisper models the Hinglish one, each with its window
    // length), its half-second tick hands the recorder's pause boundaries to the session, and the
    // finish takes the session (takeForFinish) and decodes the audio after its last window. Here
    // the LongDictationSpec is made the same way for the engine at hand (the generated Whisper
    // model stands for the Hinglish one: any other Whisper model is decoded whole at the stop), and
    // the pauses are handed over as the scripted recorder reaches them.
    hooks.longDictationEngine = [this](const ActiveDictationBehavior&) -> std::optional<LongDictationSpec> {
      if (!longDictation) return std::nullopt;
      const bool isParakeet = std::dynamic_pointer_cast<ParakeetTDTEngine>(this->engine) != nullptr;
      return LongDictationSpec{this->engine->descriptor().id,
                               isParakeet ? LongDictationHost::parakeetWindowSeconds : LongDictationHost::whisperWindowSeconds,
                               isParakeet ? LongDictationHost::parakeetDraftSeconds : 0,
                               [engine = this->engine](std::vector<float> samples) {
                                 return LivePreviewDecoding::transcribePreview(engine, std::move(samples),
                                                                               LanguageProfile::english(), std::nullopt, {})
                                     .then([](const Expected<TranscriptionResult, EngineFailure>& decoded)
                                               -> Expected<QString, EngineFailure> {
                                       if (decoded.hasValue()) return decoded.value().finalTranscript;
                                       const auto* whisperError = decoded.error().whisperError();
                                       if (whisperError && *whisperError == WhisperTranscriptionError::noSpeech)
                                         return QString();
                                       return unexpected(decoded.error());
                                     });
                               }};
    };
    hooks.beginLongDictation = [this](LongDictationSpec spec, const ActiveDictationBehavior&) {
      longSession = std::make_shared<LongDictationSession>(std::move(spec), [](const QString&, std::stop_token) {});
    };
    state = std::make_unique<AppState>(defaults, defaults,
                                       std::make_unique<DictationActivity>(QStringLiteral("/markers"), markers), nullptr);
    controller = std::make_unique<DictationController>(
        DictationController::Services{*state, recorder, engines, history, fields, clock, defaults}, hooks);
    live = std::make_unique<LivePreviewController>(
        LivePreviewController::Services{*state, *controller, recorder, engines, history, target, clock, defaults,
                                        processing, TranscriptCorrections(history, defaults, nullptr, controller.get())},
        liveHooks());
    completion = std::make_unique<LiveDictationCompletion>(
        LiveDictationCompletion::Services{*state, *live, sink, target, processing, engines, defaults, history,
                                          TranscriptCorrections(history, defaults, nullptr, controller.get())});
    DictationFinishing::Hooks finishingHooks;
    bench::setIdleFinishingHooks(finishingHooks);
    finishingHooks.stopLivePreviewScheduling = [this] { live->stopLivePreviewScheduling(true); };
    finishingHooks.resetLivePreviewSession = [this] { live->resetLivePreviewSession(); };
    finishingHooks.livePreviewFallback = [this] { return live->fallback(); };
    finishingHooks.liveInsertedStableTranscript = [this] { return live->insertedStableTranscript(); };
    finishingHooks.liveTargetProcessIdentifier = [this] { return live->targetProcessIdentifier(); };
    finishingHooks.liveRemainingSamples = [this] { return recorder.samples(live->committedSampleIndex()); };
    finishingHooks.startLiveCommitCompletion = [this](DictationFinishing::LiveCommit commit) {
      completion->complete(LiveDictationCompletion::Finish{commit.recordedAudio, commit.historyID, commit.behavior,
                                                           commit.targetProcessIdentifier, commit.remainingSamples});
    };
    finishingHooks.takeLongDictation = [this] { return std::exchange(longSession, nullptr); };
    finishingHooks.longDictationTail = [this](const LongDictationSession& session) {
      return recorder.samples(session.windowStart());
    };
    finishing = std::make_unique<DictationFinishing>(
        DictationFinishing::Services{*state, *controller, recorder, engines, history, records, clock, defaults, sink,
                                     target, processing},
        finishingHooks);
    controller->setFinisher(finishing.get());
  }

  LivePreviewController::Hooks liveHooks() {
    LivePreviewController::Hooks hooks;
    hooks.temporaryParentFolder = history.dir.path();
    hooks.isNonPersistent = [](const QUuid&) { return false; };
    return hooks;
  }

  void tickUntilIdle() {
    clock.advance(LivePreviewController::tickSeconds);
    pellumar::testing::waitUntil([this] { return !live->isInFlight(); }, 600000);
  }

  // A pause the recorder found in the middle of the last pause: the live preview commits the
  // phrase before it, a long dictation may close its window there. Each decode it starts is
  // awaited, as a speaker takes longer to say the next phrase than the decode takes.
  void pauseFound(const Mode& mode) {
    if (mode.livePreview) {
      recorder.latchPause();
      tickUntilIdle();
    }
    if (longSession) {
      const long long boundary = static_cast<long long>(recorder.liveSamples.size()) -
                                 static_cast<long long>(kPauseSeconds * kRate / 2);
      longSession->pause(boundary, [this](SampleRange range) { return recorder.samples(range); });
      pellumar::testing::waitUntil([this] { return !longSession->isDraining(); }, 600000);
    }
  }

  // Records the phrases (committing them at their pauses when commit on pause is on), then stops;
  // answers the seconds from the stop to the text handed over, or a negative number on failure.
  // When the committed phrases are not replaced they stay and the finish decodes only what follows them.
  double stopToText(const Speech& speech, const Mode& mode) {
    LiveDictationPreferences::setPreviewEnabled(mode.livePreview, defaults);
    LiveDictationPreferences::setCommitOnPauseEnabled(mode.commitOnPause, defaults);
    longDictation = mode.longDictation;
    target.replaceResult = mode.replaced ? TextInserter::ReplaceResult::replaced : TextInserter::ReplaceResult::mismatch;
    storage::HistoryPreferences(defaults).setHistoryEnabled(false);
    sink.completions.clear();
    sink.failures.clear();
    recorder.liveSamples.clear();
    recorder.speech.clear();
    controller->toggleRecording();
    recorder.completeStart();
    if (!fields.fieldReads.empty()) std::exchange(fields.fieldReads, {}).front()(FocusedFieldSnapshot{});
    if (mode.longDictation && !longSession) return -1;
    for (int phrase = 0; phrase < speech.phrases; ++phrase) {
      const bool last = phrase + 1 == speech.phrases;
      recorder.record(last ? speech.lastPhraseSeconds : kPhraseSeconds, true);
      recorder.record(kPauseSeconds, false);
      if (!last) pauseFound(mode);
    }
    const QString path = history.dir.path() + QStringLiteral("/take.wav");
    WavFileWriter writer;
    if (!writer.open(path, 16000) ||
        !writer.write(recorder.liveSamples.data(), static_cast<long long>(recorder.liveSamples.size())) || !writer.finish())
      return -1;
    lastTail = mode.longDictation ? recorder.samples(longSession->windowStart())
                                  : recorder.samples(mode.commitOnPause ? live->committedSampleIndex() : 0);
    const size_t replacementsBefore = target.replacements.size();
    QElapsedTimer timer;
    timer.start();
    controller->finishRecording();
    recorder.completeStop(DictationRecorder::RecordedAudio{path, recorder.liveSamples.size() / 16000.0, false, std::nullopt});
    if (!pellumar::testing::waitUntil([this] { return sink.answered(); }, 600000) || sink.completions.empty()) return -1;
    const double elapsed = timer.nsecsElapsed() / 1e9;
    // The whole-recording reading after the text; the next run must not share the engine with it.
    // (Its second name for the recording goes when its decode has answered.)
    if (mode.commitOnPause) {
      const QString reading = history.dir.path() + QStringLiteral("/.take-whole-reading.wav");
      pellumar::testing::waitUntil([&] {
        QCoreApplication::processEvents();
        return target.replacements.size() > replacementsBefore || !QFile::exists(reading);
      }, 600000);
      for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    state->setPhase(AppState::Phase::idle());
    controller->resetActiveDictationBehavior();
    longSession.reset();
    return elapsed;
  }

  // The seconds the tail of the last dictation (what was left to decode at its stop) takes to
  // decode on its own, as the finish decodes it; negative on failure.
  double tailDecode() {
    QElapsedTimer timer;
    timer.start();
    auto decoded = LivePreviewDecoding::transcribePreview(engine, lastTail, LanguageProfile::english(), std::nullopt, {});
    if (!pellumar::testing::waitUntil([&] { return decoded.isFinished(); }, 600000)) return -1;
    return timer.nsecsElapsed() / 1e9;
  }

  std::shared_ptr<SpeechEngine> engine;
  bool longDictation = false;
  std::shared_ptr<LongDictationSession> longSession;
  // What was left to decode when the last dictation stopped.
  std::vector<float> lastTail;
  InMemorySettingsStore defaults;
  std::shared_ptr<platform::FakeActivityMarkers> markers = std::make_shared<platform::FakeActivityMarkers>();
  ScriptedDictationRecorder recorder;
  StubEngineHost engines{false};
  TemporaryHistoryAccess history;
  InFlightHistoryRecords records;
  ScriptedFieldSource fields;
  ManualDictationClock clock;
  DictationControllerHooks hooks;
  RecordingCompletionSink sink;
  ScriptedTextTarget target;
  TranscriptProcessing processing{defaults};
  std::unique_ptr<AppState> state;
  std::unique_ptr<DictationController> controller;
  std::unique_ptr<LivePreviewController> live;
  std::unique_ptr<LiveDictationCompletion> completion;
  std::unique_ptr<DictationFinishing> finishing;
};

// The phrases of `seconds` of speech; a brief run speaks two, or three for a minute, so that each
// case's figures keep a name of their own.
int phrasesIn(std::int64_t seconds) {
  return pellumar::bench::unlessBrief(static_cast<int>(seconds / (kPhraseSeconds + kPauseSeconds)), seconds >= 60 ? 3 : 2);
}

double spokenSeconds(const Speech& speech) {
  return (speech.phrases - 1) * (kPhraseSeconds + kPauseSeconds) + speech.lastPhraseSeconds + kPauseSeconds;
}

// The figure's name: what, with which engine, and how long the speech was.
std::string caseName(Model model, double seconds, const char* what) {
  return std::string(what) + ", " + modelName(model) + bench::number(", %.1f s", seconds);
}

// Arguments: the model, the seconds of speech, the last phrase's length in tenths of a second.
void BM_StopToTextWithCommitOnPause(benchmark::State& state) {
  auto& shared = setup();
  if (!shared.problem.isEmpty()) return state.SkipWithError(shared.problem.toStdString().c_str());
  const auto model = static_cast<Model>(state.range(0));
  const auto engine = shared.engine(model);
  if (!engine) return state.SkipWithError("cannot write the model");
  const Speech speech{phrasesIn(state.range(1)), static_cast<double>(state.range(2)) / 10};
  Dictation dictation(engine);
  // Loads the model, so that neither side pays for it.
  if (dictation.stopToText(speech, Mode{}) < 0) return state.SkipWithError("the engine cannot decode");
  double kept = 0;
  double replaced = 0;
  double tail = 0;
  double whole = 0;
  double tailAudio = 0;
  int runs = 0;
  for (auto _ : state) {
    const double keptPhrases = dictation.stopToText(speech, Mode{true, true});
    const double tailAlone = dictation.tailDecode();
    tailAudio = static_cast<double>(dictation.lastTail.size()) / kRate;
    const double wholeDecode = dictation.stopToText(speech, Mode{});
    const double upgraded = dictation.stopToText(speech, Mode{true, true, true});
    if (keptPhrases < 0 || tailAlone < 0 || wholeDecode < 0 || upgraded < 0)
      return state.SkipWithError("a dictation failed");
    kept += keptPhrases;
    replaced += upgraded;
    tail += tailAlone;
    whole += wholeDecode;
    ++runs;
  }
  const double stopToText = kept / runs;
  const double stopToTextReplaced = replaced / runs;
  const double floor = tail / runs;
  const double peer = whole / runs;
  state.counters["commit_on_pause_s"] = stopToText;
  state.counters["commit_on_pause_replaced_s"] = stopToTextReplaced;
  state.counters["tail_decode_s"] = floor;
  state.counters["tail_audio_s"] = tailAudio;
  state.counters["whole_decode_s"] = peer;
  state.counters["goal_s"] = floor + 0.1;
  state.counters["speedup"] = stopToText > 0 ? peer / stopToText : 0;
  state.counters["speedup_replaced"] = stopToTextReplaced > 0 ? peer / stopToTextReplaced : 0;
  using bench::number;
  const std::string name = caseName(model, spokenSeconds(speech), "commit on pause") +
                           number(" (tail %.1f s)", tailAudio);
  bench::verdict(name + ", stop to text", number("%.3f s (%.2fx the floor)", stopToText, floor > 0 ? stopToText / floor : 0),
                 number("floor (the tail's decode alone) %.3f s", floor),
                 number("at most %.3f s (the floor plus 100 ms)", floor + 0.1), stopToText <= floor + 0.1);
  bench::verdict(name + ", stop to text when replaced",
                 number("%.3f s (%.2fx the floor)", stopToTextReplaced, floor > 0 ? stopToTextReplaced / floor : 0),
                 number("floor (the tail's decode alone) %.3f s", floor),
                 number("at most %.3f s (the floor plus 100 ms)", floor + 0.1), stopToTextReplaced <= floor + 0.1);
  if (model != Model::whisper && tailAudio < 2)
    bench::verdict(name + ", stop to text, short tail", number("%.3f s", stopToText),
                   number("floor (the tail's decode alone) %.3f s", floor), "at most 0.300 s", stopToText <= 0.3);
  bench::verdict(name + ", speed-up over the whole decode", number("%.2fx", stopToText > 0 ? peer / stopToText : 0),
                 number("peer (the whole recording decoded with commit on pause off) %.3f s", peer), "at least 3x",
                 stopToText > 0 && peer / stopToText >= 3);
}

// The model of each case, its seconds of speech and its last phrase in tenths of a second: the
// 30 s case with Whisper, 60 s with each engine, and Parakeet with a last phrase short enough for
// a tail under 2 s. The real widths only outside a brief run.
void commitOnPauseCases(benchmark::internal::Benchmark* cases) {
  cases->Args({0, 30, 45})->Args({0, 60, 45})->Args({1, 60, 45})->Args({1, 60, 10});
  if (!pellumar::bench::brief()) cases->Args({2, 60, 45})->Args({2, 60, 10});
}
BENCHMARK(BM_StopToTextWithCommitOnPause)
    ->Apply(commitOnPauseCases)
    ->Iterations(pellumar::bench::unlessBrief(3, 1))
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A long dictation with live preview and commit on pause off, cut into windows as it is spoken,
// against the same dictation decoded whole at the stop. Arguments: the model, the seconds of speech.
void BM_LongDictationStopToText(benchmark::State& state) {
  auto& shared = setup();
  if (!shared.problem.isEmpty()) return state.SkipWithError(shared.problem.toStdString().c_str());
  const auto model = static_cast<Model>(state.range(0));
  const auto engine = shared.engine(model);
  if (!engine) return state.SkipWithError("cannot write the model");
  // A brief run speaks six phrases: enough for a Whisper window to close.
  const Speech speech{pellumar::bench::unlessBrief(phrasesIn(state.range(1)), 6)};
  const Mode windowed{false, false, false, true};
  Dictation dictation(engine);
  if (dictation.stopToText(speech, Mode{false}) < 0) return state.SkipWithError("the engine cannot decode");
  double longStop = 0;
  double batch = 0;
  double tail = 0;
  double tailAudio = 0;
  int runs = 0;
  for (auto _ : state) {
    const double windowedStop = dictation.stopToText(speech, windowed);
    const double tailAlone = dictation.tailDecode();
    tailAudio = static_cast<double>(dictation.lastTail.size()) / kRate;
    const double batchStop = dictation.stopToText(speech, Mode{false});
    if (windowedStop < 0 || tailAlone < 0 || batchStop < 0) return state.SkipWithError("a dictation failed");
    longStop += windowedStop;
    batch += batchStop;
    tail += tailAlone;
    ++runs;
  }
  const double stopToText = longStop / runs;
  const double peer = batch / runs;
  const double ratio = peer > 0 ? stopToText / peer : 0;
  state.counters["long_dictation_s"] = stopToText;
  state.counters["batch_decode_s"] = peer;
  state.counters["tail_decode_s"] = tail / runs;
  state.counters["tail_audio_s"] = tailAudio;
  state.counters["ratio"] = ratio;
  using bench::number;
  bench::verdict(caseName(model, spokenSeconds(speech), "long dictation, live preview off") + number(" (tail %.1f s)", tailAudio) +
                     ", stop to text",
                 number("%.3f s (%.2fx the peer)", stopToText, ratio),
                 number("peer (the batch decode of the whole recording) %.3f s; the tail's decode alone %.3f s", peer,
                        tail / runs),
                 "at most 0.50x", ratio <= 0.5);
}
void longDictationCases(benchmark::internal::Benchmark* cases) {
  cases->Args({0, 60})->Args({1, 60});
  if (!pellumar::bench::brief()) cases->Args({2, 60});
}
BENCHMARK(BM_LongDictationStopToText)
    ->Apply(longDictationCases)
    ->Iterations(pellumar::bench::unlessBrief(3, 1))
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// An engine whose decodes answer at once with nothing heard, so that a tick's own work is measured.
class AnsweringEngine final : public platform::FakeSpeechEngine, public PCMPreviewEngine {
 public:
  AnsweringEngine() : FakeSpeechEngine(descriptorFor(QStringLiteral("whisper-base"))) {}
  QFuture<Expected<TranscriptionResult, EngineFailure>> enqueuePreview(std::vector<float> samples, const LanguageProfile&,
                                                                      std::stop_token) override {
    benchmark::DoNotOptimize(samples.data());
    return QtFuture::makeReadyFuture(
        Expected<TranscriptionResult, EngineFailure>(unexpected(EngineFailure(WhisperTranscriptionError::noSpeech))));
  }
};

// One tick 30 s into speaking that cuts the last 30 s as a tail window and starts its decode,
// the most a tick does; and one that finds the previous decode still under way.
void BM_LiveTick(benchmark::State& state) {
  const bool startsDecode = state.range(0) == 1;
  // Without its model the dictation has no engine to hold (it would start on a null one).
  if (!setup().problem.isEmpty()) return state.SkipWithError(setup().problem.toStdString().c_str());
  Dictation dictation(setup().whisper);
  dictation.engines.registry = std::make_shared<EngineRegistry>(
      std::vector<EngineRegistry::Engine>{std::make_shared<AnsweringEngine>()}, QStringList{});
  dictation.controller->toggleRecording();
  dictation.recorder.completeStart();
  dictation.recorder.record(30, true);
  // The timer is stopped; the benchmark ticks by hand.
  dictation.live->stopLivePreviewScheduling(false);
  bench::IterationTimes times;
  for (auto _ : state) {
    if (startsDecode) {
      state.PauseTiming();
      QCoreApplication::processEvents();
      dictation.clock.advance(0.3);
      dictation.recorder.record(0.1, true);
      state.ResumeTiming();
    }
    times.start();
    dictation.live->refreshLivePreview();
    times.stop();
  }
  using bench::number;
  const double tickMs = LivePreviewController::tickSeconds * 1e3;
  bench::verdict(startsDecode ? "live tick that starts a decode, p99" : "live tick while a decode runs, p99",
                 number("%.3f ms", times.p99()), number("against the tick's period of %.0f ms", tickMs),
                 number("under %.0f ms (a tenth of it)", tickMs / 10), times.p99() < tickMs / 10);
}
BENCHMARK(BM_LiveTick)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveTick)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
