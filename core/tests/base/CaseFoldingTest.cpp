#include "base/CaseFolding.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

TEST(FoldedTextTest, TellsWhetherACaselessLiteralMayMatch) {
  struct Case {
    const char* text;
    const char16_t* literal;
    bool mayContain;
  };
  const Case cases[] = {
      {"Twenty Five", u"twenty", true},
      {"TWENTY", u"twenty", true},
      {"twent y", u"twenty", false},
      {"yttnewt", u"twenty", false},  // every letter, none of the pairs
      {"ſeven", u"seven", true},      // the long s folds to s
      {"Ünder", u"ünder", true},
      {"a", u"", true},
      {"", u"a", false},
      // A ligature's full folding is two letters: the text may hold what the simple folding hides.
      {"ﬁfty", u"fifty", true},
      {"Straße", u"zero", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(casefolding::FoldedText(QString::fromUtf8(c.text)).mayContain(QStringView(c.literal)), c.mayContain)
        << c.text;
  }
  EXPECT_FALSE(casefolding::FoldedText(QStringLiteral("plain text, é and 😀")).expands());
  EXPECT_TRUE(casefolding::FoldedText(QString::fromUtf8("ﬀ")).expands());
}

}  // namespace
}  // namespace pellumar
