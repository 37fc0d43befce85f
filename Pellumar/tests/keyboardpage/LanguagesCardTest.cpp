/*
 * Checks what LanguagesCard tells the screen about the language rotation: its chips, the languages
 * still on offer, the subtitle and the chip positions. Tests change the rotation through the card
 * or straight through the rig's model, then read the card again, so they also show that its
 * answers follow the model's present state. The shortcut mode given at construction decides which
 * subtitle is used.
 */
#include <gtest/gtest.h>

#include <QVariantMap>

#include "screens/keyboardpage/LanguagesCard.h"
#include "settings/SettingsModelRig.h"

namespace pellumar::app {
namespace {

const LanguageProfile french{QStringLiteral("fr"), TranscriptionOutputMode::spokenLanguage};
const LanguageProfile automatic{QStringLiteral("auto"), TranscriptionOutputMode::spokenLanguage};

// An index past the end gives an empty map, whose values read as false or empty, so an expected
// false means little unless the chip is known to be there.
QVariantMap at(const QVariantList& rows, int index) { return rows.value(index).toMap(); }

QStringList ids(const QVariantList& rows) {
  QStringList result;
  for (const auto& row : rows) result << row.toMap().value(QStringLiteral("id")).toString();
  return result;
}

// Each test gets a rig of its own and calls make() before it touches rig.model, so no rotation
// carries over from one test to the next.
class LanguagesCardTest : public ::testing::Test {
 protected:
  settingstest::Rig rig;
};

TEST_F(LanguagesCardTest, AnEmptyRotationShowsTheCurrentLanguageAloneAndAsksForASecond) {
  LanguagesCard card(rig.make(), LanguagesCard::Shortcuts::application);
  const QVariantList chips = card.chips();
  ASSERT_EQ(chips.size(), 1);
  EXPECT_EQ(at(chips, 0).value("name"), QStringLiteral("English"));
  EXPECT_EQ(at(chips, 0).value("shortLabel"), QStringLiteral("EN"));
  EXPECT_TRUE(at(chips, 0).value("current").toBool());
  EXPECT_FALSE(at(chips, 0).value("removable").toBool()) << "the last language cannot be removed";
  const QString rest = QStringLiteral(" moves to the next one from anywhere. The HUD shows which you are on.");
  // The shortcut's name is read from the model, which keeps the expected sentence right whatever
  // key is set.
  EXPECT_EQ(card.subtitle(), QStringLiteral("Add a second language and ") + rig.model->nextLanguageShortcutName() + rest);

  // The rotation was empty and English only stood in as the current language. Adding French yields
  // two chips, so English joins along with it, yet rotationChanges counts a single change.
  card.add(french.id());
  ASSERT_EQ(card.chips().size(), 2);
  EXPECT_TRUE(at(card.chips(), 0).value("removable").toBool());
  EXPECT_TRUE(at(card.chips(), 1).value("removable").toBool());
  EXPECT_EQ(at(card.chips(), 1).value("removeAccessibleName"), QStringLiteral("Remove French"));
  EXPECT_EQ(card.subtitle(), rig.model->nextLanguageShortcutName() + rest);
  EXPECT_EQ(rig.rotationChanges, 1);
}

TEST_F(LanguagesCardTest, ALanguageIsAddedOnceAndLeavesTheMenuAndAutomaticDetectionComesLast) {
  LanguagesCard card(rig.make(), LanguagesCard::Shortcuts::application);
  ASSERT_TRUE(ids(card.candidates()).contains(french.id()));
  EXPECT_EQ(ids(card.candidates()).last(), automatic.id());
  EXPECT_FALSE(ids(card.candidates()).contains(LanguageProfile::english().id())) << "already in the rotation";
  card.add(french.id());
  // The repeated add must leave two chips, not three.
  card.add(french.id());
  EXPECT_EQ(ids(card.chips()), (QStringList{LanguageProfile::english().id(), french.id()}));
  EXPECT_FALSE(ids(card.candidates()).contains(french.id()));
}

TEST_F(LanguagesCardTest, RemovingTheCurrentLanguageKeepsItInUseAndMarksNoChip) {
  LanguagesCard card(rig.make(), LanguagesCard::Shortcuts::application);
  card.add(french.id());
  // Removal touches the rotation, not the language in use. French is now the only chip: it isn't
  // current, because English still is, and it can't be removed, because it is the last.
  card.remove(LanguageProfile::english().id());
  EXPECT_EQ(rig.model->languageProfile(), LanguageProfile::english());
  ASSERT_EQ(ids(card.chips()), QStringList{french.id()});
  EXPECT_FALSE(at(card.chips(), 0).value("current").toBool());
  EXPECT_FALSE(at(card.chips(), 0).value("removable").toBool());
}

TEST_F(LanguagesCardTest, WithoutAModelALanguageSaysSoAndNothingElseCanBeAdded) {
  // Only English passes, so every other language counts as lacking a model; this is set before
  // make() is called.
  rig.canUseLanguage = [](const LanguageProfile& profile) { return profile == LanguageProfile::english(); };
  LanguagesCard card(rig.make(), LanguagesCard::Shortcuts::application);
  // Kept from an earlier model: it stays, marked, and is not offered again.
  rig.model->addRotationLanguage(french);
  EXPECT_FALSE(at(card.chips(), 0).value("needsModel").toBool());
  EXPECT_TRUE(at(card.chips(), 1).value("needsModel").toBool());
  EXPECT_TRUE(card.candidates().isEmpty());
  // Adding is off because no candidate is left, and the help text gives the reason.
  EXPECT_FALSE(card.canAdd());
  EXPECT_EQ(card.addHelp(), QStringLiteral("Download a multilingual model in Models to add more languages."));
}

TEST_F(LanguagesCardTest, TheFlowPlacesSizesFromTheScreen) {
  LanguagesCard card(rig.make(), LanguagesCard::Shortcuts::application);
  const QVariantList sizes{QVariantMap{{"width", 100}, {"height", 30}}, QVariantMap{{"width", 100}, {"height", 30}},
                           QVariantMap{{"width", 100}, {"height", 30}}};
  // Two chips fill 100 + 8 + 100 = 208 of 215 and the third wraps. The second starts at x = 108,
  // the third at y = 30 + 8 = 38, and the height is 38 + 30 = 68. Positions count from the card's
  // own origin, 0.
  const QVariantMap flow = card.flow(215, sizes);
  EXPECT_EQ(flow.value("height").toDouble(), 68);
  const QVariantList points = flow.value("points").toList();
  ASSERT_EQ(points.size(), 3);
  EXPECT_EQ(at(points, 1).value("x").toDouble(), 108);
  EXPECT_EQ(at(points, 2).value("y").toDouble(), 38);
}

// On a Wayland desktop no key of ours moves to the next language: the card promises none.
TEST_F(LanguagesCardTest, WhereTheDesktopKeepsTheShortcutsNoShortcutIsPromised) {
  LanguagesCard card(rig.make(), LanguagesCard::Shortcuts::desktopShortcuts);
  const QString rest = QStringLiteral(
      "On this desktop no shortcut moves to the next one: choose it from the tray menu's Language item. The HUD shows "
      "which you are on.");
  EXPECT_EQ(card.subtitle(), QStringLiteral("Add a second language here. ") + rest);
  // A second language drops only the invitation to add one; the sentence about the tray menu
  // stays.
  card.add(french.id());
  EXPECT_EQ(card.subtitle(), rest);
  EXPECT_FALSE(card.subtitle().contains(QStringLiteral("from anywhere")));
}

}  // namespace
}  // namespace pellumar::app
