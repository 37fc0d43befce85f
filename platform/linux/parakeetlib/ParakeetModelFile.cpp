#include "pellumar/platform/parakeet/ParakeetModelFile.h"

#include <ggml.h>

#include <QFile>
#include <array>
#include <cstdio>
#include <optional>
#include <cstring>
#include <limits>

namespace pellumar::parakeetcapi {

namespace modelfile {

constexpr uint32_t kGgmlMagic = 0x67676d6c;
constexpr uint32_t kGgufMagic = 0x46554747;  // "GGUF" read as a little-endian word
// Far above any real model's value, low enough that a corrupt field is caught before it sizes a read.
constexpr int32_t kLargestDimension = 1 << 20;
constexpr int32_t kLongestName = 1024;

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

Expected<ParakeetModelHeader, std::string> readHeader(Reader& in) {
  ParakeetModelHeader h;
  std::array<int32_t*, 15> fields = {&h.vocabularySize,      &h.audioContext,      &h.audioState,
                                     &h.audioHeads,          &h.audioLayers,       &h.mels,
                                     &h.fileType,            &h.fftSize,           &h.subsamplingFactor,
                                     &h.subsamplingChannels, &h.convolutionKernel, &h.predictionWidth,
                                     &h.predictionLayers,    &h.durations,         &h.maxTokensPerStep};
  static const std::array<const char*, 15> names = {
      "vocabulary size",      "audio context",       "encoder width",    "attention heads", "encoder layers",
      "mel bands",            "weight type",         "FFT size",         "subsampling factor",
      "subsampling channels", "convolution kernel",  "prediction width", "prediction layers",
      "duration count",       "tokens per step"};
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!in.value(*fields[i])) return unexpected(truncated("header"));
    const bool isType = fields[i] == &h.fileType;
    const int32_t value = *fields[i];
    const bool fits = isType ? value >= 0 : (value > 0 && value <= kLargestDimension);
    if (!fits) {
      return unexpected("The model header's " + std::string(names[i]) + " is " + std::to_string(value) +
                        ", which no Parakeet model has.");
    }
  }
  const int32_t type = h.fileType % GGML_QNT_VERSION_FACTOR;
  if (ggml_ftype_to_ggml_type(static_cast<ggml_ftype>(type)) == GGML_TYPE_COUNT) {
    return unexpected("The model header names weight type " + std::to_string(h.fileType) +
                      ", which this Parakeet library cannot read.");
  }
  if (h.audioState % h.audioHeads != 0 || h.mels % h.subsamplingFactor != 0) {
    return unexpected(std::string("The model header's widths do not divide as a Parakeet model's do."));
  }
  return h;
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
    return "The model's window has " + std::to_string(window) + " values, more than its FFT size of " +
           std::to_string(h.fftSize) + ".";
  }
  if (!in.skip(static_cast<qint64>(window) * 4)) return truncated("window");
  if (description) {
    description->durations.resize(static_cast<size_t>(h.durations));
    for (int32_t& duration : description->durations) {
      if (!in.value(duration)) return truncated("durations");
    }
  } else if (!in.skip(static_cast<qint64>(h.durations) * 4)) {
    return truncated("durations");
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
  // The tensor records, to the end of the file.
  int records = 0;
  while (in.left() > 0) {
    int32_t dimensions = 0;
    int32_t nameLength = 0;
    int32_t type = 0;
    if (!in.value(dimensions) || !in.value(nameLength) || !in.value(type)) return truncated("tensors");
    if (dimensions < 0 || dimensions > 4 || nameLength <= 0 || nameLength > kLongestName || type < 0 ||
        type >= GGML_TYPE_COUNT || ggml_type_size(static_cast<ggml_type>(type)) == 0) {
      return "The model's tensor record " + std::to_string(records + 1) + " is malformed.";
    }
    int64_t elements = 1;
    std::vector<int64_t> shape;
    for (int32_t i = 0; i < dimensions; ++i) {
      int32_t extent = 0;
      if (!in.value(extent)) return truncated("tensors");
      if (extent <= 0 || extent > (1 << 26)) {
        return "The model's tensor record " + std::to_string(records + 1) + " is malformed.";
      }
      elements *= extent;
      shape.insert(shape.begin(), extent);  // the file writes the fastest dimension first
    }
    const auto block = static_cast<int64_t>(ggml_blck_size(static_cast<ggml_type>(type)));
    if (block <= 0 || elements % block != 0) {
      return "The model's tensor record " + std::to_string(records + 1) + " is malformed.";
    }
    const int64_t bytes = elements / block * static_cast<int64_t>(ggml_type_size(static_cast<ggml_type>(type)));
    if (description) {
      std::string name(static_cast<size_t>(nameLength), '\0');
      if (!in.read(name.data(), nameLength)) return truncated("tensors");
      description->tensors.push_back({std::move(name), type, std::move(shape), in.position(), bytes});
      if (!in.skip(bytes)) return truncated("tensors");
    } else if (!in.skip(nameLength) || !in.skip(bytes)) {
      return truncated("tensors");
    }
    ++records;
  }
  if (records == 0) return std::string("The model file holds no weights.");
  return std::nullopt;
}

// Checks the file and, when `description` is given, keeps its durations and vocabulary there.
Expected<ParakeetModelHeader, std::string> checkFile(const QString& path, ParakeetModelDescription* description) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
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
