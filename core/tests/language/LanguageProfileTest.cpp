/*
 * Tests the language profile, a pair of input language code and output mode from which the
 * identifier, the labels, the model choice and the stored form are derived. The raw texts of the
 * output mode come first, since identifiers and stored profiles are built from them. Tables then
 * set one profile against its expected values, so a changed rule shows which profiles it touches.
 * The last tests tie profiles to the model that made an earlier dictation and to the language sets
 * of single engines.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include <QJsonDocument>

#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "LanguageProfileOf.h"

namespace pellumar {
namespace {

using Mode = TranscriptionOutputMode;

TEST(TranscriptionOutputMode, RawValuesRoundTripAndNothingElseReads) {
  // Going through allCases means that a mode added to that list is checked without a change here.
  for (const auto mode : TranscriptionOutputModes::allCases) {
    EXPECT_EQ(TranscriptionOutputModes::fromString(TranscriptionOutputModes::toString(mode)), mode);
  }
  EXPECT_EQ(TranscriptionOutputModes::toString(Mode::englishTranslation), "englishTranslation");
  // Reading is case-sensitive: the raw value begins with a small letter, as in the identifier
  // "hi-latinScript" below.
  EXPECT_EQ(TranscriptionOutputModes::fromString("LatinScript"), std::nullopt);
  EXPECT_EQ(TranscriptionOutputModes::displayName(Mode::spokenLanguage), "As spoken");
  EXPECT_EQ(TranscriptionOutputModes::detail(Mode::latinScript), "Keep the spoken language, written with Latin characters.");
}

TEST(LanguageProfile, IdentifiersAndConstants) {
  EXPECT_EQ(LanguageProfile::english().id(), "en-spokenLanguage");
  EXPECT_EQ(LanguageProfile::hinglish().id(), "hi-latinScript");
  EXPECT_EQ(profile("auto").id(), "auto-spokenLanguage");
  EXPECT_EQ(profile("fr", Mode::englishTranslation).id(), "fr-englishTranslation");
  EXPECT_EQ(QString(LanguageProfile::automaticCode), "auto");
  // Equality takes in the mode and the exact case of the code. The rotation relies on this to keep
  // French and translated French as two entries.
  EXPECT_NE(profile("fr"), profile("FR"));
  EXPECT_NE(profile("fr"), profile("fr", Mode::latinScript));
}

TEST(LanguageProfile, DerivedValues) {
  struct Case {
    LanguageProfile profile;
    bool hinglish, devanagariHindi, translate, transliterate, multilingual, parakeet;
    QString shortLabel;
  };
  // For the code "hi" the mode decides which flag is set: latinScript makes it Hinglish,
  // spokenLanguage makes it Devanagari Hindi. The Parakeet preference also depends on the mode:
  // "de" as spoken has it, "de" translated to English does not. Automatic detection needs a
  // multilingual model, as the language is not known beforehand. The short label is the code in
  // capitals, except for Hinglish.
  const Case cases[] = {
      {profile("en"), false, false, false, false, false, true, "EN"},
      {profile("hi", Mode::latinScript), true, false, false, true, true, false, "HINGLISH"},
      {profile("hi"), false, true, false, false, true, false, "HI"},
      {profile("auto", Mode::englishTranslation), false, false, true, false, true, false, "AUTO"},
      {profile("auto"), false, false, false, false, true, false, "AUTO"},
      {profile("fr", Mode::latinScript), false, false, false, true, true, false, "FR"},
      {profile("de"), false, false, false, false, true, true, "DE"},
      {profile("de", Mode::englishTranslation), false, false, true, false, true, false, "DE"},
      {profile("ja"), false, false, false, false, true, false, "JA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile.id().toStdString());
    EXPECT_EQ(c.profile.isHinglish(), c.hinglish);
    EXPECT_EQ(c.profile.isDevanagariHindi(), c.devanagariHindi);
    EXPECT_EQ(c.profile.shouldTranslateToEnglish(), c.translate);
    EXPECT_EQ(c.profile.shouldTransliterateToLatin(), c.transliterate);
    EXPECT_EQ(c.profile.requiresMultilingualModel(), c.multilingual);
    EXPECT_EQ(c.profile.prefersParakeetTDTv3(), c.parakeet);
    EXPECT_EQ(c.profile.shortLabel(), c.shortLabel);
  }
}

TEST(LanguageProfile, ModelCompatibilityAndWhisperArgument) {
  using C = ModelLanguageCapability;
  // English that is to be translated into English can stay on an English model.
  EXPECT_TRUE(profile("en", Mode::englishTranslation).isCompatible(C::english));
  EXPECT_TRUE(LanguageProfile::hinglish().isCompatible(C::multilingual));
  EXPECT_TRUE(LanguageProfile::hinglish().isCompatible(C::hinglish));
  EXPECT_FALSE(LanguageProfile::hinglish().isCompatible(C::english));
  EXPECT_FALSE(profile("en").isCompatible(C::hinglish));
  // Speech under automatic detection may turn out to be English, but an English model is still not
  // accepted for it.
  EXPECT_FALSE(profile("auto").isCompatible(C::english));
  // A Hinglish model is given "en" although the profile's code is "hi", while a multilingual model
  // is given "hi" for the same profile. Passing the profile's code straight through would break
  // the first case.
  EXPECT_EQ(LanguageProfile::hinglish().whisperLanguageArgument(C::hinglish), "en");
  EXPECT_EQ(LanguageProfile::hinglish().whisperLanguageArgument(C::multilingual), "hi");
  EXPECT_EQ(profile("auto").whisperLanguageArgument(), "auto");
}

TEST(LanguageProfile, DisplayNames) {
  const std::optional<QString> english = QString("en-US");
  EXPECT_EQ(LanguageProfile::hinglish().displayName(english), "Hinglish");
  EXPECT_EQ(profile("fr").displayName(english), "French");
  EXPECT_EQ(profile("auto").displayName(english), "Automatic detection");
  EXPECT_EQ(profile("hi", Mode::englishTranslation).displayName(english), QString::fromUtf8("Hindi → English"));
  EXPECT_EQ(profile("ru", Mode::latinScript).displayName(english), "Russian in Latin script");
  // A code without a catalogue entry is shown in capitals, so the name is not left empty.
  EXPECT_EQ(profile("xx").displayName(english), "XX");
  // Only the language name follows the interface language; the arrow and the word "English" stay
  // the same under a German interface.
  EXPECT_EQ(profile("fr", Mode::englishTranslation).displayName(QString("de")),
            QString::fromUtf8("Französisch → English"));
}

TEST(LanguageProfile, StoredFormNeedsBothKeysAndAKnownMode) {
  const LanguageProfile french = profile("fr", Mode::englishTranslation);
  // Comparing through parsed JSON leaves spacing and key order out of the test, but keys() still
  // shows that nothing beyond the two keys is written.
  const QJsonObject json = QJsonDocument::fromJson(french.encoded()).object();
  EXPECT_EQ(json.keys(), (QStringList{"inputLanguageCode", "outputMode"}));
  EXPECT_EQ(json.value("outputMode").toString(), "englishTranslation");
  EXPECT_EQ(LanguageProfile::decoded(french.encoded()), french);

  // Each of these must give no value at all, not a half-filled profile. The number 3 is not
  // converted to a code, and the array holds fitting values but no keys to read them by.
  const char* unreadable[] = {
      R"({"inputLanguageCode":"fr"})",
      R"({"outputMode":"spokenLanguage"})",
      R"({"inputLanguageCode":"fr","outputMode":"asSpoken"})",
      R"({"inputLanguageCode":3,"outputMode":"spokenLanguage"})",
      R"(["fr","spokenLanguage"])",
      "not json",
      "",
  };
  for (const char* data : unreadable) EXPECT_EQ(LanguageProfile::decoded(data), std::nullopt) << data;
}

TEST(LanguageProfile, HistoryRetryFollowsTheModelThatMadeTheDictation) {
  // A retired Hinglish model is still found by the catalogue.
  EXPECT_EQ(LanguageProfile::historyRetryProfile("hi", "hindi2hinglish-prime"), LanguageProfile::hinglish());
  // Without a known model the profile is rebuilt from the code alone, so "hi" becomes Hindi as
  // spoken. Model names are compared with their case, which makes the capitals below an unknown
  // model too.
  EXPECT_EQ(LanguageProfile::historyRetryProfile("hi", "no-such-model"), profile("hi"));
  EXPECT_EQ(LanguageProfile::historyRetryProfile("fr", "no-such-model"), profile("fr"));
  EXPECT_EQ(LanguageProfile::historyRetryProfile("hi", "HINDI2HINGLISH-PRIME"), profile("hi"));
}

TEST(LanguageProfile, EngineLanguageListsFollowTheirCodeSets) {
  // The numbers are fixed here, so a language added to an engine must be counted here too. Where a
  // list is measured as well, it must be as long as its code set, which would show a code lost on
  // the way to its entry.
  EXPECT_EQ(LanguageProfile::parakeetTDTv3LanguageCodes().size(), 25);
  EXPECT_EQ(LanguageProfile::voxtralRealtimeLanguageCodes().size(), 13);
  EXPECT_EQ(LanguageProfile::nemotronLanguageCodes().size(), 8);
  EXPECT_EQ(LanguageProfile::parakeetTDTv3Languages().size(), 25u);
  EXPECT_EQ(LanguageProfile::voxtralRealtimeLanguages().size(), 13u);
  for (const auto& language : LanguageProfile::nemotronLanguages()) {
    EXPECT_TRUE(LanguageProfile::nemotronLanguageCodes().contains(language.code));
    EXPECT_EQ(LanguageCatalog::language(language.code), language);
  }
}

}  // namespace
}  // namespace pellumar
