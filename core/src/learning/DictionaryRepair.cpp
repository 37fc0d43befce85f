/*
 * Rewrites words of a transcript to the spelling of Dictionary terms, in stages that go from plain
 * differences to guesses. apply narrows the terms to the active language, corrects case and
 * spacing, then spellings one edit away and, only when the recognised words are supplied,
 * sound-alikes and word-check findings. Each stage works on the text the previous one returned, so
 * ranges found in one stage are useless in the next. Common words, optional spelling tests and a
 * guess from a word's shape hold back ordinary words; the last two stages also ask a guard about
 * each rewrite.
 */
#include "pellumar/core/learning/DictionaryRepair.h"

#include <algorithm>
#include <cmath>

#include "base/EditDistance.h"
#include "base/Graphemes.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/wordcheck/WordCheck.h"
#include "wordcheck/WordCheckText.h"

namespace pellumar::DictionaryRepair {

namespace {

// The word in any letter case, never inside a run of letters, digits or underscores. Only the word
// itself is matched case-insensitively: the boundary classes are closed under case already, and
// closing them again would make each Dictionary word's pattern costly to compile.
const QString wordStart = QStringLiteral("(?<![\\p{L}\\p{N}_])(?i:");
// Closes the case-insensitive group that wordStart opens, so the two are only valid as a pair
// around a pattern.
const QString wordEnd = QStringLiteral(")(?![\\p{L}\\p{N}_])");
// Below this the engine was unsure of a word.
constexpr double uncertainConfidence = 0.6;
// Without any word list, lower-case words this long are as likely ordinary words as slips.
constexpr qsizetype unlistedWordLetters = 6;

QStringList textsInScope(const QList<DictionaryTerm>& terms, CorrectionLanguageScope activeScope) {
  QStringList texts;
  for (const DictionaryTerm& term : terms) {
    if (CorrectionLanguageScopes::applies(term.languageScope, activeScope)) texts.append(term.text);
  }
  return texts;
}

// Below U+0300 (where combining marks begin) and without a carriage return, every UTF-16 unit of
// a text is one whole character, so characters need no break iterator.
bool isSimpleText(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300 && c != u'\r'; });
}

qsizetype characterCount(const QString& text) { return isSimpleText(text) ? text.size() : graphemes::count(text); }

// Both branches must give one string per character, because camelSegments and
// repairingCaseAndSpacing look at letters by index.
std::vector<QString> charactersOf(const QString& text) {
  if (!isSimpleText(text)) return graphemes::split(text);
  std::vector<QString> characters;
  characters.reserve(static_cast<size_t>(text.size()));
  for (const QChar c : text) characters.emplace_back(c);
  return characters;
}

// A word nothing can vouch for without lists is left alone when it may well be ordinary.
bool guessedOrdinary(const QString& word, WordLists lists) {
  // With a list at hand the callers have already asked it, so no guess is made. Without one,
  // "kubernets" counts as ordinary for being lower case and nine letters long, while "Kubernets"
  // does not. A function word counts in any case.
  if (lists == WordLists::available) return false;
  const QString lower = wordchecktext::lowerCased(word);
  if (WordCheck::functionWords().contains(lower)) return true;
  return lower == word && characterCount(word) >= unlistedWordLetters;
}

bool isUpper(const QString& character) { return graphemes::isUpper(character); }

QString replacing(const QString& text, qsizetype start, qsizetype end, const QString& replacement) {
  return text.left(start) + replacement + text.mid(end);
}

// Words of context kept on each side of a rewrite when the guard compares it: more than the
// longest stretch the guard reads as one (a correction cue such as «, no, wait,»).
constexpr int guardContextWords = 6;

// Walks left until it meets the seventh stretch of whitespace or the start of the text. With a
// space directly before the rewrite, that space is the first stretch, so six whole words are kept.
qsizetype contextStart(const QString& text, qsizetype position) {
  int words = 0;
  while (position > 0) {
    const bool space = wordchecktext::isWhitespace(text[position - 1].unicode());
    // A stretch of whitespace is counted once, at its first character, so double spaces do not use
    // up the allowance.
    if (space && (position == 1 || !wordchecktext::isWhitespace(text[position - 2].unicode())) && ++words > guardContextWords)
      break;
    --position;
  }
  return position;
}

// The mirror of contextStart: walking right, it counts a stretch of whitespace at its last
// character.
qsizetype contextEnd(const QString& text, qsizetype position) {
  int words = 0;
  while (position < text.size()) {
    const bool space = wordchecktext::isWhitespace(text[position].unicode());
    if (space && (position + 1 == text.size() || !wordchecktext::isWhitespace(text[position + 1].unicode())) &&
        ++words > guardContextWords)
      break;
    ++position;
  }
  return position;
}

// Whether replacing text[start, end) keeps the numbers and negations of the text. The guard's
// counts are sums over stretches a few words long, so only the words around the rewrite can
// differ: comparing them costs the same whatever the length of the dictation.
bool guardAccepts(const QString& text, qsizetype start, qsizetype end, const QString& replacement) {
  // The range must belong to this very text. A caller that makes several rewrites has to pass the
  // text as it stands now, not the one it started from.
  const qsizetype from = contextStart(text, start);
  const qsizetype to = contextEnd(text, end);
  const QString before = text.mid(from, to - from);
  const QString after = text.mid(from, start - from) + replacement + text.mid(end, to - end);
  return TranscriptSemanticGuard::preservesProtectedTerms(before, after);
}

// Any one source is enough: the system word list or either of the two spelling tests.
WordLists listsFor(const WordTest& spelling, const WordTest& caseSpelling) {
  return CommonWords::hasSystemWordList() || spelling || caseSpelling ? WordLists::available : WordLists::missing;
}

}  // namespace

QString apply(const QString& text, const QList<DictionaryTerm>& terms, CorrectionLanguageScope activeScope,
              const QSet<QString>& commonWords, const std::optional<std::vector<TranscriptWord>>& heard,
              const WordTest& spelling, const WordTest& caseSpelling, const QSet<SoundAlikeFix>& keptAsHeard,
              const std::vector<WordCheckFinding>& checked) {
  const QStringList inScope = textsInScope(terms, activeScope);
  // With no term in scope the text is returned before any pattern is built or word examined.
  if (inScope.isEmpty()) return text;
  const WordLists lists = listsFor(spelling, caseSpelling);

  // Longest first, so that «GitHub Actions» is written before «GitHub» could split it.
  std::vector<std::pair<qsizetype, QString>> byLength;
  byLength.reserve(static_cast<size_t>(inScope.size()));
  for (const QString& term : inScope) byLength.emplace_back(characterCount(term), term);
  std::stable_sort(byLength.begin(), byLength.end(), [](const auto& left, const auto& right) { return left.first > right.first; });
  QString current = text;
  for (const auto& [length, term] : byLength) current = repairingCaseAndSpacing(current, term, caseSpelling, lists);
  // When there is no full spelling test, the one meant for case changes stands in, so a near miss
  // can still be recognised as a real word.
  current = repairingNearMisses(current, inScope, commonWords, spelling ? spelling : caseSpelling, lists);
  // The remaining stages depend on the recognised words and their confidence; without them only
  // case, spacing and near misses are repaired.
  if (!heard) return current;

  const QSet<QString> uncertain = uncertainWords(*heard);
  current = repairingSoundAlikes(current, inScope, uncertain, commonWords, spelling, keptAsHeard);

  std::vector<WordCheckFinding> confirmed;
  // A finding may name a term outside the active scope; such findings are dropped so that this
  // stage honours the same scope as the others.
  for (const WordCheckFinding& finding : checked) {
    if (inScope.contains(finding.term)) confirmed.push_back(finding);
  }
  return applyingWordCheck(current, confirmed, *heard, commonWords, spelling, keptAsHeard);
}

// Splits a term where a speaker or recogniser may put a gap: "GitHub" gives "Git" and "Hub",
// "HTTPServer" gives "HTTP" and "Server", "GPT4" gives "GPT" and "4". Whitespace and hyphens
// separate segments and are left out of them.
QStringList camelSegments(const QString& term) {
  QStringList segments;
  QString segment;
  const std::vector<QString> characters = charactersOf(term);
  for (size_t index = 0; index < characters.size(); ++index) {
    const QString& character = characters[index];
    const char32_t scalar = graphemes::base(character);
    if (wordchecktext::isWhitespace(scalar) || character == u"-") {
      if (!segment.isEmpty()) segments.append(std::exchange(segment, QString()));
      continue;
    }
    if (!segment.isEmpty()) {
      const QString previous = charactersOf(segment).back();
      const QString next = index + 1 < characters.size() ? characters[index + 1] : QString();
      const bool previousLetter = graphemes::isLetter(previous);
      const bool letter = graphemes::isLetter(character);
      // A segment starts at a step from lower to upper case, at the last capital of a run when a
      // lower-case letter follows, or at a change between letter and non-letter. The look ahead is
      // what keeps the S of "HTTPServer" with "erver".
      const bool startsSegment = (graphemes::isLower(previous) && isUpper(character)) ||
                                 (isUpper(previous) && isUpper(character) && !next.isEmpty() && graphemes::isLower(next)) ||
                                 previousLetter != letter;
      if (startsSegment) segments.append(std::exchange(segment, QString()));
    }
    segment.append(character);
  }
  if (!segment.isEmpty()) segments.append(segment);
  return segments;
}

QString repairingCaseAndSpacing(const QString& text, const QString& term, const WordTest& spelling, WordLists lists) {
  const QStringList segments = camelSegments(term);
  qsizetype characters = 0;
  for (const QString& segment : segments) characters += characterCount(segment);
  // A term of a single character would match too many lone letters to be worth repairing.
  if (characters < 2) return text;
  QStringList escaped;
  for (const QString& segment : segments) escaped.append(Regex::escapedPattern(segment));
  // Between segments the pattern allows at most one whitespace character or hyphen, so "GitHub" is
  // found as "github", "git hub" and "git-hub", but not across two spaces. The segments are
  // escaped because a term may hold pattern characters.
  const CompiledRegex pattern = RegexCache::expression(wordStart + escaped.join(QStringLiteral("[\\s-]?")) + wordEnd);
  if (!pattern) return text;

  const std::vector<QString> termCharacters = charactersOf(term);
  // A plain capitalised word: its first letter upper case, every later letter lower case.
  bool plainCapitalised = !termCharacters.empty() && isUpper(termCharacters.front());
  // Non-letters are passed over, so a digit or apostrophe does not stop a word from being plain.
  // "GitHub" fails at its H and is therefore corrected without the ordinary-word checks.
  for (size_t index = 1; index < termCharacters.size() && plainCapitalised; ++index) {
    if (graphemes::isLetter(termCharacters[index]) && !graphemes::isLower(termCharacters[index])) plainCapitalised = false;
  }
  const QString lowerTerm = wordchecktext::lowerCased(term);

  QString result = text;
  const QList<Regex::RegexMatch> matches = Regex::allMatches(pattern, text);
  // The ranges were measured in the original text. Replacing from the last match to the first
  // leaves the earlier ranges valid although the result changes length.
  for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
    const QString found = text.mid(match->whole.start, match->whole.end - match->whole.start);
    if (found == term) continue;
    const QString lowerFound = wordchecktext::lowerCased(found);
    // Any whitespace in the match counts as a difference, even if the term has it too. The checks
    // below thus judge only single words; "new york" becomes "New York" without them.
    const bool spacingDiffers =
        std::any_of(found.begin(), found.end(), [](QChar c) { return wordchecktext::isWhitespace(c.unicode()); }) ||
        lowerFound != lowerTerm;
    if (!spacingDiffers && plainCapitalised) {
      // Only the case differs, and the Dictionary word may also be an ordinary word («Will»).
      if (CommonWords::english().contains(lowerFound)) continue;
      if (spelling && spelling(lowerFound)) continue;
      if (guessedOrdinary(found, lists)) continue;
    }
    result = replacing(result, match->whole.start, match->whole.end, term);
  }
  return result;
}

int editDistance(const QString& a, const QString& b) {
  const auto exact = [](const auto& left, const auto& right) {
    const auto n = left.size();
    const auto k = right.size();
    // A result of 2 from here means two or more: lengths 3 and 6 give 2, although at least three
    // edits are needed. That is enough for repairingNearMisses, which only asks whether the
    // distance is 1.
    if ((n > k ? n - k : k - n) >= 2) return 2;
    // No limit below the longer length can cut the table short.
    return editdistance::bounded(left, right, static_cast<int>(std::max(n, k)));
  };
  // Simple texts are compared unit by unit; others are split into characters first, so that a
  // letter with its combining marks counts as one edit.
  if (isSimpleText(a) && isSimpleText(b)) return exact(a, b);
  return exact(graphemes::of(a), graphemes::of(b));
}

QString repairingNearMisses(const QString& text, const QStringList& terms, const QSet<QString>& commonWords,
                            const WordTest& spelling, WordLists lists) {
  QStringList eligible;
  QStringList eligibleLower;
  for (const QString& term : terms) {
    const bool spaced = std::any_of(term.begin(), term.end(), [](QChar c) { return wordchecktext::isWhitespace(c.unicode()); });
    // Short terms are one edit away from too many words, and a term with a space could never equal
    // one matched word.
    if (characterCount(term) >= 6 && !spaced) {
      eligible.append(term);
      eligibleLower.append(wordchecktext::lowerCased(term));
    }
  }
  if (eligible.isEmpty()) return text;
  const CompiledRegex pattern = RegexCache::expression(QStringLiteral("[\\p{L}][\\p{L}'-]*"));
  if (!pattern) return text;

  QString result = text;
  const QList<Regex::RegexMatch> words = Regex::allMatches(pattern, text);
  for (auto match = words.rbegin(); match != words.rend(); ++match) {
    const QString word = text.mid(match->whole.start, match->whole.end - match->whole.start);
    // Five is the shortest length that can be one edit from a term of six characters, through a
    // single dropped letter.
    if (characterCount(word) < 5) continue;
    const QString lower = wordchecktext::lowerCased(word);
    // The word stays if any one source vouches for it. The common words are looked up in lower
    // case, but the spelling test sees the word as written.
    if (commonWords.contains(lower) || (spelling && spelling(word)) || guessedOrdinary(word, lists)) continue;
    const QString* candidate = nullptr;
    int candidates = 0;
    for (qsizetype index = 0; index < eligible.size(); ++index) {
      const QString& lowerTerm = eligibleLower[index];
      // A word that differs from a term only in case is not a near miss; repairingCaseAndSpacing
      // has already decided about it.
      if (lowerTerm == lower || editDistance(lower, lowerTerm) != 1) continue;
      candidate = &eligible[index];
      ++candidates;
    }
    // With the terms Foobar and Foobaz, the word Foobax is one edit from both, so it stays as it
    // is rather than being given an arbitrary one.
    if (candidates == 1) result = replacing(result, match->whole.start, match->whole.end, *candidate);
  }
  return result;
}

QSet<QString> uncertainWords(std::span<const TranscriptWord> heard) {
  QSet<QString> unsure;
  QSet<QString> sure;
  for (const TranscriptWord& word : heard) {
    const QString letters = foldedLetters(word.text);
    if (letters.isEmpty()) continue;
    // A confidence that is negative or not finite tells nothing and counts as sure, as does
    // exactly 0.6.
    const bool uncertain = std::isfinite(word.confidence) && word.confidence >= 0 && word.confidence < uncertainConfidence;
    (uncertain ? unsure : sure).insert(letters);
  }
  // A word heard confidently even once is removed, because the set holds folded words and cannot
  // tell one occurrence from another.
  return unsure.subtract(sure);
}

QString repairingSoundAlikes(const QString& text, const QStringList& terms, const std::optional<QSet<QString>>& uncertain,
                             const QSet<QString>& commonWords, const WordTest& spelling,
                             const QSet<SoundAlikeFix>& keptAsHeard) {
  std::vector<SoundAlikeMatch> matches = soundAlikeMatches(text, terms, uncertain, commonWords, spelling, keptAsHeard);
  // From the end, so that the ranges of earlier matches stay valid.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const SoundAlikeMatch& left, const SoundAlikeMatch& right) { return left.start > right.start; });
  QString current = text;
  for (const SoundAlikeMatch& match : matches) {
    // The guard judges each match against the text with the later rewrites already made. A refused
    // match is skipped and the rest still go ahead.
    if (guardAccepts(current, match.start, match.end, match.term)) {
      current = replacing(current, match.start, match.end, match.term);
    }
  }
  return current;
}

QString applyingWordCheck(const QString& text, const std::vector<WordCheckFinding>& findings,
                          std::span<const TranscriptWord> heard, const QSet<QString>& commonWords,
                          const WordTest& spelling, const QSet<SoundAlikeFix>& keptAsHeard) {
  QString current = text;
  for (const WordCheckFinding& finding : findings) {
    const WordRange range = finding.words;
    // The range must lie within the heard words before it is used, since taking a subspan outside
    // them is undefined.
    if (range.lowerBound < 0 || range.upperBound > static_cast<qint64>(heard.size()) || range.isEmpty()) continue;
    const QStringList spoken = WordCheck::spokenWords(
        heard.subspan(static_cast<size_t>(range.lowerBound), static_cast<size_t>(range.count())));
    // An ordinary phrase is never rewritten on the word check's say alone.
    const bool unusual = std::any_of(spoken.begin(), spoken.end(), [&](const QString& word) {
      return !isRealWord(word, commonWords, spelling);
    });
    // One word that is not a real word is enough to go on. An empty list of spoken words also
    // stops here.
    if (!unusual) continue;
    // The key is the spoken words joined by single spaces, the same form that wordCheckFixes gives
    // its fixes, so a fix taken back there is recognised here.
    if (keptAsHeard.contains(SoundAlikeFix{spoken.join(u' '), finding.term})) continue;

    QStringList escaped;
    for (const QString& word : spoken) escaped.append(Regex::escapedPattern(word));
    // Spaces and punctuation may stand between the spoken words, because the text can hold commas
    // or hyphens that the word list does not.
    const CompiledRegex pattern = RegexCache::expression(wordStart + escaped.join(QStringLiteral("[\\s\\p{P}]+")) + wordEnd);
    if (!pattern) continue;
    std::optional<Regex::RegexSpan> place;
    int places = 0;
    // The search runs over the current text, not the one passed in, because an earlier finding may
    // have moved or replaced the words.
    for (const Regex::RegexMatch& match : Regex::allMatches(pattern, current)) {
      if (!isStandalone(match.whole.start, match.whole.end, current)) continue;
      place = match.whole;
      ++places;
    }
    // An ambiguous place is left alone.
    if (places != 1) continue;
    if (guardAccepts(current, place->start, place->end, finding.term)) {
      current = replacing(current, place->start, place->end, finding.term);
    }
  }
  return current;
}

std::vector<WordCheck::Candidate> wordCheckCandidates(std::span<const TranscriptWord> heard,
                                                      const QList<DictionaryTerm>& terms,
                                                      CorrectionLanguageScope activeScope,
                                                      const QSet<QString>& commonWords, const WordTest& spelling) {
  // Uses the scope filter of apply and the real-word test of applyingWordCheck, so both ends agree
  // on ordinary words as long as the caller gives both the same lists.
  return WordCheck::candidates(heard, textsInScope(terms, activeScope), [&](const QString& word) {
    return isRealWord(word, commonWords, spelling);
  });
}

}  // namespace pellumar::DictionaryRepair
