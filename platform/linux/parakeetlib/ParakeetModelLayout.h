#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/parakeet/ParakeetModelFile.h"

namespace pellumar::parakeetcapi::modelfile {

// One tensor the pinned Parakeet library makes for a header before it reads a byte of weights:
// its name in the file, its extents fastest first (padded with 1 to four, as ggml keeps them),
// its ggml element type and the bytes of data the library reads for it.
struct ExpectedTensor {
  std::string name;
  std::array<int64_t, 4> extents{1, 1, 1, 1};
  int32_t type = 0;
  int64_t bytes = 0;
};

// The ggml element type a header's weight type stands for, or nothing for a value the library
// does not know (its own lookup asserts on those rather than answering).
std::optional<int32_t> weightTensorType(int32_t fileType);

// Every tensor the library allocates for `header`, in its order, with checked arithmetic: the
// library sizes its buffers from the header alone, so a header whose tensors could not be held
// by the file, or that the library's 32-bit element counts cannot express, is refused here with
// the reason. The header's fields are already bounded one by one.
Expected<std::vector<ExpectedTensor>, std::string> expectedTensors(const ParakeetModelHeader& header);

}  // namespace pellumar::parakeetcapi::modelfile
