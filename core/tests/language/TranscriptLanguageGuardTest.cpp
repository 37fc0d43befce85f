/*
 * Tests the check that a transcript is written in the script its language profile calls for. A
 * language code leads to a script, the letters of the text are counted against it, and a mismatch
 * names the expected script, which validation turns into an engine error. Each of these stages has
 * its own test, so a failure shows where the chain breaks. When no script is expected or the text
 * has too few letters to judge, the text passes.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/language/TranscriptLanguageGuard.h"

#include "Utf8Text.h"
#include "LanguageProfileOf.h"

namespace pellumar {
namespace {

using Mode = TranscriptionOutputMode;
using Script = TranscriptLanguageGuard::Script;
namespace Guard = TranscriptLanguageGuard;

TEST(TranscriptLanguageGuard, ScriptOfALanguageCode) {
  struct Case {
    const char* code;
    std::optional<Script> expected;
  };
  // A region or script behind the code does no harm, as in "pt-BR" and "zh-Hans", but capitals do:
  // "EN" leads to no script. An empty result means that texts in that language are not checked,
  // which is why "el" gives nothing rather than Latin.
  const Case cases[] = {
      {"en", Script::latin},      {"pt-BR", Script::latin}, {"nb", Script::latin},       {"EN", std::nullopt},
      {"ru", Script::cyrillic},   {"ur", Script::arabic},   {"zh-Hans", Script::han},    {"ja", Script::kana},
      {"ko", Script::hangul},     {"hi", Script::devanagari}, {"auto", std::nullopt},    {"el", std::nullopt},
      {"is", std::nullopt},       {"ku", std::nullopt},     {"fj", Script::latin},       {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Guard::matching(c.code), c.expected) << c.code;
  for (const Script script : Guard::allScripts) EXPECT_EQ(Guard::fromString(Guard::toString(script)), script);
  EXPECT_EQ(Guard::fromString("Latin"), std::nullopt);
}

TEST(TranscriptLanguageGuard, CountsOnlyLettersAndNeedsSevenInTen) {
  struct Case {
    const char* name;
    QString text;
    std::optional<Script> expected;
    bool matches;
  };
  // The limit is inclusive: 7 Latin letters of 10 are exactly seven tenths and pass, 6 of 10 fail.
  // Below three letters there is no verdict, so "ok" passes even where Devanagari is expected.
  // Kanji alone must satisfy kana, because a short Japanese sentence may hold no kana at all, but
  // the same kind of characters do not satisfy Hangul.
  const Case cases[] = {
      {"7 Latin of 10 passes", utf8("abcdefg жзи"), Script::latin, true},
      {"6 Latin of 10 fails", utf8("abcdef жзий"), Script::latin, false},
      {"fewer than 3 letters pass", "ok", Script::devanagari, true},
      {"empty text passes", "", Script::hangul, true},
      {"digits and punctuation have no letters", "12:45, 3.5 %!", Script::cyrillic, true},
      {"emoji do not count", utf8("да 😀😀😀😀😀"), Script::cyrillic, true},
      {"nothing expected", utf8("Привет мир"), std::nullopt, true},
      {"kanji alone is Japanese", utf8("火曜日水曜日"), Script::kana, true},
      {"kana with kanji", utf8("水曜日に会いましょう"), Script::kana, true},
      {"Chinese is not Korean", utf8("我们周二见面"), Script::hangul, false},
      {"Greek counts as Latin", utf8("Καλημέρα κόσμε"), Script::latin, true},
      {"Devanagari", utf8("नमस्ते दुनिया"), Script::devanagari, true},
      {"Devanagari is not Latin", utf8("नमस्ते दुनिया"), Script::latin, false},
      {"Arabic", utf8("مرحبا بالعالم"), Script::arabic, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Guard::scriptMatches(c.text, c.expected), c.matches) << c.name;
}

TEST(TranscriptLanguageGuard, ProfileValidationNamesTheExpectedScript) {
  const QString devanagari = utf8("मैं कल आऊँगा");
  const QString english = "I will come tomorrow";
  const QString french = utf8("Je viendrai demain à midi");
  const QString cyrillic = utf8("Я приду завтра");
  struct Case {
    const char* name;
    LanguageProfile profile;
    QString text;
    std::optional<Script> failure;
  };
  // The guard sees scripts, not languages, so French left untranslated passes where English was
  // wanted. Hinglish has the code "hi" but expects Latin, so the Devanagari text that is right for
  // plain Hindi fails for it. A failure names the script that was expected, not the one found.
  const Case cases[] = {
      {"Hinglish in Devanagari", LanguageProfile::hinglish(), devanagari, Script::latin},
      {"Hindi in Devanagari", profile("hi"), devanagari, std::nullopt},
      {"Hindi in Latin", profile("hi"), english, Script::devanagari},
      {"translated French", profile("fr", Mode::englishTranslation), english, std::nullopt},
      {"untranslated French", profile("fr", Mode::englishTranslation), french, std::nullopt},
      {"Cyrillic for French translation", profile("fr", Mode::englishTranslation), cyrillic, Script::latin},
      {"Russian translation left Russian", profile("ru", Mode::englishTranslation), cyrillic, std::nullopt},
      {"auto spoken", profile("auto"), cyrillic, std::nullopt},
      {"auto translated", profile("auto", Mode::englishTranslation), devanagari, std::nullopt},
      {"auto in Latin script", profile("auto", Mode::latinScript), cyrillic, Script::latin},
      {"Greek has no script check", profile("el"), devanagari, std::nullopt},
      {"Thai has no script check", profile("th"), cyrillic, std::nullopt},
      {"Russian in Latin script", profile("ru", Mode::latinScript), cyrillic, Script::latin},
  };
  for (const Case& c : cases) EXPECT_EQ(Guard::mismatch(c.profile, c.text), c.failure) << c.name;

  // A bare code carries no output mode, so "hi" is judged like Hindi as spoken, and "auto" expects
  // nothing.
  EXPECT_EQ(Guard::mismatch("hi", english), Script::devanagari);
  EXPECT_EQ(Guard::mismatch("auto", english), std::nullopt);
  EXPECT_EQ(Guard::mismatchText(Script::devanagari), "DEVANAGARI");
  EXPECT_EQ(Guard::mismatchText(Script::latin), "LATIN");
}

TEST(TranscriptLanguageGuard, ValidationFailsWithTheEngineErrorNamingTheScript) {
  const QString devanagari = utf8("मैं कल आऊँगा");
  const auto hinglish = Guard::validate(LanguageProfile::hinglish(), devanagari);
  // The lines below read the error, which is there only after a failed validation, so the test
  // must stop here if the text was accepted.
  ASSERT_FALSE(hinglish);
  // The error carries the capitals from mismatchText, and the same word must reach the description
  // shown to the user.
  EXPECT_EQ(hinglish.error(), EngineError::transcriptionLanguageMismatch("LATIN"));
  EXPECT_TRUE(hinglish.error().localizedDescription().contains("(expected LATIN)"))
      << hinglish.error().localizedDescription().toStdString();

  const auto hindi = Guard::validate(profile("hi"), "I will come tomorrow");
  ASSERT_FALSE(hindi);
  EXPECT_EQ(hindi.error().expectedScript(), "DEVANAGARI");
  EXPECT_TRUE(hindi.error().localizedDescription().contains("(expected DEVANAGARI)"));

  EXPECT_TRUE(Guard::validate(profile("hi"), devanagari));
  EXPECT_TRUE(Guard::validate(profile("fr", Mode::englishTranslation), "See you on Tuesday"));
  // Six Han letters are enough for a verdict and none of them is Hangul, so the text fails for
  // "ko". The same text passes below with "auto", which has no script to compare with.
  const auto bareCode = Guard::validate("ko", utf8("我们周二见面"));
  ASSERT_FALSE(bareCode);
  EXPECT_EQ(bareCode.error().expectedScript(), "HANGUL");
  EXPECT_TRUE(Guard::validate("auto", utf8("我们周二见面")));
}

TEST(LanguageProfile, ExpectedScript) {
  // Only latinScript replaces the script of the code: Russian then expects Latin, while in
  // translation mode it keeps Cyrillic. For "auto" there is no code to go by, so this mode is also
  // what gives it an expected script.
  EXPECT_EQ(profile("ru", Mode::latinScript).expectedScript(), Script::latin);
  EXPECT_EQ(profile("auto", Mode::latinScript).expectedScript(), Script::latin);
  EXPECT_EQ(profile("ru", Mode::englishTranslation).expectedScript(), Script::cyrillic);
  EXPECT_EQ(profile("auto").expectedScript(), std::nullopt);
  EXPECT_EQ(profile("hi").expectedScript(), Script::devanagari);
}

}  // namespace
}  // namespace pellumar
