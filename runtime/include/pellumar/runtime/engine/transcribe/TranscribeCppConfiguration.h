#pragma once

#include <QString>
#include <vector>

#include "pellumar/core/catalog/ModelLanguageCapability.h"
#include "pellumar/core/engine/EngineFamily.h"

namespace pellumar {

// What fixes one streaming engine over a transcribe.cpp model: the identifier it registers under,
// the model file it loads from the models folder and the label of its serial queue. The card the
// user reads (name, languages, licence) is the verified engine catalogue's entry for the identifier,
// which also pins the file's size and digest.
struct TranscribeCppConfiguration {
  QString engineID;
  QString modelFilename;
  EngineFamily family = EngineFamily::parakeetUnified;
  ModelLanguageCapability languageCapability = ModelLanguageCapability::english;
  bool detectsLanguageAutomatically = false;
  QString queueLabel;

  // The two presets, each built once.
  static const TranscribeCppConfiguration& parakeetUnified();
  static const TranscribeCppConfiguration& voxtralRealtime();
  // In the order above.
  static const std::vector<TranscribeCppConfiguration>& all();
  // The preset registered under this identifier, or null.
  static const TranscribeCppConfiguration* preset(const QString& engineID);

  friend bool operator==(const TranscribeCppConfiguration&, const TranscribeCppConfiguration&) = default;
};

}  // namespace pellumar
