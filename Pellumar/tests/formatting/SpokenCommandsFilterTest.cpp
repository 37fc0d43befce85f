/*
 * Runs the command search over a small fixed reference and compares the ids of the rows that
 * survive, so one list comparison covers both which rows stay and their order. The fixture is
 * built anew for each call, and no state passes between the tests. Group dropping, the no-match
 * line, the count and the trimming are checked apart from the search table.
 */
#include <gtest/gtest.h>

#include "screens/formatting/SpokenCommandsFilter.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using Row = LocalVoiceCommandReferenceRow;

// A small reference: two groups, one row with a note.
QList<LocalVoiceCommandReferenceGroup> reference() {
  return {
      {QStringLiteral("punctuation"),
       {Row({QStringLiteral("comma")}, QStringLiteral(","), std::nullopt, QStringLiteral("punctuation")),
        Row({QStringLiteral("period"), QStringLiteral("full stop")}, QStringLiteral("."), std::nullopt,
            QStringLiteral("punctuation"))}},
      {QStringLiteral("symbols"),
       {Row({QStringLiteral("dot")}, QStringLiteral("."), QStringLiteral("joins: gmail dot com \u2192 gmail.com"),
            QStringLiteral("symbols")),
        Row({QStringLiteral("at sign")}, QStringLiteral("@"), std::nullopt, QStringLiteral("symbols"))}},
  };
}

// The ids of the surviving rows, group by group.
QStringList ids(const QList<LocalVoiceCommandReferenceGroup>& groups) {
  QStringList list;
  for (const auto& group : groups) {
    for (const auto& row : group.rows) list.append(row.id);
  }
  return list;
}

TEST(SpokenCommandsFilterTest, TheSearchKeepsTheRowsThatHoldIt) {
  struct Case {
    const char* name;
    QString query;
    QStringList rows;
  };
  // An id is the category run straight into the phrases, which are joined by a bar: "punctuation"
  // and "period", "full stop" give "punctuationperiod|full stop".
  const QStringList all{"punctuationcomma", "punctuationperiod|full stop", "symbolsdot", "symbolsat sign"};
  // The expected rows fix how a row is searched: phrases, output and note in that order, one space
  // between. The second row reads "period full stop .", so "stop ." and "period full" are both
  // found in it.
  const std::vector<Case> cases{
      {"empty", QString(), all},
      {"only spaces and tabs", QStringLiteral(" \t  "), all},
      {"trimmed", QStringLiteral("  comma\t"), {"punctuationcomma"}},
      {"capitals", QStringLiteral("FULL STOP"), {"punctuationperiod|full stop"}},
      {"a note only", QStringLiteral("gmail"), {"symbolsdot"}},
      {"across the joining spaces: last phrase into the output", QStringLiteral("stop ."),
       {"punctuationperiod|full stop"}},
      {"across the joining spaces: between two phrases", QStringLiteral("period full"), {"punctuationperiod|full stop"}},
      {"across the joining spaces: output into the note", QStringLiteral(". joins"), {"symbolsdot"}},
      {"the phrases' own separator is not searched", QStringLiteral("period / full"), {}},
      {"an accent is not folded", QStringLiteral("comm\u00E0"), {}},
      {"inner spaces stay", QStringLiteral("at  sign"), {}},
      {"no match", QStringLiteral("xyz"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ids(SpokenCommandsFilter::filtered(reference(), c.query)), c.rows);
  }
}

TEST(SpokenCommandsFilterTest, AGroupWithoutMatchesIsDroppedAndTheOthersKeepTheirOrder) {
  // "sign" occurs in "at sign" alone, so the punctuation group ends up with no rows and has to go.
  const auto kept = SpokenCommandsFilter::filtered(reference(), QStringLiteral("sign"));
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept.front().category, "symbols");
  // A full stop is the output of both "period" and "dot", one in each group, so both groups stay.
  const auto both = SpokenCommandsFilter::filtered(reference(), QStringLiteral("."));
  ASSERT_EQ(both.size(), 2);
  EXPECT_EQ(both[0].category, "punctuation");
  EXPECT_EQ(both[1].category, "symbols");
}

TEST(SpokenCommandsFilterTest, TheNoMatchLineQuotesTheSearchAsTypedAndTheCountIgnoresIt) {
  EXPECT_EQ(SpokenCommandsFilter::noMatchText(QStringLiteral(" xyz ")), QStringLiteral("No commands match \u201C xyz \u201D."));
  EXPECT_EQ(SpokenCommandsFilter::commandCount(reference()), 4);
  EXPECT_EQ(SpokenCommandsFilter::subtitle(4), "4 commands you can say while dictating, and what each one types.");
  EXPECT_EQ(SpokenCommandsFilter::trimmed(QStringLiteral("\t a b \n")), QStringLiteral("a b \n"))
      << "a line break is not a space to trim";
}

}  // namespace
}  // namespace pellumar::app
