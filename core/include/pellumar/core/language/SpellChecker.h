#pragma once

#include <QString>

namespace pellumar {

// What a dictionary says of a word. `unknown`: there is no dictionary of that locale to ask, so
// the word is neither known nor known to be wrong.
enum class Spelling { correct, misspelled, unknown };

// The system's spell checker. Core passes take one as an argument so that they stay free of
// platform code; the platform layer supplies the real checker and tests a fake.
class SpellChecker {
 public:
  virtual ~SpellChecker() = default;
  // How `word` is spelled by the dictionary of `locale` ("en_US", "en_GB"). Safe to call from
  // any thread.
  virtual Spelling spelling(const QString& word, const QString& locale) const = 0;
};

}  // namespace pellumar
