#include "screens/overlay/CapsuleWidths.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "screens/overlay/drawing/VornDotLettering.h"

namespace pellumar::app {

double WidthRange::clamp(double value) const { return std::min(std::max(value, minimum), maximum); }

namespace CapsuleWidths {

namespace {

// The pitch of a lettering column on the plate.
constexpr double columnPitch = 2.5;

// The columns of "No speech detected" in the one-line dot lettering.
double noSpeechColumns() {
  static const double columns = [] {
    const auto lettering = VornDotLettering::make("No speech detected");
    return lettering ? static_cast<double>(lettering->columns) : 0.0;
  }();
  return columns;
}

}  // namespace

QString noticeText(const HUDNotice& notice) {
  QStringList parts;
  if (notice.badge) parts << *notice.badge;
  parts << notice.title;
  if (notice.detail) parts << *notice.detail;
  return parts.join(QStringLiteral("   "));
}

std::optional<double> noticeWidth(const CapsuleWidthInputs& inputs, const WidthRange& range) {
  if (inputs.phase != DictationPhase::Kind::idle || !inputs.noticeTextWidth) return std::nullopt;
  return range.clamp(std::ceil(*inputs.noticeTextWidth) + 64);
}

std::optional<double> noSpeechWidth(const CapsuleWidthInputs& inputs, double plateHeight, const WidthRange& range) {
  if (inputs.phase != DictationPhase::Kind::error || !inputs.errorIsNoSpeech) return std::nullopt;
  const bool loops = inputs.dotStyle == QStringLiteral("loops");
  const double pad = loops && plateHeight > 0 ? std::max(plateHeight / 10, 3.2) * 4 : 12.8;
  return range.clamp(plateHeight + columnPitch * noSpeechColumns() + pad);
}

const ErrorMeasure* errorMeasure(const CapsuleWidthInputs& inputs) {
  if (inputs.phase != DictationPhase::Kind::error || inputs.errorIsNoSpeech || !inputs.error) return nullptr;
  return &*inputs.error;
}

double liveHUDWidth(const CapsuleWidthInputs& inputs, const WidthRange& range) {
  if (!inputs.livePreviewEnabled) return range.minimum;
  double width = range.clamp(std::ceil(inputs.lastWordsTextWidth) + 72);
  // Within one listening phase the capsule only grows as the words scroll.
  if (inputs.phase == DictationPhase::Kind::listening && !inputs.transcriptIsEmpty) {
    width = std::min(std::max(width, inputs.currentCapsuleWidth), range.maximum);
  }
  return width;
}

CapsuleWidth choose(const CapsuleWidthInputs& inputs, double plateHeight, const WidthRange& range) {
  if (const auto notice = noticeWidth(inputs, range)) return {*notice, std::nullopt};
  if (const auto noSpeech = noSpeechWidth(inputs, plateHeight, range)) return {*noSpeech, std::nullopt};
  if (const auto error = errorMeasure(inputs)) return {ErrorCapsule::width(*error, range), std::nullopt};
  return {liveHUDWidth(inputs, range), range};
}

}  // namespace CapsuleWidths

}  // namespace pellumar::app
