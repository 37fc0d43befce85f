#pragma once

#include <QFuture>
#include <memory>
#include <mutex>
#include <optional>

namespace pellumar::testing {

// Tells whether a download let go of the progress sink it was given before or after its future
// finished. Capture `token()` in the sink; hand the future to `watch` as soon as it is made. An
// owner that waits for the future and then goes needs the sink gone by the time it finishes.
class SinkRelease {
 public:
  struct Token {
    explicit Token(std::shared_ptr<SinkRelease> watch) : watch_(std::move(watch)) {}
    ~Token() { watch_->released(); }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

   private:
    std::shared_ptr<SinkRelease> watch_;
  };

  static std::shared_ptr<SinkRelease> make() { return std::make_shared<SinkRelease>(); }

  // One token for one sink: the sink and its copies share it, and it ends with the last of them.
  static std::shared_ptr<Token> token(const std::shared_ptr<SinkRelease>& watch) { return std::make_shared<Token>(watch); }

  template <typename T>
  void watch(const QFuture<T>& future) {
    std::lock_guard guard(lock_);
    future_ = QFuture<void>(future);
  }

  // Empty until the sink is gone; then whether the future had already finished at that moment.
  std::optional<bool> finishedBeforeRelease() const {
    std::lock_guard guard(lock_);
    return finishedBeforeRelease_;
  }
  // Whether the future was handed in before the sink went (the check means nothing otherwise).
  bool watchedInTime() const {
    std::lock_guard guard(lock_);
    return watchedInTime_;
  }

 private:
  void released() {
    std::lock_guard guard(lock_);
    watchedInTime_ = future_.has_value();
    finishedBeforeRelease_ = future_ && future_->isFinished();
  }

  mutable std::mutex lock_;
  std::optional<QFuture<void>> future_;
  std::optional<bool> finishedBeforeRelease_;
  bool watchedInTime_ = false;
};

}  // namespace pellumar::testing
