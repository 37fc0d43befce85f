/*
 * Checks the functions that turn the engines, the languages and the saved choices into the
 * options, titles and details of the transcription settings. Options are plain strings, and the
 * tests follow them both ways: from a profile to the option that is selected, and from an option
 * back to the profile or engine it stands for. An option can also merely display a value that the
 * menu does not otherwise offer, and such a language option leads back to no profile. The
 * functions are called directly, with no page or coordinator.
 */
#include <gtest/gtest.h>

#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/transcribepage/TranscribeSettingsChoices.h"

namespace pellumar::app {
namespace {

namespace Choices = TranscribeSettingsChoices;

// The options are built from ids, so the display name simply repeats the id.
EngineDescriptor engine(const char* id) {
  EngineDescriptor descriptor;
  descriptor.id = QString::fromLatin1(id);
  descriptor.displayName = descriptor.id;
  return descriptor;
}

// available is the registry's list in its own order, chosen the saved engine, if there is one, and
// options the exact list expected.
struct EngineCase {
  const char* name;
  std::vector<EngineDescriptor> available;
  std::optional<QString> chosen;
  QStringList options;
};

class EngineOptionsTable : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineOptionsTable, StartWithSameAsDictationAndKeepTheChosenEngine) {
  EXPECT_EQ(Choices::engineOptions(GetParam().available, GetParam().chosen), GetParam().options);
}

// The empty string comes first and stands for the dictation's engine. A chosen engine that is not
// available is added at the end, so the menu can still show it: whisper-small available and
// retired-engine chosen give "", whisper-small, retired-engine. One that is available is not added
// a second time.
INSTANTIATE_TEST_SUITE_P(
    TranscribeSettingsChoices, EngineOptionsTable,
    ::testing::Values(EngineCase{"NoRegistryYet", {}, std::nullopt, {QString()}},
                      EngineCase{"NoRegistryYetKeepsTheChoice", {}, QStringLiteral("parakeet-tdt"), {QString(), "parakeet-tdt"}},
                      EngineCase{"AvailableInRegistryOrder", {engine("whisper-small"), engine("parakeet-tdt")}, std::nullopt,
                                 {QString(), "whisper-small", "parakeet-tdt"}},
                      EngineCase{"AChosenAvailableEngineIsListedOnce", {engine("whisper-small")}, QStringLiteral("whisper-small"),
                                 {QString(), "whisper-small"}},
                      EngineCase{"AnUnknownChoiceEndsTheList", {engine("whisper-small")}, QStringLiteral("retired-engine"),
                                 {QString(), "whisper-small", "retired-engine"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TranscribeSettingsChoices, HinglishTakesHindisPlaceAndNoOptionDetectsTheLanguage) {
  const QStringList options = Choices::languageOptions(LanguageProfile::english());
  ASSERT_GE(options.size(), 2);
  EXPECT_EQ(options[0], QStringLiteral("en"));
  EXPECT_EQ(options[1], QStringLiteral("hinglish"));
  EXPECT_EQ(Choices::languageTitle(options[1], LanguageProfile::english()), QStringLiteral("Hinglish"));
  // Hinglish replaces Hindi one for one, so the list is exactly as long as the catalog.
  EXPECT_EQ(options.size(), static_cast<qsizetype>(LanguageCatalog::languages().size()));
  for (const QString& option : options) {
    EXPECT_NE(option, QStringLiteral("hi"));
    EXPECT_NE(option, QStringLiteral("auto"));
    EXPECT_NE(Choices::languageTitle(option, LanguageProfile::english()), QStringLiteral("Hindi"));
  }
}

// current is the profile in effect; selection is the option that must stand for it in the menu.
struct LanguageCase {
  const char* name;
  LanguageProfile current;
  QString selection;
  QString title;       // of the selected option
  bool appended;       // the selected option is the extra one at the end
};

class LanguageSelectionTable : public ::testing::TestWithParam<LanguageCase> {};

// The menu names the profile the next recording is transcribed in, also when it is none of the
// offered languages: automatic detection, Hindi as spoken, a translation taken over from dictation.
TEST_P(LanguageSelectionTable, ShowsTheProfileTheJobsUse) {
  const LanguageCase& c = GetParam();
  const QStringList options = Choices::languageOptions(c.current);
  EXPECT_EQ(Choices::languageSelection(c.current), c.selection);
  EXPECT_TRUE(options.contains(c.selection));
  // An extra option has to be the last one, and a regular one must not be; the list is longer than
  // the catalog by one in the first case only.
  EXPECT_EQ(options.last() == c.selection, c.appended);
  EXPECT_EQ(options.size(), static_cast<qsizetype>(LanguageCatalog::languages().size()) + (c.appended ? 1 : 0));
  EXPECT_EQ(Choices::languageTitle(c.selection, c.current), c.title);
  // Choosing the profile in effect again stores nothing.
  EXPECT_EQ(Choices::languageProfile(c.selection).has_value(), !c.appended);
}

// An extra option's id joins the language code and the output mode with a hyphen: "fr" with
// englishTranslation gives "fr-englishTranslation". French as spoken is on the regular list and
// stays plain "fr", so the mode alone decides between the two.
INSTANTIATE_TEST_SUITE_P(
    TranscribeSettingsChoices, LanguageSelectionTable,
    ::testing::Values(
        LanguageCase{"English", LanguageProfile::english(), "en", "English", false},
        LanguageCase{"Hinglish", LanguageProfile::hinglish(), "hinglish", "Hinglish", false},
        LanguageCase{"French", LanguageProfile{"fr", TranscriptionOutputMode::spokenLanguage}, "fr", "French", false},
        LanguageCase{"Automatic", LanguageProfile{"auto", TranscriptionOutputMode::spokenLanguage}, "auto-spokenLanguage",
                     "Automatic detection", true},
        LanguageCase{"HindiAsSpoken", LanguageProfile{"hi", TranscriptionOutputMode::spokenLanguage}, "hi-spokenLanguage",
                     "Hindi", true},
        LanguageCase{"FrenchToEnglish", LanguageProfile{"fr", TranscriptionOutputMode::englishTranslation},
                     "fr-englishTranslation", "French \u2192 English", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TranscribeSettingsChoices, AnOptionStandsForItsProfile) {
  EXPECT_EQ(Choices::languageProfile(QStringLiteral("hinglish")), LanguageProfile::hinglish());
  EXPECT_EQ(Choices::languageProfile(QStringLiteral("en")), (LanguageProfile{"en", TranscriptionOutputMode::spokenLanguage}));
  // Hindi is a real language but not an option, as Hinglish has its place, so its code is refused
  // just like the unknown "xx".
  EXPECT_EQ(Choices::languageProfile(QStringLiteral("hi")), std::nullopt);
  EXPECT_EQ(Choices::languageProfile(QStringLiteral("xx")), std::nullopt);
  // The empty option becomes no engine id at all, the counterpart of the empty first entry in the
  // engine list.
  EXPECT_EQ(Choices::engineID(QString()), std::nullopt);
  EXPECT_EQ(Choices::engineID(QStringLiteral("whisper-small")), QStringLiteral("whisper-small"));
}

TEST(TranscribeSettingsChoices, ThePolishedLevelNamesOnlyWhatFormatsRecordingsHere) {
  EXPECT_EQ(Choices::formattingDetail(TranscriptFormattingMode::off), QStringLiteral("Your exact words, untouched."));
  EXPECT_EQ(Choices::formattingDetail(TranscriptFormattingMode::clean), QStringLiteral("Filter fillers and fix numbers."));
  // Only the opening of this text and two names it must not contain are checked, so the rest may
  // vary with what does the formatting. The whole text is printed if the opening does not match.
  const QString polished = Choices::formattingDetail(TranscriptFormattingMode::smart);
  EXPECT_TRUE(polished.startsWith(QStringLiteral("Read like you wrote it."))) << qPrintable(polished);
  EXPECT_FALSE(polished.contains(QStringLiteral("Apple")));
  EXPECT_FALSE(polished.contains(QStringLiteral("Mac")));
}

}  // namespace
}  // namespace pellumar::app
