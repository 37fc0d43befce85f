/*
 * Checks how the polish model choice is named, classified, stored and migrated. A choice has two
 * separate text forms, one for settings and one for the command line, each with its own parser.
 * Loading reads the stored choice first and falls back to an older on/off flag, while saving a
 * choice writes both. The migration tests use real temporary folders to show that an outdated
 * choice is replaced and its model folder removed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

using Choice = VornPolishModelChoice;
namespace Choices = VornPolishModelChoices;

TEST(VornPolishModelChoice, RawValuesAndCommandLineIdentifiers) {
  QStringList raw;
  for (const auto choice : Choices::allCases) {
    raw << Choices::toString(choice);
    EXPECT_EQ(Choices::fromString(Choices::toString(choice)), choice);
    EXPECT_EQ(Choices::fromCommandLineID(Choices::commandLineID(choice)), choice);
  }
  // Pins the stored text of each case and the order of allCases. Changing one of these strings
  // would make choices already saved in settings unreadable.
  EXPECT_EQ(raw, (QStringList{"v22", "v22-lite", "v32", "qwen3-1.7b", "qwen35-2b", "ondrel", "cavrel", "none", "off"}));
  EXPECT_FALSE(Choices::fromString("QWEN35-2B"));
  // Case names are not raw values, the old one no more than the new.
  EXPECT_FALSE(Choices::fromString("systemModel"));
  EXPECT_FALSE(Choices::fromString("appleIntelligence"));
  // Command-line ids are matched without regard to case, unlike raw values. The two forms are not
  // interchangeable either: "qwen35-2b" is a raw value, and its command-line id is "qwen-3.5-2b".
  EXPECT_EQ(Choices::fromCommandLineID("APPLE-INTELLIGENCE"), Choice::systemModel);
  EXPECT_FALSE(Choices::fromCommandLineID("qwen35-2b"));
  EXPECT_EQ(Choices::fromCommandLineID("qwen-3.5-2b"), Choice::qwen35_2b);
}

TEST(VornPolishModelChoice, Classification) {
  for (const auto choice : Choices::allCases) {
    SCOPED_TRACE(Choices::toString(choice).toStdString());
    // These two choices need no download and every other one does. A case added to allCases is
    // therefore expected to be a downloaded model, neither tagger nor legacy, until this test says
    // otherwise.
    const bool system = choice == Choice::systemModel || choice == Choice::rules;
    EXPECT_EQ(Choices::isDownloadedModel(choice), !system);
    EXPECT_EQ(Choices::isFormattingTagger(choice), choice == Choice::vellocOndrel || choice == Choice::vellocCavrel);
    EXPECT_EQ(Choices::isLegacy(choice), choice == Choice::vornPolishV22 || choice == Choice::vornPolishV22Lite ||
                                             choice == Choice::vornPolishV32 || choice == Choice::qwen35_2b);
  }
}

TEST(VornPolishPreferences, LoadFallsBackToTheOnOffKeyThenRules) {
  struct Case {
    const char* name;
    std::optional<QString> choice;
    std::optional<bool> enabled;
    Choice expected;
  };
  // A recognised choice wins even when the flag says off, and the outdated "v3" counts as v22. For
  // text that is not recognised the flag decides: on gives v22, off gives the system model, and no
  // flag gives the rules.
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, Choice::rules},
      {"off only", std::nullopt, false, Choice::systemModel},
      {"on only", std::nullopt, true, Choice::vornPolishV22},
      {"stored choice wins", "qwen35-2b", false, Choice::qwen35_2b},
      {"capitals are no raw value", "QWEN35-2B", std::nullopt, Choice::rules},
      {"capitals fall through to on", "QWEN35-2B", true, Choice::vornPolishV22},
      {"retired generation", "v3", false, Choice::vornPolishV22},
      {"system model", "none", true, Choice::systemModel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InMemorySettingsStore defaults;
    if (c.choice) defaults.setString(VornPolishPreferences::modelChoiceKey, *c.choice);
    if (c.enabled) defaults.setBool(VornPolishPreferences::preferenceKey, *c.enabled);
    EXPECT_EQ(VornPolishPreferences::loadChoice(defaults), c.expected);
    // The on/off answer is derived from the resulting choice and not from the stored flag:
    // "qwen35-2b" stored with the flag off still loads as on.
    EXPECT_EQ(VornPolishPreferences::load(defaults), Choices::isDownloadedModel(c.expected));
    // Loading only reads. Even "v3" stays in the store as it was, and replacing it is left to
    // retireV3.
    EXPECT_EQ(defaults.stringValue(VornPolishPreferences::modelChoiceKey), c.choice);
  }
}

TEST(VornPolishPreferences, SavingWritesBothKeys) {
  InMemorySettingsStore defaults;
  VornPolishPreferences::save(Choice::systemModel, defaults);
  EXPECT_EQ(defaults.stringValue("Pellumar.vornPolishModelChoice"), "none");
  EXPECT_EQ(defaults.boolValue("Pellumar.vornPolishEnabled"), false);
  VornPolishPreferences::save(Choice::vellocCavrel, defaults);
  EXPECT_EQ(defaults.stringValue("Pellumar.vornPolishModelChoice"), "cavrel");
  EXPECT_EQ(defaults.boolValue("Pellumar.vornPolishEnabled"), true);
  // The bool overload changes the flag alone, so the chosen model is still known after switching
  // off.
  VornPolishPreferences::save(false, defaults);
  EXPECT_EQ(defaults.stringValue("Pellumar.vornPolishModelChoice"), "cavrel");
  EXPECT_EQ(defaults.boolValue("Pellumar.vornPolishEnabled"), false);
}

TEST(VornPolishPreferences, RetireV3RewritesTheChoiceAndRemovesTheFolderOnce) {
  QTemporaryDir models;
  const QString retired = models.filePath("vorn-polish-v3-4bit");
  // A nested folder with a file in it means that removal has to be recursive.
  ASSERT_TRUE(QDir().mkpath(retired + "/weights"));
  QFile(retired + "/weights/model.safetensors").open(QIODevice::WriteOnly);
  InMemorySettingsStore defaults;
  defaults.setString(VornPolishPreferences::modelChoiceKey, "v3");

  EXPECT_EQ(VornPolishPreferences::loadChoice(defaults), Choice::vornPolishV22);
  EXPECT_TRUE(VornPolishPreferences::retireV3(models.path(), defaults));
  EXPECT_FALSE(QFileInfo::exists(retired));
  EXPECT_EQ(defaults.stringValue(VornPolishPreferences::modelChoiceKey), "v22");
  EXPECT_EQ(VornPolishPreferences::loadChoice(defaults), Choice::vornPolishV22);
  // The return value tells whether a folder was removed, so a second run, with nothing left,
  // answers false and can be repeated without harm.
  EXPECT_FALSE(VornPolishPreferences::retireV3(models.path(), defaults));

  defaults.setString(VornPolishPreferences::modelChoiceKey, "v3");
  // Without a models folder there is nothing to delete, hence false, but the stored choice is
  // still moved to v22.
  EXPECT_FALSE(VornPolishPreferences::retireV3(std::nullopt, defaults));
  EXPECT_EQ(defaults.stringValue(VornPolishPreferences::modelChoiceKey), "v22");
}

TEST(VornPolishPreferences, RetireV3RemovesALinkButNotWhatItPointsAt) {
  QTemporaryDir models;
  QTemporaryDir elsewhere;
  const QString kept = elsewhere.filePath("keep.txt");
  QFile(kept).open(QIODevice::WriteOnly);
  const QString link = models.filePath("vorn-polish-v3-4bit");
  std::error_code linked;
  std::filesystem::create_directory_symlink(QFile::encodeName(elsewhere.path()).toStdString(),
                                            QFile::encodeName(link).toStdString(), linked);
  ASSERT_FALSE(linked) << linked.message();
  InMemorySettingsStore defaults;
  EXPECT_TRUE(VornPolishPreferences::retireV3(models.path(), defaults));
  // Asks about the link itself, since exists() follows a link and would also be false for one left
  // dangling.
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(kept));
}

}  // namespace
}  // namespace pellumar
