#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>

#include "DotMatrixScene.h"
#include "screens/overlay/drawing/VornDotPlate.h"
#include "screens/overlay/drawing/VornDotStyle.h"

namespace pellumar::app {
namespace {

using testing::DotMatrixScene;
using Mode = VornDotMatrixMode;

// The bounding box of the pixels clearly brighter than the face.
QRect litBox(const QImage& image, int threshold) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) > threshold) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(VornDotMatrixPainter, EveryStyleAndModeFillsAtMost165PathsAFrame) {
  for (const VornDotStyle style : VornDotStyles::allCases) {
    for (const Mode mode : {Mode::voice, Mode::working, Mode::finished, Mode::failed}) {
      for (const bool withMessage : {false, true}) {
        SCOPED_TRACE(::testing::Message() << VornDotStyles::toString(style).toStdString() << " mode "
                                          << static_cast<int>(mode) << " message " << withMessage);
        DotMatrixScene scene;
        scene.frame = DotMatrixScene::overlayFrame(268, 44);
        scene.frame.style = style;
        scene.frame.mode = mode;
        if (withMessage) scene.frame.message = QStringLiteral("No speech detected");
        scene.voiceSeconds = 0.6;
        scene.modeSeconds = 0.4;
        const auto picture = scene.render();
        EXPECT_GT(picture.fills, 0);
        EXPECT_LE(picture.fills, 165);
      }
    }
  }
}

// A frame of the given size, style and mode in the colours the tests' bytes were recorded with:
// they are tests of the painter, not of the tokens.
DotMatrixScene recordedScene(double width, double height, VornDotStyle style, Mode mode) {
  DotMatrixScene scene;
  scene.frame = DotMatrixScene::overlayFrame(width, height);
  scene.frame.tint = QColor(0xFF, 0xFF, 0xFF);
  scene.frame.textColor = scene.frame.tint;
  scene.frame.glow = QColor(0x60, 0xA5, 0xFA);
  scene.frame.alarmTint = QColor::fromRgbF(0.937f, 0.294f, 0.294f);
  scene.frame.style = style;
  scene.frame.mode = mode;
  return scene;
}

// The painted pixels of fixed frames, recorded from a plain pixel-by-pixel rasteriser: a faster
// way of merging the discs and blending the batches must give the same bytes, at 1x and 2x, for
// the normal look, the loops look and the dot lettering.
TEST(VornDotMatrixPainter, ThePixelsOfFixedFramesAreUnchanged) {
  struct Case {
    VornDotStyle style;
    Mode mode;
    const char* message;
    double scale;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {VornDotStyle::strands, Mode::working, "", 1, 3392351867787801652ull},
      {VornDotStyle::strands, Mode::voice, "", 2, 8128168211661415697ull},
      {VornDotStyle::loops, Mode::voice, "", 1, 7202078986154300243ull},
      {VornDotStyle::loops, Mode::finished, "", 2, 6368205341997990853ull},
      {VornDotStyle::spectrum, Mode::failed, "No speech detected", 1, 5642496730169554898ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << VornDotStyles::toString(c.style).toStdString() << " mode "
                                      << static_cast<int>(c.mode) << " scale " << c.scale);
    DotMatrixScene scene = recordedScene(268, 44, c.style, c.mode);
    scene.frame.message = QString::fromUtf8(c.message);
    scene.scale = c.scale;
    const QImage image = scene.render().image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
      const uchar* line = image.constScanLine(y);
      for (int x = 0; x < 4 * image.width(); ++x) hash = (hash ^ line[x]) * 1099511628211ull;
    }
    EXPECT_EQ(hash, c.hash);
  }
}

// The bytes of a picture, FNV-1a over its premultiplied pixels row by row.
std::uint64_t pixelHash(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < 4 * image.width(); ++x) hash = (hash ^ line[x]) * 1099511628211ull;
  }
  return hash;
}

// Every style on the listening row's 5 × 5 voice matrix and on the bar, at 1x and 2x, in the voice
// it draws while the user speaks and in the working look: the bytes recorded from the painter
// before its small pictures were drawn another way, which must not change a pixel.
TEST(VornDotMatrixPainter, EveryStyleDrawsTheSamePixelsAtBothScales) {
  struct Case {
    VornDotStyle style;
    Mode mode;
    bool small;
    double scale;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {VornDotStyle::strands, Mode::voice, true, 1, 5369650824721720528ull},
      {VornDotStyle::strands, Mode::voice, true, 2, 9094128974694009853ull},
      {VornDotStyle::strands, Mode::voice, false, 1, 3243922897677500273ull},
      {VornDotStyle::strands, Mode::voice, false, 2, 5823909926402718773ull},
      {VornDotStyle::strands, Mode::working, true, 1, 15100474011899797302ull},
      {VornDotStyle::strands, Mode::working, true, 2, 7315872056435918875ull},
      {VornDotStyle::strands, Mode::working, false, 1, 12335934559263918217ull},
      {VornDotStyle::strands, Mode::working, false, 2, 7938033418291649203ull},
      {VornDotStyle::loops, Mode::voice, true, 1, 3688633111217298157ull},
      {VornDotStyle::loops, Mode::voice, true, 2, 2121635541959507677ull},
      {VornDotStyle::loops, Mode::voice, false, 1, 4764115337083106547ull},
      {VornDotStyle::loops, Mode::voice, false, 2, 5954097624827903009ull},
      {VornDotStyle::loops, Mode::working, true, 1, 15576958242004535655ull},
      {VornDotStyle::loops, Mode::working, true, 2, 9794992666259785374ull},
      {VornDotStyle::loops, Mode::working, false, 1, 5149348472071623751ull},
      {VornDotStyle::loops, Mode::working, false, 2, 15078624355341592420ull},
      {VornDotStyle::waveform, Mode::voice, true, 1, 8297513189058661476ull},
      {VornDotStyle::waveform, Mode::voice, true, 2, 10081777166292728709ull},
      {VornDotStyle::waveform, Mode::voice, false, 1, 17889678621853416053ull},
      {VornDotStyle::waveform, Mode::voice, false, 2, 12987076622778792961ull},
      {VornDotStyle::waveform, Mode::working, true, 1, 5028095464338600958ull},
      {VornDotStyle::waveform, Mode::working, true, 2, 14032551999810708519ull},
      {VornDotStyle::waveform, Mode::working, false, 1, 1183283442998601614ull},
      {VornDotStyle::waveform, Mode::working, false, 2, 16566084826990046753ull},
      {VornDotStyle::spectrum, Mode::voice, true, 1, 2977619822177024588ull},
      {VornDotStyle::spectrum, Mode::voice, true, 2, 852245954639485745ull},
      {VornDotStyle::spectrum, Mode::voice, false, 1, 2758817055808397237ull},
      {VornDotStyle::spectrum, Mode::voice, false, 2, 7718776544919801661ull},
      {VornDotStyle::spectrum, Mode::working, true, 1, 15100474011899797302ull},
      {VornDotStyle::spectrum, Mode::working, true, 2, 7315872056435918875ull},
      {VornDotStyle::spectrum, Mode::working, false, 1, 1568819138152560982ull},
      {VornDotStyle::spectrum, Mode::working, false, 2, 589473984599563746ull},
      {VornDotStyle::pulse, Mode::voice, true, 1, 1622483361871050526ull},
      {VornDotStyle::pulse, Mode::voice, true, 2, 402123495120898845ull},
      {VornDotStyle::pulse, Mode::voice, false, 1, 9467007147756782605ull},
      {VornDotStyle::pulse, Mode::voice, false, 2, 18037581500983065661ull},
      {VornDotStyle::pulse, Mode::working, true, 1, 15100474011899797302ull},
      {VornDotStyle::pulse, Mode::working, true, 2, 7315872056435918875ull},
      {VornDotStyle::pulse, Mode::working, false, 1, 16641419700007243007ull},
      {VornDotStyle::pulse, Mode::working, false, 2, 5914177558564503583ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << VornDotStyles::toString(c.style).toStdString() << " mode "
                                      << static_cast<int>(c.mode) << (c.small ? " small" : " bar") << " scale "
                                      << c.scale);
    DotMatrixScene scene = c.small ? recordedScene(15, 15, c.style, c.mode) : recordedScene(268, 44, c.style, c.mode);
    if (c.small) scene.frame.configured = {5, 5, 3.2, 2.2};
    scene.voiceSeconds = 0.9;
    scene.modeSeconds = 0.3;
    scene.scale = c.scale;
    EXPECT_EQ(pixelHash(scene.render().image), c.hash);
  }
}

// The picture a frame leaves for the scene graph is the frame a painter draws onto a clear image,
// at 1x and 2x, for a small grid and the bar, with a message written as text, frame after frame
// while the picture before is still held (as the texture made from it holds it).
TEST(VornDotMatrixPainter, ThePictureLeftForTheSceneIsTheFramePainted) {
  struct Case {
    double width;
    double height;
    VornDotMatrixLayout grid;
    const char* message;
    double scale;
  };
  const Case cases[] = {
      {15, 15, {5, 5, 3.2, 2.2}, "", 1},
      {15, 15, {5, 5, 3.2, 2.2}, "", 2},
      {268, 44, {0, 0, 3.2, 2.2}, "", 1},
      {268, 44, {0, 0, 3.2, 2.2}, "Ready?", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " scale " << c.scale << " " << c.message);
    VornDotMatrixFrame frame = DotMatrixScene::overlayFrame(c.width, c.height);
    frame.configured = c.grid;
    frame.message = QString::fromUtf8(c.message);
    VornDotPlate renderedPlate;
    VornDotPlate paintedPlate;
    VornDotMatrixPainter rendering;
    VornDotMatrixPainter painting;
    QImage held;
    for (int i = 0; i < 12; ++i) {
      const double t = i / 60.0;
      const std::vector<double> bands = DotMatrixScene::speechBands(t);
      const VornDotMatrixVoice voice{787000000.0 + t, bands, DotMatrixScene::speechLevel(t), false, false};
      rendering.render(frame, renderedPlate, voice, c.scale);
      const QImage picture = rendering.picture();
      const QImage keptBefore = held.copy();
      QImage painted(picture.size(), QImage::Format_ARGB32_Premultiplied);
      painted.setDevicePixelRatio(c.scale);
      painted.fill(Qt::transparent);
      {
        QPainter painter(&painted);
        painting.paint(painter, frame, paintedPlate, voice);
      }
      ASSERT_EQ(picture.size(), QSize(static_cast<int>(std::ceil(c.width * c.scale)),
                                      static_cast<int>(std::ceil(c.height * c.scale))));
      EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), c.scale);
      EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), painted) << "frame " << i;
      EXPECT_GT(litBox(picture, 60).width(), 0) << "frame " << i;
      // Drawing this frame left the picture before it as it was.
      EXPECT_EQ(held, keptBefore) << "frame " << i;
      held = picture;
    }
  }
}

// A small grid's discs are stamped from the coverage kept for them; a painter that works every disc
// out afresh must draw the same bytes, frame after frame, for every style and mode, for voices from
// silence to full and for speech, at 1x and 2x, on the listening row's 5 × 5 and the status
// line's 41 × 3 — and after the dots change their size or the layer its size under the same stamps.
TEST(VornDotMatrixPainter, StampedDiscsDrawWhatDiscsWorkedOutAfreshDraw) {
  struct Grid {
    double width;
    double height;
    VornDotMatrixLayout layout;
  };
  const Grid grids[] = {{15, 15, {5, 5, 3.2, 2.2}}, {1.8 + 3 * 40, 1.8 + 3 * 2, {41, 3, 3, 1.8}}};
  // Below 0: the made-up speech; otherwise a level held for the whole run.
  const double levels[] = {0, 0.03, 0.041, 0.2, 0.5, 0.9, 1, -1};
  for (const Grid& grid : grids) {
    for (const VornDotStyle style : VornDotStyles::allCases) {
      for (const Mode mode : {Mode::voice, Mode::working, Mode::finished, Mode::failed}) {
        for (const double level : levels) {
          for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(::testing::Message() << grid.layout.columns << "x" << grid.layout.rows << " "
                                              << VornDotStyles::toString(style).toStdString() << " mode "
                                              << static_cast<int>(mode) << " level " << level << " scale " << scale);
            VornDotMatrixFrame frame = DotMatrixScene::overlayFrame(grid.width, grid.height);
            frame.configured = grid.layout;
            frame.style = style;
            VornDotPlate stampedPlate;
            VornDotPlate freshPlate;
            VornDotMatrixPainter stamped;
            VornDotMatrixPainter fresh;
            fresh.setStampsDiscs(false);
            int differing = 0;
            for (int i = 0; i < 48; ++i) {
              const double t = i / 60.0;
              // A second of voice, then the mode; the last frames with smaller dots, then at the
              // other scale, each under the stamps kept so far.
              frame.mode = i < 24 ? Mode::voice : mode;
              if (i == 40) frame.configured.dotSize = grid.layout.dotSize * 0.8;
              const double frameScale = i < 44 ? scale : 3 - scale;
              const std::vector<double> bands =
                  level < 0 ? DotMatrixScene::speechBands(t) : std::vector<double>(17, level);
              const VornDotMatrixVoice voice{787000000.0 + t, bands, level < 0 ? DotMatrixScene::speechLevel(t) : level,
                                             false, false};
              stamped.render(frame, stampedPlate, voice, frameScale);
              fresh.render(frame, freshPlate, voice, frameScale);
              if (stamped.picture() != fresh.picture()) ++differing;
            }
            EXPECT_EQ(differing, 0);
          }
        }
      }
    }
  }
}

TEST(VornDotMatrixPainter, TheNoSpeechLetteringIsCentredOnTheBar) {
  DotMatrixScene scene;
  scene.frame = DotMatrixScene::overlayFrame(268, 44);
  scene.frame.mode = Mode::failed;
  scene.frame.message = QStringLiteral("No speech detected");
  scene.modeSeconds = 1.5;
  const QRect letters = litBox(scene.render().image, 150);
  ASSERT_FALSE(letters.isEmpty());
  // One line of 83 columns at 2.5 points: about 207 points wide, centred on 134 and 22.
  EXPECT_NEAR(letters.center().x() + 0.5, 134, 1.5);
  EXPECT_NEAR(letters.center().y() + 0.5, 22, 1.5);
  EXPECT_NEAR(letters.width(), 82 * 2.5 + 2 * 0.38 * 2.5, 3);
}

TEST(VornDotMatrixPainter, InFailedModeTheLettersLightOneAfterAnother) {
  const auto litWidth = [](double seconds) {
    DotMatrixScene scene;
    scene.frame = DotMatrixScene::overlayFrame(268, 44);
    scene.frame.mode = Mode::failed;
    scene.frame.message = QStringLiteral("No speech detected");
    scene.modeSeconds = seconds;
    return litBox(scene.render().image, 150).width();
  };
  // After 0.2 s the first half of the text is lit; after 0.4 s all of it.
  EXPECT_LT(litWidth(0.19), litWidth(0.4) * 0.7);
  EXPECT_GT(litWidth(0.19), 0);
}

TEST(VornDotMatrixPainter, InWorkingModeTheSameMessageStaysDark) {
  DotMatrixScene scene;
  scene.frame = DotMatrixScene::overlayFrame(268, 44);
  scene.frame.mode = Mode::working;
  scene.frame.message = QStringLiteral("No speech detected");
  DotMatrixScene plain = scene;
  plain.frame.message.clear();
  // The dots under the text sink; nothing brighter appears where the letters would be.
  EXPECT_LE(litBox(scene.render().image, 150).width(), litBox(plain.render().image, 150).width());
}

TEST(VornDotMatrixPainter, AMessageTheFontLacksIsWrittenAsText) {
  DotMatrixScene dots;
  dots.frame = DotMatrixScene::overlayFrame(268, 44);
  dots.frame.message = QStringLiteral("PELLUMAR");
  DotMatrixScene text = dots;
  text.frame.message = QStringLiteral("Ready?");
  const auto spelled = dots.render();
  const auto written = text.render();
  // The spelled word is 40 columns of letter dots; the text is a short word in the notice font,
  // centred, over the hushed voice.
  EXPECT_NEAR(litBox(spelled.image, 150).width(), 39 * 2.5 + 2 * 0.38 * 2.5, 3);
  const QRect words = litBox(written.image, 150);
  EXPECT_GT(words.width(), 20);
  EXPECT_LT(words.width(), 80);
  EXPECT_NEAR(words.center().x() + 0.5, 134, 3);
}

TEST(VornDotMatrixPainter, AFixedGridDrawsItsDotsAtThePitch) {
  DotMatrixScene scene;
  scene.frame = DotMatrixScene::overlayFrame(21.4, 15);
  scene.frame.configured = {7, 5, 3.2, 2.2};
  scene.frame.mode = Mode::working;
  scene.modeSeconds = 0.3;
  scene.scale = 10;
  const QImage image = scene.render().image;
  // Dot centres at 1.1 + 3.2 × column: between two dots the face shows through.
  const int y = static_cast<int>(std::lround(7.5 * 10));
  for (int c = 0; c < 7; ++c) {
    const int x = static_cast<int>(std::lround((1.1 + 3.2 * c) * 10));
    EXPECT_GT(qGray(image.pixel(x, y)), qGray(image.pixel(x + 16, y))) << "column " << c;
  }
}

TEST(VornDotMatrixPainter, ColoursMixTowardTheSecondAndKeepTheFirstOpacity) {
  const QColor mixed = VornDotMatrixPainter::mix(QColor::fromRgbF(1, 1, 1, 0.5f), QColor::fromRgbF(1, 0, 0, 1), 0.25);
  EXPECT_NEAR(mixed.redF(), 1, 1e-3);
  EXPECT_NEAR(mixed.greenF(), 0.75, 1e-3);
  EXPECT_NEAR(mixed.alphaF(), 0.5, 1e-3);
  const QColor same = VornDotMatrixPainter::mix(QColor(10, 20, 30), Qt::red, 0);
  EXPECT_EQ(same, QColor(10, 20, 30));
}

}  // namespace
}  // namespace pellumar::app
