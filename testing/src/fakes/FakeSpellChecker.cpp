#include "pellumar/testing/fakes/FakeSpellChecker.h"

namespace pellumar::platform {

void FakeSpellChecker::addWord(const QString& locale, const QString& word) {
  std::lock_guard guard(mutex_);
  words_.insert(locale + '/' + word);
}

bool FakeSpellChecker::isCorrectlySpelled(const QString& word, const QString& locale) const {
  std::lock_guard guard(mutex_);
  ++calls_;
  return words_.contains(locale + '/' + word);
}

int FakeSpellChecker::callCount() const {
  std::lock_guard guard(mutex_);
  return calls_;
}

}  // namespace pellumar::platform
