// Hashes a 2 GiB sparse file the way a model file is checked before use, and reports throughput and
// the process's peak resident memory before and after. The digest streams through one 1 MiB buffer,
// so the peak must not grow with the file: "rss_growth_MiB" stays near zero.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "support/Verdict.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace {

constexpr qint64 fileBytes = 2LL * 1024 * 1024 * 1024;

double peakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void BM_Sha256OfSparseModelFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sparse-model.bin");
  {
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, fileBytes) != 0) {
      state.SkipWithError("could not create the sparse file");
      if (fd >= 0) ::close(fd);
      return;
    }
    ::close(fd);
  }
  const double before = peakResidentMiB();
  QElapsedTimer elapsed;
  elapsed.start();
  for (auto _ : state) {
    auto digest = pellumar::VerifiedModelCatalog::sha256Hex(path);
    if (!digest) {
      state.SkipWithError(digest.error().message.toStdString().c_str());
      return;
    }
    benchmark::DoNotOptimize(digest);
  }
  const double after = peakResidentMiB();
  state.SetBytesProcessed(state.iterations() * fileBytes);
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(fileBytes) / 1e6 * state.iterations(),
                                                  benchmark::Counter::kIsRate);
  state.counters["peak_rss_MiB"] = after;
  state.counters["rss_growth_MiB"] = after - before;
  using pellumar::bench::number;
  const double seconds = elapsed.nsecsElapsed() / 1e9 / static_cast<double>(state.iterations());
  const double rate = static_cast<double>(fileBytes) / 1e6 / seconds;
  pellumar::bench::verdict("SHA-256 of a 2 GiB model", number("%.0f MB/s, %+.1f MiB resident", rate, after - before),
                           "against the 500 MB/s a modern disk reads", "at least 500 MB/s and under +64 MiB",
                           rate >= 500 && after - before < 64);
}

BENCHMARK(BM_Sha256OfSparseModelFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
