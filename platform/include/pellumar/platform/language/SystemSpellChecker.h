#pragma once

#include <QString>
#include <memory>

#include "pellumar/core/language/SpellChecker.h"

namespace pellumar::platform {

// The desktop's spell checker (Hunspell with the system's en_US and en_GB dictionaries). A
// dictionary that is missing is logged once, and every spelling it was asked for is unknown.
std::shared_ptr<const SpellChecker> systemSpellChecker();
// The same over the dictionaries ("<locale>.aff" and "<locale>.dic") of another folder.
std::shared_ptr<const SpellChecker> hunspellSpellChecker(QString dictionaryFolder);

}  // namespace pellumar::platform
