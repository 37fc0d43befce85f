/*
 * Checks the search for the words in a transcript that were probably misheard, given the spelling
 * a user pasted in their place. heardWords looks at windows of one to three words, measures how
 * far each is from the pasted text and returns the closest one within a limit that grows with
 * length. It returns no value when the pasted text is no plausible spelling or already stands in
 * the transcript. editDistance, the measure behind such limits, is tested directly at the end.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/PastedSpellingMatcher.h"

namespace pellumar {
namespace {

// The limits are tested on both sides of each band. Archibald and Erchebuld differ in three
// letters (A/E, i/e, a/u) and match; the extra o of Erchebuldo makes it four and there is no
// match.
TEST(PastedSpellingMatcherTest, OneToThreeHeardWordsCloseToTheSpelling) {
  const std::optional<QString> none;
  const struct {
    const char* what;
    QString pasted;
    QString transcript;
    // The words as they stand in the transcript, with their own case but without the punctuation
    // around them: (Oskar) gives Oskar.
    std::optional<QString> heard;
  } cases[] = {
      {"two-word window beats no single word", QStringLiteral("John Smith"), QStringLiteral("we met jon smith today."), QStringLiteral("jon smith")},
      {"exact occurrence means nothing was misheard", QStringLiteral("Smith"), QStringLiteral("we met Smith today"), none},
      {"an exact occurrence after a qualifying one still ends with none", QStringLiteral("Kathryn"), QStringLiteral("Katheryn and Kathryn"), none},
      {"other case compares by letters, distance 0", QStringLiteral("Smith"), QStringLiteral("we met smith today"), QStringLiteral("smith")},
      {"3-5 letters accept a distance of 1", QStringLiteral("Ilsa"), QStringLiteral("call Ilse now"), QStringLiteral("Ilse")},
      {"3-5 letters refuse a distance of 2", QStringLiteral("Ilsa"), QStringLiteral("call Else now"), none},
      {"6-8 letters accept 2", QStringLiteral("Brandt"), QStringLiteral("ask Brant now"), QStringLiteral("Brant")},
      {"6-8 letters refuse 3", QStringLiteral("Brandt"), QStringLiteral("ask Brno now"), none},
      {"9-11 letters accept 3", QStringLiteral("Archibald"), QStringLiteral("tell Erchebuld hi"), QStringLiteral("Erchebuld")},
      {"9-11 letters refuse 4", QStringLiteral("Archibald"), QStringLiteral("tell Erchebuldo hi"), none},
      {"two letters are never a spelling", QStringLiteral("Al"), QStringLiteral("call al now"), none},
      {"four words", QStringLiteral("one two three four"), QStringLiteral("one two three four"), none},
      {"web address", QStringLiteral("https://ex.com"), QStringLiteral("go to https ex com"), none},
      {"e-mail address", QStringLiteral("ilse@ex.com"), QStringLiteral("write ilse ex com"), none},
      {"number without letters", QStringLiteral("12345"), QStringLiteral("code 12346"), none},
      {"two lines", QStringLiteral("Ilse\nBrandt"), QStringLiteral("Ilse Brandt"), none},
      {"over 40 characters", QString(41, QLatin1Char('a')), QString(41, QLatin1Char('a')), none},
      {"punctuation is not part of a heard word", QStringLiteral("Oskarr"), QStringLiteral("hello, (Oskar), how"), QStringLiteral("Oskar")},
      {"surrounding whitespace is trimmed", QStringLiteral("  Oskarr \n"), QStringLiteral("Oskar"), QStringLiteral("Oskar")},
      {"a shorter window wins a tie", QStringLiteral("Annabel"), QStringLiteral("Anna bell or Anabel"), QStringLiteral("Anabel")},
      {"the earlier window wins a tie", QStringLiteral("Marta"), QStringLiteral("Marte and Martha"), QStringLiteral("Marte")},
  };
  // Ties are settled by window length first, then by position. Marte and Martha are both one edit
  // away from Marta, and Marte wins because it comes first.
  for (const auto& c : cases) {
    EXPECT_EQ(PastedSpellingMatcher::heardWords(c.pasted, c.transcript), c.heard) << c.what;
  }
}

// A heard word ends at a no-break, em, narrow, ideographic space or a line separator too.
TEST(PastedSpellingMatcherTest, HeardWordsEndAtTheBlanksOfEveryScript) {
  for (const char16_t blank : {u'\u00A0', u'\u2003', u'\u202F', u'\u3000', u'\u2028'}) {
    // The transcript holds no ordinary space. If a blank failed to end a word, the whole text
    // would be one long word, too far from Oskarr to match.
    const QString transcript = QStringLiteral("hello") + QChar(blank) + QStringLiteral("Oskar") + QChar(blank) + QStringLiteral("now");
    EXPECT_EQ(PastedSpellingMatcher::heardWords(QStringLiteral("Oskarr"), transcript), std::optional<QString>(QStringLiteral("Oskar")))
        << int(blank);
  }
}

// Two fixed points of the measure: against an empty text the distance is the length of the other,
// and kitten to sitting takes three edits (k to s, e to i, a g added).
TEST(PastedSpellingMatcherTest, EditDistanceCountsUserPerceivedCharacters) {
  EXPECT_EQ(PastedSpellingMatcher::editDistance(QString(), QStringLiteral("abc")), 3);
  EXPECT_EQ(PastedSpellingMatcher::editDistance(QStringLiteral("kitten"), QStringLiteral("sitting")), 3);
  // A decomposed é is one character, so replacing it by e costs one edit, not two.
  EXPECT_EQ(PastedSpellingMatcher::editDistance(QStringLiteral("cafe\u0301"), QStringLiteral("cafe")), 1);
  // The emoji takes two UTF-16 units in a QString, so counting units would give 2 here.
  EXPECT_EQ(PastedSpellingMatcher::editDistance(QStringLiteral("\U0001F600a"), QStringLiteral("a")), 1);
}

}  // namespace
}  // namespace pellumar
