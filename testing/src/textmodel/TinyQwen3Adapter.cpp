/*
 * Writes a LoRA adapter with random weights in GGUF form, sized for the tiny model of the same
 * shape. One ggml arena holds a pair of matrices for the query and the output projection of each
 * layer. The gguf context refers to those tensors, so the arena has to live until the file is
 * written.
 */
#include <ggml.h>
#include <gguf.h>

#include <QFile>
#include <random>
#include <string>

#include "pellumar/testing/textmodel/TinyQwen3Model.h"

namespace pellumar::testing {

namespace tinyqwen3adapter {

// One low-rank pair for a weight of `columns` inputs and `rows` outputs: A reads the inputs down to
// the rank, B writes the rank up to the outputs, as llama.cpp expects them (A's first dimension is
// the weight's, B's second the weight's rows).
void addPair(gguf_context* meta, ggml_context* data, std::mt19937& random, const std::string& weight, int64_t columns,
             int64_t rows, int64_t rank) {
  std::normal_distribution<float> value(0.0f, 0.5f);
  ggml_tensor* a = ggml_new_tensor_2d(data, GGML_TYPE_F32, columns, rank);
  ggml_tensor* b = ggml_new_tensor_2d(data, GGML_TYPE_F32, rank, rows);
  ggml_set_name(a, (weight + ".lora_a").c_str());
  ggml_set_name(b, (weight + ".lora_b").c_str());
  for (ggml_tensor* tensor : {a, b}) {
    auto* values = static_cast<float*>(tensor->data);
    // All tensors draw from one generator, so the order of the addPair() calls decides the values.
    for (int64_t index = 0; index < ggml_nelements(tensor); ++index) values[index] = value(random);
    gguf_add_tensor(meta, tensor);
  }
}

}  // namespace tinyqwen3adapter

Expected<QString, QString> writeTinyQwen3Adapter(const QString& path, const TinyQwen3Shape& shape, int32_t rank) {
  const int64_t width = shape.width;
  const int64_t query = int64_t(shape.heads) * shape.headWidth;
  // Twice what one pair needs at most: width 64, query 128 and rank 4 take 256 + 512 = 768 floats,
  // and this gives 1536. The arena does not grow, so the spare room covers alignment.
  const int64_t pairFloats = 2 * (width * rank + rank * std::max(width, query));
  ggml_init_params parameters{static_cast<size_t>(shape.layers) * 2 * (pairFloats * sizeof(float) + 4 * ggml_tensor_overhead()) + 4096,
                              nullptr, false};
  ggml_context* data = ggml_init(parameters);
  if (!data) return unexpected(QStringLiteral("ggml could not hold the adapter"));
  gguf_context* meta = gguf_init_empty();
  gguf_set_val_str(meta, "general.type", "adapter");
  gguf_set_val_str(meta, "general.architecture", "qwen3");
  gguf_set_val_str(meta, "adapter.type", "lora");
  // LoRA scales by alpha over rank, so an alpha equal to the rank applies the pairs at a scale of
  // one.
  gguf_set_val_f32(meta, "adapter.lora.alpha", static_cast<float>(rank));
  // The offset gives the adapter a random sequence other than the one the model draws from the
  // same seed.
  std::mt19937 random(shape.seed + 101);
  for (int layer = 0; layer < shape.layers; ++layer) {
    const std::string block = "blk." + std::to_string(layer) + ".";
    // The query projection goes from width to query and the output projection back, hence the
    // swapped sizes.
    tinyqwen3adapter::addPair(meta, data, random, block + "attn_q.weight", width, query, rank);
    tinyqwen3adapter::addPair(meta, data, random, block + "attn_output.weight", query, width, rank);
  }
  // False writes the tensor data along with the metadata, so this must come before both frees.
  const bool written = gguf_write_to_file(meta, QFile::encodeName(path).constData(), false);
  gguf_free(meta);
  ggml_free(data);
  if (!written) return unexpected(QStringLiteral("could not write %1").arg(path));
  return path;
}

}  // namespace pellumar::testing
