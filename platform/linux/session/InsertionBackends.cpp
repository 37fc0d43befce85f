// The insertion services for the desktop session this process runs in: the X11 backends in an
// X11 session (and where there is no display at all, so that they say why), the Wayland ones in
// a Wayland session.
#include <QCoreApplication>

#include "pellumar/platform/desktop/DesktopSession.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/KeyboardLayoutReader.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "portal/PortalKeyboard.h"
#include "qt/QtClipboardPasteboard.h"
#include "wayland/WaylandInsertion.h"
#include "x11/X11Insertion.h"
#include "xkb/XkbKeyboardLayoutReader.h"

namespace pellumar::platform {

namespace insertionbackends {

bool onWayland() { return currentDesktopSession() == DesktopSessionKind::wayland; }

// The portal's typist where the compositor gave us no virtual keyboard. While the portal cannot type
// either, its reason alone would hide the first failure (an unreachable compositor, say): the user
// hears both.
class PortalAfterVirtualKeyboard final : public KeyboardSynth {
 public:
  PortalAfterVirtualKeyboard(QString virtualKeyboardFailure, std::unique_ptr<KeyboardSynth> portal)
      : virtualKeyboardFailure_(std::move(virtualKeyboardFailure)), portal_(std::move(portal)) {}

  std::optional<QString> unavailableReason() const override {
    const auto portalReason = portal_->unavailableReason();
    if (!portalReason) return std::nullopt;
    return QCoreApplication::translate("Wayland", "This desktop does not let Pellumar type into other applications (%1; %2).")
        .arg(virtualKeyboardFailure_, *portalReason);
  }
  bool isSecureInputEnabled() override { return portal_->isSecureInputEnabled(); }
  std::optional<quint32> heldModifiers() override { return portal_->heldModifiers(); }
  bool post(const std::vector<SyntheticKeyEvent>& events) override { return portal_->post(events); }
  bool postCharacter(const QString& character) override { return portal_->postCharacter(character); }
  void finishCharacters() override { portal_->finishCharacters(); }

 private:
  QString virtualKeyboardFailure_;
  std::unique_ptr<KeyboardSynth> portal_;
};

}  // namespace insertionbackends

using insertionbackends::onWayland;

std::unique_ptr<KeyboardSynth> makeKeyboardSynth() {
  if (!onWayland()) return x11::makeX11KeyboardSynth();
  auto virtualKeyboard = wayland::openVirtualKeyboardSynth();
  if (virtualKeyboard) return std::move(*virtualKeyboard);
  // GNOME and KDE Plasma keep the virtual keyboard to themselves; their portal types for us.
  return std::make_unique<insertionbackends::PortalAfterVirtualKeyboard>(virtualKeyboard.error(),
                                                                         portal::makeSharedRemoteDesktopKeyboardSynth());
}

std::unique_ptr<KeyboardLayoutReader> makeKeyboardLayoutReader() {
  if (!onWayland()) return xkb::makeXkbKeyboardLayoutReader();
  return wayland::makeVirtualKeyboardLayoutReader();
}

// Without data control, Qt's clipboard reaches the desktop's only while a window of ours has the
// focus; a paste into another application then leaves the text there for the user to paste.
std::unique_ptr<Pasteboard> makePasteboard() {
  if (onWayland()) {
    if (auto controlled = wayland::openDataControlPasteboard(wayland::Selection::clipboard)) return std::move(*controlled);
  }
  return qt::makeQtPasteboard();
}

std::unique_ptr<Pasteboard> makePrimarySelection() {
  if (onWayland()) {
    if (auto controlled = wayland::openDataControlPasteboard(wayland::Selection::primary)) return std::move(*controlled);
  }
  return qt::makeQtPrimarySelection();
}

// Without data control there is no way to read another application's copy on Wayland but Qt's
// clipboard on the main thread, which would wait there for the owner: no copy is read at all then.
std::unique_ptr<CopiedTextReader> makeCopiedTextReader() {
  if (!onWayland()) return x11::makeX11CopiedTextReader();
  if (auto controlled = wayland::openDataControlCopiedTextReader()) return std::move(*controlled);
  return makeUnreadableCopiedTextReader();
}

std::unique_ptr<TargetWindow> makeTargetWindow() {
  if (!onWayland()) return x11::makeX11TargetWindow();
  return wayland::makeWaylandTargetWindow();
}

}  // namespace pellumar::platform
