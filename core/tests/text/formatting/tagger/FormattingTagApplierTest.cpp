/*
 * Checks how one tag for each word is turned into written text. A tag only proposes: the applier
 * drops a word when the words around it bear the deletion out, and it leaves alone the casing of
 * words whose form carries meaning. The tables pair words and tags by position and compare the
 * whole resulting string, so blanks and marks are covered too. The later tests cover what those
 * decisions rest on: a word's own marks, its protected kind and its split into core and trail.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/formatting/tagger/FormattingTagApplier.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace appliertest {

using P = WordTags::Punctuation;
using C = WordTags::Casing;
using D = WordTags::Deletion;

// A compact tag: deletion, then optionally punctuation, casing and a paragraph.
WordTags t(D deletion = D::keep, P punctuation = P::none, C casing = C::keep, bool paragraph = false) {
  // The parameters are ordered by how often the rows need them, while the braces follow the field
  // order of WordTags; mixing up the two would put a value in the wrong field.
  return {punctuation, casing, deletion, paragraph};
}

// Words and tags must match in number for the tags to be applied; the name is printed when a row
// fails.
struct ApplyRow {
  const char* name;
  QStringList words;
  std::vector<WordTags> tags;
  const char* expected;
};

TEST(FormattingTagApplier, DeletionsStandOnlyWhereTheWordsJustifyThem) {
  const auto k = t();
  // A filler tag is not enough by itself: "okay" stays when tagged alone but goes beside a tagged
  // "um", and "you" goes only together with "know".
  const auto f = t(D::filler);
  // The tagged word must equal what follows: "the the" loses one, "the a" loses none.
  const auto r = t(D::repeated);
  // A retraction needs a cue such as "no", "actually" or "scratch that" at its end, and a
  // replacement of the same sort after it: "$50 actually $60" becomes "$60", while "$50 actually
  // later" stays whole.
  const auto x = t(D::retracted);
  const std::vector<ApplyRow> rows{
      {"a filler goes with its comma", {"So", "um,", "I", "think", "it's", "fine."}, {k, f, k, k, k, t(D::keep, P::stop)},
       "So I think it's fine."},
      {"a context filler alone stays", {"it", "is", "okay", "now"}, {k, k, f, k}, "it is okay now"},
      {"a context filler beside a filler goes", {"it", "is", "um", "okay", "now"}, {k, k, f, f, k}, "it is now"},
      {"a filler phrase goes whole", {"it", "is", "you", "know", "fine"}, {k, k, f, f, k}, "it is fine"},
      {"half a filler phrase stays", {"you", "are", "fine"}, {f, k, k}, "you are fine"},
      {"a number is no filler", {"buy", "3", "apples"}, {k, f, k}, "buy 3 apples"},
      {"inner capitals are no filler", {"my", "iPhone", "broke"}, {k, f, k}, "my iPhone broke"},
      {"a lone bracket is no filler", {"see", "(", "this"}, {k, f, k}, "see ( this"},
      {"a repetition that repeats", {"the", "the", "cat"}, {r, k, k}, "the cat"},
      {"a repetition that does not", {"the", "a", "cat"}, {r, k, k}, "the a cat"},
      {"a retraction ending in its cue", {"Tuesday", "no", "Wednesday"}, {x, x, k}, "Wednesday"},
      {"a negated retraction needs a negated replacement",
       {"it", "is", "not", "ready", "I", "mean", "it", "is", "ready"},
       {x, x, x, x, f, f, k, k, k},
       "it is not ready it is ready"},
      {"an amount replaced by an amount", {"send", "$50", "actually", "$60"}, {k, x, x, k}, "send $60"},
      {"an amount replaced by no amount", {"send", "$50", "actually", "later"}, {k, x, x, k}, "send $50 actually later"},
      {"a number replaced by a number", {"meet", "at", "5", "scratch", "that", "6"}, {k, k, x, x, x, k}, "meet at 6"},
      {"a retraction without a cue", {"red", "blue", "car"}, {x, k, k}, "red blue car"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormattingTagApplier::apply(row.words, row.tags, {}), QString::fromUtf8(row.expected)) << row.name;
  }
}

TEST(FormattingTagApplier, MarksCasingAndParagraphsAreWritten) {
  // A tag's mark replaces the word's own unless the two agree: "Really?!" keeps both marks under a
  // question tag and becomes "Really." under a stop tag. A hyphen or a paragraph needs a word on
  // its other side, so neither is written at the edge of the text. When the tags differ in number
  // from the words, the words are joined as they are.
  const std::vector<ApplyRow> rows{
      {"etc. keeps one stop", {"etc."}, {t(D::keep, P::stop)}, "etc."},
      {"U.S. keeps one stop", {"the", "U.S."}, {t(), t(D::keep, P::stop)}, "the U.S."},
      {"its own ?! agreed", {"Really?!"}, {t(D::keep, P::question)}, "Really?!"},
      {"its own ?! overruled", {"Really?!"}, {t(D::keep, P::stop)}, "Really."},
      {"a hyphen joins", {"well", "known"}, {t(D::keep, P::hyphen), t()}, "well-known"},
      {"no hyphen at the end", {"well"}, {t(D::keep, P::hyphen)}, "well"},
      {"no paragraph before the first word", {"hello", "there"}, {t(D::keep, P::none, C::keep, true), t()}, "hello there"},
      {"a paragraph before a later word", {"hello.", "next"}, {t(D::keep, P::stop), t(D::keep, P::none, C::keep, true)},
       "hello.\n\nnext"},
      {"a quoted word capitalised", {"\u201Chello"}, {t(D::keep, P::none, C::capitalized)}, "\u201CHello"},
      {"a number is not cased", {"42"}, {t(D::keep, P::none, C::upper)}, "42"},
      {"macOS keeps its case", {"macOS"}, {t(D::keep, P::none, C::capitalized)}, "macOS"},
      {"ß capitalised", {"ßtraße"}, {t(D::keep, P::none, C::capitalized)}, "SStraße"},
      {"tags of another count", {"a", "b"}, {t()}, "a b"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormattingTagApplier::apply(row.words, row.tags, {}), QString::fromUtf8(row.expected)) << row.name;
  }
}

TEST(FormattingTagApplier, AProtectedTermIsNeitherDroppedNorRecased) {
  // The term is tagged both as a filler and for upper case, so one comparison shows that neither
  // change gets through.
  const ProtectedTermSet terms(QStringList{"like"});
  EXPECT_EQ(FormattingTagApplier::apply({"I", "like", "it"}, {t(), t(D::filler, P::none, C::upper), t()}, terms), "I like it");
  // Without the term the same filler tag removes the word, which proves that the set made the
  // difference above.
  EXPECT_EQ(FormattingTagApplier::apply({"I", "like", "it"}, {t(), t(D::filler), t()}, {}), "I it");
}

TEST(FormattingTagApplier, AWordsOwnMarksAreItsOriginalTags) {
  // The stop of "e.g." belongs to the word and counts as no mark, while an ellipsis counts as a
  // stop.
  const auto tags = FormattingTagApplier::originalTags({"Hi,", "there", "e.g.", "done\u2026"});
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[0].punctuation, P::comma);
  EXPECT_EQ(tags[1].punctuation, P::none);
  EXPECT_EQ(tags[2].punctuation, P::none);
  EXPECT_EQ(tags[3].punctuation, P::stop);
}

struct KindRow {
  const char* word;
  // Empty for a word without protection; all capitals, as in "NASA", are not enough to make a word
  // code.
  std::optional<QString> kind;
};

TEST(FormattingTagApplier, ProtectedWordsHaveAKind) {
  const std::vector<KindRow> rows{
      {"example.com", QString("url")}, {"a@b", QString("url")}, {"iPhone", QString("code")}, {"snake_case", QString("code")},
      {"50%", QString("percent")},     {"$50", QString("money")}, {"mp3", QString("code")},   {"1,000", QString("number")},
      {"10:30", QString("number")},    {"NASA", std::nullopt},    {"hello", std::nullopt},
  };
  // The term set is empty, so the kind follows from the shape of the word alone.
  for (const auto& row : rows) EXPECT_EQ(FormattingTagApplier::protectedKind(row.word, {}), row.kind) << row.word;
}

TEST(FormattingTagApplier, WordsSplitIntoCoreAndTrail) {
  using Split = FormattingTagApplier::SplitWord;
  // The stop of an abbreviation stays in the core, so only the comma is trail; a word made of
  // marks alone, like "...", is all core.
  EXPECT_EQ(FormattingTagApplier::split("etc.,"), (Split{"etc.", ","}));
  EXPECT_EQ(FormattingTagApplier::split("U.S."), (Split{"U.S.", ""}));
  EXPECT_EQ(FormattingTagApplier::split("J.R.R."), (Split{"J.R.R.", ""}));
  EXPECT_EQ(FormattingTagApplier::split("..."), (Split{"...", ""}));
  EXPECT_EQ(FormattingTagApplier::split("why?!"), (Split{"why", "?!"}));
  // A single initial does not count, nor do initials without their last stop.
  EXPECT_FALSE(FormattingTagApplier::isDottedInitials("A."));
  EXPECT_FALSE(FormattingTagApplier::isDottedInitials("a.m"));
}

}  // namespace appliertest
}  // namespace pellumar
