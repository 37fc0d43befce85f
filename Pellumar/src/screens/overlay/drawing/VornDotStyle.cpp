/*
 * Maps the voice drawing styles to text in two separate forms: fixed raw strings that read back
 * into a style, and translated texts to show to the user. The raw strings go through one table in
 * both directions, while the shown texts are looked up on each call and have no way back to a
 * style.
 */
#include "screens/overlay/drawing/VornDotStyle.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::app::VornDotStyles {

namespace {
// Since both directions share this table, a spelling changed here makes fromString give nothing
// for text written with the old one.
constexpr auto rawValues = makeEnumTable<VornDotStyle>({
    {VornDotStyle::strands, "strands"},
    {VornDotStyle::loops, "loops"},
    {VornDotStyle::waveform, "waveform"},
    {VornDotStyle::spectrum, "spectrum"},
    {VornDotStyle::pulse, "pulse"},
});
}

QString toString(VornDotStyle style) { return rawValues.toString(style); }

std::optional<VornDotStyle> fromString(const QString& raw) { return rawValues.fromString(raw); }

QString displayName(VornDotStyle style) {
  switch (style) {
    case VornDotStyle::strands: return QCoreApplication::translate("VornDotStyle", "Strands");
    case VornDotStyle::loops: return QCoreApplication::translate("VornDotStyle", "Loops");
    case VornDotStyle::waveform: return QCoreApplication::translate("VornDotStyle", "Waveform");
    case VornDotStyle::spectrum: return QCoreApplication::translate("VornDotStyle", "Spectrum");
    case VornDotStyle::pulse: return QCoreApplication::translate("VornDotStyle", "Pulse");
  }
  // Reached only by a value outside the five enumerators, such as a cast integer; it gives a null
  // string.
  return {};
}

QString character(VornDotStyle style) {
  switch (style) {
    case VornDotStyle::strands:
      return QCoreApplication::translate("VornDotStyle", "Two threads that braid into knots as you speak");
    case VornDotStyle::loops:
      return QCoreApplication::translate("VornDotStyle", "Two mirrored threads that close into loops as you speak");
    case VornDotStyle::waveform:
      return QCoreApplication::translate("VornDotStyle", "Your voice drifting past, right to left");
    case VornDotStyle::spectrum:
      return QCoreApplication::translate("VornDotStyle", "Your voice's pitches, mirrored from the middle");
    case VornDotStyle::pulse:
      return QCoreApplication::translate("VornDotStyle", "Waves spreading from the middle with each word");
  }
  return {};
}

}  // namespace pellumar::app::VornDotStyles
