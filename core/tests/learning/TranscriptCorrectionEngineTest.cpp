/*
 * Checks the engine that rewrites a transcript by correction rules and suggests further ones. An
 * exact pass replaces whole-word sources in any letter case; an optional fuzzy pass then repairs
 * words one edit away from both sides of a rule. Each result holds the new text and a count per
 * rule, ordered by rule id. Suggestions use a wider distance and leave the text alone. The helpers
 * build rules with fresh ids and run the engine with the fuzzy pass on and English active unless a
 * test says otherwise.
 */
#include "pellumar/core/learning/TranscriptCorrectionEngine.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

using Scope = CorrectionLanguageScope;

// Every call creates a new id, so a test that compares usages must keep the rule in a variable and
// not build it a second time.
CorrectionRule rule(const QString& source, const QString& replacement, Scope scope = Scope::all) {
  return CorrectionRule{QUuid::createUuid(), source, replacement, scope, 0, QDateTime(), CorrectionRuleOrigin::manual};
}

// The fuzzy pass is on by default, so the tests of exact replacement also show that it does not
// interfere.
CorrectionApplication applied(const QString& text, const QList<CorrectionRule>& rules, bool fuzzy = true,
                              Scope active = Scope::english) {
  return TranscriptCorrectionEngine::apply(text, rules, active, fuzzy);
}

// Expected usages for a single rule. A rule that changed nothing has no entry at all, so those
// tests expect an empty list and not a count of 0.
std::vector<CorrectionUsage> usage(const CorrectionRule& rule, qint64 count) { return {{rule.id, count}}; }

TEST(TranscriptCorrectionEngineTest, WithoutRulesInScopeTheTextComesBackUnchanged) {
  const QString text = QStringLiteral("Ship the cloudflar build");
  EXPECT_EQ(applied(text, {}), (CorrectionApplication{text, {}}));
  // The German rule matches the word exactly, so only its scope can keep it from being applied
  // while English is active.
  EXPECT_EQ(applied(text, {rule("cloudflar", "Cloudflare", Scope::german)}), (CorrectionApplication{text, {}}));
  EXPECT_TRUE(TranscriptCorrectionEngine::suggestions(text, {}, Scope::english).isEmpty());
}

TEST(TranscriptCorrectionEngineTest, APhraseIsReplacedInAnyLetterCaseAndCounted) {
  const CorrectionRule gitHub = rule("git hub", "GitHub");
  EXPECT_EQ(applied("Open Git Hub and GIT HUB now", {gitHub}),
            (CorrectionApplication{"Open GitHub and GitHub now", usage(gitHub, 2)}));
}

TEST(TranscriptCorrectionEngineTest, TextAlreadyWrittenAsTheReplacementIsNeitherChangedNorCounted) {
  const CorrectionRule gitHub = rule("github", "GitHub");
  // The source matches here in another letter case, but the result would equal the text, so
  // nothing is counted.
  EXPECT_EQ(applied("GitHub", {gitHub}), (CorrectionApplication{"GitHub", {}}));
  EXPECT_EQ(applied("github", {gitHub}), (CorrectionApplication{"GitHub", usage(gitHub, 1)}));
}

TEST(TranscriptCorrectionEngineTest, ASourceMatchesOnlyAsAWholeWord) {
  const CorrectionRule cat = rule("cat", "Cat™");
  struct Row {
    const char* text;
    const char* expected;
  };
  // A letter, digit or underscore on either side blocks the match, while punctuation, brackets and
  // hyphens do not. "é" counts as a letter here, unlike in the near-miss pass, where an accented
  // letter ends a word.
  const Row rows[] = {
      {"concatenate", "concatenate"},
      {"cats", "cats"},
      {"cat_1", "cat_1"},
      {"cat1", "cat1"},
      {"2cat", "2cat"},
      {"écat", "écat"},
      {"cat", "Cat™"},
      {"cat.", "Cat™."},
      {"(cat)", "(Cat™)"},
      {"a cat, a CAT", "a Cat™, a Cat™"},
      {"cat-like", "Cat™-like"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(applied(QString::fromUtf8(row.text), {cat}).text, QString::fromUtf8(row.expected)) << row.text;
  }
}

TEST(TranscriptCorrectionEngineTest, TheLongestSourceWinsWhereSourcesOverlap) {
  const CorrectionRule york = rule("york", "York");
  const CorrectionRule newYork = rule("new york", "New York");
  // The "york" inside "new york" belongs to the longer match and is not counted for the shorter
  // rule, so each rule is used once.
  const CorrectionApplication result = applied("new york city, not york", {york, newYork});
  EXPECT_EQ(result.text, QStringLiteral("New York city, not York"));
  std::vector<CorrectionUsage> expected{{york.id, 1}, {newYork.id, 1}};
  // The ids are random, so the expected order is only known at run time. It is the order of the
  // upper-case id text, not that of the rules or of the matches.
  std::sort(expected.begin(), expected.end(), [](const CorrectionUsage& a, const CorrectionUsage& b) {
    return a.ruleID.toString(QUuid::WithoutBraces).toUpper() < b.ruleID.toString(QUuid::WithoutBraces).toUpper();
  });
  EXPECT_EQ(result.usages, expected);
}

TEST(TranscriptCorrectionEngineTest, AReplacementIsNeverSearchedAgain) {
  const CorrectionRule first = rule("alpha", "beta gamma");
  const CorrectionRule second = rule("beta", "delta");
  // The output holds "beta", which is the second rule's source. Were replacements searched again,
  // the result would depend on rule order, and rules could feed each other.
  EXPECT_EQ(applied("alpha", {first, second}), (CorrectionApplication{"beta gamma", usage(first, 1)}));
}

TEST(TranscriptCorrectionEngineTest, ARuleOfTheActiveScopeBeatsAnAllRuleWithTheSameSource) {
  const CorrectionRule everywhere = rule("pellumar", "PellumarAll");
  // The two sources differ only in letter case and therefore compete for the same word. The
  // English rule wins although it comes second in the list.
  const CorrectionRule english = rule("Pellumar", "PellumarEN", Scope::english);
  EXPECT_EQ(applied("pellumar", {everywhere, english}, false, Scope::english),
            (CorrectionApplication{"PellumarEN", usage(english, 1)}));
  // With the scope "all" active, a rule bound to English does not take part.
  EXPECT_EQ(applied("pellumar", {everywhere, english}, false, Scope::all),
            (CorrectionApplication{"PellumarAll", usage(everywhere, 1)}));
  // Between rules of equal scope and source, the first in the list wins.
  const CorrectionRule later = rule("PELLUMAR", "PellumarLater");
  EXPECT_EQ(applied("pellumar", {everywhere, later}, false, Scope::all).text, QStringLiteral("PellumarAll"));
}

// Sources holding pattern syntax (and the "\E" that ends an ICU quote) must match only themselves.
TEST(TranscriptCorrectionEngineTest, PatternCharactersInASourceMatchLiterally) {
  struct Row {
    const char* source;
    const char* text;
    const char* expected;
  };
  // The text of the first row is a\Eb. If the source were put unescaped between \Q and \E, its own
  // \E would end the quote early; the second row makes sure that "ab" is not matched instead.
  // "f(x" would not even compile as a pattern, and "a.b" would match "axb".
  const Row rows[] = {
      {"a\\Eb", "x a\\Eb y", "x [done] y"},
      {"a\\Eb", "x ab y", "x ab y"},
      {"f(x", "call f(x now", "call [done] now"},
      {"cost $5", "a cost $5 fee", "a [done] fee"},
      {"back\\slash", "a back\\slash b", "a [done] b"},
      {"a.b", "axb a.b", "axb [done]"},
      {"x|y", "x y x|y", "x y [done]"},
      {"\\Q", "the \\Q mark", "the [done] mark"},
      {"[a-z]+", "b [a-z]+", "b [done]"},
  };
  for (const Row& row : rows) {
    const CorrectionRule literal = rule(QString::fromUtf8(row.source), QStringLiteral("[done]"));
    EXPECT_EQ(applied(QString::fromUtf8(row.text), {literal}).text, QString::fromUtf8(row.expected)) << row.source;
  }
}

TEST(TranscriptCorrectionEngineTest, AReplacementIsWrittenLiterally) {
  // "$1", "\0" and "$&" are group references in common replacement syntaxes. They must reach the
  // text as they stand and not be filled from the match.
  const CorrectionRule dollars = rule("price", "$1 \\0 $&");
  EXPECT_EQ(applied("the price", {dollars}).text, QStringLiteral("the $1 \\0 $&"));
}

TEST(TranscriptCorrectionEngineTest, AMatchInsideACharacterIsLeftAlone) {
  // The combining accent forms one visible character with the "e" before it. Replacing the four
  // plain letters would split that character and leave the accent on the new text.
  const CorrectionRule cafe = rule("cafe", "Café");
  // "cafe" followed by a combining accent is the word "café", not "cafe".
  EXPECT_EQ(applied(QStringLiteral("cafe\u0301 cafe"), {cafe}).text, QStringLiteral("cafe\u0301 Café"));
  // The near-miss pass keeps the same rule: "cloudflar" is repaired only where no accent follows.
  const CorrectionRule cloudflare = rule("cloudflur", "Cloudflare");
  EXPECT_EQ(applied(QStringLiteral("cloudflar\u0301 cloudflar"), {cloudflare}).text,
            QStringLiteral("cloudflar\u0301 Cloudflare"));
}

TEST(TranscriptCorrectionEngineTest, UsagesAreOrderedByRuleIdText) {
  // "zulu" comes first both in the rule list and in the text, yet its usage is expected last
  // because "f" sorts after "0". The total is 1 + 2 = 3.
  CorrectionRule late = rule("zulu", "Zulu");
  late.id = QUuid::fromString(QStringLiteral("ffffffff-0000-0000-0000-000000000000"));
  CorrectionRule early = rule("yankee", "Yankee");
  early.id = QUuid::fromString(QStringLiteral("0aaaaaaa-0000-0000-0000-000000000000"));
  const CorrectionApplication result = applied("zulu yankee zulu", {late, early}, false);
  EXPECT_EQ(result.usages, (std::vector<CorrectionUsage>{{early.id, 1}, {late.id, 2}}));
  EXPECT_EQ(result.correctionCount(), 3);
}

TEST(TranscriptCorrectionEngineTest, ANearMissOfOneEditFromBothSidesIsRepaired) {
  // "cloudflar" is one edit from the source, "a" for "u", and one from the replacement, a missing
  // "e". Closeness to both sides is required because the word must lie between what was heard and
  // what is meant.
  const CorrectionRule cloudflare = rule("cloudflur", "Cloudflare");
  EXPECT_EQ(applied("deploy to cloudflar today", {cloudflare}),
            (CorrectionApplication{"deploy to Cloudflare today", usage(cloudflare, 1)}));
  // Two edits from the replacement: not between what was heard and what should be written.
  EXPECT_EQ(applied("deploy to cloudfler today", {cloudflare}).text, QStringLiteral("deploy to cloudfler today"));
  // With the fuzzy pass off, only exact sources are replaced, and "cloudflar" is not one.
  EXPECT_EQ(applied("deploy to cloudflar today", {cloudflare}, false).text, QStringLiteral("deploy to cloudflar today"));
  // Already a replacement in another case: left as written.
  EXPECT_EQ(applied("CLOUDFLARE", {cloudflare}), (CorrectionApplication{"CLOUDFLARE", {}}));
}

TEST(TranscriptCorrectionEngineTest, AWordNearTwoRulesIsLeftAlone) {
  const CorrectionRule first = rule("abcdex", "abcdey");
  const CorrectionRule second = rule("abcdez", "abcdew");
  // "abcde" is one letter short of both rules' words, so neither rule is the better guess. With
  // the first rule alone the same word is repaired, which shows that the tie stopped it.
  EXPECT_EQ(applied("abcde", {first, second}).text, QStringLiteral("abcde"));
  EXPECT_EQ(applied("abcde", {first}).text, QStringLiteral("abcdey"));
}

TEST(TranscriptCorrectionEngineTest, OnlyLongSingleLatinWordRulesCloseToTheirReplacementRepairNearMisses) {
  struct Row {
    const char* name;
    const char* source;
    const char* replacement;
    const char* text;
  };
  // In the "short" row "abcf" is one edit from both "abcd" and "abce", so closeness is given and
  // the length of the rule's words is what prevents a repair. The "space", "digit" and "accent"
  // rows are built the same way around a character other than a plain Latin letter.
  const Row rows[] = {
      {"blocked source", "which", "whichs", "whichz"},
      {"blocked replacement", "woulld", "would", "woulde"},
      {"short", "abcd", "abce", "abcf"},
      {"space", "git hubb", "git hubs", "git hubz"},
      {"digit", "abcde1", "abcde2", "abcde3"},
      {"apostrophe", "abcd'e", "abcd'f", "abcd'g"},
      {"hyphen", "abc-de", "abc-df", "abc-dg"},
      {"accent", "abcdé", "abcdè", "abcdê"},
      {"far apart", "kubernetis", "kuberbaxes", "kubernaxes"},
  };
  for (const Row& row : rows) {
    const CorrectionRule candidate = rule(QString::fromUtf8(row.source), QString::fromUtf8(row.replacement));
    const QString text = QString::fromUtf8(row.text);
    // The fuzzy pass is on here, so unchanged text means that the rule was refused for near
    // misses.
    EXPECT_EQ(applied(text, {candidate}).text, text) << row.name;
    // The exact pass still applies such a rule.
    EXPECT_EQ(applied(QString::fromUtf8(row.source), {candidate}).text, QString::fromUtf8(row.replacement)) << row.name;
  }
}

TEST(TranscriptCorrectionEngineTest, OnlyTheFirstFiveHundredLatinWordsAreExamined) {
  const CorrectionRule cloudflare = rule("cloudflur", "Cloudflare");
  // The filler puts "cloudflar" at place 501, just past the limit. Removing one filler word below
  // moves it to place 500, and it is repaired.
  QStringList words(500, QStringLiteral("words"));
  words.append(QStringLiteral("cloudflar"));
  const QString text = words.join(' ');
  EXPECT_EQ(applied(text, {cloudflare}).text, text);
  EXPECT_TRUE(TranscriptCorrectionEngine::suggestions(text, {rule("kubernetis", "Kubernetes")}, Scope::english).isEmpty());
  words.removeFirst();
  EXPECT_TRUE(applied(words.join(' '), {cloudflare}).text.endsWith(QStringLiteral("Cloudflare")));
}

TEST(TranscriptCorrectionEngineTest, ARunOfMoreThanSixtyFourLettersIsNoWord) {
  const CorrectionRule repair = rule("cloudflur", "Cloudflare");
  // 55 letters and the 9 of "cloudflar" make 64, the longest run that still counts as a word. The
  // assertion below guards this sum, since the test means nothing at another length.
  const QString sixtyFour = QString(55, QLatin1Char('x')) + QStringLiteral("cloudflar");
  ASSERT_EQ(sixtyFour.size(), 64);
  const QString longer = QStringLiteral("x") + sixtyFour;
  EXPECT_EQ(applied(longer, {repair}).text, longer);
  // The 64-letter text is one edit from this source and one from the replacement, so it is
  // repaired. The replacement itself may be longer than the limit; here it has 65 letters.
  const CorrectionRule whole = rule(QString(55, QLatin1Char('x')) + QStringLiteral("cloudflur"),
                                    QString(55, QLatin1Char('x')) + QStringLiteral("cloudflare"));
  EXPECT_EQ(applied(sixtyFour, {whole}).text, QString(55, QLatin1Char('x')) + QStringLiteral("cloudflare"));
  // An accented letter ends a run: the plain letters after it are a word of their own.
  EXPECT_EQ(applied(QStringLiteral("é") + QStringLiteral("cloudflar"), {repair}).text, QStringLiteral("éCloudflare"));
}

TEST(TranscriptCorrectionEngineTest, ASuggestionNamesTheWordAsWrittenAndTheRulesSpelling) {
  const CorrectionRule kubernetes = rule("kubernetis", "Kubernetes", Scope::english);
  // Both spellings are the same word in different case, so they give one suggestion, written as
  // the first of them.
  const QList<CorrectionSuggestion> found =
      TranscriptCorrectionEngine::suggestions("Deploy Kubernets now, kubernets again", {kubernetes}, Scope::english);
  // The fatal form of the check stops the test here, because front() on an empty list would be
  // undefined.
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.front(), (CorrectionSuggestion{kubernetes.id, "Kubernets", "Kubernetes", Scope::english}));
  EXPECT_TRUE(TranscriptCorrectionEngine::suggestions("Kubernets", {kubernetes}, Scope::german).isEmpty());
}

TEST(TranscriptCorrectionEngineTest, NoSuggestionForARulesOwnWordsOrAnEvenTie) {
  const CorrectionRule kubernetes = rule("kubernetis", "Kubernetes");
  // The rule's replacement and its source are already covered by the exact pass, so neither is
  // suggested in any letter case.
  EXPECT_TRUE(TranscriptCorrectionEngine::suggestions("kubernetes KUBERNETIS", {kubernetes}, Scope::all).isEmpty());
  const CorrectionRule first = rule("abcdex", "abcdey");
  const CorrectionRule second = rule("abcdez", "abcdew");
  EXPECT_TRUE(TranscriptCorrectionEngine::suggestions("abcde", {first, second}, Scope::all).isEmpty());
  // The nearer rule wins when the distances differ.
  const CorrectionRule nearer = rule("abcdeq", "abcdeqq");
  const CorrectionRule further = rule("abxxxq", "abxxxqq");
  // "abcdeqz" is one edit from the nearer rule's source. The further rule stands first in the
  // list, so list order cannot explain the result.
  const QList<CorrectionSuggestion> found = TranscriptCorrectionEngine::suggestions("abcdeqz", {further, nearer}, Scope::all);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.front().ruleID, nearer.id);
}

TEST(TranscriptCorrectionEngineTest, TheAllowedSuggestionDistanceGrowsWithLongWords) {
  // With six-letter words up to 2 edits are allowed, with eight-letter words up to 3. Each pair of
  // checks sits on both sides of its limit: "abcdyz" differs from "abcdef" in 2 letters, "abcxyz"
  // in 3.
  const CorrectionRule shortRule = rule("abcdef", "abcdeg");
  EXPECT_EQ(TranscriptCorrectionEngine::suggestions("abcxyz", {shortRule}, Scope::all).size(), 0);  // 3 edits
  EXPECT_EQ(TranscriptCorrectionEngine::suggestions("abcdyz", {shortRule}, Scope::all).size(), 1);  // 2 edits
  const CorrectionRule longRule = rule("abcdefgh", "abcdefgi");
  EXPECT_EQ(TranscriptCorrectionEngine::suggestions("abcdexyz", {longRule}, Scope::all).size(), 1);  // 3 edits
  EXPECT_EQ(TranscriptCorrectionEngine::suggestions("abcdwxyz", {longRule}, Scope::all).size(), 0);  // 4 edits
}

TEST(TranscriptCorrectionEngineTest, AtMostEightSuggestions) {
  const CorrectionRule kubernetes = rule("kubernetis", "Kubernetes");
  QStringList words;
  // All ten words are one edit from the source, so closeness does not rank them. The first eight
  // in text order are kept, ending with "kubernetws", and the last two are dropped.
  for (const char* word : {"kubernets", "kubernetas", "kubernetos", "kubernetus", "kubernetys", "kubernetzs",
                           "kubernetqs", "kubernetws", "kubernetrs", "kubernetts"})
    words.append(QString::fromLatin1(word));
  const QList<CorrectionSuggestion> found = TranscriptCorrectionEngine::suggestions(words.join(' '), {kubernetes}, Scope::all);
  ASSERT_EQ(found.size(), 8);
  EXPECT_EQ(found.front().source, QStringLiteral("kubernets"));
  EXPECT_EQ(found.back().source, QStringLiteral("kubernetws"));
}

}  // namespace
}  // namespace pellumar
