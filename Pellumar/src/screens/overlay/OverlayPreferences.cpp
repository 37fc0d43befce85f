/*
 * Reads and writes the overlay's settings in the settings store, turning enumerations into their
 * raw texts and back. Loads never fail: whatever can't be read becomes a fallback chosen here.
 * Each save stores first and announces second, because receivers connected directly run before the
 * post returns and would otherwise reload the old value.
 */
#include "screens/overlay/OverlayPreferences.h"

#include "screens/overlay/OverlayNotifications.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app::OverlayPreferences {

namespace {

template <typename Value, typename FromRaw>
Value loadEnumeration(const SettingsStore& defaults, const QString& key, Value fallback, FromRaw fromRaw) {
  // Two cases end in the fallback: no text under the key, and a text that `fromRaw` doesn't know.
  // The stored text is left as it is in both.
  const auto raw = defaults.stringValue(key);
  if (!raw) return fallback;
  return fromRaw(*raw).value_or(fallback);
}

}  // namespace

OverlayKind loadActiveOverlay(const SettingsStore& defaults) {
  return loadEnumeration(defaults, activeOverlayKey, OverlayKind::vornBar, OverlayKinds::fromString);
}

RecordingHUDStyle loadHUDStyle(const SettingsStore& defaults) {
  return loadEnumeration(defaults, hudStyleKey, RecordingHUDStyle::notch, RecordingHUDStyles::fromString);
}

void saveHUDStyle(RecordingHUDStyle style, SettingsStore& defaults, OverlayNotifications& notifications) {
  defaults.setString(hudStyleKey, RecordingHUDStyles::toString(style));
  notifications.postDidChange();
}

RecordingHUDPosition loadHUDPosition(const SettingsStore& defaults) {
  return loadEnumeration(defaults, hudPositionKey, RecordingHUDPosition::bottomMiddle,
                         RecordingHUDPositions::fromString);
}

void saveHUDPosition(RecordingHUDPosition position, SettingsStore& defaults, OverlayNotifications& notifications) {
  defaults.setString(hudPositionKey, RecordingHUDPositions::toString(position));
  notifications.postDidChange();
}

// The live transcript has one switch, which the dictation reads as well: the overlay keeps no
// copy of its own that could disagree with it.
bool loadLivePreviewEnabled(const SettingsStore& defaults) { return LiveDictationPreferences::isPreviewEnabled(defaults); }

// Writes through to the dictation's own switch, then posts the overlay's signal so that the
// overlay's listeners hear of it too.
void saveLivePreviewEnabled(bool enabled, SettingsStore& defaults, OverlayNotifications& notifications) {
  LiveDictationPreferences::setPreviewEnabled(enabled, defaults);
  notifications.postDidChange();
}

bool loadNotchPeekEnabled(const SettingsStore& defaults) { return defaults.boolValue(notchPeekKey).value_or(false); }

void saveNotchPeekEnabled(bool enabled, SettingsStore& defaults, OverlayNotifications& notifications) {
  defaults.setBool(notchPeekKey, enabled);
  notifications.postDidChange();
}

VornDotStyle loadDotStyle(const SettingsStore& defaults) {
  return loadEnumeration(defaults, dotStyleKey, VornDotStyle::strands, VornDotStyles::fromString);
}

bool loadReduceMotion(const SettingsStore& defaults, bool desktopReducesMotion) {
  // Presence is tested before the value: a stored entry that can't be read as a boolean gives
  // false, not the desktop's setting.
  if (!defaults.contains(reduceMotionKey)) return desktopReducesMotion;
  return defaults.boolValue(reduceMotionKey).value_or(false);
}

}  // namespace pellumar::app::OverlayPreferences
