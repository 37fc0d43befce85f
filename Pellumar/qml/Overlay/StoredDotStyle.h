#pragma once

#include <QMetaObject>
#include <QObject>
#include <memory>

#include "screens/overlay/drawing/VornDotStyle.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app {

class OverlayNotifications;

// The dot style the user chose, for every matrix that fixes none: read from the store when it is
// handed over and again at each overlay setting change, never at a frame (a store read locks and
// copies a value, sixty times a second for each matrix on screen). Strands without a store.
// Main thread.
class StoredDotStyle final : public QObject {
  Q_OBJECT

 public:
  static StoredDotStyle& shared();

  // Reads from `store` now and at every announcement of `changes` (none: only now).
  void follow(std::shared_ptr<const SettingsStore> store, OverlayNotifications* changes);

  VornDotStyle style() const { return style_; }

 signals:
  void changed();

 private:
  void read();

  std::shared_ptr<const SettingsStore> store_;
  QMetaObject::Connection changes_;
  VornDotStyle style_ = VornDotStyle::strands;
};

}  // namespace pellumar::app
