// Renders one frame of the dot matrix to a PNG, so that a style, a mode or a message can be looked
// at without running the overlay:
//   PellumarDotMatrixRender --dot-style loops --mode failed --message "No speech detected" out.png
// Runs on the offscreen platform.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include "DotMatrixScene.h"
#include "screens/overlay/drawing/VornDotStyle.h"

using pellumar::app::VornDotMatrixMode;
using pellumar::app::testing::DotMatrixScene;

namespace {

// Accepts exactly the four names listed in the help of --mode, in lower case. An empty result lets
// main refuse the name instead of rendering some default mode.
std::optional<VornDotMatrixMode> modeNamed(const QString& name) {
  if (name == QLatin1String("voice")) return VornDotMatrixMode::voice;
  if (name == QLatin1String("working")) return VornDotMatrixMode::working;
  if (name == QLatin1String("finished")) return VornDotMatrixMode::finished;
  if (name == QLatin1String("failed")) return VornDotMatrixMode::failed;
  return std::nullopt;
}

}  // namespace

// Turns the command line into a scene, renders it and saves the result. Exit code 2 means the
// arguments were refused, 1 that the picture could not be written, and 0 that it was.
int main(int argc, char** argv) {
  // Has to come before the application object, which picks its platform plugin as it is
  // constructed. A platform already named in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Renders a frame of the dot matrix to a PNG."));
  parser.addHelpOption();
  const QCommandLineOption style(QStringLiteral("dot-style"), "strands, loops, waveform, spectrum or pulse.", "style", "strands");
  const QCommandLineOption mode(QStringLiteral("mode"), "voice, working, finished or failed.", "mode", "voice");
  const QCommandLineOption message(QStringLiteral("message"), "A message spelled over the dots.", "text");
  const QCommandLineOption width(QStringLiteral("width"), "Width in points.", "points", "268");
  const QCommandLineOption height(QStringLiteral("height"), "Height in points.", "points", "44");
  const QCommandLineOption columns(QStringLiteral("columns"), "Configured columns (0: fit).", "n", "0");
  const QCommandLineOption rows(QStringLiteral("rows"), "Configured rows (0: fill the shape).", "n", "0");
  const QCommandLineOption pitch(QStringLiteral("pitch"), "Dot pitch in points.", "points", "3.2");
  const QCommandLineOption dotSize(QStringLiteral("dot-size"), "Dot diameter in points.", "points", "2.2");
  const QCommandLineOption voiceSeconds(QStringLiteral("voice-seconds"), "Seconds of voice before the mode.", "s", "1.15");
  const QCommandLineOption modeSeconds(QStringLiteral("mode-seconds"), "Seconds in the mode.", "s", "0.8");
  // Options declared without a value name are plain switches, so they are read with isSet() and
  // not with value().
  const QCommandLineOption silent(QStringLiteral("silent"), "No speech: the microphone stays quiet.");
  const QCommandLineOption inactive(QStringLiteral("inactive"), "The dictation is not live.");
  const QCommandLineOption still(QStringLiteral("still"), "Reduced motion: still pictures.");
  const QCommandLineOption squareTop(QStringLiteral("square-top"), "The shape hangs from the top of the screen.");
  // This and the corner radius have no default value here; when they are left out, the frame keeps
  // its own.
  const QCommandLineOption reveal(QStringLiteral("reveal"), "Width of the visible part of the shape.", "points");
  const QCommandLineOption cornerRadius(QStringLiteral("corner-radius"), "Corner radius of the shape.", "points");
  const QCommandLineOption scale(QStringLiteral("scale"), "Device pixels per point.", "factor", "1");
  parser.addOptions({style, mode, message, width, height, columns, rows, pitch, dotSize, voiceSeconds, modeSeconds,
                     silent, inactive, still, squareTop, reveal, cornerRadius, scale});
  parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The PNG to write."));
  // Handles --help and unknown options itself by ending the process, so the code below sees only
  // options that were declared.
  parser.process(app);
  // showHelp() does not return, so from here on there is exactly one output path and front() is
  // valid.
  if (parser.positionalArguments().size() != 1) parser.showHelp(2);

  const auto chosenStyle = pellumar::app::VornDotStyles::fromString(parser.value(style));
  const auto chosenMode = modeNamed(parser.value(mode));
  // Both names are checked before the optionals are dereferenced below.
  if (!chosenStyle || !chosenMode) {
    std::fprintf(stderr, "Unknown style or mode.\n");
    return 2;
  }
  DotMatrixScene scene;
  // Replaces the whole frame, size and colours included, so it must come before the individual
  // fields are set.
  scene.frame = DotMatrixScene::overlayFrame(parser.value(width).toDouble(), parser.value(height).toDouble());
  // Filled by position: columns, rows, pitch, dot size. Columns and rows of 0 leave the grid to be
  // fitted to the shape.
  scene.frame.configured = {parser.value(columns).toInt(), parser.value(rows).toInt(), parser.value(pitch).toDouble(),
                            parser.value(dotSize).toDouble()};
  scene.frame.style = *chosenStyle;
  scene.frame.mode = *chosenMode;
  scene.frame.message = parser.value(message);
  scene.frame.squareTop = parser.isSet(squareTop);
  // Set only when the option was given; an absent option would otherwise convert to 0 and replace
  // the frame's default.
  if (parser.isSet(reveal)) scene.frame.reveal = parser.value(reveal).toDouble();
  if (parser.isSet(cornerRadius)) scene.frame.cornerRadius = parser.value(cornerRadius).toDouble();
  scene.voiceSeconds = parser.value(voiceSeconds).toDouble();
  // Has no effect in voice mode, where render() stops after the voice part: the defaults then
  // paint 70 frames instead of 118.
  scene.modeSeconds = parser.value(modeSeconds).toDouble();
  // The two switches below name the exception, so they are inverted: without them the scene speaks
  // and is live.
  scene.speaking = !parser.isSet(silent);
  scene.active = !parser.isSet(inactive);
  scene.still = parser.isSet(still);
  scene.scale = parser.value(scale).toDouble();
  const auto picture = scene.render();
  // The format is given explicitly, so the file is a PNG whatever its name ends in.
  if (!picture.image.save(parser.positionalArguments().front(), "PNG")) {
    std::fprintf(stderr, "Could not write %s.\n", qPrintable(parser.positionalArguments().front()));
    return 1;
  }
  // The last frame's count goes to standard output, while errors go to standard error, so a script
  // can read the number on its own.
  std::printf("%d fills\n", picture.fills);
  return 0;
}
