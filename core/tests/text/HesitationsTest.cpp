/*
 * Checks the hesitation sounds kept for each language and the choice of language when the setting
 * is "auto". Sounds are pattern pieces such as "um+", looked up by base code and joined into one
 * alternation for matching. A language with no list of its own gets the universal one, so the same
 * word can be a hesitation in one language and an ordinary word in another. A fake recogniser
 * supplies canned answers and counts its calls.
 */
#include "pellumar/core/text/Hesitations.h"

#include <gtest/gtest.h>

#include "pellumar/testing/fakes/FakeLanguageRecognizer.h"

namespace pellumar {
namespace {

TEST(HesitationsTest, BaseCodes) {
  // The code is cut at the first hyphen or underscore and lower-cased: "EN_us" gives "en".
  const std::pair<const char*, const char*> cases[] = {
      {"en-US", "en"}, {"EN_us", "en"}, {"zh-Hans", "zh"}, {"pt_BR", "pt"}, {"", ""}, {"DE", "de"}, {"auto", "auto"},
  };
  for (const auto& [code, base] : cases) EXPECT_EQ(Hesitations::baseCode(code), QString(base)) << code;
}

TEST(HesitationsTest, SoundsFallBackToUniversal) {
  EXPECT_EQ(Hesitations::sounds("en-GB"), Hesitations::sounds("en"));
  EXPECT_EQ(Hesitations::sounds("auto"), Hesitations::universal());
  EXPECT_EQ(Hesitations::sounds("ru"), Hesitations::universal());
  EXPECT_FALSE(Hesitations::universal().contains("um+"));
  EXPECT_FALSE(Hesitations::universal().contains("ah+"));
  // The Hindi list is seven other sounds followed by the Devanagari ones, so a change in the
  // number before them breaks this line.
  EXPECT_EQ(Hesitations::sounds("hi").mid(7), Hesitations::devanagari());
  EXPECT_EQ(Hesitations::alternation("zh"), QString::fromUtf8("(?:嗯+|呃+)"));
}

TEST(HesitationsTest, WholeWordHesitations) {
  struct Case {
    const char* word;
    const char* language;
    bool hesitation;
  };
  // The whole word has to match, so "umbrella" is not taken for "um". "um" is no hesitation in
  // Russian because the universal list leaves it out, while "UHM" matches there whatever its case.
  const Case cases[] = {
      {"Ummm", "en", true},     {"umbrella", "en", false}, {"um", "ru", false},   {"UHM", "ru", true},
      {"Äähm", "de", false},    {"ähmm", "de-AT", true},   {"えーっと", "ja", true}, {"嗯嗯", "zh", true},
      {"hmm", "fr", true},      {"", "en", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hesitations::isHesitation(QString::fromUtf8(c.word), c.language), c.hesitation)
        << c.word << " in " << c.language;
  }
  EXPECT_TRUE(Hesitations::isDevanagariHesitation(QString::fromUtf8("हम्म")));
  EXPECT_TRUE(Hesitations::isDevanagariHesitation(QString::fromUtf8("अअअ")));
  // A single अ is not enough, though three in a row are.
  EXPECT_FALSE(Hesitations::isDevanagariHesitation(QString::fromUtf8("अ")));
}

TEST(HesitationsTest, SentenceOpeningsLeaveOutInterjectionsAndHums) {
  EXPECT_EQ(Hesitations::sentenceOpeningSounds("en"), QStringList({"um+", "uh+", "uhm+", "erm+"}));
  EXPECT_EQ(Hesitations::sentenceOpeningSounds("es-MX"), QStringList({"eh+", "ehm+", "em+"}));
  EXPECT_TRUE(Hesitations::isUnspaced("ja-JP"));
  EXPECT_TRUE(Hesitations::isUnspaced("zh"));
  EXPECT_FALSE(Hesitations::isUnspaced("ko"));
}

TEST(HesitationsTest, AutoIsResolvedOnlyWhenTheRecogniserIsSureEnough) {
  platform::FakeLanguageRecognizer recognizer;
  // 0.6 is accepted and 0.55 is not, so the threshold lies between them. The accepted "de-DE"
  // comes back reduced to "de".
  recognizer.setAnswer("sure german", {"de-DE", 0.6});
  recognizer.setAnswer("unsure german", {"de", 0.55});
  // High confidence does not help an answer without a code: the language stays "auto".
  recognizer.setAnswer("empty code", {"", 0.99});
  EXPECT_EQ(Hesitations::resolvedLanguage("auto", "sure german", &recognizer), "de");
  EXPECT_EQ(Hesitations::resolvedLanguage("auto", "unsure german", &recognizer), "auto");
  EXPECT_EQ(Hesitations::resolvedLanguage("auto", "empty code", &recognizer), "auto");
  EXPECT_EQ(Hesitations::resolvedLanguage("auto", "no answer", &recognizer), "auto");
  // Without a recogniser "auto" simply stays.
  EXPECT_EQ(Hesitations::resolvedLanguage("auto", "sure german", nullptr), "auto");
  // Codes other than "auto" come back as given, not reduced to their base, and are never guessed.
  const int callsBefore = recognizer.callCount();
  EXPECT_EQ(Hesitations::resolvedLanguage("en-US", "sure german", &recognizer), "en-US");
  EXPECT_EQ(recognizer.callCount(), callsBefore);
}

}  // namespace
}  // namespace pellumar
