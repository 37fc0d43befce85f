/*
 * Compares the spoken command reference with a hand-written copy of its rows. The groups that
 * referenceGroups returns are flattened into one list, so a row's place in the shown table must
 * match both its group's place and its own place inside that group. A second test passes a number
 * of emoji commands to referenceGroups and checks the count that appears in the last emoji row.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "pellumar/core/text/commands/SpokenCommandReference.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// What the Formatting page shows, row by row: the group, what to say, what gets written and the
// note under the row ("" for none).
struct ShownRow {
  const char* group;
  const char* phrase;
  const char* output;
  const char* note;
};

// Order counts, because rows are matched by position. A phrase such as «period / full stop» is a
// single string, slash included, and not two phrases. When a row is added or moved, the row counts
// per group and the fixed index 19 in the test have to follow.
const ShownRow shown[] = {
    {"punctuation", "period / full stop", ".", ""},
    {"punctuation", "comma", ",", ""},
    {"punctuation", "question mark", "?", ""},
    {"punctuation", "exclamation mark", "!", ""},
    {"punctuation", "colon / semicolon", ": ;", ""},
    {"punctuation", "ellipsis", "…", ""},
    {"punctuation", "dash", "-", "joins right: “dash dash force” → ---"},
    {"punctuation", "em dash / hyphen / underscore", "— – _", ""},
    {"symbols", "dot", ".", "joins: gmail dot com → gmail.com"},
    {"symbols", "at sign", "@", ""},
    {"symbols", "slash / backslash", "/ \\", ""},
    {"symbols", "dollar sign / euro sign / pound sign", "$ € £", ""},
    {"symbols", "percent", "%", ""},
    {"symbols", "ampersand / asterisk / hash", "& * #", ""},
    {"symbols", "plus sign / equals sign / pipe", "+ = |", ""},
    {"symbols", "greater than / less than / caret / tilde", "> < ^ ~", ""},
    {"pairs", "open / close paren", "( )", ""},
    {"pairs", "open / close bracket", "[ ]", ""},
    {"pairs", "open / close brace", "{ }", ""},
    {"pairs", "quote … unquote", "“ … ”", ""},
    {"pairs", "open / close single quote", "‘ … ’", ""},
    {"structure", "new line / new paragraph", "line · paragraph break", ""},
    {"structure", "tab key", "tab character", ""},
    {"structure", "no space", "joins the surrounding words", ""},
    {"structure", "all caps on … all caps off", "UPPERCASE SPAN", ""},
    {"structure", "camel case …", "joinsTheRestLikeThis", ""},
    {"structure", "snake case …", "joins_the_rest_like_this", ""},
    {"emoji", "thinking emoji", "🤔", ""},
    {"emoji", "raised hands emoji", "🙌", ""},
    {"emoji", "flex emoji", "💪", ""},
    {"emoji", "thumbs up emoji", "👍", ""},
    {"emoji", "fire emoji", "🔥", ""},
    {"emoji", "heart · party · check · eyes … emoji", "❤️ 🎉 ✅ 👀 + 152 names", ""},
    {"escape", "literally comma", "the word instead of the symbol", ""},
    {"escape", "literally fire emoji", "the words, not 🔥", ""},
};

TEST(SpokenCommandReference, TheRowsTheFormattingPageShows) {
  const QList<LocalVoiceCommandReferenceGroup> groups = SpokenCommandReference::referenceGroups();

  QStringList groupOrder;
  QList<int> rowCounts;
  QList<LocalVoiceCommandReferenceRow> rows;
  for (const LocalVoiceCommandReferenceGroup& group : groups) {
    groupOrder.append(group.id());
    rowCounts.append(static_cast<int>(group.rows.size()));
    for (const LocalVoiceCommandReferenceRow& row : group.rows) {
      // A row repeats the category of its group, so it can still be placed once it has been taken
      // out of the group, as happens here.
      EXPECT_EQ(row.category, group.category) << row.id.toStdString();
      rows.append(row);
    }
  }
  EXPECT_EQ(groupOrder, (QStringList{"punctuation", "symbols", "pairs", "structure", "emoji", "escape"}));
  // These add up to the 35 entries of the shown table.
  EXPECT_EQ(rowCounts, (QList<int>{8, 8, 5, 6, 6, 2}));

  // Stops the test before the loop if the sizes differ, since the loop reads the shown table by
  // the index of the actual rows.
  ASSERT_EQ(rows.size(), static_cast<qsizetype>(std::size(shown)));
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const ShownRow& expected = shown[i];
    EXPECT_EQ(rows[i].category, u8(expected.group)) << expected.phrase;
    EXPECT_EQ(rows[i].phrases, QStringList{u8(expected.phrase)});
    EXPECT_EQ(rows[i].output, u8(expected.output)) << expected.phrase;
    // Tests the first character, which is the closing zero for "". A row without a note must
    // therefore hold no value at all; an empty string would not be equal.
    const std::optional<QString> note = *expected.note ? std::optional(u8(expected.note)) : std::nullopt;
    EXPECT_EQ(rows[i].note, note) << expected.phrase;
  }

  // The page tells rows apart by id: the category directly followed by the phrases.
  EXPECT_EQ(rows.first().id, u8("punctuationperiod / full stop"));
  // Punctuation and symbols fill 0 to 15, and the pairs start at 16, which makes this the fourth
  // pair.
  EXPECT_EQ(rows[19].id, u8("pairsquote … unquote"));
  // A set keeps equal ids once, so it ends up smaller than the list as soon as two rows share one.
  QSet<QString> ids;
  for (const LocalVoiceCommandReferenceRow& row : rows) ids.insert(row.id);
  EXPECT_EQ(ids.size(), rows.size());
}

// The row names four emoji and counts the others: 156 − 4 = 152 and 5 − 4 = 1. With 2 commands the
// difference would be −2, and the row shows 0 instead. The wording stays «names» for one as well.
TEST(SpokenCommandReference, TheHeartRowCountsTheEmojiItDoesNotName) {
  // The heart carries its emoji variation selector.
  const QString heart = u8("\u2764\uFE0F");
  struct Case {
    int emojiCommands;
    const char* output;
  };
  const Case cases[] = {{156, "❤️ 🎉 ✅ 👀 + 152 names"}, {5, "❤️ 🎉 ✅ 👀 + 1 names"}, {2, "❤️ 🎉 ✅ 👀 + 0 names"}};
  for (const Case& c : cases) {
    // Group 4 is emoji, counted from 0, and its last row is the one with the count. The row is
    // copied, so it outlives the temporary list of groups.
    const LocalVoiceCommandReferenceRow row = SpokenCommandReference::referenceGroups(c.emojiCommands)[4].rows.last();
    EXPECT_EQ(row.output, u8(c.output)) << c.emojiCommands;
    EXPECT_TRUE(row.output.startsWith(heart));
  }
}

}  // namespace
}  // namespace pellumar
