#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"

// The tensors the Parakeet runtimes exchange with their models, and the checks of a model's
// declared tensors against a fixed contract.
namespace pellumar::parakeetruntime::ParakeetTensors {

enum class DataType { int32, float32, float16 };

// One page-aligned, zero-filled heap block, freed with the last tensor that holds it.
class TensorStorage {
 public:
  // Null (with errno set) when the allocator refuses.
  static std::shared_ptr<TensorStorage> allocate(size_t bytes, size_t alignment);
  ~TensorStorage();
  TensorStorage(const TensorStorage&) = delete;
  TensorStorage& operator=(const TensorStorage&) = delete;

  void* data() const { return address_; }

 private:
  explicit TensorStorage(void* address) : address_(address) {}
  void* address_;
};

// An n-dimensional array of 4-byte elements over shared storage, with strides in elements, so
// that either side of a copy may be a view that is not contiguous.
struct Tensor {
  std::vector<int64_t> shape;
  std::vector<int64_t> strides;
  DataType type = DataType::float32;
  std::shared_ptr<TensorStorage> storage;
  void* base = nullptr;  // the first element

  int64_t elementCount() const;
  float* floats() const { return static_cast<float*>(base); }
  int32_t* ints() const { return static_cast<int32_t*>(base); }
};

// A new zero-filled tensor of `shape` and `type` (int32 or float32), row-major and contiguous, in a
// block of whole pages aligned to the page size.
Expected<Tensor, ParakeetFailure> alignedOutput(const std::vector<int64_t>& shape, DataType type);

// A tensor a model declares: its shape and element type.
struct FeatureDescription {
  std::vector<int64_t> shape;
  DataType type = DataType::float32;
};
using FeatureDescriptions = std::map<QString, FeatureDescription>;

// Checks the declared inputs and outputs of a model against the expected shapes: each expected name
// declared, of that shape, int32 when it ends with "length" or is "targets", float32 otherwise.
// Features beyond the expected ones are not examined.
Status<ParakeetFailure> validate(const FeatureDescriptions& declaredInputs, const FeatureDescriptions& declaredOutputs,
                                 const std::map<QString, std::vector<int64_t>>& inputs,
                                 const std::map<QString, std::vector<int64_t>>& outputs);

// Copies every value of a float32 source into a float32 destination of the same shape, each side
// through its own strides; a value that is not finite stops the copy there.
Status<ParakeetFailure> copy(const Tensor& source, const Tensor& destination);

// The single int32 value of a one-element tensor.
Expected<int64_t, ParakeetFailure> scalarLength(const Tensor& tensor);

}  // namespace pellumar::parakeetruntime::ParakeetTensors
