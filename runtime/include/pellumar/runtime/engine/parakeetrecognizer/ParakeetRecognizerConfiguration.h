#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "pellumar/core/catalog/ModelLanguageCapability.h"
#include "pellumar/tidewright/catalog/AsrModel.h"

namespace pellumar {

// One preset of the speech engine over the speech package's recogniser: the engine identifier it
// answers to, the package model it loads, the languages it declares, whether it may ask for ranked
// readings to place the user's vocabulary, and the settings key of its preparation stamp.
struct ParakeetRecognizerConfiguration {
  QString engineID;
  TidewrightAudio::AsrModel model;
  ModelLanguageCapability languageCapability = ModelLanguageCapability::multilingual;
  bool ranksAlternatives = false;
  QString preparedKey;

  // The stamp key of the v3 preset, and the prefix the other presets append their identifier to.
  inline static const QString preparedKeyBase = QStringLiteral("ParakeetCoreMLEngine.preparedFor");

  // The four presets, each built once, and `all` in this order.
  static const ParakeetRecognizerConfiguration& v3();
  static const ParakeetRecognizerConfiguration& unifiedEnglish();
  static const ParakeetRecognizerConfiguration& tavrinoQuenbyEnglish();
  static const ParakeetRecognizerConfiguration& nimbra();
  static const std::vector<ParakeetRecognizerConfiguration>& all();
  // The first preset of `all` with exactly this identifier (case-sensitive), or nothing.
  static std::optional<ParakeetRecognizerConfiguration> configuration(const QString& engineID);

  // The application's own bundle, decided by the identifier alone, never by the model entry.
  bool isNimbra() const;

  // Who the files come from: the bundle's pins for the nimbra preset, the package model's otherwise.
  QString pinnedRepository() const;
  QString pinnedRevision() const;
  qint64 pinnedSizeBytes() const;
  std::optional<QString> pinnedConfigSHA256() const;
  std::optional<QString> pinnedConfigRepositoryPath() const;

  // Why the preset cannot be installed on this computer: no file of its model is published in a
  // form this build's Parakeet library reads. Nothing for the v3 preset, whose model is the pinned
  // whisper.cpp conversion.
  std::optional<QString> unavailableReason() const;

  // "<system version>|<pinned revision>": changes with a system update or a new pinned revision,
  // which makes the next load a first-time preparation again.
  QString preparationStamp(const QString& systemVersion) const;
  // The running system's version: the kernel release, as uname reports it.
  static QString systemVersion();

  friend bool operator==(const ParakeetRecognizerConfiguration&, const ParakeetRecognizerConfiguration&) = default;
};

}  // namespace pellumar
