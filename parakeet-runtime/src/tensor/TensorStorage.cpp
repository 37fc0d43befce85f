/*
 * Allocates zeroed, page-aligned tensors and checks or copies tensor data. alignedOutput works out
 * size and strides before it asks TensorStorage for memory, and the tensor shares ownership of
 * that memory, so its base pointer lasts as long as the storage does. validate compares declared
 * features with the shapes expected of them, while copy and scalarLength check the layout before
 * they read values.
 */
#include "pellumar/parakeetruntime/tensor/TensorStorage.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace pellumar::parakeetruntime::ParakeetTensors {

namespace tensorstorage {

ParakeetFailure bad(const char* message) { return ParakeetFailure(ParakeetError::badConfig(QString::fromLatin1(message))); }

int64_t offsetOf(const std::vector<int64_t>& index, const std::vector<int64_t>& strides) {
  int64_t offset = 0;
  for (size_t d = 0; d < index.size(); ++d) offset += index[d] * strides[d];
  return offset;
}

}  // namespace tensorstorage

// The alignment must be a power of two and a multiple of the pointer size, as posix_memalign
// demands.
std::shared_ptr<TensorStorage> TensorStorage::allocate(size_t bytes, size_t alignment) {
  void* address = nullptr;
  const int status = ::posix_memalign(&address, alignment, bytes);
  if (status != 0) {
    // posix_memalign returns its error code instead of setting errno; storing it there lets
    // alignedOutput report the cause.
    errno = status;
    return nullptr;
  }
  std::memset(address, 0, bytes);
  return std::shared_ptr<TensorStorage>(new TensorStorage(address));
}

// Memory from posix_memalign is released with free.
TensorStorage::~TensorStorage() { std::free(address_); }

// An empty shape counts as one element, since the product starts at 1.
int64_t Tensor::elementCount() const {
  int64_t count = 1;
  for (const int64_t d : shape) count *= d;
  return count;
}

Expected<Tensor, ParakeetFailure> alignedOutput(const std::vector<int64_t>& shape, DataType type) {
  using tensorstorage::bad;
  if (shape.empty() || (type != DataType::int32 && type != DataType::float32)) {
    return unexpected(bad("Expected positive dimensions and a 32-bit tensor dtype"));
  }
  constexpr int64_t largest = std::numeric_limits<int64_t>::max();
  // Both accepted types take 4 bytes an element, so the running product starts there and counts
  // bytes.
  int64_t bytes = 4;
  for (const int64_t d : shape) {
    // Dividing the limit tests for overflow before the multiplication can happen. The d < 1 test
    // must come first, or a zero dimension would divide by zero.
    if (d < 1 || bytes > largest / d) return unexpected(bad("Tensor shape exceeds addressable memory"));
    bytes *= d;
  }
  const auto page = static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
  if (bytes > largest - (page - 1)) return unexpected(bad("Tensor allocation exceeds addressable memory"));
  // Rounds up to whole pages: with 4096-byte pages, 5000 bytes become 8192. The check above keeps
  // the addition from overflowing.
  const int64_t rounded = (bytes + page - 1) / page * page;
  auto storage = TensorStorage::allocate(static_cast<size_t>(rounded), static_cast<size_t>(page));
  if (!storage) {
    // errno is saved at once, before later calls can change it.
    const int code = errno;
    return unexpected(ParakeetFailure(SystemError{code, QString::fromLocal8Bit(std::strerror(code))}));
  }
  Tensor tensor;
  tensor.shape = shape;
  tensor.strides.assign(shape.size(), 1);
  // Strides count elements, not bytes, with the last dimension contiguous: shape 2, 3, 4 gives 12,
  // 4, 1.
  for (size_t d = shape.size() - 1; d > 0; --d) tensor.strides[d - 1] = tensor.strides[d] * shape[d];
  tensor.type = type;
  // The address is taken before the storage pointer is moved away on the next line.
  tensor.base = storage->data();
  tensor.storage = std::move(storage);
  return tensor;
}

Status<ParakeetFailure> validate(const FeatureDescriptions& declaredInputs, const FeatureDescriptions& declaredOutputs,
                                 const std::map<QString, std::vector<int64_t>>& inputs,
                                 const std::map<QString, std::vector<int64_t>>& outputs) {
  const auto check = [](const FeatureDescriptions& declared,
                        const std::map<QString, std::vector<int64_t>>& expected) -> Status<ParakeetFailure> {
    // Walks the expected names, so a declared feature that is not expected does not cause a
    // failure.
    for (const auto& [name, shape] : expected) {
      const auto found = declared.find(name);
      // The type follows from the name: names ending in "length" and the name "targets" are int32,
      // all others float32.
      const DataType type =
          name.endsWith(QLatin1String("length")) || name == QLatin1String("targets") ? DataType::int32 : DataType::float32;
      if (found == declared.end() || found->second.shape != shape || found->second.type != type) {
        return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Unexpected v3 tensor contract: ") + name)));
      }
    }
    return Done{};
  };
  auto checked = check(declaredInputs, inputs);
  if (!checked) return checked;
  return check(declaredOutputs, outputs);
}

// Copies element by element because the two tensors may have equal shapes but different strides. A
// nonfinite value stops the copy midway, so after a failure the destination may hold part of the
// new values.
Status<ParakeetFailure> copy(const Tensor& source, const Tensor& destination) {
  using tensorstorage::bad;
  if (source.type != DataType::float32 || destination.type != DataType::float32 || source.shape != destination.shape ||
      source.strides.size() != source.shape.size() || destination.strides.size() != destination.shape.size()) {
    return unexpected(bad("Incorrect predictor state layout"));
  }
  const float* from = source.floats();
  float* to = destination.floats();
  const auto& shape = source.shape;
  // Three dimensions get direct loops; other ranks take the general path below, which works out an
  // index for each element.
  if (shape.size() == 3) {
    const auto& s = source.strides;
    const auto& t = destination.strides;
    for (int64_t i = 0; i < shape[0]; ++i) {
      for (int64_t j = 0; j < shape[1]; ++j) {
        for (int64_t k = 0; k < shape[2]; ++k) {
          const float value = from[i * s[0] + j * s[1] + k * s[2]];
          if (!std::isfinite(value)) return unexpected(bad("Nonfinite tensor output"));
          to[i * t[0] + j * t[1] + k * t[2]] = value;
        }
      }
    }
    return Done{};
  }
  const int64_t count = source.elementCount();
  std::vector<int64_t> index(shape.size(), 0);
  for (int64_t flat = 0; flat < count; ++flat) {
    int64_t rest = flat;
    // Splits the flat number into indices from the last dimension back: for shape 2, 3, flat 4
    // gives 4 % 3 = 1, then 1 % 2 = 1, so index 1, 1.
    for (size_t d = shape.size(); d-- > 0;) {
      index[d] = rest % shape[d];
      rest /= shape[d];
    }
    const float value = from[tensorstorage::offsetOf(index, source.strides)];
    if (!std::isfinite(value)) return unexpected(bad("Nonfinite tensor output"));
    to[tensorstorage::offsetOf(index, destination.strides)] = value;
  }
  return Done{};
}

Expected<int64_t, ParakeetFailure> scalarLength(const Tensor& tensor) {
  // Accepts a tensor of any rank as long as it holds exactly one element.
  if (tensor.type != DataType::int32 || tensor.elementCount() != 1) {
    return unexpected(tensorstorage::bad("Expected an int32 length"));
  }
  return static_cast<int64_t>(*tensor.ints());
}

}  // namespace pellumar::parakeetruntime::ParakeetTensors
