#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include <QRegularExpression>

#include "pellumar/core/language/HinglishRomanizer.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/language/LocalTransliterator.h"

#include "Utf8Text.h"

namespace pellumar {
namespace {

// Everyday Hindi words with the Latin forms people type for them.
TEST(HinglishRomanizer, RomanisesDevanagariWords) {
  struct Case {
    const char* devanagari;
    const char* latin;
  };
  const Case fixture[] = {
      {"है", "hai"},
      {"हैं", "hain"},            // anusvara at the end reads as "n"
      {"मैं", "main"},
      {"हूँ", "hoon"},            // candrabindu too; the long u is written "oo"
      {"कर", "kar"},             // a bare final consonant loses its inherent vowel
      {"भारत", "bhaarat"},
      {"आप", "aap"},
      {"राजा", "raaja"},          // a long final aa is written with one a
      {"क्या", "kya"},
      {"शुक्रिया", "shukriya"},     // sha becomes "sh"
      {"नमस्ते", "namaste"},
      {"हिंदी", "hindi"},         // anusvara inside a word reads as "n" too
      {"अच्छा", "accha"},
  };
  for (const Case& c : fixture) {
    const QString romanised = HinglishRomanizer::romanize(utf8(c.devanagari));
    EXPECT_EQ(romanised, utf8(c.latin)) << c.devanagari;
    // Everyday Latin letters only: lower case, no diacritics, no apostrophes.
    EXPECT_TRUE(QRegularExpression("^[a-z]+$").match(romanised).hasMatch()) << romanised.toStdString();
  }
}

TEST(HinglishRomanizer, LeavesEverythingButDevanagariWordsInPlace) {
  EXPECT_EQ(HinglishRomanizer::romanize(utf8("Crème brûlée, naïve café!")), utf8("Crème brûlée, naïve café!"));
  EXPECT_EQ(HinglishRomanizer::romanize(utf8("मैं office जा रहा हूँ, ok?")), utf8("main office ja raha hoon, ok?"));
  // The danda ends the word before it and stays; Devanagari digits stay digits.
  EXPECT_EQ(HinglishRomanizer::romanize(utf8("आप कैसे हैं। १२३")), utf8("aap kaise hain। १२३"));
  EXPECT_EQ(HinglishRomanizer::romanize(""), "");

  EXPECT_TRUE(HinglishRomanizer::containsDevanagari(utf8("ok क")));
  EXPECT_FALSE(HinglishRomanizer::containsDevanagari(utf8("। १२३ hello")));
}

TEST(LanguageProfile, RemovingDevanagariOnlyForAutomaticDetection) {
  const QString text = utf8("मैं office जा रहा हूँ");
  EXPECT_EQ(LanguageProfile({"auto", TranscriptionOutputMode::spokenLanguage}).removingDevanagari(text),
            utf8("main office ja raha hoon"));
  EXPECT_EQ(LanguageProfile({"auto", TranscriptionOutputMode::latinScript}).removingDevanagari(text),
            utf8("main office ja raha hoon"));
  EXPECT_EQ(LanguageProfile({"hi", TranscriptionOutputMode::spokenLanguage}).removingDevanagari(text), text);
  EXPECT_EQ(LanguageProfile::hinglish().removingDevanagari(text), text);
  EXPECT_EQ(LanguageProfile::english().removingDevanagari(text), text);
}

TEST(LocalTransliterator, WritesNonLatinRunsInLatinLetters) {
  struct Case {
    const char* text;
    const char* latin;
  };
  const Case cases[] = {
      {"Привет, мир! Как дела?", "Privet, mir! Kak dela?"},
      {"Déjà vu, señor.", "Déjà vu, señor."},
      {"", ""},
      {"Καλημέρα 2024", "Kalemera 2024"},
      {"Москва — Санкт-Петербург", "Moskva — Sankt-Peterburg"},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalTransliterator::latinScript(utf8(c.text)), utf8(c.latin)) << c.text;

  // Whatever the script, what comes out of a run is plain Latin.
  const QString hindi = LocalTransliterator::latinScript(utf8("नमस्ते दुनिया।"));
  EXPECT_TRUE(hindi.endsWith(utf8("।"))) << hindi.toStdString();
  EXPECT_TRUE(QRegularExpression("^[A-Za-z ]+।$").match(hindi).hasMatch()) << hindi.toStdString();
}

}  // namespace
}  // namespace pellumar
