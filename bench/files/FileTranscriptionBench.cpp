// The real-time factor of a whole run (reader, windows, Whisper decode) over a minute of the spoken
// sentence fixture repeated, with a generated model of the tiny shape that writes a short sentence.
//
// The file-transcription run over recordings of 1 and 60 minutes (a tone that rises and falls
// like speech, with a pause every 20 s), decoded by an engine that answers every window at once:
// the time the reader, the pause tracker, the window files and the events cost per hour of audio,
// and the peak memory of the process after each length (goal: flat, the file is never held whole).

#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QDir>
#include <QProcess>
#include <QPromise>
#include <QTemporaryDir>
#include <chrono>
#include <sys/resource.h>

#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/runtime/filetranscription/FileTranscriber.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"

namespace {

using namespace pellumar;

class NullEngine final : public SpeechEngine {
 public:
  EngineDescriptor descriptor() const override {
    EngineDescriptor made;
    made.id = QStringLiteral("null");
    made.displayName = QStringLiteral("Null");
    return made;
  }
  ModelLanguageCapability languageCapability() const override { return ModelLanguageCapability::multilingual; }
  bool isAvailable() const override { return true; }
  QFuture<Status<EngineFailure>> prepare(std::stop_token) override { return answered(Status<EngineFailure>(Done{})); }
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl&, const LanguageProfile&,
                                                                  const std::optional<QString>&, std::stop_token) override {
    const QString text = QStringLiteral("a window of speech");
    return answered(Expected<TranscriptionResult, EngineFailure>(TranscriptionResult(
        text, text, 0, false, QStringLiteral("null"), 0, {}, 0, {}, {}, false, false, SubtitleTimingSource::segment)));
  }

 private:
  template <typename T>
  static QFuture<T> answered(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
  }
};

// A FLAC recording of `minutes`, made once per run of the benchmark.
QString recording(const QTemporaryDir& folder, int minutes) {
  const QString path = folder.filePath(QStringLiteral("talk-%1.flac").arg(minutes));
  if (QFile::exists(path)) return path;
  // 19 s of tone and 1 s of pause, repeated.
  QProcess sox;
  sox.start(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
             path, QStringLiteral("synth"), QStringLiteral("19"), QStringLiteral("sine"), QStringLiteral("300"),
             QStringLiteral("tremolo"), QStringLiteral("4"), QStringLiteral("90"), QStringLiteral("vol"),
             QStringLiteral("0.5"), QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("1"),
             QStringLiteral("repeat"), QString::number(minutes * 3 - 1)});
  sox.waitForFinished(600'000);
  return path;
}

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void TranscriptionLoopWithANullEngine(benchmark::State& state) {
  static QTemporaryDir folder;
  const int minutes = static_cast<int>(state.range(0));
  const QString path = recording(folder, minutes);
  auto engine = std::make_shared<NullEngine>();
  const auto request = FileTranscriptionRequest::make(QUrl::fromLocalFile(path), engine, LanguageProfile::english(),
                                                      TranscriptFormattingMode::off, 60, 90, folder.path());
  double audioSeconds = 0;
  double runSeconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const auto transcript = FileTranscriber::transcribe(
        *request, [](const FileTranscriptPiece& piece, std::stop_token) { return piece.text; }, std::nullopt,
        [](const FileTranscriptionEvent&) {}, {});
    if (!transcript) {
      state.SkipWithError(qPrintable(describe(transcript.error())));
      return;
    }
    audioSeconds = transcript->mediaDurationSeconds;
    runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  state.counters["audio_s"] = audioSeconds;
  state.counters["loop_s_per_audio_hour"] = runSeconds / static_cast<double>(state.iterations()) * 3600.0 / audioSeconds;
  state.counters["peak_rss_MB"] = static_cast<double>(peakKilobytes()) / 1024.0;
  static double peakAfterOneMinute = 0;
  const double peak = static_cast<double>(peakKilobytes()) / 1024.0;
  if (state.range(0) == 1) {
    peakAfterOneMinute = peak;
  } else if (peakAfterOneMinute > 0) {
    using pellumar::bench::number;
    pellumar::bench::verdict("peak memory after an hour of file", number("%.1f MB", peak),
                             number("floor (the peak after one minute) %.1f MB", peakAfterOneMinute),
                             "at most 1.10x (flat: the file is never held whole)", peak <= 1.10 * peakAfterOneMinute);
  }
}
BENCHMARK(TranscriptionLoopWithANullEngine)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1);

void RealTimeFactorWithATinyShapedWhisperModel(benchmark::State& state) {
  static QTemporaryDir folder;
  const auto& fixtures = pellumar::testing::SpeechFixtures::shared();
  if (!fixtures.ready) {
    state.SkipWithError(qPrintable(fixtures.problem));
    return;
  }
  const QString model = folder.filePath(QStringLiteral("ggml-tiny-shaped.bin"));
  const QString speech = folder.filePath(QStringLiteral("speech-60s.wav"));
  if (!QFile::exists(model)) {
    auto shape = pellumar::testing::TinyWhisperShape::tiny();
    for (const char* word : {" please", " send", " the", " report", " to", " the", " whole", " team"}) {
      shape.vocabularyTokens.emplace_back(word);
    }
    shape.decodedTokens = static_cast<int32_t>(shape.vocabularyTokens.size());
    QStringList cut;
    for (int i = 0; i <= 30; ++i) cut << fixtures.speechWav16k;
    cut << QStringLiteral("-r") << QStringLiteral("16000") << QStringLiteral("-c") << QStringLiteral("1") << speech
        << QStringLiteral("trim") << QStringLiteral("0") << QStringLiteral("60");
    if (!pellumar::testing::writeTinyWhisperModel(model, shape) ||
        !pellumar::testing::SpeechFixtures::run(QStringLiteral("sox"), cut)) {
      state.SkipWithError("cannot make the model or the recording");
      return;
    }
  }
  static const auto catalogue = pellumar::testing::TestCatalogue::withFiles({model});
  auto engine = std::make_shared<WhisperSpeechEngine>(PellumarConfiguration{model, LanguageProfile::english()},
                                                      WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr,
                                                                                       nullptr, nullptr});
  const auto request = FileTranscriptionRequest::make(QUrl::fromLocalFile(speech), engine, LanguageProfile::english(),
                                                      TranscriptFormattingMode::off, 60, 90, folder.path());
  double audioSeconds = 0;
  double runSeconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const auto transcript = FileTranscriber::transcribe(
        *request, [](const FileTranscriptPiece& piece, std::stop_token) { return piece.text; }, std::nullopt,
        [](const FileTranscriptionEvent&) {}, {});
    runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A random model may write nothing that counts as speech; the decode still ran in full.
    if (!transcript && !std::holds_alternative<FileTranscriptionError>(transcript.error())) {
      state.SkipWithError(qPrintable(describe(transcript.error())));
      return;
    }
    audioSeconds = 60;
  }
  state.counters["real_time_factor"] = runSeconds / static_cast<double>(state.iterations()) / audioSeconds;
  const double factor = runSeconds / static_cast<double>(state.iterations()) / audioSeconds;
  pellumar::bench::verdict("real-time factor of a minute's file", pellumar::bench::number("%.3f", factor),
                           "against the audio's own length (1.0)", "under 0.5", factor < 0.5);
}
BENCHMARK(RealTimeFactorWithATinyShapedWhisperModel)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
