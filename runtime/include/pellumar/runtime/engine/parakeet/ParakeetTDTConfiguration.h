#pragma once

#include <QString>
#include <vector>

#include "pellumar/core/catalog/ModelLanguageCapability.h"
#include "pellumar/core/engine/EngineFamily.h"
#include "pellumar/core/language/SupportedLanguage.h"

namespace pellumar {

// What fixes one Parakeet engine: the model file it loads from the models folder, the identifier
// it registers under, the card the user reads and the label of its serial queue.
struct ParakeetTDTConfiguration {
  QString engineID;
  QString modelFilename;
  QString displayName;
  QString publisher;
  EngineFamily family = EngineFamily::parakeetTDT;  // parakeetTDT or nemotronSpeech: gates alternatives and streams
  ModelLanguageCapability languageCapability = ModelLanguageCapability::multilingual;
  std::vector<SupportedLanguage> supportedLanguages;
  QString attribution;
  QString license;
  QString licenseURL;
  QString queueLabel;

  // The five presets, each built once. Only v3 has a file this build's Parakeet library reads
  // (the whisper.cpp conversion); the others name the GGUF files no runtime here can open.
  static const ParakeetTDTConfiguration& ultra();
  static const ParakeetTDTConfiguration& v3();
  static const ParakeetTDTConfiguration& v2();
  static const ParakeetTDTConfiguration& nemotron();
  static const ParakeetTDTConfiguration& nimbra();
  // In the order above.
  static const std::vector<ParakeetTDTConfiguration>& presets();
  // The preset registered under this identifier, or null.
  static const ParakeetTDTConfiguration* preset(const QString& engineID);

  // The card's runtime, privacy note and the closing credit of every attribution.
  inline static const QString format = QStringLiteral("ggml (whisper.cpp Parakeet)");
  inline static const QString privacyNote = QStringLiteral("Runs entirely on this computer. No audio leaves the device.");
  inline static const QString runtimeCredit = QStringLiteral("Runtime: whisper.cpp Parakeet (MIT).");

  friend bool operator==(const ParakeetTDTConfiguration&, const ParakeetTDTConfiguration&) = default;
};

}  // namespace pellumar
