#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace pellumar::TidewrightAudio {

// An observer of the tensors a runtime's decode passes through: a feature name and the tensor's
// values in row-major order, called on the recogniser's queue while it decodes.
using TensorDiagnostics = std::function<void(const QString& name, const std::vector<float>& values)>;

}  // namespace pellumar::TidewrightAudio
