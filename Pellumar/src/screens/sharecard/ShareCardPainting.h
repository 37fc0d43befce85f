#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QtGlobal>
#include <vector>

#include "screens/sharecard/ShareActivityPanel.h"
#include "screens/sharecard/ShareCardRecords.h"
#include "screens/sharecard/ShareCardTheme.h"

// The drawing pieces the card is made of, in the card's points: text set on a baseline, the
// rounded panel surface, the meter, and the activity panel. Used only by the card's painter.
namespace pellumar::app::ShareCardPainting {

// The desktop's interface font at `size` points (the painter's device decides the pixels), with
// the letter tracking in points.
QFont font(const QPainter& painter, qreal size, QFont::Weight weight, qreal tracking = 0);

// The colour at `opacity` of its own opacity.
QColor withOpacity(QColor color, qreal opacity);

// One piece of text in one font and colour.
struct Run {
  QString text;
  QFont font;
  QColor color;
};

struct Metrics {
  qreal width = 0;
  qreal ascent = 0;
  qreal descent = 0;
  qreal height() const { return ascent + descent; }
};

Metrics measure(const QPainter& painter, const Run& run);

// Every run `draw` sets while a recorder is installed on this thread, for the layout's checks.
struct PlacedRun {
  Run run;
  // In the coordinates the painter draws in (the card's points), before its transform.
  QPointF origin;
  QRectF bounds;
};
class RunRecorder {
 public:
  explicit RunRecorder(std::vector<PlacedRun>& into);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

 private:
  std::vector<PlacedRun>* previous_;
};
// Draws the run with its baseline at `baseline`, starting at `x`; cut with an ellipsis to
// `maxWidth` when it is longer.
void draw(QPainter& painter, const Run& run, qreal x, qreal baseline, qreal maxWidth = -1);
// The same run at `factor` of its size and tracking.
Run scaled(const Run& run, qreal factor);

// The small upper-case heading of the card's sections: 11.5 semibold, tracking 1.6, `muted`.
Run caps(const QPainter& painter, const QString& text, const ShareCardPalette& palette, const QLocale& locale);

// The rounded surface behind the applications and the activity: `panel` with a 1-point
// `panelLine` border inside its edge.
void panelBackground(QPainter& painter, const QRectF& rect, const ShareCardPalette& palette);
// A capsule track with its filled part at the leading end.
void meter(QPainter& painter, const QRectF& rect, double fraction, const QColor& fill, const QColor& track);
// The activity panel across `rect`.
void activityPanel(QPainter& painter, const QRectF& rect, const ShareCardDetails& details, ShareCardChartStyle style,
                   ShareCardTheme theme, const QLocale& locale);

}  // namespace pellumar::app::ShareCardPainting
