/*
 * Runs blocking clipboard reads one after another on a serial queue and hands each answer back
 * through a future. When a read's turn comes, its deadline is set on the monotonic clock and it is
 * called with that deadline and a stop token. Destroying the reader requests the stop that running
 * and queued reads look at.
 */
#include "clipboard/CopiedTextThread.h"

#include <QPromise>
#include <algorithm>
#include <ctime>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar::platform::clipboard {

// Setting the system's wall clock does not move this one, so a deadline stays true. Fractions are
// cut off: 2 s and 345,678,901 ns give 2345.
std::int64_t monotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// With 120 ms left the wait is 50, with 20 left it is 20, and after the deadline it is 0. Clamping
// before the cast keeps the value within an int.
int nextWaitMilliseconds(std::int64_t deadline) {
  const std::int64_t left = deadline - monotonicMilliseconds();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, stopCheckMilliseconds));
}

namespace {

class QueuedCopiedTextReader final : public CopiedTextReader {
 public:
  QueuedCopiedTextReader(BlockingCopiedTextRead read, BlockingWholeCopyRead readWhole)
      : read_(std::move(read)), readWhole_(std::move(readWhole)) {}
  // The read under way gives up at its next look at the token; the ones still queued answer at once.
  ~QueuedCopiedTextReader() override {
    // The stop is requested before the queue is let go, so that work still on it finds the token
    // already set.
    stop_.request_stop();
    queue_.reset();
  }

  QFuture<CopiedText> read(std::set<QString> privateTypes) override {
    return queued<CopiedText>(CopiedTextReader::deadlineMilliseconds,
                              [read = read_, privateTypes = std::move(privateTypes)](std::int64_t deadline, std::stop_token stop) {
                                return read(privateTypes, deadline, std::move(stop));
                              });
  }

  QFuture<WholeCopy> readWhole(CopySelection selection) override {
    // Calling an empty std::function would throw, so a missing backend is answered here, without
    // using the queue.
    if (!readWhole_) return QtFuture::makeReadyFuture(WholeCopy{WholeCopy::Kind::unavailable, {}});
    return queued<WholeCopy>(CopiedTextReader::wholeCopyDeadlineMilliseconds,
                             [read = readWhole_, selection](std::int64_t deadline, std::stop_token stop) {
                               return read(selection, deadline, std::move(stop));
                             });
  }

 private:
  // Runs `read` in its turn on the queue, with the whole deadline from when it starts; one whose
  // reader was let go before its turn answers at once with nothing read.
  template <typename T>
  QFuture<T> queued(int deadlineMilliseconds, std::function<T(std::int64_t deadline, std::stop_token stop)> read) {
    // QPromise can be moved but not copied; the shared pointer lets the posted work be copied and
    // still fulfil the one promise.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    // The work holds its own copies of the read and the token and does not reach back into the
    // reader.
    queue_->post([read = std::move(read), stop = stop_.get_token(), promise, deadlineMilliseconds] {
      T answer;
      if (!stop.stop_requested()) answer = read(monotonicMilliseconds() + deadlineMilliseconds, stop);
      promise->addResult(answer);
      // Reached for a skipped read too, so whoever waits on the future is not left hanging.
      promise->finish();
    });
    return future;
  }

  BlockingCopiedTextRead read_;
  BlockingWholeCopyRead readWhole_;
  std::stop_source stop_;
  std::unique_ptr<SerialDispatchQueue> queue_ =
      std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.clipboardRead"));
};

}  // namespace

std::unique_ptr<CopiedTextReader> readOnThreadOfItsOwn(BlockingCopiedTextRead read, BlockingWholeCopyRead readWhole) {
  return std::make_unique<QueuedCopiedTextReader>(std::move(read), std::move(readWhole));
}

}  // namespace pellumar::platform::clipboard
