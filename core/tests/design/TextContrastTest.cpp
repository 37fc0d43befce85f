// Every text colour on every ground it is drawn on, in the light and the dark appearance, with
// standard and increased contrast, by the WCAG contrast ratio. The table is printed, so that a
// run shows what each pair measures, and a pair under its minimum fails.
#include <gtest/gtest.h>

#include <QString>
#include <cstdio>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pellumar/core/design/ContrastRatio.h"
#include "pellumar/core/design/VornDesign.h"
#include "pellumar/core/design/VornKeycapStyle.h"
#include "pellumar/core/design/VornTokenCatalogue.h"

namespace pellumar {
namespace {

AdaptiveColor token(const QString& fullName) {
  for (const auto& named : VornDesign::colorTokens()) {
    if (named.fullName() == fullName) return named.color;
  }
  ADD_FAILURE() << "no token " << fullName.toStdString();
  return AdaptiveColor::single(VornColor::clear());
}

// A ground: layers from the bottom up, each laid over the ones below. "window" is the window's
// own background as the window glass draws it: the base, and over it the window tint, which
// increased contrast leaves out (surfaces turn opaque).
struct Ground {
  const char* name;
  std::vector<const char*> layers;
};

VornColor drawnGround(const Ground& ground, ColorScheme scheme) {
  VornColor seen = VornDesign::Primitive::base.resolved(scheme);
  for (const char* layer : ground.layers) {
    if (QString::fromLatin1(layer) == QLatin1String("window")) {
      seen = VornDesign::Primitive::base.resolved(scheme);
      if (scheme.contrast == ColorContrast::standard)
        seen = ContrastRatio::composited(VornDesign::Glass::windowTint.resolved(scheme), seen);
      continue;
    }
    if (QString::fromLatin1(layer) == QLatin1String("white")) {
      seen = VornColor::white();
      continue;
    }
    seen = ContrastRatio::composited(token(QString::fromLatin1(layer)).resolved(scheme), seen);
  }
  return seen;
}

// The grounds of the settings window, the tray panel and onboarding that text of every colour is
// drawn on: the window, its sidebar, the pages' canvas and surfaces, the flat groups, the charts'
// cards.
const std::vector<Ground> pageGrounds = {
    {"window", {"window"}},
    {"Semantic.sidebarBackground on the window", {"window", "Semantic.sidebarBackground"}},
    {"Semantic.canvas", {"Semantic.canvas"}},
    {"Semantic.surface", {"Semantic.surface"}},
    {"Semantic.surfaceRaised", {"Semantic.surfaceRaised"}},
    {"Semantic.surfaceSunken", {"Semantic.surfaceSunken"}},
    {"Flat.groupFill on the window", {"window", "Flat.groupFill"}},
    {"Flat.groupFill on Semantic.canvas", {"Semantic.canvas", "Flat.groupFill"}},
    {"Insights.card", {"Insights.card"}},
    {"Insights.canvas", {"Insights.canvas"}},
    {"Insights.well", {"Insights.well"}},
};

// Where only the primary text colour is drawn: the labels of muted buttons, hovered sidebar rows
// and hovered menu items.
const std::vector<Ground> labelGrounds = {
    {"Flat.buttonFill on Flat.groupFill", {"window", "Flat.groupFill", "Flat.buttonFill"}},
    {"Flat.buttonFillPressed on Flat.groupFill", {"window", "Flat.groupFill", "Flat.buttonFillPressed"}},
    {"Flat.buttonFill on Semantic.surfaceRaised", {"Semantic.surfaceRaised", "Flat.buttonFill"}},
    {"Component.hoveredNavigation on the sidebar",
     {"window", "Semantic.sidebarBackground", "Component.hoveredNavigation"}},
    {"Semantic.accentMuted on Semantic.surfaceRaised", {"Semantic.surfaceRaised", "Semantic.accentMuted"}},
};

struct Pairing {
  const char* text;
  std::vector<Ground> grounds;
  double minimum = ContrastRatio::bodyTextMinimum;
};

// A status colour on its own muted tint, as badges and banners draw it, on the grounds they sit on.
std::vector<Ground> tinted(const char* tint, const std::vector<const char*>& names) {
  return {{names[0], {"Semantic.surface", tint}}, {names[1], {"window", tint}}, {names[2], {"window", "Flat.groupFill", tint}}};
}

std::vector<Pairing> pairings() {
  std::vector<Pairing> all;
  for (const char* text : {"Semantic.textPrimary", "Semantic.textSecondary", "Semantic.textTertiary", "Semantic.accent",
                           "Semantic.success", "Semantic.warn", "Semantic.danger"})
    all.push_back({text, pageGrounds});
  all.push_back({"Semantic.textPrimary", labelGrounds});
  // The chips of a history row (a sound-alike's written word and what was heard) on their grey.
  const std::vector<Ground> chipGrounds = {
      {"Component.shortcutBackground", {"Component.shortcutBackground"}},
  };
  for (const char* text : {"Semantic.textPrimary", "Semantic.textSecondary"}) all.push_back({text, chipGrounds});
  all.push_back({"Semantic.textOnAccent",
                 {{"Semantic.accentFill", {"Semantic.accentFill"}}, {"Semantic.accentStrong", {"Semantic.accentStrong"}}}});
  all.push_back({"Component.selectedNavigationLabel", {{"Component.selectedNavigation", {"Component.selectedNavigation"}}}});
  all.push_back({"Semantic.textOnDanger", {{"Semantic.dangerFill", {"Semantic.dangerFill"}}}});
  struct Status {
    const char* text;
    const char* tint;
    std::vector<const char*> grounds;
  };
  const Status statuses[] = {
      {"Semantic.accent", "Semantic.accentMuted",
       {"Semantic.accentMuted on Semantic.surface", "Semantic.accentMuted on the window", "Semantic.accentMuted on Flat.groupFill"}},
      {"Semantic.success", "Semantic.successMuted",
       {"Semantic.successMuted on Semantic.surface", "Semantic.successMuted on the window", "Semantic.successMuted on Flat.groupFill"}},
      {"Semantic.warn", "Semantic.warnMuted",
       {"Semantic.warnMuted on Semantic.surface", "Semantic.warnMuted on the window", "Semantic.warnMuted on Flat.groupFill"}},
      {"Semantic.danger", "Semantic.dangerMuted",
       {"Semantic.dangerMuted on Semantic.surface", "Semantic.dangerMuted on the window", "Semantic.dangerMuted on Flat.groupFill"}},
  };
  for (const Status& status : statuses) {
    const char* text = status.text;
    const auto grounds = tinted(status.tint, status.grounds);
    all.push_back({text, grounds});
    all.push_back({"Semantic.textPrimary", grounds});
  }
  return all;
}

const char* schemeName(ColorScheme scheme) {
  if (scheme.appearance == Appearance::light) return scheme.contrast == ColorContrast::increased ? "light, increased" : "light";
  return scheme.contrast == ColorContrast::increased ? "dark, increased" : "dark";
}

constexpr ColorScheme schemes[] = {{Appearance::light, ColorContrast::standard},
                                   {Appearance::light, ColorContrast::increased},
                                   {Appearance::dark, ColorContrast::standard},
                                   {Appearance::dark, ColorContrast::increased}};

double ratio(const Pairing& pairing, const Ground& ground, ColorScheme scheme) {
  const VornColor under = drawnGround(ground, scheme);
  const VornColor text = ContrastRatio::composited(token(QString::fromLatin1(pairing.text)).resolved(scheme), under);
  return ContrastRatio::between(text, under);
}

TEST(ContrastRatio, MeasuresAsTheGuidelinesDo) {
  EXPECT_NEAR(ContrastRatio::between(VornColor::white(), VornColor::black()), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio::between(VornColor::hex(0x777777), VornColor::hex(0x777777)), 1.0, 1e-9);
  // White on the blue the accent fill used to be: under the 4.5 that text needs.
  EXPECT_NEAR(ContrastRatio::between(VornColor::white(), VornColor::hex(0x3B82F6)), 3.68, 0.005);
  EXPECT_NEAR(ContrastRatio::between(VornColor::hex(0x767676), VornColor::white()), 4.54, 0.005);
  EXPECT_EQ(ContrastRatio::between(VornColor::hex(0x2563EB), VornColor::white()),
            ContrastRatio::between(VornColor::white(), VornColor::hex(0x2563EB)));
}

TEST(ContrastRatio, LaysATranslucentColourOverWhatLiesUnder) {
  EXPECT_EQ(ContrastRatio::composited(VornColor::black(0.5), VornColor::white()), VornColor::rgb(0.5, 0.5, 0.5));
  EXPECT_EQ(ContrastRatio::composited(VornColor::hex(0x123456), VornColor::white()), VornColor::hex(0x123456));
  EXPECT_EQ(ContrastRatio::composited(VornColor::clear(), VornColor::hex(0x151920)), VornColor::hex(0x151920));
}

// The pages' hues as text: kept where they read, deepened on light grounds and lightened on dark
// ones just enough where they do not, and never past black or white.
TEST(ContrastRatio, AHueAsTextIsMadeReadableOnItsGround) {
  struct Case {
    const char* name;
    VornColor hue;
    VornColor ground;
    bool keptAsItIs;
  };
  const Case cases[] = {
      {"amber on white", VornColor::hex(0xF5A524), VornColor::white(), false},
      {"green on the light well", VornColor::hex(0x34D399), VornColor::hex(0xE6E9EE), false},
      {"bright blue on white", VornColor::hex(0x60A5FA), VornColor::white(), false},
      {"deep blue on white", VornColor::hex(0x1D4ED8), VornColor::white(), true},
      {"amber on the dark surface", VornColor::hex(0xF5A524), VornColor::hex(0x272A31), true},
      {"deep blue on the dark surface", VornColor::hex(0x1E3A8A), VornColor::hex(0x272A31), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VornColor ink = ContrastRatio::readableInk(c.hue, c.ground);
    const VornColor ground = ContrastRatio::composited(c.ground, VornColor::white());
    EXPECT_GE(ContrastRatio::between(ink, ground), ContrastRatio::bodyTextMinimum);
    EXPECT_EQ(ink == c.hue, c.keptAsItIs);
    if (!c.keptAsItIs) {
      EXPECT_LT(ContrastRatio::between(c.hue, ground), ContrastRatio::bodyTextMinimum);
    }
  }
}

// An ink that reads only before its channels are rounded to eight bits does not read on screen:
// the green of a rising figure on its own tint over the white card measured 4.50 as computed and
// 4.48 as drawn.
TEST(ContrastRatio, AnInkReadsAsTheScreenDrawsIt) {
  struct Case {
    const char* name;
    VornColor hue;
    VornColor ground;
  };
  const VornColor green = VornDesign::Insights::green.resolved(Appearance::light);
  const VornColor red = VornDesign::Insights::down.resolved(Appearance::light);
  const VornColor amber = VornDesign::Insights::amber.resolved(Appearance::light);
  const Case cases[] = {
      {"green on its tint over the card", green, ContrastRatio::composited(green.withOpacity(0.14), VornColor::white())},
      {"red on its tint over the card", red, ContrastRatio::composited(red.withOpacity(0.14), VornColor::white())},
      {"amber on its tint over the light well", amber,
       ContrastRatio::composited(amber.withOpacity(0.14), VornColor::hex(0xE6E9EE))},
      {"green on the light well", green, VornColor::hex(0xE6E9EE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VornColor ink = ContrastRatio::readableInk(c.hue, c.ground);
    EXPECT_EQ(ContrastRatio::asDrawn(ink), ink);
    EXPECT_GE(ContrastRatio::between(ContrastRatio::asDrawn(ink), ContrastRatio::asDrawn(c.ground)),
              ContrastRatio::bodyTextMinimum);
  }
  EXPECT_EQ(ContrastRatio::asDrawn(VornColor::rgb(0.5, 0.2, 1.2, 0.3)), VornColor::rgb(128 / 255.0, 51 / 255.0, 1, 0.3));
}

// A bright hue drawn as a mark (the Speed meter's green in a light group's row) is deepened just
// enough to stand out 3:1, and kept as it is where it already does (on the dark surface).
TEST(ContrastRatio, AHueAsAMarkIsMadeToStandOutOnItsGround) {
  const VornColor green = VornDesign::Insights::green.resolved(Appearance::light);
  for (const ColorScheme scheme : schemes) {
    SCOPED_TRACE(schemeName(scheme));
    const VornColor surface = VornDesign::Semantic::surface.resolved(scheme);
    const VornColor mark = ContrastRatio::readableInk(green, surface, ContrastRatio::nonTextMinimum);
    EXPECT_GE(ContrastRatio::between(mark, surface), ContrastRatio::nonTextMinimum);
    EXPECT_EQ(mark == green, scheme.appearance == Appearance::dark);
  }
  EXPECT_LT(ContrastRatio::between(green, VornColor::white()), ContrastRatio::nonTextMinimum);
}

TEST(TextContrast, EveryTextReadsOnEveryGroundItIsDrawnOn) {
  std::printf("| text | ground | light | light, increased | dark | dark, increased |\n|---|---|---|---|---|---|\n");
  for (const Pairing& pairing : pairings()) {
    for (const Ground& ground : pairing.grounds) {
      QString line = QStringLiteral("| %1 | %2 |").arg(QString::fromLatin1(pairing.text), QString::fromLatin1(ground.name));
      for (const ColorScheme scheme : schemes) {
        const double measured = ratio(pairing, ground, scheme);
        line += QStringLiteral(" %1 |").arg(measured, 0, 'f', 2);
        EXPECT_GE(measured, pairing.minimum) << pairing.text << " on " << ground.name << " in " << schemeName(scheme);
      }
      std::printf("%s\n", qPrintable(line));
    }
  }
}

// What is not text but is read: a control's outline and a state's mark at 3:1 against what lies
// next to it; a disabled control, which only shows that it is there (the guidelines ask nothing of
// it), visibly at 1.4:1. A group's hairline edge is not among them: the group is told by its fill
// and its place. `mark` is drawn over `ground`; the
// ratio is taken against the ground, and with `inside` also against that ground with `inside`
// laid over it (the edge of a filled box, seen from within).
struct Mark {
  const char* name;
  const char* mark;
  Ground ground;
  double minimum;
  const char* inside = nullptr;
  double opacity = 1.0;
};

constexpr double disabledMinimum = 1.4;

const std::vector<Mark> marks = {
    // The microphone tiles: the chosen device's glyph on its muted keycap (over the tile's well),
    // and the chosen tile's outline on the group.
    {"the chosen microphone's glyph", "Component.chosenGlyph",
     {"the muted keycap on Insights.well", {"window", "Flat.groupFill", "Insights.well", "Flat.buttonFill"}},
     ContrastRatio::nonTextMinimum},
    {"the chosen microphone tile's outline", "Component.chosenGlyph",
     {"Insights.well in a group", {"window", "Flat.groupFill", "Insights.well"}}, ContrastRatio::nonTextMinimum},
    // A switch that is off is known by its track, in a group's row (one that is on, by its white
    // knob on the accent fill: below).
    {"an off switch's track", "Component.switchTrackOff", {"Flat.groupFill on the window", {"window", "Flat.groupFill"}},
     ContrastRatio::nonTextMinimum},
    // A disabled switch is drawn at 0.45: faint, and still there.
    {"a disabled off switch's track", "Component.switchTrackOff",
     {"Flat.groupFill on the window", {"window", "Flat.groupFill"}}, disabledMinimum, nullptr, 0.45},
    // A disabled flat button ("Check for Updates…" while a check runs) is drawn at 0.45: its label
    // still shows on its fill in a group's row.
    {"a disabled flat button's label", "Semantic.textPrimary",
     {"Flat.buttonFill on Flat.groupFill", {"window", "Flat.groupFill", "Flat.buttonFill"}}, disabledMinimum, nullptr, 0.45},
    {"the focus ring", "Component.focusRing", {"Flat.groupFill on the window", {"window", "Flat.groupFill"}},
     ContrastRatio::nonTextMinimum},
    {"the focus ring on the window", "Component.focusRing", {"window", {"window"}}, ContrastRatio::nonTextMinimum},
    // The Models page's Accuracy meter, in a group's row (its Speed meter's green is made readable
    // on its ground: below).
    {"an Accuracy meter's fill", "Semantic.accent", {"Flat.groupFill on the window", {"window", "Flat.groupFill"}},
     ContrastRatio::nonTextMinimum},
    // A meter that was not measured is its segments' outlines alone, in a group's row.
    {"an unmeasured meter's outlines", "Semantic.textTertiary", {"Flat.groupFill on the window", {"window", "Flat.groupFill"}},
     ContrastRatio::nonTextMinimum},
    {"an unmeasured meter's outlines on a surface", "Semantic.textTertiary", {"Semantic.surface", {"Semantic.surface"}},
     ContrastRatio::nonTextMinimum},
    // A shortcut tile that listens for a new combination is outlined in the accent, on its well.
    {"a listening shortcut tile's outline", "Semantic.accent",
     {"Insights.well on the window", {"window", "Insights.well"}}, ContrastRatio::nonTextMinimum},
    {"a listening shortcut tile's outline, seen from the page", "Semantic.accent", {"window", {"window"}},
     ContrastRatio::nonTextMinimum},
};

TEST(TextContrast, EveryControlAndMarkStandsOutFromWhatItIsDrawnOn) {
  std::printf("| mark | ground | light | light, increased | dark | dark, increased |\n|---|---|---|---|---|---|\n");
  for (const Mark& mark : marks) {
    QString line = QStringLiteral("| %1 (%2) | %3 |")
                       .arg(QString::fromLatin1(mark.name), QString::fromLatin1(mark.mark), QString::fromLatin1(mark.ground.name));
    for (const ColorScheme scheme : schemes) {
      const VornColor under = drawnGround(mark.ground, scheme);
      VornColor drawn = token(QString::fromLatin1(mark.mark)).resolved(scheme);
      drawn = drawn.withOpacity(mark.opacity);
      double measured = ContrastRatio::between(ContrastRatio::composited(drawn, under), under);
      if (mark.inside) {
        const VornColor within = ContrastRatio::composited(token(QString::fromLatin1(mark.inside)).resolved(scheme), under);
        measured = std::min(measured, ContrastRatio::between(ContrastRatio::composited(drawn, within), within));
      }
      line += QStringLiteral(" %1 |").arg(measured, 0, 'f', 2);
      EXPECT_GE(measured, mark.minimum) << mark.name << " on " << mark.ground.name << " in " << schemeName(scheme);
    }
    std::printf("%s\n", qPrintable(line));
  }
}

// The white knob of a switch reads on its track, off or on, in every scheme.
TEST(TextContrast, ASwitchsKnobStandsOutFromItsTrack) {
  for (const ColorScheme scheme : schemes) {
    const VornColor row = drawnGround({"", {"window", "Flat.groupFill"}}, scheme);
    for (const char* track : {"Component.switchTrackOff", "Semantic.accentFill"}) {
      const VornColor drawn = ContrastRatio::composited(token(QString::fromLatin1(track)).resolved(scheme), row);
      EXPECT_GE(ContrastRatio::between(VornColor::white(), drawn), ContrastRatio::nonTextMinimum)
          << track << " in " << schemeName(scheme);
    }
  }
}

// A day number on its heat cell, at every level, on the card the month grid sits on (the cell's
// level-0 well is opaque, and so are the shades under the label).
TEST(TextContrast, HeatCellLabelsReadOnEveryShade) {
  for (const ColorScheme scheme : schemes) {
    const VornColor card = VornDesign::Insights::card.resolved(scheme);
    for (int level = 0; level <= 4; ++level) {
      const VornColor cell = ContrastRatio::composited(VornDesign::Insights::heatColor(level).resolved(scheme), card);
      const VornColor label = ContrastRatio::composited(VornDesign::Insights::heatLabelColor(level).resolved(scheme), cell);
      EXPECT_GE(ContrastRatio::between(label, cell), ContrastRatio::bodyTextMinimum)
          << "level " << level << " in " << schemeName(scheme);
    }
  }
}

// A day still to come: its number on its faded well, on the card the month grid sits on.
TEST(TextContrast, UpcomingDayNumbersReadOnTheirFadedWell) {
  for (const ColorScheme scheme : schemes) {
    const VornColor card = VornDesign::Insights::card.resolved(scheme);
    const VornColor well = ContrastRatio::composited(
        VornDesign::Insights::heatColor(0).resolved(scheme).withOpacity(VornDesign::Insights::upcomingWellOpacity), card);
    const VornColor label = ContrastRatio::composited(VornDesign::Insights::upcomingDayLabelColor().resolved(scheme), well);
    EXPECT_GE(ContrastRatio::between(label, well), ContrastRatio::bodyTextMinimum) << schemeName(scheme);
  }
}

TEST(TextContrast, IncreasedContrastNeverWeakensAText) {
  for (const Pairing& pairing : pairings()) {
    for (const Ground& ground : pairing.grounds) {
      for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        // On the ground as increased contrast draws it (an opaque window is lighter in the dark),
        // the text's own colour under either setting.
        const ColorScheme increasedScheme{appearance, ColorContrast::increased};
        const VornColor under = drawnGround(ground, increasedScheme);
        const AdaptiveColor text = token(QString::fromLatin1(pairing.text));
        const double standard =
            ContrastRatio::between(ContrastRatio::composited(text.resolved(appearance), under), under);
        const double increased =
            ContrastRatio::between(ContrastRatio::composited(text.resolved(increasedScheme), under), under);
        EXPECT_GE(increased + 1e-9, standard) << pairing.text << " on " << ground.name;
      }
    }
  }
}

// Increased contrast strengthens what separates: every line and edge is more opaque, and so
// stands out further from the ground, in both appearances.
TEST(TextContrast, IncreasedContrastStrengthensEveryLine) {
  for (const char* line : {"Semantic.border", "Semantic.borderStrong", "Flat.groupBorder", "Flat.divider", "Glass.hairline",
                           "Insights.cardBorder", "Insights.grid", "Insights.baseline"}) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
      const AdaptiveColor color = token(QString::fromLatin1(line));
      EXPECT_GT(color.resolved({appearance, ColorContrast::increased}).opacity, color.resolved(appearance).opacity) << line;
    }
  }
  for (const char* text : {"Semantic.textSecondary", "Semantic.textTertiary", "Semantic.accent"}) {
    const Ground canvas{"Semantic.canvas", {"Semantic.canvas"}};
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
      EXPECT_GT(ratio({text, {}}, canvas, {appearance, ColorContrast::increased}),
                ratio({text, {}}, canvas, {appearance, ColorContrast::standard}) + 0.5)
          << text;
    }
  }
}

// The keycap a primary or destructive button is drawn on carries white text in every scheme,
// pressed or not.
TEST(TextContrast, ButtonLabelsReadOnTheirKeycaps) {
  for (const ColorScheme scheme : schemes) {
    for (const VornKeycapKind kind : {VornKeycapKind::solid, VornKeycapKind::danger}) {
      for (const bool pressed : {false, true}) {
        const VornColor under = drawnGround({"", {"window", "Flat.groupFill"}}, scheme);
        const VornColor face = ContrastRatio::composited(VornKeycapStyle::face(kind, pressed, true).resolved(scheme), under);
        EXPECT_GE(ContrastRatio::between(VornColor::white(), face), ContrastRatio::bodyTextMinimum)
            << schemeName(scheme) << (kind == VornKeycapKind::solid ? " solid" : " danger") << (pressed ? " pressed" : "");
      }
    }
  }
}

// A hold-to-delete button's caption is the danger hue on a muted keycap in a group's row, at rest
// and while held (its face pressed): it reads on both in every scheme, and is the hue itself
// where that already reads.
TEST(TextContrast, ADangerCaptionReadsOnAMutedKeycap) {
  for (const ColorScheme scheme : schemes) {
    for (const bool pressed : {false, true}) {
      SCOPED_TRACE(std::string(schemeName(scheme)) + (pressed ? ", pressed" : ""));
      const VornColor row = drawnGround({"", {"window", "Flat.groupFill"}}, scheme);
      const VornColor face =
          ContrastRatio::composited(VornKeycapStyle::face(VornKeycapKind::muted, pressed, true).resolved(scheme), row);
      const VornColor danger = VornDesign::Semantic::danger.resolved(scheme);
      const VornColor ink = VornKeycapStyle::captionInk(danger, VornKeycapKind::muted, pressed, scheme);
      EXPECT_GE(ContrastRatio::between(ContrastRatio::asDrawn(ink), ContrastRatio::asDrawn(face)),
                ContrastRatio::bodyTextMinimum);
      if (ContrastRatio::between(danger, face) >= ContrastRatio::bodyTextMinimum + 0.05) {
        EXPECT_EQ(ink, danger);
      }
    }
  }
  // The pressed face in the dark is where the hue itself falls short.
  const ColorScheme dark{Appearance::dark, ColorContrast::standard};
  EXPECT_NE(VornKeycapStyle::captionInk(VornDesign::Semantic::danger.resolved(dark), VornKeycapKind::muted, true, dark),
            VornDesign::Semantic::danger.resolved(dark));
}

}  // namespace
}  // namespace pellumar
