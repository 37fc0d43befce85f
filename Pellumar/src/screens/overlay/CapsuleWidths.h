#pragma once

#include <QString>
#include <optional>

#include "screens/overlay/ErrorCapsule.h"
#include "flow/state/HUDNotice.h"
#include "pellumar/core/dictation/DictationPhase.h"

namespace pellumar::app {

// The range of widths a capsule may take.
struct WidthRange {
  double minimum = 0;
  double maximum = 0;

  double clamp(double value) const;
  friend bool operator==(const WidthRange&, const WidthRange&) = default;
};

// What decides the capsule's width. Text widths are measured by the caller in the overlay's fonts
// (the notice in 12.5 pt semibold, the last five live words and the listening hint in 12 pt
// medium, the language badge in 10 pt bold), so this stays pure.
struct CapsuleWidthInputs {
  DictationPhase::Kind phase = DictationPhase::Kind::idle;
  // The width of `noticeText` of the notice shown, when there is one.
  std::optional<double> noticeTextWidth;
  // The notice's detail word by word in the detail's font (the error row's), for the lines it
  // wraps into below the title when the notice is too wide for one line; none without a detail.
  std::optional<ErrorMeasure> noticeDetail;
  bool errorIsNoSpeech = false;
  // The message of an error other than no speech, measured.
  std::optional<ErrorMeasure> error;
  // The stored dot style's raw value; anything unrecognised draws as "strands".
  QString dotStyle;
  bool livePreviewEnabled = false;
  bool transcriptIsEmpty = true;
  double lastWordsTextWidth = 0;
  // The width of the hint the listening row shows before the first words (how to cancel where
  // Escape cannot be watched, how to finish a locked hold), when it shows one.
  std::optional<double> hintTextWidth;
  // The width of the language badge's label (10 pt bold) while the listening row shows the badge.
  std::optional<double> badgeTextWidth;
  // The width published by the last placement, which live words never shrink while listening.
  double currentCapsuleWidth = 0;
};

// The chosen width and, when the live words chose it, the range later words are sized within.
struct CapsuleWidth {
  double width = 0;
  std::optional<WidthRange> liveWidthBounds;
};

namespace CapsuleWidths {

// The notice's badge, title and detail, the absent ones left out, three spaces apart.
QString noticeText(const HUDNotice& notice);
// Only at idle with a notice.
std::optional<double> noticeWidth(const CapsuleWidthInputs& inputs, const WidthRange& range);
// A notice's title above its detail, stacked when the notice is wider than the widest capsule
// of the range; the detail then wraps over lines of the capsule's width less `noticeSideRoom`.
inline constexpr double noticeSideRoom = 32;
inline constexpr double noticeTitleLineHeight = 14;
inline constexpr double noticeDetailLineHeight = 14;
// Above and below the stacked lines.
inline constexpr double noticeVerticalRoom = 16;
bool noticeStacks(const CapsuleWidthInputs& inputs, const WidthRange& range);
// The capsule's height for the notice at that width: the standard height, or that of the title's
// line and the detail's lines when they need more, so that the whole detail shows.
double noticeHeight(const CapsuleWidthInputs& inputs, const WidthRange& range, double capsuleWidth);
// Only for the no-speech error: the width of its one-line dot lettering on a plate of that height.
std::optional<double> noSpeechWidth(const CapsuleWidthInputs& inputs, double plateHeight, const WidthRange& range);
// Only for an error other than no speech, when its message was measured.
const ErrorMeasure* errorMeasure(const CapsuleWidthInputs& inputs);
// While listening: wide enough for the live words, or for the hint before them.
double liveHUDWidth(const CapsuleWidthInputs& inputs, const WidthRange& range);
// The notice first, then the no-speech message, then another error's message, then the live words.
CapsuleWidth choose(const CapsuleWidthInputs& inputs, double plateHeight, const WidthRange& range);

}  // namespace CapsuleWidths

}  // namespace pellumar::app
