#pragma once

#include <QImage>
#include <QString>
#include <QColor>
#include <optional>
#include <variant>

namespace pellumar::app {

// The tray icon with a thin ring around the application's image while a recording is
// transcribed: a growing arc for a job with known progress, a turning quarter arc while a job
// waits or its total is not known yet.
struct StatusItemProgressIcon {
  struct Determinate {
    double fraction = 0;  // 0…1 of the running job
  };
  struct Indeterminate {
    double phase = 0;  // 0 up to 1, one turn
  };
  using Ring = std::variant<Determinate, Indeterminate>;

  static constexpr int side = 20;
  static inline const QString description = QStringLiteral("Pellumar, transcribing a recording");

  // The ring for the coordinator's report. A job whose total is not known yet reports 0: that
  // turns the ring like a job without any progress, rather than showing a bare track.
  static Ring ring(const std::optional<double>& activeProgress, bool totalKnown, double phase);
  // The icon of side × side logical pixels at `devicePixelRatio`; `ringColor` draws the ring.
  static QImage image(const QImage& base, const Ring& ring, const QColor& ringColor, qreal devicePixelRatio);
};

}  // namespace pellumar::app
