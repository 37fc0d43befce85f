#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace pellumar {

class SpellChecker;

// Whether a word is an ordinary, correctly spelled English word (US or British spelling), so that
// dictionary repair leaves it alone. Answers are cached by exact spelling; the cache is emptied
// whole once it holds more than 5,000 words. Safe from any thread.
class OrdinaryEnglishWords {
 public:
  static constexpr qsizetype cacheLimit = 5000;

  explicit OrdinaryEnglishWords(std::shared_ptr<const SpellChecker> checker);

  // A possessive "'s" or "’s" is checked without it; an empty word is not ordinary.
  bool contains(const QString& word) const;

  // The predicate handed to the passes that need it; it keeps this object alive.
  static std::function<bool(const QString&)> check(std::shared_ptr<const OrdinaryEnglishWords> words);

 private:
  std::shared_ptr<const SpellChecker> checker_;
  mutable std::mutex mutex_;
  mutable QHash<QString, bool> known_;
};

}  // namespace pellumar
