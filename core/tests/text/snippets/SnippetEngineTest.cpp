/*
 * Tests how spoken trigger phrases in a text are found and replaced by snippet content. It works
 * from the bottom up: words are cut out of the text, single words are compared by edit distance,
 * and then preview, apply and match run over whole sentences. The larger tests are tables whose
 * rows go through one loop, and each row's text or description is streamed into the expectation so
 * that a failure names it. Rows hold UTF-8 literals, which u8 turns into QString before the engine
 * sees them.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "pellumar/core/text/snippets/SnippetEngine.h"
#include "pellumar/testing/QtPrinters.h"
#include "text/snippets/SnippetFixtures.h"

namespace pellumar {
namespace {

using testing::snippetNamed;
using testing::u8;

// A fixed moment in UTC, so results do not depend on the clock or time zone of the machine. Only
// the snippet with usesDateVariable set puts it to use; the other calls pass it because preview
// takes a date.
const QDateTime anyDate(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc());
const QString mail = QStringLiteral("org.example.Mail");

// Keeps the order of the matches and repeats a name for each match, so a snippet that fires twice
// is listed twice.
QStringList matchedNames(const SnippetPreview& preview) {
  QStringList names;
  for (const SnippetMatch& match : preview.matches) names.append(match.snippet.name);
  return names;
}

TEST(SnippetEngine, TokensAreRunsOfLettersAndNumbersInLowerCase) {
  struct Case {
    const char* text;
    QStringList words;
  };
  const Case cases[] = {
      {"", {}},
      {" ... !? ", {}},
      {"Insert my, Signature.", {"insert", "my", "signature"}},
      {"don't re-send", {"don", "t", "re", "send"}},
      {"Room 101b at 9:30", {"room", "101b", "at", "9", "30"}},
      {"ÉCOLE café 👍 naïve", {"école", "café", "naïve"}},
      {"मेरा पता। ठीक", {"मेरा", "पता", "ठीक"}},  // vowel signs and the virama stay inside the word
      {"line\nbreak\ttab", {"line", "break", "tab"}},
  };
  for (const Case& c : cases) {
    QStringList words;
    const QString text = u8(c.text);
    // Ranges are offsets into this QString with an exclusive end. In "Insert my, Signature." the
    // word "my" has start 7 and end 9, so mid(7, 2) returns it without the comma.
    for (const SnippetEngine::Token& token : SnippetEngine::tokens(text)) {
      words.append(token.normalized);
      // The range points at the word as written.
      EXPECT_EQ(text.mid(token.sourceRange.start, token.sourceRange.end - token.sourceRange.start).toLower(),
                token.normalized);
    }
    // For texts without any word the loop body does not run, so this comparison is the only check
    // those rows get. It also catches words that are missing or extra.
    EXPECT_EQ(words, c.words) << c.text;
  }
}

// Inserting, deleting and replacing each cost one. "kitten" becomes "sitting" by k to s, e to i
// and an added g, which makes 3; "flaw" becomes "lawn" by dropping f and adding n, which makes 2.
TEST(SnippetEngine, DistanceCountsScalarEdits) {
  struct Case {
    const char* first;
    const char* second;
    int distance;
  };
  const Case cases[] = {
      {"", "", 0},           {"", "abc", 3},           {"abc", "", 3},       {"signature", "signatures", 1},
      {"kitten", "sitting", 3}, {"flaw", "lawn", 2},   {"café", "cafe", 1},  {"👍a", "a", 1},  // one scalar, two UTF-16 units
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnippetEngine::distance(u8(c.first), u8(c.second)), c.distance) << c.first << " / " << c.second;
  }
}

TEST(SnippetEngine, ExpandsTriggersWhereverTheWordsMatch) {
  const VoiceSnippet signature = snippetNamed("Signature", "insert my signature", "Best, Ana");
  const VoiceSnippet memo = snippetNamed("Memo", "send the memo", "MEMO");
  // Has two long words so that both can be off by a letter at once. "sendings signatures" is such
  // a text and stays unexpanded, while "insert my signatures", with one long word off, expands.
  const VoiceSnippet sending = snippetNamed("Sending", "sending signature", "SENT");
  // The trigger is compared as the words "don", "t" and "stop". "Don-t stop!" splits into the same
  // three, so a hyphen in place of the apostrophe still matches.
  const VoiceSnippet dont = snippetNamed("Dont", "don't stop", "NONSTOP");
  // Each row runs against all four snippets, so it also shows that the other triggers stay quiet.
  const QList<VoiceSnippet> all{signature, memo, sending, dont};
  struct Case {
    const char* what;
    const char* text;
    const char* expanded;
    QStringList matched;
  };
  const Case cases[] = {
      {"case and punctuation between words", "Insert my, signature.", "Best, Ana", {"Signature"}},
      {"the text around stays", "Thanks. insert my signature \"quoted\"", "Thanks. Best, Ana \"quoted\"", {"Signature"}},
      {"a quotation mark after is kept", "say \"insert my signature\" now", "say \"Best, Ana\" now", {"Signature"}},
      {"one long word off by a letter", "please insert my signatures now", "please Best, Ana now", {"Signature"}},
      {"a short word off by a letter", "send the memos", "send the memos", {}},
      {"two words off", "sendings signatures", "sendings signatures", {}},
      {"hyphen for apostrophe", "Don-t stop!", "NONSTOP", {"Dont"}},
      {"twice", "insert my signature and insert my signature", "Best, Ana and Best, Ana", {"Signature", "Signature"}},
      {"an ellipsis is swallowed", "insert my signature… ok", "Best, Ana ok", {"Signature"}},
      {"several marks are swallowed", "insert my signature?!。", "Best, Ana", {"Signature"}},
      {"a space ends the swallowing", "insert my signature .", "Best, Ana .", {"Signature"}},
      {"a phrase longer than the text", "insert my", "insert my", {}},
      {"no words", "... !", "... !", {}},
      {"the words out of order", "my signature insert", "my signature insert", {}},
  };
  for (const Case& c : cases) {
    const SnippetPreview preview = SnippetEngine::preview(u8(c.text), all, std::nullopt, anyDate);
    // Marks directly after a match go with it, as in "signature?!。", which leaves just "Best,
    // Ana". A quotation mark stays, and a space stops the removal, so "signature ." keeps its full
    // stop.
    EXPECT_EQ(preview.text, u8(c.expanded)) << c.what;
    // Checked apart from the text, because the text alone does not say which snippet fired or how
    // many matches were recorded.
    EXPECT_EQ(matchedNames(preview), c.matched) << c.what;
  }
  // With no snippets the text comes back unchanged and the list of matches is empty; comparing the
  // whole preview covers both.
  EXPECT_EQ(SnippetEngine::preview(u8("insert my signature"), {}, std::nullopt, anyDate),
            (SnippetPreview{u8("insert my signature"), {}}));
}

TEST(SnippetEngine, CompetingTriggersFollowTheOrderOfPreference) {
  struct Case {
    const char* what;
    const char* text;
    // Order matters here, because list position is itself a tie-breaker. In the rows about another
    // rule the losing snippet comes first, so taking simply the first candidate would fail them.
    QList<VoiceSnippet> snippets;
    // Without a value the application is unknown, and a snippet bound to applications cannot match
    // at all, even with an exact and longer trigger.
    std::optional<QString> bundleID;
    const char* expanded;
  };
  const Case cases[] = {
      {"exact beats a longer near one", "insert my signature",
       {snippetNamed("Near", "insert my signatures", "NEAR"), snippetNamed("Exact", "my signature", "EXACT")},
       std::nullopt, "insert EXACT"},
      {"between exact ones the longer wins", "insert my signature",
       {snippetNamed("Short", "my signature", "SHORT"), snippetNamed("Long", "insert my signature", "LONG")},
       std::nullopt, "LONG"},
      {"an alias competes like a trigger", "insert my signature",
       {snippetNamed("Short", "my signature", "SHORT"), snippetNamed("Long", "hello", "LONG", {"insert my signature"})},
       std::nullopt, "LONG"},
      {"at equal length the app-specific one wins", "insert my signature",
       {snippetNamed("Global", "insert my signature", "GLOBAL"),
        snippetNamed("Mail", "insert my signature", "MAIL", {}, {mail})},
       mail, "MAIL"},
      {"then the earlier in the list", "insert my signature",
       {snippetNamed("First", "insert my signature", "FIRST"), snippetNamed("Second", "insert my signature", "SECOND")},
       std::nullopt, "FIRST"},
      {"a disabled one does not match", "insert my signature",
       {snippetNamed("Off", "insert my signature", "OFF", {}, {}, false),
        snippetNamed("On", "my signature", "ON")},
       std::nullopt, "insert ON"},
      {"an app-specific one needs its application", "insert my signature",
       {snippetNamed("Mail", "insert my signature", "MAIL", {}, {mail}), snippetNamed("Global", "my signature", "G")},
       std::nullopt, "insert G"},
      {"then the earlier place in the text", "la la la", {snippetNamed("La", "la la", "X")}, std::nullopt, "X la"},
      {"triggers side by side both expand", "insert my signature insert my address",
       {snippetNamed("Sig", "insert my signature", "SIG"), snippetNamed("Address", "insert my address", "ADDR")},
       std::nullopt, "SIG ADDR"},
  };
  for (const Case& c : cases) {
    // In "la la la" the trigger "la la" fits at the first word and at the second. The earlier
    // place wins and uses up two words, so one "la" is left and the result is "X la".
    EXPECT_EQ(SnippetEngine::preview(u8(c.text), c.snippets, c.bundleID, anyDate).text, u8(c.expanded)) << c.what;
  }
}

TEST(SnippetEngine, ADevanagariTriggerAlsoMatchesItsHinglishSpelling) {
  const VoiceSnippet greeting = snippetNamed("Greeting", "आप कैसे हैं", "GREETING");
  const VoiceSnippet country = snippetNamed("Country", "भारत कैसे", "COUNTRY");
  // Differs from "bharat kaisa" by one letter in each of its two words, which is one near word too
  // many for a Latin trigger. The Devanagari trigger above accepts the same text through its
  // Hinglish spelling, so the two rows pin down the difference.
  const VoiceSnippet latin = snippetNamed("Latin", "bhaarat kaise", "LATIN");
  struct Case {
    const char* what;
    const char* text;
    QList<VoiceSnippet> snippets;
    const char* expanded;
  };
  const Case cases[] = {
      {"as typed", "नमस्ते, आप कैसे हैं?", {greeting}, "नमस्ते, GREETING"},
      {"in Latin letters", "Aap kaise hain?", {greeting}, "GREETING"},
      {"one near word in Latin letters", "aap kaisee hain", {greeting}, "GREETING"},
      {"every word near in the Hinglish spelling", "bharat kaisa", {country}, "COUNTRY"},
      {"a Latin trigger allows one near word only", "bharat kaisa", {latin}, "bharat kaisa"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnippetEngine::preview(u8(c.text), c.snippets, std::nullopt, anyDate).text, u8(c.expanded)) << c.what;
  }
}

TEST(SnippetEngine, ExpansionsCarryTheDateAndAreNotSearchedAgain) {
  // The content holds its own trigger on purpose: if the engine searched what it had just
  // inserted, there would be more than one match.
  VoiceSnippet dated = snippetNamed("Dated", "insert the date", "{date} insert the date");
  // Set by hand because snippetNamed has no parameter for it.
  dated.usesDateVariable = true;
  const SnippetPreview preview = SnippetEngine::preview(u8("insert the date"), {dated}, std::nullopt, anyDate);
  ASSERT_EQ(preview.matches.size(), 1);
  // The expected text comes from the snippet itself, so this test does not depend on how a date is
  // formatted.
  EXPECT_EQ(preview.matches[0].expansion, dated.expansion(anyDate));
  // Needed beside the line above, which would also pass if both sides returned the content with
  // "{date}" still in it.
  EXPECT_NE(preview.matches[0].expansion, dated.content);
  EXPECT_EQ(preview.text, preview.matches[0].expansion);

  // Expanding the result again would expand the content's own trigger: callers expand once.
  EXPECT_EQ(SnippetEngine::preview(preview.text, {dated}, std::nullopt, anyDate).matches.size(), 1);
}

TEST(SnippetEngine, ApplyCountsExpansionsAndMatchSeesOnlyGlobalSnippets) {
  const QList<VoiceSnippet> snippets{snippetNamed("Mail", "insert my signature", "MAIL", {}, {mail}),
                                     snippetNamed("Global", "insert my address", "ADDR")};
  const QString text = u8("insert my signature, insert my address and insert my address");

  // All three triggers fire for the Mail application, and the comma after the first goes with its
  // match.
  EXPECT_EQ(SnippetEngine::apply(text, snippets, true, mail), (InstantRefineResult{u8("MAIL ADDR and ADDR"), 3, false}));
  // Without an application the first trigger is ordinary text, so its comma stays and only the two
  // address triggers count.
  EXPECT_EQ(SnippetEngine::apply(text, snippets, true, std::nullopt),
            (InstantRefineResult{u8("insert my signature, ADDR and ADDR"), 2, false}));
  // The third argument switches expansion off: the text is returned as given with a count of 0,
  // although three triggers are present.
  EXPECT_EQ(SnippetEngine::apply(text, snippets, false, mail), (InstantRefineResult{text, 0, false}));

  // match takes no application. The app-specific trigger stands earlier in the text but is passed
  // over, so the first match is the global snippet.
  const std::optional<SnippetMatch> first = SnippetEngine::match(text, snippets);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->snippet.name, "Global");
  EXPECT_EQ(SnippetEngine::match(u8("insert my signature"), snippets), std::nullopt);
}

}  // namespace
}  // namespace pellumar
