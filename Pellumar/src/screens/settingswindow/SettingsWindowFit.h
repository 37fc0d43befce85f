#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

namespace pellumar::app::SettingsWindowFit {

// The window's sizes, in device-independent pixels.
inline constexpr QSize largestMinimumContentSize{900, 640};
inline constexpr QSize preferredContentSize{935, 720};
// The most the minimum height may be while the first-run flow is shown.
inline constexpr int onboardingMinimumHeight = 360;
// How far the window keeps from the edges of the screen's usable area.
inline constexpr int screenMargin = 12;

// The minimum content size on a screen whose usable area (without panels) is `availableGeometry`,
// for a window whose frame adds `frameMargins` around its content: the usable area less 12 on
// every side and less the frame, capped at 900 x 640 (at 360 high with the first-run flow shown),
// and never below 1 x 1.
QSize minimumContentSize(const QRect& availableGeometry, const QMargins& frameMargins, bool onboardingPresented);

struct FitRequest {
  // The window's frame as it stands (content plus frame margins).
  QRect currentFrame;
  QMargins frameMargins;
  QSize preferredFrameSize;
  QSize minimumContentSize;
  QRect availableGeometry;
  // Centred in the usable area; otherwise the top-left corner stays where it can.
  bool center = false;
  bool fullScreen = false;
};

// The frame the window should take, or nothing when it stays as it is (full screen, or already
// there). The width keeps the larger of the preferred, minimum and current widths, the height
// the larger of the preferred and minimum heights; both are capped by the usable area.
std::optional<QRect> fittedFrame(const FitRequest& request);

}  // namespace pellumar::app::SettingsWindowFit
