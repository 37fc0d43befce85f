#pragma once

#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {

// Language profiles the tests use again and again.
inline const LanguageProfile english = LanguageProfile::english();
inline const LanguageProfile englishTranslation{QStringLiteral("en"), TranscriptionOutputMode::englishTranslation};
inline const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
inline const LanguageProfile automatic{QStringLiteral("auto"), TranscriptionOutputMode::spokenLanguage};

}  // namespace pellumar
