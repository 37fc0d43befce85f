// Parses the header of a 200 MB GGUF model whose pages have been dropped from the page cache, and
// counts the bytes the process then read from the disk (read_bytes of /proc/self/io: what the block
// layer fetched for it, the kernel's read-ahead around a faulting page included). The header is
// mapped and only its pages are touched, so the figure must stay under 1 MiB however large the
// tensors behind it are. The peer, ggml's own GGUF reader (metadata only, no tensor data), reads the
// same file through stdio in the same loop; the two alternate and swap order every round, each on a
// freshly dropped cache.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/runtime/engine/gguf/GGUFHeader.h"
#include "support/Verdict.h"

#include "ggml.h"
#include "gguf.h"

namespace {

constexpr qint64 tensorBytes = 200LL * 1000 * 1000;
constexpr double goalBytes = 1024.0 * 1024.0;

// Bytes this process has had read from storage so far.
long long readBytes() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = -1;
  while (io >> name >> value) {
    if (name == "read_bytes:") return value;
  }
  return -1;
}

// Writes the file back and drops its pages from the page cache; false when some stay resident.
bool dropOnce(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  struct stat status {};
  ::fstat(fd, &status);
  const auto size = static_cast<std::size_t>(status.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  bool empty = mapped != MAP_FAILED;
  if (empty) {
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident((size + page - 1) / page);
    empty = ::mincore(mapped, size, resident.data()) == 0 &&
            std::none_of(resident.begin(), resident.end(), [](unsigned char flags) { return flags & 1; });
    ::munmap(mapped, size);
  }
  ::close(fd);
  return empty;
}

// Read-ahead still in flight keeps its pages locked, and a locked page is not dropped: the drop is
// repeated until the kernel has finished with them.
bool dropFromCache(const std::string& path) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (dropOnce(path)) return true;
    ::usleep(5000);
  }
  return false;
}

// A word-check model's header (1,024 pieces, their scores, the preprocessor's numbers) before one
// 200 MB tensor of data that is not zero, so that the file system stores all of it.
bool writeModel(const std::string& path, qint64& headerBytes) {
  gguf_context* context = gguf_init_empty();
  gguf_set_val_str(context, "general.name", "word check");
  gguf_set_val_str(context, "parakeet.arch", "ctc");
  std::vector<std::string> pieces;
  for (int index = 0; index < 1024; ++index) pieces.push_back("\xE2\x96\x81piece" + std::to_string(index));
  std::vector<const char*> texts;
  for (const auto& piece : pieces) texts.push_back(piece.c_str());
  gguf_set_arr_str(context, "parakeet.tokenizer.pieces", texts.data(), texts.size());
  const std::vector<float> scores(1024, -1.0f);
  gguf_set_arr_data(context, "parakeet.tokenizer.scores", GGUF_TYPE_FLOAT32, scores.data(), scores.size());
  gguf_set_val_u32(context, "parakeet.preprocessor.hop_length", 160);
  gguf_set_val_u32(context, "parakeet.preprocessor.sample_rate", 16000);
  gguf_set_val_u32(context, "parakeet.encoder.subsampling_factor", 8);
  ggml_init_params parameters{ggml_tensor_overhead() * 2, nullptr, true};
  ggml_context* tensors = ggml_init(parameters);
  ggml_tensor* weight = ggml_new_tensor_1d(tensors, GGML_TYPE_F32, tensorBytes / 4);
  ggml_set_name(weight, "encoder.weight");
  gguf_add_tensor(context, weight);
  const bool written = gguf_write_to_file(context, path.c_str(), true);
  headerBytes = static_cast<qint64>(gguf_get_meta_size(context));
  gguf_free(context);
  ggml_free(tensors);
  if (!written) return false;
  std::ofstream data(path, std::ios::binary | std::ios::app);
  std::vector<char> chunk(1 << 20);
  for (std::size_t index = 0; index < chunk.size(); ++index) chunk[index] = static_cast<char>(index * 131 + 7);
  for (qint64 left = tensorBytes; left > 0; left -= static_cast<qint64>(chunk.size())) {
    data.write(chunk.data(), static_cast<std::streamsize>(std::min<qint64>(left, static_cast<qint64>(chunk.size()))));
  }
  return static_cast<bool>(data.flush());
}

// Whether this kernel counts the reads: 1 MiB read from a dropped file must show as at least that.
bool readsAreCounted(const std::string& path) {
  if (!dropFromCache(path)) return false;
  const long long before = readBytes();
  std::ifstream file(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  return before >= 0 && readBytes() - before >= static_cast<long long>(buffer.size());
}

void BM_GGUFHeaderBytesRead(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = QFile::encodeName(dir.filePath("wordcheck.gguf")).toStdString();
  qint64 headerBytes = 0;
  if (!dir.isValid() || !writeModel(path, headerBytes)) {
    state.SkipWithError("could not write the 200 MB model");
    return;
  }
  if (!readsAreCounted(path)) {
    state.SkipWithError("this system does not count the bytes a process reads, or keeps the file cached");
    return;
  }
  const QString qpath = QFile::decodeName(path.c_str());
  std::vector<double> ours;
  std::vector<double> ggml;
  bool ourFirst = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool runOurs = (side == 0) == ourFirst;
      state.PauseTiming();
      if (!dropFromCache(path)) {
        state.SkipWithError("the file's pages could not be dropped from the cache");
        return;
      }
      state.ResumeTiming();
      const long long before = readBytes();
      if (runOurs) {
        const auto header = pellumar::GGUFHeader::read(qpath);
        if (!header || header->values().size() != 6) {
          state.SkipWithError("the header did not read back");
          return;
        }
        benchmark::DoNotOptimize(header->values());
      } else {
        gguf_init_params parameters{true, nullptr};
        gguf_context* context = gguf_init_from_file(path.c_str(), parameters);
        if (!context) {
          state.SkipWithError("ggml could not read the header");
          return;
        }
        gguf_free(context);
      }
      (runOurs ? ours : ggml).push_back(static_cast<double>(readBytes() - before));
    }
    ourFirst = !ourFirst;
  }
  const double worst = *std::max_element(ours.begin(), ours.end());
  const double median = pellumar::bench::percentile(ours, 0.5);
  const double peer = pellumar::bench::percentile(ggml, 0.5);
  state.counters["read_KiB"] = median / 1024;
  state.counters["worst_KiB"] = worst / 1024;
  state.counters["ggml_read_KiB"] = peer / 1024;
  state.counters["header_KiB"] = static_cast<double>(headerBytes) / 1024;
  using pellumar::bench::number;
  pellumar::bench::verdict(
      "Bytes read to parse the header of a 200 MB model",
      number("%.0f KiB median, %.0f KiB worst of %zu", median / 1024, worst / 1024, ours.size()),
      number("ggml's own reader: %.0f KiB; the header itself: %.1f KiB", peer / 1024,
             static_cast<double>(headerBytes) / 1024),
      "under 1 MiB every time", worst < goalBytes);
}

BENCHMARK(BM_GGUFHeaderBytesRead)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
