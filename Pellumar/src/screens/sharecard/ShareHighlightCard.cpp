/*
 * Draws the usage card with a QPainter in fixed 1200 by 630 coordinates, and can render it into an
 * image. One bundle of references goes to the header, headline, apps panel and footer painters,
 * which measure their texts first and then place them from shared insets. The background has to be
 * filled before any of them runs. The image function only adds a pixel scale around the same
 * painting function, so both ways of showing the card share one layout.
 */
#include "screens/sharecard/ShareHighlightCard.h"

#include <QColorSpace>
#include <algorithm>

#include "screens/sharecard/ShareCardNumbers.h"
#include "screens/sharecard/ShareCardPainting.h"
#include "screens/sharecard/ShareCardTexts.h"
#include "screens/sharecard/ShareHighlightCardTexts.h"

namespace pellumar::app {

namespace {
using namespace ShareCardPainting;
using ShareCardTexts::text;

constexpr qreal insetX = 56;
constexpr qreal insetTop = 44;
constexpr qreal insetBottom = 34;
constexpr qreal contentLeft = insetX;
// 1200 - 56 = 1144 is the right edge, which leaves a content width of 1144 - 56 = 1088.
constexpr qreal contentRight = ShareHighlightCard::width - insetX;
constexpr qreal contentWidth = contentRight - contentLeft;
constexpr qreal headerHeight = 32;
constexpr qreal appsPanelWidth = 470;
constexpr qreal appsPanelHeight = 254;
constexpr qreal mainRowSpacing = 40;
constexpr qreal activityHeight = 172;
constexpr qreal statBreathingRoom = 8;
// The desktop's faces run wider than the card was drawn for: a detail line may shrink to 0.7 of
// its size (the design's 0.8 cuts "Dictate today to start one" in DejaVu Sans) before it is cut.
constexpr qreal detailMinimumScale = 0.7;

// Everything one drawing of the card needs at hand.
struct Card {
  // All members are references, so a Card may live only as long as the arguments it was built
  // from, here one call of paintShareHighlightCard.
  QPainter& painter;
  const ShareCardSummary& summary;
  const ShareCardDetails& details;
  const ShareCardSurroundings& surroundings;
  const ShareCardPalette& colours;
  const QLocale& locale;
};

// An image scaled to fit `box` (keeping its shape), resampled once for the painter's pixels so that
// a large picture does not shimmer when drawn small.
void drawFitted(QPainter& painter, const QImage& image, const QRectF& box) {
  if (image.isNull()) return;
  // A 200 by 100 image in a 32 by 32 box becomes 32 by 16, centred, with 8 left free above and
  // below.
  QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
  const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
  // Device pixels per card point: the painter's horizontal scale times the device's pixel ratio.
  // At scale 2 a 32 point logo is resampled to 64 pixels. The lower bound of 1 keeps a reduced
  // preview from resampling to fewer pixels than the target has points.
  const qreal pixels = std::max<qreal>(1, painter.transform().m11() * painter.device()->devicePixelRatioF());
  const QImage resampled = image.scaled((size * pixels).toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawImage(target, resampled);
}

// A run of texts on one baseline, `spacing` apart, shrunk down to `minimumScale` when it does not
// fit `width`, and cut at the end if it still does not. A shrunk line keeps the place of its
// natural size, so that it stays on its neighbours' baseline.
struct Line {
  // Runs and sizes match index by index, which drawLine relies on when it steps from one run to
  // the next.
  std::vector<Run> runs;
  qreal spacing = 0;
  std::vector<Metrics> sizes;
  qreal width = 0;
  // The ascent and descent of the line as it will be drawn; `natural` keeps those from before any
  // shrinking, and callers place the baseline by that one.
  Metrics total;
  Metrics natural;
};

// Measures the runs at full size and, when they are too wide, scales all of them and the gap by
// one factor and measures again. It draws nothing and cuts nothing; a line still too wide at the
// minimum scale is left for drawLine to limit.
Line layOut(const QPainter& painter, std::vector<Run> runs, qreal spacing, qreal width, qreal minimumScale) {
  // Resets its results first because it runs a second time after shrinking.
  const auto measureAll = [&](Line& line) {
    line.sizes.clear();
    line.width = 0;
    line.total = {};
    for (const auto& run : line.runs) {
      const Metrics size = measure(painter, run);
      // The gap counts before each run except the first: widths 100 and 40 with a spacing of 6
      // make 146.
      line.width += size.width + (line.sizes.empty() ? 0 : line.spacing);
      line.total.ascent = std::max(line.total.ascent, size.ascent);
      line.total.descent = std::max(line.total.descent, size.descent);
      line.sizes.push_back(size);
    }
  };
  Line line{std::move(runs), spacing, {}, 0, {}, {}};
  measureAll(line);
  // Has to be taken before the runs are scaled, or a shrunk line would move off its neighbours'
  // baseline.
  line.natural = line.total;
  if (line.width > width && line.width > 0) {
    const qreal factor = std::max(minimumScale, width / line.width);
    for (auto& run : line.runs) run = scaled(run, factor);
    line.spacing *= factor;
    // The widths are taken anew from the scaled fonts instead of being multiplied, as text need
    // not shrink in exact proportion to its font size.
    measureAll(line);
  }
  return line;
}

void drawLine(QPainter& painter, const Line& line, qreal x, qreal baseline, qreal width) {
  const qreal right = x + width;
  for (std::size_t i = 0; i < line.runs.size(); ++i) {
    // Each run may use what is left up to the right edge, so any cut falls at the end of the line;
    // a run that would start beyond the edge gets a width of 0.
    draw(painter, line.runs[i], x, baseline, std::max<qreal>(0, right - x));
    x += line.sizes[i].width + line.spacing;
  }
}

void header(const Card& card) {
  QPainter& painter = card.painter;
  const qreal middle = insetTop + headerHeight / 2;
  qreal x = contentLeft;
  if (card.surroundings.logo && !card.surroundings.logo->isNull()) {
    drawFitted(painter, *card.surroundings.logo, QRectF(x, insetTop, headerHeight, headerHeight));
    // The name moves right only when a logo is drawn; without one it starts at the content edge.
    x += headerHeight + 13;
  }
  const Run name{QStringLiteral("Pellumar"), font(painter, 23, QFont::DemiBold, -0.2), card.colours.text};
  const Metrics nameSize = measure(painter, name);
  // Centres the text's box on the row's middle, then goes down by the ascent to reach the
  // baseline. The same sum places most single texts on the card.
  draw(painter, name, x, middle - nameSize.height() / 2 + nameSize.ascent);
  x += nameSize.width + 16;
  const Run range{ShareHighlightCard::rangeLine(card.details), font(painter, 15, QFont::Medium), card.colours.muted};
  const Metrics rangeSize = measure(painter, range);
  const qreal room = std::max<qreal>(0, contentRight - x);
  // Aligned to the right edge by its measured width. When it is wider than the room beside the
  // name, it starts right after the name and is limited to that room.
  draw(painter, range, contentRight - std::min(rangeSize.width, room), middle - rangeSize.height() / 2 + rangeSize.ascent,
       room);
}

void changePill(const Card& card, qint64 percent, qreal x, qreal middle) {
  QPainter& painter = card.painter;
  // No change at all counts as good, in agreement with the upward arrow changePillText writes for
  // 0.
  const bool good = percent >= 0;
  const Run label{ShareHighlightCard::changePillText(percent, card.details.comparisonLabel, card.locale),
                  font(painter, 12.5, QFont::DemiBold), good ? card.colours.good : card.colours.bad};
  const Metrics size = measure(painter, label);
  // The capsule leaves 9 on each side of the label and 3 above and below it; half its height as
  // the corner radius makes the ends round.
  const QRectF capsule(x, middle - (size.height() + 6) / 2, size.width + 18, size.height() + 6);
  painter.setPen(Qt::NoPen);
  painter.setBrush(good ? card.colours.goodFill : card.colours.badFill);
  painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
  draw(painter, label, x + 9, capsule.top() + 3 + size.ascent);
}

// One statistic in a column `width` wide; returns nothing, its height is fixed by its fonts.
void stat(const Card& card, const ShareHighlightCard::Stat& figure, qreal x, qreal top, qreal width) {
  QPainter& painter = card.painter;
  const Run title = caps(painter, figure.title, card.colours, card.locale);
  const Metrics titleSize = measure(painter, title);
  draw(painter, title, x, top + titleSize.ascent, width);
  // Value and unit are laid out as one line so that they shrink together and keep their
  // proportion.
  const Line value = layOut(painter,
                            {Run{figure.value, font(painter, 30, QFont::DemiBold, -0.6), card.colours.text},
                             Run{figure.unit, font(painter, 15, QFont::Medium), card.colours.muted}},
                            6, width, 0.6);
  const qreal valueTop = top + titleSize.height() + 7;
  // Both this baseline and the detail's are reckoned from natural sizes, so the three columns stay
  // level even when only one of them had to shrink.
  drawLine(painter, value, x, valueTop + value.natural.ascent, width);
  const Line detail =
      layOut(painter, {Run{figure.detail, font(painter, 13, QFont::Normal), card.colours.muted}}, 0, width,
                                 detailMinimumScale);
  drawLine(painter, detail, x, valueTop + value.natural.height() + 3 + detail.natural.ascent, width);
}

// Fills the left side of the main row; the width passed in is 1088 - 40 - 470 = 578.
void headline(const Card& card, qreal width) {
  QPainter& painter = card.painter;
  const qreal top = insetTop + headerHeight + 24;
  // The heading and the change, centred in a row 24 high.
  const Run heading = caps(painter, text("Words dictated"), card.colours, card.locale);
  const Metrics headingSize = measure(painter, heading);
  draw(painter, heading, contentLeft, top + 12 - headingSize.height() / 2 + headingSize.ascent);
  if (card.details.wordsChangePercent) {
    changePill(card, *card.details.wordsChangePercent, contentLeft + headingSize.width + 12, top + 12);
  }

  const QString total = ShareHighlightCard::total(card.summary, card.locale);
  // The length is that of the formatted text, separators included: "1,234,567" has 9 characters
  // and starts at size 68. The layout may then still shrink it, down to 0.6 of that.
  const auto totalFont = ShareHighlightCard::totalFont(total.size());
  const Line words = layOut(painter,
                            {Run{total, font(painter, totalFont.size, QFont::Bold, totalFont.tracking), card.colours.text},
                             Run{text("words"), font(painter, 40, QFont::DemiBold, -0.8), card.colours.faint}},
                            12, width, 0.6);
  const qreal wordsTop = top + 24 + 4;
  drawLine(painter, words, contentLeft, wordsTop + words.natural.ascent, width);

  // Three statistics sharing what the two dividers (1 wide, 20 after) leave.
  constexpr qreal dividerWidth = 1;
  constexpr qreal dividerGap = 20;
  const qreal statsTop = wordsTop + words.natural.height() + 26;
  // With a width of 578 the dividers and their gaps take 42, leaving (578 - 42) / 3, about 178.7,
  // for each column.
  const qreal column = (width - 2 * (dividerWidth + dividerGap)) / 3;
  const auto stats = ShareHighlightCard::stats(card.summary, card.details, card.locale);
  qreal x = contentLeft;
  for (std::size_t i = 0; i < stats.size(); ++i) {
    // The wide faces of the desktop fill a column sooner than the card's design assumed: the
    // texts keep a little room before the next divider instead of touching it.
    stat(card, stats[i], x, statsTop, column - statBreathingRoom);
    x += column;
    // Only a column with another after it is followed by a divider, so the last one ends at the
    // full width.
    if (i + 1 < stats.size()) {
      painter.fillRect(QRectF(x, statsTop, dividerWidth, 74), card.colours.panelLine);
      x += dividerWidth + dividerGap;
    }
  }
}

// Draws the application's own icon if the lookup yields one. A missing lookup function, no answer
// and a null image all lead to the same plain square.
void appIcon(const Card& card, const QString& bundleIdentifier, const QRectF& box) {
  QPainter& painter = card.painter;
  if (card.surroundings.appIcon) {
    const std::optional<QImage> icon = card.surroundings.appIcon(bundleIdentifier);
    if (icon && !icon->isNull()) {
      // Rasterized once at 64 pixels, as an icon of any size or kind would be.
      drawFitted(painter, icon->scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation), box);
      return;
    }
  }
  // A 22 point square centred in the 26 point box, leaving 2 on each side.
  const QRectF square(box.center() - QPointF(11, 11), QSizeF(22, 22));
  painter.setPen(Qt::NoPen);
  painter.setBrush(card.colours.track);
  painter.drawRoundedRect(square, 6, 6);
}

void appsPanel(const Card& card, const QRectF& rect) {
  QPainter& painter = card.painter;
  panelBackground(painter, rect, card.colours);
  const qreal left = rect.left() + 22;
  const qreal right = rect.right() - 22;
  const qreal width = right - left;
  const Run heading = caps(painter, text("Most used apps · words"), card.colours, card.locale);
  const Metrics headingSize = measure(painter, heading);
  const qreal top = rect.top() + 18;
  draw(painter, heading, left, top + headingSize.ascent, width);

  constexpr qreal rowHeight = 28;
  constexpr qreal rowSpacing = 7;
  constexpr qreal iconSize = 26;
  constexpr qreal meterWidth = 104;
  constexpr qreal wordsWidth = 76;
  const QFont nameFont = font(painter, 16.5, QFont::Medium);
  const QFont wordsFont = font(painter, 16, QFont::DemiBold);
  const qreal nameLeft = left + iconSize + 12;
  // The name takes what the fixed columns leave: the panel's inner width is 470 - 44 = 426, less
  // 26, 104, 76 and three gaps of 12, which is 184. Widening a fixed column therefore narrows the
  // names.
  const qreal nameWidth = width - iconSize - meterWidth - wordsWidth - 3 * 12;
  const auto shown = ShareHighlightCard::shownApps(card.details);
  // Never below 1, so the division for each row is defined even when the first application has no
  // words.
  const double scale = static_cast<double>(ShareHighlightCard::meterScale(card.details));
  qreal y = top + headingSize.height() + 12;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto& app = shown[i];
    const qreal middle = y + rowHeight / 2;
    appIcon(card, app.bundleIdentifier, QRectF(left, middle - iconSize / 2, iconSize, iconSize));
    const Run name{app.name, nameFont, card.colours.text};
    const Metrics nameSize = measure(painter, name);
    draw(painter, name, nameLeft, middle - nameSize.height() / 2 + nameSize.ascent, nameWidth);
    const qreal meterLeft = nameLeft + nameWidth + 12;
    // A row's share of the first row's words: 50 words beside a first row of 200 fill a quarter of
    // the meter.
    meter(painter, QRectF(meterLeft, middle - 3, meterWidth, 6), static_cast<double>(app.words) / scale,
          card.colours.apps, card.colours.track);
    const Run words{ShareHighlightCard::compact(app.words, card.locale), wordsFont, card.colours.text};
    const Metrics wordsSize = measure(painter, words);
    // Right-aligned against the panel's inner edge; a figure wider than its column starts at the
    // column's left and is limited to 76.
    draw(painter, words, right - std::min(wordsSize.width, wordsWidth), middle - wordsSize.height() / 2 + wordsSize.ascent,
         wordsWidth);
    // No gap follows the last row, so y ends at the bottom of the rows: five of them take 5 × 28 +
    // 4 × 7 = 168. The hint is placed from there.
    y += rowHeight + (i + 1 < shown.size() ? rowSpacing : 0);
  }

  if (const auto hint = ShareHighlightCard::appsHint(card.details)) {
    const Run line{*hint, font(painter, 13.5, QFont::Normal), card.colours.muted};
    const Metrics size = measure(painter, line);
    const QRectF box(left, y + 8, width, size.height() + 24);
    draw(painter, line, box.left() + 14, box.top() + 12 + size.ascent, width - 28);
    QPen dashes(card.colours.track, 1, Qt::CustomDashLine);
    // Qt counts dash lengths in pen widths; with a pen 1 wide this is 3 points drawn and 3 left
    // out.
    dashes.setDashPattern({3, 3});
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
  }

  if (const auto others = ShareHighlightCard::otherAppsLine(card.summary, card.details, card.locale)) {
    const Run line{*others, font(painter, 13, QFont::Normal), card.colours.muted};
    const Metrics size = measure(painter, line);
    // Placed from the panel's bottom edge, so it keeps its position however many rows are shown.
    draw(painter, line, left, rect.bottom() - 16 - size.descent, width);
  }
}

void footer(const Card& card) {
  QPainter& painter = card.painter;
  const QFont footerFont = font(painter, 14.5, QFont::Medium);
  const Run credit{text("Dictated on-device with Pellumar"), footerFont, withOpacity(card.colours.text, 0.82)};
  const Run date{ShareHighlightCard::footerDate(card.surroundings.today, card.locale), footerFont, card.colours.muted};
  const Metrics creditSize = measure(painter, credit);
  const Metrics dateSize = measure(painter, date);
  // Both texts share a baseline, set by the deeper descent so that neither goes below 630 - 34 =
  // 596.
  const qreal baseline = ShareHighlightCard::height - insetBottom - std::max(creditSize.descent, dateSize.descent);
  // The date keeps its full width; the credit gives way and stays 16 clear of it.
  draw(painter, credit, contentLeft, baseline, std::max<qreal>(0, contentWidth - dateSize.width - 16));
  draw(painter, date, contentRight - dateSize.width, baseline);
}
}  // namespace

void paintShareHighlightCard(QPainter& painter, const ShareCardSummary& summary, const ShareCardDetails& details,
                             ShareCardTheme theme, ShareCardChartStyle chartStyle,
                             const ShareCardSurroundings& surroundings) {
  const Card card{painter, summary, details, surroundings, palette(theme), surroundings.locale};
  // The painter belongs to the caller: the hints, layout direction, pen and brush changed from
  // here on are undone by the restore at the end.
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  painter.setLayoutDirection(Qt::LeftToRight);
  painter.fillRect(QRectF(0, 0, ShareHighlightCard::width, ShareHighlightCard::height), card.colours.background);
  header(card);
  const qreal mainTop = insetTop + headerHeight + 24;
  headline(card, contentWidth - mainRowSpacing - appsPanelWidth);
  appsPanel(card, QRectF(contentRight - appsPanelWidth, mainTop, appsPanelWidth, appsPanelHeight));
  // Down the card, the main row runs from 44 + 32 + 24 = 100 to 354, and this panel from 376 to
  // 548. That leaves 48 above the footer's lower limit of 596, so a change to any height has to
  // fit this sum.
  ShareCardPainting::activityPanel(painter, QRectF(contentLeft, mainTop + appsPanelHeight + 22, contentWidth, activityHeight),
                                   details, chartStyle, theme, card.locale);
  footer(card);
  painter.restore();
}

QImage renderShareHighlightCard(const ShareCardSummary& summary, const ShareCardDetails& details, ShareCardTheme theme,
                                ShareCardChartStyle chartStyle, qreal scale, const ShareCardSurroundings& surroundings) {
  // Written as a negation so that NaN is refused too; `scale <= 0` would let it through.
  if (!(scale > 0)) return {};
  // RGB32 has no transparency, which makes the image opaque. New pixels are uninitialised until
  // the card's background fill covers them.
  QImage image(qRound(ShareHighlightCard::width * scale), qRound(ShareHighlightCard::height * scale),
               QImage::Format_RGB32);
  if (image.isNull()) return image;
  // Labels the pixels as sRGB without converting them.
  image.setColorSpace(QColorSpace::SRgb);
  // The image's physical size is the card's in points (72 to the inch), whatever the scale; the
  // card's fonts take the resolution out, so this changes no pixel.
  const int dotsPerMeter = qRound(72.0 * scale / 0.0254);
  // At scale 2 this is 72 × 2 / 0.0254, rounded to 5669 dots per metre: 2400 pixels then measure
  // about 16.67 inches, the same as 1200 points.
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QPainter painter(&image);
  // The whole enlargement lies in the transform, so the layout stays in points; drawFitted reads
  // it back to choose its pixel count.
  painter.scale(scale, scale);
  paintShareHighlightCard(painter, summary, details, theme, chartStyle, surroundings);
  // Painting is ended before the image is handed out, while the painter still refers to it.
  painter.end();
  return image;
}

}  // namespace pellumar::app
