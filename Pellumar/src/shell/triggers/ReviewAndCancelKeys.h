#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/dictation/DictationPhase.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/input/GlobalHotKeys.h"

namespace pellumar::app {

// The keys that act on a running dictation whichever application has the focus: while it
// listens, Escape cancels it; while its transcript waits for review, Return inserts it and Escape
// drops it. The keys are watched only in those two phases; in every other phase nothing watches
// the keyboard. For exactly those phases the keys that act are also taken (grabbed as shortcuts
// without modifiers), so that the application in front never gets them: a Return that confirms
// the review must not also run a terminal's command line. While one of this application's own
// windows has the focus nothing is taken, and a key that can't be taken is still watched.
class ReviewAndCancelKeys final : public QObject {
 public:
  static constexpr quint32 escapeKeyCode = 53;
  static constexpr quint32 returnKeyCode = 36;

  struct Actions {
    RequiredHook<void()> cancelDictation{"ReviewAndCancelKeys::Actions.cancelDictation"};
    RequiredHook<void()> confirmReview{"ReviewAndCancelKeys::Actions.confirmReview"};
    RequiredHook<void()> discardReview{"ReviewAndCancelKeys::Actions.discardReview"};
    // Where Escape can't be watched (Wayland), the line under the listening display says how
    // else to cancel; it leaves a hint already shown alone.
    RequiredHook<void(const QString&)> showCancelHint{"ReviewAndCancelKeys::Actions.showCancelHint"};
  };

  // Short enough for the listening line of the narrowest capsule, which cuts a longer one.
  static inline const QString commandCancelHint = QStringLiteral("Cancel: your pellumar cancel shortcut");
  static inline const QString desktopShortcutCancelHint =
      QStringLiteral("Cancel: your \"Cancel a dictation\" keys");

  // Without `grabs` the keys are only watched.
  ReviewAndCancelKeys(std::shared_ptr<platform::EventTapService> taps, std::shared_ptr<platform::GlobalHotKeys> grabs,
                      Actions actions, QObject* parent = nullptr);
  ~ReviewAndCancelKeys() override;

  // Follows the phase: installs the watch for listening or reviewing, removes it otherwise.
  void phaseChanged(const DictationPhase& to);
  bool isWatching() const { return tap_ != nullptr; }
  // Whether the watch sees keys now: its tap is switched on asynchronously, on the event-tap thread.
  bool isListening() const { return tap_ && tap_->isEnabled(); }
  // Whether one of this application's windows has the keyboard focus: its keys are its own then.
  void setOwnWindowFocused(bool focused);
  bool isTaking() const { return !taken_.empty(); }
  // The desktop's own cancel shortcut (its GlobalShortcuts portal) was pressed: what Escape does
  // in the phase now, whether or not the keys could be watched.
  void desktopCancelPressed();
  // Whether the desktop bound that shortcut: the hint names it instead of the command.
  void setDesktopCancelShortcut(bool bound) { desktopCancelShortcut_ = bound; }

 private:
  enum class Watch { none, cancel, review };
  void watch(Watch watch);
  void keyPressed(quint32 keyCode, quint64 generation);
  void updateTakenKeys();
  void releaseTakenKeys();

  std::shared_ptr<platform::EventTapService> taps_;
  std::shared_ptr<platform::GlobalHotKeys> grabs_;
  std::optional<platform::GlobalHotKeys::Token> grabHandler_;
  std::vector<platform::GlobalHotKeys::Token> taken_;
  bool ownWindowFocused_ = false;
  Actions actions_;
  std::shared_ptr<platform::EventTap> tap_;
  Watch watching_ = Watch::none;
  // The phase's keys, watched or not.
  Watch wanted_ = Watch::none;
  bool desktopCancelShortcut_ = false;
  // A key delivered for a watch that has since been removed or replaced acts no more.
  quint64 generation_ = 0;
};

}  // namespace pellumar::app
