#pragma once

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace pellumar::parakeetruntime {

// The tensors of a CPU decoder's weights file in file order: each a name and a shape, slowest
// dimension first. The file holds them back to back as little-endian 32-bit floats, row-major,
// with nothing else: no header, names or padding.
using DecoderLayout = std::vector<std::pair<QString, std::vector<int64_t>>>;

// The number of floats the layout's tensors hold together.
int64_t floatCount(const DecoderLayout& layout);

}  // namespace pellumar::parakeetruntime
