/*
 * Checks that the colour tokens follow the desktop's light or dark preference and its contrast
 * setting, both read directly in C++ and through QML bindings. The fixture puts two fakes behind
 * the tokens; a test changes a fake, then reads the colours again and, in the C++ tests, counts
 * colorsChanged. An engine can be pinned to the dark look, which cuts it off from the preference
 * but not from contrast.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <memory>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/testing/fakes/FakeDesktopAppearance.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"

// The macro has to stand outside any namespace. It links in the static plugin that the QML tests'
// import of Pellumar.Design relies on.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)

namespace pellumar::design {
namespace {

using platform::DesktopColorScheme;

// A name that isn't in the group gives an invalid QColor, not an error, so a misspelled token
// shows up as a failed comparison.
QColor member(const QVariantMap& group, const char* name) { return group.value(QString::fromLatin1(name)).value<QColor>(); }
// Two lookups, first the kind of keycap and then its part, such as solid and face.
QColor keycap(const VornTokens& tokens, const char* kind, const char* part) {
  return tokens.keycaps().value(QString::fromLatin1(kind)).toMap().value(QString::fromLatin1(part)).value<QColor>();
}

// The tokens' singleton over a desktop whose preference and contrast the test sets.
class VornTokensTest : public ::testing::Test {
 protected:
  // The fakes are installed before a test creates any tokens. They are handed over as plain
  // pointers and stay owned by the fixture.
  VornTokensTest() {
    VornTokens::useDisplayAccessibility(&accessibility_);
    VornTokens::useDesktopAppearance(&appearance_);
  }
  // This body runs before the members are destroyed, so the pointers are cleared while the fakes
  // still exist and none is left dangling for the next test.
  ~VornTokensTest() override {
    VornTokens::useDisplayAccessibility(nullptr);
    VornTokens::useDesktopAppearance(nullptr);
  }

  platform::FakeDisplayAccessibility accessibility_;
  platform::FakeDesktopAppearance appearance_{DesktopColorScheme::dark};
};

TEST_F(VornTokensTest, FollowsTheDesktopsPreferenceWhileRunning) {
  VornTokens tokens(nullptr);
  QSignalSpy changes(&tokens, &VornTokens::colorsChanged);
  EXPECT_TRUE(tokens.dark());
  EXPECT_EQ(member(tokens.semantic(), "textPrimary"), QColor(Qt::white));
  EXPECT_EQ(member(tokens.primitive(), "base"), QColor(0x15, 0x19, 0x20));

  appearance_.setColorScheme(DesktopColorScheme::light);
  // One change of preference gives one signal, however many colour groups it alters.
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(tokens.dark());
  EXPECT_EQ(member(tokens.semantic(), "textPrimary"), QColor(0x14, 0x16, 0x1A));
  EXPECT_EQ(member(tokens.primitive(), "base"), QColor(0xE6, 0xE6, 0xEA));
  // Rounding an alpha to eight bits can shift it by half of 1/255, about 0.00196, which the
  // tolerance of 0.002 just covers. Here 0.07 would become 18/255, about 0.0706.
  EXPECT_NEAR(member(tokens.flat(), "divider").alphaF(), 0.07, 0.002);
  EXPECT_EQ(member(tokens.flat(), "divider").red(), 0);
  // What shows the overlay inside the window keeps its dark look.
  EXPECT_EQ(member(tokens.inDark().value(QStringLiteral("semantic")).toMap(), "textPrimary"), QColor(Qt::white));

  // No preference is the application's own dark look.
  appearance_.setColorScheme(DesktopColorScheme::noPreference);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_TRUE(tokens.dark());
  EXPECT_EQ(member(tokens.semantic(), "textPrimary"), QColor(Qt::white));
}

TEST_F(VornTokensTest, IncreasedContrastStrengthensTextLinesAndFills) {
  // Set before the tokens exist, so they must read the current preference when made, and the spy
  // below counts only the contrast change.
  appearance_.setColorScheme(DesktopColorScheme::light);
  VornTokens tokens(nullptr);
  QSignalSpy changes(&tokens, &VornTokens::colorsChanged);
  EXPECT_EQ(member(tokens.semantic(), "textSecondary"), QColor(0x55, 0x57, 0x5E));
  EXPECT_EQ(keycap(tokens, "solid", "face"), QColor(0x25, 0x63, 0xEB));
  // At standard contrast this edge is fully transparent; the same edge reaches half opacity below.
  EXPECT_EQ(keycap(tokens, "muted", "edge").alpha(), 0);

  accessibility_.setIncreasedContrast(true);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(member(tokens.semantic(), "textSecondary"), QColor(0x3A, 0x3C, 0x42));
  EXPECT_NEAR(member(tokens.flat(), "groupBorder").alphaF(), 0.30, 0.002);
  EXPECT_EQ(keycap(tokens, "solid", "face"), QColor(0x1D, 0x4E, 0xD8));
  EXPECT_NEAR(keycap(tokens, "muted", "edge").alphaF(), 0.50, 0.002);
  EXPECT_DOUBLE_EQ(tokens.keycapEdgeWidth(), 1.5);
}

TEST_F(VornTokensTest, AnEnginePinnedToTheDarkAppearanceKeepsIt) {
  appearance_.setColorScheme(DesktopColorScheme::light);
  QQmlEngine overlay;
  // The engine is pinned before its tokens are created. The second engine is left alone to show
  // that pinning one doesn't affect another.
  VornTokens::drawInDarkAppearance(overlay);
  // Created by hand, the tokens belong to the test. Declared after their engine, they are
  // destroyed before it.
  std::unique_ptr<VornTokens> pinned(VornTokens::create(&overlay, nullptr));
  QQmlEngine settings;
  std::unique_ptr<VornTokens> following(VornTokens::create(&settings, nullptr));
  EXPECT_TRUE(pinned->dark());
  EXPECT_FALSE(following->dark());
  EXPECT_EQ(member(pinned->semantic(), "textPrimary"), QColor(Qt::white));

  QSignalSpy pinnedChanges(pinned.get(), &VornTokens::colorsChanged);
  appearance_.setColorScheme(DesktopColorScheme::dark);
  EXPECT_TRUE(following->dark());
  // The desktop's move from light to dark changes nothing for the pinned tokens, so they stay
  // silent while the others switch.
  EXPECT_EQ(pinnedChanges.count(), 0);
  // Contrast still applies to it.
  accessibility_.setIncreasedContrast(true);
  EXPECT_EQ(pinnedChanges.count(), 1);
  EXPECT_EQ(member(pinned->semantic(), "textSecondary"), QColor(0xD6, 0xD6, 0xDC));
}


// What the overlay's QML reads: the singleton as the engine makes it, not one made by hand.
TEST_F(VornTokensTest, QmlOfAnEnginePinnedToTheDarkAppearanceReadsTheDarkColours) {
  appearance_.setColorScheme(DesktopColorScheme::light);
  const QByteArray source = "import QtQuick\nimport Pellumar.Design\n"
                            "QtObject { property color text: VornTokens.semantic.textPrimary;"
                            " property bool dark: VornTokens.dark }";
  for (const bool pinned : {true, false}) {
    QQmlEngine engine;
    DesignSystem::addImportPath(engine);
    // Pinning has to come before the component is created, because that is when the bindings first
    // read the singleton.
    if (pinned) DesignSystem::drawInDarkAppearance(engine);
    QQmlComponent component(&engine);
    // The source comes from the byte array; the URL only serves as its base address and its name
    // in error messages.
    component.setData(source, QUrl(QStringLiteral("qrc:/pinned-test.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(object->property("dark").toBool(), pinned);
    // Comparing with pinned checks both directions: the text must be white in the pinned engine
    // and must not be white in the other.
    EXPECT_EQ(object->property("text").value<QColor>() == QColor(Qt::white), pinned);
  }
}

// A binding on a token follows a change of appearance or contrast while the screen shows: the
// colour groups, the keycaps (by kind), the always-dark groups and the text styles, as QML reads
// them. A screen cannot write a token.
TEST_F(VornTokensTest, QmlBindingsOnTokensFollowTheDesktopWhileTheScreenShows) {
  appearance_.setColorScheme(DesktopColorScheme::dark);
  // The kind property picks the token inside two bindings, so they depend on it as well as on the
  // tokens. With muted, the second colour is textSecondary; with any other kind it is accent.
  const QByteArray source = "import QtQuick\nimport Pellumar.Design\n"
                            "QtObject {"
                            " property string kind: 'muted';"
                            " property color text: VornTokens.semantic.textPrimary;"
                            " property color muted: VornTokens.semantic[kind === 'muted' ? 'textSecondary' : 'accent'];"
                            " property color face: VornTokens.keycaps[kind].face;"
                            " property color border: VornTokens.flat.groupBorder;"
                            " property color overlayText: VornTokens.inDark.semantic.textPrimary;"
                            " property int caption: VornTokens.typography.caption.pixelSize;"
                            " function overwrite() { VornTokens.semantic.textPrimary = 'red'; }"
                            " }";
  QQmlEngine engine;
  DesignSystem::addImportPath(engine);
  QQmlComponent component(&engine);
  component.setData(source, QUrl(QStringLiteral("qrc:/following-test.qml")));
  std::unique_ptr<QObject> object(component.create());
  ASSERT_NE(object, nullptr) << component.errorString().toStdString();
  // Reads the property anew on each call, so the same name gives the current colour after every
  // change.
  const auto color = [&](const char* name) { return object->property(name).value<QColor>(); };
  EXPECT_EQ(color("text"), QColor(Qt::white));
  EXPECT_EQ(color("muted"), QColor(0xB4, 0xB4, 0xBC));
  EXPECT_GT(object->property("caption").toInt(), 0);
  // Kept as a value, since the binding will have replaced the property's colour by the time the
  // two are compared.
  const QColor darkFace = color("face");

  appearance_.setColorScheme(DesktopColorScheme::light);
  EXPECT_EQ(color("text"), QColor(0x14, 0x16, 0x1A));
  EXPECT_EQ(color("muted"), QColor(0x55, 0x57, 0x5E));
  EXPECT_NE(color("face"), darkFace);
  EXPECT_EQ(color("border").red(), 0) << "black lines on the light appearance";
  EXPECT_EQ(color("overlayText"), QColor(Qt::white)) << "the always-dark groups keep their look";

  // Taken after the switch to light, so the comparison below measures the effect of contrast
  // alone.
  const QColor standardBorder = color("border");
  accessibility_.setIncreasedContrast(true);
  EXPECT_GT(color("border").alphaF(), standardBorder.alphaF());
  EXPECT_EQ(color("text"), QColor(Qt::black));

  // Changing the kind alone must move the binding to another keycap. The expected face is the
  // solid one for light with increased contrast, as in the C++ test above.
  object->setProperty("kind", QStringLiteral("solid"));
  EXPECT_EQ(color("face"), QColor(0x1D, 0x4E, 0xD8));
  // The call's own result isn't checked; what counts is that the text is still black afterwards
  // and not red.
  QMetaObject::invokeMethod(object.get(), "overwrite");
  EXPECT_EQ(color("text"), QColor(Qt::black)) << "a script's write leaves the token as it was";
}

}  // namespace
}  // namespace pellumar::design
