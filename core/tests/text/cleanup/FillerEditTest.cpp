/*
 * Runs whole sentences through splitWords and fillerEdit and compares the words that are left.
 * Each table pairs a filler with near twins in which the same words carry meaning, so loosening
 * one rule shows up as a changed twin. The last two tests look at positions instead of text: word
 * ranges from fillerEdit, then character ranges from fillerRanges, which takes the unsplit text.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/cleanup/FillerEdit.h"

namespace pellumar {
namespace {

using EnglishCleanupRules::fillerEdit;
using EnglishCleanupRules::splitWords;

struct Edited {
  const char* input;
  const char* output;
};

// Joins the remaining words with one blank each, so the expected strings show which words and
// marks survive, not the spacing of the input.
std::string edited(const char* sentence) {
  return fillerEdit(splitWords(QString::fromUtf8(sentence))).output.join(' ').toStdString();
}

// A comma or a filler before the word often decides: «basically we go home» stays whole, but in
// «so basically we go home» both openers go. When the first word had a capital, the first word
// left takes it over: «So, um, we left early» becomes «We left early», while «you know, we left»
// gives «we left» in lower case.
TEST(FillerEdit, RemovesOpeningFillersButKeepsOpeningsWithMeaning) {
  const std::vector<Edited> cases{
      {"um okay", "um okay"},
      {"you know we left", "you know we left"},
      {"you know, we left", "we left"},
      {"I mean it", "I mean it"},
      {"i mean what I said", "i mean what I said"},
      {"let me think so we go", "we go"},
      {"so much fun", "so much fun"},
      {"well done team", "well done team"},
      {"like five people", "like five people"},
      {"like I said before", "like I said before"},
      {"right now we go", "right now we go"},
      {"okay with that", "okay with that"},
      {"basically we go home", "basically we go home"},
      {"so basically we go home", "we go home"},
      {"honestly so we should go", "we should go"},
      {"honestly I think", "honestly I think"},
      {"So, um, we left early", "We left early"},
      {"Um, ,we left early", "We left early"},
  };
  for (const Edited& c : cases) EXPECT_EQ(edited(c.input), c.output) << c.input;
}

// The words around a filler decide. «like» goes before «amazing» but stays before «a hundred» or
// «$20». At the end a full stop matters: «the shop like.» becomes «the shop.», with the stop moved
// to the word before, and without the stop nothing changes. After a removed «um,» the earlier word
// keeps or loses its own comma: «to,» loses it, «think,» keeps it, the same answers as dropsComma
// gives for these two.
TEST(FillerEdit, RemovesFillersInsideASentence) {
  const std::vector<Edited> cases{
      {"we were, you know, really tired", "we were really tired"},
      {"it was great, you know.", "it was great."},
      {"do you know what", "do you know what"},
      {"and you know what I said", "and you know what I said"},
      {"and then, basically, we left", "and then we left"},
      {"and then basically we left", "and then basically we left"},
      {"it was like amazing", "it was amazing"},
      {"it was like the best", "it was like the best"},
      {"it feels like home", "it feels like home"},
      {"I need like a hundred", "I need like a hundred"},
      {"we need like the best option", "we need the best option"},
      {"I was wondering like what to do", "I was wondering what to do"},
      {"we went to the shop like.", "we went to the shop."},
      {"we went to the shop like", "we went to the shop like"},
      {"we went to, um, the store", "we went to the store"},
      {"I think, um, we should", "I think, we should"},
      {"we should go so.", "we should go."},
      {"I really think so", "I really think so"},
      {"we go so", "we go so"},
      {"it was, like amazing", "it was, like amazing"},
      {"it costs like $20", "it costs like $20"},
      {"see you like Monday", "see you like Monday"},
      // A final "like" of a question asks what something is like; after "it's", "is" or "was"
      // before a comma it does too.
      {"What is it like?", "What is it like?"},
      {"what is it like", "what is it like"},
      {"I know what it's like, honestly", "I know what it's like, honestly"},
      {"the show was like, good", "the show was like, good"},
  };
  for (const Edited& c : cases) EXPECT_EQ(edited(c.input), c.output) << c.input;
}

// A filler between two commas goes with both, also when a hesitation before it took the first
// comma's word («to,») along: what is left reads as one clause.
TEST(FillerEdit, FillersSetOffByCommasGoWithTheirCommas) {
  const std::vector<Edited> cases{
      {"I'd like to, um, you know, thank everyone", "I'd like to thank everyone"},
      {"I'd like to, you know, thank everyone", "I'd like to thank everyone"},
      {"we need, um, you know, the keys", "we need the keys"},
      {"I think, um, you know, we should go", "I think we should go"},
      {"I'd like to, uh, like, thank everyone", "I'd like to thank everyone"},
      {"it was, um, like, amazing", "it was amazing"},
      {"it was, like, huge", "it was huge"},
      {"we left, you know, early.", "we left early."},
      // Without the second comma the words are not set off, and the rules for each word decide.
      {"I'd like to, um, you know thank everyone", "I'd like to you know thank everyone"},
      {"the show was like, good", "the show was like, good"},
      {"it was, like amazing", "it was, like amazing"},
  };
  for (const Edited& c : cases) EXPECT_EQ(edited(c.input), c.output) << c.input;
}

TEST(FillerEdit, ReportsTheRemovedPositionsInOrder) {
  const auto result = fillerEdit(splitWords("So, um, we were, you know, tired"));
  // Ranges count words from 0 and leave out their end: {4, 6} covers «you» and «know,», words 4
  // and 5. The neighbours «So,» and «um,» stay two ranges and are not merged into {0, 2}.
  const QList<EnglishCleanupRules::WordRange> expected{{0, 1}, {1, 2}, {4, 6}};
  EXPECT_EQ(result.deleted, expected);
  EXPECT_TRUE(fillerEdit({}).output.isEmpty());
  EXPECT_TRUE(fillerEdit({}).deleted.isEmpty());
}

// Location and length count characters in the full text, line breaks included, so they fit mid()
// directly. A range takes in the filler's comma but not the blank after it. Fillers inside double
// quotes or backticks give no range.
TEST(FillerEdit, FillerRangesAreTextRangesPerSentenceAndLine) {
  const QString text = QStringLiteral("we went to, um, the shop.\nso, we left home\nwe stayed");
  QStringList removed;
  for (const auto& range : EnglishCleanupRules::fillerRanges(text)) removed.append(text.mid(range.location, range.length));
  EXPECT_EQ(removed, (QStringList{"um,", "so,"}));
  EXPECT_TRUE(EnglishCleanupRules::fillerRanges(QStringLiteral("he said \"um, so, we go\"")).isEmpty());
  EXPECT_TRUE(EnglishCleanupRules::fillerRanges(QStringLiteral("run `um` now")).isEmpty());
}

}  // namespace
}  // namespace pellumar
