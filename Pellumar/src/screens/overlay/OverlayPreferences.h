#pragma once

#include <QString>

#include "flow/state/OverlayKind.h"
#include "screens/overlay/RecordingHUDPosition.h"
#include "screens/overlay/RecordingHUDStyle.h"
#include "screens/overlay/drawing/VornDotStyle.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app {

class OverlayNotifications;

// The stored settings of the recording overlay. Absent, mistyped or unrecognised values read as
// the defaults; every save announces the change through `notifications`.
namespace OverlayPreferences {

inline const QString activeOverlayKey = QStringLiteral("Pellumar.overlay.activeKind");
inline const QString reduceMotionKey = QStringLiteral("Pellumar.overlay.reduceMotion");
inline const QString hudStyleKey = QStringLiteral("Pellumar.overlay.hudStyle");
inline const QString hudPositionKey = QStringLiteral("Pellumar.overlay.hudPosition");
inline const QString notchPeekKey = QStringLiteral("Pellumar.overlay.notchPeek");
inline const QString dotStyleKey = QStringLiteral("Pellumar.overlay.dotStyle");

OverlayKind loadActiveOverlay(const SettingsStore& defaults);

RecordingHUDStyle loadHUDStyle(const SettingsStore& defaults);
void saveHUDStyle(RecordingHUDStyle style, SettingsStore& defaults, OverlayNotifications& notifications);

RecordingHUDPosition loadHUDPosition(const SettingsStore& defaults);
void saveHUDPosition(RecordingHUDPosition position, SettingsStore& defaults, OverlayNotifications& notifications);

bool loadLivePreviewEnabled(const SettingsStore& defaults);
void saveLivePreviewEnabled(bool enabled, SettingsStore& defaults, OverlayNotifications& notifications);

bool loadNotchPeekEnabled(const SettingsStore& defaults);
void saveNotchPeekEnabled(bool enabled, SettingsStore& defaults, OverlayNotifications& notifications);

// The stored raw value of the voice drawing; strands when nothing known is stored.
VornDotStyle loadDotStyle(const SettingsStore& defaults);

// The stored value when there is one, so that an explicit false overrides the desktop;
// otherwise the desktop's own reduce-motion setting.
bool loadReduceMotion(const SettingsStore& defaults, bool desktopReducesMotion);

}  // namespace OverlayPreferences

}  // namespace pellumar::app
