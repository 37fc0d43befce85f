#pragma once

#include <QSet>
#include <QString>
#include <mutex>

#include "pellumar/core/language/SpellChecker.h"

namespace pellumar::platform {

// A spell checker that knows the words a test gave it, per locale, and counts its questions.
class FakeSpellChecker final : public SpellChecker {
 public:
  void addWord(const QString& locale, const QString& word);
  // Correct for the words given, misspelled for the others.
  Spelling spelling(const QString& word, const QString& locale) const override;
  int callCount() const;

 private:
  mutable std::mutex mutex_;
  QSet<QString> words_;  // "<locale>/<word>"
  mutable int calls_ = 0;
};

}  // namespace pellumar::platform
