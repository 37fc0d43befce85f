/*
 * Writes a complete model file front to back: header, mel filter table, vocabulary, then the
 * encoder and decoder tensors. The format has no index, so the order of the calls is the layout,
 * and moving one shifts what a reader finds after it. `Writer` owns both the file and the random
 * generator, so the same seed and shape give the same weights with a given standard library. A
 * failed write is remembered and reported once at the end.
 */
#include "TinyWhisperModel.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace pellumar::testing {

namespace {

constexpr int32_t kMagic = 0x67676d6c;
constexpr int32_t kVocabularySize = 51865;  // multilingual: whisper.cpp adds special and timestamp tokens itself
constexpr int32_t kWrittenTokens = 50257;
constexpr int32_t kAudioContext = 1500;
constexpr int32_t kTextContext = 448;
constexpr int32_t kMels = 80;
constexpr int32_t kFftBins = 201;
constexpr int32_t kFloat16Weights = 1;  // the CPU convolution needs f16 weights

// Converts by moving the exponent from bias 127 to bias 15 and keeping the top 10 of 23 mantissa
// bits. For 1.0f the exponent becomes 127 - 127 + 15 = 15 and the mantissa is 0, which gives 15 <<
// 10 = 0x3c00.
uint16_t toHalf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const uint32_t sign = (bits >> 16) & 0x8000u;
  int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xffu) - 127 + 15;
  uint32_t mantissa = bits & 0x7fffffu;
  if (exponent <= 0) return static_cast<uint16_t>(sign);  // tiny values flush to zero
  // Too large for a half, as are infinity and NaN: the result is infinity with the sign kept.
  if (exponent >= 31) return static_cast<uint16_t>(sign | 0x7c00u);
  // The shift below drops 13 bits, and 0x1000 is half of the lowest bit kept.
  mantissa += 0x1000u;  // round to nearest
  // Rounding can carry out of the mantissa: 0x7fffff + 0x1000 sets bit 23, so a value just under 2
  // becomes exactly 2 by way of the next exponent.
  if (mantissa & 0x800000u) {
    mantissa = 0;
    ++exponent;
    if (exponent >= 31) return static_cast<uint16_t>(sign | 0x7c00u);
  }
  return static_cast<uint16_t>(sign | (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13));
}

class Writer {
 public:
  explicit Writer(const QString& path, uint32_t seed) : file_(path), random_(seed) {}
  bool open() { return file_.open(QIODevice::WriteOnly | QIODevice::Truncate); }
  bool ok() const { return ok_; }

  void i32(int32_t value) { raw(&value, sizeof value); }
  void u32(uint32_t value) { raw(&value, sizeof value); }
  void f32(float value) { raw(&value, sizeof value); }
  void bytes(const std::string& text) { raw(text.data(), text.size()); }

  // One tensor record: dims fastest first. Matrices are f16, everything else f32.
  void tensor(const std::string& name, std::vector<int32_t> dims, bool half, float scale, float offset = 0.0f) {
    // A record is the number of dimensions, the name's length, the type and the dimensions, then
    // the name and the data. The lengths come first because neither the name nor the data has a
    // terminator.
    i32(static_cast<int32_t>(dims.size()));
    i32(static_cast<int32_t>(name.size()));
    i32(half ? 1 : 0);
    size_t count = 1;
    for (int32_t d : dims) {
      i32(d);
      count *= static_cast<size_t>(d);
    }
    bytes(name);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    if (half) {
      std::vector<uint16_t> data(count);
      for (auto& v : data) v = toHalf(offset + scale * normal(random_));
      raw(data.data(), data.size() * sizeof(uint16_t));
    } else {
      std::vector<float> data(count);
      for (auto& v : data) v = offset + scale * normal(random_);
      raw(data.data(), data.size() * sizeof(float));
    }
  }

  float uniform() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }

 private:
  void raw(const void* data, size_t size) {
    // After the first failure nothing more is written, so a later success cannot hide it.
    if (ok_ && file_.write(static_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
      ok_ = false;
    }
  }

  QFile file_;
  std::mt19937 random_;
  bool ok_ = true;
};

// Pronounceable pieces, so that whatever the random decoder writes looks like words.
std::string tokenText(int32_t index) {
  switch (index) {
    case 0:
      return " ";
    case 1:
      return " -";
    case 2:
      return " '";
    default:
      break;
  }
  static const char* const onsets[] = {"b", "d", "f", "g", "k", "l", "m", "n", "p", "r", "s", "t", "v", "z"};
  static const char* const vowels[] = {"a", "e", "i", "o", "u"};
  // A leading space starts a new word, and a third of the indices get one.
  std::string text = (index % 3 == 0) ? " " : "";
  int32_t n = index;
  // Reads the index as alternating digits of base 14 and base 5, lowest first, a syllable for each
  // pair. Index 100 gives 100 % 14 = 2 "f", 7 % 5 = 2 "i", then 1 "d" and 0 "a": "fida". Testing
  // at the end gives even small indices one full syllable.
  do {
    text += onsets[n % 14];
    n /= 14;
    text += vowels[n % 5];
    n /= 5;
  } while (n > 0);
  return text;
}

// Writes the tensors of one transformer layer. Decoder layers pass `cross` to get a second set of
// attention tensors, which reads the encoder's output.
void block(Writer& w, const std::string& prefix, int32_t state, bool cross) {
  const float scale = 0.02f;
  const int32_t wide = 4 * state;
  // Scale 0 with offset 1 gives weights of exactly one, and the bias below is zero, so the
  // normalisation layers are neutral and not random.
  w.tensor(prefix + "mlp_ln.weight", {state}, false, 0.0f, 1.0f);
  w.tensor(prefix + "mlp_ln.bias", {state}, false, 0.0f);
  w.tensor(prefix + "mlp.0.weight", {state, wide}, true, scale);
  w.tensor(prefix + "mlp.0.bias", {wide}, false, scale);
  w.tensor(prefix + "mlp.2.weight", {wide, state}, true, scale);
  w.tensor(prefix + "mlp.2.bias", {state}, false, scale);
  const std::vector<std::string> attentions = cross ? std::vector<std::string>{"attn", "cross_attn"}
                                                    : std::vector<std::string>{"attn"};
  for (const std::string& attention : attentions) {
    w.tensor(prefix + attention + "_ln.weight", {state}, false, 0.0f, 1.0f);
    w.tensor(prefix + attention + "_ln.bias", {state}, false, 0.0f);
    w.tensor(prefix + attention + ".query.weight", {state, state}, true, scale);
    w.tensor(prefix + attention + ".query.bias", {state}, false, scale);
    // Whisper's key projection has no bias, so none is written, unlike for query, value and out.
    w.tensor(prefix + attention + ".key.weight", {state, state}, true, scale);
    w.tensor(prefix + attention + ".value.weight", {state, state}, true, scale);
    w.tensor(prefix + attention + ".value.bias", {state}, false, scale);
    w.tensor(prefix + attention + ".out.weight", {state, state}, true, scale);
    w.tensor(prefix + attention + ".out.bias", {state}, false, scale);
  }
}

}  // namespace

bool writeTinyWhisperModel(const QString& path, const TinyWhisperShape& shape) {
  Writer w(path, shape.seed);
  if (!w.open()) return false;
  w.i32(kMagic);
  // These values carry no names in the file: a reader tells them apart by position alone.
  for (int32_t value : {kVocabularySize, kAudioContext, shape.audioState, shape.audioHeads, shape.audioLayers,
                        kTextContext, shape.textState, shape.textHeads, shape.textLayers, kMels, kFloat16Weights}) {
    w.i32(value);
  }
  w.i32(kMels);
  w.i32(kFftBins);
  // One row of 201 bins for each of 80 mel bands, 16,080 values in all, random like the weights.
  for (int32_t i = 0; i < kMels * kFftBins; ++i) w.f32(0.01f * w.uniform());

  w.i32(kWrittenTokens);
  // Fewer texts are written than the vocabulary size in the header, 50,257 against 51,865; the
  // rest are the tokens whisper.cpp names itself.
  for (int32_t i = 0; i < kWrittenTokens; ++i) {
    const std::string text = tokenText(i);
    w.u32(static_cast<uint32_t>(text.size()));
    w.bytes(text);
  }

  const int32_t a = shape.audioState;
  w.tensor("encoder.positional_embedding", {a, kAudioContext}, false, 0.02f);
  w.tensor("encoder.conv1.weight", {3, kMels, a}, true, 0.02f);
  w.tensor("encoder.conv1.bias", {1, a}, false, 0.02f);
  w.tensor("encoder.conv2.weight", {3, a, a}, true, 0.02f);
  w.tensor("encoder.conv2.bias", {1, a}, false, 0.02f);
  w.tensor("encoder.ln_post.weight", {a}, false, 0.0f, 1.0f);
  w.tensor("encoder.ln_post.bias", {a}, false, 0.0f);
  for (int32_t layer = 0; layer < shape.audioLayers; ++layer) {
    block(w, "encoder.blocks." + std::to_string(layer) + ".", a, false);
  }

  const int32_t t = shape.textState;
  w.tensor("decoder.positional_embedding", {t, kTextContext}, false, 0.02f);
  // By far the largest tensor at the default shape: 64 x 51,865 halves are about 6.6 MB. Its width
  // follows the vocabulary size in the header, not the number of texts written.
  w.tensor("decoder.token_embedding.weight", {t, kVocabularySize}, true, 0.02f);
  w.tensor("decoder.ln.weight", {t}, false, 0.0f, 1.0f);
  w.tensor("decoder.ln.bias", {t}, false, 0.0f);
  for (int32_t layer = 0; layer < shape.textLayers; ++layer) {
    block(w, "decoder.blocks." + std::to_string(layer) + ".", t, true);
  }
  return w.ok();
}

}  // namespace pellumar::testing
