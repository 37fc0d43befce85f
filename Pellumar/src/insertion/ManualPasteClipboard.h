#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/runtime/insertion/TargetFocus.h"
#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar::app {

// Leaves a dictation on the clipboard for the user to paste by hand, marked so that clipboard
// histories and the spelling watcher leave it out. The user's own copy is kept and put back once
// the user has had time to paste, unless somebody copied meanwhile (the newer copy wins) or a
// later dictation took the clipboard over; so a fallback never costs the user their clipboard.
class ManualPasteClipboard {
 public:
  static constexpr int userCopyReturnMilliseconds = 60'000;

  ManualPasteClipboard(platform::Pasteboard& pasteboard, TargetFocus::Clock clock);

  // `keepUsersCopy` follows the restore setting: off, the user's copy is simply replaced.
  void leave(const QString& text, bool keepUsersCopy);
  bool holdsUsersCopy() const { return pending_ != nullptr; }

 private:
  struct Pending {
    TextInserter::PasteboardSnapshot snapshot;
    qint64 changeCount = 0;
  };

  platform::Pasteboard& pasteboard_;
  TargetFocus::Clock clock_;
  std::shared_ptr<Pending> pending_;
};

}  // namespace pellumar::app
