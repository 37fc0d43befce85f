#pragma once

#include <QString>
#include <utility>

namespace pellumar {

// How strongly a Whisper model suits this machine and language.
enum class ModelRecommendationLevel { recommended, supported, caution, insufficientStorage };

// The label the Models page shows beside one model.
struct ModelRecommendation {
  ModelRecommendation(ModelRecommendationLevel level, QString title, QString rationale)
      : level(level), title(std::move(title)), rationale(std::move(rationale)) {}

  ModelRecommendationLevel level;
  QString title;      // short label
  QString rationale;  // one sentence explaining it

  friend bool operator==(const ModelRecommendation&, const ModelRecommendation&) = default;
};

}  // namespace pellumar
