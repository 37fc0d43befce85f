#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>

#include "screens/overlay/panel/RecordingOverlay.h"

namespace pellumar::app {
namespace recordingoverlaymeasuretest {

using MeasuredStyle = OverlayPanelController::TextStyle;

double drawnWidthOf(const QString& text, int pixelSize, QFont::Weight weight) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return QFontMetricsF(font).horizontalAdvance(text);
}

// The overlay the application assembles sizes its capsule from these widths (a widget application
// with fonts, as here): measured in any other unit than the logical pixels its rows draw in, the
// capsule comes out a third too wide on a 96 dpi screen.
TEST(RecordingOverlayMeasure, TextIsMeasuredInTheLogicalPixelsItsRowDrawsIn) {
  const QString text = QStringLiteral("meet me at the station at noon");
  struct Case {
    MeasuredStyle style;
    int pixelSize;
    QFont::Weight weight;
  };
  for (const Case& c : {Case{MeasuredStyle::liveWords, 12, QFont::Medium}, Case{MeasuredStyle::error, 11, QFont::Medium}}) {
    EXPECT_NEAR(RecordingOverlay::measure(text, c.style), drawnWidthOf(text, c.pixelSize, c.weight), 0.5)
        << static_cast<int>(c.style);
  }
  // A notice is measured half a pixel larger than its title draws.
  const double notice = RecordingOverlay::measure(text, MeasuredStyle::notice);
  EXPECT_GE(notice, drawnWidthOf(text, 12, QFont::DemiBold) - 0.5);
  EXPECT_LE(notice, drawnWidthOf(text, 13, QFont::DemiBold) + 0.5);
}

}  // namespace recordingoverlaymeasuretest
}  // namespace pellumar::app
