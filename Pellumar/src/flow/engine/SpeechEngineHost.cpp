/*
 * Runs the life of the speech engines as chains of future continuations on the host's own thread,
 * with just the model discovery on a pool thread. A configuration waits for bookkeeping, stops the
 * warm-up, releases the old engines, discovers a Whisper model, rebuilds the registry and warms it
 * up. Configuration and warm-up are each a Task whose future must finish on every path, since
 * later steps and shutDown() wait on it. The idle timer releases the models again, and puts that
 * off while a dictation, recording or decode is active.
 */
#include "flow/engine/SpeechEngineHost.h"

#include <QPointer>
#include <QThreadPool>
#include <algorithm>

#include "flow/engine/EngineRegistryAssembly.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"

namespace pellumar::app {

namespace {

using ConfigurationError = PellumarConfiguration::ConfigurationError;
using Discovered = Expected<PellumarConfiguration, ConfigurationError>;

QFuture<void> finishedFuture() { return QtFuture::makeReadyFuture(); }

// With a Parakeet main engine the Whisper preview model would only compete with it for memory.
bool skipsPreviewPreparation(const SpeechEngine* main, const SpeechEngine& preview) {
  // With no main engine nothing competes for memory, so the preview is prepared.
  if (!main) return false;
  const QString mainID = main->descriptor().id;
  return (mainID == EngineIdentifiers::parakeetTDTv3 || mainID == EngineIdentifiers::parakeetUltra) &&
         EngineIdentifiers::isWhisperFamily(preview.descriptor().id);
}

}  // namespace

std::optional<EngineRegistry> SpeechEngineHost::installedEngines(const std::shared_ptr<WhisperSpeechEngine>& whisper,
                                                                const EngineRegistryAssembly::Inputs& inputs) {
  return EngineRegistryAssembly::makeEngineRegistry(whisper, inputs);
}

// The floor keeps a frugal mode from unloading what was just loaded: a mode of 5 seconds gives 30
// here but 5 after a dictation, and one of 0 gives 30 and 1.
double SpeechEngineHost::idleSecondsAfterWarmUp(MemoryMode mode) {
  return std::max(30.0, MemoryModes::idleUnloadSeconds(mode));
}

double SpeechEngineHost::idleSecondsAfterDictation(MemoryMode mode) {
  return std::max(1.0, MemoryModes::idleUnloadSeconds(mode));
}

SpeechEngineHost::SpeechEngineHost(Dependencies dependencies, Callbacks callbacks, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)), callbacks_(std::move(callbacks)) {}

SpeechEngineHost::~SpeechEngineHost() {
  // This only asks the warm-up to stop and does not wait for it; shutDown() does the waiting.
  if (warmUp_) warmUp_->stop.request_stop();
  if (dependencies_.idleTimer) dependencies_.idleTimer->cancel();
}

// ---- Configuration ----

void SpeechEngineHost::configureEngines() {
  // A call during a running configuration joins it. The task is set before the work is queued, so
  // configuration() called right afterwards already returns the pending future.
  if (configuration_) return;
  configuration_ = std::make_shared<Task>();
  // Runs as a task of its own: the caller returns first, as every caller expects.
  QMetaObject::invokeMethod(this, [this] { runConfiguration(); }, Qt::QueuedConnection);
}

QFuture<void> SpeechEngineHost::configuration() const {
  return configuration_ ? configuration_->future : finishedFuture();
}

void SpeechEngineHost::runConfiguration() {
  std::optional<QFuture<void>> bookkeeping = callbacks_.historyBookkeeping();
  auto afterBookkeeping = [this] {
    if (!warmUp_) return releaseThenDiscover();
    // The warm-up is taken out of the member first, then stopped and awaited, so that it no longer
    // prepares engines when the release below begins.
    auto previous = std::exchange(warmUp_, nullptr);
    previous->stop.request_stop();
    previous->future.then(this, [this] { releaseThenDiscover(); });
  };
  if (bookkeeping) {
    bookkeeping->then(this, afterBookkeeping);
  } else {
    afterBookkeeping();
  }
}

void SpeechEngineHost::releaseThenDiscover() {
  if (!registry_) return discover();
  // The old registry stays in place until it is replaced; its models go once the decodes that
  // still use them have their results.
  releaseWhenIdle(*registry_, [this] { discover(); });
}

void SpeechEngineHost::releaseWhenIdle(EngineRegistry registry, std::function<void()> then) {
  // The continuation holds its own copy of the registry, so the release reaches these engines even
  // if the member is replaced meanwhile.
  decodes_->whenIdle().then(this, [this, registry = std::move(registry), then = std::move(then)] {
    registry.releaseAll().then(this, then);
  });
}

void SpeechEngineHost::discover() {
  SettingsStore& defaults = *dependencies_.defaults;
  const LanguageProfile profile = LanguagePreferences::load(defaults);
  // Done before the registry is rebuilt, because the warm-up that follows reads the stored
  // selection.
  SelectedEnginePreferences::migrateLegacyWhisperSelectionIfNeeded(profile, defaults);

  // File-system and digest work: off the main thread.
  auto promise = std::make_shared<QPromise<Discovered>>();
  promise->start();
  auto found = promise->future();
  QThreadPool::globalInstance()->start([promise, discoverWhisper = dependencies_.discoverWhisper] {
    // An empty answer becomes "model missing", which applyDiscovery() treats as an ordinary state.
    // The settings are not touched on this thread.
    promise->addResult(discoverWhisper().value_or(Discovered(unexpected(ConfigurationError::modelMissing()))));
    promise->finish();
  });
  // Passing the host as context brings the result back to its thread, where the members may be
  // changed without a lock.
  found.then(this, [this](const Discovered& result) {
    applyDiscovery(result);
    finishConfiguration();
  });
}

void SpeechEngineHost::applyDiscovery(const Discovered& found) {
  if (found.hasValue()) {
    // The registry has to be in place before the warm-up starts, as the warm-up copies it.
    whisper_ = dependencies_.makeWhisper(found.value());
    registry_ = makeEngineRegistry(whisper_);
    warmUpEngines();
    return;
  }
  const ConfigurationError& error = found.error();
  if (error.kind == ConfigurationError::Kind::incompatibleProfile || error.kind == ConfigurationError::Kind::modelMissing) {
    // No usable Whisper model is an ordinary state (nothing downloaded yet): nothing is shown.
    whisper_.reset();
    registry_ = makeEngineRegistry(nullptr);
    return;
  }
  // A model that failed its check is not used, and the registry in place stays.
  callbacks_.showModelError(error.description());
}

void SpeechEngineHost::finishConfiguration() {
  callbacks_.refreshEngineViews();
  // The member is cleared before the promise finishes, so whoever was waiting sees no
  // configuration running and can start a new one.
  auto finished = std::exchange(configuration_, nullptr);
  if (finished) finished->done.finish();
}

EngineRegistry SpeechEngineHost::makeEngineRegistry(const std::shared_ptr<WhisperSpeechEngine>& whisper) const {
  EngineRegistryAssembly::Inputs inputs{
      dependencies_.modelsDirectory(),
      LanguagePreferences::load(*dependencies_.defaults),
      dependencies_.hardware().value_or(HardwareProfile(0, 1, QString(), 0)),
  };
  inputs.makeParakeet = dependencies_.makeParakeet;
  inputs.makeTranscribe = dependencies_.makeTranscribe;
  inputs.makeOnnx = dependencies_.makeOnnx;
  inputs.makeSystemSpeech = dependencies_.makeSystemSpeech;
  inputs.makeParakeetRecognizer = dependencies_.makeParakeetRecognizer;
  inputs.verifications = dependencies_.verifications;
  auto assembled = dependencies_.assembleRegistry(whisper, inputs);
  // Without an assembled registry the result is an empty one, so callers need no check of their
  // own.
  return assembled ? std::move(*assembled) : EngineRegistry({}, {});
}

void SpeechEngineHost::adoptWhisperEngine(std::shared_ptr<WhisperSpeechEngine> whisper) {
  // Unlike a configuration, this swaps the registry without waiting for decodes. An earlier
  // warm-up keeps working on its own copy until it notices the stop request.
  whisper_ = std::move(whisper);
  registry_ = makeEngineRegistry(whisper_);
  warmUpEngines();
}

// ---- Warm-up ----

void SpeechEngineHost::warmUpEngines() {
  prewarmFormattingIfDue();
  if (!registry_) return;
  SettingsStore& defaults = *dependencies_.defaults;
  LanguageProfile profile = LanguagePreferences::load(defaults);
  std::optional<QString> selectedID = SelectedEnginePreferences::load(profile, defaults);

  auto previous = warmUp_;
  if (previous) previous->stop.request_stop();
  auto task = std::make_shared<Task>();
  // The new task takes the member at once, while the old one is handed on to be awaited. warmUp()
  // therefore ends only after both have.
  warmUp_ = task;
  QMetaObject::invokeMethod(
      this,
      [this, previous, task, registry = *registry_, profile, selectedID] {
        runWarmUp(previous, task, registry, profile, selectedID);
      },
      Qt::QueuedConnection);

  scheduleModelIdleUnload(idleSecondsAfterWarmUp(MemoryModePreferences::load(defaults)));
}

QFuture<void> SpeechEngineHost::warmUp() const { return warmUp_ ? warmUp_->future : finishedFuture(); }

void SpeechEngineHost::runWarmUp(std::shared_ptr<Task> previous, std::shared_ptr<Task> task, EngineRegistry registry,
                                 LanguageProfile profile, std::optional<QString> selectedID) {
  // Warm-ups run one after the other: the newer one waits for the cancelled older one to end.
  QFuture<void> before = previous ? previous->future : finishedFuture();
  before.then(this, [this, task, registry = std::move(registry), profile = std::move(profile),
                     selectedID = std::move(selectedID)] {
    // A task cancelled while it waited still finishes its promise; otherwise the next warm-up in
    // the chain would never start.
    if (task->stop.stop_requested()) return task->done.finish();
    const auto main = registry.resolve(profile, selectedID);
    EngineRegistry::Engine preview;
    if (LiveDictationPreferences::isPreviewEnabled(*dependencies_.defaults)) {
      preview = registry.resolvePreview(profile, *dependencies_.defaults);
      // The preview goes first when there is one; dropping it here leads straight to the main
      // engine.
      if (preview && skipsPreviewPreparation(main.get(), *preview)) preview.reset();
    }
    if (!preview) return prepareMainEngine(task, registry, profile, selectedID);
    // A preview engine that fails to prepare is prepared again when it is used.
    preview->prepare(task->stop.get_token()).then(this, [this, task, registry, profile, selectedID](Status<EngineFailure>) {
      prepareMainEngine(task, registry, profile, selectedID);
    });
  });
}

void SpeechEngineHost::prepareMainEngine(const std::shared_ptr<Task>& task, const EngineRegistry& registry,
                                         const LanguageProfile& profile, const std::optional<QString>& selectedID) {
  // Checked again because a newer warm-up may have replaced this one while the preview was being
  // prepared.
  if (task->stop.stop_requested()) return task->done.finish();
  // No engine of this system needs a first preparation long enough to announce, so the
  // "preparing" flag is left as it is. A failure is met again, and reported, by the decode.
  const auto main = registry.resolve(profile, selectedID);
  const QString engineID = main ? main->descriptor().id : QString();
  registry.prepare(profile, selectedID, task->stop.get_token()).then(this, [this, task, engineID](Status<EngineFailure>) {
    // A cancelled warm-up ends without reporting its engine. Otherwise the callback gets the
    // identifier, empty when no engine was resolved, and the task stays open until the callback's
    // future ends.
    if (task->stop.stop_requested()) return task->done.finish();
    callbacks_.mainEngineWarmedUp(engineID).then(this, [task] { task->done.finish(); });
  });
}

void SpeechEngineHost::prewarmFormattingIfDue() {
  const double now = dependencies_.wallClockSeconds();
  // The limit itself still counts as too soon: after a prewarm at 100, a call at 160 is skipped
  // and one at 161 runs.
  if (lastFormattingPrewarm_ && now - *lastFormattingPrewarm_ <= formattingPrewarmIntervalSeconds) return;
  lastFormattingPrewarm_ = now;
  callbacks_.prewarmFormatting();
}

// ---- Idle unload ----

void SpeechEngineHost::scheduleModelIdleUnload(double seconds) {
  if (!dependencies_.idleTimer) return;
  // The timer is shared and may outlive the host, so the callback holds a guarded pointer and does
  // nothing once the host is gone.
  QPointer<SpeechEngineHost> self(this);
  dependencies_.idleTimer->arm(seconds, [self] {
    if (self) self->releaseIdleModels();
  });
}

void SpeechEngineHost::scheduleIdleUnloadAfterDictation() {
  scheduleModelIdleUnload(idleSecondsAfterDictation(MemoryModePreferences::load(*dependencies_.defaults)));
}

void SpeechEngineHost::releaseIdleModels() {
  const bool busy = callbacks_.isBusy() || callbacks_.isRecording() || decodes_->count() > 0;
  // Nothing is released while busy; the timer is armed again and the whole check repeats after 30
  // seconds.
  if (busy) return scheduleModelIdleUnload(busyRetrySeconds);
  auto releaseText = [this] {
    callbacks_.releaseTextModels();
  };
  if (!registry_) return releaseText();
  // The text models follow once the speech engines have been released, or at once when there is no
  // registry.
  registry_->releaseAll().then(this, releaseText);
}

// ---- Termination ----

QFuture<void> SpeechEngineHost::shutDown() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  auto finished = promise->future();
  if (dependencies_.idleTimer) dependencies_.idleTimer->cancel();
  // The configuration comes first because it can start a warm-up as it ends. The member is
  // therefore read inside the continuation, where that newest warm-up is seen and stopped.
  configuration().then(this, [this, promise] {
    auto warmUp = warmUp_;
    if (warmUp) warmUp->stop.request_stop();
    (warmUp ? warmUp->future : finishedFuture()).then(this, [this, promise] {
      warmUp_.reset();
      if (!registry_) return promise->finish();
      releaseWhenIdle(*registry_, [promise] { promise->finish(); });
    });
  });
  return finished;
}

}  // namespace pellumar::app
