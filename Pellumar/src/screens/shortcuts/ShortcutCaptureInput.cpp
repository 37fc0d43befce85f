/*
 * Feeds key and mouse presses to the settings model while one of its captures runs. Each changed
 * signal runs follow(), which compares the model's capture state with what is installed here and
 * adds or removes the event filter and the mouse tap. Key events go from eventFilter through
 * handleKey to the model; button presses arrive on the tap's thread and are queued to the main
 * thread. A press can end the capture, and then follow() runs again inside that very model call.
 */
#include "screens/shortcuts/ShortcutCaptureInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPointer>

#include "pellumar/core/base/Log.h"
#include "pellumar/platform/input/NativeKeyCodes.h"

PELLUMAR_LOG_CATEGORY(shortcutCaptureLog, "ShortcutCapture")

namespace pellumar::app {

namespace {

// A key without a code is no modifier here, so its press goes on to keyPressed, which can refuse
// it with a message.
bool isModifierKey(std::optional<quint32> keyCode) {
  return keyCode && (HoldKeyChoices::fromKeyCode(*keyCode) || *keyCode == HoldKeyChoices::capsLockKeyCode);
}

}  // namespace

ShortcutCaptureInput::ShortcutCaptureInput(ShortcutSettingsModel& model, std::shared_ptr<platform::EventTapService> taps,
                                           QObject* parent)
    : QObject(parent), model_(model), taps_(std::move(taps)) {
  connect(&model_, &ShortcutSettingsModel::changed, this, &ShortcutCaptureInput::follow);
}

ShortcutCaptureInput::~ShortcutCaptureInput() {
  if (mouseTap_) mouseTap_->invalidate();
  if (filtering_) QCoreApplication::instance()->removeEventFilter(this);
}

void ShortcutCaptureInput::follow() {
  const bool capturing = model_.isCapturingAnyShortcut();
  // The model emits changed for much besides captures, so the filter is touched only when the
  // capture state differs. Without an application object filtering_ keeps its old value and the
  // next signal tries again.
  if (capturing != filtering_ && QCoreApplication::instance()) {
    filtering_ = capturing;
    if (capturing) {
      QCoreApplication::instance()->installEventFilter(this);
    } else {
      QCoreApplication::instance()->removeEventFilter(this);
    }
  }
  const bool wantsTap = model_.isCapturingMouseButton() && taps_;
  if (wantsTap && !mouseTap_) {
    // A queued press can outlive this object, so the callback holds a guarded pointer and tests it
    // only in the queued call.
    QPointer<ShortcutCaptureInput> self(this);
    auto made = taps_->createTap(eventMaskBit(platform::TappedEventType::otherMouseDown), std::nullopt,
                                 [self](const platform::TappedEvent& event) {
                                   // On the event-tap thread: the press is handled on the main thread.
                                   const int button = event.buttonNumber;
                                   QMetaObject::invokeMethod(
                                       QCoreApplication::instance(),
                                       [self, button] {
                                         if (self) self->model_.mouseButtonPressed(button);
                                       },
                                       Qt::QueuedConnection);
                                   // The verdict cannot wait for the model, which judges the
                                   // button only later on the main thread.
                                   return platform::TapVerdict::pass;
                                 });
    if (made) {
      mouseTap_ = *made;
      mouseTap_->setEnabled(true);
    } else {
      // mouseTap_ stays empty, so the next changed signal tries again; the capture itself runs on
      // until Escape or its time-out.
      qCWarning(shortcutCaptureLog, "No mouse button can be captured: %s", qUtf8Printable(made.error().message));
    }
  } else if (!wantsTap && mouseTap_) {
    mouseTap_->invalidate();
    mouseTap_.reset();
  }
}

quint64 ShortcutCaptureInput::flagsOf(const QKeyEvent& event, std::optional<quint32> keyCode) {
  const auto modifiers = event.modifiers();
  quint64 flags = 0;
  if (modifiers & Qt::ControlModifier) flags |= HotKeyModifiers::controlFlag;
  if (modifiers & Qt::AltModifier) flags |= HotKeyModifiers::optionFlag;
  if (modifiers & Qt::ShiftModifier) flags |= HotKeyModifiers::shiftFlag;
  if (modifiers & Qt::MetaModifier) flags |= HotKeyModifiers::commandFlag;
  if (const auto key = keyCode ? HoldKeyChoices::fromKeyCode(*keyCode) : std::nullopt) {
    // The modifier's own state is what the event says happened to it, whatever Qt's word for
    // the modifiers held before or after.
    const quint64 own = HoldKeyChoices::deviceModifierFlag(*key) | HoldKeyChoices::independentModifierFlag(*key);
    if (event.type() == QEvent::KeyPress) {
      flags |= own;
    } else {
      flags &= ~own;
    }
  }
  return flags;
}

bool ShortcutCaptureInput::handleKey(const QKeyEvent& event) {
  const auto keyCode = platform::keyCodeForNativeKey(event.nativeScanCode(), event.nativeVirtualKey());
  const quint64 flags = flagsOf(event, keyCode);
  if (isModifierKey(keyCode)) {
    model_.modifiersChanged(*keyCode, flags);
    // A shortcut capture keeps the window from reacting to the keys it reads.
    return model_.shortcutTarget().has_value();
  }
  // Releases of ordinary keys never reach the model, but are still kept from the window during a
  // shortcut capture.
  if (event.type() != QEvent::KeyPress) return model_.shortcutTarget().has_value();
  // The press may have ended the capture and emptied shortcutTarget(), so the model's own answer
  // decides here.
  return model_.keyPressed(keyCode, flags, event.isAutoRepeat());
}

bool ShortcutCaptureInput::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees events of all kinds, and the cast in the last line relies on this test.
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  // A key event reaches the window and then each item it is delivered to: read it once, at its window.
  if (!watched->isWindowType()) return model_.shortcutTarget().has_value();
  return handleKey(static_cast<const QKeyEvent&>(*event));
}

}  // namespace pellumar::app
