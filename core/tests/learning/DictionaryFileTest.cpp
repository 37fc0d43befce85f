/*
 * Pins the dictionary text format from both sides: parse turns lines into entries, and
 * exportDictionary turns terms and rules into lines. The two must agree, because whatever export
 * writes has to come back from parse as the same word or replacement. Texts the format cannot
 * carry are returned in separate lists instead of being written wrongly. The helpers below build
 * the expected entries and the input for export.
 */
#include "pellumar/core/learning/DictionaryFile.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

using Entry = DictionaryFile::Entry;
using Scope = CorrectionLanguageScope;

// Both lines start with "#", so parse skips them as comments even though the second one contains
// an arrow.
const QString header =
    QStringLiteral("# Pellumar Dictionary\n# One word per line. \"heard -> write\" is a replacement.\n");

// An entry without a heard text is a plain word. The last field holds an unrecognised scope tag
// and stays empty in both helpers.
Entry word(const QString& text, Scope scope = Scope::all) { return Entry{std::nullopt, text, scope, std::nullopt}; }
Entry replacement(const QString& heard, const QString& text, Scope scope = Scope::all) {
  return Entry{heard, text, scope, std::nullopt};
}

// The id is random and the time is the current one, so tests compare the text and scope, or the
// very same object, never two separately made terms.
DictionaryTerm term(const QString& text, Scope scope = Scope::all) {
  return DictionaryTerm{QUuid::createUuid(), text, scope, 4, QDateTime::currentDateTimeUtc()};
}

CorrectionRule learnedRule(const QString& source, const QString& replacement, Scope scope = Scope::all) {
  return CorrectionRule{QUuid::createUuid(), source, replacement, scope, 2, QDateTime(), CorrectionRuleOrigin::learned};
}

TEST(DictionaryFileTest, LinesGiveWordsAndReplacementsWithTheirScopes) {
  struct Row {
    const char* line;
    std::optional<Entry> expected;
  };
  // A scope tag may be a raw value or a language name in any case, and spaces around the parts are
  // trimmed, including the no-break space. A bracket that never closes belongs to the word. The
  // first arrow splits the line, with or without spaces, so "a -> b -> c" is heard as "a" and
  // written as "b -> c". A replacement with one side empty is dropped, yet a lone "[fr]" still
  // gives an entry with an empty text.
  const Row rows[] = {
      {"  [EN]  Kubernetes  ", word("Kubernetes", Scope::english)},
      {"[de] beta", word("beta", Scope::german)},
      {"[German] beta", word("beta", Scope::german)},
      {"[hinglish] yaar", word("yaar", Scope::hinglish)},
      {"[All] word", word("word")},
      // A tag that names no scope is kept with the entry, which is then not for all languages.
      {"[Deutsch] Wort", Entry{std::nullopt, "Wort", Scope::all, QStringLiteral("Deutsch")}},
      {"[xx] word", Entry{std::nullopt, "word", Scope::all, QStringLiteral("xx")}},
      {"[xx] a -> b", Entry{QStringLiteral("a"), "b", Scope::all, QStringLiteral("xx")}},
      {"[en Kubernetes", word("[en Kubernetes")},
      {"[fr]", word("", Scope::french)},
      {"\tPellumar\u00A0", word("Pellumar")},
      {"cube control -> kubectl", replacement("cube control", "kubectl")},
      {"Open AI->OpenAI", replacement("Open AI", "OpenAI")},
      {"a -> b -> c", replacement("a", "b -> c")},
      {"[es] hola -> Hola", replacement("hola", "Hola", Scope::spanish)},
      {"-> kubectl", std::nullopt},
      {"cube control ->", std::nullopt},
      {"# a comment", std::nullopt},
      {"   # indented comment", std::nullopt},
      {"", std::nullopt},
      {" \t ", std::nullopt},
  };
  for (const Row& row : rows) {
    const QList<Entry> entries = DictionaryFile::parse(QString::fromUtf8(row.line));
    if (!row.expected) {
      EXPECT_TRUE(entries.isEmpty()) << row.line;
      continue;
    }
    ASSERT_EQ(entries.size(), 1) << row.line;
    EXPECT_EQ(entries.front(), *row.expected) << row.line;
  }
}

// The limit holds separately for a word, for the heard side and for the written side. An overlong
// text drops its whole entry; it is not cut to 120.
TEST(DictionaryFileTest, TextsLongerThanOneHundredTwentyCharactersAreDropped) {
  const QString fits(120, QLatin1Char('a'));
  const QString tooLong(121, QLatin1Char('a'));
  EXPECT_EQ(DictionaryFile::parse(fits), QList<Entry>{word(fits)});
  EXPECT_TRUE(DictionaryFile::parse(tooLong).isEmpty());
  EXPECT_TRUE(DictionaryFile::parse(QStringLiteral("heard -> ") + tooLong).isEmpty());
  EXPECT_TRUE(DictionaryFile::parse(tooLong + QStringLiteral(" -> write")).isEmpty());
  // Characters, not code units: 120 accented letters written with combining accents still fit.
  QString accented;
  // Each step adds an "e" and a combining accent, so the string has 240 code units but 120
  // characters. Counting with QString::size() would drop it.
  for (int i = 0; i < 120; ++i) accented += QStringLiteral("e\u0301");
  EXPECT_EQ(DictionaryFile::parse(accented).size(), 1);
}

TEST(DictionaryFileTest, EveryLineBreakSeparatesLines) {
  const QString lf = QStringLiteral("# c\nalpha\n\ncube control -> kubectl\n[de] beta\n");
  QString crlf = lf;
  // The pair "\r\n" must not leave a stray "\r" on a word, or "alpha" would no longer equal the
  // expected entry.
  crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  const QList<Entry> expected{word("alpha"), replacement("cube control", "kubectl"), word("beta", Scope::german)};
  EXPECT_EQ(DictionaryFile::parse(lf), expected);
  EXPECT_EQ(DictionaryFile::parse(crlf), expected);
  // Each of these characters ends a line by itself. The code point is printed on failure because
  // the separators are invisible.
  for (const QChar separator : {QChar(u'\r'), QChar(u'\v'), QChar(u'\f'), QChar(u'\u0085'), QChar(u'\u2028'), QChar(u'\u2029')}) {
    EXPECT_EQ(DictionaryFile::parse(QStringLiteral("alpha") + separator + QStringLiteral("beta")),
              (QList<Entry>{word("alpha"), word("beta")}))
        << int(separator.unicode());
  }
  EXPECT_TRUE(DictionaryFile::parse(QString()).isEmpty());
}

TEST(DictionaryFileTest, ExportWritesTheHeaderThenSortedWordsThenSortedRules) {
  const DictionaryFile::Export written = DictionaryFile::exportDictionary(
      {term("zeta"), term("Alpha"), term("beta", Scope::german), term("yaar", Scope::hinglish)},
      {learnedRule("open ai", "OpenAI", Scope::english), learnedRule("cube control", "kubectl")});
  // Sorting ignores both the case and the scope tag, so "[de] beta" stands between Alpha and yaar.
  // Rules follow the words and are ordered by what is heard, so "cube control" comes before "open
  // ai" although it was given second. Entries for all languages carry no tag here.
  EXPECT_EQ(written.text, header + QStringLiteral("Alpha\n[de] beta\n[hinglish] yaar\nzeta\ncube control -> kubectl\n"
                                                  "[en] open ai -> OpenAI\n"));
  EXPECT_TRUE(written.notExportedTerms.isEmpty());
  EXPECT_TRUE(written.notExportedRules.isEmpty());
  EXPECT_EQ(DictionaryFile::exportDictionary({}, {}).text, header);
  EXPECT_EQ(DictionaryFile::fileExtension, QStringLiteral("txt"));
}

// All three differ only in case, so the sort sees them as equal and must be stable; otherwise
// exporting the same dictionary could shuffle its lines.
TEST(DictionaryFileTest, WordsThatCompareEqualKeepTheirGivenOrder) {
  const DictionaryFile::Export written =
      DictionaryFile::exportDictionary({term("apple", Scope::german), term("Apple"), term("APPLE", Scope::french)}, {});
  EXPECT_EQ(written.text, header + QStringLiteral("[de] apple\nApple\n[fr] APPLE\n"));
}

TEST(DictionaryFileTest, AWrittenFileReadsBackAsTheSameWordsAndRules) {
  // Written bare, these words would be misread: "#tag" as a comment, "[x]word" as a word with an
  // unknown tag, and "[de] literal" as a German word. Export has to write them so that parse
  // restores the text and scope. "[fr" has no closing bracket and "plain" needs no care.
  const QList<DictionaryTerm> terms{term("#tag"), term("[x]word"), term("[de] literal"), term("#hash", Scope::german),
                                    term("Kubernetes", Scope::english), term("[fr"), term("plain")};
  const QList<CorrectionRule> rules{learnedRule("#channel", "general"), learnedRule("[x] heard", "written"),
                                    learnedRule("cube control", "kubectl -> pod", Scope::hindi)};
  const DictionaryFile::Export written = DictionaryFile::exportDictionary(terms, rules);
  ASSERT_TRUE(written.notExportedTerms.isEmpty());
  ASSERT_TRUE(written.notExportedRules.isEmpty());
  const QList<Entry> entries = DictionaryFile::parse(written.text);
  for (const DictionaryTerm& term : terms) {
    EXPECT_TRUE(entries.contains(word(term.text, term.languageScope))) << qPrintable(term.text);
  }
  for (const CorrectionRule& rule : rules) {
    EXPECT_TRUE(entries.contains(replacement(rule.source, rule.replacement, rule.languageScope)))
        << qPrintable(rule.source);
  }
  // The checks above only prove that each expected entry is present; the equal count also rules
  // out extra entries, such as a header line read as a word.
  EXPECT_EQ(entries.size(), terms.size() + rules.size());
}

TEST(DictionaryFileTest, TextsThatWouldReadBackAsSomethingElseAreListedAsNotExported) {
  // A word holding an arrow would come back as a replacement, "a" to "b". In the same way the rule
  // heard as "x->y" would split at its own arrow and be heard as "x".
  const DictionaryTerm arrowWord = term("a->b");
  const DictionaryTerm brokenWord = term(QStringLiteral("two\u2028lines"));
  const CorrectionRule arrowRule = learnedRule("x->y", "z");
  const CorrectionRule brokenRule = learnedRule("heard", QStringLiteral("written\rtwice"));
  const DictionaryFile::Export written =
      DictionaryFile::exportDictionary({arrowWord, term("kept"), brokenWord}, {arrowRule, brokenRule, learnedRule("a", "b")});
  EXPECT_EQ(written.text, header + QStringLiteral("kept\na -> b\n"));
  EXPECT_EQ(written.notExportedTerms, (QList<DictionaryTerm>{arrowWord, brokenWord}));
  // The refused rules come in sorted order, not in the given one: "heard" stands before "x->y".
  EXPECT_EQ(written.notExportedRules, (QList<CorrectionRule>{brokenRule, arrowRule}));
}

}  // namespace
}  // namespace pellumar
