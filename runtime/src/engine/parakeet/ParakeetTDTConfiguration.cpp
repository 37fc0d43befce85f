/*
 * Holds the fixed model presets and finds them by engine ID. Each preset is a function-local
 * static, built on the first call and kept until the program ends, and presets() gathers copies of
 * them into one list that the lookup searches. The family set here decides which features
 * ParakeetTDTEngine offers, and the engine passes the ID and file name to the pinned-file check
 * before it loads a model.
 */
#include "pellumar/runtime/engine/parakeet/ParakeetTDTConfiguration.h"

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {

namespace ParakeetPresetTexts {

const QString ccBy = QStringLiteral("CC-BY-4.0");
const QString ccByURL = QStringLiteral("https://creativecommons.org/licenses/by/4.0/");

// Puts the runtime's credit after the model's own, with one space between, so the preset texts end
// without a trailing space.
QString credited(const char* model) { return QString::fromUtf8(model) + u' ' + ParakeetTDTConfiguration::runtimeCredit; }

// If the catalogue has no entry for "en", the result is an empty list rather than an error.
std::vector<SupportedLanguage> englishFromCatalogue() {
  if (auto english = LanguageCatalog::language(QStringLiteral("en"))) return {*english};
  return {};
}

}  // namespace ParakeetPresetTexts

const ParakeetTDTConfiguration& ParakeetTDTConfiguration::ultra() {
  using namespace ParakeetPresetTexts;
  // The initialiser is positional, so its values must keep the order of the fields. The last one
  // becomes the label of the engine's queue.
  static const ParakeetTDTConfiguration preset{
      EngineIdentifiers::parakeetUltra,
      QStringLiteral("ultra-q8_0.gguf"),
      QStringLiteral("Parakeet Ultra"),
      QStringLiteral("Moondream"),
      EngineFamily::parakeetTDT,
      ModelLanguageCapability::multilingual,
      LanguageProfile::parakeetTDTv3Languages(),
      credited("Parakeet Ultra by Moondream, trained further from NVIDIA Parakeet TDT 0.6B v3."),
      ccBy,
      ccByURL,
      QStringLiteral("com.pellumar.app.parakeet-ultra")};
  return preset;
}

const ParakeetTDTConfiguration& ParakeetTDTConfiguration::v3() {
  using namespace ParakeetPresetTexts;
  // The whisper.cpp conversion of the model: the parakeet.cpp GGUF file the card once named is a
  // format this build's library cannot read.
  static const ParakeetTDTConfiguration preset{
      EngineIdentifiers::parakeetTDTv3,
      QStringLiteral("ggml-parakeet-tdt-0.6b-v3-q8_0.bin"),
      QStringLiteral("NVIDIA Parakeet TDT 0.6B V3"),
      QStringLiteral("NVIDIA"),
      EngineFamily::parakeetTDT,
      ModelLanguageCapability::multilingual,
      LanguageProfile::parakeetTDTv3Languages(),
      credited("Parakeet TDT 0.6B v3 by NVIDIA. Converted for whisper.cpp by ggml-org."),
      ccBy,
      ccByURL,
      QStringLiteral("com.pellumar.app.parakeet-tdt-v3")};
  return preset;
}

const ParakeetTDTConfiguration& ParakeetTDTConfiguration::v2() {
  using namespace ParakeetPresetTexts;
  // The capability and the language list are set separately and have to agree: here both say
  // English.
  static const ParakeetTDTConfiguration preset{
      EngineIdentifiers::parakeetTDTv2,
      QStringLiteral("tdt-0.6b-v2-q8_0.gguf"),
      QStringLiteral("NVIDIA Parakeet TDT 0.6B V2"),
      QStringLiteral("NVIDIA"),
      EngineFamily::parakeetTDT,
      ModelLanguageCapability::english,
      englishFromCatalogue(),
      credited("Parakeet TDT 0.6B v2 by NVIDIA. English-only."),
      ccBy,
      ccByURL,
      QStringLiteral("com.pellumar.app.parakeet-tdt-v2")};
  return preset;
}

const ParakeetTDTConfiguration& ParakeetTDTConfiguration::nemotron() {
  using namespace ParakeetPresetTexts;
  // This family opens live streams in the engine and closes ranked alternatives and beam search.
  // The licence name and its address also differ from the pair the other presets share, and change
  // together.
  static const ParakeetTDTConfiguration preset{
      EngineIdentifiers::nemotronSpeech,
      QStringLiteral("nemotron-3.5-asr-streaming-0.6b-q8_0.gguf"),
      QStringLiteral("NVIDIA Nemotron 3.5 Multilingual 0.6B"),
      QStringLiteral("NVIDIA"),
      EngineFamily::nemotronSpeech,
      ModelLanguageCapability::multilingual,
      LanguageProfile::nemotronLanguages(),
      credited("Nemotron 3.5 ASR Streaming 0.6B by NVIDIA."),
      QStringLiteral("OpenMDW-1.1"),
      QStringLiteral("https://openmdw.ai/license/"),
      QStringLiteral("com.pellumar.app.nemotron-speech")};
  return preset;
}

const ParakeetTDTConfiguration& ParakeetTDTConfiguration::nimbra() {
  using namespace ParakeetPresetTexts;
  static const ParakeetTDTConfiguration preset{
      EngineIdentifiers::tavrinoNimbraGGUF,
      QStringLiteral("nimbra-step500-q8_0.gguf"),
      QStringLiteral("Tavrino Nimbra \u00b7 GGUF"),
      QStringLiteral("Tidewright"),
      EngineFamily::parakeetTDT,
      ModelLanguageCapability::multilingual,
      LanguageProfile::parakeetTDTv3Languages(),
      credited("NVIDIA Parakeet TDT 0.6B v3 fine-tuned by Tidewright."),
      ccBy,
      ccByURL,
      QStringLiteral("com.pellumar.app.tavrino-nimbra-gguf")};
  return preset;
}

const std::vector<ParakeetTDTConfiguration>& ParakeetTDTConfiguration::presets() {
  // The list stores copies, so an entry's address differs from that of ultra() or v3(); compare
  // presets by engine ID.
  static const std::vector<ParakeetTDTConfiguration> all{ultra(), v3(), v2(), nemotron(), nimbra()};
  return all;
}

// The match is exact and case-sensitive. An unknown ID gives null; any other result points into
// the static list and need not be freed.
const ParakeetTDTConfiguration* ParakeetTDTConfiguration::preset(const QString& engineID) {
  for (const auto& entry : presets()) {
    if (entry.engineID == engineID) return &entry;
  }
  return nullptr;
}

}  // namespace pellumar
