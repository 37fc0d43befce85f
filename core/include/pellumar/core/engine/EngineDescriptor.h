#pragma once

#include <QString>
#include <vector>

#include "pellumar/core/engine/EngineFamily.h"
#include "pellumar/core/language/SupportedLanguage.h"

namespace pellumar {

// The card of one speech engine, as the screens and the registry read it.
struct EngineDescriptor {
  QString id;  // the engine identifier
  QString displayName;
  EngineFamily family = EngineFamily::whisper;
  // The languages the engine accepts; empty means its language capability decides.
  std::vector<SupportedLanguage> supportedLanguages;
  bool requiresDownload = false;  // the model must be downloaded before use
  bool requiresInternet = false;  // a remote engine: it needs a network service to transcribe
  QString format;                 // e.g. the runtime and the quantisation
  QString publisher;
  QString license;
  QString licenseURL;
  QString attribution;
  QString privacyNote;  // what happens to the audio

  friend bool operator==(const EngineDescriptor&, const EngineDescriptor&) = default;
};

}  // namespace pellumar
