#pragma once

#include <QObject>
#include <memory>

namespace pellumar::platform {

// The desktop's display accessibility settings that the design system follows: increased
// contrast (surfaces turn opaque, keycap edges thicken) and reduced motion (controls ease briefly
// instead of springing). The desktop has no setting to reduce transparency; increased contrast
// stands for it. Lives on the main thread, whose event loop delivers the changes.
class DisplayAccessibility : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual bool increasedContrast() const = 0;
  virtual bool reduceMotion() const = 0;

 signals:
  void increasedContrastChanged(bool increasedContrast);
  void reduceMotionChanged(bool reduceMotion);
};

// The desktop's settings through GSettings: "high-contrast" of org.gnome.desktop.a11y.interface,
// and "enable-animations" of org.gnome.desktop.interface (reduce motion when false). A schema that
// is not installed leaves its setting off.
std::unique_ptr<DisplayAccessibility> makeDesktopDisplayAccessibility();

}  // namespace pellumar::platform
