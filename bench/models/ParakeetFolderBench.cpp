// The costs a Parakeet model folder and its audio input must keep low:
// - the manifest check of a 1 GiB folder (four 256 MiB files, in the page cache), hashing every
//   file each round, in MB/s, against `sha256sum` of the same files run alternately in one loop
//   (the order turning each round), and
// - the audio reader on one hour of 22.05 kHz mono audio converted to 16 kHz, in samples per
//   second, with the growth of the process's peak resident memory, which must stay bounded: the
//   reader holds one block at a time and the caller drops what it read.
#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <sys/resource.h>
#include <vector>

#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"
#include "pellumar/parakeetruntime/folder/ModelManifest.h"
#include "support/Brief.h"
#include "support/Verdict.h"

namespace {

using pellumar::bench::number;
namespace ModelManifest = pellumar::parakeetruntime::ModelManifest;

constexpr int kFiles = 4;
// A brief run hashes four 32 MiB files and reads ten minutes of audio: writing a gibibyte and an
// hour is most of its time.
const qint64 kFileBytes = pellumar::bench::unlessBrief(256LL, 32LL) * 1024 * 1024;
const int kAudioSeconds = pellumar::bench::unlessBrief(3600, 600);
const int kRounds = pellumar::bench::unlessBrief(3, 1);

double peakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Bytes that no compressor or hash shortcut helps with, the same in every run.
bool writeNoise(const QString& path, qint64 bytes, uint64_t seed) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  std::vector<uint64_t> block(1 << 17);
  uint64_t state = 0x9E3779B97F4A7C15ull ^ seed;
  for (qint64 written = 0; written < bytes;) {
    for (uint64_t& word : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    const qint64 size = std::min<qint64>(bytes - written, static_cast<qint64>(block.size() * sizeof(uint64_t)));
    if (file.write(reinterpret_cast<const char*>(block.data()), size) != size) return false;
    written += size;
  }
  return true;
}

void BM_ManifestCheckOfOneGibibyte(benchmark::State& state) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("model");
  QDir().mkpath(folder);
  ModelManifest::Manifest manifest;
  QStringList paths;
  for (int i = 0; i < kFiles; ++i) {
    const QString name = QStringLiteral("part-%1.bin").arg(i);
    const QString path = QDir(folder).filePath(name);
    if (!writeNoise(path, kFileBytes, static_cast<uint64_t>(i))) {
      state.SkipWithError("could not write the folder");
      return;
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    manifest[name] = QString::fromLatin1(hash.result().toHex());
    paths << path;
  }
  const double megabytes = static_cast<double>(kFiles * kFileBytes) / 1e6;
  double oursSeconds = 0;
  double peerSeconds = 0;
  int round = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool ours = (turn + round) % 2 == 0;
      QElapsedTimer elapsed;
      elapsed.start();
      if (ours) {
        // A new configuration digest each round: the marker never matches, so every file is hashed.
        const QString config = QString(63, u'0') + QString::number(round % 10);
        auto verified = ModelManifest::verify(manifest, folder, dir.filePath("cache-%1").arg(round), config);
        if (!verified) {
          state.SkipWithError("the manifest check failed");
          return;
        }
        oursSeconds += elapsed.nsecsElapsed() / 1e9;
      } else {
        QProcess peer;
        peer.start(QStringLiteral("sha256sum"), paths);
        if (!peer.waitForFinished(-1) || peer.exitCode() != 0) {
          state.SkipWithError("sha256sum failed");
          return;
        }
        peerSeconds += elapsed.nsecsElapsed() / 1e9;
      }
    }
    ++round;
  }
  const double ours = megabytes * round / oursSeconds;
  const double peer = megabytes * round / peerSeconds;
  state.counters["ours_MB_per_s"] = ours;
  state.counters["sha256sum_MB_per_s"] = peer;
  pellumar::bench::verdict("Manifest check of a 1 GiB folder", number("%.0f MB/s", ours),
                           number("sha256sum of the same files: %.0f MB/s", peer), "at least 90% of sha256sum's rate",
                           ours >= 0.9 * peer);
}

// An hour (ten minutes in a brief run) of a 22.05 kHz mono 16-bit WAV file: a tone, so that the converter works on real values.
bool writeHourOfAudio(const QString& path) {
  constexpr uint32_t rate = 22050;
  const uint64_t frames = uint64_t{rate} * static_cast<uint64_t>(kAudioSeconds);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray header;
  const auto u32 = [&header](uint32_t v) { header.append(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&header](uint16_t v) { header.append(reinterpret_cast<const char*>(&v), 2); };
  const auto dataBytes = static_cast<uint32_t>(frames * 2);
  header.append("RIFF");
  u32(36 + dataBytes);
  header.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  header.append("data");
  u32(dataBytes);
  if (file.write(header) != header.size()) return false;
  std::vector<int16_t> second(rate);
  for (uint32_t i = 0; i < rate; ++i) second[i] = static_cast<int16_t>(8000.0 * std::sin(i * 440.0 * 6.2831853 / rate));
  for (int s = 0; s < kAudioSeconds; ++s) {
    const auto bytes = static_cast<qint64>(second.size() * sizeof(int16_t));
    if (file.write(reinterpret_cast<const char*>(second.data()), bytes) != bytes) return false;
  }
  return true;
}

void BM_ReaderOnAnHourOfAudio(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("hour.wav");
  if (!writeHourOfAudio(path)) {
    state.SkipWithError("could not write the recording");
    return;
  }
  const double before = peakResidentMiB();
  double seconds = 0;
  int64_t samples = 0;
  for (auto _ : state) {
    QElapsedTimer elapsed;
    elapsed.start();
    auto reader = pellumar::parakeetruntime::ParakeetAudio::Reader::open(path);
    if (!reader) {
      state.SkipWithError("the reader could not open the recording");
      return;
    }
    for (;;) {
      auto part = reader.value()->read(16384);
      if (!part) {
        state.SkipWithError("the reader failed");
        return;
      }
      if (part.value().empty()) break;
      samples += static_cast<int64_t>(part.value().size());
      benchmark::DoNotOptimize(part.value().data());
    }
    seconds += elapsed.nsecsElapsed() / 1e9;
  }
  const double growth = peakResidentMiB() - before;
  const double rate = static_cast<double>(samples) / seconds;
  state.counters["samples_per_s"] = rate;
  state.counters["rss_growth_MiB"] = growth;
  // The runtimes transcribe far slower than this; a hundred times real time keeps the reader out of
  // their way, and its memory must not grow with the recording (an hour is 230 MB of samples).
  pellumar::bench::verdict("Reader on 1 h of 22.05 kHz audio", number("%.2e samples/s, %+.1f MiB peak resident", rate, growth),
                           "floor: 1.6e6 samples/s (100 x real time), and an hour's 220 MiB of samples",
                           "at least 1.6e6 samples/s and under +32 MiB", rate >= 1.6e6 && growth < 32);
}

BENCHMARK(BM_ReaderOnAnHourOfAudio)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ManifestCheckOfOneGibibyte)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
