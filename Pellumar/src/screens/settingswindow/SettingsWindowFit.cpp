/*
 * Works out window geometry from plain rectangles and margins, without touching a window. Both
 * functions first shrink the screen's area by the same margin; the minimum content size from the
 * first is passed back in the second's request, where the frame margins are added again.
 */
#include "screens/settingswindow/SettingsWindowFit.h"

#include <algorithm>

namespace pellumar::app::SettingsWindowFit {

namespace {
QRect usableArea(const QRect& availableGeometry) {
  return availableGeometry.marginsRemoved(QMargins(screenMargin, screenMargin, screenMargin, screenMargin));
}
}  // namespace

QSize minimumContentSize(const QRect& availableGeometry, const QMargins& frameMargins, bool onboardingPresented) {
  // On an 800 x 600 area with a 30-pixel title bar this leaves 776 x 546.
  const QRect content = usableArea(availableGeometry).marginsRemoved(frameMargins);
  const int heightCap = onboardingPresented ? onboardingMinimumHeight : largestMinimumContentSize.height();
  // The inner max keeps each upper bound at least 1, since std::clamp is undefined when the bounds
  // cross.
  return {std::clamp(content.width(), 1, std::max(1, largestMinimumContentSize.width())),
          std::clamp(content.height(), 1, std::max(1, heightCap))};
}

std::optional<QRect> fittedFrame(const FitRequest& request) {
  if (request.fullScreen) return std::nullopt;
  const QRect visible = usableArea(request.availableGeometry);
  const QMargins& margins = request.frameMargins;
  const QSize minimumFrame(request.minimumContentSize.width() + margins.left() + margins.right(),
                           request.minimumContentSize.height() + margins.top() + margins.bottom());
  const QRect& current = request.currentFrame;
  const int width = std::min(visible.width(), std::max({request.preferredFrameSize.width(), minimumFrame.width(),
                                                        current.width()}));
  const int height = std::min(visible.height(), std::max(request.preferredFrameSize.height(), minimumFrame.height()));
  QRect frame(0, 0, width, height);
  if (request.center) {
    frame.moveTopLeft(QPoint(visible.left() + (visible.width() - width) / 2, visible.top() + (visible.height() - height) / 2));
  } else {
    // Left plus width is used because QRect::right() is one pixel less: with 12 + 1896 - 935, a
    // window at 1200 moves to 973.
    const int left = std::min(visible.left() + visible.width() - width, std::max(current.left(), visible.left()));
    const int top = std::max(visible.top(), std::min(current.top(), visible.top() + visible.height() - height));
    frame.moveTopLeft(QPoint(left, top));
  }
  if (frame == current) return std::nullopt;
  return frame;
}

}  // namespace pellumar::app::SettingsWindowFit
