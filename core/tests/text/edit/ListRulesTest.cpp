/*
 * Checks how ListRules finds a list in prose, writes it out and judges a list that a model wrote.
 * The function list looks for a series or a run of short sentences, with clauses as a looser split
 * of one sentence; format turns the result into lines. For text that already has lines, normalised
 * brings them into the same format and keepsWording compares them with the source.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/text/edit/ListRules.h"

namespace pellumar {

// An absent header prints as "none", so the milk, eggs and bread row reads header=none
// items=[Milk|Eggs|Bread].
inline void PrintTo(const ListRules::List& list, std::ostream* out) {
  *out << "header=" << (list.header ? list.header->toStdString() : std::string("none")) << " items=["
       << list.items.join(QStringLiteral("|")).toStdString() << "]";
}

namespace listrulestest {

using ListRules::List;

QStringList itemsOf(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list.append(QString::fromUtf8(item));
  return list;
}

// The trim removes the blank after the last repeat, so words(2) is "word word" and a full stop can
// follow it directly.
QString words(int count) { return QStringLiteral("word ").repeated(count).trimmed(); }

TEST(ListRules, ListsSeenInProse) {
  struct Case {
    const char* what;
    QString text;
    std::optional<List> list;
  };
  // An announcing sentence becomes the header, its full stop turned into a colon, and does not
  // count as an item: "There are 4 steps. Open the lid." leaves one item and so no list. With a
  // header two items are enough, while "milk and eggs" without one is no list. A sentence of 25
  // words still makes an item and one of 26 spoils the whole list.
  const Case cases[] = {
      {"a series with a final and", "milk, eggs and bread", List{std::nullopt, itemsOf({"Milk", "Eggs", "Bread"})}},
      {"two items without a header", "milk and eggs", std::nullopt},
      {"two items with a comma", "milk, eggs", std::nullopt},
      {"a lead-in and a series", "We need three things: tape, glue and scissors.",
       List{QStringLiteral("We need three things:"), itemsOf({"Tape", "Glue", "Scissors"})}},
      {"a lead-in and two items", "Bring two things: water, and a hat",
       List{QStringLiteral("Bring two things:"), itemsOf({"Water", "A hat"})}},
      {"short sentences", "Call the bank. Email Sara. Pay rent.",
       List{std::nullopt, itemsOf({"Call the bank", "Email Sara", "Pay rent"})}},
      {"an announcing sentence", "We need three things. Tape. Glue.",
       List{QStringLiteral("We need three things:"), itemsOf({"Tape", "Glue"})}},
      {"an announcement and one sentence", "There are 4 steps. Open the lid.", std::nullopt},
      {"a sentence of 26 words", QStringLiteral("Buy milk. ") + words(26) + QStringLiteral("."), std::nullopt},
      {"a sentence of 25 words", QStringLiteral("Buy milk. ") + words(25) + QStringLiteral("."),
       List{std::nullopt, {QStringLiteral("Buy milk"), QStringLiteral("W") + words(25).mid(1)}}},
      {"line feeds read as blanks", "Buy milk.\nCall Anna.\nBook the flight.",
       List{std::nullopt, itemsOf({"Buy milk", "Call Anna", "Book the flight"})}},
      {"nothing", "  \n ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ListRules::list(c.text), c.list);
  }
}

TEST(ListRules, SeriesNeedAFinalConjunctionOrThreeSemicolonParts) {
  struct Case {
    const char* text;
    std::optional<QStringList> items;
  };
  // Commas alone prove nothing, so "apples, pears, plums" is no series without a conjunction
  // before the last item. Semicolons need none, but then at least three parts. An item may run to
  // twelve words; the thirteen-word one makes the whole series fail instead of being left out. The
  // Hindi "aur" works like "and".
  const Case cases[] = {
      {"apples; pears; plums", itemsOf({"Apples", "Pears", "Plums"})},
      {"apples; pears", std::nullopt},
      {"apples, pears, and plums", itemsOf({"Apples", "Pears", "Plums"})},
      {"apples, pears and plums", itemsOf({"Apples", "Pears", "Plums"})},
      {"apples, pears, plums", std::nullopt},
      {"chai, samosa aur jalebi", itemsOf({"Chai", "Samosa", "Jalebi"})},
      {"tea, or coffee", itemsOf({"Tea", "Coffee"})},
      {"a, one two three four five six seven eight nine ten eleven twelve thirteen and b", std::nullopt},
      {"a, one two three four five six seven eight nine ten eleven twelve and b",
       itemsOf({"A", "One two three four five six seven eight nine ten eleven twelve", "B"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ListRules::series(QString::fromUtf8(c.text)), c.items);
  }
}

TEST(ListRules, AnnouncementsOfAList) {
  struct Case {
    const char* sentence;
    bool announces;
  };
  // A number or an amount word before a plural, a closing colon or "the following" announces a
  // list. The thirteen-word sentence shows that a colon does not help once the sentence is too
  // long.
  const Case cases[] = {
      {"we need three things", true},   {"there are 4 steps", true},      {"it has several parts", true},
      {"Here it is:", true},            {"Do the following", true},        {"we need a hand", false},
      {"one two three four five six seven eight nine ten eleven twelve thirteen:", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    EXPECT_EQ(ListRules::announcesList(QString::fromUtf8(c.sentence)), c.announces);
  }
}

TEST(ListRules, OneSentenceSplitsIntoClausesOfTwoWordsOrMore) {
  // The split comes at the comma and not at "and", so the second item keeps both of its actions.
  // The parentheses around the expected List are needed because the preprocessor would otherwise
  // take the comma inside the braces as a separator between macro arguments.
  EXPECT_EQ(ListRules::clauses(QStringLiteral("I called Sam, booked the room and sent the invite")),
            (List{std::nullopt, itemsOf({"I called Sam", "Booked the room and sent the invite"})}));
  // The text up to the colon becomes the header, and the "or" that opens the second clause is
  // dropped before the item gets its capital.
  EXPECT_EQ(ListRules::clauses(QStringLiteral("Today: call the bank; or email Sara.")),
            (List{QStringLiteral("Today:"), itemsOf({"Call the bank", "Email Sara"})}));
  // Each clause here has a single word, below the two that a clause needs.
  EXPECT_EQ(ListRules::clauses(QStringLiteral("red, green")), std::nullopt);
  EXPECT_EQ(ListRules::clauses(QStringLiteral("Call Sam. Book the room.")), std::nullopt) << "two sentences";
  EXPECT_EQ(ListRules::clauses(QStringLiteral("call the bank")), std::nullopt) << "one clause";
}

TEST(ListRules, ListsAreWrittenAsLines) {
  const List list{QStringLiteral("Groceries:"), itemsOf({"Milk", "Eggs"})};
  EXPECT_EQ(ListRules::format(list, false), QStringLiteral("Groceries:\n- Milk\n- Eggs"));
  EXPECT_EQ(ListRules::format(list, true), QStringLiteral("Groceries:\n1. Milk\n2. Eggs"));
  EXPECT_EQ(ListRules::format(List{std::nullopt, itemsOf({"Milk"})}, false), QStringLiteral("- Milk"));
}

TEST(ListRules, AModelsListIsNormalisedToTheHouseFormat) {
  struct Case {
    const char* answer;
    bool numbered;
    std::optional<QString> lines;
  };
  // Markers of any style are replaced by the one asked for, and blank lines, carriage returns and
  // end punctuation go. An unmarked first line such as "Here you go:" stays as the header, but
  // "Notes:" further down becomes an item. Fewer than two items gives no value, so the caller can
  // tell that the answer was no list.
  const Case cases[] = {
      {"Here you go:\n* first point\n* second point", false, QStringLiteral("Here you go:\n- First point\n- Second point")},
      {"Here you go:\n* first point\n* second point", true, QStringLiteral("Here you go:\n1. First point\n2. Second point")},
      {"1) milk.\r\n2) eggs;\n\n  • bread", false, QStringLiteral("- Milk\n- Eggs\n- Bread")},
      {"- - 3. nested", false, std::nullopt},
      {"- only one item", false, std::nullopt},
      {"- a\nNotes:\n- b", false, QStringLiteral("- A\n- Notes:\n- B")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(ListRules::normalised(QString::fromUtf8(c.answer), c.numbered), c.lines);
  }
}

TEST(ListRules, AListKeepsTheWordingWhenItKeepsNegationsAndFourInFiveContentWords) {
  const QString source = QStringLiteral("alpha bravo charlie delta echo");
  // Four of the five content words are kept here, which is 0.8 and just enough. The next line
  // keeps three, 0.6, and fails.
  EXPECT_TRUE(ListRules::keepsWording(QStringLiteral("- Alpha\n- Bravo\n- Charlie\n- Delta"), source));
  EXPECT_FALSE(ListRules::keepsWording(QStringLiteral("- Alpha\n- Bravo\n- Charlie"), source));
  // Here the list adds a "not" that the source lacks, and in the next check it loses the source's
  // "Don't". Both fail, however many of the other words match.
  EXPECT_FALSE(ListRules::keepsWording(QStringLiteral("- Do not call Anna\n- Book the room"),
                                       QStringLiteral("Call Anna and book the room")));
  EXPECT_FALSE(ListRules::keepsWording(QStringLiteral("- Call Anna\n- Book the room"),
                                       QStringLiteral("Don't call Anna and book the room")));
  EXPECT_TRUE(ListRules::keepsWording(QStringLiteral("- anything"), QStringLiteral("to be or")))
      << "no content words to keep";
}

TEST(ListRules, SmallTextMeasures) {
  EXPECT_EQ(ListRules::stripStop(QStringLiteral("\t done.;, ")), QStringLiteral("done"));
  // The line break at the end shields the full stop before it, so nothing is stripped.
  EXPECT_EQ(ListRules::stripStop(QStringLiteral("done.\n")), QStringLiteral("done.\n")) << "line breaks stay";
  // The capital form of ß is the two letters SS, so the result is one character longer than the
  // input. Code that replaces the first character in place would get this wrong.
  EXPECT_EQ(ListRules::capitalised(QStringLiteral("ßtraße")), QStringLiteral("SStraße"));
  EXPECT_EQ(ListRules::capitalised(QStringLiteral("iPhone")), QStringLiteral("IPhone"));
  EXPECT_EQ(ListRules::capitalised(QStringLiteral("1 apple")), QStringLiteral("1 apple"));
  EXPECT_TRUE(ListRules::isSinglePoint(QStringLiteral("  Call the bank about the loan. ")));
  EXPECT_FALSE(ListRules::isSinglePoint(QStringLiteral("Call the bank. Pay the rent.")));
  // Sixteen words are one too many; the next line shows that fifteen still make a single point.
  EXPECT_FALSE(ListRules::isSinglePoint(words(16)));
  EXPECT_TRUE(ListRules::isSinglePoint(words(15)));
}

}  // namespace listrulestest
}  // namespace pellumar
