/*
 * Checks the two pure text helpers of the speech engine: one joins recognition results into a
 * transcript, the other splits a prompt into context words.
 */
#include "pellumar/runtime/engine/systemspeech/SystemSpeechTranscript.h"

#include <gtest/gtest.h>

namespace pellumar::SystemSpeechTranscriptTests {

using SystemSpeechTranscript::ResultPiece;

struct CombiningCase {
  const char* name;
  std::vector<ResultPiece> results;
  QString expected;
};

TEST(SystemSpeechTranscript, CombinesFinalPiecesAndTheLastPendingOne) {
  // Finals are trimmed and joined with one space, so "Hello " and " world" do not give two. A
  // final of white space leaves the pending piece alone: "first", pending "sec", then "  \n" gives
  // "first sec".
  const std::vector<CombiningCase> cases{
      {"two finals", {{"Hello there.", true}, {"How are you?", true}}, "Hello there. How are you?"},
      {"finals are trimmed first", {{"Hello ", true}, {" world", true}}, "Hello world"},
      {"only the last pending survives", {{"Hel", false}, {"Hello", false}}, "Hello"},
      {"an empty final keeps the pending piece", {{"one", false}, {"", true}}, "one"},
      {"a final clears the pending piece", {{"tw", false}, {"two", true}}, "two"},
      {"the pending piece goes last", {{"first", true}, {"sec", false}, {"  \n", true}}, "first sec"},
      {"all white space", {{" ", true}, {"\n\t", false}}, ""},
      {"nothing", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemSpeechTranscript::combinedTranscript(c.results), c.expected) << c.name;
}

TEST(SystemSpeechTranscript, TakesEveryWordOfThePromptTrimmedOfPunctuation) {
  // A no-break space separates words too, and repeated words are kept. Punctuation goes only from
  // the ends: «Zürich»—(Bern) contains no white space, so it stays one word and keeps its inner
  // marks.
  const std::vector<std::pair<QString, QStringList>> cases{
      {"Preferred vocabulary: Kafka, gRPC. Context: weekly sync",
       {"Preferred", "vocabulary", "Kafka", "gRPC", "Context", "weekly", "sync"}},
      {" ... , ; !", {}},
      {"", {}},
      {"again again\nand\u00a0again", {"again", "again", "and", "again"}},
      {"«Zürich»—(Bern)", {"Zürich»—(Bern"}},
  };
  for (const auto& [prompt, expected] : cases) EXPECT_EQ(SystemSpeechTranscript::contextualStrings(prompt), expected) << prompt.toStdString();
}

}  // namespace pellumar::SystemSpeechTranscriptTests
