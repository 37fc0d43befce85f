#pragma once

#include "pellumar/core/text/models/LocalLanguageModel.h"

namespace pellumar {

// The operating system's own on-device language model, in its three roles: a plain prompt model
// (voice editor, translation), the formatter chosen as the system text model, and the rewriter of
// the professional tone. That model exists only on macOS 26 and later, so on this system each role
// reports `unsupportedOS`, fails every generate() with `unavailable(unsupportedOS)` without doing
// any work, and warms nothing: the formatting pass and the tone step then take their rule routes.
class SystemLanguageModel : public LocalLanguageModel {
 public:
  LocalIntelligenceAvailability availability() const override;
  Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int maximumResponseTokens,
                                                     std::stop_token stop) const override;
};

class AppleOnDeviceLanguageModel final : public SystemLanguageModel {};
class AppleDictationFormatter final : public SystemLanguageModel {};
class AppleToneRewriter final : public SystemLanguageModel {};

}  // namespace pellumar
