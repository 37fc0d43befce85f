/*
 * Checks the built-in Hinglish and technical vocabulary: the phrase corrections for misheard
 * words, the sizes of the word lists, and the choice of context prompt by language profile. The
 * functions are called statically and the tests share no state.
 */
#include <gtest/gtest.h>

#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/text/hinglish/BuiltInSlangLexicon.h"

namespace pellumar {
namespace {

// Both strings are UTF-8 and are decoded before the call; equal ones mean that no correction may
// apply.
struct Case {
  const char* input;
  const char* output;
};

TEST(BuiltInSlangLexicon, CorrectsMisheardPhrasesAsWholeWords) {
  // Matching ignores case and respects word ends: "Pull Request" becomes "PR", but the plural
  // "pull requests" does not match and stays. Several corrections can apply to one text, as "bhai
  // ya theek hey" shows with two, and both "k eights" and "k eight s" lead to "k8s".
  const std::vector<Case> cases{
      {"tension matlo yaar", "tension mat lo yaar"},
      {"bhai ya theek hey", "bhaiya theek hai"},
      {"k eights and k eight s", "k8s and k8s"},
      {"K Eight S", "k8s"},
      {"open a Pull Request", "open a PR"},
      {"two pull requests", "two pull requests"},
      {"cube nettes cluster", "Kubernetes cluster"},
      {"ek dum sahi", "ekdam sahi"},
      {"nothing to change here", "nothing to change here"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuiltInSlangLexicon::normalizeColloquialPhrases(QString::fromUtf8(c.input)), QString::fromUtf8(c.output))
        << c.input;
  }
}

TEST(BuiltInSlangLexicon, HoldsItsWordLists) {
  // These are exact sizes, so adding or removing an entry in a list means changing the number here
  // as well. The contents themselves are not compared.
  EXPECT_EQ(BuiltInSlangLexicon::hinglishWords().size(), 131);
  EXPECT_EQ(BuiltInSlangLexicon::techAndSlangTerms().size(), 155);
  EXPECT_EQ(BuiltInSlangLexicon::defaultAcousticCorrections().size(), 22);
}

TEST(BuiltInSlangLexicon, GivesTheHinglishPromptOnlyForHindiInLatinScript) {
  const QString hinglish = BuiltInSlangLexicon::contextPrompt({"hi", TranscriptionOutputMode::latinScript});
  EXPECT_TRUE(hinglish.startsWith("Hinglish dictation:"));
  // Each of these profiles differs from the one above in a single field, the first two in output
  // mode and the last two in language. The language must be exactly "hi": neither the regional
  // "hi-IN" nor "auto" gets the Hinglish prompt.
  for (const LanguageProfile& profile : {LanguageProfile{"hi", TranscriptionOutputMode::spokenLanguage},
                                         LanguageProfile{"hi", TranscriptionOutputMode::englishTranslation},
                                         LanguageProfile{"hi-IN", TranscriptionOutputMode::latinScript},
                                         LanguageProfile{"auto", TranscriptionOutputMode::latinScript}}) {
    EXPECT_TRUE(BuiltInSlangLexicon::contextPrompt(profile).startsWith("Technical dictation:")) << profile.id().toStdString();
  }
}

}  // namespace
}  // namespace pellumar
