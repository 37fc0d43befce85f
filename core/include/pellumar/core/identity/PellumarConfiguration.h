#pragma once

#include <QMap>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <variant>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/catalog/ModelLanguageCapability.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar {

// The Whisper model file to load and the language profile to decode for.
struct PellumarConfiguration {
  QString modelPath;  // the model file
  LanguageProfile languageProfile;
  // What the catalogue entry the file was accepted as transcribes; a file accepted by its digest
  // may bear any name, so the name cannot tell.
  std::optional<ModelLanguageCapability> catalogueCapability = std::nullopt;

  struct ConfigurationError {
    enum class Kind { modelVerificationFailed, incompatibleProfile, modelMissing };
    Kind kind = Kind::modelMissing;
    // The model's name (modelVerificationFailed) or the ready message (incompatibleProfile).
    QString payload;

    static ConfigurationError modelVerificationFailed(QString name) { return {Kind::modelVerificationFailed, name}; }
    static ConfigurationError incompatibleProfile(QString message) { return {Kind::incompatibleProfile, message}; }
    static ConfigurationError modelMissing() { return {Kind::modelMissing, {}}; }

    QString description() const;
    friend bool operator==(const ConfigurationError&, const ConfigurationError&) = default;
  };

  // A refusal of the model, or the models folder's own error.
  using VerifiedError = std::variant<ConfigurationError, FileSystemError>;

  // The capability of the entry the file was accepted as, else that of the catalogue entry of its
  // name, else multilingual: an unknown file's name is not trusted to say what it transcribes.
  ModelLanguageCapability modelLanguageCapability() const;
  // "en" for a Hinglish model, otherwise the profile's input language.
  QString language() const;
  bool shouldTranslateToEnglish() const;
  bool shouldTransliterateToLatin() const;
  // The catalogue identifier, or the file name without its extension.
  QString modelID() const;
  // The catalogue size, or the size on disk; 0 when it cannot be read.
  qint64 modelFileSizeBytes() const;
  bool usesBeamSearchDecoding() const;

  // The configuration of a model the user picked, once the profile fits and the installed file
  // passes its size and SHA-256 check. With `verifications`, a verdict on the same unchanged file
  // (device, inode, size, modification time) is taken from there and a new one filed there, so
  // that the engine that loads the file afterwards, sharing the cache, does not hash it again.
  static Expected<PellumarConfiguration, VerifiedError> verified(
      const VerifiedModel& model, const LanguageProfile& profile, const FileLocations& locations,
      VerifiedModelCatalog::VerificationCache* verifications = nullptr);

  // The model to use at launch: the file named by PELLUMAR_MODEL_PATH when its digest is that of a
  // catalogue model, else the saved selection when it verifies, else the default file
  // <Application Support>/Pellumar/Models/ggml-base.en.bin, where Application Support is
  // $XDG_DATA_HOME or <home>/.local/share. Without a profile the stored one is used.
  static Expected<PellumarConfiguration, ConfigurationError> discover(
      const std::optional<LanguageProfile>& profile, const QMap<QString, QString>& environment,
      const QString& homeDirectory, const SettingsStore& defaults, const FileLocations& locations);

  // discover() over the given catalogue (current entries followed by retired ones) instead of the
  // built-in one, so that tests can pin files they can make.
  static Expected<PellumarConfiguration, ConfigurationError> discover(
      const std::optional<LanguageProfile>& profile, const QMap<QString, QString>& environment,
      const QString& homeDirectory, const SettingsStore& defaults, const FileLocations& locations,
      const std::vector<VerifiedModel>& catalogue, VerifiedModelCatalog::VerificationCache* verifications = nullptr);

  friend bool operator==(const PellumarConfiguration&, const PellumarConfiguration&) = default;
};

}  // namespace pellumar
