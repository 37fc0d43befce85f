#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// The most likely language of a text and how sure the recogniser is of it.
struct LanguageHypothesis {
  QString languageCode;  // a language identifier such as "de" or "zh-Hant"
  double probability = 0.0;  // 0 to 1
};

// Guesses the language of a piece of text. Core passes take one as an argument so that they stay
// free of platform code; the platform layer supplies the real recogniser and tests a fake.
class LanguageRecognizer {
 public:
  virtual ~LanguageRecognizer() = default;
  // The single best hypothesis, or nothing when the text gives no clue. Safe to call from any thread.
  virtual std::optional<LanguageHypothesis> dominantLanguage(const QString& text) const = 0;
};

}  // namespace pellumar
