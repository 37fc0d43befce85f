/*
 * Checks how dictated counting, such as "first ... second ...", becomes a numbered list in several
 * languages. Most tests send rows through expectLists, which calls CountedLists::apply with a
 * language tag and an optional recognizer; an empty optional means that the text is no list and
 * should be left as spoken. Separate tests cover paragraphs, the resolving of "auto", the two
 * English marker questions and conjunctions before a marker.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/text/lists/CountedLists.h"
#include "pellumar/testing/fakes/FakeLanguageRecognizer.h"
#include "Utf8Text.h"

namespace pellumar {
namespace {

// An expected value of nullopt is different from an unchanged string: it says that apply found
// nothing to list in the whole text.
struct CountedListCase {
  const char* language;
  const char* spoken;
  std::optional<QString> written;
};

// The recognizer is borrowed for the call and may be null, as it is for rows that name their
// language. Printing language and text in the message tells which row of a shared table failed.
void expectLists(const std::vector<CountedListCase>& cases, const LanguageRecognizer* recognizer = nullptr) {
  for (const CountedListCase& c : cases) {
    EXPECT_EQ(CountedLists::apply(QString::fromUtf8(c.spoken), c.language, recognizer), c.written) << c.language << ": " << c.spoken;
  }
}

TEST(CountedLists, EnglishCountingBecomesANumberedList) {
  // A list needs at least two markers in unbroken order, each followed by some text, so "First ...
  // Third" and "First, second, third" are refused. "first aid" and "firstname" are not markers,
  // and a line break between the items also prevents a list. Text before the first marker becomes
  // a heading ending in a colon, and a sentence after the last item moves to its own paragraph.
  expectLists({
      {"en", "First, buy milk. Second, call mom.", QString("1. Buy milk\n2. Call mom")},
      {"en-US", "I have two points. First, the budget. Second, the timeline. Thanks everyone",
       QString("I have two points:\n1. The budget\n2. The timeline\n\nThanks everyone")},
      {"en", "first we need eggs and second we need milk", QString("1. We need eggs\n2. We need milk")},
      {"en", "Number one, book the hall. Number two, send invites.", QString("1. Book the hall\n2. Send invites")},
      {"en", "Step 1: clone it. Step 2: build it. Step 3: run it.", QString("1. Clone it\n2. Build it\n3. Run it")},
      {"en", "shopping list first eggs second milk third bread", QString("Shopping list:\n1. Eggs\n2. Milk\n3. Bread")},
      {"en", "I took first aid training. Second, I passed.", std::nullopt},
      {"en", "First, second, third", std::nullopt},
      {"en", "First, eggs. Third, milk.", std::nullopt},
      {"en", "firstname is needed. Second, the rest.", std::nullopt},
      {"en", "First, a.\nSecond, b.", std::nullopt},
  });
}

TEST(CountedLists, ParagraphsAreListedSeparately) {
  // A blank line ends the counting, so the second "First" starts anew and, being alone, stays
  // prose. One listed paragraph is enough for a result, which then carries the other paragraphs
  // unchanged.
  expectLists({{"en", "Intro here.\n\nFirst, a thing. Second, b thing.\n\nFirst, only one.",
                QString("Intro here.\n\n1. A thing\n2. B thing\n\nFirst, only one.")}});
}

TEST(CountedLists, OtherLanguagesCountInTheirOwnWords) {
  // Ordinals with another everyday meaning must not count: "Secondo me" and "Segundo ele" mean "in
  // my opinion" and "according to him", which leaves a single marker and no list. Regional tags
  // such as "de-AT" use the rules of their base language. Russian counting is not turned into a
  // list.
  expectLists({
      {"de", "Erstens, Milch kaufen. Zweitens, Mama anrufen.", utf8("1. Milch kaufen\n2. Mama anrufen")},
      {"de-AT", "Punkt eins die Miete und dann Punkt zwei der Strom", utf8("1. Die Miete\n2. Der Strom")},
      {"fr", "Premièrement, le budget. Deuxièmement, le calendrier.", utf8("1. Le budget\n2. Le calendrier")},
      {"es", "En primer lugar, el precio. En segundo lugar, la fecha.", utf8("1. El precio\n2. La fecha")},
      {"it", "Primo, il prezzo. Secondo me è caro.", std::nullopt},
      {"it", "Primo, il prezzo. Secondo, la data.", utf8("1. Il prezzo\n2. La data")},
      {"pt", "Primeiro, o preço. Segundo ele, caro.", std::nullopt},
      {"nl", "Ten eerste, de prijs. Ten tweede, de datum.", utf8("1. De prijs\n2. De datum")},
      {"sv", "För det första, priset. För det andra, datumet.", utf8("1. Priset\n2. Datumet")},
      {"ja", "第一に準備します。第二に確認します。", utf8("1. 準備します\n2. 確認します")},
      {"zh", "第一点，准备。第二点，检查。", utf8("1. 准备\n2. 检查")},
      {"ko", "첫째, 준비. 둘째, 확인.", utf8("1. 준비\n2. 확인")},
      {"ru", "Во-первых, цена. Во-вторых, дата.", std::nullopt},
  });
}

TEST(CountedLists, AutoIsResolvedFromTheText) {
  platform::FakeLanguageRecognizer recognizer;
  // The same text is tried with two confidences for German: 0.9 is enough to use the German
  // markers, 0.4 is not. The rows fix only that the limit lies between the two.
  recognizer.setDefaultAnswer(LanguageHypothesis{"de", 0.9});
  expectLists({{"auto", "Erstens, Milch. Zweitens, Brot.", utf8("1. Milch\n2. Brot")}}, &recognizer);
  recognizer.setDefaultAnswer(LanguageHypothesis{"de", 0.4});
  expectLists({{"auto", "Erstens, Milch. Zweitens, Brot.", std::nullopt}}, &recognizer);
}

TEST(CountedLists, EnglishMarkerQuestions) {
  // The first question looks anywhere in the text, the second only at its start after leading
  // blanks, so "eggs first" does not begin a counting. Both skip set phrases such as "second
  // hand", "third party" and "first aid".
  EXPECT_TRUE(CountedLists::containsEnglishMarker("eggs, a second bag of rice"));
  EXPECT_FALSE(CountedLists::containsEnglishMarker("a second hand shop and a third party"));
  EXPECT_TRUE(CountedLists::beginsEnglishCounting("  first of all, eggs"));
  EXPECT_TRUE(CountedLists::beginsEnglishCounting("number one is eggs"));
  EXPECT_FALSE(CountedLists::beginsEnglishCounting("first aid kit"));
  EXPECT_FALSE(CountedLists::beginsEnglishCounting("eggs first"));
}

// The conjunction that ends the text before a marker is looked for at the end of that text only:
// after a long lead, after runs of white space of any kind, in capitals, as two words, and not
// inside a longer word.
TEST(CountedLists, AConjunctionBeforeAMarkerIsFoundAtTheEndOfAnyText) {
  // The sentence has 45 characters, so forty copies put 1,800 before the first marker.
  const std::string lead = QStringLiteral("we talked for a long time about what to buy. ").repeated(40).toStdString();
  const std::string listed = lead + "first we need eggs and second we need milk";
  // The whole conjunction goes, "and then" as much as "and", so none of it is left at the end of
  // the previous item.
  expectLists({
      {"en", "first we need eggs and   second we need milk", QString("1. We need eggs\n2. We need milk")},
      {"en", "first we need eggs AND second we need milk", QString("1. We need eggs\n2. We need milk")},
      {"en", "first we need eggs and then second we need milk", QString("1. We need eggs\n2. We need milk")},
      {"en", "first we need eggs and\u00a0\u3000second we need milk", QString("1. We need eggs\n2. We need milk")},
      {"en", "first we need eggs band second we need milk", std::nullopt},
      {"de", "erstens brauchen wir Eier und dann zweitens Milch", QString("1. Brauchen wir Eier\n2. Milch")},
  });
  const std::optional<QString> long_ = CountedLists::apply(QString::fromStdString(listed), "en", nullptr);
  // This must stop the test on failure, because the next line reads the optional. Only the ending
  // is compared, which leaves the form of the long lead open.
  ASSERT_TRUE(long_.has_value());
  EXPECT_TRUE(long_->endsWith(QStringLiteral("1. We need eggs\n2. We need milk"))) << long_->toStdString();
}

}  // namespace
}  // namespace pellumar
