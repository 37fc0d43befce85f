#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "flow/trigger/GlobalHotKey.h"
#include "flow/trigger/GlobalShortcuts.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/core/trigger/HotKeyConfiguration.h"
#include "pellumar/core/trigger/MouseTrigger.h"
#include "screens/shortcuts/ShortcutTileMetrics.h"

namespace pellumar::app {

// How the hold key reaches this application where the desktop lets it watch no keys (Wayland).
enum class DesktopHoldRoute {
  // Nothing brings it: hold to dictate stays off.
  none,
  // The desktop's own shortcut (its GlobalShortcuts portal) is the hold key: the switch works.
  desktopShortcut,
  // The desktop's configuration runs our start and stop commands (sway's bindsym pair); the
  // switch stays off, as the desktop does the holding.
  desktopBinding,
};

// What the Shortcuts screen shows and does: the four shortcuts, the hold key and the mouse
// button, and the capture of a new one by pressing it. At most one capture runs at a time; while
// it runs the application's live shortcuts, hold key and mouse button are suspended (the
// delegate's `shortcutCaptureChanged`, once at the start and once at the end), so that pressing
// the current combination does not start a dictation. A refused input leaves the old trigger in
// force and says why in `shortcutError`. Main thread only.
class ShortcutSettingsModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString dictationShortcut READ dictationShortcut NOTIFY changed)
  Q_PROPERTY(QString pasteLastShortcut READ pasteLastShortcut NOTIFY changed)
  Q_PROPERTY(QString editSelectionShortcut READ editSelectionShortcut NOTIFY changed)
  Q_PROPERTY(QString nextLanguageShortcut READ nextLanguageShortcut NOTIFY changed)
  // "dictation", "pasteLast", "editSelection", "nextLanguage", or empty while no shortcut is captured.
  Q_PROPERTY(QString shortcutTarget READ shortcutTargetName NOTIFY changed)
  Q_PROPERTY(bool isCapturingHoldKey READ isCapturingHoldKey NOTIFY changed)
  Q_PROPERTY(bool isCapturingMouseButton READ isCapturingMouseButton NOTIFY changed)
  Q_PROPERTY(bool isCapturingAnyShortcut READ isCapturingAnyShortcut NOTIFY changed)
  Q_PROPERTY(bool holdToDictateEnabled READ holdToDictateEnabled NOTIFY changed)
  Q_PROPERTY(QString holdKey READ holdKeyName NOTIFY changed)
  Q_PROPERTY(QString holdKeyDescription READ holdKeyDescription NOTIFY changed)
  Q_PROPERTY(bool mouseTriggerEnabled READ mouseTriggerEnabled NOTIFY changed)
  Q_PROPERTY(QString mouseButton READ mouseButtonName NOTIFY changed)
  Q_PROPERTY(QString shortcutError READ shortcutError NOTIFY changed)
  Q_PROPERTY(bool accessibilityAllowed READ accessibilityAllowed NOTIFY changed)
  Q_PROPERTY(bool holdKeyNeedsAccessibility READ holdKeyNeedsAccessibility NOTIFY changed)
  Q_PROPERTY(QString shownError READ shownError NOTIFY changed)
  // False where the desktop lets no application watch keys and buttons (Wayland): the hold key
  // and the mouse button stay off and say so in `inputWatchMessage`.
  Q_PROPERTY(bool inputWatchAvailable READ inputWatchAvailable NOTIFY changed)
  Q_PROPERTY(QString inputWatchMessage READ inputWatchMessage NOTIFY changed)
  // Whether the hold to dictate switch can be turned on: the key is watched, or the desktop's own
  // shortcut stands in for it.
  Q_PROPERTY(bool holdKeyAvailable READ holdKeyAvailable NOTIFY changed)
  // How to start a dictation from the desktop's own shortcut settings; null where the
  // application's own shortcuts work.
  Q_PROPERTY(QObject* desktopGuidance READ desktopGuidance NOTIFY changed)
  Q_PROPERTY(QString accessibilityBannerText READ accessibilityBannerText NOTIFY changed)

 public:
  static inline const QString missingModifierMessage = QStringLiteral("Include Ctrl, Alt, Shift or Super.");
  static inline const QString unsupportedKeyMessage =
      QStringLiteral("That key is not supported. Try another combination.");
  static inline const QString unsupportedHoldKeyMessage =
      QStringLiteral("Use a left or right Super, Alt, Ctrl or Shift key.");
  static inline const QString mouseTimeoutMessage = QStringLiteral(
      "No middle or side button press arrived. If your mouse has its own app, set the button to Middle, Back or "
      "Forward there.");
  static inline const QString holdNeedsAccessibilityMessage =
      QStringLiteral("Hold to dictate needs Accessibility permission to detect the key outside Pellumar.");
  static inline const QString mouseNeedsAccessibilityMessage =
      QStringLiteral("The mouse button needs Accessibility permission to work outside Pellumar.");
  static inline const QString inputWatchUnavailableMessage = QStringLiteral(
      "This desktop does not let an application watch keys or mouse buttons, so hold to dictate and the mouse button "
      "stay off. Start a dictation with a shortcut instead.");
  static inline const QString holdShortcutMessage = QStringLiteral(
      "Hold to dictate uses your desktop's shortcut \"Hold to dictate\": hold its keys to dictate, tap them to lock. "
      "The desktop's keyboard settings change the keys; the mouse button stays off on this desktop.");
  static inline const QString holdBindingMessage = QStringLiteral(
      "sway holds the key here: add these lines to ~/.config/sway/config and reload sway (Super+Shift+C), then hold "
      "%1 to dictate. The mouse button stays off on this desktop.");
  static constexpr quint32 escapeKeyCode = 53;
  static constexpr int mouseCaptureTimeoutMs = 10000;

  struct Delegate {
    // Registers and saves a shortcut, or says why it can't be used; nothing only when no one
    // answers (an unset hook), which refuses the shortcut.
    RequiredHook<std::optional<Status<HotKeyError>>(ShortcutKind, const HotKeyConfiguration&)> applyShortcut{
        "ShortcutSettingsModel.Delegate.applyShortcut"};
    RequiredHook<void(bool enabled, HoldKeyChoice key)> applyHoldToDictate{"ShortcutSettingsModel.Delegate.applyHoldToDictate"};
    RequiredHook<void(bool enabled, MouseTrigger trigger)> applyMouseTrigger{
        "ShortcutSettingsModel.Delegate.applyMouseTrigger"};
    RequiredHook<void(bool capturing)> shortcutCaptureChanged{"ShortcutSettingsModel.Delegate.shortcutCaptureChanged"};
    // Whether input in other applications can be watched (the hold key and mouse button need it).
    RequiredHook<bool()> isAccessibilityAllowed{"ShortcutSettingsModel.Delegate.isAccessibilityAllowed"};
    // The request the Permissions page makes for the same access. Answers how to allow it where
    // the request could open nothing (no settings panel, no question from the desktop), else empty.
    RequiredHook<QString()> requestAccessibilityAccess{"ShortcutSettingsModel.Delegate.requestAccessibilityAccess"};
    // Runs the work after the delay on the main thread (a single-shot timer; tests run it by hand).
    RequiredHook<void(int delayMs, std::function<void()> work)> schedule{"ShortcutSettingsModel.Delegate.schedule"};
  };

  struct Initial {
    HotKeyConfiguration dictation = HotKeyConfiguration::dictationDefault();
    HotKeyConfiguration pasteLast = HotKeyConfiguration::pasteLastDefault();
    HotKeyConfiguration editSelection = HotKeyConfiguration::editSelectionDefault();
    HotKeyConfiguration nextLanguage = HotKeyConfiguration::nextLanguageDefault();
    bool holdToDictateEnabled = false;
    HoldKeyChoice holdKey = HoldKeyChoices::defaultChoice;
    bool mouseTriggerEnabled = false;
    MouseTrigger mouseTrigger = MouseTrigger::defaultTrigger();
    // Whether the desktop lets this application see keys and buttons meant for other windows.
    // The assembly says it for the session it runs in.
    bool desktopLetsWatchInput = true;
  };

  ShortcutSettingsModel(Initial initial, Delegate delegate, QObject* parent = nullptr);
  ~ShortcutSettingsModel() override;

  static std::optional<ShortcutKind> kindNamed(const QString& name);
  static QString nameOf(ShortcutKind kind);

  const HotKeyConfiguration& shortcut(ShortcutKind kind) const;
  std::optional<ShortcutKind> shortcutTarget() const { return shortcutTarget_; }
  HoldKeyChoice holdKey() const { return holdKey_; }
  MouseTrigger mouseTrigger() const { return mouseTrigger_; }

  QString dictationShortcut() const { return shortcut(ShortcutKind::dictation).displayName(); }
  QString pasteLastShortcut() const { return shortcut(ShortcutKind::pasteLast).displayName(); }
  QString editSelectionShortcut() const { return shortcut(ShortcutKind::editSelection).displayName(); }
  QString nextLanguageShortcut() const { return shortcut(ShortcutKind::nextLanguage).displayName(); }
  QString shortcutTargetName() const { return shortcutTarget_ ? nameOf(*shortcutTarget_) : QString(); }
  bool isCapturingHoldKey() const { return capturingHoldKey_; }
  bool isCapturingMouseButton() const { return capturingMouseButton_; }
  bool isCapturingAnyShortcut() const { return shortcutTarget_ || capturingHoldKey_ || capturingMouseButton_; }
  bool holdToDictateEnabled() const { return holdToDictateEnabled_ && holdKeyAvailable(); }
  QString holdKeyName() const { return HoldKeyChoices::displayName(holdKey_); }
  QString holdKeyDescription() const;
  bool mouseTriggerEnabled() const { return mouseTriggerEnabled_ && desktopLetsWatchInput_; }
  bool inputWatchAvailable() const { return desktopLetsWatchInput_; }
  bool holdKeyAvailable() const { return desktopLetsWatchInput_ || holdRoute_ == DesktopHoldRoute::desktopShortcut; }
  QString inputWatchMessage() const;
  DesktopHoldRoute desktopHoldRoute() const { return holdRoute_; }
  // Where the desktop watches the keys: how the hold key comes to us (found at run time: the
  // portal answers later).
  void setDesktopHoldRoute(DesktopHoldRoute route);
  QObject* desktopGuidance() const { return desktopGuidance_; }
  // Whether the desktop lets this application watch input (normally fixed at the start).
  void setDesktopLetsWatchInput(bool lets);
  // The guidance the screens show (it outlives the model), or null.
  void setDesktopGuidance(QObject* guidance);
  QString mouseButtonName() const { return mouseTrigger_.displayName(); }
  QString shortcutError() const { return shortcutError_.value_or(QString()); }
  bool accessibilityAllowed() const { return delegate_.isAccessibilityAllowed(); }
  // Hold to dictate is on without Accessibility: the first-run tiles show the Accessibility banner.
  bool holdKeyNeedsAccessibility() const {
    return desktopLetsWatchInput_ && holdToDictateEnabled() && !accessibilityAllowed();
  }
  // The error the screens show under the shortcuts. A refusal for want of Accessibility is left
  // out: while a trigger lacks it, the Accessibility banner of the tiles or of the activation
  // key card says so with its Allow Access, and once allowed the refusal is no longer true.
  QString shownError() const;
  // Whether the first run's shortcut step may go on: no capture runs and no error is shown (a
  // refusal for want of Accessibility, left to the banner, holds nothing up).
  bool isSettled() const { return !isCapturingAnyShortcut() && shownError().isEmpty(); }

  // The capture operations. A begin does nothing while any capture runs.
  void beginShortcutCapture(ShortcutKind target);
  Q_INVOKABLE void beginShortcutCapture(const QString& target);
  Q_INVOKABLE void beginHoldKeyCapture();
  Q_INVOKABLE void beginMouseButtonCapture();
  // Ends whatever capture runs; harmless when none does. Never clears the error text.
  Q_INVOKABLE void cancelShortcutCapture();
  // What a tile's keys and its Change/Cancel button do: cancel its own capture, or begin one.
  Q_INVOKABLE void toggleCapture(const QString& target);
  Q_INVOKABLE void toggleHoldKeyCapture();

  void apply(const HotKeyConfiguration& configuration, ShortcutKind target);
  // The tile's Default button: the built-in shortcut of the target.
  Q_INVOKABLE void resetShortcut(const QString& target);
  // The hold tile's Default button: stops any capture and restores the default hold key.
  Q_INVOKABLE void resetHoldKey();

  void setHoldKey(HoldKeyChoice key);
  Q_INVOKABLE void setHoldToDictateEnabled(bool enabled);
  void setMouseTrigger(MouseTrigger trigger);
  Q_INVOKABLE void setMouseTriggerEnabled(bool enabled);
  Q_INVOKABLE void requestAccessibilityAccess();
  // The Accessibility banner's text: what it is for, and, once Allow Access could open nothing,
  // what to do instead, so that the press is never without an answer.
  QString accessibilityBannerText() const;
  const QString& accessibilityHint() const { return accessibilityHint_; }
  // The shortcut wiring reports a shortcut that failed to resume after a capture.
  void setShortcutError(const QString& message);

  // The input a running capture reads, in the virtual key codes and event flags of the stored
  // shortcuts. Answers whether the input was taken (the window does not see it then).
  // A key other than a modifier went down; `keyCode` is nothing for a key no shortcut can use.
  bool keyPressed(std::optional<quint32> keyCode, quint64 flags, bool isRepeat);
  // A modifier key went down or up; `flags` are those held after the change.
  bool modifiersChanged(quint32 keyCode, quint64 flags);
  // A button other than left or right went down, counted as MouseTrigger counts.
  bool mouseButtonPressed(int buttonNumber);

  // The metrics of the screen's tile grid: "keyboard" or "setup" tiles, measured with the
  // system font. Answers keySize, tileHeight and headerHeight.
  Q_INVOKABLE QVariantMap tileMetrics(const QString& tiles, double rowWidth, bool compact, double maximumTileHeight) const;
  Q_INVOKABLE static QStringList keys(const QString& combo) { return ShortcutTileMetrics::keys(combo); }

  // The headers and texts the metrics see, in their order, for the screen and the tests.
  std::vector<ShortcutTileMetrics::Header> tileHeaders(const QString& tiles) const;
  QStringList tileCombos(const QString& tiles) const;

 signals:
  void changed();

 private:
  bool beginCapture(const std::function<void()>& setFlag);
  void endCaptureWithError(const QString& message);
  void setError(std::optional<QString> message);
  // Asks for Accessibility and keeps the answer for the banner.
  void askForAccessibility();

  Delegate delegate_;
  QString accessibilityHint_;
  HotKeyConfiguration shortcuts_[4];
  std::optional<ShortcutKind> shortcutTarget_;
  bool capturingHoldKey_ = false;
  bool capturingMouseButton_ = false;
  bool holdToDictateEnabled_ = false;
  HoldKeyChoice holdKey_ = HoldKeyChoices::defaultChoice;
  bool mouseTriggerEnabled_ = false;
  MouseTrigger mouseTrigger_;
  bool desktopLetsWatchInput_ = true;
  DesktopHoldRoute holdRoute_ = DesktopHoldRoute::none;
  QObject* desktopGuidance_ = nullptr;
  std::optional<QString> shortcutError_;
  // Each capture's time-out checks that it still belongs to the capture that scheduled it.
  quint64 captureGeneration_ = 0;
};

}  // namespace pellumar::app
