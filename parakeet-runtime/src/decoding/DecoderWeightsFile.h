#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/decoding/DecoderLayout.h"

namespace pellumar::parakeetruntime::decoderweights {

// The tensors of a weights file by name, each copied into its own array.
using Tensors = std::map<QString, std::vector<float>>;

// Reads the whole file through a memory map and cuts it into the layout's tensors. `label` names
// the file in the messages ("TdtDecoder.bin"). The size is checked first; the digest, when one is
// expected, after it. A read failure is passed on as the file system's error.
Expected<Tensors, ParakeetFailure> read(const QString& path, const DecoderLayout& layout, const QString& label,
                                        const std::optional<QString>& expectedSha256);

}  // namespace pellumar::parakeetruntime::decoderweights
