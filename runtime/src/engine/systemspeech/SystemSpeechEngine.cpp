/*
 * Transcribes an audio file with the platform's own speech recogniser and answers through futures.
 * A job on queue_ checks availability, cancellation and permission, then takes the analyzer path
 * or the plain recogniser path, depending on hasSpeechAnalyzer. Either path opens an operation
 * that keeps the first outcome among result, service error, cancellation and deadline, and hands
 * it to the caller's promise. languageLock_ guards the language set and openLock_ the list of open
 * operations. The destructor drains the queue before it cancels what is still open.
 */
#include "pellumar/runtime/engine/systemspeech/SystemSpeechEngine.h"

#include <QPromise>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/SystemSpeechLanguages.h"
#include "pellumar/core/language/SpeechLocaleChoice.h"
#include "pellumar/runtime/engine/systemspeech/SystemSpeechEngineError.h"
#include "pellumar/runtime/engine/systemspeech/SystemSpeechRecognitionOperation.h"
#include "pellumar/runtime/engine/systemspeech/SystemSpeechTranscript.h"

namespace pellumar {

namespace systemSpeechEngine {

using platform::SpeechAuthorizationStatus;
using TextOutcome = Expected<QString, EngineFailure>;

// Only the description is carried over, so callers see a service error as text.
EngineFailure serviceFailure(const platform::SystemSpeechError& error) {
  return EngineFailure::engineSpecific(error.description);
}

// notDetermined is no refusal: the user can still be asked, so the engine counts as available
// until the answer is no.
bool isDeniedOrRestricted(SpeechAuthorizationStatus status) {
  return status == SpeechAuthorizationStatus::denied || status == SpeechAuthorizationStatus::restricted;
}

// "en" for "en_US", "zh" for "zh-Hans-CN".
QString languageCodeOf(const QString& localeIdentifier) {
  return SpeechLocaleChoice::normalized(localeIdentifier).section(u'-', 0, 0);
}

// Both paths agree: a text that is empty or only white space is no transcript at all.
TextOutcome requireText(const TextOutcome& outcome) {
  // Failures pass through unchanged. A text of two blanks trims to nothing and becomes noResult;
  // any other text is returned untrimmed.
  if (outcome && outcome->trimmed().isEmpty()) return unexpected(SystemSpeechEngineError::noResult().failure());
  return outcome;
}

// Keeps the caller's cancellation wired to one operation until its outcome is delivered.
struct CancellationWire {
  std::optional<std::stop_callback<std::function<void()>>> onCancel;
};

// Arms the caller's cancellation and the waiter on a fresh operation, in that order: a caller
// cancelled already has the outcome set before anything else is installed.
std::shared_ptr<SystemSpeechRecognitionOperation> openOperation(std::stop_token cancellation,
                                                              std::function<void(const TextOutcome&)> done) {
  auto operation = std::make_shared<SystemSpeechRecognitionOperation>();
  auto wire = std::make_shared<CancellationWire>();
  // Weak, because the operation keeps the continuation, which keeps the wire and this callback: a
  // strong pointer here would close a cycle.
  std::weak_ptr<SystemSpeechRecognitionOperation> weak = operation;
  wire->onCancel.emplace(std::move(cancellation), std::function<void()>([weak] {
                           if (auto strong = weak.lock()) strong->finish(unexpected(EngineFailure::cancelled()), true);
                         }));
  // Capturing the wire ties the stop callback's life to the continuation, which finish lets go
  // after running it. If cancellation came first, install finds the outcome set and calls done at
  // once.
  operation->install([wire, done = std::move(done)](const TextOutcome& outcome) mutable {
    done(requireText(outcome));
  });
  return operation;
}

}  // namespace systemSpeechEngine


const QString SystemSpeechEngine::engineID = EngineIdentifiers::systemSpeech;
const QString SystemSpeechEngine::queueLabel = QStringLiteral("com.pellumar.app.system-speech");

// deadlines_ reads the member clock_, since the dependency has been moved from. Members initialise
// in declaration order, so clock_ has to be declared ahead of deadlines_. languageCodes_ starts
// from a fixed list until a refresh replaces it.
SystemSpeechEngine::SystemSpeechEngine(bool requestsAuthorization, Dependencies dependencies)
    : requestsAuthorization_(requestsAuthorization),
      recognizer_(std::move(dependencies.recognizer)),
      preferredLanguages_(std::move(dependencies.preferredLanguages)),
      clock_(std::move(dependencies.clock)),
      languageCodes_(SystemSpeechLanguages::recogniserLanguages()),
      deadlines_(queueLabel + QStringLiteral("-deadline"), clock_),
      queue_(queueLabel) {}

// Gives the callers of open operations a cancelled outcome instead of leaving their futures
// pending. The queue is drained before open_ is read, because a job still running could add
// another operation to it.
SystemSpeechEngine::~SystemSpeechEngine() {
  {
    std::lock_guard guard(openLock_);
    closing_ = true;
  }
  // Work already queued sees the engine closing and ends at once.
  queue_.runAndWait([] {});
  std::vector<std::weak_ptr<SystemSpeechRecognitionOperation>> open;
  {
    std::lock_guard guard(openLock_);
    // Swapped out so that finish runs without openLock_: it cancels platform tasks and calls
    // continuations.
    open.swap(open_);
  }
  for (const auto& weak : open) {
    if (auto operation = weak.lock()) operation->finish(unexpected(EngineFailure::cancelled()), true);
  }
}

// The list holds weak pointers and so never prolongs an operation's life. Expired entries are
// dropped on each call, or the list would grow with every transcription.
void SystemSpeechEngine::track(const std::shared_ptr<SystemSpeechRecognitionOperation>& operation) {
  std::lock_guard guard(openLock_);
  std::erase_if(open_, [](const auto& weak) { return weak.expired(); });
  open_.push_back(operation);
}

// The catalogue entry is dereferenced without a check, so the catalogue must hold engineID. It is
// looked up on the first call and reused afterwards.
EngineDescriptor SystemSpeechEngine::descriptor() const {
  static const EngineDescriptor card = VerifiedEngineCatalog::engine(engineID)->descriptor;
  return card;
}

bool SystemSpeechEngine::isRefused() const {
  return unavailableReason().has_value() || systemSpeechEngine::isDeniedOrRestricted(recognizer_->authorizationStatus());
}

bool SystemSpeechEngine::isAvailable() const { return !isRefused(); }

// With the analyzer, automatic passes at once and any other code must be in languageCodes_.
// Without it, the chosen locale needs a recogniser that works on the device, a condition
// transcribeWithSpeechRecognizer also insists on.
bool SystemSpeechEngine::isAvailable(const LanguageProfile& profile) const {
  if (isRefused()) return false;
  if (recognizer_->hasSpeechAnalyzer()) {
    if (profile.inputLanguageCode == LanguageProfile::automaticCode) return true;
    std::lock_guard guard(languageLock_);
    return languageCodes_.contains(profile.inputLanguageCode);
  }
  const auto recognizer = recognizer_->recognizer(locale(profile));
  return recognizer && recognizer->supportsOnDeviceRecognition;
}

// Returns a copy made under the lock, since a refresh on the queue can replace the set meanwhile.
QSet<QString> SystemSpeechEngine::supportedLanguageCodes() const {
  if (unavailableReason()) return {};
  std::lock_guard guard(languageLock_);
  return languageCodes_;
}

// The future finishes whether or not the set changed. Locales collapse to language codes, so
// "en_US" and "en_GB" together add one "en".
QFuture<void> SystemSpeechEngine::refreshSupportedLanguages() {
  auto promise = std::make_shared<QPromise<void>>();
  auto future = promise->future();
  promise->start();
  queue_.post([this, promise] {
    if (!unavailableReason() && recognizer_->hasSpeechAnalyzer()) {
      QSet<QString> codes;
      for (const QString& locale : recognizer_->transcriberSupportedLocales()) {
        const QString code = systemSpeechEngine::languageCodeOf(locale);
        if (!code.isEmpty()) codes.insert(code);
      }
      // An empty answer leaves the previous set in place; storing it would make every language
      // except automatic look unsupported on the analyzer path.
      if (!codes.isEmpty()) {
        std::lock_guard guard(languageLock_);
        languageCodes_ = std::move(codes);
      }
    }
    promise->finish();
  });
  return future;
}

// Asks the platform once in the engine's lifetime. call_once settles a race between the queue and
// other callers, and the returned reference stays good because the list is not written again.
const QStringList& SystemSpeechEngine::cachedSupportedLocales() const {
  std::call_once(localesRead_, [this] { supportedLocales_ = recognizer_->recognizerSupportedLocales(); });
  return supportedLocales_;
}

// Chooses among normalised identifiers but returns the platform's own spelling: if the list has
// "en_US" and the choice is "en-US", the recogniser gets "en_US" back.
QString SystemSpeechEngine::locale(const LanguageProfile& profile) const {
  const QStringList& locales = cachedSupportedLocales();
  QStringList identifiers;
  for (const QString& locale : locales) identifiers.push_back(SpeechLocaleChoice::normalized(locale));
  const auto chosen = SpeechLocaleChoice::identifier(profile.inputLanguageCode, identifiers,
                                                     preferredLanguages_->preferredLanguages(),
                                                     preferredLanguages_->regionCode());
  if (chosen) {
    for (const QString& locale : locales) {
      if (SpeechLocaleChoice::normalized(locale) == *chosen) return locale;
    }
  }
  // Nothing matched: automatic falls back to one fixed locale, while a named language keeps its
  // bare code, so that the callers' own checks refuse it if the platform lacks it.
  if (profile.inputLanguageCode == LanguageProfile::automaticCode) return QStringLiteral("en-US");
  return profile.inputLanguageCode;
}

// requestAuthorization returns the decision itself, so this call can last as long as the user
// takes to answer. Its callers run it inside queue jobs.
Status<EngineFailure> SystemSpeechEngine::requestAuthorizationIfNeeded() const {
  // The analyzer path goes ahead without permission unless the engine was built to ask for it.
  if (recognizer_->hasSpeechAnalyzer() && !requestsAuthorization_) return Done{};
  const auto refused = unexpected(SystemSpeechEngineError::notAuthorized(recognizer_->permissionSettingsPlace()).failure());
  switch (recognizer_->authorizationStatus()) {
    case platform::SpeechAuthorizationStatus::authorized:
      return Done{};
    case platform::SpeechAuthorizationStatus::notDetermined:
      if (recognizer_->requestAuthorization() == platform::SpeechAuthorizationStatus::authorized) return Done{};
      return refused;
    case platform::SpeechAuthorizationStatus::denied:
    case platform::SpeechAuthorizationStatus::restricted:
      return refused;
  }
  return refused;
}

// Readies one language in advance: permission, locale, then assets, stopping at the first failure.
// The plain recogniser has no assets to install, so an availability check is enough there.
Status<EngineFailure> SystemSpeechEngine::prepareNow(const LanguageProfile& profile) const {
  if (auto permitted = requestAuthorizationIfNeeded(); !permitted) return permitted;
  const QString resolved = locale(profile);
  if (!recognizer_->hasSpeechAnalyzer()) {
    if (!isAvailable(profile)) return unexpected(SystemSpeechEngineError::unsupportedLocale(resolved).failure());
    return Done{};
  }
  const auto equivalent = recognizer_->transcriberEquivalentLocale(resolved);
  if (!equivalent) return unexpected(SystemSpeechEngineError::unsupportedLocale(resolved).failure());
  const auto missing = recognizer_->assetsMissing(*equivalent);
  if (!missing) return unexpected(systemSpeechEngine::serviceFailure(missing.error()));
  if (*missing) {
    if (const auto installed = recognizer_->installAssets(*equivalent); !installed)
      return unexpected(systemSpeechEngine::serviceFailure(installed.error()));
  }
  return Done{};
}

// Runs step behind the jobs already queued. The token is read once, just before step; a stop that
// comes later does not interrupt a permission prompt or an installation.
QFuture<Status<EngineFailure>> SystemSpeechEngine::prepareOnQueue(std::stop_token cancellation,
                                                                 std::function<Status<EngineFailure>()> step) {
  auto promise = std::make_shared<QPromise<Status<EngineFailure>>>();
  auto future = promise->future();
  promise->start();
  queue_.post([this, cancellation, step = std::move(step), promise] {
    // Each outcome is made where it is decided, never assigned over a placeholder: assigning one
    // Status over another moves a nested variant whose storage GCC 12 at -O3 cannot prove set.
    const auto settle = [&]() -> Status<EngineFailure> {
      if (const auto reason = unavailableReason()) return unexpected(EngineFailure::engineSpecific(*reason));
      if (cancellation.stop_requested()) return unexpected(EngineFailure::cancelled());
      return step();
    };
    promise->addResult(settle());
    promise->finish();
  });
  return future;
}

QFuture<Status<EngineFailure>> SystemSpeechEngine::prepare(std::stop_token cancellation) {
  return prepareOnQueue(std::move(cancellation), [this] { return requestAuthorizationIfNeeded(); });
}

QFuture<Status<EngineFailure>> SystemSpeechEngine::prepare(const LanguageProfile& profile, std::stop_token cancellation) {
  return prepareOnQueue(std::move(cancellation), [this, profile] { return prepareNow(profile); });
}

// The queue job only starts the recognition; done completes the promise later, from whichever
// event ends the operation. Each early return must deliver too, or the caller's future would never
// finish.
QFuture<Expected<TranscriptionResult, EngineFailure>> SystemSpeechEngine::transcribe(
    const QUrl& audioURL, const LanguageProfile& profile, const std::optional<QString>& initialPrompt,
    std::stop_token cancellation) {
  auto promise = std::make_shared<QPromise<Outcome>>();
  auto future = promise->future();
  promise->start();
  auto deliver = [promise](Outcome outcome) {
    promise->addResult(std::move(outcome));
    promise->finish();
  };
  queue_.post([this, path = audioURL.toLocalFile(), profile, initialPrompt, cancellation, deliver]() mutable {
    if (const auto reason = unavailableReason()) return deliver(unexpected(EngineFailure::engineSpecific(*reason)));
    if (cancellation.stop_requested()) return deliver(unexpected(EngineFailure::cancelled()));
    {
      std::lock_guard guard(openLock_);
      // Pairs with the destructor, which sets closing_ and then waits for the queue: a job that
      // gets past this check has tracked its operation before the destructor collects the list.
      if (closing_) return deliver(unexpected(EngineFailure::cancelled()));
    }
    if (auto permitted = requestAuthorizationIfNeeded(); !permitted) return deliver(unexpected(permitted.error()));
    // Marked after the permission, so that a prompt's time is not counted.
    const std::int64_t start = clock_->nowNanoseconds();
    // Captures the clock and not the engine, as it can run after this job has returned. An elapsed
    // 2,500,000,000 ns is reported as 2.5 seconds.
    auto done = [clock = clock_, start, deliver](const TextOutcome& text) {
      if (!text) return deliver(unexpected(text.error()));
      const double seconds = static_cast<double>(clock->nowNanoseconds() - start) / 1e9;
      deliver(TranscriptionResult(*text, *text, 0, false, engineID, seconds, {}, 0, {}, {}, false, false,
                                  SubtitleTimingSource::word));
    };
    if (recognizer_->hasSpeechAnalyzer()) {
      transcribeWithAnalyzer(path, profile, initialPrompt, cancellation, std::move(done));
    } else {
      transcribeWithSpeechRecognizer(path, profile, initialPrompt, cancellation, std::move(done));
    }
  });
  return future;
}

// Checks and installs the assets itself, so a transcription does not depend on an earlier prepare
// for the same language.
void SystemSpeechEngine::transcribeWithAnalyzer(const QString& audioPath, const LanguageProfile& profile,
                                               const std::optional<QString>& initialPrompt,
                                               std::stop_token cancellation, Continuation done) {
  const QString resolved = locale(profile);
  // A language the transcriber lacks is refused, never quietly transcribed as another one.
  const auto equivalent = recognizer_->transcriberEquivalentLocale(resolved);
  if (!equivalent) return done(unexpected(SystemSpeechEngineError::unsupportedLocale(resolved).failure()));
  const auto missing = recognizer_->assetsMissing(*equivalent);
  if (!missing) return done(unexpected(systemSpeechEngine::serviceFailure(missing.error())));
  if (*missing) {
    if (const auto installed = recognizer_->installAssets(*equivalent); !installed)
      return done(unexpected(systemSpeechEngine::serviceFailure(installed.error())));
  }

  auto operation = systemSpeechEngine::openOperation(std::move(cancellation), std::move(done));
  // Only cancellation can have settled the operation by now, so no analysis is started for it.
  if (operation->isCompleted()) return;
  track(operation);

  // The collector owns its pieces until the analysis ends and they are combined.
  struct Collector {
    std::mutex lock;
    std::vector<SystemSpeechTranscript::ResultPiece> pieces;
  };
  // Shared by the two callbacks below, which may run on other threads than this job; the lock
  // guards the pieces between them.
  auto collector = std::make_shared<Collector>();
  platform::SpeechAnalysisObserver observer;
  observer.result = [collector](const QString& text, bool isFinal) {
    std::lock_guard guard(collector->lock);
    collector->pieces.push_back({text, isFinal});
  };
  observer.finished = [collector, operation](const Status<platform::SystemSpeechError>& end) {
    if (!end) return operation->finish(unexpected(systemSpeechEngine::serviceFailure(end.error())), true);
    std::vector<SystemSpeechTranscript::ResultPiece> pieces;
    {
      std::lock_guard guard(collector->lock);
      pieces = collector->pieces;
    }
    // The analysis has ended by itself, so there is nothing to cancel. If no piece held text, the
    // joined string is empty and requireText turns it into noResult.
    operation->finish(SystemSpeechTranscript::combinedTranscript(pieces), false);
  };
  const platform::SpeechAnalysisRequest request{audioPath, *equivalent, NextDictationContext::vocabulary(initialPrompt)};
  auto analysis = recognizer_->startAnalysis(request, std::move(observer));
  if (!analysis) return operation->finish(unexpected(systemSpeechEngine::serviceFailure(analysis.error())), true);
  // If the operation finished between the start and this line, install cancels the analysis
  // instead of keeping it.
  operation->install(*analysis);

  std::stop_source timer;
  std::weak_ptr<SystemSpeechRecognitionOperation> weak = operation;
  // Held weakly, so a waiting deadline does not keep a finished operation alive. If the result and
  // the deadline come close together, the first to reach finish stands.
  deadlines_.schedule(timeLimitSeconds, timer.get_token(), [weak] {
    if (auto strong = weak.lock()) strong->finish(unexpected(SystemSpeechEngineError::timedOut().failure()), true);
  });
  // After an early finish, install stops this timer at once.
  operation->install(std::move(timer));
}

void SystemSpeechEngine::transcribeWithSpeechRecognizer(const QString& audioPath, const LanguageProfile& profile,
                                                       const std::optional<QString>& initialPrompt,
                                                       std::stop_token cancellation, Continuation done) {
  const QString resolved = locale(profile);
  const auto recognizer = recognizer_->recognizer(resolved);
  // A missing recogniser and one that is not available right now give the caller the same error.
  if (!recognizer || !recognizer->isAvailableNow)
    return done(unexpected(SystemSpeechEngineError::unsupportedLocale(resolved).failure()));
  // On the device or not at all: audio never leaves the machine.
  if (!recognizer->supportsOnDeviceRecognition)
    return done(unexpected(SystemSpeechEngineError::unsupportedLocale(recognizer->localeIdentifier).failure()));
  platform::SpeechRecognitionRequest request{audioPath, recognizer->localeIdentifier, std::nullopt};
  // Without a prompt contextualStrings stays nullopt, which is distinct from an empty list.
  if (initialPrompt && !initialPrompt->isEmpty()) request.contextualStrings = SystemSpeechTranscript::contextualStrings(*initialPrompt);

  auto operation = systemSpeechEngine::openOperation(std::move(cancellation), std::move(done));
  track(operation);
  auto task = recognizer_->startRecognition(request, [operation](const platform::SpeechRecognitionEvent& event) {
    // The error is tested first, so an event that carries both an error and a final text counts as
    // a failure. Events with neither are interim and are ignored.
    if (event.error) return operation->finish(unexpected(systemSpeechEngine::serviceFailure(*event.error)), true);
    if (event.isFinal) operation->finish(event.text, false);
  });
  // A caller who cancelled beforehand is caught here: the operation is already complete, so
  // install cancels the new task.
  operation->install(std::move(task));

  std::stop_source timer;
  std::weak_ptr<SystemSpeechRecognitionOperation> weak = operation;
  deadlines_.schedule(timeLimitSeconds, timer.get_token(), [weak] {
    if (auto strong = weak.lock()) strong->finish(unexpected(SystemSpeechEngineError::timedOut().failure()), true);
  });
  operation->install(std::move(timer));
}

}  // namespace pellumar
