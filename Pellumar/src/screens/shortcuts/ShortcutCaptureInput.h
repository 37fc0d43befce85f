#pragma once

#include <QObject>
#include <memory>

#include "pellumar/platform/input/EventTap.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"

class QKeyEvent;

namespace pellumar::app {

// Feeds a running capture of the model: the key presses of the application's own windows (the
// settings window has the focus while the user presses the new keys), taken from the windows
// while a shortcut is captured, and for a mouse-button capture the raw button presses of the
// whole desktop through an event tap. Installed only while a capture runs. Main thread.
class ShortcutCaptureInput final : public QObject {
 public:
  ShortcutCaptureInput(ShortcutSettingsModel& model, std::shared_ptr<platform::EventTapService> taps,
                       QObject* parent = nullptr);
  ~ShortcutCaptureInput() override;

  // The event flags of a key event: the held Ctrl, Alt, Shift and Super, and for a modifier key
  // of its own the device bit of its side while it is down.
  static quint64 flagsOf(const QKeyEvent& event, std::optional<quint32> keyCode);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();
  bool handleKey(const QKeyEvent& event);

  ShortcutSettingsModel& model_;
  std::shared_ptr<platform::EventTapService> taps_;
  std::shared_ptr<platform::EventTap> mouseTap_;
  bool filtering_ = false;
};

}  // namespace pellumar::app
