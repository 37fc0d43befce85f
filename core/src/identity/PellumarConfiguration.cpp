/*
 * Settles which speech model file to use and which language profile goes with it, and accepts only
 * a file that passes a check against the catalogue. discover tries the file named in the
 * environment, then the saved selection, then the default file; verified checks the one model its
 * caller names. Both return a configuration of path, profile and language capability, or an error
 * that says what stood in the way. The accessors derive the language, output mode, model id and
 * decoding method from those three values.
 */
#include "pellumar/core/identity/PellumarConfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/catalog/ModelProfileTransition.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/WhisperDecoding.h"

namespace pellumar {

namespace {

using ConfigurationError = PellumarConfiguration::ConfigurationError;

const QString modelPathVariable = QStringLiteral("PELLUMAR_MODEL_PATH");
const QString defaultModelFilename = QStringLiteral("ggml-base.en.bin");

QString lastComponent(const QString& path) { return QFileInfo(path).fileName(); }

std::optional<VerifiedModel> findById(const std::vector<VerifiedModel>& catalogue, const QString& id) {
  for (const auto& model : catalogue) {
    if (model.id == id) return model;
  }
  return std::nullopt;
}

std::optional<VerifiedModel> findByFilename(const std::vector<VerifiedModel>& catalogue, const QString& filename) {
  for (const auto& model : catalogue) {
    if (model.filename == filename) return model;
  }
  return std::nullopt;
}

// The empty path is ruled out first, so a variable set to nothing counts as absent.
bool exists(const QString& path) { return !path.isEmpty() && FileDigest::attributes(path).hasValue(); }

// A check that could not be carried out and one that found a mismatch both come back as false.
// With a cache, the check goes through the remembered verdicts.
bool verifies(const QString& path, const VerifiedModel& model, VerifiedModelCatalog::VerificationCache* verifications) {
  auto verdict = verifications ? VerifiedModelCatalog::verifyForListing(path, model, *verifications)
                               : VerifiedModelCatalog::verify(path, model);
  return verdict && *verdict;
}

// The override is accepted by digest alone, whatever its name or size, but only a regular file is
// read at all: a FIFO would block the launch and a device might never end. The entry it matched is
// what the file is from then on, since its name may say nothing or something false.
Expected<VerifiedModel, ConfigurationError> checkOverride(const QString& path,
                                                          const std::vector<VerifiedModel>& catalogue,
                                                          VerifiedModelCatalog::VerificationCache* verifications) {
  // One error serves every refusal below, and it shows the file's name without its folder.
  const auto refused = unexpected(ConfigurationError::modelVerificationFailed(lastComponent(path)));
  auto attributes = FileDigest::attributes(path);
  if (!attributes || !attributes->isRegularFile) return refused;
  // A file with a pinned entry's digest has that entry's size: those entries are asked first,
  // through the remembered verdicts, so that an unchanged file is hashed once.
  if (verifications) {
    for (const auto& model : catalogue) {
      // Equal size only narrows the choice; the verification still decides. Entries that are not
      // pinned are passed over here and in the loop below, so an override can never match one.
      if (model.isPinned() && model.fileSizeBytes == attributes->sizeBytes && verifies(path, model, verifications))
        return model;
    }
  }
  // Reached without a cache, or when no pinned entry of this size was verified. The file is hashed
  // once and the digest compared with each pinned entry.
  auto digest = VerifiedModelCatalog::sha256Hex(path);
  if (!digest) return refused;
  for (const auto& model : catalogue) {
    if (model.isPinned() && model.sha256 == *digest) return model;
  }
  return refused;
}

// Application Support as the desktop defines it for this home: $XDG_DATA_HOME when it is an
// absolute path, otherwise <home>/.local/share.
QString applicationSupportFor(const QMap<QString, QString>& environment, const QString& homeDirectory) {
  const QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
  if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)) return QDir::cleanPath(dataHome);
  return QDir::cleanPath(homeDirectory + QStringLiteral("/.local/share"));
}

}  // namespace

QString PellumarConfiguration::ConfigurationError::description() const {
  switch (kind) {
    case Kind::modelVerificationFailed:
      return payload + QCoreApplication::translate("PellumarConfiguration",
                                                   " failed local size or SHA-256 verification and ") +
             QCoreApplication::translate("PellumarConfiguration", "was not selected.");
    // Here the payload is already the whole message, while for a failed verification it is just
    // the name that starts the sentence.
    case Kind::incompatibleProfile:
      return payload;
    case Kind::modelMissing:
      return QCoreApplication::translate(
          "PellumarConfiguration", "No local speech model was found. Download one in Models or set PELLUMAR_MODEL_PATH.");
  }
  return {};
}

ModelLanguageCapability PellumarConfiguration::modelLanguageCapability() const {
  // The capability recorded when the file was checked comes first, because an accepted override
  // may have any name. The lookup by name serves a configuration that carries no capability.
  if (catalogueCapability) return *catalogueCapability;
  if (const auto model = VerifiedModelCatalog::modelWithFilename(lastComponent(modelPath))) {
    return model->languageCapability;
  }
  // A name is not evidence of what a file transcribes: an unknown file decodes in the profile's
  // own language rather than being forced to one its name happens to mention.
  return ModelLanguageCapability::multilingual;
}

QString PellumarConfiguration::language() const {
  // A hinglish model is given "en" whatever input language the profile holds.
  if (modelLanguageCapability() == ModelLanguageCapability::hinglish) return QStringLiteral("en");
  return languageProfile.inputLanguageCode;
}

bool PellumarConfiguration::shouldTranslateToEnglish() const {
  return languageProfile.outputMode == TranscriptionOutputMode::englishTranslation;
}

bool PellumarConfiguration::shouldTransliterateToLatin() const {
  return languageProfile.outputMode == TranscriptionOutputMode::latinScript;
}

QString PellumarConfiguration::modelID() const {
  const QString filename = lastComponent(modelPath);
  if (const auto model = VerifiedModelCatalog::modelWithFilename(filename)) return model->id;
  // Only the last suffix is dropped, so a file called custom.en.bin that the catalogue does not
  // list gets the id custom.en.
  return QFileInfo(filename).completeBaseName();
}

qint64 PellumarConfiguration::modelFileSizeBytes() const {
  // A name the catalogue knows gives its size without touching the disk. Otherwise the file is
  // asked, and one whose attributes can't be read counts as 0 bytes.
  if (const auto model = VerifiedModelCatalog::modelWithFilename(lastComponent(modelPath))) return model->fileSizeBytes;
  auto attributes = FileDigest::attributes(modelPath);
  return attributes ? std::max<qint64>(attributes->sizeBytes, 0) : 0;
}

bool PellumarConfiguration::usesBeamSearchDecoding() const {
  // The choice rests on size alone, so it follows the rules of modelFileSizeBytes, including its 0
  // for an unreadable file.
  return WhisperDecoding::usesBeamSearch(modelFileSizeBytes());
}

Expected<PellumarConfiguration, PellumarConfiguration::VerifiedError> PellumarConfiguration::verified(
    const VerifiedModel& model, const LanguageProfile& profile, const FileLocations& locations,
    VerifiedModelCatalog::VerificationCache* verifications) {
  // Asked before the folder and the file, so an unsuitable pair is refused without reading the
  // model.
  if (!profile.isCompatible(model.languageCapability)) {
    return unexpected(VerifiedError{
        ConfigurationError::incompatibleProfile(ModelProfileTransition::incompatibleSelectionMessage(model, profile))});
  }
  auto folder = VerifiedModelCatalog::modelsDirectory(locations);
  // A folder error is handed on as it is; VerifiedError can carry it as well as a
  // ConfigurationError.
  if (!folder) return unexpected(VerifiedError{folder.error()});
  const QString path = *folder + u'/' + model.filename;
  if (!verifies(path, model, verifications)) {
    return unexpected(VerifiedError{ConfigurationError::modelVerificationFailed(model.displayName)});
  }
  return PellumarConfiguration{path, profile, model.languageCapability};
}

Expected<PellumarConfiguration, ConfigurationError> PellumarConfiguration::discover(
    const std::optional<LanguageProfile>& profile, const QMap<QString, QString>& environment,
    const QString& homeDirectory, const SettingsStore& defaults, const FileLocations& locations) {
  // Searches everything VerifiedModelCatalog lists; the overload below lets the caller supply the
  // catalogue and a cache.
  return discover(profile, environment, homeDirectory, defaults, locations, VerifiedModelCatalog::allModels());
}

Expected<PellumarConfiguration, ConfigurationError> PellumarConfiguration::discover(
    const std::optional<LanguageProfile>& profile, const QMap<QString, QString>& environment,
    const QString& homeDirectory, const SettingsStore& defaults, const FileLocations& locations,
    const std::vector<VerifiedModel>& catalogue, VerifiedModelCatalog::VerificationCache* verifications) {
  std::optional<VerifiedModel> savedModel;
  std::optional<QString> savedPath;
  if (const auto id = defaults.stringValue(ModelSelectionPreferences::preferenceKey)) {
    savedModel = findById(catalogue, *id);
    // An id the catalogue does not know, or a models folder that can't be resolved, leaves
    // savedPath empty, and the search moves on to the default file without an error.
    if (savedModel) {
      if (auto folder = VerifiedModelCatalog::modelsDirectory(locations)) savedPath = *folder + u'/' + savedModel->filename;
    }
  }
  // This path is built from the environment and home directory, while the saved path comes from
  // locations. The two may or may not be the same, which is why they are compared further down.
  const QString defaultPath =
      applicationSupportFor(environment, homeDirectory) + QStringLiteral("/Pellumar/Models/") + defaultModelFilename;

  std::optional<QString> chosen;
  std::optional<VerifiedModel> chosenModel;
  const QString overridePath = environment.value(modelPathVariable);
  // A variable that points at nothing is ignored and the search goes on. One that points at an
  // existing file is binding: if that file is refused, discover ends with the error and does not
  // quietly pick another model.
  if (environment.contains(modelPathVariable) && exists(overridePath)) {
    auto accepted = checkOverride(overridePath, catalogue, verifications);
    if (!accepted) return unexpected(accepted.error());
    chosen = overridePath;
    chosenModel = *accepted;
  }
  if (!chosen && savedPath) {
    // A saved model that fails its check is dropped in favour of the default file, provided the
    // default is a different path.
    if (verifies(*savedPath, *savedModel, verifications)) {
      chosen = *savedPath;
      chosenModel = savedModel;
    } else if (*savedPath == defaultPath) {
      // The saved selection is the default file itself, so nothing is left to fall back on. The
      // answer is modelMissing whether the file is absent or failed its check.
      return unexpected(ConfigurationError::modelMissing());
    }
  }
  if (!chosen) {
    if (!exists(defaultPath)) return unexpected(ConfigurationError::modelMissing());
    const auto defaultModel = findByFilename(catalogue, lastComponent(defaultPath));
    // The default file must also be listed under its name in the catalogue passed in; without an
    // entry there is nothing to check it against, and it is refused.
    if (!defaultModel || !verifies(defaultPath, *defaultModel, verifications)) {
      return unexpected(ConfigurationError::modelVerificationFailed(lastComponent(defaultPath)));
    }
    chosen = defaultPath;
    chosenModel = defaultModel;
  }

  // Every source above settles on a catalogue entry, by digest or by a verified name.
  const LanguageProfile activeProfile = profile ? *profile : LanguagePreferences::load(defaults);
  // The profile is compared only after the model is settled. A mismatch is therefore an error and
  // never a reason to try the next source. A profile passed by the caller takes precedence over
  // the stored one.
  if (activeProfile.isCompatible(chosenModel->languageCapability)) {
    return PellumarConfiguration{*chosen, activeProfile, chosenModel->languageCapability};
  }
  return unexpected(ConfigurationError::incompatibleProfile(
      ModelProfileTransition::incompatibleSelectionMessage(*chosenModel, activeProfile)));
}

}  // namespace pellumar
