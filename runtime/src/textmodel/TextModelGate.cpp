#include "pellumar/runtime/textmodel/TextModelGate.h"

namespace pellumar {

TextModelGate::Pass::~Pass() {
  if (gate_) gate_->leave();
}

std::optional<TextModelGate::Pass> TextModelGate::enter(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  if (!opened_.wait(lock, stop, [this] { return !taken_; })) return std::nullopt;
  taken_ = true;
  return Pass(*this);
}

void TextModelGate::leave() {
  {
    std::lock_guard lock(mutex_);
    taken_ = false;
  }
  // All of them: a waiter woken just as its own stop comes would leave without passing the wake on.
  opened_.notify_all();
}

}  // namespace pellumar
