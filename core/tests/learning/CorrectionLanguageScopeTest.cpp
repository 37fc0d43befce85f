/*
 * Pins how correction scopes are stored, shown, matched and chosen. A language profile is turned
 * into a scope by forProfile, and applies then decides whether an entry's own scope lets it take
 * part under that one. The raw values are the form that fromString reads back, so the tests hold
 * them to exact spelling, while profile codes are read more loosely.
 */
#include "pellumar/core/learning/CorrectionLanguageScope.h"

#include <gtest/gtest.h>

#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {
namespace {

using Scope = CorrectionLanguageScope;
using Mode = TranscriptionOutputMode;

TEST(CorrectionLanguageScopeTest, FourteenScopesWithTheirRawValuesNamesAndBadges) {
  struct Row {
    Scope scope;
    const char* raw;
    const char* displayName;
    const char* badge;
  };
  // The order of the rows matters as well as their content, because the loop below compares each
  // one with the entry of allCases at the same index.
  const Row rows[] = {
      {Scope::all, "all", "All languages", "All"},
      {Scope::hinglish, "hinglish", "Hinglish only", "Hinglish"},
      {Scope::english, "en", "English only", "English"},
      {Scope::spanish, "es", "Spanish only", "Spanish"},
      {Scope::french, "fr", "French only", "French"},
      {Scope::german, "de", "German only", "German"},
      {Scope::portuguese, "pt", "Portuguese only", "Portuguese"},
      {Scope::italian, "it", "Italian only", "Italian"},
      {Scope::hindi, "hi", "Hindi only", "Hindi"},
      {Scope::japanese, "ja", "Japanese only", "Japanese"},
      {Scope::chinese, "zh", "Chinese only", "Chinese"},
      {Scope::korean, "ko", "Korean only", "Korean"},
      {Scope::russian, "ru", "Russian only", "Russian"},
      {Scope::arabic, "ar", "Arabic only", "Arabic"},
  };
  // Must be an ASSERT: it ends the test on a length mismatch, before the loop could index allCases
  // past its end.
  ASSERT_EQ(std::size(rows), CorrectionLanguageScopes::allCases.size());
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    EXPECT_EQ(CorrectionLanguageScopes::allCases[i], row.scope) << row.raw;
    EXPECT_EQ(CorrectionLanguageScopes::toString(row.scope), QLatin1String(row.raw));
    EXPECT_EQ(CorrectionLanguageScopes::id(row.scope), QLatin1String(row.raw));
    EXPECT_EQ(CorrectionLanguageScopes::fromString(QLatin1String(row.raw)), row.scope);
    EXPECT_EQ(CorrectionLanguageScopes::displayName(row.scope), QLatin1String(row.displayName));
    EXPECT_EQ(CorrectionLanguageScopes::badge(row.scope), QLatin1String(row.badge));
  }
}

TEST(CorrectionLanguageScopeTest, RawValuesAreMatchedExactly) {
  // Near misses of real raw values: wrong case, a leading space, or a display-style name.
  // "english" fails because the raw value is "en", and "auto" is a profile code, not a scope. The
  // empty string gives no value instead of falling back to all.
  for (const char* other : {"All", "EN", "", " en", "english", "auto", "Hinglish"}) {
    EXPECT_FALSE(CorrectionLanguageScopes::fromString(QLatin1String(other)).has_value()) << other;
  }
}

// The first argument is the entry's scope and the second the active one, and the order matters:
// (all, german) applies but (german, all) does not. An unknown language therefore never switches
// on entries meant for one language.
TEST(CorrectionLanguageScopeTest, AnAllEntryAppliesEverywhereAndAScopedOneOnlyUnderItsScope) {
  EXPECT_TRUE(CorrectionLanguageScopes::applies(Scope::all, Scope::german));
  EXPECT_TRUE(CorrectionLanguageScopes::applies(Scope::all, Scope::all));
  EXPECT_TRUE(CorrectionLanguageScopes::applies(Scope::german, Scope::german));
  EXPECT_FALSE(CorrectionLanguageScopes::applies(Scope::german, Scope::all));
  EXPECT_FALSE(CorrectionLanguageScopes::applies(Scope::german, Scope::english));
}

TEST(CorrectionLanguageScopeTest, EveryLanguageProfileMapsToItsScope) {
  struct Row {
    const char* code;
    Mode mode;
    Scope expected;
  };
  // Hinglish needs both the bare code "hi" and Latin script; "hi-IN" in Latin script still gives
  // hindi. Elsewhere the output mode changes nothing, and the part before the hyphen decides in
  // either case, so "EN-us" gives english. Codes without a scope of their own, such as "nl", "yue"
  // or the empty string, fall back to all, and so does "al", which must not be confused with a raw
  // value.
  const Row rows[] = {
      {"auto", Mode::spokenLanguage, Scope::all},
      {"auto", Mode::englishTranslation, Scope::all},
      {"auto", Mode::latinScript, Scope::all},
      {"hi", Mode::latinScript, Scope::hinglish},
      {"hi", Mode::spokenLanguage, Scope::hindi},
      {"hi", Mode::englishTranslation, Scope::hindi},
      {"hi-IN", Mode::latinScript, Scope::hindi},
      {"en", Mode::spokenLanguage, Scope::english},
      {"EN-us", Mode::spokenLanguage, Scope::english},
      {"en-GB", Mode::englishTranslation, Scope::english},
      {"es", Mode::englishTranslation, Scope::spanish},
      {"fr", Mode::spokenLanguage, Scope::french},
      {"fr-CA", Mode::latinScript, Scope::french},
      {"de", Mode::spokenLanguage, Scope::german},
      {"pt-BR", Mode::spokenLanguage, Scope::portuguese},
      {"it", Mode::spokenLanguage, Scope::italian},
      {"ja", Mode::latinScript, Scope::japanese},
      {"zh-Hans", Mode::spokenLanguage, Scope::chinese},
      {"ko", Mode::spokenLanguage, Scope::korean},
      {"ru", Mode::spokenLanguage, Scope::russian},
      {"ar", Mode::spokenLanguage, Scope::arabic},
      {"nl", Mode::spokenLanguage, Scope::all},
      {"yue", Mode::spokenLanguage, Scope::all},
      {"e", Mode::spokenLanguage, Scope::all},
      {"", Mode::spokenLanguage, Scope::all},
      {"al", Mode::spokenLanguage, Scope::all},
  };
  for (const Row& row : rows) {
    const LanguageProfile profile{QString::fromLatin1(row.code), row.mode};
    EXPECT_EQ(CorrectionLanguageScopes::forProfile(profile), row.expected)
        << row.code << " " << qPrintable(TranscriptionOutputModes::toString(row.mode));
  }
}

}  // namespace
}  // namespace pellumar
