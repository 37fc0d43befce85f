/*
 * Decides which speech engines can serve a language profile and runs them one after another until
 * one succeeds. The resolve methods pick a single engine, while prepare and transcribe build an
 * ordered candidate list and walk through it asynchronously. Both routes apply the same usability
 * check and match engines by canonical identifier, the first registered engine winning when two
 * share one. A walk ends at the first success, on cancellation, or with the last failure wrapped
 * in an EngineError.
 */
#include "pellumar/core/engine/EngineRegistry.h"

#include <QCoreApplication>
#include <QPromise>
#include <functional>

#include "pellumar/core/base/Log.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"

namespace pellumar {

PELLUMAR_LOG_CATEGORY(engineRegistryLog, "EngineRegistry")

namespace {

QString canonicalID(const SpeechEngine& engine) { return EngineIdentifiers::canonical(engine.descriptor().id); }

bool containsCode(const std::vector<SupportedLanguage>& languages, const QString& code) {
  for (const auto& language : languages) {
    if (language.code == code) return true;
  }
  return false;
}

// Names the language for the unavailability message. A code the catalogue does not have is shown
// in upper case, so "xx" becomes "XX".
QString unsupportedLanguageName(const LanguageProfile& profile, const PreferredLanguages& languages) {
  if (profile.inputLanguageCode == LanguageProfile::automaticCode) {
    return QCoreApplication::translate("EngineRegistry", "Automatic detection");
  }
  if (const auto language = LanguageCatalog::language(profile.inputLanguageCode)) {
    return language->localizedName(languages);
  }
  return profile.inputLanguageCode.toUpper();
}

// What a walk answers: the outcome of the engine it ended with, and every failure met on the way.
template <typename T>
struct Walked {
  Expected<T, EngineFailure> outcome;
  std::vector<FailedEngine> failures;
};

// One walk over the candidates, kept alive by the continuations that carry it from one engine to
// the next. Only one engine runs at a time, so its fields are never touched concurrently.
template <typename T>
struct CandidateWalk {
  using Outcome = Expected<T, EngineFailure>;

  std::vector<EngineRegistry::Engine> candidates;
  std::function<QFuture<Outcome>(SpeechEngine&)> run;
  std::function<EngineError(const QString&, const EngineFailure&)> wrapLastFailure;
  std::stop_token cancellation;
  QPromise<Walked<T>> promise;
  size_t next = 0;
  std::vector<FailedEngine> failures;

  // Must run once per walk: it moves the failures out and closes the promise. The result has to be
  // added before the promise is finished.
  void finish(Outcome outcome) {
    promise.addResult(Walked<T>{std::move(outcome), std::move(failures)});
    promise.finish();
  }
};

template <typename T>
void walkOn(const std::shared_ptr<CandidateWalk<T>>& walk) {
  // Checked before each engine, so a stop requested between two engines keeps the next from
  // starting.
  if (walk->cancellation.stop_requested()) return walk->finish(unexpected(EngineFailure::cancelled()));
  if (walk->next == walk->candidates.size()) {
    // Reaching the end means at least one engine failed, since an empty list never gets here, so
    // back() is valid. The entry is copied because finish moves the vector away.
    const FailedEngine last = walk->failures.back();
    return walk->finish(unexpected(EngineFailure(walk->wrapLastFailure(last.engineID, last.failure))));
  }
  // The index advances before the engine runs, so in the continuation it already points to the
  // next candidate.
  const auto engine = walk->candidates[walk->next++];
  const QString id = engine->descriptor().id;
  walk->run(*engine)
      .then([walk, id](typename CandidateWalk<T>::Outcome outcome) {
        // A finished result is kept even if a stop was requested in the meantime.
        if (outcome) return walk->finish(std::move(outcome));
        // An error that arrives after a stop request counts as cancellation, whatever it says. It
        // is not recorded as a failure, and no further engine is tried.
        if (outcome.error().isCancellation() || walk->cancellation.stop_requested()) {
          return walk->finish(unexpected(EngineFailure::cancelled()));
        }
        // Never silent: the engine that could not decode, and why, before the next one is tried.
        qCWarning(engineRegistryLog).noquote()
            << "The engine" << id << "failed:" << outcome.error().localizedDescription()
            << (walk->next < walk->candidates.size() ? "- trying the next engine." : "- no engine is left to try.");
        walk->failures.push_back(FailedEngine{id, outcome.error()});
        // Continues with the next candidate; the captured pointer keeps the walk alive until then.
        walkOn(walk);
      })
      .onCanceled([walk] { walk->finish(unexpected(EngineFailure::cancelled())); });
}

template <typename T>
QFuture<Walked<T>> walkCandidates(
    std::vector<EngineRegistry::Engine> candidates,
    std::function<QFuture<Expected<T, EngineFailure>>(SpeechEngine&)> run,
    std::function<EngineError(const QString&, const EngineFailure&)> wrapLastFailure, std::stop_token cancellation) {
  auto walk = std::make_shared<CandidateWalk<T>>();
  walk->candidates = std::move(candidates);
  walk->run = std::move(run);
  walk->wrapLastFailure = std::move(wrapLastFailure);
  walk->cancellation = std::move(cancellation);
  // The future is taken before the walk begins, because an engine whose future is already complete
  // can finish the walk before this function returns.
  auto future = walk->promise.future();
  walk->promise.start();
  // Handled apart because walkOn reads the last failure at the end of the list, and here there
  // would be none.
  if (walk->candidates.empty()) {
    walk->finish(unexpected(EngineFailure(EngineError::noEngineAvailable())));
  } else {
    walkOn(walk);
  }
  return future;
}

}  // namespace

EngineRegistry::EngineRegistry(std::vector<Engine> engines, QStringList fallbackOrder)
    : engines_(std::move(engines)), fallbackOrder_(std::move(fallbackOrder)) {}

// Judges only whether the engine suits the language and output mode; whether it can run now is
// left to isUsable. An engine's explicit language list takes precedence over its general
// capability, which is consulted only when that list is empty.
bool EngineRegistry::isCompatible(const SpeechEngine& engine, const LanguageProfile& profile) {
  if (profile.outputMode == TranscriptionOutputMode::englishTranslation ||
      profile.outputMode == TranscriptionOutputMode::latinScript) {
    // English translation and Latin script both need an engine that can change what was spoken, so
    // others are ruled out before their languages are looked at.
    if (!engine.transformsSpokenLanguage()) return false;
  }
  const EngineDescriptor descriptor = engine.descriptor();
  // For these codes the family alone decides, and the engine's own language list is not consulted.
  if (LanguageCatalog::omnilingualOnlyCodes().contains(profile.inputLanguageCode)) {
    return descriptor.family == EngineFamily::omnilingualASR || descriptor.family == EngineFamily::systemSpeech;
  }
  const bool automatic = profile.inputLanguageCode == LanguageProfile::automaticCode;
  if (!descriptor.supportedLanguages.empty()) {
    if (automatic) {
      // Automatic detection also requires English in the list. An engine that detects languages
      // but lists only "de" is refused here.
      return engine.detectsLanguageAutomatically() && containsCode(descriptor.supportedLanguages, QStringLiteral("en"));
    }
    return containsCode(descriptor.supportedLanguages, profile.inputLanguageCode);
  }
  if (automatic && !engine.detectsLanguageAutomatically()) return false;
  return profile.isCompatible(engine.languageCapability());
}

bool EngineRegistry::isUsable(const SpeechEngine& engine, const LanguageProfile& profile) {
  return isCompatible(engine, profile) && engine.isAvailable(profile);
}

// Answers for every registered engine in registration order, including those that share an
// identifier. The first obstacle found gives the reason: language, then API key, then runtime or
// download. An unavailable engine that needs both internet and a download is therefore reported as
// lacking an API key.
std::vector<EngineAvailability> EngineRegistry::availability(const LanguageProfile& profile,
                                                             const PreferredLanguages& languages) const {
  std::vector<EngineAvailability> answers;
  answers.reserve(engines_.size());
  for (const auto& engine : engines_) {
    EngineDescriptor descriptor = engine->descriptor();
    if (!isCompatible(*engine, profile)) {
      answers.emplace_back(std::move(descriptor), false,
                           EngineUnavailabilityReason::unsupportedLanguage(unsupportedLanguageName(profile, languages)));
    } else if (engine->isAvailable(profile)) {
      answers.emplace_back(std::move(descriptor), true, std::nullopt);
    } else if (descriptor.requiresInternet) {
      answers.emplace_back(std::move(descriptor), false, EngineUnavailabilityReason::requiresAPIKey());
    } else if (!descriptor.requiresDownload) {
      // Copied first because the descriptor that owns the string is moved in the next call.
      const QString id = descriptor.id;
      answers.emplace_back(std::move(descriptor), false, EngineUnavailabilityReason::runtimeNotReady(id));
    } else {
      answers.emplace_back(std::move(descriptor), false, EngineUnavailabilityReason::requiresDownload());
    }
  }
  return answers;
}

// The argument must already be canonical, since only the engine's side is converted here. Returns
// null when nothing matches.
EngineRegistry::Engine EngineRegistry::engineWithID(const QString& id) const {
  for (const auto& engine : engines_) {
    if (canonicalID(*engine) == id) return engine;
  }
  return nullptr;
}

// Looks only at the first engine with this identifier. If that one is unusable the answer is null,
// even when a later engine shares the identifier.
EngineRegistry::Engine EngineRegistry::usableEngineWithID(const QString& id, const LanguageProfile& profile) const {
  auto engine = engineWithID(id);
  return engine && isUsable(*engine, profile) ? engine : nullptr;
}

// Lets the loops over all engines skip the duplicates that engineWithID would never return. The
// index must be within the list.
bool EngineRegistry::isFirstWithItsID(size_t index) const {
  const QString id = canonicalID(*engines_[index]);
  for (size_t i = 0; i < index; ++i) {
    if (canonicalID(*engines_[i]) == id) return false;
  }
  return true;
}

EngineRegistry::Engine EngineRegistry::preferredEngine(const LanguageProfile& profile,
                                                       const std::optional<QString>& selectedID) const {
  if (!selectedID) return nullptr;
  return usableEngineWithID(EngineIdentifiers::canonical(*selectedID), profile);
}

EngineRegistry::Engine EngineRegistry::translatingWhisper(const LanguageProfile& profile) const {
  for (const auto& id : EngineIdentifiers::translatingWhisper()) {
    if (auto engine = usableEngineWithID(id, profile)) return engine;
  }
  return nullptr;
}

// Order of choice: the selected engine, the fallback order, then any usable engine as registered.
// For English translation, a selected engine that cannot translate while decoding gives way to a
// usable translating Whisper, but is still returned if there is none.
EngineRegistry::Engine EngineRegistry::resolve(const LanguageProfile& profile,
                                               const std::optional<QString>& selectedID) const {
  const auto preferred = preferredEngine(profile, selectedID);
  if (profile.outputMode == TranscriptionOutputMode::englishTranslation) {
    if (preferred && EngineIdentifiers::translatesWhileDecoding(canonicalID(*preferred))) return preferred;
    if (auto translating = translatingWhisper(profile)) return translating;
  }
  if (preferred) return preferred;
  for (const auto& id : fallbackOrder_) {
    if (auto engine = usableEngineWithID(id, profile)) return engine;
  }
  for (size_t i = 0; i < engines_.size(); ++i) {
    if (isFirstWithItsID(i) && isUsable(*engines_[i], profile)) return engines_[i];
  }
  return nullptr;
}

EngineRegistry::Engine EngineRegistry::resolve(const LanguageProfile& profile, const SettingsStore& defaults) const {
  return resolve(profile, SelectedEnginePreferences::load(profile, defaults));
}

// Differs from resolve after the selected engine: it ignores the fallback order and the
// translating models, and prefers a Whisper-family engine before taking any usable one.
EngineRegistry::Engine EngineRegistry::resolvePreview(const LanguageProfile& profile,
                                                      const SettingsStore& defaults) const {
  if (const auto selected = SelectedEnginePreferences::load(profile, defaults)) {
    if (auto engine = usableEngineWithID(EngineIdentifiers::canonical(*selected), profile)) return engine;
  }
  for (size_t i = 0; i < engines_.size(); ++i) {
    if (isFirstWithItsID(i) && EngineIdentifiers::isWhisperFamily(canonicalID(*engines_[i])) &&
        isUsable(*engines_[i], profile)) {
      return engines_[i];
    }
  }
  for (size_t i = 0; i < engines_.size(); ++i) {
    if (isFirstWithItsID(i) && isUsable(*engines_[i], profile)) return engines_[i];
  }
  return nullptr;
}

// Builds the list that prepare and transcribe walk through, best choice first and without repeats.
// For English translation with "whisper-small-q8" selected, that model comes first, then the other
// translating models from "whisper-large-v3" down, then the fallback order and the remaining
// engines, unusable ones left out.
std::vector<EngineRegistry::Engine> EngineRegistry::candidateEngines(const LanguageProfile& profile,
                                                                     const std::optional<QString>& selectedID) const {
  std::vector<Engine> candidates;
  QStringList appended;
  // Every source goes through this filter, so a null lookup, a repeat or an unusable engine can be
  // passed in without a check.
  const auto append = [&](const Engine& engine) {
    if (!engine) return;
    const QString id = canonicalID(*engine);
    if (appended.contains(id) || !isUsable(*engine, profile)) return;
    appended.append(id);
    candidates.push_back(engine);
  };
  const std::optional<QString> selected =
      selectedID ? std::optional<QString>(EngineIdentifiers::canonical(*selectedID)) : std::nullopt;

  if (profile.outputMode == TranscriptionOutputMode::englishTranslation) {
    // Only a selected model that translates may go ahead of the others; any other selection is
    // appended after them.
    if (selected && EngineIdentifiers::translatingWhisper().contains(*selected)) append(engineWithID(*selected));
    for (const auto& id : EngineIdentifiers::translatingWhisper()) append(engineWithID(id));
  }
  if (selected) append(engineWithID(*selected));
  for (const auto& id : fallbackOrder_) append(engineWithID(id));
  for (size_t i = 0; i < engines_.size(); ++i) {
    // Engines that need the internet are not added by default; they take part only when selected
    // or named in the fallback order.
    if (isFirstWithItsID(i) && !engines_[i]->descriptor().requiresInternet) append(engines_[i]);
  }
  return candidates;
}

// Stops at the first engine that prepares successfully, so later candidates stay unprepared. The
// failures met on the way are logged but not returned.
QFuture<Status<EngineFailure>> EngineRegistry::prepare(const LanguageProfile& profile,
                                                       const std::optional<QString>& selectedID,
                                                       std::stop_token cancellation) const {
  return walkCandidates<Done>(
             candidateEngines(profile, selectedID),
             [cancellation](SpeechEngine& engine) { return engine.prepare(cancellation); },
             [](const QString& id, const EngineFailure& error) { return EngineError::preparationFailed(id, error); },
             cancellation)
      .then([](Walked<Done> walked) { return std::move(walked.outcome); });
}

// Also returns the engines that failed before the outcome, so a caller can tell that a fallback
// did the work. The arguments are captured by value because later engines may start after this
// call has returned.
QFuture<EngineRegistry::Transcription> EngineRegistry::transcribeReportingFailures(
    const QUrl& audioURL, const LanguageProfile& profile, const std::optional<QString>& selectedID,
    const std::optional<QString>& initialPrompt, std::stop_token cancellation) const {
  return walkCandidates<TranscriptionResult>(
             candidateEngines(profile, selectedID),
             [audioURL, profile, initialPrompt, cancellation](SpeechEngine& engine) {
               return engine.transcribe(audioURL, profile, initialPrompt, cancellation);
             },
             [](const QString& id, const EngineFailure& error) { return EngineError::transcriptionFailed(id, error); },
             cancellation)
      .then([](Walked<TranscriptionResult> walked) {
        return Transcription{std::move(walked.outcome), std::move(walked.failures)};
      });
}

QFuture<Expected<TranscriptionResult, EngineFailure>> EngineRegistry::transcribe(
    const QUrl& audioURL, const LanguageProfile& profile, const std::optional<QString>& selectedID,
    const std::optional<QString>& initialPrompt, std::stop_token cancellation) const {
  return transcribeReportingFailures(audioURL, profile, selectedID, initialPrompt, std::move(cancellation))
      .then([](Transcription transcription) { return std::move(transcription.outcome); });
}

// Tells whether the user's own choice was among the failures. Both sides are made canonical, so a
// selection stored as the whisper alias matches a failure recorded under whisperLargeV3Turbo.
std::optional<FailedEngine> EngineRegistry::selectedEngineFailure(const std::vector<FailedEngine>& failures,
                                                                  const std::optional<QString>& selectedID) {
  if (!selectedID) return std::nullopt;
  const QString selected = EngineIdentifiers::canonical(*selectedID);
  for (const auto& failed : failures) {
    if (EngineIdentifiers::canonical(failed.engineID) == selected) return failed;
  }
  return std::nullopt;
}

QFuture<Expected<TranscriptionResult, EngineFailure>> EngineRegistry::transcribe(
    const QUrl& audioURL, const LanguageProfile& profile, const SettingsStore& defaults,
    const std::optional<QString>& initialPrompt, std::stop_token cancellation) const {
  return transcribe(audioURL, profile, SelectedEnginePreferences::load(profile, defaults), initialPrompt,
                    std::move(cancellation));
}

namespace {

// Releases one engine at a time. The same step follows a completed and a cancelled release, so one
// cancelled engine does not keep the rest from being released or the promise from finishing.
void releaseFrom(std::shared_ptr<std::vector<EngineRegistry::Engine>> engines, size_t index,
                 std::shared_ptr<QPromise<void>> promise) {
  if (index == engines->size()) {
    promise->finish();
    return;
  }
  const auto next = [engines, index, promise] { releaseFrom(engines, index + 1, promise); };
  (*engines)[index]->release().then(next).onCanceled(next);
}

}  // namespace

// Works on a copy of the engine list, so the chain does not refer back to the registry while it
// runs.
QFuture<void> EngineRegistry::releaseAll() const {
  auto promise = std::make_shared<QPromise<void>>();
  auto future = promise->future();
  promise->start();
  releaseFrom(std::make_shared<std::vector<Engine>>(engines_), 0, promise);
  return future;
}

}  // namespace pellumar
