#include "pellumar/core/text/OrdinaryEnglishWords.h"

#include "pellumar/core/language/SpellChecker.h"

namespace pellumar {

OrdinaryEnglishWords::OrdinaryEnglishWords(std::shared_ptr<const SpellChecker> checker)
    : checker_(std::move(checker)) {}

bool OrdinaryEnglishWords::contains(const QString& word) const {
  QString stem = word;
  const QString lower = word.toLower();
  if (lower.endsWith(QLatin1String("'s")) || lower.endsWith(QString::fromUtf8("’s"))) stem.chop(2);
  if (stem.isEmpty() || !checker_) return false;
  // One lock over cache and checker: the checker is never asked twice at once for the same word,
  // and a backend need not be thread-safe.
  std::lock_guard lock(mutex_);
  const auto found = known_.constFind(stem);
  if (found != known_.constEnd()) return found.value();
  // Only a dictionary that knows the word makes it ordinary; a missing one vouches for nothing.
  const bool ordinary = checker_->spelling(stem, QStringLiteral("en_US")) == Spelling::correct ||
                        checker_->spelling(stem, QStringLiteral("en_GB")) == Spelling::correct;
  if (known_.size() > cacheLimit) known_.clear();
  known_.insert(stem, ordinary);
  return ordinary;
}

std::function<bool(const QString&)> OrdinaryEnglishWords::check(std::shared_ptr<const OrdinaryEnglishWords> words) {
  return [words = std::move(words)](const QString& word) { return words && words->contains(word); };
}

}  // namespace pellumar
