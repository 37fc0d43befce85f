// The latency the word check adds after a 10 s dictation of 25 heard words with 50 Dictionary
// words, one of them misheard: the candidate search, the decode of the recording (16 kHz mono
// WAV), the frames of the windows from a checker that produces the shape of the 1,024-piece
// model's output (12.5 frames a second) with no network behind it, and the whole check through
// the service's thread. The frames of a real model add its encoder's time to the third figure.
// The whole check is measured against its floor, the sum of the three parts timed alone in the
// same run. Goals (medians): the candidates under 50 ms, the whole check under 100 ms.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <random>
#include <string>

#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/core/wordcheck/WordCheck.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/wordcheck/WordCheckService.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;

// The recording's length and rate fix the sizes below: 10 s at 16,000 samples a second is 160,000
// samples, or 320,000 bytes at 16 bits each.
constexpr int sampleRate = 16000;
constexpr double seconds = 10.0;
constexpr qint64 pieceCount = 1024;

// Puts the application support directory at a folder the benchmark picks, so that the models
// directory worked out from it lies in temporary storage and not in the user's own.
class Folders final : public FileLocations {
 public:
  explicit Folders(QString root) : root_(std::move(root)) {}
  Expected<QString, FileSystemError> applicationSupportDirectory() const override { return root_; }

 private:
  QString root_;
};

// Entry 0 is the unknown piece and the loop starts at 1, so the list has exactly 1,024 entries,
// ending in p1023. The checker's frames are one column wider than this list.
QStringList pieceList() {
  QStringList pieces{QStringLiteral("<unk>")};
  for (qint64 i = 1; i < pieceCount; ++i) pieces << QStringLiteral("▁p%1").arg(i);
  return pieces;
}

// Random log-probabilities of the model's shape for every window.
class SyntheticChecker final : public WordChecker {
 public:
  SyntheticChecker() : pieces_(pieceList()) {}
  // The samples are ignored: the cost depends on the number and length of the windows alone. The
  // generator is seeded anew in each call, so the same windows give the same values every time and
  // repeated timings do equal work. The values are independent draws, so a frame's probabilities
  // do not add up to one.
  Expected<std::vector<WordCheckFrames>, QString> frames(const std::vector<float>&,
                                                         const std::vector<WordCheck::Window>& windows) override {
    std::vector<WordCheckFrames> out;
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> noise(-30.0f, -0.01f);
    for (const auto& window : windows) {
      WordCheckFrames frames;
      frames.width = pieceCount + 1;
      frames.frameSeconds = 0.08;
      frames.startSeconds = window.startSeconds;
      // The cast drops a part frame: a window of 1 s gives 1 / 0.08 = 12.5, so 12 frames, and 12 ×
      // 1,025 = 12,300 values to fill.
      const auto count = static_cast<size_t>((window.endSeconds - window.startSeconds) / 0.08);
      frames.logProbabilities.resize(count * static_cast<size_t>(frames.width));
      for (float& value : frames.logProbabilities) value = noise(generator);
      out.push_back(std::move(frames));
    }
    return out;
  }
  const WordPieces& pieces() const override { return pieces_; }

 private:
  WordPieces pieces_;
};

// The input the benchmarks share: a recording on disk, the heard words with their times, and the
// Dictionary terms. The temporary folder is a member because it removes the recording when it is
// destroyed.
struct Dictation {
  QTemporaryDir folder;
  QString audio;
  std::vector<TranscriptWord> heard;
  QList<DictionaryTerm> terms;

  Dictation() {
    audio = folder.filePath(QStringLiteral("dictation.wav"));
    const int samples = static_cast<int>(seconds * sampleRate);
    QByteArray data(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
      // A steady tone of about 127 Hz (0.05 radians a sample), well inside the 16-bit range. The
      // sound need not match the words, since the checker never looks at it.
      const auto value = static_cast<qint16>(3000 * std::sin(i * 0.05));
      // WAV stores 16-bit samples low byte first, so sample i takes bytes 2i and 2i + 1.
      data[2 * i] = static_cast<char>(value & 0xff);
      data[2 * i + 1] = static_cast<char>((value >> 8) & 0xff);
    }
    QByteArray header("RIFF");
    auto u32 = [&](quint32 v) { header.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { header.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36, plus 320,000 bytes of samples gives 320,036.
    u32(36 + data.size());
    header.append("WAVEfmt ");
    // In order: a 16-byte format chunk, PCM, one channel, the sample rate, bytes a second, bytes a
    // frame and bits a sample. Readers go by position, so the order and widths must stay.
    u32(16), u16(1), u16(1), u32(sampleRate), u32(sampleRate * 2), u16(2), u16(16);
    header.append("data");
    u32(data.size());
    QFile file(audio);
    if (file.open(QIODevice::WriteOnly)) file.write(header + data);
    const QStringList words = QStringLiteral(
                                  "we moved the billing service to cafka last week and the team says the new "
                                  "queue is faster than the old one for every customer")
                                  .split(u' ');
    // A word starts every 0.38 s and lasts 0.3 s: cafka, at index 6, runs from 2.28 to 2.58 s, and
    // the 25th word ends at 9.42 s, inside the recording. A longer sentence would need closer
    // spacing.
    for (int i = 0; i < words.size(); ++i) heard.emplace_back(words[i], i * 0.38, i * 0.38 + 0.3, 0.8);
    // The one term that resembles a heard word (cafka); the 49 made-up ones below bring the list
    // to 50 and add search work.
    terms.append(DictionaryTerm{QUuid::createUuid(), QStringLiteral("Kafka"), CorrectionLanguageScope::all, 3, {}});
    for (int i = 0; i < 49; ++i)
      terms.append(DictionaryTerm{QUuid::createUuid(), QStringLiteral("Zyntrix%1").arg(i), CorrectionLanguageScope::all, 0, {}});
  }
};

// The median of each part of the check, for the floor of the whole.
std::map<std::string, double>& partMedians() {
  static std::map<std::string, double> medians;
  return medians;
}

// Built on first use and then shared, so a run filtered to one benchmark still has its input.
Dictation& dictation() {
  static Dictation made;
  return made;
}

std::vector<WordCheck::Candidate> candidates() {
  return DictionaryRepair::wordCheckCandidates(dictation().heard, dictation().terms, CorrectionLanguageScope::english,
                                               CommonWords::english(), {});
}

void BM_Candidates(benchmark::State& state) {
  // The common-word set is built once per process, before the first dictation is checked.
  benchmark::DoNotOptimize(CommonWords::english());
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(candidates());
    times.stop();
  }
  // Google Benchmark may call this function several times while it settles the iteration count;
  // each call overwrites the entry, so the last one counts and nothing is added twice.
  partMedians()["candidates"] = times.median();
  using bench::number;
  bench::verdict("candidates, median", number("%.2f ms", times.median()), "against the whole check's 100 ms",
                 "under 50 ms", times.median() < 50);
}
BENCHMARK(BM_Candidates)->Unit(benchmark::kMicrosecond);

void BM_DecodeRecording(benchmark::State& state) {
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(AudioSampleLoader::load16kHzMonoFloatSamples(dictation().audio));
    times.stop();
  }
  partMedians()["decode"] = times.median();
}
BENCHMARK(BM_DecodeRecording)->Unit(benchmark::kMillisecond);

void BM_FramesAndScores(benchmark::State& state) {
  SyntheticChecker checker;
  // Candidates, samples and windows are made before the loop, so this part times only the frames
  // and their scoring and does not count the search and decode again in the floor.
  const auto found = candidates();
  const auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(dictation().audio).value();
  const auto windows = WordCheck::windows(found, dictation().heard, seconds, 0.5, WordCheck::marginSeconds);
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    const auto frames = checker.frames(samples, windows).value();
    benchmark::DoNotOptimize(WordCheck::findings(found, dictation().heard, frames, checker.pieces(), WordCheck::marginSeconds));
    times.stop();
  }
  partMedians()["frames"] = times.median();
  state.counters["candidates"] = static_cast<double>(found.size());
  state.counters["windows"] = static_cast<double>(windows.size());
}
BENCHMARK(BM_FramesAndScores)->Unit(benchmark::kMillisecond);

void BM_WholeCheckThroughTheService(benchmark::State& state) {
  // Declared before the service, and so destroyed after it: the model's folder exists for as long
  // as the service does.
  QTemporaryDir root;
  auto locations = std::make_shared<Folders>(root.path());
  const QString folder = VerifiedModelCatalog::modelsDirectory(*locations).value();
  QDir().mkpath(folder);
  QFile model(QDir(folder).filePath(WordCheckModel::filename));
  if (model.open(QIODevice::WriteOnly)) model.write(QByteArray(4096, 'm'));
  // Closing writes out what the file object still buffers; the digest below is computed from the
  // file on disk and would otherwise miss those bytes.
  model.close();
  WordCheckService::Dependencies dependencies;
  dependencies.defaults = std::make_shared<InMemorySettingsStore>();
  LocalLearningPreferences(*dependencies.defaults).setRepairsSoundAlikes(true);
  dependencies.locations = locations;
  dependencies.model = WordCheckModel::verifiedModel();
  // Size and digest are replaced by those of the 4,096-byte file just written, so that the entry
  // describes that file. Changing the file's length means changing this number too.
  dependencies.model.fileSizeBytes = 4096;
  dependencies.model.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
  dependencies.model.sha256 = VerifiedModelCatalog::sha256Hex(model.fileName()).value();
  // Ignores the path it is given, so the file's contents are never read as a model here.
  dependencies.loadChecker = [](const QString&) -> Expected<std::unique_ptr<WordChecker>, QString> {
    return std::unique_ptr<WordChecker>(std::make_unique<SyntheticChecker>());
  };
  WordCheckService service(std::move(dependencies));
  // Waited for before the loop, so that the refresh is not counted in the first timed check.
  service.refresh().waitForFinished();
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto future = service.findings(dictation().heard, dictation().audio, dictation().terms, CorrectionLanguageScope::english);
    // Blocks until the findings are there, so the time covers handing the work over and waiting
    // for the answer as well as the check itself.
    benchmark::DoNotOptimize(future.result());
    times.stop();
  }
  double floor = 0;
  // Relies on the three part benchmarks having run earlier in this process, which their
  // registration order above gives. With a filter that leaves some out, the floor sums only those
  // that ran, and is 0 with none.
  for (const auto& [part, median] : partMedians()) floor += median;
  using bench::number;
  bench::verdict("whole word check through the service, median", number("%.2f ms", times.median()),
                 number("floor (its parts alone, summed) %.2f ms", floor), "under 100 ms", times.median() < 100);
}
BENCHMARK(BM_WholeCheckThroughTheService)->Unit(benchmark::kMillisecond);

}  // namespace
