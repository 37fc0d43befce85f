/*
 * Checks how a short dictated list without punctuation is split into items with the help of a
 * language model whose answer is not taken on faith. Rig::format builds a scripted model and
 * passes it with a deadline to DictationStructure::format; the model records the prompt, may wait,
 * and returns a fixed answer. The outcome holds the final text and two flags, one for a proposal
 * that was used and one for a proposal that was refused. With both flags off the original text
 * stands because there was no proposal to judge, be it that the model was not asked, was late or
 * was unsure.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/lists/DictationStructure.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {

// Lets a failed comparison show the text and the flags that are set; googletest would otherwise
// print a type it cannot stream as raw bytes.
inline void PrintTo(const DictationStructure::Outcome& o, std::ostream* out) {
  *out << '"' << o.text.toStdString() << '"' << (o.modelUsed ? " modelUsed" : "") << (o.rejected ? " rejected" : "");
}

namespace structuretest {

using Outcome = DictationStructure::Outcome;

// Proposes what the test told it, after an optional wait that a stop cuts short; records prompts.
class ScriptedStructureModel final : public DictationStructureModel {
 public:
  explicit ScriptedStructureModel(QString answer, double waitSeconds = 0) : answer_(std::move(answer)), wait_(waitSeconds) {}

  LocalIntelligenceAvailability availability() const override { return LocalIntelligenceAvailability::available; }
  // Fails on purpose, so a formatter that called this in place of proposeStructure could not pass
  // the tests that expect a list.
  Expected<QString, LocalIntelligenceError> generate(const QString&, int, std::stop_token) const override {
    return unexpected(LocalIntelligenceError::unreadableResponse());
  }
  Expected<QString, LocalIntelligenceError> proposeStructure(const QString& prompt, int tokens,
                                                             std::stop_token stop) const override {
    {
      // The method is const and may run on a different thread from the test that reads the
      // prompts, hence the mutable members and the lock. The block ends before the wait below, so
      // a reader is not held up while the model sleeps.
      std::lock_guard lock(mutex_);
      prompts_.append(prompt);
      tokens_ = tokens;
    }
    // A false result from sleepFor means the stop token ended the wait early, and the model then
    // reports a timeout and gives no answer.
    if (wait_ > 0 && !platform::BootTimeClock().sleepFor(wait_, stop)) return unexpected(LocalIntelligenceError::timedOut());
    return answer_;
  }
  QStringList prompts() const {
    std::lock_guard lock(mutex_);
    return prompts_;
  }
  int tokens() const { return tokens_; }

 private:
  QString answer_;
  double wait_;
  mutable std::mutex mutex_;
  mutable QStringList prompts_;
  mutable int tokens_ = 0;
};

// Each call to format replaces the model, so prompts() and tokens() tell about the latest call
// only. The pointer is null until the first call.
struct Rig {
  AsyncDeadline deadline{QStringLiteral("com.pellumar.app.structureTest"), std::make_shared<platform::BootTimeClock>()};
  Outcome format(const QString& text, const QString& answer, double wait = 0) {
    model = std::make_shared<ScriptedStructureModel>(answer, wait);
    return DictationStructure::format(text, model, deadline);
  }
  std::shared_ptr<ScriptedStructureModel> model;
};

// Has the shape the formatter accepts: a heading that ends in "list", then words without
// punctuation and a single "and" before the last item.
const QString grocery = QStringLiteral("My grocery list apples peanut butter and bread");

// The outcome is written as text, modelUsed, rejected.
struct Row {
  const char* name;
  const char* answer;
  Outcome expected;
};

TEST(DictationStructure, AProposalIsTakenOnlyWhenItCopiesTheDictatedWords) {
  const QString list = QStringLiteral("My grocery list:\n1. Apples\n2. Peanut butter\n3. Bread");
  // The items, read in order, must repeat the dictated words exactly; only the "and" that joins
  // the last item may be missing. An "and" inside an item is kept, but an item may not end in one.
  // An empty item list is the model's way of saying it is unsure and is not a rejection, whereas a
  // missing key or text around the JSON is. Refused proposals give back the dictation unchanged.
  const std::vector<Row> rows{
      {"the items", R"({"items":["apples","peanut butter","bread"]})", {list, true, false}},
      {"an «and» inside an item", R"({"items":["apples peanut","butter and bread"]})",
       {"My grocery list:\n1. Apples peanut\n2. Butter and bread", true, false}},
      {"other keys are ignored", R"({"note":"x","items":["apples","peanut butter","bread"]})", {list, true, false}},
      {"unsure", R"({"items":[]})", {grocery, false, false}},
      {"a hyphenated item", R"({"items":["apples","peanut-butter","bread"]})", {grocery, false, true}},
      {"a missing word", R"({"items":["apples","peanut butter"]})", {grocery, false, true}},
      {"eleven items", R"({"items":["a","b","c","d","e","f","g","h","i","j","k"]})", {grocery, false, true}},
      {"a 13-word item", R"({"items":["apples","peanut butter and bread a b c d e f g h i"]})", {grocery, false, true}},
      {"an item ending in «and»", R"({"items":["apples","peanut butter and","bread"]})", {grocery, false, true}},
      {"words around the JSON", R"(Sure: {"items":["apples","peanut butter","bread"]})", {grocery, false, true}},
      {"no items key", R"({"list":["apples"]})", {grocery, false, true}},
  };
  for (const auto& row : rows) {
    Rig rig;
    EXPECT_EQ(rig.format(grocery, QString::fromUtf8(row.answer)), row.expected) << row.name;
  }
  Rig rig;
  rig.format(grocery, R"({"items":[]})");
  // The prompt is compared as an exact string: compact JSON with the heading split off and the
  // remaining words listed singly, so the model sees the same word borders that its answer is
  // checked against.
  EXPECT_EQ(rig.model->prompts(),
            QStringList{R"({"heading":"My grocery list","words":["apples","peanut","butter","and","bread"]})"});
  EXPECT_EQ(rig.model->tokens(), 192);
}

// Dictated words joined by a no-break, em, narrow or ideographic space are still the words a
// proposal copies. (A line separator starts a second line, which, like a line break, keeps the
// dictation as it was.)
TEST(DictationStructure, DictatedWordsEndAtTheBlanksOfEveryScript) {
  for (const char16_t blank : {u'\u00A0', u'\u2003', u'\u202F', u'\u3000'}) {
    const QString text = QStringLiteral("My grocery list apples peanut") + QChar(blank) + QStringLiteral("butter and bread");
    Rig rig;
    // Only the blank between "peanut" and "butter" varies, and the answer uses a plain space
    // there, so the row passes only if both are read as the same two words.
    EXPECT_EQ(rig.format(text, R"({"items":["apples","peanut butter","bread"]})"),
              (Outcome{QStringLiteral("My grocery list:\n1. Apples\n2. Peanut butter\n3. Bread"), true, false}))
        << int(blank);
  }
}

TEST(DictationStructure, TooLongAnAnswerIsRejected) {
  Rig rig;
  // Trailing blanks are legal in JSON and the items are the correct ones, which leaves the length
  // of the answer as the reason for refusal.
  const QString padded = R"({"items":["apples","peanut butter","bread"]})" + QString(4096, QLatin1Char(' '));
  EXPECT_EQ(rig.format(grocery, padded), (Outcome{grocery, false, true}));
}

TEST(DictationStructure, OnlyShortUnpunctuatedListsReachTheModel) {
  // In turn: a comma, two "and"s, no "and", a line break, and an opening that is not a list
  // heading. The scripted answer does not match any of these texts, so a model that was asked
  // after all would show up in the prompts and as a rejection.
  for (const char* text : {"My grocery list apples, bread and milk", "My grocery list apples and bread and milk",
                           "My grocery list apples bread", "My grocery list\napples peanut butter and bread",
                           "so we went out apples peanut butter and bread"}) {
    Rig rig;
    EXPECT_EQ(rig.format(QString::fromUtf8(text), R"({"items":["x","y"]})"), (Outcome{QString::fromUtf8(text), false, false}))
        << text;
    EXPECT_TRUE(rig.model->prompts().isEmpty()) << text;
  }
}

TEST(DictationStructure, AModelLateByTheTwoSecondLimitLeavesTheTextNotRejected) {
  Rig rig;
  // The wait is real time on the boot clock, half a second past the limit. A correct answer that
  // comes too late is neither used nor counted as rejected.
  EXPECT_EQ(rig.format(grocery, R"({"items":["apples","peanut butter","bread"]})", 2.5), (Outcome{grocery, false, false}));
}

TEST(DictationStructure, TheInstructionsAreTheFifteenFixedLines) {
  // The size is in UTF-8 bytes, and 14 line breaks with none at the end make the fifteen lines.
  // Any edit to the instructions has to update these numbers.
  EXPECT_EQ(DictationStructure::instructions.toUtf8().size(), 1070);
  EXPECT_EQ(DictationStructure::instructions.count(QLatin1Char('\n')), 14);
  EXPECT_FALSE(DictationStructure::instructions.endsWith(QLatin1Char('\n')));
}

}  // namespace structuretest
}  // namespace pellumar
