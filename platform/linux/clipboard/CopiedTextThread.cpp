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
  QueuedCopiedTextReader(BlockingCopiedTextRead read, BlockingWholeCopyRead readWhole)
      : read_(std::move(read)), readWhole_(std::move(readWhole)) {}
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

  QFuture<WholeCopy> readWhole(CopySelection selection) override {
    if (!readWhole_) return QtFuture::makeReadyFuture(WholeCopy{WholeCopy::Kind::unavailable, {}});
    auto promise = std::make_shared<QPromise<WholeCopy>>();
    QFuture<WholeCopy> future = promise->future();
    promise->start();
    queue_->post([read = readWhole_, stop = stop_.get_token(), promise, selection] {
      WholeCopy copy;
      if (!stop.stop_requested())
        copy = read(selection, monotonicMilliseconds() + CopiedTextReader::wholeCopyDeadlineMilliseconds, stop);
      promise->addResult(copy);
      promise->finish();
    });
    return future;
  }

 private:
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
