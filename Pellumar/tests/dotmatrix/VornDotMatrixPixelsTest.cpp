/*
 * Plays a fixed run of frames through a dot matrix painter, folds the resulting pixels into one
 * 64-bit number and compares it with a recorded one. Each table row picks a grid, style, scale and
 * appearance; digestOfARun builds the frame from them, renders it sixty times and passes every
 * picture to digest. The hash is carried from picture to picture, so the order of the frames
 * counts as well as their content. Painter and plate are made anew for each run, and time and
 * sound come from the frame number, not from a clock or a microphone.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdint>
#include <vector>

#include "DotMatrixScene.h"
#include "VornDotMatrixPainter.h"
#include "screens/overlay/drawing/VornDotPlate.h"
#include "screens/overlay/drawing/VornDotStyle.h"
#include "pellumar/core/design/VornDesign.h"

namespace pellumar::app {
namespace {

using testing::DotMatrixScene;
using Mode = VornDotMatrixMode;

// Picks the token's value for one appearance and narrows its channels to the floats that
// QColor::fromRgbF takes.
QColor resolved(const AdaptiveColor& token, Appearance appearance) {
  const VornColor c = token.resolved(appearance);
  return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                          static_cast<float>(c.opacity));
}

// FNV-1a over the bytes of a premultiplied picture, row by row, carried on from `hash`.
std::uint64_t digest(const QImage& picture, std::uint64_t hash) {
  for (int y = 0; y < picture.height(); ++y) {
    // Starting from each row's own address leaves out any padding after the last pixel, whose
    // bytes are no part of the picture.
    const uchar* line = picture.constScanLine(y);
    // Four bytes a pixel assumes a 32-bit format: a row 15 pixels wide gives 60 bytes. The product
    // wraps modulo 2^64. As the multiplier is odd, each step can be undone, so two runs that
    // differ in a single byte still differ after any number of equal bytes.
    for (int x = 0; x < 4 * picture.width(); ++x) hash = (hash ^ line[x]) * 1099511628211ull;
  }
  // A picture without rows hands the hash back unchanged.
  return hash;
}

struct Grid {
  double width;
  double height;
  VornDotMatrixLayout layout;
};

// Sixty frames of one painter: a second of made-up speech in the voice, a held loud voice, then
// the working, finished and failed looks, the failure spelling its message in dots, and every
// picture's bytes folded into one digest.
std::uint64_t digestOfARun(const Grid& grid, VornDotStyle style, double scale, Appearance appearance) {
  VornDotMatrixFrame frame = DotMatrixScene::overlayFrame(grid.width, grid.height);
  frame.configured = grid.layout;
  frame.style = style;
  // The colours are resolved here for one appearance, which is why light and dark have digests of
  // their own.
  frame.tint = resolved(VornDesign::Semantic::textPrimary, appearance);
  frame.glow = resolved(VornDesign::Semantic::accent, appearance);
  frame.alarmTint = resolved(VornDesign::Semantic::danger, appearance);
  frame.textColor = frame.tint;
  // Plate and painter live through all sixty frames, so whatever they keep from one frame can
  // shape the next. Moving them into the loop would test single pictures instead of a run.
  VornDotPlate plate;
  VornDotMatrixPainter painter;
  painter.setStampsDiscs(false);
  // The 64-bit starting value of FNV-1a, set once per run and not once per picture.
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < 60; ++i) {
    // Runs from 0 to 59/60, so it stays below one second; frame 30 is at 0.5.
    const double t = i / 60.0;
    // Voice covers frames 0 to 29, working 30 to 39, finished 40 to 49 and failed 50 to 59.
    frame.mode = i < 30 ? Mode::voice : i < 40 ? Mode::working : i < 50 ? Mode::finished : Mode::failed;
    frame.message = frame.mode == Mode::failed ? QStringLiteral("No speech detected") : QString();
    // The last eight voice frames, 22 to 29.
    const bool held = i >= 22 && i < 30;
    const bool speaking = frame.mode == Mode::voice;
    // Held is asked first because those frames are voice frames too. Frame 12 takes the speech
    // bands at 0.2 s, frame 25 seventeen bands of 0.9, and frame 35 seventeen zeros.
    const std::vector<double> bands =
        held ? std::vector<double>(17, 0.9) : speaking ? DotMatrixScene::speechBands(t) : std::vector<double>(17, 0.0);
    // Chosen by the same tests as the bands, so that level and bands tell of the same moment.
    const double level = held ? 0.9 : speaking ? DotMatrixScene::speechLevel(t) : 0;
    // A double near 787000000 still resolves about a ten-millionth, so steps of 1/60 stay
    // distinct.
    painter.render(frame, plate, {787000000.0 + t, bands, level, false, false}, scale);
    hash = digest(painter.picture(), hash);
  }
  return hash;
}

// Every pixel of every frame the painter drew before it blended a batch's discs straight into the
// picture, recorded as digests: the listening row's 5 × 5, the status line's 41 × 3 and the bar,
// every dot style, at 1x and 2x, in the colours of the light and of the dark appearance.
TEST(VornDotMatrixPixels, EveryFrameOfEveryStyleGridScaleAndAppearanceIsUnchanged) {
  // A fixed grid's side is pitch times one less than the dots, plus one dot: 3.2 × 4 + 2.2 = 15.
  // The rows below refer to these entries by position, so reordering them would pair digests with
  // the wrong grid.
  const Grid grids[] = {{15, 15, {5, 5, 3.2, 2.2}},
                        {1.8 + 3 * 40, 1.8 + 3 * 2, {41, 3, 3, 1.8}},
                        {268, 44, {0, 0, 3.2, 2.2}}};
  struct Case {
    // Index into grids, from 0 to 2.
    int grid;
    VornDotStyle style;
    double scale;
    Appearance appearance;
    std::uint64_t digest;
  };
  // Three grids, five styles, two scales and two appearances make sixty rows. Changing the frame
  // count, the modes' ranges or the made-up sound changes what these numbers stand for.
  const Case cases[] = {
      {0, VornDotStyle::strands, 1, Appearance::light, 7208978674604722074ull},
      {0, VornDotStyle::strands, 1, Appearance::dark, 6144790724907963835ull},
      {0, VornDotStyle::strands, 2, Appearance::light, 1958455469896985439ull},
      {0, VornDotStyle::strands, 2, Appearance::dark, 3031160004630412832ull},
      {0, VornDotStyle::loops, 1, Appearance::light, 12111359872634768653ull},
      {0, VornDotStyle::loops, 1, Appearance::dark, 15720767466586934657ull},
      {0, VornDotStyle::loops, 2, Appearance::light, 9499957301038015813ull},
      {0, VornDotStyle::loops, 2, Appearance::dark, 10546388153684631230ull},
      {0, VornDotStyle::waveform, 1, Appearance::light, 4250195544119118928ull},
      {0, VornDotStyle::waveform, 1, Appearance::dark, 10165616459398237585ull},
      {0, VornDotStyle::waveform, 2, Appearance::light, 14694285009548816858ull},
      {0, VornDotStyle::waveform, 2, Appearance::dark, 5128583311672066937ull},
      {0, VornDotStyle::spectrum, 1, Appearance::light, 6979420029274572125ull},
      {0, VornDotStyle::spectrum, 1, Appearance::dark, 1587287905979969235ull},
      {0, VornDotStyle::spectrum, 2, Appearance::light, 11270541555930255324ull},
      {0, VornDotStyle::spectrum, 2, Appearance::dark, 2177953491189564178ull},
      {0, VornDotStyle::pulse, 1, Appearance::light, 10894417569100185470ull},
      {0, VornDotStyle::pulse, 1, Appearance::dark, 13558570703381991900ull},
      {0, VornDotStyle::pulse, 2, Appearance::light, 4338743394889658175ull},
      {0, VornDotStyle::pulse, 2, Appearance::dark, 5704151736855050878ull},
      {1, VornDotStyle::strands, 1, Appearance::light, 9285919665144635856ull},
      {1, VornDotStyle::strands, 1, Appearance::dark, 11104263629200837091ull},
      {1, VornDotStyle::strands, 2, Appearance::light, 7114689062175464634ull},
      {1, VornDotStyle::strands, 2, Appearance::dark, 3119004839938930144ull},
      {1, VornDotStyle::loops, 1, Appearance::light, 18296797881321206215ull},
      {1, VornDotStyle::loops, 1, Appearance::dark, 16210810695139790948ull},
      {1, VornDotStyle::loops, 2, Appearance::light, 14987151822684513282ull},
      {1, VornDotStyle::loops, 2, Appearance::dark, 4080044751505075503ull},
      {1, VornDotStyle::waveform, 1, Appearance::light, 14638069045749380744ull},
      {1, VornDotStyle::waveform, 1, Appearance::dark, 11409319738674118031ull},
      {1, VornDotStyle::waveform, 2, Appearance::light, 12178976640568744014ull},
      {1, VornDotStyle::waveform, 2, Appearance::dark, 614008368204111734ull},
      {1, VornDotStyle::spectrum, 1, Appearance::light, 5591286588954592843ull},
      {1, VornDotStyle::spectrum, 1, Appearance::dark, 16202565255854420561ull},
      {1, VornDotStyle::spectrum, 2, Appearance::light, 12843521244315819722ull},
      {1, VornDotStyle::spectrum, 2, Appearance::dark, 3836084445906602187ull},
      {1, VornDotStyle::pulse, 1, Appearance::light, 12556075567527087662ull},
      {1, VornDotStyle::pulse, 1, Appearance::dark, 5840728771456546412ull},
      {1, VornDotStyle::pulse, 2, Appearance::light, 5710442654413562086ull},
      {1, VornDotStyle::pulse, 2, Appearance::dark, 16583092495715438087ull},
      {2, VornDotStyle::strands, 1, Appearance::light, 12456681724793671ull},
      {2, VornDotStyle::strands, 1, Appearance::dark, 13896008826928708558ull},
      {2, VornDotStyle::strands, 2, Appearance::light, 16782673423311781883ull},
      {2, VornDotStyle::strands, 2, Appearance::dark, 761038487676588644ull},
      {2, VornDotStyle::loops, 1, Appearance::light, 2338080633054142047ull},
      {2, VornDotStyle::loops, 1, Appearance::dark, 3916136812511785159ull},
      {2, VornDotStyle::loops, 2, Appearance::light, 12463909203314636466ull},
      {2, VornDotStyle::loops, 2, Appearance::dark, 831870537907222146ull},
      {2, VornDotStyle::waveform, 1, Appearance::light, 16300700161515977361ull},
      {2, VornDotStyle::waveform, 1, Appearance::dark, 9031001915886966610ull},
      {2, VornDotStyle::waveform, 2, Appearance::light, 6801150431715280212ull},
      {2, VornDotStyle::waveform, 2, Appearance::dark, 6523789848914749013ull},
      {2, VornDotStyle::spectrum, 1, Appearance::light, 14748611918975893953ull},
      {2, VornDotStyle::spectrum, 1, Appearance::dark, 14226442422806326178ull},
      {2, VornDotStyle::spectrum, 2, Appearance::light, 13253599295807632835ull},
      {2, VornDotStyle::spectrum, 2, Appearance::dark, 3111615153212975401ull},
      {2, VornDotStyle::pulse, 1, Appearance::light, 11465813423415550483ull},
      {2, VornDotStyle::pulse, 1, Appearance::dark, 17540812357406228275ull},
      {2, VornDotStyle::pulse, 2, Appearance::light, 15908486293699072041ull},
      {2, VornDotStyle::pulse, 2, Appearance::dark, 14395664314023915841ull},
  };
  for (const Case& c : cases) {
    // A digest cannot tell which frame or pixel differs, so the trace at least names the
    // combination that failed.
    SCOPED_TRACE(::testing::Message() << "grid " << c.grid << " " << VornDotStyles::toString(c.style).toStdString()
                                      << " scale " << c.scale << (c.appearance == Appearance::light ? " light" : " dark"));
    // EXPECT lets the loop go on after a mismatch, so one run reports every combination that
    // changed.
    EXPECT_EQ(digestOfARun(grids[c.grid], c.style, c.scale, c.appearance), c.digest);
  }
}

}  // namespace
}  // namespace pellumar::app
