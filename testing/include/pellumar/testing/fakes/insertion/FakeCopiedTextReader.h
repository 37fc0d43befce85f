#pragma once

#include <QPromise>
#include <deque>
#include <memory>

#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"

namespace pellumar::testing {

// Reads a FakePasteboard's copy as the desktop's readers judge one: its types first (a private
// copy stays unread), then its text under the cap. Each read answers at once, or, held, waits
// until the test answers it, as a real read waits for an owner slow to hand its copy over; what
// it answers is the copy there was when it started, the one that owner was asked for.
class FakeCopiedTextReader final : public platform::CopiedTextReader {
 public:
  explicit FakeCopiedTextReader(const FakePasteboard& pasteboard) : pasteboard_(pasteboard) {}

  QFuture<platform::CopiedText> read(std::set<QString> privateTypes) override;
  QFuture<platform::WholeCopy> readWhole(platform::CopySelection) override {
    return QtFuture::makeReadyFuture(platform::WholeCopy{platform::WholeCopy::Kind::unavailable, {}});
  }

  void holdReads() { holding_ = true; }
  // The reads started so far, and those held unanswered.
  int reads() const { return reads_; }
  int heldReads() const { return static_cast<int>(held_.size()); }
  // Answers the oldest held read.
  void answerOldest();

 private:
  struct Held {
    platform::CopiedText copied;
    std::shared_ptr<QPromise<platform::CopiedText>> promise;
  };
  platform::CopiedText copied(const std::set<QString>& privateTypes) const;

  const FakePasteboard& pasteboard_;
  bool holding_ = false;
  int reads_ = 0;
  std::deque<Held> held_;
};

}  // namespace pellumar::testing
