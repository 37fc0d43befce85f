#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "pellumar/core/base/Expected.h"

namespace pellumar::parakeetcapi {

// The header fields of a Parakeet model in whisper.cpp's legacy ggml layout, in file order.
struct ParakeetModelHeader {
  int32_t vocabularySize = 0;
  int32_t audioContext = 0;
  int32_t audioState = 0;
  int32_t audioHeads = 0;
  int32_t audioLayers = 0;
  int32_t mels = 0;
  int32_t fileType = 0;
  int32_t fftSize = 0;
  int32_t subsamplingFactor = 0;
  int32_t subsamplingChannels = 0;
  int32_t convolutionKernel = 0;
  int32_t predictionWidth = 0;
  int32_t predictionLayers = 0;
  int32_t durations = 0;
  int32_t maxTokensPerStep = 0;
};

// Reads the file's layout before the library is given it: the library sizes its allocations from
// the header alone, asserts on values it does not know, and answers other files it cannot take
// with only a null and a log line, so what is wrong is found here and said plainly. Checks the
// magic (a GGUF file is named as one), every header field against its bounds and the others, the
// filter bank, window, durations and vocabulary, and that the tensor records are exactly the
// tensors the library makes for the header (each once, of its shape and type, extents multiplied
// with checked arithmetic) and fill the file exactly; the tensors' data is stepped over, never
// read. The error is the user-facing reason.
Expected<ParakeetModelHeader, std::string> checkParakeetModelFile(const QString& path);

// Where one tensor's data lies in the file: its name, ggml element type, shape (slowest dimension
// first, as the converter's source has it) and the byte range of its data.
struct ParakeetTensorRecord {
  std::string name;
  int32_t type = 0;
  std::vector<int64_t> shape;
  int64_t offset = 0;
  int64_t bytes = 0;
};

// What a model folder is checked against and written from: the header, the duration values, the
// vocabulary pieces (id order) and the tensor records (file order), with the same checks as
// checkParakeetModelFile.
struct ParakeetModelDescription {
  ParakeetModelHeader header;
  std::vector<int32_t> durations;
  std::vector<std::string> pieces;
  std::vector<ParakeetTensorRecord> tensors;
};
Expected<ParakeetModelDescription, std::string> describeParakeetModelFile(const QString& path);

}  // namespace pellumar::parakeetcapi
