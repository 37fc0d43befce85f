/*
 * Checks how a raw transcript loses bracketed sound tags, the hesitation sounds of its language
 * and stock phrases heard in non-speech, and how the rest is tidied. The table test runs a cleaner
 * without a recogniser, so the language code alone picks the sounds. The later tests pass "auto"
 * and let a recogniser choose, first a fake with a fixed answer and then the platform's own, whose
 * results depend on the system's language detection.
 */
#include "pellumar/core/text/TranscriptCleaner.h"

#include <gtest/gtest.h>

#include "pellumar/platform/language/SystemLanguageRecognizer.h"
#include "pellumar/testing/fakes/FakeLanguageRecognizer.h"

namespace pellumar {
namespace {

TEST(TranscriptCleanerTest, CleansTagsHesitationsAndNonSpeech) {
  struct Case {
    const char* input;
    const char* language;
    const char* expected;
  };
  // Near misses sit beside the hits: "[MUSIC PLAYING]" goes but lower-case "[music]" stays, and
  // "Um." is emptied while a bare "Um" is kept. Only the start of the text gets a capital, so "Uh,
  // yes." in the middle leaves "yes.". The capital of "ß" is two letters, hence "SStraße".
  const Case cases[] = {
      {"[BLANK_AUDIO]", "en", ""},
      {"  [MUSIC PLAYING] hello [ ] there ", "en", "Hello there"},
      {"[music] hello", "en", "[music] hello"},
      {"Um, so I think. Uh, yes.", "en", "So I think. yes."},
      {"Ummm, uh... we go", "en-US", "We go"},
      {"Um", "en", "Um"},
      {"Um.", "en", ""},
      {"Ah, I see.", "en", "Ah, I see."},
      {"Hm, right", "en", "Hm, right"},
      {"Äh, also gut", "de", "Also gut"},
      {"Eh, vale", "es", "Vale"},
      {"Euh, oui", "fr", "Oui"},
      {"えーと、今日は", "ja", "今日は"},
      {"はい。えっと、行きます", "ja", "はい。行きます"},
      {"Thanks for watching.", "en", ""},
      {"You.", "en", ""},
      {"Subtitles by the Amara.org community", "en", ""},
      {"Thank you.", "en", "Thank you."},
      {"Thank you for coming.", "en", "Thank you for coming."},
      {"(upbeat music)", "en", ""},
      {"(laughs) okay", "en", "(laughs) okay"},
      {"first line\nsecond\tline", "en", "First line second line"},
      {"ärger", "de", "Ärger"},
      {"ßtraße", "de", "SStraße"},
      {"", "en", ""},
      // Without a recogniser "auto" uses the universal sounds, which hold no "um".
      {"Uhm, um, fine", "auto", "Um, fine"},
  };
  const TranscriptCleaner cleaner;
  for (const Case& c : cases) {
    EXPECT_EQ(cleaner.clean(QString::fromUtf8(c.input), c.language), QString::fromUtf8(c.expected))
        << c.input << " (" << c.language << ")";
  }
}

// The two probabilities, 0.9 and 0.55, lie on either side of the cleaner's limit. Below it the
// Japanese sounds are not used, and the text comes back whole.
TEST(TranscriptCleanerTest, AutoDictationUsesTheRecognisedLanguageWhenSureEnough) {
  const QString japanese = QString::fromUtf8("えーと、今日は");
  auto sure = std::make_shared<platform::FakeLanguageRecognizer>();
  sure->setDefaultAnswer(LanguageHypothesis{"ja", 0.9});
  EXPECT_EQ(TranscriptCleaner(sure).clean(japanese, "auto"), QString::fromUtf8("今日は"));

  auto unsure = std::make_shared<platform::FakeLanguageRecognizer>();
  unsure->setDefaultAnswer(LanguageHypothesis{"ja", 0.55});
  EXPECT_EQ(TranscriptCleaner(unsure).clean(japanese, "auto"), japanese);
}

TEST(TranscriptCleanerTest, SystemRecogniserResolvesClearText) {
  const auto recognizer = platform::systemLanguageRecognizer();
  const auto german = recognizer->dominantLanguage(
      "Äh, ich glaube wir sollten morgen früh zusammen in die Stadt fahren und dort einkaufen gehen.");
  // An assertion rather than an expectation, because the next lines dereference the optional.
  ASSERT_TRUE(german.has_value());
  EXPECT_EQ(german->languageCode, "de");
  EXPECT_GE(german->probability, 0.6);
  EXPECT_EQ(TranscriptCleaner(recognizer).clean(
                "Äh, ich glaube wir sollten morgen früh zusammen in die Stadt fahren und dort einkaufen gehen.",
                "auto"),
            "Ich glaube wir sollten morgen früh zusammen in die Stadt fahren und dort einkaufen gehen.");
  EXPECT_FALSE(recognizer->dominantLanguage("").has_value());
  // No answer and a weak answer are both accepted for so short a text.
  const auto tooShort = recognizer->dominantLanguage("ok");
  EXPECT_TRUE(!tooShort || tooShort->probability < 0.6);
}

}  // namespace
}  // namespace pellumar
