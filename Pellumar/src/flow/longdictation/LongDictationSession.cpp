/*
 * Turns pauses into window jobs, decodes them one after another and joins the texts. pause()
 * queues a job and starts drain(), which launches one decode and is called again by its
 * continuation until the queue is empty or a close fails. finish() waits for that chain before it
 * decodes the tail. `draining_` marks the chain as running, and the flags are plain members
 * without a lock, so the calls belong on the object's own thread.
 */
#include "flow/longdictation/LongDictationSession.h"

#include <algorithm>

namespace pellumar::app {

namespace {

// Empty pieces are left out so that they add no second space: "a", "", "b" gives "a b".
QString joined(const QStringList& pieces) {
  QStringList kept;
  for (const QString& piece : pieces) {
    if (!piece.isEmpty()) kept.append(piece);
  }
  return kept.join(u' ');
}

template <typename T>
QFuture<T> ready(T value) {
  return QtFuture::makeReadyFuture(std::move(value));
}

}  // namespace

LongDictationSession::LongDictationSession(LongDictationSpec spec, PolishAhead polishAhead, double sampleRate)
    : spec_(std::move(spec)),
      polishAheadHook_(std::move(polishAhead)),
      plan_(sampleRate, spec_.windowSeconds, spec_.draftSeconds) {}

LongDictationSession::~LongDictationSession() { cancelPolishing(); }

void LongDictationSession::pause(long long boundary, const SamplesInRange& samples) {
  if (ended_ || failed_) return;
  const auto action = plan_.pause(boundary);
  if (!action) return;
  // Only the newest draft is worth decoding; closes keep their order.
  dropQueuedDrafts();
  // The samples are read during this call, since `samples` is only borrowed for its duration.
  jobs_.push_back(Job{action->kind == SpeechWindowPlan::Action::Kind::close, samples(action->range)});
  if (!draining_) {
    // Set before the queued call runs, so that further pauses in the meantime add jobs without
    // starting a second chain.
    draining_ = true;
    QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
  }
}

void LongDictationSession::dropQueuedDrafts() {
  jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](const Job& job) { return !job.isClose; }), jobs_.end());
}

void LongDictationSession::drain() {
  while (true) {
    if (failed_ || jobs_.empty()) return finishDraining();
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    if (!job.isClose && ended_) continue;
    if (job.isClose) closeInFlight_ = true;
    const bool isClose = job.isClose;
    spec_.decode(std::move(job.samples)).then(this, [this, isClose](const Expected<QString, EngineFailure>& decoded) {
      if (isClose) {
        closeInFlight_ = false;
        if (!decoded.hasValue()) {
          failed_ = true;
        } else {
          const QString text = decoded.value().trimmed();
          if (!text.isEmpty()) closed_.append(text);
          polishAhead(joined(closed_));
        }
      } else if (decoded.hasValue()) {
        // A failed draft only means nothing is polished ahead this time.
        polishAhead(joined(closed_ + QStringList{decoded.value().trimmed()}));
      }
      drain();
    });
    return;
  }
}

void LongDictationSession::finishDraining() {
  draining_ = false;
  // The list is emptied before the waiters are answered, so a waiter added meanwhile is neither
  // lost nor answered with this batch.
  auto waiters = std::exchange(drainWaiters_, {});
  for (auto& waiter : waiters) waiter->finish();
}

QFuture<void> LongDictationSession::whenDrained() {
  if (!draining_) return QtFuture::makeReadyFuture();
  auto waiter = std::make_shared<QPromise<void>>();
  waiter->start();
  drainWaiters_.push_back(waiter);
  return waiter->future();
}

QFuture<std::optional<QString>> LongDictationSession::finish(std::vector<float> tail) {
  ended_ = true;
  dropQueuedDrafts();
  cancelPolishing();
  // A close being decoded is in neither `jobs_` nor `closed_`, so its flag has to count too.
  const bool anyClose = closeInFlight_ || !closed_.empty() ||
                        std::any_of(jobs_.begin(), jobs_.end(), [](const Job& job) { return job.isClose; });
  if (!anyClose) return ready(std::optional<QString>());

  auto promise = std::make_shared<QPromise<std::optional<QString>>>();
  promise->start();
  auto result = promise->future();
  auto deliver = [promise](std::optional<QString> text) {
    promise->addResult(std::move(text));
    promise->finish();
  };
  whenDrained().then(this, [this, deliver, tail = std::move(tail)]() mutable {
    // Windows that decoded to blank text leave `closed_` empty; nothing is answered then and the
    // tail is not decoded.
    if (failed_ || closed_.isEmpty()) return deliver(std::nullopt);
    auto join = [deliver](const QStringList& pieces) {
      const QString text = joined(pieces);
      deliver(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    };
    if (tail.empty()) return join(closed_);
    spec_.decode(std::move(tail)).then(this, [this, deliver, join](const Expected<QString, EngineFailure>& decoded) {
      if (!decoded.hasValue()) return deliver(std::nullopt);
      join(closed_ + QStringList{decoded.value().trimmed()});
    });
  });
  return result;
}

void LongDictationSession::cancel() {
  ended_ = true;
  jobs_.clear();
  cancelPolishing();
}

void LongDictationSession::polishAhead(const QString& text) {
  if (ended_ || text.isEmpty() || !polishAheadHook_) return;
  // The earlier polishing is stopped first, so that just the newest text has a live token.
  cancelPolishing();
  polishing_.emplace();
  polishAheadHook_(text, polishing_->get_token());
}

void LongDictationSession::cancelPolishing() {
  if (polishing_) polishing_->request_stop();
  polishing_.reset();
}

}  // namespace pellumar::app
