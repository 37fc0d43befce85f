/*
 * Feeds single words with a language code to FillerCommas::dropsComma and checks whether it says
 * that their comma goes.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/cleanup/FillerCommas.h"

namespace pellumar {
namespace {

struct CommaCase {
  const char* word;
  const char* language;
  bool drops;
};

// The word may still carry its comma, capitals or an opening quote mark, and an elision counts:
// «qu'il» drops, while «aujourd'hui» does not. A region after the code, with either separator,
// leaves the answer unchanged: «zu,» drops for both "de" and "de_DE", but not for "en".
TEST(FillerCommas, DropsTheCommaOnlyAfterWordsThatTakeNone) {
  const std::vector<CommaCase> cases{
      {"to,", "en", true},          {"think,", "en", false},      {"TO", "en", true},
      {"to,", "en-US", true},       {"zu,", "de", true},          {"zu,", "de_DE", true},
      {"zu,", "en", false},         {"\u00abUnd", "de", true},    {"qu'il", "fr", true},
      {"aujourd'hui", "fr", false}, {"qu'", "fr", true},          {"d\u2019", "fr", true},
      {"the", "ja", true},          {"don't", "en", false},       {"...", "en", false},
      {"och", "sv", true},          {"maar", "nl", true},         {"porque", "es", true},
      {"perché", "it", true},       {"você", "pt", true},
  };
  for (const CommaCase& c : cases) {
    EXPECT_EQ(FillerCommas::dropsComma(QString::fromUtf8(c.word), QString::fromUtf8(c.language)), c.drops)
        << c.word << " / " << c.language;
  }
}

}  // namespace
}  // namespace pellumar
