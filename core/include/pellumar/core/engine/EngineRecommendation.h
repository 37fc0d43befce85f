#pragma once

#include <QString>
#include <QStringList>
#include <utility>

namespace pellumar {

// The engine recommended for a language profile on this machine, the engines that follow it, and
// the sentence that says why. The sentence belongs to the deciding rule, whichever of its engines
// is usable, so it says only what holds for each of them; no screen shows it, the application
// takes only the order.
struct EngineRecommendation {
  EngineRecommendation(QString preferredEngineID, QStringList fallbackEngineIDs, QString rationale)
      : preferredEngineID(std::move(preferredEngineID)),
        fallbackEngineIDs(std::move(fallbackEngineIDs)),
        rationale(std::move(rationale)) {}

  QString preferredEngineID;
  QStringList fallbackEngineIDs;  // in order of preference
  QString rationale;

  friend bool operator==(const EngineRecommendation&, const EngineRecommendation&) = default;
};

}  // namespace pellumar
