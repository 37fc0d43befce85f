/*
 * Checks the guard functions that compare a transcript with a proposed rewrite and say whether the
 * rewrite may replace it. Each yes-or-no check runs over a table of original, candidate and
 * verdict, so a rule is pinned by neighbouring rows that differ in one detail, such as a comma.
 * The token test fixes what counts as a word, and direct calls fix the expanded contractions and
 * the counts of protected terms. No state is shared between the tests; table strings go through
 * the utf8 helper, because many hold curly quotes, accents or characters beyond the basic plane.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

#include "Utf8Text.h"

namespace pellumar {
namespace {

using namespace TranscriptSemanticGuard;

// The order of the two strings matters, since a check may allow a word to be added but not lost:
// "fine" may become "don't panic, it's fine" in the contraction test, while losing "don't" fails
// there.
struct Pair {
  const char* original;
  const char* candidate;
  bool accepted;
};

TEST(TranscriptSemanticGuard, LexicalContentIgnoresFormButNotWords) {
  // Case, punctuation and the shape of the apostrophe may change, but the sequence of words may
  // not, including repeats. "3.5" and "3,5" both split into 3 and 5 and so match, whereas "e-mail"
  // is two words against the one of "email". Texts without words, such as "..." and "!!", count as
  // equal.
  const std::vector<Pair> cases{
      {"Hello, world.", "hello world", true},   {"I don\u2019t know", "I don't know", true},
      {"e-mail", "email", false},              {"3.5", "3,5", true},
      {"we went home", "we went home home", false}, {"we went home", "we home went", false},
      {"we went home", "we went", false},      {"", "", true},
      {"...", "!!", true},                     {"caf\u00e9 now", "CAF\u00c9 now", true},
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(preservesLexicalContent(utf8(c.original), utf8(c.candidate)), c.accepted)
        << c.original << " / " << c.candidate;
  }
}

// Words are runs of letters, marks and digits of any plane, joined by one apostrophe between two
// of them; an apostrophe at either end, a doubled one and other punctuation part them.
TEST(TranscriptSemanticGuard, TokensAreWordsWithInnerApostrophes) {
  // Expected words are in lower case with a straight apostrophe, whatever the input used.
  const struct {
    const char* text;
    QStringList words;
  } cases[] = {
      {"rock'n'roll isn\u2019t 'tis", {"rock'n'roll", "isn't", "tis"}},
      {"o''clock ends' 3.14", {"o", "clock", "ends", "3", "14"}},
      {"Nai\u0308ve \U0001D400b x\U0001F600y", {"nai\u0308ve", "\U0001D400b", "x", "y"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    QStringList words;
    for (const Token& token : tokens(utf8(c.text))) {
      words.append(token.text);
      // A token's location and length index the untouched input in UTF-16 units, as QString::mid
      // counts them, so U+1D400 takes two. In the first row the curly "isn't" lies at 12 with
      // length 5, and that slice, once lowered and given a straight apostrophe, must equal the
      // token text.
      EXPECT_EQ(utf8(c.text).mid(token.location, token.length).toLower().replace(QChar(0x2019), QLatin1Char('\'')),
                token.text);
    }
    // The loop above checks only tokens that were returned, so this comparison is what catches a
    // missing or surplus one.
    EXPECT_EQ(words, c.words) << c.text;
  }
}

TEST(TranscriptSemanticGuard, ContractionsMustSurvive) {
  // Only contractions of the original have to survive; the candidate may bring new ones. The
  // possessive in "John's" is not held to be a contraction, so "John car" passes this check
  // although another guard would see a changed word.
  const std::vector<Pair> cases{
      {"It's fine, don't worry", "It is fine, don't worry", false},
      {"John's car", "John car", true},
      {"fine", "don't panic, it's fine", true},
      {"don\u2019t", "don't", true},
      // A letter of another script before the apostrophe joins the word (not a contraction); a
      // no-break space and a line break end a word as a space does.
      {"naïve'd go", "naïve go", true},
      {"x\u00A0don't\nwe'll", "x\u00A0don't\nwe will", false},
      {"x\u00A0don't\nwe'll", "x\u00A0do not\nwe'll", false},
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(keepsContractions(utf8(c.original), utf8(c.candidate)), c.accepted) << c.original;
  }
  // Irregular forms are replaced whole and come out in lower case, so "Won't" gives "will not" and
  // "Let's" gives "let us". Where only the ending is expanded the stem keeps its letters, as in
  // "It is", and the possessive "John's" is left alone.
  EXPECT_EQ(expandingContractions(utf8("Won\u2019t they\u2019ve left?")), "will not they have left?");
  EXPECT_EQ(expandingContractions("She shouldn't"), "She should not");
  EXPECT_EQ(expandingContractions("cannot"), "can not");
  EXPECT_EQ(expandingContractions("Let's go"), "let us go");
  EXPECT_EQ(expandingContractions("It's John's"), "It is John's");
}

TEST(TranscriptSemanticGuard, ProtectedTermsAreNumbersAndNegations) {
  // Digits and number words are separate terms, so swapping "3" for "three" fails even though the
  // value is the same. A "no" set off by a comma in "five, no wait, six" is a spoken correction
  // and may go; without that comma it is a negation and must stay. The hyphen in "well-known" is
  // no minus sign, but the one in "-5" is.
  const std::vector<Pair> cases{
      {"I need 3 tickets, not four", "I need three tickets, not 4", false},
      {"I need 3 tickets, not four", "i need 3 tickets not four", true},
      {"Don't go", "Do not go", false},
      {"don\u2019t go", "don't go", true},
      {"Send five, no wait, six", "Send five, wait, six", true},
      {"five no wait six", "five wait six", false},
      {"It was -5 degrees", "It was minus five degrees", false},
      {"a well-known place", "a well known place", true},
      {"we met twice", "we met two times", false},
      {"the cat sat", "a dog ran", true},
      {"not now", "not not now", false},
      {"page \u00bd", "page", false},
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(preservesProtectedTerms(utf8(c.original), utf8(c.candidate)), c.accepted)
        << c.original << " / " << c.candidate;
  }
  // The "no" of ", no wait," is left out of the counts, and "-3" yields two entries: the digits
  // and a separate marker for the sign. That marker is why "-5" cannot turn into "minus five".
  const QHash<QString, int> counts = protectedCounts("Send five, no wait, six, not -3");
  EXPECT_EQ(counts, (QHash<QString, int>{{"five", 1}, {"six", 1}, {"not", 1}, {"3", 1}, {"<negative-quantity>", 1}}));
  // An en dash before a digit does not count as a minus sign. QHash::value gives 0 for a key that
  // is absent.
  EXPECT_EQ(protectedCounts(utf8("\u20135")).value("<negative-quantity>"), 0);
  // A word that mixes letters and digits is counted whole, under its full spelling, as are
  // ordinals and words like "double".
  for (const char* term : {"3rd", "mp3", "2024", "third", "double"}) EXPECT_EQ(protectedCounts(term).value(term), 1) << term;
}

TEST(TranscriptSemanticGuard, OnlyFillerRemovalsPassWhateverPassProposedThem) {
  const std::vector<Pair> cases{
      {"um, we left", "we left", true},
      {"So, I think we should go.", "I think we should go.", true},
      {"So I think we should go.", "I think we should go.", false},
      {"so much fun today", "fun today", false},
      {"we were, you know, really tired", "we were really tired", true},
      {"you know it works", "it works", false},
      {"do you know what", "do what", false},
      {"I mean we could try", "we could try", true},
      {"I mean it", "it", false},
      {"it was like amazing", "it was amazing", true},
      {"we need like the best one", "we need the best one", true},
      {"What is it like?", "What is it?", false},
      {"what it's like, honestly", "what it's, honestly", false},
      {"it feels like home", "it feels home", false},
      {"I need like a hundred", "I need a hundred", false},
      {"like I said before", "I said before", false},
      {"and then, basically, we left", "and then, we left", true},
      {"and then basically we left", "and then we left", false},
      {"we should go so.", "we should go.", true},
      {"I really think so", "I really think", false},
      {"the the plan", "the plan", true},
      {"we went home", "we went home", true},
      {"we went home", "we went", false},
      {"we went home", "we went home now", false},
      {"let me think so we go", "we go", true},
      {"the thing is, we're late", "we're late", true},
      {"the thing is we're late", "we're late", false},
  };
  for (const Pair& c : cases) {
    // The original is handed over already split by the cleanup rules, the candidate as plain text,
    // so the verdict also depends on how splitWords cuts the original.
    EXPECT_EQ(dropsOnlyFillers(EnglishCleanupRules::splitWords(utf8(c.original)), utf8(c.candidate)), c.accepted)
        << c.original << " -> " << c.candidate;
  }
}

}  // namespace
}  // namespace pellumar
