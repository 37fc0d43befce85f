#pragma once

#include <memory>

#include "pellumar/core/language/LanguageRecognizer.h"

namespace pellumar::platform {

// The system's language recogniser: Compact Language Detector 2 on Linux. Stateless and safe to
// share between threads.
std::shared_ptr<const LanguageRecognizer> systemLanguageRecognizer();

}  // namespace pellumar::platform
