#pragma once

#include <QString>

namespace pellumar {

// The system's spell checker. Core passes take one as an argument so that they stay free of
// platform code; the platform layer supplies the real checker and tests a fake.
class SpellChecker {
 public:
  virtual ~SpellChecker() = default;
  // Whether `word` is spelled correctly in the dictionary of `locale` ("en_US", "en_GB").
  // Safe to call from any thread.
  virtual bool isCorrectlySpelled(const QString& word, const QString& locale) const = 0;
};

}  // namespace pellumar
