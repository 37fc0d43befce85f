/*
 * Holds the fixed presets of the Core ML Parakeet engines and answers what is pinned for each:
 * repository, revision, size and configuration digest. A preset is built once, on first use, and
 * the full list keeps copies for lookup by engine identifier. The answers come from the preset's
 * model, except for Nimbra, whose values are read from its bundle.
 */
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetCoreMLConfiguration.h"

#include <sys/utsname.h>

#include "pellumar/core/catalog/NimbraCoreMLBundle.h"
#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar {

namespace CoreMLPresets {

using TidewrightAudio::AsrModel;

// With a base of "k" and an engine "e" the key is "k.e", which keeps the engines' entries apart.
QString keyFor(const QString& engineID) { return ParakeetCoreMLConfiguration::preparedKeyBase + u'.' + engineID; }

// The bundle has no published revision or digests yet, so nothing of it verifies or downloads.
const QString nimbraUnpublished = QStringLiteral(
    "No published file of this model can be read on this computer; provide a verified model directory");

}  // namespace CoreMLPresets

// This preset uses the bare key base, with no engine suffix. Under another key, whatever was
// stored for it before would no longer be found.
const ParakeetCoreMLConfiguration& ParakeetCoreMLConfiguration::v3() {
  // The same pinned file as the Parakeet TDT engine's v3 preset: one copy serves both.
  static const ParakeetCoreMLConfiguration preset{EngineIdentifiers::parakeetTDTv3CoreML,
                                                  CoreMLPresets::AsrModel::parakeetTdtV3(),
                                                  ModelLanguageCapability::multilingual, true, preparedKeyBase};
  return preset;
}

const ParakeetCoreMLConfiguration& ParakeetCoreMLConfiguration::unifiedEnglish() {
  static const ParakeetCoreMLConfiguration preset{
      EngineIdentifiers::parakeetUnifiedCoreML, CoreMLPresets::AsrModel::parakeetUnifiedEnInt8(),
      ModelLanguageCapability::english, false, CoreMLPresets::keyFor(EngineIdentifiers::parakeetUnifiedCoreML)};
  return preset;
}

const ParakeetCoreMLConfiguration& ParakeetCoreMLConfiguration::tavrinoQuenbyEnglish() {
  static const ParakeetCoreMLConfiguration preset{
      EngineIdentifiers::tavrinoQuenbyCoreML, CoreMLPresets::AsrModel::tavrinoQuenbyEn(),
      ModelLanguageCapability::english, true, CoreMLPresets::keyFor(EngineIdentifiers::tavrinoQuenbyCoreML)};
  return preset;
}

// The pinned values of this preset do not come from the model given here: isNimbra sends those
// methods to the bundle.
const ParakeetCoreMLConfiguration& ParakeetCoreMLConfiguration::nimbra() {
  static const ParakeetCoreMLConfiguration preset{
      EngineIdentifiers::tavrinoNimbraCoreML, CoreMLPresets::AsrModel::experimentalParakeetV3(),
      ModelLanguageCapability::multilingual, true, CoreMLPresets::keyFor(EngineIdentifiers::tavrinoNimbraCoreML)};
  return preset;
}

// A preset left out of this list cannot be found by configuration().
const std::vector<ParakeetCoreMLConfiguration>& ParakeetCoreMLConfiguration::all() {
  static const std::vector<ParakeetCoreMLConfiguration> presets{v3(), unifiedEnglish(), tavrinoQuenbyEnglish(), nimbra()};
  return presets;
}

std::optional<ParakeetCoreMLConfiguration> ParakeetCoreMLConfiguration::configuration(const QString& engineID) {
  for (const auto& preset : all()) {
    if (preset.engineID == engineID) return preset;
  }
  return std::nullopt;
}

bool ParakeetCoreMLConfiguration::isNimbra() const { return engineID == EngineIdentifiers::tavrinoNimbraCoreML; }

QString ParakeetCoreMLConfiguration::pinnedRepository() const {
  return isNimbra() ? NimbraCoreMLBundle::repository : model.repository;
}

QString ParakeetCoreMLConfiguration::pinnedRevision() const {
  return isNimbra() ? NimbraCoreMLBundle::revision : model.revision;
}

qint64 ParakeetCoreMLConfiguration::pinnedSizeBytes() const {
  return isNimbra() ? NimbraCoreMLBundle::totalBytes() : model.totalBytes();
}

// The path must be exactly config.json: a file at sub/config.json does not count, and a model that
// lists none gives no value.
std::optional<QString> ParakeetCoreMLConfiguration::pinnedConfigSHA256() const {
  if (isNimbra()) return NimbraCoreMLBundle::configSHA256();
  for (const auto& file : model.files) {
    if (file.path == u"config.json") return file.sha256;
  }
  return std::nullopt;
}

// The file is picked by its local path, but the path returned is the one in the repository, and
// the two may differ.
std::optional<QString> ParakeetCoreMLConfiguration::pinnedConfigRepositoryPath() const {
  if (isNimbra()) return QStringLiteral("config.json");
  for (const auto& file : model.files) {
    if (file.path == u"config.json") return file.repositoryPath;
  }
  return std::nullopt;
}

// For Nimbra the revision decides: once it is no longer notYetPinned, the reason goes away without
// a change here.
std::optional<QString> ParakeetCoreMLConfiguration::unavailableReason() const {
  if (isNimbra()) {
    if (NimbraCoreMLBundle::revision == notYetPinned) return CoreMLPresets::nimbraUnpublished;
    return std::nullopt;
  }
  return model.unpublishedReason;
}

// Version 6.1 and revision abc give "6.1|abc", so a change of either makes a different stamp.
QString ParakeetCoreMLConfiguration::preparationStamp(const QString& version) const {
  return version + u'|' + pinnedRevision();
}

// This is the kernel's release string. If uname fails it is empty, and a stamp made from it begins
// with "|".
QString ParakeetCoreMLConfiguration::systemVersion() {
  utsname system{};
  if (uname(&system) != 0) return {};
  return QString::fromLocal8Bit(system.release);
}

}  // namespace pellumar
