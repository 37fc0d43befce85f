#pragma once

#include <QString>
#include <cstdint>

#include "pellumar/core/base/Expected.h"

namespace pellumar::testing {

// How a generated `qwen3` model is stored: every matrix in f32, or quantised as the pinned
// Qwen3-1.7B-Q4_K_M file is (by llama.cpp's own quantiser, from an f16 file).
enum class TinyQwen3Storage { f32, q4KM };

// The architecture written: Qwen3's, or Qwen3.5's (its recurrent layers, with every second layer
// full attention; stored in f32 only).
enum class TinyQwen3Architecture { qwen3, qwen35 };

// Shape of a generated `qwen3` text model with random weights and a byte-level vocabulary (the 256
// bytes plus Qwen3's chat tokens). The defaults make a file of some hundred kilobytes that loads
// and answers in milliseconds; `qwen3_1_7BWidth()` has Qwen3-1.7B's widths with 8 of its 28
// layers, for benchmarks with a real cost.
struct TinyQwen3Shape {
  int32_t width = 64;
  int32_t layers = 2;
  int32_t heads = 4;
  int32_t keyValueHeads = 2;
  int32_t headWidth = 16;
  int32_t feedForwardWidth = 128;
  int32_t contextLength = 4096;
  TinyQwen3Storage storage = TinyQwen3Storage::f32;
  TinyQwen3Architecture architecture = TinyQwen3Architecture::qwen3;
  uint32_t seed = 1;

  static TinyQwen3Shape qwen3_1_7BWidth() {
    TinyQwen3Shape shape;
    shape.width = 2048;
    shape.layers = 8;
    shape.heads = 16;
    shape.keyValueHeads = 8;
    shape.headWidth = 128;
    shape.feedForwardWidth = 6144;
    shape.contextLength = 40960;
    shape.storage = TinyQwen3Storage::q4KM;
    return shape;
  }
};

// Writes such a model to `path` through llama.cpp's own model builder and saver, with Qwen3's
// chat template in its metadata. The output layer never picks a chat token nor a byte outside
// printable ASCII, so every answer is plain text that runs to its token limit, one byte a token.
// Answers the path, or why it could not be written.
Expected<QString, QString> writeTinyQwen3Model(const QString& path, const TinyQwen3Shape& shape = {});

// Writes a GGUF LoRA adapter for a model of `shape` to `path`, as llama.cpp's adapter loader reads
// one: random low-rank pairs of `rank` for every layer's query and output projections, large enough
// that the adapted model answers otherwise than the bare one. Answers the path, or why not.
Expected<QString, QString> writeTinyQwen3Adapter(const QString& path, const TinyQwen3Shape& shape = {}, int32_t rank = 4);

// The chat template the generated models carry: Qwen3's own.
const char* qwen3ChatTemplate();

}  // namespace pellumar::testing
