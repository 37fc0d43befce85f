#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"

namespace pellumar::parakeetruntime {

void ParakeetTdtV3::diagnose(const QString& name, const ParakeetTensors::Tensor& tensor) const {
  if (!diagnostics_) return;
  const int64_t count = tensor.elementCount();
  std::vector<float> values;
  values.reserve(static_cast<size_t>(std::max<int64_t>(count, 0)));
  const size_t rank = tensor.shape.size();
  // Each flat row-major index, decomposed into its multi-index, read at that index times the
  // strides: a view that is not contiguous reads the same values as its contiguous copy.
  for (int64_t flat = 0; flat < count; ++flat) {
    int64_t rest = flat;
    int64_t offset = 0;
    for (size_t d = rank; d-- > 0;) {
      const int64_t extent = tensor.shape[d];
      offset += (rest % extent) * tensor.strides[d];
      rest /= extent;
    }
    values.push_back(tensor.floats()[offset]);
  }
  diagnostics_(name, values);
}

}  // namespace pellumar::parakeetruntime
