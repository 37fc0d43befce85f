/*
 * Checks when VocabularyAlternativeSelection::select replaces a raw transcript with one of the
 * recogniser's alternatives because it spells a vocabulary term. The table rows vary the
 * transcript, the word confidences, the scored alternatives or the vocabulary and name the text
 * that must come back; where a condition fails, that is the raw transcript unchanged. The last
 * test covers keys(), which splits a text into normalised words.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pellumar/core/wordcheck/VocabularyAlternativeSelection.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

namespace Selection = VocabularyAlternativeSelection;

// Starts a word every 0.5 and makes it 0.4 long, so index 3 runs from 1.5 to 1.9. confidences
// needs at least one entry per text, as it is read by the same index.
std::vector<TranscriptWord> wordsOf(const QStringList& texts, const std::vector<double>& confidences) {
  std::vector<TranscriptWord> words;
  for (qsizetype index = 0; index < texts.size(); ++index) {
    words.emplace_back(texts[index], index * 0.5, index * 0.5 + 0.4, confidences[static_cast<size_t>(index)]);
  }
  return words;
}

struct Case {
  const char* what;
  QString raw;
  QStringList words;
  std::vector<double> confidences;
  // Each holds the text, the score and the normalised score; the first entry is the top reading.
  std::vector<TranscriptAlternative> alternatives;
  QStringList vocabulary;
  QString expected;
};

const QString jason = QStringLiteral("send it to jason");
const QStringList jasonWords{"send", "it", "to", "jason"};
const QString withTerm = QStringLiteral("send it to JSON");
// A NaN makes every ordering comparison false, so a check for too much confidence alone would let
// it pass as uncertain.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(VocabularyAlternativeSelection, SwapsAShortUncertainStretchForAnAlternativeThatSpellsATerm) {
  // The first row is the accepted base case: jason has confidence 0.4 and the normalised scores
  // are 0.02 apart. Confidence 0.5 still counts as unsure in the Kubernetes row and 0.6 does not;
  // a normalised gap of 0.04 is too wide. The sentence with jason at both ends is refused although
  // its words are all at 0.4 and the whole phrase is a term, because only one differing stretch
  // may be swapped. Terms match without regard to case, but the result keeps the alternative's
  // spelling.
  const std::vector<Case> cases{
      {"the term where the recogniser was unsure", jason, jasonWords, {0.9, 0.9, 0.9, 0.4},
       {{jason, -1.0, -0.10}, {withTerm, -1.2, -0.12}}, {"JSON"}, withTerm},
      {"a confident word", jason, jasonWords, {0.9, 0.9, 0.9, 0.6},
       {{jason, -1.0, -0.10}, {withTerm, -1.2, -0.12}}, {"JSON"}, jason},
      {"no confidence", jason, jasonWords, {0.9, 0.9, 0.9, -1},
       {{jason, -1.0, -0.10}, {withTerm, -1.2, -0.12}}, {"JSON"}, jason},
      {"a confidence that is no number", jason, jasonWords, {0.9, 0.9, 0.9, nan},
       {{jason, -1.0, -0.10}, {withTerm, -1.2, -0.12}}, {"JSON"}, jason},
      {"a gap of 0.04", jason, jasonWords, {0.9, 0.9, 0.9, 0.4},
       {{jason, -1.0, -0.10}, {withTerm, -1.4, -0.14}}, {"JSON"}, jason},
      {"an alternative that spells no term", jason, jasonWords, {0.9, 0.9, 0.9, 0.4},
       {{jason, -1.0, -0.10}, {withTerm, -1.2, -0.12}}, {"YAML"}, jason},
      {"a top reading other than the raw transcript", jason, jasonWords, {0.9, 0.9, 0.9, 0.4},
       {{"send it to mason", -0.9, -0.09}, {jason, -1.0, -0.10}, {withTerm, -1.2, -0.12}}, {"JSON"}, jason},
      {"two separate differences", "jason said it to jason",
       {"jason", "said", "it", "to", "jason"}, {0.4, 0.4, 0.4, 0.4, 0.4},
       {{"jason said it to jason", -1.0, -0.10}, {"JSON said it to JSON", -1.1, -0.11}}, {"JSON said it to JSON"},
       "jason said it to jason"},
      // The number word against the digits: the guard's counts differ.
      {"a changed number", "install when eleven", {"install", "when", "eleven"}, {0.9, 0.3, 0.3},
       {{"install when eleven", -1.0, -0.10}, {"install Win 11", -1.1, -0.11}}, {"Win 11"}, "install when eleven"},
      {"a heard word of two keys", jason, {"send", "it", "to jason"}, {0.9, 0.9, 0.4},
       {{jason, -1.0, -0.10}, {withTerm, -1.2, -0.12}}, {"JSON"}, jason},
      {"words that do not line up", jason, {"send", "it", "two", "jason"}, {0.9, 0.9, 0.9, 0.4},
       {{jason, -1.0, -0.10}, {withTerm, -1.2, -0.12}}, {"JSON"}, jason},
      {"no alternatives", jason, jasonWords, {0.9, 0.9, 0.9, 0.4}, {}, {"JSON"}, jason},
      {"a score that is no number", jason, jasonWords, {0.9, 0.9, 0.9, 0.4},
       {{jason, nan, -0.10}, {withTerm, -1.2, -0.12}}, {"JSON"}, jason},
      {"an infinite normalised score", jason, jasonWords, {0.9, 0.9, 0.9, 0.4},
       {{jason, -1.0, -0.10}, {withTerm, -1.2, -infinity}}, {"JSON"}, jason},
      // Punctuation at word edges does not matter; the alternative's text is used as it is.
      {"punctuation at the edges", "jason,", {"jason,"}, {0.3},
       {{"jason,", -1.0, -0.10}, {"JSON,", -1.1, -0.11}}, {"JSON"}, "JSON,"},
      {"one term for three uncertain words", "we use cube and eddies", {"we", "use", "cube", "and", "eddies"},
       {0.9, 0.9, 0.5, 0.5, 0.5}, {{"we use cube and eddies", -1.0, -0.10}, {"we use Kubernetes", -1.0, -0.10}},
       {"kubernetes"}, "we use Kubernetes"},
      {"an empty transcript", "", {}, {}, {{"", -1.0, -0.1}}, {"JSON"}, ""},
  };
  for (const Case& entry : cases) {
    const auto words = wordsOf(entry.words, entry.confidences);
    EXPECT_EQ(Selection::select(entry.raw, words, entry.alternatives, entry.vocabulary), entry.expected) << entry.what;
  }
}

TEST(VocabularyAlternativeSelection, AmongEligibleAlternativesTheBestScoredTermWins) {
  const auto words = wordsOf(jasonWords, {0.9, 0.9, 0.9, 0.4});
  // Equal scores keep their input order.
  const std::vector<TranscriptAlternative> alternatives{
      {jason, -1.0, -0.10}, {"send it to Jace", -1.3, -0.13}, {"send it to JSON", -1.2, -0.12},
      {"send it to Jays", -1.2, -0.12}};
  // Jace comes earlier in the list but scores -0.13, behind JSON and Jays at -0.12; of those two
  // JSON stands first.
  EXPECT_EQ(Selection::select(jason, words, alternatives, {"JSON", "Jays", "Jace"}), "send it to JSON");
}

TEST(VocabularyAlternativeSelection, KeysTrimPunctuationAndSymbolsAndLowerCase) {
  // Only the edges are trimmed, so $5 becomes 5 and C++ gets the same key as C. A word of
  // punctuation alone, "...", is kept whole instead of turning into an empty key.
  EXPECT_EQ(Selection::keys("  \"Hello,\"  World!! ... $5 C++ "), (QStringList{"hello", "world", "...", "5", "c"}));
  EXPECT_TRUE(Selection::keys(" \t\n").isEmpty());
}

}  // namespace
}  // namespace pellumar
