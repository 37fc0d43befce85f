#pragma once

#include <QHash>
#include <mutex>

#include "pellumar/core/language/LanguageRecognizer.h"

namespace pellumar::platform {

// A recogniser that answers what a test told it: a hypothesis per exact text, or a default one.
class FakeLanguageRecognizer final : public LanguageRecognizer {
 public:
  void setAnswer(const QString& text, LanguageHypothesis hypothesis);
  void setDefaultAnswer(std::optional<LanguageHypothesis> hypothesis);
  std::optional<LanguageHypothesis> dominantLanguage(const QString& text) const override;
  int callCount() const;

 private:
  mutable std::mutex mutex_;
  QHash<QString, LanguageHypothesis> answers_;
  std::optional<LanguageHypothesis> defaultAnswer_;
  mutable int calls_ = 0;
};

}  // namespace pellumar::platform
