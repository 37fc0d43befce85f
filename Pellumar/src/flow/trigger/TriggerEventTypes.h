#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <optional>
#include <utility>

#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::app {

// The hold key's view of a tapped event; nothing for the types it does not watch.
inline std::optional<HoldKeyEventType> holdKeyEventType(platform::TappedEventType type) {
  using T = platform::TappedEventType;
  switch (type) {
    case T::leftMouseDown:
    case T::rightMouseDown:
    case T::otherMouseDown:
      return HoldKeyEventType::mouseDown;
    case T::keyDown:
      return HoldKeyEventType::keyDown;
    case T::keyUp:
      return HoldKeyEventType::keyUp;
    case T::flagsChanged:
      return HoldKeyEventType::flagsChanged;
    default:
      return std::nullopt;
  }
}

// Runs the block on the main thread, later, from its event loop.
template <typename Block>
void onMainThread(Block&& block) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Block>(block), Qt::QueuedConnection);
}

}  // namespace pellumar::app
