#include "pellumar/platform/parakeet/ParakeetModelFile.h"

#include <ggml.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>
#include <optional>
#include <unordered_map>

#include "parakeetlib/ParakeetModelLayout.h"

namespace pellumar::parakeetcapi {

namespace modelfile {

constexpr uint32_t kGgmlMagic = 0x67676d6c;
constexpr uint32_t kGgufMagic = 0x46554747;  // "GGUF" read as a little-endian word
// Far above any real model's value, low enough that a corrupt field is caught before it sizes a read.
constexpr int32_t kLargestDimension = 1 << 20;
constexpr int32_t kLongestName = 1024;
// Limits of fields that no tensor record ties to the file, each far above what the converter
// writes (5,000 frames, 24 or 17 encoder layers, 1 or 2 prediction layers, 5 durations of up to
// 4 frames, 10 tokens per step): the library sizes its state and loops from them alone.
constexpr int32_t kLongestAudioContext = 20000;
constexpr int32_t kMostEncoderLayers = 256;
constexpr int32_t kMostPredictionLayers = 16;
constexpr int32_t kMostDurations = 64;
constexpr int32_t kLongestDuration = 1024;
constexpr int32_t kMostTokensPerStep = 100;
constexpr int32_t kLargestFft = 1 << 16;
// The library's encoder front end is three convolutions of stride 2.
constexpr int32_t kSubsampling = 8;

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

class Reader {
 public:
  explicit Reader(QFile& file) : file_(file), size_(file.size()) {}
  qint64 size() const { return size_; }
  qint64 position() const { return file_.pos(); }
  qint64 left() const { return size_ - file_.pos(); }

  bool read(void* destination, qint64 bytes) {
    if (bytes < 0 || bytes > left()) return false;
    return file_.read(static_cast<char*>(destination), bytes) == bytes;
  }
  template <typename T>
  bool value(T& out) {
    return read(&out, sizeof out);
  }
  bool skip(qint64 bytes) { return bytes >= 0 && bytes <= left() && file_.seek(file_.pos() + bytes); }

 private:
  QFile& file_;
  qint64 size_;
};

std::string truncated(const char* part) {
  return std::string("The model file is cut short in its ") + part + ".";
}

struct FieldRule {
  const char* name;
  int32_t ParakeetModelHeader::*field;
  int32_t largest;
};

std::string noModelHas(const char* name, int32_t value) {
  return "The model header's " + std::string(name) + " is " + std::to_string(value) + ", which no Parakeet model has.";
}

Expected<ParakeetModelHeader, std::string> readHeader(Reader& in) {
  using H = ParakeetModelHeader;
  // File order; the weight type is checked on its own.
  static const std::array<FieldRule, 15> rules = {{
      {"vocabulary size", &H::vocabularySize, kLargestDimension},
      {"audio context", &H::audioContext, kLongestAudioContext},
      {"encoder width", &H::audioState, kLargestDimension},
      {"attention heads", &H::audioHeads, kLargestDimension},
      {"encoder layers", &H::audioLayers, kMostEncoderLayers},
      {"mel bands", &H::mels, kLargestDimension},
      {"weight type", &H::fileType, 0},
      {"FFT size", &H::fftSize, kLargestFft},
      {"subsampling factor", &H::subsamplingFactor, kLargestDimension},
      {"subsampling channels", &H::subsamplingChannels, kLargestDimension},
      {"convolution kernel", &H::convolutionKernel, kLargestDimension},
      {"prediction width", &H::predictionWidth, kLargestDimension},
      {"prediction layers", &H::predictionLayers, kMostPredictionLayers},
      {"duration count", &H::durations, kMostDurations},
      {"tokens per step", &H::maxTokensPerStep, kMostTokensPerStep},
  }};
  ParakeetModelHeader h;
  for (const FieldRule& rule : rules) {
    int32_t& value = h.*rule.field;
    if (!in.value(value)) return unexpected(truncated("header"));
    if (rule.field == &H::fileType) {
      if (!weightTensorType(value)) {
        return unexpected("The model header names weight type " + std::to_string(value) +
                          ", which this Parakeet library cannot read.");
      }
    } else if (value <= 0 || value > rule.largest) {
      return unexpected(noModelHas(rule.name, value));
    }
  }
  if (h.subsamplingFactor != kSubsampling) {
    return unexpected("The model header's subsampling factor is " + std::to_string(h.subsamplingFactor) +
                      "; this Parakeet library's encoder subsamples by " + std::to_string(kSubsampling) + ".");
  }
  if (h.audioState % h.audioHeads != 0 || h.mels % h.subsamplingFactor != 0) {
    return unexpected(std::string("The model header's widths do not divide as a Parakeet model's do."));
  }
  // An even kernel would shorten every convolution's output by a frame, which the library's
  // encoder does not expect of its residual sums.
  if (h.convolutionKernel % 2 == 0) return unexpected(noModelHas("convolution kernel", h.convolutionKernel));
  if ((h.fftSize & (h.fftSize - 1)) != 0 || h.fftSize < 2) return unexpected(noModelHas("FFT size", h.fftSize));
  return h;
}

struct RecordHeader {
  int32_t dimensions = 0;
  int32_t nameLength = 0;
  int32_t type = 0;
  std::array<int64_t, 4> extents{1, 1, 1, 1};
  int64_t values = 1;
};

std::string recordProblem(int records, const std::string& what) {
  return "The model's tensor record " + std::to_string(records + 1) + " " + what + ".";
}

std::string shapeText(const std::array<int64_t, 4>& extents) {
  std::string text = "[";
  for (size_t i = 0; i < extents.size(); ++i) text += (i ? ", " : "") + std::to_string(extents[i]);
  return text + "]";
}

// The fixed part of one record, its extents multiplied with checked arithmetic.
std::optional<std::string> readRecordHeader(Reader& in, int records, RecordHeader& r) {
  if (!in.value(r.dimensions) || !in.value(r.nameLength) || !in.value(r.type)) return truncated("tensors");
  if (r.dimensions < 0 || r.dimensions > 4 || r.nameLength <= 0 || r.nameLength > kLongestName || r.type < 0 ||
      r.type >= GGML_TYPE_COUNT || ggml_type_size(static_cast<ggml_type>(r.type)) == 0 ||
      ggml_blck_size(static_cast<ggml_type>(r.type)) <= 0) {
    return recordProblem(records, "is malformed");
  }
  for (int32_t i = 0; i < r.dimensions; ++i) {
    int32_t extent = 0;
    if (!in.value(extent)) return truncated("tensors");
    if (extent <= 0) return recordProblem(records, "has an extent of " + std::to_string(extent));
    r.extents[static_cast<size_t>(i)] = extent;
    // The library counts values in 32 bits: a product past that (or one that wraps 64 bits to
    // nothing) would size its read wrongly.
    if (__builtin_mul_overflow(r.values, static_cast<int64_t>(extent), &r.values) ||
        r.values > std::numeric_limits<int32_t>::max()) {
      return recordProblem(records, "claims more values than a Parakeet library can count");
    }
  }
  const auto block = static_cast<int64_t>(ggml_blck_size(static_cast<ggml_type>(r.type)));
  if (r.values % block != 0) return recordProblem(records, "is malformed");
  return std::nullopt;
}

int64_t recordBytes(const RecordHeader& r) {
  const auto type = static_cast<ggml_type>(r.type);
  return r.values / static_cast<int64_t>(ggml_blck_size(type)) * static_cast<int64_t>(ggml_type_size(type));
}

// The records must be exactly the tensors the library makes for the header, each once, of its
// shape, type and size: the library allocates all of them before it reads the first record.
std::optional<std::string> checkTensors(Reader& in, const ParakeetModelHeader& h,
                                        ParakeetModelDescription* description) {
  if (in.left() == 0) return std::string("The model file holds no weights.");
  auto expected = expectedTensors(h);
  if (!expected) return expected.error();
  int64_t total = 0;
  for (const ExpectedTensor& tensor : expected.value()) {
    if (__builtin_add_overflow(total, tensor.bytes, &total)) total = std::numeric_limits<int64_t>::max();
  }
  if (total > in.left()) {
    return "The model file is cut short in its tensors: its header calls for " + std::to_string(total) +
           " bytes of weights, and " + std::to_string(in.left()) + " bytes follow its vocabulary.";
  }
  std::unordered_map<std::string, size_t> byName;
  for (size_t i = 0; i < expected->size(); ++i) byName.emplace((*expected)[i].name, i);
  std::vector<bool> seen(expected->size(), false);
  int records = 0;
  while (in.left() > 0) {
    RecordHeader r;
    if (auto problem = readRecordHeader(in, records, r)) return problem;
    std::string name(static_cast<size_t>(r.nameLength), '\0');
    if (!in.read(name.data(), r.nameLength)) return truncated("tensors");
    const auto found = byName.find(name);
    if (found == byName.end()) {
      return "The model holds a tensor " + name + " that a Parakeet model of its header does not have.";
    }
    const ExpectedTensor& want = (*expected)[found->second];
    if (seen[found->second]) return "The model holds its tensor " + name + " twice.";
    seen[found->second] = true;
    if (r.extents != want.extents) {
      return "The model's tensor " + name + " is " + shapeText(r.extents) + " where its header makes it " +
             shapeText(want.extents) + ".";
    }
    // The file writes the one-value batch counter as a float; the library reads its bytes as an integer.
    const bool counter = want.type == GGML_TYPE_I32 && r.type == GGML_TYPE_F32;
    if (r.type != want.type && !counter) {
      return "The model's tensor " + name + " is stored as " + ggml_type_name(static_cast<ggml_type>(r.type)) +
             " where its header's weight type makes it " + ggml_type_name(static_cast<ggml_type>(want.type)) + ".";
    }
    const int64_t bytes = recordBytes(r);
    if (bytes != want.bytes) return recordProblem(records, "is malformed");
    if (description) {
      std::vector<int64_t> shape(r.extents.begin(), r.extents.begin() + r.dimensions);
      std::reverse(shape.begin(), shape.end());  // the file writes the fastest dimension first
      description->tensors.push_back({std::move(name), r.type, std::move(shape), in.position(), bytes});
    }
    if (!in.skip(bytes)) return truncated("tensors");
    ++records;
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    if (!seen[i]) return "The model lacks its tensor " + (*expected)[i].name + ", which its header calls for.";
  }
  return std::nullopt;
}

// `description`, when given, receives the durations and the vocabulary as they are read.
std::optional<std::string> checkBody(Reader& in, const ParakeetModelHeader& h, ParakeetModelDescription* description) {
  int32_t mels = 0;
  int32_t bins = 0;
  if (!in.value(mels) || !in.value(bins)) return truncated("mel filter bank");
  if (mels != h.mels || bins != h.fftSize / 2 + 1) {
    return "The model's mel filter bank is " + std::to_string(mels) + " by " + std::to_string(bins) + " where " +
           std::to_string(h.mels) + " by " + std::to_string(h.fftSize / 2 + 1) + " was expected.";
  }
  if (!in.skip(static_cast<qint64>(mels) * bins * 4)) return truncated("mel filter bank");
  int32_t window = 0;
  if (!in.value(window)) return truncated("window");
  if (window <= 0 || window > h.fftSize) {
    return "The model's window has " + std::to_string(window) + " values where its FFT size of " +
           std::to_string(h.fftSize) + " allows 1 to " + std::to_string(h.fftSize) + ".";
  }
  if (!in.skip(static_cast<qint64>(window) * 4)) return truncated("window");
  // The decoder moves on by these many frames: a negative one (a large unsigned value read as
  // the library's int) would send it back for ever.
  for (int32_t i = 0; i < h.durations; ++i) {
    uint32_t duration = 0;
    if (!in.value(duration)) return truncated("durations");
    if (duration > static_cast<uint32_t>(kLongestDuration)) {
      return "The model's duration " + std::to_string(i + 1) + " is " + std::to_string(duration) +
             " frames, which no Parakeet model has.";
    }
    if (description) description->durations.push_back(static_cast<int32_t>(duration));
  }
  int32_t pieces = 0;
  if (!in.value(pieces)) return truncated("vocabulary");
  if (pieces != h.vocabularySize) {
    return "The model's vocabulary has " + std::to_string(pieces) + " pieces where its header says " +
           std::to_string(h.vocabularySize) + ".";
  }
  for (int32_t i = 0; i < pieces; ++i) {
    uint32_t length = 0;
    if (!in.value(length) || length > static_cast<uint32_t>(kLongestName)) return truncated("vocabulary");
    if (description) {
      std::string piece(length, '\0');
      if (!in.read(piece.data(), length)) return truncated("vocabulary");
      description->pieces.push_back(std::move(piece));
    } else if (!in.skip(length)) {
      return truncated("vocabulary");
    }
  }
  return checkTensors(in, h, description);
}

// Checks the file and, when `description` is given, keeps its durations and vocabulary there.
Expected<ParakeetModelHeader, std::string> checkFile(const QString& path, ParakeetModelDescription* description) {
  // Opened without waiting and read only as a regular file: a FIFO or a device put in the model's
  // place is refused at once rather than blocking the load for ever.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return unexpected("The model file cannot be opened: " + std::string(std::strerror(errno)) + ".");
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return unexpected(std::string("The model file is not a regular file."));
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return unexpected("The model file cannot be opened: " + file.errorString().toStdString() + ".");
  }
  Reader in(file);
  uint32_t magic = 0;
  if (!in.value(magic)) {
    return unexpected("The file is too small to be a Parakeet model (" + std::to_string(in.size()) + " bytes).");
  }
  if (magic == kGgufMagic) {
    return unexpected(std::string(
        "The file is a GGUF model; this Parakeet library reads whisper.cpp's ggml model files (magic 0x67676d6c)."));
  }
  if (magic != kGgmlMagic) {
    return unexpected("The file is not a Parakeet model in whisper.cpp's ggml format: its magic is " + hex(magic) +
                      ", not 0x67676d6c.");
  }
  auto header = readHeader(in);
  if (!header) return header;
  if (auto problem = checkBody(in, header.value(), description)) return unexpected(std::move(*problem));
  return header;
}

}  // namespace modelfile

Expected<ParakeetModelHeader, std::string> checkParakeetModelFile(const QString& path) {
  return modelfile::checkFile(path, nullptr);
}

Expected<ParakeetModelDescription, std::string> describeParakeetModelFile(const QString& path) {
  ParakeetModelDescription description;
  auto header = modelfile::checkFile(path, &description);
  if (!header) return unexpected(header.error());
  description.header = header.value();
  return description;
}

}  // namespace pellumar::parakeetcapi
