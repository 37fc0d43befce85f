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
// What the listening row needs beside its text: the surface's margins (8 a side), the voice
// matrix (16) and its spacing (6), and room for a short language badge ("EN", 6 + 28).
constexpr double listeningRowRoom = 72;
constexpr double badgeRoom = 34;

// The room beside the text, with a badge wider than a short one ("EN → DE") counted as drawn: its
// label, 10 of padding and the row's spacing.
double rowRoom(const CapsuleWidthInputs& inputs) {
  if (!inputs.badgeTextWidth) return listeningRowRoom;
  return listeningRowRoom - badgeRoom + std::max(badgeRoom, 6 + std::ceil(*inputs.badgeTextWidth) + 10);
}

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

bool noticeStacks(const CapsuleWidthInputs& inputs, const WidthRange& range) {
  if (inputs.phase != DictationPhase::Kind::idle || !inputs.noticeTextWidth || !inputs.noticeDetail) return false;
  return std::ceil(*inputs.noticeTextWidth) + 64 > range.maximum;
}

double noticeHeight(const CapsuleWidthInputs& inputs, const WidthRange& range, double capsuleWidth) {
  if (!noticeStacks(inputs, range)) return ErrorCapsule::standardHeight;
  const int lines = ErrorCapsule::linesIn(*inputs.noticeDetail, capsuleWidth - noticeSideRoom);
  return std::max(ErrorCapsule::standardHeight,
                  noticeTitleLineHeight + lines * noticeDetailLineHeight + noticeVerticalRoom);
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
  const bool listening = inputs.phase == DictationPhase::Kind::listening;
  double width = range.minimum;
  if (inputs.livePreviewEnabled) {
    width = range.clamp(std::ceil(inputs.lastWordsTextWidth) + rowRoom(inputs));
    // Within one listening phase the capsule only grows as the words scroll.
    if (listening && !inputs.transcriptIsEmpty) width = std::min(std::max(width, inputs.currentCapsuleWidth), range.maximum);
  }
  // The hint stands where the words will: the capsule holds all of it, and a hint too long even
  // for the widest capsule wraps there by words.
  if (listening && inputs.transcriptIsEmpty && inputs.hintTextWidth) {
    width = std::max(width, range.clamp(std::ceil(*inputs.hintTextWidth) + rowRoom(inputs)));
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
