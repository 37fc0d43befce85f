#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// What a speech model transcribes.
enum class ModelLanguageCapability { english, multilingual, hinglish };

namespace ModelLanguageCapabilities {

inline constexpr std::array<ModelLanguageCapability, 3> allCases{
    ModelLanguageCapability::english, ModelLanguageCapability::multilingual, ModelLanguageCapability::hinglish};

QString toString(ModelLanguageCapability capability);
// Nothing for a raw value that is not one of the three.
std::optional<ModelLanguageCapability> fromString(const QString& rawValue);
QString displayName(ModelLanguageCapability capability);
// Whether the model writes Latin letters for speech in a language of another script by itself.
bool emitsLatinScriptNatively(ModelLanguageCapability capability);

}  // namespace ModelLanguageCapabilities

}  // namespace pellumar
