/*
 * Runs whole transcripts through TranscriptRefinement::refine and checks the text, the refusal
 * flag and, in one case, the correction count. The cases show the steps building on each other:
 * spoken commands become punctuation, the clean-up works on that result, and snippets are expanded
 * in the refined text. They also show which steps the mode, the language code and the commands
 * switch turn off, and what is left when the clean-up is refused.
 */
#include "pellumar/core/text/refine/TranscriptRefinement.h"

#include <gtest/gtest.h>

#include <QUuid>

#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

struct RefinementCase {
  // Names the row in a failure message; several rows share the same input.
  const char* what;
  InstantRefineMode mode;
  const char* language;
  bool commands;
  const char* input;
  const char* expected;
  // Stays false throughout the table below; refusals have a test of their own.
  bool rejected = false;
};

TEST(TranscriptRefinementTest, RunsCommandsCuesAndInstantRefineInOrder) {
  // Rows come in groups that change one setting at a time. With commands on, «comma» and «question
  // mark» become signs and the clean-up adds the capital; with the mode off the signs remain but
  // «hello» stays in lower case.
  const RefinementCase cases[] = {
      {"commands on", InstantRefineMode::clean, "en", true, "hello comma how are you question mark",
       "Hello, how are you?"},
      {"commands off leave the words", InstantRefineMode::clean, "en", false, "hello comma how are you question mark",
       "Hello comma how are you question mark"},
      // Off still applies the commands the user spoke, and nothing else: no capital, no clean-up.
      {"mode off", InstantRefineMode::off, "en", true, "hello comma how are you question mark", "hello, how are you?"},
      {"mode off keeps fillers", InstantRefineMode::off, "en", false, "um um the the cat sat", "um um the the cat sat"},
      {"clean drops fillers and doubles", InstantRefineMode::clean, "en", false, "um um the the cat sat", "The cat sat"},
      {"an English cue", InstantRefineMode::clean, "en", false, "we meet at five, no wait, six", "We meet at six"},
      {"a regional English code", InstantRefineMode::clean, "en-GB", false, "we meet at five, no wait, six",
       "We meet at six"},
      {"German skips the English cue", InstantRefineMode::clean, "de", false, "we meet at five, no wait, six",
       "We meet at five, no wait, six"},
      {"auto skips the English cue", InstantRefineMode::clean, "auto", false, "we meet at five, no wait, six",
       "We meet at five, no wait, six"},
  };
  for (const RefinementCase& c : cases) {
    // The empty list at the end means no snippets, so none can affect the text.
    const InstantRefineResult result = TranscriptRefinement::refine(QString::fromUtf8(c.input), c.mode,
                                                                    QString::fromUtf8(c.language), c.commands, {});
    EXPECT_EQ(result.text, QString::fromUtf8(c.expected)) << c.what;
    EXPECT_EQ(result.wasRejected, c.rejected) << c.what;
  }
}

// A clean-up that turns «minus five» into «five» changes a fact. The whole clean-up is undone, but
// the spoken commands stay applied: falling back to the text before them would insert «comma» as a
// word the user never meant to write.
TEST(TranscriptRefinementTest, ARefusedCleanUpKeepsTheSpokenCommands) {
  const QString spoken = QStringLiteral("it was minus five, I mean five degrees comma cold");
  const InstantRefineResult withCommands =
      TranscriptRefinement::refine(spoken, InstantRefineMode::clean, QStringLiteral("en"), true, {});
  // Only «comma» has changed. The small «it» at the start shows that even the harmless capital was
  // undone with the rest.
  EXPECT_EQ(withCommands.text, QStringLiteral("it was minus five, I mean five degrees, cold"));
  EXPECT_TRUE(withCommands.wasRejected);
  EXPECT_EQ(withCommands.correctionCount, 0);

  // The same refusal with commands off returns the input exactly, so here «comma» does stay as a
  // word.
  const InstantRefineResult withoutCommands =
      TranscriptRefinement::refine(spoken, InstantRefineMode::clean, QStringLiteral("en"), false, {});
  EXPECT_EQ(withoutCommands.text, spoken);
  EXPECT_TRUE(withoutCommands.wasRejected);
}

// Builds a snippet with a new id on each call and uses the trigger as its name too.
VoiceSnippet snippet(const char* trigger, const char* content) {
  VoiceSnippet made;
  made.id = QUuid::createUuid();
  made.name = QString::fromUtf8(trigger);
  made.trigger = QString::fromUtf8(trigger);
  made.content = QString::fromUtf8(content);
  return made;
}

TEST(TranscriptRefinementTest, PreviewsSnippetsOnTheRefinedTextOnly) {
  const QList<VoiceSnippet> snippets{snippet("my address", "1 Main Street")};
  const InstantRefineResult expanded = TranscriptRefinement::refine(
      QStringLiteral("um send it to my address"), InstantRefineMode::clean, QStringLiteral("en"), false, snippets);
  // The expansion brings in a number that was not spoken, yet the result is not refused.
  EXPECT_EQ(expanded.text, QStringLiteral("Send it to 1 Main Street"));
  EXPECT_FALSE(expanded.wasRejected);

  const InstantRefineResult unmatched = TranscriptRefinement::refine(
      QStringLiteral("um send it home"), InstantRefineMode::clean, QStringLiteral("en"), false, snippets);
  // No trigger occurs in this text, so the snippet list changes nothing and the clean-up alone
  // shows.
  EXPECT_EQ(unmatched.text, QStringLiteral("Send it home"));

}

}  // namespace
}  // namespace pellumar
