#include "screens/overlay/ErrorCapsule.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "screens/overlay/CapsuleWidths.h"

namespace pellumar::app::ErrorCapsule {

int lineLimit(OverlayKind kind) { return std::max(OverlayKinds::lineCount(kind), 4); }

std::vector<QString> words(const QString& message) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  const QStringList parts = message.split(spaces, Qt::SkipEmptyParts);
  return {parts.begin(), parts.end()};
}

double textRoom(const ErrorMeasure& measure, double capsuleWidth) {
  return std::max(capsuleWidth - fixedWidth - (measure.hasAction ? actionWidth : 0), 1.0);
}

double width(const ErrorMeasure& measure, const WidthRange& range) {
  double oneLine = 0;
  for (const double word : measure.wordWidths) oneLine += word;
  if (!measure.wordWidths.empty()) oneLine += measure.spaceWidth * double(measure.wordWidths.size() - 1);
  return range.clamp(std::ceil(oneLine) + fixedWidth + (measure.hasAction ? actionWidth : 0));
}

int lineCount(const ErrorMeasure& measure, double capsuleWidth) { return linesIn(measure, textRoom(measure, capsuleWidth)); }

int linesIn(const ErrorMeasure& measure, double givenRoom) {
  const double room = std::max(givenRoom, 1.0);
  int lines = 1;
  double used = 0;
  for (const double word : measure.wordWidths) {
    if (used > 0 && used + measure.spaceWidth + word <= room) {
      used += measure.spaceWidth + word;
      continue;
    }
    if (used > 0) ++lines;
    // A word wider than the line takes as many lines as it fills.
    const double whole = std::max(std::ceil(word / room), 1.0);
    lines += int(whole) - 1;
    used = word - (whole - 1) * room;
  }
  return std::clamp(lines, 1, std::max(measure.lineLimit, 1));
}

double height(const ErrorMeasure& measure, double capsuleWidth) {
  return std::max(standardHeight, lineCount(measure, capsuleWidth) * lineHeight + verticalRoom);
}

}  // namespace pellumar::app::ErrorCapsule
