/*
 * Checks how facts are read out of a text: negations, numbers, names, calendar words and Hindi
 * words. Two readers stand side by side, EditFacts and the editor's own VoiceEditFacts, and
 * several tests pin where they differ on the same sentence. Names and calendar words come back in
 * lower case, so later comparisons do not depend on capitals.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/text/edit/EditFacts.h"
#include "text/edit/VoiceEditFacts.h"

namespace pellumar {
namespace editfactstest {

QSet<QString> setOf(std::initializer_list<const char*> words) {
  QSet<QString> set;
  for (const char* word : words) set.insert(QString::fromUtf8(word));
  return set;
}

TEST(EditFacts, NegationsAreCountedAndTheRememberIdiomsCarryNone) {
  struct Case {
    const char* text;
    int count;
  };
  // "Don't forget" and "do not hesitate" count as 0 because they ask for the thing to be done.
  // Elsewhere each negative word counts by itself, so "nobody said nothing" gives 2 and the two do
  // not cancel out. The typographic apostrophe in "don’t" must work like the plain one.
  const Case cases[] = {
      {"Don't forget the keys", 0},
      {"do not hesitate to call", 0},
      {"don\u2019t go", 1},
      {"I cannot and will not", 2},
      {"nobody said nothing", 2},
      {"it isn't there, it wasn't either", 2},
      {"we will go", 0},
      {"kal mat aana", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EditFacts::negationCount(QString::fromUtf8(c.text)), c.count);
  }
  EXPECT_EQ(VoiceEditFacts::negationCount(QStringLiteral("Don't forget the keys")), 1)
      << "the editor's own count sets no idiom aside";
}

TEST(EditFacts, LooseNegationsTakeTheSofterWords) {
  struct Case {
    const char* text;
    bool strict;
    bool loose;
  };
  // The loose reading also takes words that merely look negative, such as "discuss" and "distant",
  // yet leaves "dish" and "undo" alone. A plain "not" satisfies both readings.
  const Case cases[] = {
      {"an unclear answer", false, true},  {"undo it", false, false},          {"we disagree", false, true},
      {"it was inevitable", false, true},  {"please avoid that", false, true}, {"not now", true, true},
      {"a dish", false, false}, {"discuss it", false, true},        {"a distant view", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EditFacts::hasNegation(QString::fromUtf8(c.text), false), c.strict);
    EXPECT_EQ(EditFacts::hasNegation(QString::fromUtf8(c.text), true), c.loose);
  }
}

TEST(EditFacts, NegationsOfOtherLanguagesAreSeen) {
  struct Case {
    const char* text;
    bool negated;
  };
  const Case cases[] = {
      {"Je ne sais pas", true},       {"行かない", true},          {"n'importe quoi", true},
      {"Ich will es nicht", true},    {"我不去", true},            {"I don't want it", true},
      {"Ich will es", false},         {"Je veux ça", false},       {"行きます", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EditFacts::hasAnyLanguageNegation(QString::fromUtf8(c.text)), c.negated);
  }
}

TEST(EditFacts, NumbersAreReadWithoutTheirCommas) {
  EXPECT_EQ(EditFacts::numbers(QStringLiteral("Pay 1,200 by 3.5 pm")), setOf({"1200", "3.5"}));
  // Both spellings reduce to 1250.50 once the comma is gone, so the set holds one entry. The
  // decimal point must survive, or 3.5 would turn into 35.
  EXPECT_EQ(EditFacts::numbers(QStringLiteral("1,250.50 or 1250.50")), setOf({"1250.50"}));
  EXPECT_TRUE(EditFacts::numbers(QStringLiteral("no digits here")).isEmpty());
}

TEST(EditFacts, ContractionsHeardWithoutApostrophesGetThemBack) {
  struct Case {
    const char* heard;
    const char* written;
  };
  // Only whole words are restored, which is why "dontcha" stays. The replacement is always written
  // in lower case here, even for "DONT" and a sentence-opening "Cant".
  const Case cases[] = {
      {"I DONT know, it isnt", "I don't know, it isn't"},
      {"Cant stop, wont stop", "can't stop, won't stop"},
      {"it aint so", "it ain't so"},
      {"dontcha know", "dontcha know"},
      {"we shouldnt and couldnt", "we shouldn't and couldn't"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heard);
    EXPECT_EQ(EditFacts::withApostrophes(QString::fromUtf8(c.heard)), QString::fromUtf8(c.written));
  }
}

TEST(EditFacts, NamesInsideSentencesAndTheEditorsNamesWithSentenceStarts) {
  const QString text = QStringLiteral("Call Anna. Then email Bob and me");
  EXPECT_EQ(EditFacts::names(text), setOf({"anna", "bob"}));
  EXPECT_EQ(VoiceEditFacts::names(text), setOf({"anna", "then", "bob"}));
  EXPECT_EQ(EditFacts::names(QStringLiteral("Anna called. I'm sure I said so")), QSet<QString>());
  EXPECT_EQ(VoiceEditFacts::names(QStringLiteral("Anna called. I'm sure I said so")), setOf({"anna"}));
  EXPECT_EQ(EditFacts::names(QStringLiteral("ask Mary-Jane and O'Neil")), setOf({"mary-jane", "o'neil"}));
}

TEST(EditFacts, KeptNamesAreWholeWordsOfTheAnswer) {
  const QString selection = QStringLiteral("Anna will send it to Bob.");
  EXPECT_TRUE(VoiceEditFacts::keepsNames(selection, QStringLiteral("anna sends it to BOB")));
  // "Annabel" contains "anna" but is another word, so a plain substring search would wrongly
  // accept this answer.
  EXPECT_FALSE(VoiceEditFacts::keepsNames(selection, QStringLiteral("Annabel sends it to Bob")));
  EXPECT_FALSE(VoiceEditFacts::keepsNames(selection, QStringLiteral("She sends it to Bob")));
}

TEST(EditFacts, CalendarWordsAreCountedAndHinglishWordsToo) {
  // Counts are kept per word, not just presence, so an answer that drops one of two Fridays can be
  // told from the source.
  const QHash<QString, int> expected{{QStringLiteral("friday"), 2}, {QStringLiteral("may"), 1}};
  EXPECT_EQ(VoiceEditFacts::calendarCounts(QStringLiteral("Friday or friday, May")), expected);
  EXPECT_TRUE(VoiceEditFacts::calendarCounts(QStringLiteral("no dates")).isEmpty());
  // Three of the seven words count, although the sentence mixes in the English "meeting".
  EXPECT_EQ(EditFacts::hindiWordCount(QStringLiteral("kal meeting hai, aap aa rahe ho?")), 3);
  EXPECT_EQ(EditFacts::hindiWordCount(QStringLiteral("see you tomorrow")), 0);
}

}  // namespace editfactstest
}  // namespace pellumar
