/*
 * Forwards every time update of the animation, the one at start included, to a callback.
 */
#include "FrameTicker.h"

namespace pellumar::app {

FrameTicker::FrameTicker(std::function<void()> tick, QObject* parent)
    : QAbstractAnimation(parent), tick_(std::move(tick)) {}

void FrameTicker::updateCurrentTime(int) { tick_(); }

}  // namespace pellumar::app
