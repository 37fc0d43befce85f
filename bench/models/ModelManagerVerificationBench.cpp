// The model manager's verification of a 1.6 GB Whisper file (sparse, so that the disk's speed does
// not hide the digest's): the first check hashes the whole file ("MB_per_s"); a check of the
// unchanged file answers from the cache, with the goal of staying under 1 ms.
#include <benchmark/benchmark.h>

#include "support/Brief.h"
#include "support/Verdict.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

#include "screens/models/WhisperModelVerification.h"

namespace {

// A brief run hashes 200 MB: the whole 1.6 GB is most of its time.
const qint64 fileBytes = pellumar::bench::unlessBrief<qint64>(1'600'000'000, 200'000'000);

struct LargeModel {
  QTemporaryDir folder;
  pellumar::VerifiedModel model;
  bool ready = false;

  LargeModel() {
    model.id = QStringLiteral("bench-large");
    model.filename = QStringLiteral("ggml-bench-large.bin");
    model.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    model.sha256 = QString(64, u'0');
    model.fileSizeBytes = fileBytes;
    const int fd = ::open(QFile::encodeName(folder.filePath(model.filename)).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ready = fd >= 0 && ::ftruncate(fd, fileBytes) == 0;
    if (fd >= 0) ::close(fd);
  }
};

double& firstCheckMilliseconds() {
  static double milliseconds = 0;
  return milliseconds;
}

void BM_FirstCheckHashesTheFile(benchmark::State& state) {
  LargeModel large;
  if (!large.ready) return state.SkipWithError("could not create the sparse file");
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    pellumar::VerifiedModelCatalog::VerificationCache cache;
    times.start();
    auto found = pellumar::app::WhisperModelVerification::run({large.model}, large.folder.path(), {}, cache);
    times.stop();
    benchmark::DoNotOptimize(found);
  }
  firstCheckMilliseconds() = times.median();
  state.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(fileBytes) / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstCheckHashesTheFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_RepeatedCheckOfAnUnchangedFile(benchmark::State& state) {
  LargeModel large;
  if (!large.ready) return state.SkipWithError("could not create the sparse file");
  pellumar::VerifiedModelCatalog::VerificationCache cache;
  pellumar::app::WhisperModelVerification::run({large.model}, large.folder.path(), {}, cache);
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto found = pellumar::app::WhisperModelVerification::run({large.model}, large.folder.path(), {}, cache);
    times.stop();
    benchmark::DoNotOptimize(found);
  }
  using pellumar::bench::number;
  pellumar::bench::verdict("repeated check of an unchanged 1.6 GB model, median", number("%.3f ms", times.median()),
                           number("against its first check, which hashes the file, %.0f ms", firstCheckMilliseconds()),
                           "under 1 ms", times.median() < 1);
}
BENCHMARK(BM_RepeatedCheckOfAnUnchangedFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
