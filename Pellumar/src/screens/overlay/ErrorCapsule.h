#pragma once

#include <QString>
#include <vector>

#include "flow/state/OverlayKind.h"

namespace pellumar::app {

struct WidthRange;

// An error's message measured in the error row's font (11.5 pt medium), word by word, so that the
// capsule can be sized for the lines the row wraps it into.
struct ErrorMeasure {
  std::vector<double> wordWidths;
  double spaceWidth = 0;
  // The row ends in the button of the error's remedy.
  bool hasAction = false;
  int lineLimit = 4;
};

// The capsule of an error: as wide as its message on one line within the range, and at the
// widest, as tall as the lines the message wraps into, so that the whole message shows.
namespace ErrorCapsule {

inline constexpr double standardHeight = 44;
inline constexpr double lineHeight = 14;
// Above and below the message's lines.
inline constexpr double verticalRoom = 16;
// The content's side margins, the symbol, the spacing around the message and the trailing gap.
inline constexpr double fixedWidth = 16 + 13 + 9 + 9 + 6;
// The remedy's button, and the button with the spacing after it.
inline constexpr double actionButtonWidth = 112;
inline constexpr double actionWidth = actionButtonWidth + 9;

// Every kind shows at least this many lines of an error, the larger previews more.
int lineLimit(OverlayKind kind);
// Splits the message where the row may wrap it.
std::vector<QString> words(const QString& message);
// The room the message has in a capsule of that width.
double textRoom(const ErrorMeasure& measure, double capsuleWidth);
double width(const ErrorMeasure& measure, const WidthRange& range);
// The lines the message wraps into at that width (a word wider than the line breaks inside it),
// at most the limit.
int lineCount(const ErrorMeasure& measure, double capsuleWidth);
// The same for lines of `room` points, whatever stands beside them.
int linesIn(const ErrorMeasure& measure, double room);
double height(const ErrorMeasure& measure, double capsuleWidth);

}  // namespace ErrorCapsule

}  // namespace pellumar::app
