#pragma once

#include <QString>

namespace pellumar {

// Makes recogniser context text safe to hand to a speech model.
namespace NextDictationContext {

inline constexpr int maximumCharacterCount = 500;

// The model's control markers "<|" and "|>" and every control character become spaces, runs of
// spaces collapse to one with none at either end, and at most the first 500 characters are kept.
QString sanitized(const QString& text);

}  // namespace NextDictationContext

}  // namespace pellumar
