#pragma once

#include <QPromise>
#include <deque>
#include <memory>
#include <optional>

#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"

namespace pellumar::testing {

// Reads a FakePasteboard's copy as the desktop's readers judge one: its types first (a private
// copy stays unread), then its text under the cap. Each read answers at once, or, held, waits
// until the test answers it, as a real read waits for an owner slow to hand its copy over; what
// it answers is the copy there was when it started, the one that owner was asked for. A whole
// copy is read the same way, from the clipboard or from the primary selection given beside it.
class FakeCopiedTextReader final : public platform::CopiedTextReader {
 public:
  explicit FakeCopiedTextReader(const FakePasteboard& pasteboard, const FakePasteboard* primarySelection = nullptr)
      : pasteboard_(pasteboard), primarySelection_(primarySelection) {}

  QFuture<platform::CopiedText> read(std::set<QString> privateTypes) override;
  // The primary selection with none given beside the clipboard is unavailable.
  QFuture<platform::WholeCopy> readWhole(platform::CopySelection selection) override;

  // What the reads of a whole copy started from now on answer instead of the copy (an owner that
  // does not answer, a copy past the bound, a desktop with no such read); none: the copy again.
  void answerWholeReadsAs(std::optional<platform::WholeCopy::Kind> kind) { wholeKind_ = kind; }
  void holdWholeReads() { holdingWhole_ = true; }
  int wholeReads() const { return wholeReads_; }
  int heldWholeReads() const { return static_cast<int>(heldWhole_.size()); }
  // Answers the oldest held read of a whole copy.
  void answerOldestWhole();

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
  struct HeldWhole {
    platform::WholeCopy copy;
    std::shared_ptr<QPromise<platform::WholeCopy>> promise;
  };
  platform::CopiedText copied(const std::set<QString>& privateTypes) const;
  platform::WholeCopy whole(platform::CopySelection selection) const;

  const FakePasteboard& pasteboard_;
  const FakePasteboard* primarySelection_;
  bool holding_ = false;
  int reads_ = 0;
  std::deque<Held> held_;
  std::optional<platform::WholeCopy::Kind> wholeKind_;
  bool holdingWhole_ = false;
  int wholeReads_ = 0;
  std::deque<HeldWhole> heldWhole_;
};

}  // namespace pellumar::testing
