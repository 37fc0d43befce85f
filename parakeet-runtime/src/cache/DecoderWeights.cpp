/*
 * Derives flat files of 32-bit floats for the decoder from a model file and keeps them in a cache.
 * resolve() builds the cache key and hands the cache a callback; that callback runs write(), which
 * maps the model and picks the writer for the kind. Each writer fetches its tensors through
 * ModelTensors, checks them all, and only then streams them through FlatFile. The output has no
 * header, names or shapes, so the order of the tensors is the format: changing it means changing
 * whatever reads these files.
 */
#include "pellumar/parakeetruntime/cache/DecoderWeights.h"

#include <ggml.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pellumar/parakeetruntime/cache/DerivedWeightsCache.h"
#include "pellumar/platform/parakeet/ParakeetModelFile.h"

namespace pellumar::parakeetruntime::DecoderWeights {

namespace decoderweights {

// Width of the prediction network and the joint. Every tensor shape below is built on it, so a
// model of another width fails the shape checks.
constexpr int64_t kHidden = 640;

// The one answer to a missing tensor, a wrong shape, an unconvertible type or a wrong layer count.
ParakeetFailure unexpectedTensors() {
  return ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Unexpected decoder tensors in the model file")));
}

// The model file, mapped, with its tensors by name.
class ModelTensors {
 public:
  // The description is read first, so a file that cannot be described is never mapped.
  static Expected<ModelTensors, ParakeetFailure> open(const QString& path) {
    auto description = parakeetcapi::describeParakeetModelFile(path);
    if (!description) return unexpected(ParakeetFailure(ParakeetLibraryError{QString::fromStdString(description.error())}));
    ModelTensors tensors(path);
    if (!tensors.file_->open(QIODevice::ReadOnly) || !(tensors.data_ = tensors.file_->map(0, tensors.file_->size()))) {
      return unexpected(ParakeetFailure(FileSystemError{FileSystemError::Kind::readFailed, QStringLiteral("The model file cannot be read: ") + path}));
    }
    tensors.description_ = std::move(description).value();
    // The map points at records inside description_, so it can be filled only after description_
    // has taken them over. A copy of this object would still point at the records of its source.
    for (const auto& record : tensors.description_.tensors) tensors.byName_[record.name] = &record;
    return tensors;
  }

  int64_t encoderWidth() const { return description_.header.audioState; }
  int64_t vocabulary() const { return description_.header.vocabularySize; }
  int64_t durations() const { return description_.header.durations; }
  int64_t predictionLayers() const { return description_.header.predictionLayers; }

  // The tensor as 32-bit floats when it has exactly this shape (slowest dimension first).
  std::optional<std::vector<float>> floats(const std::string& name, const std::vector<int64_t>& shape) const {
    // Every mismatch gives nullopt instead of an error, which lets the writers request all their
    // tensors first and check them together.
    const auto found = byName_.find(name);
    if (found == byName_.end() || found->second->shape != shape) return std::nullopt;
    const auto& record = *found->second;
    const auto type = static_cast<ggml_type>(record.type);
    int64_t count = 1;
    for (const int64_t extent : shape) count *= extent;
    // Ties the recorded size to shape and type before anything is read. A 640 x 640 tensor of F32
    // has 409,600 values and must record 1,638,400 bytes.
    if (static_cast<int64_t>(ggml_row_size(type, count)) != record.bytes) return std::nullopt;
    std::vector<float> values(static_cast<size_t>(count));
    // Offsets count from the start of the file, since the mapping begins at 0.
    const uchar* source = data_ + record.offset;
    if (type == GGML_TYPE_F32) {
      std::memcpy(values.data(), source, values.size() * sizeof(float));
    } else if (const auto* traits = ggml_get_type_traits(type); traits && traits->to_float) {
      // ggml's converters read their element type (ggml_fp16_t, a quantised block) through the
      // pointer as it is, while a tensor lies at whatever offset the file gives it: one at an
      // offset its type cannot be read from is copied to a buffer aligned for any type first.
      std::vector<std::max_align_t> aligned;
      const void* input = source;
      if (reinterpret_cast<std::uintptr_t>(source) % alignof(std::max_align_t) != 0) {
        // Rounds up to whole units: with 16-byte units, 100 bytes need (100 + 15) / 16 = 7 of
        // them.
        aligned.resize((static_cast<size_t>(record.bytes) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        std::memcpy(aligned.data(), source, static_cast<size_t>(record.bytes));
        input = aligned.data();
      }
      traits->to_float(input, values.data(), count);
    } else {
      // Types for which ggml has no conversion to float end here and count as missing.
      return std::nullopt;
    }
    return values;
  }

 private:
  explicit ModelTensors(const QString& path) : file_(std::make_shared<QFile>(path)) {}
  std::shared_ptr<QFile> file_;  // shared so that the value moves; the mapping ends with the file
  const uchar* data_ = nullptr;
  parakeetcapi::ParakeetModelDescription description_;
  std::map<std::string, const parakeetcapi::ParakeetTensorRecord*> byName_;
};

// The model's gate blocks [i, f, o, g] (rows of `columns` values) as the layout's [i, f, g, o].
std::vector<float> layoutGates(const std::vector<float>& packed, int64_t columns) {
  // One gate's share of the tensor: 640 x 640 = 409,600 values for a weight matrix, 640 for a bias
  // with `columns` 1. `packed` must hold four such blocks, which the shapes requested in lstmLayer
  // ensure.
  const auto block = static_cast<size_t>(kHidden * columns);
  std::vector<float> ordered(packed.size());
  // The first two gates keep their place and are copied together; the last two swap.
  std::copy_n(packed.begin(), 2 * block, ordered.begin());
  std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(3 * block), block, ordered.begin() + static_cast<std::ptrdiff_t>(2 * block));
  std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(2 * block), block, ordered.begin() + static_cast<std::ptrdiff_t>(3 * block));
  return ordered;
}

// Writes floats one after another in the machine's own byte order. ok_ remembers the first
// failure, from the opening onwards, and later add() calls then write nothing. The outcome is
// known only from finish(), so it must be called and its status passed on.
class FlatFile {
 public:
  explicit FlatFile(const QString& path) : file_(path) { ok_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate); }
  void add(const float* values, size_t count) {
    const auto bytes = static_cast<qint64>(count * sizeof(float));
    ok_ = ok_ && file_.write(reinterpret_cast<const char*>(values), bytes) == bytes;
  }
  void add(const std::vector<float>& values) { add(values.data(), values.size()); }
  Status<ParakeetFailure> finish() {
    // Flushing before the close brings out write errors that buffering had held back, such as a
    // full disk.
    ok_ = ok_ && file_.flush();
    file_.close();
    if (!ok_) return unexpected(ParakeetFailure(FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("A derived weights file cannot be written: ") + file_.fileName()}));
    return Done{};
  }

 private:
  QFile file_;
  bool ok_ = false;
};

// One layer's tensors with their gates already in the layout's order.
struct Lstm {
  std::vector<float> inputWeights, recurrentWeights, bias;
};

// Answers nothing unless all three tensors are there. The layer number ends the name, so layer 0
// reads "weight_ih_l0", of shape 2,560 x 640.
std::optional<Lstm> lstmLayer(const ModelTensors& model, int layer) {
  const std::string prefix = "decoder.prediction.dec_rnn.lstm.";
  const std::string index = std::to_string(layer);
  auto ih = model.floats(prefix + "weight_ih_l" + index, {4 * kHidden, kHidden});
  auto hh = model.floats(prefix + "weight_hh_l" + index, {4 * kHidden, kHidden});
  auto bias = model.floats(prefix + "bias_h_l" + index, {4 * kHidden});
  if (!ih || !hh || !bias) return std::nullopt;
  return Lstm{layoutGates(*ih, kHidden), layoutGates(*hh, kHidden), layoutGates(*bias, 1)};
}

// One prediction layer, two output files: the decoder, and the encoder projection on its own. The
// two-layer writers put that projection inside the decoder file instead.
Status<ParakeetFailure> writeTdt(const ModelTensors& model, const QString& folder) {
  const int64_t tokens = model.vocabulary() + 1;
  // The output layer has a row per piece, one for the blank and one per duration. With 8,192
  // pieces and 5 durations, tokens is 8,193 and outputs 8,198.
  const int64_t outputs = tokens + model.durations();
  auto embed = model.floats("decoder.prediction.embed.weight", {tokens, kHidden});
  auto lstm = lstmLayer(model, 0);
  auto predWeight = model.floats("joint.pred.weight", {kHidden, kHidden});
  auto predBias = model.floats("joint.pred.bias", {kHidden});
  auto outWeight = model.floats("joint.joint_net.2.weight", {outputs, kHidden});
  auto outBias = model.floats("joint.joint_net.2.bias", {outputs});
  auto encWeight = model.floats("joint.enc.weight", {kHidden, model.encoderWidth()});
  auto encBias = model.floats("joint.enc.bias", {kHidden});
  // Everything is checked before a file is opened, so an unsuitable model produces no partial
  // output.
  if (model.predictionLayers() != 1 || !embed || !lstm || !predWeight || !predBias || !outWeight || !outBias || !encWeight || !encBias) {
    return unexpected(unexpectedTensors());
  }
  // The layout has a second bias vector after each layer's own. It is filled with 2,560 zeros;
  // leaving it out would shift every float that follows.
  const std::vector<float> zeroBias(static_cast<size_t>(4 * kHidden), 0.0f);
  FlatFile decoder(QDir(folder).filePath(tdtDecoderFile));
  // The list holds pointers to avoid copying the tensors, and its order is the file's layout.
  for (const std::vector<float>* tensor : std::initializer_list<const std::vector<float>*>{&*embed, &lstm->inputWeights, &lstm->recurrentWeights, &lstm->bias, &zeroBias, &*predWeight, &*predBias,
                             &*outWeight, &*outBias}) {
    decoder.add(*tensor);
  }
  auto written = decoder.finish();
  if (!written) return written;
  FlatFile projection(QDir(folder).filePath(encoderProjectionFile));
  projection.add(*encWeight);
  projection.add(*encBias);
  return projection.finish();
}

Status<ParakeetFailure> writeRnnt(const ModelTensors& model, const QString& folder) {
  // The file's joint has one duration row after the blank, which an RNN-T model does not use.
  const int64_t tokens = model.vocabulary() + 1;
  const int64_t outputs = tokens + model.durations();
  auto embed = model.floats("decoder.prediction.embed.weight", {tokens, kHidden});
  auto layer0 = lstmLayer(model, 0);
  auto layer1 = lstmLayer(model, 1);
  // The encoder width is fixed at 1,024 here, while the other writers take it from the model's
  // header.
  auto encWeight = model.floats("joint.enc.weight", {kHidden, 1024});
  auto encBias = model.floats("joint.enc.bias", {kHidden});
  auto predWeight = model.floats("joint.pred.weight", {kHidden, kHidden});
  auto predBias = model.floats("joint.pred.bias", {kHidden});
  auto outWeight = model.floats("joint.joint_net.2.weight", {outputs, kHidden});
  auto outBias = model.floats("joint.joint_net.2.bias", {outputs});
  if (model.predictionLayers() != 2 || !embed || !layer0 || !layer1 || !encWeight || !encBias || !predWeight || !predBias ||
      !outWeight || !outBias) {
    return unexpected(unexpectedTensors());
  }
  const std::vector<float> zeroBias(static_cast<size_t>(4 * kHidden), 0.0f);
  FlatFile decoder(QDir(folder).filePath(rnntDecoderFile));
  for (const std::vector<float>* tensor : std::initializer_list<const std::vector<float>*>{&*embed, &layer0->inputWeights, &layer0->recurrentWeights, &layer0->bias, &zeroBias,
                             &layer1->inputWeights, &layer1->recurrentWeights, &layer1->bias, &zeroBias, &*encWeight, &*encBias,
                             &*predWeight, &*predBias}) {
    decoder.add(*tensor);
  }
  // Rows lie one after another with the blank's row last among the tokens, so writing a prefix
  // drops the duration rows. With 1,024 pieces that is 1,025 rows, or 656,000 floats.
  decoder.add(outWeight->data(), static_cast<size_t>(tokens * kHidden));
  decoder.add(outBias->data(), static_cast<size_t>(tokens));
  return decoder.finish();
}

// Same order as the RNN-T file, except that the output layer is written whole, duration rows
// included.
Status<ParakeetFailure> writeTdtTwoLayers(const ModelTensors& model, const QString& folder) {
  const int64_t tokens = model.vocabulary() + 1;
  const int64_t outputs = tokens + model.durations();
  auto embed = model.floats("decoder.prediction.embed.weight", {tokens, kHidden});
  auto layer0 = lstmLayer(model, 0);
  auto layer1 = lstmLayer(model, 1);
  auto encWeight = model.floats("joint.enc.weight", {kHidden, model.encoderWidth()});
  auto encBias = model.floats("joint.enc.bias", {kHidden});
  auto predWeight = model.floats("joint.pred.weight", {kHidden, kHidden});
  auto predBias = model.floats("joint.pred.bias", {kHidden});
  auto outWeight = model.floats("joint.joint_net.2.weight", {outputs, kHidden});
  auto outBias = model.floats("joint.joint_net.2.bias", {outputs});
  // An RNN-T model also has two layers; asking for at least two durations keeps its single
  // duration row from being taken for a TDT model.
  if (model.predictionLayers() != 2 || model.durations() < 2 || !embed || !layer0 || !layer1 || !encWeight || !encBias ||
      !predWeight || !predBias || !outWeight || !outBias) {
    return unexpected(unexpectedTensors());
  }
  const std::vector<float> zeroBias(static_cast<size_t>(4 * kHidden), 0.0f);
  FlatFile decoder(QDir(folder).filePath(tdtTwoLayerDecoderFile));
  for (const std::vector<float>* tensor : std::initializer_list<const std::vector<float>*>{
           &*embed, &layer0->inputWeights, &layer0->recurrentWeights, &layer0->bias, &zeroBias, &layer1->inputWeights,
           &layer1->recurrentWeights, &layer1->bias, &zeroBias, &*encWeight, &*encBias, &*predWeight, &*predBias, &*outWeight,
           &*outBias}) {
    decoder.add(*tensor);
  }
  return decoder.finish();
}

}  // namespace decoderweights

// `kind` is the caller's claim about the model, and the writers test it against the layer count
// and shapes. The mapping lasts until this function returns.
Status<ParakeetFailure> write(const QString& modelPath, Kind kind, const QString& folder) {
  auto model = decoderweights::ModelTensors::open(modelPath);
  if (!model) return unexpected(model.error());
  switch (kind) {
    case Kind::tdt:
      return decoderweights::writeTdt(model.value(), folder);
    case Kind::tdtTwoLayers:
      return decoderweights::writeTdtTwoLayers(model.value(), folder);
    case Kind::rnnt:
      break;
  }
  return decoderweights::writeRnnt(model.value(), folder);
}

// A SHA-256 supplied by the caller is combined with the file's name; without one the hash comes
// from contentHash, whose failure ends the call before the cache is consulted.
Expected<QString, ParakeetFailure> resolve(const QString& cacheDirectory, const QString& modelPath, Kind kind,
                                           const std::optional<QString>& modelSha256) {
  QString hash;
  if (modelSha256) {
    hash = DerivedWeightsCache::manifestHash(QFileInfo(modelPath).fileName(), *modelSha256);
  } else {
    auto content = DerivedWeightsCache::contentHash(modelPath);
    if (!content) return unexpected(content.error());
    hash = content.value();
  }
  const DerivedWeightsCache cache(cacheDirectory);
  // The kind is part of the key, so that files of different layouts derived from the same model
  // stay apart.
  const QString name = kind == Kind::tdt            ? QStringLiteral("TdtDecoder")
                       : kind == Kind::tdtTwoLayers ? QStringLiteral("TdtTwoLayerDecoder")
                                                    : QStringLiteral("RnntDecoder");
  const DerivedWeightsCache::Key key{name, hash,
                                     DerivedWeightsCache::currentBuild()};
  // The callback writes into the staging folder the cache passes it. It captures by reference and
  // is valid only during this call.
  return cache.resolve(key, [&](const QString& staging) { return write(modelPath, kind, staging); });
}

}  // namespace pellumar::parakeetruntime::DecoderWeights
