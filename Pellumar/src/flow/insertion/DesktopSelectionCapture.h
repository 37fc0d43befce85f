#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "pellumar/core/insertion/SelectionCapture.h"
#include "pellumar/platform/accessibility/FocusedFieldReader.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/KeyboardLayout.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar {
class SerialDispatchQueue;
}

namespace pellumar::app {

// The selected text of the field in front, for editing a selection by voice: what the
// accessibility bus tells of the focused field, and when it tells no selection, what the copy
// key puts on the clipboard, with the user's clipboard put back afterwards. The reading and the
// waits run on a thread of their own; the clipboard is touched only on the main thread, where
// the object lives.
class DesktopSelectionCapture final : public QObject {
 public:
  struct Services {
    platform::FocusedFieldReader& fields;
    platform::Pasteboard& pasteboard;
    // Reads the user's copy and the one the copy key made off the main thread: their owner is
    // another application, which may be slow to hand them over.
    platform::CopiedTextReader& copies;
    // A keyboard of its own: the inserter's is kept by its typing thread.
    platform::KeyboardSynth& keyboard;
    platform::KeyboardLayout& layout;
    platform::TargetWindow& windows;
  };

  explicit DesktopSelectionCapture(Services services, QObject* parent = nullptr);
  ~DesktopSelectionCapture() override;

  // `done` runs later on the main thread with the selection, empty when there is none or
  // nothing could be read; not at all once the capture is destroyed.
  void capture(std::function<void(QString)> done);

 private:
  SelectionCaptureServices captureServices(std::stop_token stopping);
  // The clipboard's whole copy, read through the reader and awaited on the capture's thread; on
  // the main thread where this desktop gives no other way. None when it could not be read, or
  // changed twice while it was.
  std::optional<TextInserter::PasteboardSnapshot> readClipboard(std::stop_token stopping);
  bool postCopyKey();

  Services services_;
  std::stop_source stopping_;
  std::unique_ptr<SerialDispatchQueue> queue_;
};

}  // namespace pellumar::app
