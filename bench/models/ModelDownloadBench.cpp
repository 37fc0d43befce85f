// Downloads a 1 GiB file from a loopback HTTPS server in four ranges, joins it, checks its SHA-256
// and installs it, reporting throughput and the process's peak resident memory. Memory must stay
// flat: the body streams to disk in 1 MiB blocks and is hashed the same way.
#include <benchmark/benchmark.h>

#include "support/Brief.h"
#include "support/Verdict.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sys/resource.h>

#include "pellumar/runtime/download/VerifiedModelDownloader.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"

namespace {

// A brief run downloads 128 MiB: a gibibyte over loopback TLS is most of its time.
const qint64 fileSize = pellumar::bench::unlessBrief(qint64{1} << 30, qint64{128} << 20);
const QString revision = QStringLiteral("5359861c739e955e79d9a303bcbc70fb988958b1");

double peakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void downloadOneGiB(benchmark::State& state) {
  pellumar::testing::LoopbackHttpsServer server(fileSize);
  if (!server.isListening()) {
    state.SkipWithError("the loopback server did not start");
    return;
  }
  const QString digest = server.sha256();
  const double residentBefore = peakResidentMiB();

  pellumar::ModelDownloadTransport transport;
  transport.trustedAuthorities = server.authorities();
  transport.hub = {QStringLiteral("127.0.0.1"), server.port()};
  const pellumar::VerifiedModelDownloader downloader(transport);

  for (auto _ : state) {
    QTemporaryDir destination;
    pellumar::ModelDownloadRequest request;
    request.sourceURL = server.url(QStringLiteral("/owner/repo/resolve/") + revision + QStringLiteral("/model.bin"));
    request.sourceRevision = revision;
    request.filename = QStringLiteral("model.bin");
    request.expectedSize = fileSize;
    request.expectedSHA256 = digest;
    request.destinationDirectory = destination.path();
    auto installed = downloader.downloadNow(request, {}, {});
    if (!installed) {
      state.SkipWithError(qPrintable(pellumar::description(installed.error())));
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * fileSize);
  state.counters["peak_rss_MiB"] = peakResidentMiB();
  state.counters["rss_growth_MiB"] = peakResidentMiB() - residentBefore;
  const double growth = peakResidentMiB() - residentBefore;
  pellumar::bench::verdict("peak memory growth of a 1 GiB download", pellumar::bench::number("%+.1f MiB", growth),
                           "against the 1 MiB blocks it streams in", "under +64 MiB", growth < 64);
}

BENCHMARK(downloadOneGiB)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
