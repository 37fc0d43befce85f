/*
 * Describes the presets that ParakeetRecognizerEngine runs with: which model an engine loads,
 * which languages it covers and under which settings key its preparation is remembered. The engine
 * compares the stored stamp with a fresh preparationStamp to see whether a first-time preparation
 * is due. Pinned facts are taken from the preset's model, or from NimbraModelBundle for the one
 * preset whose files are the application's own bundle.
 */
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"

#include <sys/utsname.h>

#include "pellumar/core/catalog/NimbraModelBundle.h"
#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar {

namespace ParakeetRecognizerPresets {

using TidewrightAudio::AsrModel;

// An engine "e" under a base of "k" gets "k.e", so one engine's stamp does not overwrite
// another's.
QString keyFor(const QString& engineID) { return ParakeetRecognizerConfiguration::preparedKeyBase + u'.' + engineID; }

// The bundle has no published revision or digests yet, so nothing of it verifies or downloads.
const QString nimbraUnpublished = QStringLiteral(
    "No published file of this model can be read on this computer; provide a verified model directory");

}  // namespace ParakeetRecognizerPresets

// The key is the bare base, without the engine's identifier. Adding the suffix would hide a stamp
// already stored and make the engine ask for its first-time preparation again.
const ParakeetRecognizerConfiguration& ParakeetRecognizerConfiguration::v3() {
  // The same pinned file as the Parakeet TDT engine's v3 preset: one copy serves both.
  static const ParakeetRecognizerConfiguration preset{EngineIdentifiers::parakeetTDTv3CoreML,
                                                  ParakeetRecognizerPresets::AsrModel::parakeetTdtV3(),
                                                  ModelLanguageCapability::multilingual, true, preparedKeyBase};
  return preset;
}

const ParakeetRecognizerConfiguration& ParakeetRecognizerConfiguration::unifiedEnglish() {
  static const ParakeetRecognizerConfiguration preset{
      EngineIdentifiers::parakeetUnifiedCoreML, ParakeetRecognizerPresets::AsrModel::parakeetUnifiedEnInt8(),
      ModelLanguageCapability::english, false, ParakeetRecognizerPresets::keyFor(EngineIdentifiers::parakeetUnifiedCoreML)};
  return preset;
}

const ParakeetRecognizerConfiguration& ParakeetRecognizerConfiguration::tavrinoQuenbyEnglish() {
  static const ParakeetRecognizerConfiguration preset{
      EngineIdentifiers::tavrinoQuenbyCoreML, ParakeetRecognizerPresets::AsrModel::tavrinoQuenbyEn(),
      ModelLanguageCapability::english, true, ParakeetRecognizerPresets::keyFor(EngineIdentifiers::tavrinoQuenbyCoreML)};
  return preset;
}

// The engine does not send this preset through the loader's download: it verifies the bundle's
// folder and opens it with the model named here.
const ParakeetRecognizerConfiguration& ParakeetRecognizerConfiguration::nimbra() {
  static const ParakeetRecognizerConfiguration preset{
      EngineIdentifiers::tavrinoNimbraCoreML, ParakeetRecognizerPresets::AsrModel::experimentalParakeetV3(),
      ModelLanguageCapability::multilingual, true, ParakeetRecognizerPresets::keyFor(EngineIdentifiers::tavrinoNimbraCoreML)};
  return preset;
}

// The vector holds copies of the presets, and configuration() searches nothing else, so a new
// preset has to be listed here to be found.
const std::vector<ParakeetRecognizerConfiguration>& ParakeetRecognizerConfiguration::all() {
  static const std::vector<ParakeetRecognizerConfiguration> presets{v3(), unifiedEnglish(), tavrinoQuenbyEnglish(), nimbra()};
  return presets;
}

// The identifier must match exactly, including case; an unknown one gives no value rather than a
// default preset.
std::optional<ParakeetRecognizerConfiguration> ParakeetRecognizerConfiguration::configuration(const QString& engineID) {
  for (const auto& preset : all()) {
    if (preset.engineID == engineID) return preset;
  }
  return std::nullopt;
}

// The identifier alone decides. The pinned values, the unavailable reason and the engine's way of
// loading all branch on this answer, so they change together.
bool ParakeetRecognizerConfiguration::isNimbra() const { return engineID == EngineIdentifiers::tavrinoNimbraCoreML; }

QString ParakeetRecognizerConfiguration::pinnedRepository() const {
  return isNimbra() ? NimbraModelBundle::repository : model.repository;
}

QString ParakeetRecognizerConfiguration::pinnedRevision() const {
  return isNimbra() ? NimbraModelBundle::revision : model.revision;
}

qint64 ParakeetRecognizerConfiguration::pinnedSizeBytes() const {
  return isNimbra() ? NimbraModelBundle::totalBytes() : model.totalBytes();
}

// No value means that the model lists no file at exactly config.json, as can be the case for a
// model that is a single file.
std::optional<QString> ParakeetRecognizerConfiguration::pinnedConfigSHA256() const {
  if (isNimbra()) return NimbraModelBundle::configSHA256();
  for (const auto& file : model.files) {
    if (file.path == u"config.json") return file.sha256;
  }
  return std::nullopt;
}

std::optional<QString> ParakeetRecognizerConfiguration::pinnedConfigRepositoryPath() const {
  if (isNimbra()) return QStringLiteral("config.json");
  for (const auto& file : model.files) {
    if (file.path == u"config.json") return file.repositoryPath;
  }
  return std::nullopt;
}

// A value means the model cannot be had, and the text says why; no value means there is no such
// obstacle.
std::optional<QString> ParakeetRecognizerConfiguration::unavailableReason() const {
  if (isNimbra()) {
    if (NimbraModelBundle::revision == notYetPinned) return ParakeetRecognizerPresets::nimbraUnpublished;
    return std::nullopt;
  }
  return model.unpublishedReason;
}

// Moving from release 6.1 to 6.2 with revision abc turns "6.1|abc" into "6.2|abc", which no longer
// equals the stored stamp, so the preparation counts as due again.
QString ParakeetRecognizerConfiguration::preparationStamp(const QString& version) const {
  return version + u'|' + pinnedRevision();
}

// A failed uname gives an empty string rather than an error; the stamp then depends on the
// revision alone.
QString ParakeetRecognizerConfiguration::systemVersion() {
  utsname system{};
  if (uname(&system) != 0) return {};
  return QString::fromLocal8Bit(system.release);
}

}  // namespace pellumar
