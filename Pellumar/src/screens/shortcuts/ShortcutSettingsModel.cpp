/*
 * Keeps the shortcuts, the hold key and the mouse button, and runs the captures that replace them.
 * beginCapture sets one of three capture states, keyPressed, modifiersChanged and
 * mouseButtonPressed judge the input, and cancelShortcutCapture clears the state on success as
 * well as on failure. New values go out through the delegate, which can refuse only a shortcut.
 * Listeners have a single changed signal and read the state again on each one, so fields must be
 * set before it is emitted.
 */
#include "screens/shortcuts/ShortcutSettingsModel.h"

#include "screens/shortcuts/DesktopHoldBinding.h"

namespace pellumar::app {

// The order of the four shortcuts must match the numeric values of ShortcutKind, which index the
// array in shortcut() and apply().
ShortcutSettingsModel::ShortcutSettingsModel(Initial initial, Delegate delegate, QObject* parent)
    : QObject(parent),
      delegate_(std::move(delegate)),
      shortcuts_{initial.dictation, initial.pasteLast, initial.editSelection, initial.nextLanguage},
      holdToDictateEnabled_(initial.holdToDictateEnabled),
      holdKey_(initial.holdKey),
      mouseTriggerEnabled_(initial.mouseTriggerEnabled),
      mouseTrigger_(initial.mouseTrigger),
      desktopLetsWatchInput_(initial.desktopLetsWatchInput) {}

void ShortcutSettingsModel::setDesktopLetsWatchInput(bool lets) {
  if (lets == desktopLetsWatchInput_) return;
  // The saved switches are left alone. Their getters combine them with this flag, so they read as
  // off now and return if watching becomes possible.
  desktopLetsWatchInput_ = lets;
  emit changed();
}

void ShortcutSettingsModel::setDesktopHoldRoute(DesktopHoldRoute route) {
  if (route == holdRoute_) return;
  holdRoute_ = route;
  emit changed();
}

QString ShortcutSettingsModel::inputWatchMessage() const {
  if (desktopLetsWatchInput_) return {};
  switch (holdRoute_) {
    case DesktopHoldRoute::desktopShortcut: return holdShortcutMessage;
    case DesktopHoldRoute::desktopBinding: {
      const auto lines = DesktopHoldBinding::swayLines(holdKey_);
      // Fn has no name sway binds: the hold key's own choice says so, as today.
      if (!lines) return inputWatchUnavailableMessage;
      return holdBindingMessage.arg(HoldKeyChoices::displayName(holdKey_)) + QLatin1Char('\n') +
             lines->join(QLatin1Char('\n'));
    }
    case DesktopHoldRoute::none: break;
  }
  return inputWatchUnavailableMessage;
}

void ShortcutSettingsModel::setDesktopGuidance(QObject* guidance) {
  if (guidance == desktopGuidance_) return;
  desktopGuidance_ = guidance;
  emit changed();
}

// With a capture running, this calls the delegate, so whatever its hooks use must still exist
// here.
ShortcutSettingsModel::~ShortcutSettingsModel() {
  // The live shortcuts must not stay suspended when the screen's model goes away mid-capture.
  cancelShortcutCapture();
}

// Searches through nameOf, so each name is spelled once; a new kind must be added to this list
// too. An unknown name gives nothing, and the callers that take a name then do nothing.
std::optional<ShortcutKind> ShortcutSettingsModel::kindNamed(const QString& name) {
  for (const auto kind : {ShortcutKind::dictation, ShortcutKind::pasteLast, ShortcutKind::editSelection,
                          ShortcutKind::nextLanguage}) {
    if (nameOf(kind) == name) return kind;
  }
  return std::nullopt;
}

QString ShortcutSettingsModel::nameOf(ShortcutKind kind) {
  switch (kind) {
    case ShortcutKind::dictation: return QStringLiteral("dictation");
    case ShortcutKind::pasteLast: return QStringLiteral("pasteLast");
    case ShortcutKind::editSelection: return QStringLiteral("editSelection");
    case ShortcutKind::nextLanguage: return QStringLiteral("nextLanguage");
  }
  return {};
}

const HotKeyConfiguration& ShortcutSettingsModel::shortcut(ShortcutKind kind) const {
  return shortcuts_[static_cast<int>(kind)];
}

QString ShortcutSettingsModel::holdKeyDescription() const {
  return HoldKeyChoices::lockStyle(holdKey_, std::nullopt) == HoldKeyLockStyle::doubleTap
             ? tr("Hold and release, or double-tap to lock")
             : tr("Hold and release, or tap to lock");
}

QString ShortcutSettingsModel::shownError() const {
  // The two refusals are recognised by their exact text, so they must be stored unaltered.
  // shortcutError() still returns them.
  const bool missingAccessibility =
      shortcutError_ == holdNeedsAccessibilityMessage || shortcutError_ == mouseNeedsAccessibilityMessage;
  return missingAccessibility ? QString() : shortcutError();
}

bool ShortcutSettingsModel::beginCapture(const std::function<void()>& setFlag) {
  if (isCapturingAnyShortcut()) return false;
  shortcutError_.reset();
  // The flag is set before changed is emitted, because ShortcutCaptureInput reads it in that
  // signal to install its filter.
  setFlag();
  ++captureGeneration_;
  emit changed();
  delegate_.shortcutCaptureChanged(true);
  return true;
}

void ShortcutSettingsModel::beginShortcutCapture(ShortcutKind target) {
  beginCapture([this, target] { shortcutTarget_ = target; });
}

void ShortcutSettingsModel::beginShortcutCapture(const QString& target) {
  if (const auto kind = kindNamed(target)) beginShortcutCapture(*kind);
}

void ShortcutSettingsModel::beginHoldKeyCapture() {
  // This also refuses on the desktopShortcut route, where holdKeyAvailable() is true but the
  // desktop's settings choose the keys.
  if (!desktopLetsWatchInput_) return;
  beginCapture([this] { capturingHoldKey_ = true; });
}

void ShortcutSettingsModel::beginMouseButtonCapture() {
  if (!desktopLetsWatchInput_) return;
  const bool began = beginCapture([this] { capturingMouseButton_ = true; });
  if (!began) return;
  delegate_.schedule(mouseCaptureTimeoutMs, [this, generation = captureGeneration_] {
    // The flag alone would not do. If this capture began as number 5, a cancel makes it 6 and a
    // new mouse capture 7: the flag is set again, but the old timer still holds 5 and does
    // nothing.
    if (generation != captureGeneration_ || !capturingMouseButton_) return;
    endCaptureWithError(mouseTimeoutMessage);
  });
}

void ShortcutSettingsModel::cancelShortcutCapture() {
  // Read before the flags are cleared. Without it, a call with no capture running, such as the one
  // from resetShortcut, would report an end that had no start.
  const bool ran = isCapturingAnyShortcut();
  shortcutTarget_.reset();
  capturingHoldKey_ = false;
  capturingMouseButton_ = false;
  // A pending time-out belongs to the capture that just ended.
  ++captureGeneration_;
  if (!ran) return;
  emit changed();
  delegate_.shortcutCaptureChanged(false);
}

void ShortcutSettingsModel::toggleCapture(const QString& target) {
  const auto kind = kindNamed(target);
  if (!kind) return;
  // While another shortcut is being captured, the begin below is refused, so pressing the tile of
  // pasteLast during a dictation capture leaves that capture running.
  if (shortcutTarget_ == kind) {
    cancelShortcutCapture();
  } else {
    beginShortcutCapture(*kind);
  }
}

void ShortcutSettingsModel::toggleHoldKeyCapture() {
  if (capturingHoldKey_) {
    cancelShortcutCapture();
  } else {
    beginHoldKeyCapture();
  }
}

void ShortcutSettingsModel::endCaptureWithError(const QString& message) {
  // Set before the cancel, which keeps the error text, so that listeners see the reason as soon as
  // the capture is gone.
  shortcutError_ = message;
  cancelShortcutCapture();
  emit changed();
}

void ShortcutSettingsModel::setError(std::optional<QString> message) {
  if (shortcutError_ == message) return;
  shortcutError_ = std::move(message);
  emit changed();
}

void ShortcutSettingsModel::setShortcutError(const QString& message) {
  // An empty message clears the error.
  setError(message.isEmpty() ? std::nullopt : std::optional<QString>(message));
}

void ShortcutSettingsModel::apply(const HotKeyConfiguration& configuration, ShortcutKind target) {
  // The capture ends first, so the delegate hears of the end before it is asked for the new
  // shortcut. The target was passed by value and survives the reset of shortcutTarget_.
  cancelShortcutCapture();
  // There are two layers: an empty optional means that no hook answered and becomes a registration
  // failure, while a Status carries the delegate's own answer.
  const auto applied = delegate_.applyShortcut(target, configuration)
                           .value_or(Status<HotKeyError>(unexpected(HotKeyError::registrationFailed(configuration.displayName()))));
  if (!applied) {
    setError(applied.error().description());
    return;
  }
  // Stored only after the delegate accepted it; a refusal returns above with the old shortcut in
  // place.
  shortcuts_[static_cast<int>(target)] = configuration;
  shortcutError_.reset();
  emit changed();
}

void ShortcutSettingsModel::resetShortcut(const QString& target) {
  if (const auto kind = kindNamed(target)) apply(GlobalShortcuts::defaultConfiguration(*kind), *kind);
}

void ShortcutSettingsModel::resetHoldKey() {
  cancelShortcutCapture();
  setHoldKey(HoldKeyChoices::defaultChoice);
}

void ShortcutSettingsModel::setHoldKey(HoldKeyChoice key) {
  holdKey_ = key;
  // Passes the switch as the getter shows it, not the saved one, so a saved "on" is not sent where
  // the key cannot be heard.
  delegate_.applyHoldToDictate(holdToDictateEnabled(), key);
  shortcutError_.reset();
  emit changed();
}

void ShortcutSettingsModel::setHoldToDictateEnabled(bool enabled) {
  // Nothing could hear the key: the switch stays off and the saved choice is kept for a desktop
  // that can.
  if (!holdKeyAvailable()) {
    // Nothing changed, but the signal lets a switch that has already flipped on screen read the
    // off value again.
    emit changed();
    return;
  }
  // The choice is kept and applied even without Accessibility; the check below only sets the error
  // and asks for access.
  holdToDictateEnabled_ = enabled;
  delegate_.applyHoldToDictate(enabled, holdKey_);
  // The desktop's own shortcut needs no access to other windows' keys.
  if (enabled && desktopLetsWatchInput_ && !delegate_.isAccessibilityAllowed()) {
    shortcutError_ = holdNeedsAccessibilityMessage;
    askForAccessibility();
  } else {
    shortcutError_.reset();
  }
  emit changed();
}

// Each request replaces the hint, so an empty answer removes an older one from the banner.
void ShortcutSettingsModel::askForAccessibility() { accessibilityHint_ = delegate_.requestAccessibilityAccess(); }

void ShortcutSettingsModel::requestAccessibilityAccess() {
  askForAccessibility();
  emit changed();
}

QString ShortcutSettingsModel::accessibilityBannerText() const {
  const QString purpose = tr("Allow Accessibility so the hold key works in every app.");
  return accessibilityHint_.isEmpty() ? purpose : purpose + QLatin1Char(' ') + accessibilityHint_;
}

void ShortcutSettingsModel::setMouseTrigger(MouseTrigger trigger) {
  mouseTrigger_ = trigger;
  delegate_.applyMouseTrigger(mouseTriggerEnabled(), trigger);
  shortcutError_.reset();
  emit changed();
}

void ShortcutSettingsModel::setMouseTriggerEnabled(bool enabled) {
  // No desktop route stands in for the mouse button, so the watch flag alone decides here.
  if (!desktopLetsWatchInput_) {
    emit changed();
    return;
  }
  mouseTriggerEnabled_ = enabled;
  delegate_.applyMouseTrigger(enabled, mouseTrigger_);
  if (enabled && !delegate_.isAccessibilityAllowed()) {
    shortcutError_ = mouseNeedsAccessibilityMessage;
    askForAccessibility();
  } else {
    shortcutError_.reset();
  }
  emit changed();
}

// Serves whichever capture runs and answers whether the key was taken. A shortcut capture takes
// every key, while the other two take only Escape.
bool ShortcutSettingsModel::keyPressed(std::optional<quint32> keyCode, quint64 flags, bool isRepeat) {
  if (shortcutTarget_) {
    if (isRepeat) return true;
    // Tested before the modifiers, so Escape cancels even with Ctrl held and cannot become part of
    // a captured shortcut.
    if (keyCode == escapeKeyCode) {
      cancelShortcutCapture();
      return true;
    }
    const auto modifiers = HotKeyModifiers::fromEventFlags(flags);  // Fn, Caps Lock and the rest count for nothing
    if (modifiers.isEmpty()) {
      endCaptureWithError(missingModifierMessage);
      return true;
    }
    const auto label = keyCode ? HotKeyConfiguration::canonicalLabel(*keyCode) : std::nullopt;
    // A missing key code also ends here, which is why *keyCode below is sure to hold a value. Ctrl
    // with a key that has a label passes both checks and goes to apply().
    if (!label) {
      endCaptureWithError(unsupportedKeyMessage);
      return true;
    }
    apply(HotKeyConfiguration{*keyCode, modifiers, *label}, *shortcutTarget_);
    return true;
  }
  if (capturingHoldKey_) {
    if (keyCode == escapeKeyCode) {
      cancelShortcutCapture();
      return true;
    }
    // Comes after the Escape test, so here even a repeated Escape cancels.
    if (isRepeat) return false;
    if (const auto key = keyCode ? HoldKeyChoices::captured(*keyCode, flags, HoldKeyEventType::keyDown) : std::nullopt) {
      // The delegate gets the new key before it hears that the capture ended, so the live triggers
      // resume with that key already set.
      setHoldKey(*key);
      cancelShortcutCapture();
    } else {
      endCaptureWithError(unsupportedHoldKeyMessage);
    }
    return false;
  }
  // A mouse capture reads nothing but Escape from the keyboard; other keys go on to the window.
  if (capturingMouseButton_ && keyCode == escapeKeyCode && !isRepeat) {
    cancelShortcutCapture();
    return true;
  }
  return false;
}

bool ShortcutSettingsModel::modifiersChanged(quint32 keyCode, quint64 flags) {
  if (!capturingHoldKey_) return false;
  // A release, or a key that is no hold key, changes nothing: the capture goes on.
  if (const auto key = HoldKeyChoices::captured(keyCode, flags, HoldKeyEventType::flagsChanged)) {
    setHoldKey(*key);
    cancelShortcutCapture();
  }
  return false;
}

bool ShortcutSettingsModel::mouseButtonPressed(int buttonNumber) {
  if (!capturingMouseButton_) return false;
  const auto trigger = MouseTrigger::make(buttonNumber);
  // A button that MouseTrigger does not accept leaves the capture running, with its time-out still
  // pending.
  if (!trigger) return false;
  cancelShortcutCapture();
  setMouseTrigger(*trigger);
  // Choosing a button also turns the trigger on. This comes last because setMouseTrigger clears
  // the error, and this call may set one for missing Accessibility.
  if (!mouseTriggerEnabled_) setMouseTriggerEnabled(true);
  return true;
}

std::vector<ShortcutTileMetrics::Header> ShortcutSettingsModel::tileHeaders(const QString& tiles) const {
  // The order must stay that of tileCombos, entry by entry. Any name other than "setup" gives the
  // keyboard tiles, with the next language in third place.
  std::vector<ShortcutTileMetrics::Header> headers{
      {tr("Hands-free"), tr("Press to start, again to insert"), 0},
      {tr("Paste latest dictation"), tr("Re-inserts your last dictation"), 0},
      tiles == QLatin1String("setup")
          ? ShortcutTileMetrics::Header{tr("Hold to dictate"), holdKeyDescription(), 48}
          : ShortcutTileMetrics::Header{tr("Next language"), tr("Moves to the next language you speak"), 0},
      {tr("Edit selection"), tr("Select text, then say the change"), 0},
  };
  return headers;
}

QStringList ShortcutSettingsModel::tileCombos(const QString& tiles) const {
  return {dictationShortcut(), pasteLastShortcut(),
          tiles == QLatin1String("setup") ? holdKeyName() : nextLanguageShortcut(), editSelectionShortcut()};
}

QVariantMap ShortcutSettingsModel::tileMetrics(const QString& tiles, double rowWidth, bool compact,
                                               double maximumTileHeight) const {
  // A maximum height of zero or less means no limit and is passed on as nothing.
  const auto metrics = ShortcutTileMetrics::make(
      rowWidth, 12, 2, compact, maximumTileHeight > 0 ? std::optional<double>(maximumTileHeight) : std::nullopt,
      tileCombos(tiles), tileHeaders(tiles), ShortcutTileMetrics::systemFontWidth);
  return {{QStringLiteral("keySize"), metrics.keySize},
          {QStringLiteral("tileHeight"), metrics.tileHeight},
          {QStringLiteral("headerHeight"), metrics.headerHeight}};
}

}  // namespace pellumar::app
