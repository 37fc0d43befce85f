/*
 * Answers polish requests with a model session that is loaded on first use, kept between calls and
 * dropped after an idle time. Requests, prewarming and unloads take their turn at the gate, while
 * lock_ guards just the fields and is not held during verifying, loading or generating. A job
 * first cancels the pending unload, then gets the session for its folder from preparedSession, and
 * schedules a new unload when it is done. Answers lose their reasoning block before they are
 * returned.
 */
#include "pellumar/runtime/textmodel/VornPolishRuntime.h"

#include "pellumar/core/catalog/VerifiedModelCatalog.h"

#include <malloc.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

#include "pellumar/core/base/Log.h"
#include "textmodel/LlamaSession.h"

PELLUMAR_LOG_CATEGORY(vornPolishLog, "VornPolish")

namespace pellumar {

namespace vornpolishruntime {

// The floor for the idle time: a memory mode that asks for 5 seconds still gets 15, one that asks
// for 60 keeps 60.
constexpr double shortestIdleSeconds = 15.0;
const QString adapterFolder = QStringLiteral("adapters/");
const QLatin1String reasoningOpens("<think>");
const QLatin1String reasoningCloses("</think>");

bool isGguf(const QString& name) { return name.endsWith(QLatin1String(".gguf"), Qt::CaseInsensitive); }

// The model file of a folder: the pinned list's GGUF outside "adapters/", or, for a folder of no
// pinned model, its first GGUF by name.
std::optional<QString> modelFile(const QString& directory,
                                 const std::optional<std::vector<ModelArtifactVerifier::BundleFile>>& pinned) {
  const QDir folder(directory);
  if (pinned) {
    for (const auto& file : *pinned) {
      // An adapter can be a GGUF as well, so a list with "adapters/a.gguf" before "base.gguf" has
      // to yield "base.gguf".
      if (isGguf(file.name) && !file.name.startsWith(adapterFolder)) return folder.filePath(file.name);
    }
    // No fallback to the folder scan: a file that is not on the pinned list must not be loaded in
    // place of one that is.
    return std::nullopt;
  }
  // Sorting by name keeps the choice the same from run to run. Subfolders are not searched, so a
  // file in "adapters/" is not found here.
  const QStringList found = folder.entryList({QStringLiteral("*.gguf")}, QDir::Files, QDir::Name);
  if (found.isEmpty()) return std::nullopt;
  return folder.filePath(found.front());
}

// The adapter of a pinned list that carries one ("adapters/…", the GGUF among them).
std::optional<QString> adapterFile(const QString& directory,
                                   const std::optional<std::vector<ModelArtifactVerifier::BundleFile>>& pinned) {
  // Without a pinned list no adapter is applied, even if the folder has one.
  if (!pinned) return std::nullopt;
  for (const auto& file : *pinned) {
    if (file.name.startsWith(adapterFolder) && isGguf(file.name)) return QDir(directory).filePath(file.name);
  }
  return std::nullopt;
}

// cleanPath drops a trailing slash: "/models/polish/" gives "polish", where fileName() alone would
// give an empty name and the pinned list would not be found.
QString folderName(const QString& directory) { return QFileInfo(QDir::cleanPath(directory)).fileName(); }

// Gives what the allocator keeps of a released model's smaller buffers back to the system.
void returnMemory() { malloc_trim(0); }

}  // namespace vornpolishruntime

VornPolishRuntime::VornPolishRuntime(VornPolishRuntimeSettings settings, std::shared_ptr<ModelJobGate> gate,
                                     std::shared_ptr<const ContinuousClock> clock)
    : settings_(std::move(settings)),
      gate_(std::move(gate)),
      unloadTimer_(QStringLiteral("com.pellumar.app.vornPolish-idle"), std::move(clock)) {
  // preparedSession dereferences this pointer, so it must be set even when the caller shares no
  // cache.
  if (!settings_.verifications) settings_.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>();
}

VornPolishRuntime::~VornPolishRuntime() {
  // Stopped before the gate is taken, so an unload still sleeping or waiting gives up its turn.
  // The empty token passed to acquire can never be stopped, so that wait is not cut short.
  pendingUnload_.request_stop();
  // A job whose caller gave up may still be ending; it holds the gate until it has.
  std::optional<ModelJobGate::Admission> admission = gate_->acquire({});
  std::lock_guard lock(lock_);
  session_.reset();
}

// Cuts the first reasoning block with its markers and trims the rest: "<think>a</think> Hello"
// becomes "Hello". The closing marker is searched after the opening one, so a stray earlier one is
// ignored.
QString VornPolishRuntime::stripReasoning(const QString& text) {
  using namespace vornpolishruntime;
  const qsizetype opens = text.indexOf(reasoningOpens);
  if (opens < 0) return text.trimmed();
  const qsizetype closes = text.indexOf(reasoningCloses, opens + reasoningOpens.size());
  // Everything from an unclosed marker on is reasoning: "Hi <think>abc" becomes "Hi".
  // respondExclusively refuses such a text before it gets here.
  if (closes < 0) return text.left(opens).trimmed();
  return (text.left(opens) + text.mid(closes + reasoningCloses.size())).trimmed();
}

bool VornPolishRuntime::hasUnclosedReasoning(const QString& text) {
  using namespace vornpolishruntime;
  const qsizetype opens = text.indexOf(reasoningOpens);
  return opens >= 0 && text.indexOf(reasoningCloses, opens + reasoningOpens.size()) < 0;
}

// Drops the reachedTokenLimit flag; a caller that must know whether the text was cut off needs
// respondDetailed.
Expected<QString, VornPolishError> VornPolishRuntime::respond(const VornPolishRequest& request, std::stop_token stop) {
  auto answer = respondDetailed(request, std::move(stop));
  if (!answer) return unexpected(answer.error());
  return std::move(answer->text);
}

Expected<VornPolishAnswer, VornPolishError> VornPolishRuntime::respondDetailed(const VornPolishRequest& request,
                                                                              std::stop_token stop) {
  // The request is captured by copy, because the job can go on after its caller has given up and
  // the reference is gone.
  auto outcome = gate_->runToCompletion(
      [this, request](std::stop_token abandoned) { return respondExclusively(request, abandoned); }, stop);
  // Two layers: an empty outcome means the gate brought back no result, which is reported as a
  // cancellation; otherwise it holds the job's own answer or error.
  if (!outcome) return unexpected(VornPolishError(CancellationError{}));
  return std::move(outcome).value();
}

void VornPolishRuntime::prewarm(const QString& directory, const QString& instructions, std::stop_token stop) {
  (void)gate_->runToCompletion(
      [this, directory, instructions](std::stop_token abandoned) {
        prewarmExclusively(directory, instructions, abandoned);
        return Done{};
      },
      stop);
}

void VornPolishRuntime::unloadExclusively(std::stop_token stop) {
  (void)gate_->run(
      [this] {
        unloadNow();
        return Done{};
      },
      stop);
}

void VornPolishRuntime::unloadNow() {
  // Moved out under the lock but destroyed after it, so loadedDirectory() does not wait while a
  // large model is freed.
  std::unique_ptr<LlamaSession> released;
  {
    std::lock_guard lock(lock_);
    if (session_) qCInfo(vornPolishLog).noquote() << "VornPolishUnloaded" << loadedDirectory_.value_or(QString());
    released = std::move(session_);
    loadedDirectory_.reset();
  }
  // Freed before returnMemory, which can only hand back what has already been released.
  released.reset();
  vornpolishruntime::returnMemory();
}

std::optional<QString> VornPolishRuntime::loadedDirectory() const {
  std::lock_guard lock(lock_);
  return loadedDirectory_;
}

int VornPolishRuntime::verificationCount() const {
  std::lock_guard lock(lock_);
  return verifications_;
}

Expected<VornPolishAnswer, VornPolishError> VornPolishRuntime::respondExclusively(const VornPolishRequest& request,
                                                                                  std::stop_token stop) {
  // An unload already waiting at the gate would otherwise run right after this job and drop the
  // model it has just used.
  cancelScheduledUnload();
  auto session = preparedSession(request.directory);
  if (!session) {
    qCWarning(vornPolishLog).noquote() << "VornPolish model load failed:" << VornPolishErrors::description(session.error());
    // Needed after a failure too: an earlier session may still be loaded, and its unload was
    // cancelled above.
    scheduleUnload();
    return unexpected(session.error());
  }
  const TextGenerationRequest generation{request.instructions, request.prompt, request.maximumTokens, request.grammar};
  QElapsedTimer answering;
  answering.start();
  auto answer = session.value()->generate(generation, stop);
  // Comes before the error check, so a failed or stopped generation also leaves an unload pending.
  scheduleUnload();
  if (!answer) return unexpected(VornPolishError(answer.error()));
  // Counts and times only: the prompt and the answer are the user's text and never logged.
  qCInfo(vornPolishLog).noquote() << QStringLiteral("VornPolishAnswered %1 ms, prompt %2 tokens, answer %3 tokens%4")
                                         .arg(answering.elapsed())
                                         .arg(answer->promptTokens)
                                         .arg(answer->answerTokens)
                                         .arg(answer->reachedTokenLimit ? QStringLiteral(", cut off at the limit")
                                                                        : QString());
  // A reasoning block that never closed ran to the token limit: what follows it, the answer, was
  // never written, and the text before it is no answer either.
  if (hasUnclosedReasoning(answer->text)) return unexpected(VornPolishError(LocalIntelligenceError::emptyResponse()));
  return VornPolishAnswer{stripReasoning(answer->text), answer->reachedTokenLimit};
}

void VornPolishRuntime::prewarmExclusively(const QString& directory, const QString& instructions, std::stop_token stop) {
  cancelScheduledUnload();
  // Already loaded: only the idle time starts again.
  if (loadedDirectory() == directory) {
    scheduleUnload();
    return;
  }
  auto session = preparedSession(directory);
  if (!session) {
    qCWarning(vornPolishLog).noquote() << "VornPolish model load failed:" << VornPolishErrors::description(session.error());
    scheduleUnload();
    return;
  }
  (void)session.value()->generate({instructions, QStringLiteral("ok"), 1, std::nullopt}, stop);
  scheduleUnload();
}

// session_ keeps ownership of the returned pointer. It is valid until the next swap or unload, so
// use it only within the job that holds the gate.
Expected<LlamaSession*, VornPolishError> VornPolishRuntime::preparedSession(const QString& directory) {
  using namespace vornpolishruntime;
  {
    std::lock_guard lock(lock_);
    if (session_ && loadedDirectory_ == directory) return session_.get();
  }
  // Looked up by the folder's name, not its path. A folder without a pinned list is loaded without
  // verification.
  const auto pinned = settings_.pinnedFiles(folderName(directory));
  if (pinned) {
    {
      std::lock_guard lock(lock_);
      // Counted before the result is known, so failed verifications count; reusing the loaded
      // session does not.
      ++verifications_;
    }
    auto verified = ModelArtifactVerifier::verifyBundle(directory, *pinned, *settings_.verifications);
    if (!verified) return unexpected(VornPolishError(verified.error()));
  }
  const std::optional<QString> model = modelFile(directory, pinned);
  if (!model) {
    return unexpected(VornPolishError(VornPolishLoadFailure{QStringLiteral("%1 holds no GGUF model file").arg(directory)}));
  }
  QElapsedTimer loading;
  loading.start();
  auto loaded = LlamaSession::load(*model, settings_.threadCount);
  if (!loaded) {
    qCInfo(vornPolishLog).noquote() << "VornPolishLoad" << loading.elapsed() << "ms, failed:" << *model;
    return unexpected(VornPolishError(VornPolishLoadFailure{loaded.error()}));
  }
  std::unique_ptr<LlamaSession> session = std::move(loaded).value();
  // Applied before the session is published: if it fails, the new session is discarded and the
  // earlier one stays in place.
  if (const auto adapter = adapterFile(directory, pinned)) {
    auto applied = session->applyAdapter(*adapter);
    if (!applied) {
      qCInfo(vornPolishLog).noquote() << "VornPolishLoad" << loading.elapsed() << "ms, failed:" << *adapter;
      return unexpected(VornPolishError(VornPolishLoadFailure{applied.error()}));
    }
  }
  qCInfo(vornPolishLog).noquote() << "VornPolishLoad" << loading.elapsed() << "ms" << directory;
  std::unique_ptr<LlamaSession> replaced;
  // Taken before the move below, which leaves session empty.
  LlamaSession* current = session.get();
  {
    std::lock_guard lock(lock_);
    // Session and folder change under one lock, so a reader never sees the new folder with the old
    // session.
    replaced = std::exchange(session_, std::move(session));
    loadedDirectory_ = directory;
  }
  replaced.reset();
  return current;
}

void VornPolishRuntime::cancelScheduledUnload() {
  std::lock_guard lock(lock_);
  pendingUnload_.request_stop();
}

void VornPolishRuntime::scheduleUnload() {
  const double seconds =
      std::max(MemoryModes::idleUnloadSeconds(settings_.memoryMode()), vornpolishruntime::shortestIdleSeconds);
  std::stop_token cancelled;
  {
    std::lock_guard lock(lock_);
    pendingUnload_.request_stop();
    // A stopped source cannot be used again, so each schedule gets its own. The timer's job keeps
    // that token and is untouched by later schedules replacing the field.
    pendingUnload_ = std::stop_source();
    cancelled = pendingUnload_.get_token();
  }
  // The unload waits its turn at the gate like every other job; a use that comes first (while it
  // sleeps or while it waits) cancels it, so the model stays for that use.
  unloadTimer_.schedule(seconds, cancelled, [this, cancelled] {
    (void)gate_->run(
        [this, &cancelled] {
          // Asked again inside the gate, since the stop may come just as the turn is given.
          if (!cancelled.stop_requested()) unloadNow();
          return Done{};
        },
        cancelled);
  });
}

}  // namespace pellumar
