#pragma once

#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {

// A language profile for a code written in a test.
inline LanguageProfile profile(const char* code, TranscriptionOutputMode mode = TranscriptionOutputMode::spokenLanguage) {
  return {QString::fromLatin1(code), mode};
}

}  // namespace pellumar
