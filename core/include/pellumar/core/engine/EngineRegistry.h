#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "pellumar/core/engine/EngineAvailability.h"
#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/core/engine/FailedEngine.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/language/PreferredLanguages.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/core/engine/TranscriptionResult.h"

namespace pellumar {

// Every speech engine the application ships, in registration order, with the fallback order of
// identifiers to try when no engine is chosen. An immutable value, built once at launch and copied
// freely; the engines it shares keep their own state and serialise their own work.
//
// An engine is "usable" for a profile when it is compatible with it and available for it. Where
// an identifier from a selection or an engine's descriptor is compared, the legacy "whisper" is
// read as "whisper-large-v3-turbo"; identifiers of the fallback order and of the translating list
// are compared exactly. The engine with an identifier is always the first registered engine with
// it: a later one with the same identifier is never picked by a lookup or as a candidate.
class EngineRegistry {
 public:
  using Engine = std::shared_ptr<SpeechEngine>;

  // A transcription's answer with the engines that failed on the way to it, in the order tried:
  // on success those tried before the one that answered, on failure every one tried (the last of
  // them is the one the error names).
  struct Transcription {
    Expected<TranscriptionResult, EngineFailure> outcome;
    std::vector<FailedEngine> failures;
  };

  EngineRegistry(std::vector<Engine> engines, QStringList fallbackOrder);

  const std::vector<Engine>& engines() const { return engines_; }
  const QStringList& fallbackOrder() const { return fallbackOrder_; }

  // One answer per registered engine, in registration order. The name of an unsupported language
  // is given in the interface language of `languages`.
  std::vector<EngineAvailability> availability(const LanguageProfile& profile, const PreferredLanguages& languages) const;
  static bool isCompatible(const SpeechEngine& engine, const LanguageProfile& profile);
  static bool isUsable(const SpeechEngine& engine, const LanguageProfile& profile);

  // The engine named by the selection, when it is registered and usable.
  Engine preferredEngine(const LanguageProfile& profile, const std::optional<QString>& selectedID) const;
  // The single engine to use for a profile and an optional selection; null when none is usable.
  Engine resolve(const LanguageProfile& profile, const std::optional<QString>& selectedID) const;
  Engine resolve(const LanguageProfile& profile, const SettingsStore& defaults) const;
  // The first usable engine among the translating Whisper models, in their order of preference.
  Engine translatingWhisper(const LanguageProfile& profile) const;
  // The engine for the live preview. `defaults` is the running identity's settings store.
  Engine resolvePreview(const LanguageProfile& profile, const SettingsStore& defaults) const;

  // The engines that prepare and transcribe try, in order (translating Whisper models first for an
  // English-translation profile, then the selection, then the fallback order, then every engine
  // that needs no network service). Remote engines only ever appear when selected or named in the
  // fallback order.
  std::vector<Engine> candidateEngines(const LanguageProfile& profile, const std::optional<QString>& selectedID) const;

  // Prepare and transcribe walk the candidates until one succeeds, one at a time. They stop with a
  // cancellation, trying no further candidate, when `cancellation` is stopped before or while a
  // candidate runs or when a candidate reports one. When every candidate fails, the error is
  // preparationFailed / transcriptionFailed naming the last candidate tried; with no candidate it
  // is noEngineAvailable. The futures finish on whichever thread the last engine finished on.
  QFuture<Status<EngineFailure>> prepare(const LanguageProfile& profile, const std::optional<QString>& selectedID,
                                         std::stop_token cancellation) const;
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                                                                   const std::optional<QString>& selectedID,
                                                                   const std::optional<QString>& initialPrompt,
                                                                   std::stop_token cancellation) const;
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                                                                   const SettingsStore& defaults,
                                                                   const std::optional<QString>& initialPrompt,
                                                                   std::stop_token cancellation) const;
  // The same walk as transcribe(), answering with the failures met on the way as well.
  QFuture<Transcription> transcribeReportingFailures(const QUrl& audioURL, const LanguageProfile& profile,
                                                     const std::optional<QString>& selectedID,
                                                     const std::optional<QString>& initialPrompt,
                                                     std::stop_token cancellation) const;
  // The failure of the selected engine among `failures` (identifiers compared as canonical ones),
  // if it was tried and failed.
  static std::optional<FailedEngine> selectedEngineFailure(const std::vector<FailedEngine>& failures,
                                                           const std::optional<QString>& selectedID);
  // Releases every engine, one after the other, in registration order.
  QFuture<void> releaseAll() const;

 private:
  // The first registered engine whose canonical identifier equals `id`; null when there is none.
  Engine engineWithID(const QString& id) const;
  Engine usableEngineWithID(const QString& id, const LanguageProfile& profile) const;
  // Whether the engine at `index` is the first registered with its identifier.
  bool isFirstWithItsID(size_t index) const;

  std::vector<Engine> engines_;
  QStringList fallbackOrder_;
};

}  // namespace pellumar
