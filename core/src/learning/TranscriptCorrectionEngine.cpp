#include "pellumar/core/learning/TranscriptCorrectionEngine.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <map>
#include <optional>

#include "base/Graphemes.h"
#include "learning/LatinWords.h"
#include "pellumar/core/base/RegexCache.h"

namespace pellumar::TranscriptCorrectionEngine {

namespace {

const QString exactPatternPrefix = QStringLiteral("(?i)(?<![\\p{L}\\p{N}_])(");
const QString exactPatternSuffix = QStringLiteral(")(?![\\p{L}\\p{N}_])");
constexpr qsizetype wordLimit = 500;
constexpr qsizetype ruleLimit = 100;
constexpr qsizetype shortestEligibleLength = 5;
constexpr int largestFuzzyRuleDistance = 2;
constexpr int fuzzyDistance = 1;
constexpr qsizetype suggestionLimit = 8;

// Everyday words that a near miss must never be "repaired" into or out of: one edit turns too many
// real words into each other.
const QSet<QString>& fuzzyBlockedTerms() {
  static const QSet<QString> terms{
      "about",  "after", "again", "before", "could", "every",  "first", "other",  "should", "their",
      "there",  "these", "thing", "think",  "those", "where",  "which", "while",  "would",  "humko",
      "karna",  "karo",  "kyunki", "lekin", "mera",  "meri",   "mujhe", "muje",   "nahi",   "nahin",
      "phir",   "tera",  "tere",  "tumhe",  "tumko", "wala",   "wali"};
  return terms;
}

// Replacement counts by rule, ordered by the rule id's upper-case text as the usages are.
using Counts = std::map<QString, CorrectionUsage>;

void countReplacement(Counts& counts, const QUuid& ruleID) {
  CorrectionUsage& usage = counts[ruleID.toString(QUuid::WithoutBraces).toUpper()];
  usage.ruleID = ruleID;
  ++usage.count;
}

CorrectionApplication application(const QString& text, const Counts& counts) {
  CorrectionApplication result{text, {}};
  result.usages.reserve(counts.size());
  for (const auto& [key, usage] : counts) result.usages.push_back(usage);
  return result;
}

// A single-word rule long enough for near misses to be told apart from other words.
bool isSingleLongLatinWordRule(const CorrectionRule& rule) {
  return latinwords::isSingleLatinWord(rule.source) && latinwords::isSingleLatinWord(rule.replacement) &&
         rule.source.size() >= shortestEligibleLength && rule.replacement.size() >= shortestEligibleLength;
}

// A match that starts or ends inside a user-perceived character (a letter before its combining
// accent) cannot be replaced without breaking that character apart.
bool liesOnCharacterBoundaries(QTextBoundaryFinder& characters, qsizetype start, qsizetype end) {
  characters.setPosition(start);
  if (!characters.isAtBoundary()) return false;
  characters.setPosition(end);
  return characters.isAtBoundary();
}

struct LoweredRule {
  const CorrectionRule* rule;
  QString source;
  QString replacement;
};

CorrectionApplication applyFuzzyMatches(QString text, const QList<CorrectionRule>& rules, Counts counts) {
  QList<LoweredRule> eligible;
  for (const CorrectionRule& rule : rules) {
    if (eligible.size() >= ruleLimit) break;
    if (!isSingleLongLatinWordRule(rule)) continue;
    LoweredRule lowered{&rule, rule.source.toLower(), rule.replacement.toLower()};
    if (fuzzyBlockedTerms().contains(lowered.source) || fuzzyBlockedTerms().contains(lowered.replacement)) continue;
    if (latinwords::editDistance(lowered.source, lowered.replacement, largestFuzzyRuleDistance) >
        largestFuzzyRuleDistance)
      continue;
    eligible.append(lowered);
  }
  if (eligible.isEmpty()) return application(text, counts);

  QSet<QString> replacements;
  for (const LoweredRule& lowered : eligible) replacements.insert(lowered.replacement);
  const QList<latinwords::LatinWord> words = latinwords::matches(text, wordLimit);
  // Words are found in the text as it came in, which the edits from the end leave valid before them.
  const QString original = text;
  std::optional<QTextBoundaryFinder> characters;
  for (auto word = words.crbegin(); word != words.crend(); ++word) {
    const QString lowered = word->text.toLower();
    if (replacements.contains(lowered)) continue;
    const LoweredRule* candidate = nullptr;
    bool ambiguous = false;
    for (const LoweredRule& rule : eligible) {
      if (latinwords::editDistance(lowered, rule.source, fuzzyDistance) > fuzzyDistance ||
          latinwords::editDistance(lowered, rule.replacement, fuzzyDistance) > fuzzyDistance)
        continue;
      if (candidate) {
        ambiguous = true;
        break;
      }
      candidate = &rule;
    }
    if (!candidate || ambiguous) continue;
    if (!characters) characters.emplace(QTextBoundaryFinder::Grapheme, original);
    if (!liesOnCharacterBoundaries(*characters, word->start, word->start + word->length)) continue;
    text.replace(word->start, word->length, candidate->rule->replacement);
    countReplacement(counts, candidate->rule->id);
  }
  return application(text, counts);
}

}  // namespace

CorrectionApplication apply(const QString& text, const QList<CorrectionRule>& rules,
                            CorrectionLanguageScope activeScope, bool allowsFuzzyMatches) {
  QList<CorrectionRule> inScope;
  for (const CorrectionRule& rule : rules) {
    if (CorrectionLanguageScopes::applies(rule.languageScope, activeScope)) inScope.append(rule);
  }
  std::stable_partition(inScope.begin(), inScope.end(),
                        [activeScope](const CorrectionRule& rule) { return rule.languageScope == activeScope; });

  // The first rule of a source wins: one of the active scope, then the caller's earlier one. An
  // empty source would match between any two characters, so it takes no part.
  QHash<QString, const CorrectionRule*> bySource;
  QStringList keys;
  for (const CorrectionRule& rule : inScope) {
    const QString key = rule.source.toLower();
    if (key.isEmpty() || bySource.contains(key)) continue;
    bySource.insert(key, &rule);
    keys.append(key);
  }
  const QList<CorrectionRule> fuzzyRules = allowsFuzzyMatches ? inScope : QList<CorrectionRule>();

  // Longer keys first, so that where several start at one place the alternation takes the longest.
  QList<std::pair<qsizetype, QString>> byLength;
  byLength.reserve(keys.size());
  for (const QString& key : keys) byLength.append({graphemes::count(key), key});
  std::stable_sort(byLength.begin(), byLength.end(),
                   [](const auto& left, const auto& right) { return left.first > right.first; });
  QStringList escaped;
  escaped.reserve(byLength.size());
  for (const auto& [length, key] : byLength) escaped.append(Regex::escapedPattern(key));

  Counts counts;
  if (escaped.isEmpty()) return applyFuzzyMatches(text, fuzzyRules, counts);
  const CompiledRegex regex = RegexCache::expression(exactPatternPrefix + escaped.join(QLatin1Char('|')) + exactPatternSuffix);
  if (!regex) return applyFuzzyMatches(text, fuzzyRules, counts);

  const QList<Regex::RegexMatch> matches = Regex::allMatches(regex, text);
  if (matches.isEmpty()) return applyFuzzyMatches(text, fuzzyRules, counts);
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  QString corrected = text;
  // From the last match back, so that each edit leaves the offsets of the earlier ones valid.
  for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
    const qsizetype start = match->whole.start;
    const qsizetype length = match->whole.end - start;
    const QString matched = text.mid(start, length);
    const CorrectionRule* rule = bySource.value(matched.toLower());
    if (!rule || matched == rule->replacement) continue;
    if (!liesOnCharacterBoundaries(characters, start, match->whole.end)) continue;
    corrected.replace(start, length, rule->replacement);
    countReplacement(counts, rule->id);
  }
  return applyFuzzyMatches(corrected, fuzzyRules, counts);
}

QList<CorrectionSuggestion> suggestions(const QString& text, const QList<CorrectionRule>& rules,
                                        CorrectionLanguageScope activeScope) {
  QList<LoweredRule> eligible;
  for (const CorrectionRule& rule : rules) {
    if (eligible.size() >= ruleLimit) break;
    if (!CorrectionLanguageScopes::applies(rule.languageScope, activeScope) || !isSingleLongLatinWordRule(rule)) continue;
    eligible.append({&rule, rule.source.toLower(), rule.replacement.toLower()});
  }
  QList<CorrectionSuggestion> found;
  if (eligible.isEmpty()) return found;

  QSet<QString> known;
  for (const LoweredRule& rule : eligible) {
    known.insert(rule.source);
    known.insert(rule.replacement);
  }
  QSet<QString> suggestedWords;
  for (const latinwords::LatinWord& word : latinwords::matches(text, wordLimit)) {
    const QString lowered = word.text.toLower();
    if (known.contains(lowered) || suggestedWords.contains(lowered)) continue;
    QList<std::pair<int, const LoweredRule*>> near;
    for (const LoweredRule& rule : eligible) {
      const int allowed = std::max(lowered.size(), rule.replacement.size()) >= 8 ? 3 : 2;
      const int distance = std::min(latinwords::editDistance(lowered, rule.source, allowed),
                                    latinwords::editDistance(lowered, rule.replacement, allowed));
      if (distance <= allowed) near.append({distance, &rule});
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& left, const auto& right) { return left.first < right.first; });
    // A word as near to two rules as to one says nothing about which spelling was meant.
    if (near.isEmpty() || (near.size() > 1 && near[0].first == near[1].first)) continue;
    const CorrectionRule& rule = *near.front().second->rule;
    found.append({rule.id, word.text, rule.replacement, rule.languageScope});
    suggestedWords.insert(lowered);
    if (found.size() >= suggestionLimit) break;
  }
  return found;
}

}  // namespace pellumar::TranscriptCorrectionEngine
