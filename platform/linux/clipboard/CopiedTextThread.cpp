#include "clipboard/CopiedTextThread.h"

#include <QPromise>
#include <algorithm>
#include <ctime>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar::platform::clipboard {

std::int64_t monotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

int nextWaitMilliseconds(std::int64_t deadline) {
  const std::int64_t left = deadline - monotonicMilliseconds();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, stopCheckMilliseconds));
}

namespace {

class QueuedCopiedTextReader final : public CopiedTextReader {
 public:
  explicit QueuedCopiedTextReader(BlockingCopiedTextRead read) : read_(std::move(read)) {}
  // The read under way gives up at its next look at the token; the ones still queued answer at once.
  ~QueuedCopiedTextReader() override {
    stop_.request_stop();
    queue_.reset();
  }

  QFuture<CopiedText> read(std::set<QString> privateTypes) override {
    auto promise = std::make_shared<QPromise<CopiedText>>();
    QFuture<CopiedText> future = promise->future();
    promise->start();
    queue_->post([read = read_, stop = stop_.get_token(), promise, privateTypes = std::move(privateTypes)] {
      CopiedText copied;
      if (!stop.stop_requested())
        copied = read(privateTypes, monotonicMilliseconds() + CopiedTextReader::deadlineMilliseconds, stop);
      promise->addResult(copied);
      promise->finish();
    });
    return future;
  }

 private:
  BlockingCopiedTextRead read_;
  std::stop_source stop_;
  std::unique_ptr<SerialDispatchQueue> queue_ =
      std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.clipboardRead"));
};

}  // namespace

std::unique_ptr<CopiedTextReader> readOnThreadOfItsOwn(BlockingCopiedTextRead read) {
  return std::make_unique<QueuedCopiedTextReader>(std::move(read));
}

}  // namespace pellumar::platform::clipboard
