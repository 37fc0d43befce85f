/*
 * Checks how misheard words are matched to dictionary terms by sound. The building blocks come
 * first: the sound key, the limited edit distance and the test for real words. The later tests run
 * the whole matcher over a sentence and compare position, term, score and word count. Most go
 * through matchesIn, which fixes the common words and leaves out the spelling test; the cases that
 * need other values call the matcher directly.
 */
#include <gtest/gtest.h>

#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {

// GoogleTest finds this printer through the namespace of its argument, so it must stand in
// pellumar itself and not in the unnamed namespace below. A match prints as "Kafka at 7..<12 score
// 1 words 1", where the end is exclusive.
inline void PrintTo(const SoundAlikeMatch& match, std::ostream* out) {
  *out << match.term.toStdString() << " at " << match.start << "..<" << match.end << " score " << match.score
       << " words " << match.words;
}

namespace {

namespace Repair = DictionaryRepair;

// "cafka" must stay out of this set, since a common word is never replaced. "fire" and "base" are
// in it so that their run counts as ordinary words.
const QSet<QString> soundAlikeCommonWords{"we", "use", "daily", "logs", "log", "color", "run", "fire", "base", "and"};

// Without a value for the uncertain words every word may be matched; an empty set says that the
// engine was sure of all of them.
std::vector<SoundAlikeMatch> matchesIn(const QString& text, const QStringList& terms = {"Kafka"},
                                       const QSet<SoundAlikeFix>& kept = {},
                                       const std::optional<QSet<QString>>& uncertain = std::nullopt) {
  // The matcher takes the uncertain words third and the kept fixes last, the reverse of this
  // helper's order.
  return Repair::soundAlikeMatches(text, terms, uncertain, soundAlikeCommonWords, {}, kept);
}

TEST(SoundAlikeMatching, SoundKeysFollowTheLettersAsTheyAreSaid) {
  // Words that sound alike share a key: "phone" and "fone" both give "FN". The function accepts
  // only non-empty text of the lower-case letters a to z; a capital, "ß" or a digit gives no key,
  // so text has to be folded first.
  const std::vector<std::pair<QString, std::optional<QString>>> cases{
      {"kubernetes", "KBRNTS"}, {"cubernetties", "KBRNTS"}, {"phone", "FN"}, {"fone", "FN"},
      {"thompson", "0MPSN"},    {"checkout", "XKT"},        {"hello", "HL"}, {"yes", "AS"},
      {"lax", "LKS"},           {"wash", "WX"},             {"ghost", "ST"}, {"mama", "M"},
      {"kafka", "KFK"},         {"cafka", "KFK"},           {"", std::nullopt}, {"Kafka", std::nullopt},
      {"straße", std::nullopt}, {"k2", std::nullopt},
  };
  for (const auto& [letters, key] : cases) EXPECT_EQ(Repair::soundKey(letters), key) << letters.toStdString();
}

TEST(SoundAlikeMatching, TheLimitedDistanceGivesUpOnceItExceedsTheLimit) {
  EXPECT_EQ(Repair::distance("cafka", "kafka", 1), 1);
  // The real distance is 3 and the limit 2. Past the limit the result is just the limit plus one,
  // as the last case shows: four differing letters with limit 1 give 2. Callers may only compare
  // such a result with the limit.
  EXPECT_EQ(Repair::distance("abc", "abcdef", 2), 3);
  EXPECT_EQ(Repair::distance("", "abc", 5), 3);
  EXPECT_EQ(Repair::distance("abcd", "wxyz", 1), 2);
}

TEST(SoundAlikeMatching, RealWordsAreAcronymsSpelledWordsOrCommonWordsWithTheirEndings) {
  EXPECT_TRUE(Repair::isRealWord("NASA", {}, {}));
  // "colours" is accepted through "color", so both the British spelling and the plural ending are
  // seen through.
  EXPECT_TRUE(Repair::isRealWord("colours", soundAlikeCommonWords, {}));
  EXPECT_TRUE(Repair::isRealWord("running", soundAlikeCommonWords, {}));
  EXPECT_FALSE(Repair::isRealWord("cafka", soundAlikeCommonWords, {}));
  // The callback can vouch for a word that the set does not hold.
  EXPECT_TRUE(Repair::isRealWord("cafka", {}, [](const QString& word) { return word == "cafka"; }));
  EXPECT_EQ(Repair::foldedLetters("O'Neil-Smith Café"), "oneilsmithcafe");
}

TEST(SoundAlikeMatching, AnUnknownWordThatSoundsLikeATermMatches) {
  // "we use " takes 7 characters and "cafka" 5, hence 7 to 12. One letter differs from "kafka",
  // hence score 1.
  EXPECT_EQ(matchesIn("we use cafka daily"), (std::vector<SoundAlikeMatch>{{7, 12, "Kafka", 1, 1}}));
  // The possessive ending stays in the text.
  EXPECT_EQ(matchesIn("cafka's logs"), (std::vector<SoundAlikeMatch>{{0, 5, "Kafka", 1, 1}}));
  EXPECT_EQ(matchesIn("read cafka."), (std::vector<SoundAlikeMatch>{{5, 10, "Kafka", 1, 1}}));
}

TEST(SoundAlikeMatching, StretchesGluedToAddressesPathsHandlesOrNegationsNeverMatch) {
  // A dot followed by more letters blocks the match, unlike the full stop in "read cafka." above.
  // So does a letter, a digit or one of the signs @, _, # and / directly beside the word.
  for (const QString text : {"see cafka.log", "@cafka", "cafka_x", "#cafka", "/cafka", "v2cafka"}) {
    EXPECT_TRUE(matchesIn(text).empty()) << text.toStdString();
  }
  // A window holding a negation never matches, so the negation cannot be dropped.
  for (const SoundAlikeMatch& match : matchesIn("not cafka")) EXPECT_GE(match.start, 4);
  // An ordinary word stays even when it sounds exactly like the term.
  EXPECT_TRUE(Repair::soundAlikeMatches("we use cafka", {"Kafka"}, std::nullopt, soundAlikeCommonWords + QSet<QString>{"cafka"}, {}, {})
                  .empty());
  // Two Dictionary words equally close: an ambiguous place is left alone.
  EXPECT_TRUE(matchesIn("we use cafka daily", {"Kafka", "Qafka"}).empty());
  // Kept as heard by the user.
  EXPECT_TRUE(matchesIn("we use cafka daily", {"Kafka"}, {SoundAlikeFix{"Cafka", "kafka"}}).empty());
}

TEST(SoundAlikeMatching, OrdinaryWordsRunTogetherMatchOnlyWhereTheEngineWasUnsure) {
  const QStringList firebase{"Firebase"};
  // One uncertain word is enough for the whole window. Joined, "fire base" equals the term, so the
  // score is 0 over two words.
  EXPECT_EQ(matchesIn("we use fire base daily", firebase, {}, QSet<QString>{"fire"}),
            (std::vector<SoundAlikeMatch>{{7, 16, "Firebase", 0, 2}}));
  EXPECT_TRUE(matchesIn("we use fire base daily", firebase, {}, QSet<QString>{}).empty());
  // Without a set of uncertain words every run is a candidate.
  EXPECT_EQ(matchesIn("we use fire base daily", firebase).size(), 1u);
  // A comma between the words ends the window.
  EXPECT_TRUE(matchesIn("we use fire, base daily", firebase).empty());
}

TEST(SoundAlikeMatching, WithASpellingTestAMisheardFirstSoundMayBeSwapped) {
  // The set has static storage, so the lambda needs no capture. It lowers the word first because
  // the set holds lower-case words only.
  const auto spelling = [](const QString& word) { return soundAlikeCommonWords.contains(word.toLower()); };
  // «birebase» against Firebase: B and F trade places, the rest sounds the same, both end in a vowel.
  EXPECT_EQ(Repair::soundAlikeMatches("we use birebase", {"Firebase"}, std::nullopt, soundAlikeCommonWords, spelling, {}),
            (std::vector<SoundAlikeMatch>{{7, 15, "Firebase", 21, 1}}));
  // Without the spelling test the swap is not tried at all. With it, the score of 21 ranks far
  // behind the 1 that "cafka" gets.
  EXPECT_TRUE(Repair::soundAlikeMatches("we use birebase", {"Firebase"}, std::nullopt, soundAlikeCommonWords, {}, {}).empty());
  // A different ending sound is no swap.
  EXPECT_TRUE(Repair::soundAlikeMatches("we use birebass", {"Firebase"}, std::nullopt, soundAlikeCommonWords, spelling, {}).empty());
}

TEST(SoundAlikeMatching, FixesAreTheSameWhenTheirKeysAre) {
  // Case, spaces and hyphens drop out of the key, so a fix the user has kept as heard also covers
  // other ways of writing it.
  EXPECT_EQ((SoundAlikeFix{"Cube Control", "kubectl"}), (SoundAlikeFix{"cube-control", "Kubectl"}));
  EXPECT_EQ((SoundAlikeFix{"Cube Control", "kubectl"}).key(), QString::fromUtf8("cubecontrol→kubectl"));
  EXPECT_FALSE((SoundAlikeFix{"cube control", "kubectl"}) == (SoundAlikeFix{"cube control", "kubectx"}));
}

}  // namespace
}  // namespace pellumar
