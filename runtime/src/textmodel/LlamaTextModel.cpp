#include "pellumar/runtime/textmodel/LlamaTextModel.h"

#include <malloc.h>

#include <QFileInfo>

#include "textmodel/LlamaLog.h"
#include "textmodel/LlamaSession.h"

namespace pellumar {

namespace llamatextmodel {

// What tells one installed file from another at the same path: a model installed again after a
// failed load is tried again.
QString fileIdentity(const QString& path) {
  const QFileInfo info(path);
  return path + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
         QString::number(info.lastModified().toMSecsSinceEpoch());
}

}  // namespace llamatextmodel

LlamaTextModel::LlamaTextModel(LlamaTextModelSettings settings, std::shared_ptr<MLXExclusive> gate,
                               std::shared_ptr<const ContinuousClock> clock)
    : settings_(std::move(settings)),
      gate_(std::move(gate)),
      idleTimer_(QStringLiteral("com.pellumar.app.textModel-idle"), std::move(clock)) {}

LlamaTextModel::~LlamaTextModel() {
  idleEntry_.request_stop();
  std::lock_guard lock(lock_);
  session_.reset();
}

LocalIntelligenceAvailability LlamaTextModel::availability() const {
  const std::optional<QString> file = settings_.installedModelFile();
  if (!file || file->isEmpty()) return LocalIntelligenceAvailability::modelNotReady;
  std::lock_guard lock(lock_);
  if (!failedFile_.isEmpty() && failedFile_ == llamatextmodel::fileIdentity(*file)) {
    return LocalIntelligenceAvailability::modelNotReady;
  }
  return LocalIntelligenceAvailability::available;
}

Expected<QString, LocalIntelligenceError> LlamaTextModel::generate(const TextGenerationRequest& request,
                                                                   std::stop_token stop) const {
  const LocalIntelligenceAvailability now = availability();
  if (now != LocalIntelligenceAvailability::available) return unexpected(LocalIntelligenceError::unavailable(now));
  // A caller stopped before its turn comes does no work, even when the gate is open.
  if (stop.stop_requested()) return unexpected(LocalIntelligenceError::timedOut());
  std::optional<MLXExclusive::Admission> admission = gate_->acquire(stop);
  if (!admission || stop.stop_requested()) return unexpected(LocalIntelligenceError::timedOut());
  std::lock_guard lock(lock_);
  if (!ensureLoaded()) {
    return unexpected(LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady));
  }
  auto answer = session_->generate(request, stop);
  armIdleUnload();
  return answer;
}

void LlamaTextModel::prewarm() const {
  if (availability() != LocalIntelligenceAvailability::available) return;
  // Loading takes the processors and the memory a running generation uses, so it waits its turn.
  std::optional<MLXExclusive::Admission> admission = gate_->acquire(std::stop_token());
  std::lock_guard lock(lock_);
  if (ensureLoaded()) armIdleUnload();
}

bool LlamaTextModel::isLoaded() const { return loaded_.load(); }

QString LlamaTextModel::loadFailure() const {
  std::lock_guard lock(lock_);
  return failure_;
}

bool LlamaTextModel::ensureLoaded() const {
  const std::optional<QString> file = settings_.installedModelFile();
  if (!file || file->isEmpty()) return false;
  if (session_) return true;
  const QString identity = llamatextmodel::fileIdentity(*file);
  if (identity == failedFile_) return false;
  auto loaded = LlamaSession::load(*file, settings_.threadCount);
  if (!loaded) {
    failedFile_ = identity;
    failure_ = loaded.error();
    LlamaLog::warn(failure_);
    return false;
  }
  failedFile_.clear();
  failure_.clear();
  session_ = std::move(loaded).value();
  loaded_ = true;
  return true;
}

void LlamaTextModel::armIdleUnload() const {
  idleEntry_.request_stop();
  idleEntry_ = std::stop_source();
  const unsigned long long use = ++uses_;
  idleTimer_.schedule(settings_.idleUnloadSeconds, idleEntry_.get_token(), [this, use] { unloadIfIdle(use); });
}

void LlamaTextModel::unloadIfIdle(unsigned long long use) const {
  std::lock_guard lock(lock_);
  if (use != uses_ || !session_) return;
  session_.reset();
  loaded_ = false;
  // The model's and the context's buffers are large enough to come back to the system by
  // themselves; what the allocator keeps of the smaller ones goes back too.
  malloc_trim(0);
}

}  // namespace pellumar
