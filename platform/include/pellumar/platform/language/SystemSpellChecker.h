#pragma once

#include <memory>

#include "pellumar/core/language/SpellChecker.h"

namespace pellumar::platform {

// The desktop's spell checker (Hunspell with the system's en_US and en_GB dictionaries). A
// dictionary that is missing is logged once and reads every word as correctly spelled.
std::shared_ptr<const SpellChecker> systemSpellChecker();

}  // namespace pellumar::platform
