/*
 * Checks how a dictated list that names itself, such as "Shopping list: eggs, milk, bread",
 * becomes a title with numbered items. It also covers the splitting of an introduction from its
 * body and the writing of numbers inside a finished list. The tests are independent; nullopt means
 * that the text is not rewritten.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/text/lists/SpokenLists.h"

namespace pellumar {
namespace {

TEST(SpokenLists, NamedListsBecomeTitledNumberedLists) {
  struct Case {
    const char* spoken;
    std::optional<QString> written;
  };
  // Commas part the items unless a semicolon is present, which then leaves commas inside an item,
  // as in "Oranges, sliced". Commas within brackets or between the digits of "1,000" do not split
  // either, and an unmatched bracket refuses the text. Spoken counting, quotes, line breaks, a
  // further sentence, eleven items or an item of thirteen words also refuse it. The capital goes
  // to the first letter, even after a figure: "1,000 Nails".
  const std::vector<Case> cases{
      {"Shopping list: eggs, milk, bread.", QString("Shopping list:\n1. Eggs\n2. Milk\n3. Bread")},
      {"add eggs, milk, and bread to my shopping list", QString("My shopping list:\n1. Eggs\n2. Milk\n3. Bread")},
      {"add eggs and milk to my shopping list", std::nullopt},
      {"a grocery list: apples; oranges, sliced; pears", QString("Grocery list:\n1. Apples\n2. Oranges, sliced\n3. Pears")},
      {"My shopping list is long, eggs, milk", std::nullopt},
      {"My reading list includes Dune, Emma", QString("My reading list:\n1. Dune\n2. Emma")},
      {"My reading list includes Dune", std::nullopt},
      {"todo list: call Bob (work, urgent), email Ann", QString("Todo list:\n1. Call Bob (work, urgent)\n2. Email Ann")},
      {"todo list: call Bob), email Ann", std::nullopt},
      {"shopping list: first eggs, second milk", std::nullopt},
      {"shopping list: eggs, a second bag of rice", std::nullopt},
      {"shopping list: eggs, second hand books", QString("Shopping list:\n1. Eggs\n2. Second hand books")},
      {"shopping list: eggs. Then I went home", std::nullopt},
      {"shopping list: eggs, milk and bread", std::nullopt},
      {"shopping list: salt and pepper, bread and butter", QString("Shopping list:\n1. Salt and pepper\n2. Bread and butter")},
      {"shopping list: a, b, c, d, e, f, g, h, i, j, k", std::nullopt},
      {"shopping list: eggs, one two three four five six seven eight nine ten eleven twelve thirteen", std::nullopt},
      {"shopping list: \"eggs\", milk", std::nullopt},
      {"shopping list: eggs,\nmilk", std::nullopt},
      {"I need these groceries: eggs, milk", QString("Groceries:\n1. Eggs\n2. Milk")},
      {"make me a packing list, passport, charger", QString("Packing list:\n1. Passport\n2. Charger")},
      {"prices list: 1,000, 2,000", std::nullopt},
      {"shopping list: 1,000 nails, glue", QString("Shopping list:\n1. 1,000 Nails\n2. Glue")},
  };
  for (const Case& c : cases) EXPECT_EQ(SpokenLists::apply(c.spoken), c.written) << c.spoken;
}

TEST(SpokenLists, IntroductionDropsASpokenColonBeforeCounting) {
  const auto introduction = SpokenLists::introduction("my todo list colon first call Sam");
  // Guards the two reads of the optional below. The header gains a capital, but the body keeps its
  // spoken form, beginning with the "first" that a counting step needs to see.
  ASSERT_TRUE(introduction.has_value());
  EXPECT_EQ(introduction->header, "My todo list");
  EXPECT_EQ(introduction->body, "first call Sam");
}

TEST(SpokenLists, WrittenListKeepsTheNumbering) {
  // Numbers are written item by item and the leading "1." and "2." must come through as they were.
  // Here "twenty five" turns into 25 before "eggs", although restoreWrittenForms leaves the bare
  // words alone.
  EXPECT_EQ(SpokenLists::writtenList("Shopping list:\n1. twenty five eggs\n2. Milk for five dollars"),
            "Shopping list:\n1. 25 eggs\n2. Milk for $5");
}

}  // namespace
}  // namespace pellumar
