/*
 * Answers spelling queries by exact match on keys such as "en_US/cat", built from locale and word,
 * so a word added for one locale is still misspelled in another.
 */
#include "pellumar/testing/fakes/FakeSpellChecker.h"

namespace pellumar::platform {

void FakeSpellChecker::addWord(const QString& locale, const QString& word) {
  std::lock_guard guard(mutex_);
  words_.insert(locale + '/' + word);
}

Spelling FakeSpellChecker::spelling(const QString& word, const QString& locale) const {
  std::lock_guard guard(mutex_);
  ++calls_;
  return words_.contains(locale + '/' + word) ? Spelling::correct : Spelling::misspelled;
}

int FakeSpellChecker::callCount() const {
  std::lock_guard guard(mutex_);
  return calls_;
}

}  // namespace pellumar::platform
