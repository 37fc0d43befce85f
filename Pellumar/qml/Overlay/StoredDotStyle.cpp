/*
 * Caches the dot style: follow() swaps the source, and read() emits changed() only when the loaded
 * style differs.
 */
#include "StoredDotStyle.h"

#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"

namespace pellumar::app {

StoredDotStyle& StoredDotStyle::shared() {
  static StoredDotStyle style;
  return style;
}

void StoredDotStyle::follow(std::shared_ptr<const SettingsStore> store, OverlayNotifications* changes) {
  // Without this, a second call would leave the earlier source still triggering read(), even when
  // `changes` is null.
  disconnect(changes_);
  store_ = std::move(store);
  if (changes != nullptr) changes_ = connect(changes, &OverlayNotifications::didChange, this, &StoredDotStyle::read);
  read();
}

void StoredDotStyle::read() {
  const VornDotStyle style = store_ ? OverlayPreferences::loadDotStyle(*store_) : VornDotStyle::strands;
  if (style == style_) return;
  style_ = style;
  emit changed();
}

}  // namespace pellumar::app
