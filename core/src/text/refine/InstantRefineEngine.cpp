#include "pellumar/core/text/refine/InstantRefineEngine.h"

#include <QSet>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/CaseFolding.h"
#include "base/IcuText.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/Hesitations.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/cleanup/FillerCommas.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "base/Graphemes.h"
#include "text/refine/SentenceCapitals.h"

namespace pellumar::InstantRefineEngine {

namespace {

// Replaces every match by the template expanded for it ("$1" for a group) and answers how many
// matches the replacement changed; the text stays as it was when none did or a pattern does not
// compile.
std::int64_t replace(QString& text, const QString& pattern, const QString& replacementTemplate) {
  const CompiledRegex expression = RegexCache::expression(pattern);
  if (!expression) return 0;
  const icu::UnicodeString input = icutext::view(text);
  const icu::UnicodeString templ = icutext::view(replacementTemplate);
  UErrorCode status = U_ZERO_ERROR;
  const Regex::ScopedMatcher matcher(expression, input);
  if (!matcher) return 0;
  icu::UnicodeString output;
  std::int64_t count = 0;
  int32_t previousEnd = 0;
  while (matcher->find(status) && U_SUCCESS(status)) {
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    const int32_t before = output.length() + (start - previousEnd);
    matcher->appendReplacement(output, templ, status);
    if (U_FAILURE(status)) return 0;
    if (output.tempSubString(before) != input.tempSubString(start, end - start)) ++count;
    previousEnd = end;
  }
  if (U_FAILURE(status) || count == 0) return 0;
  matcher->appendTail(output);
  const QString replaced = icutext::fromIcu(output);
  if (replaced == text) return 0;
  text = replaced;
  return count;
}

// The same with a rewrite chosen per match: `rewrite` answers the replacement of a match, or the
// match itself to leave it. With `places`, every match begins at one of them and only they are
// tried.
std::int64_t rewrite(QString& text, const QString& pattern,
                     const std::function<QString(const QString&, const Regex::RegexMatch&)>& rewriter,
                     const std::optional<std::vector<int32_t>>& places = std::nullopt) {
  // No place a match could begin: nothing to compile or search (most texts have no comma).
  if (places && places->empty()) return 0;
  const CompiledRegex expression = RegexCache::expression(pattern);
  const QList<Regex::RegexMatch> found =
      places ? Regex::allMatchesAt(expression, text, *places) : Regex::allMatches(expression, text);
  if (found.isEmpty()) return 0;
  QString output;
  std::int64_t count = 0;
  qsizetype copied = 0;
  for (const Regex::RegexMatch& match : found) {
    const QString matched = text.mid(match.whole.start, match.whole.end - match.whole.start);
    const QString replacement = rewriter(text, match);
    if (replacement != matched) ++count;
    output += text.mid(copied, match.whole.start - copied) + replacement;
    copied = match.whole.end;
  }
  if (count == 0) return 0;
  output += text.mid(copied);
  text = output;
  return count;
}

QString group(const QString& text, const Regex::RegexMatch& match, int index) {
  const Regex::RegexSpan span = match.groups.value(index - 1);
  return span.present() ? text.mid(span.start, span.end - span.start) : QString();
}

// Whether `c` may be what a pattern's "\s" matches: every white space by either reading of it
// (the Unicode property or the separators and control blanks), so that a text this finds nothing
// in is one the pattern would leave alone.
bool mayBePatternSpace(QChar c) { return c.isSpace() || u_isUWhiteSpace(c.unicode()); }

// Whether white space stands right before a comma or a sentence mark.
bool spaceBeforeMark(const QString& text) {
  for (qsizetype i = 1; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool mark = c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
    if (mark && mayBePatternSpace(text[i - 1])) return true;
  }
  return false;
}

bool isNumber(const QString& word) {
  static const CompiledRegex digits = RegexCache::expression(QStringLiteral("^[\\p{N}]+(?:[.,][\\p{N}]+)*$"));
  return Regex::containsMatch(digits, word) || EnglishCleanupRules::numberWords().contains(word);
}

// Whether the word after a restart cue takes back the word before it: the same word again, a
// broken-off start of it («Tues, sorry, Tuesday»), or another word of the same closed kind (a
// number, a weekday, a month). «Thanks, sorry for the delay» is an apology, not a restart, and
// keeps every word.
bool replacesWord(const QString& before, const QString& after) {
  const QString first = before.toLower();
  const QString second = after.toLower();
  if (first == second) return true;
  if (first.size() >= 2 && second.size() >= 2 && (second.startsWith(first) || first.startsWith(second))) return true;
  if (isNumber(first) && isNumber(second)) return true;
  const auto& weekdays = EnglishCleanupRules::weekdays();
  if (weekdays.contains(first) && weekdays.contains(second)) return true;
  const auto& months = EnglishCleanupRules::months();
  return months.contains(first) && months.contains(second);
}

// Whether the text holds a word that every restart cue needs. The cue words hold no letters that a
// ligature or a sharp s folds to, so a plain search in the folded text finds what the patterns'
// caseless match would.
bool holdsRestartCue(const QString& text) {
  const QString folded = casefolding::caseFolded(text);
  return folded.contains(QLatin1String("wait")) || folded.contains(QLatin1String("sorry")) ||
         folded.contains(QLatin1String("i mean")) || folded.contains(QLatin1String("rather"));
}

// The patterns here ignore case only in their words. Over the letter classes, ignoring case makes
// ICU close each class over case as it compiles it, some 6 ms a pattern at a program's first
// dictation, and adds nothing: every case of a letter, mark or digit is one already.
std::int64_t removeRestarts(QString& text) {
  if (!holdsRestartCue(text)) return 0;
  std::int64_t count = replace(
      text,
      QStringLiteral("\\b(?i:(a|an|the))\\s+([\\p{L}\\p{M}\\p{N}_'-]+(?:\\s+[\\p{L}\\p{M}\\p{N}_'-]+){0,3})\\s*(?:,|—|-)"
                     "\\s*(?i:no\\s*,?\\s*wait|wait|sorry|i mean|rather)\\s*[,—-]?\\s*(?i:a|an|the)\\s+"),
      QStringLiteral("$1 "));
  count += rewrite(text,
                   QStringLiteral("\\b([\\p{L}\\p{M}\\p{N}_'-]+)\\s*(?:,|—|-)\\s*(?i:no\\s*,?\\s*wait|sorry|i mean|"
                                  "rather)\\s*[,—-]?\\s*([\\p{L}\\p{M}\\p{N}_'-]+)\\b"),
                   [](const QString& source, const Regex::RegexMatch& match) {
                     const QString replaced = group(source, match, 1);
                     const QString replacement = group(source, match, 2);
                     if (!replacesWord(replaced, replacement)) {
                       return source.mid(match.whole.start, match.whole.end - match.whole.start);
                     }
                     return replacement;
                   });
  return count;
}

// Whether a filler that a later step removes only between two commas («, you know,», «, like,»)
// begins at `position`. The comma before a hesitation in front of it then stays for that step,
// which takes out the filler together with both commas.
bool commaFillerFollows(const QString& text, qsizetype position, bool englishOrHindi) {
  static const CompiledRegex anyLanguage = RegexCache::expression(QStringLiteral("^(?:मतलब|यानी|यानि)\\s*,"));
  static const CompiledRegex english =
      RegexCache::expression(QStringLiteral("(?i)^(?:you know|i guess|sort of|kind of|like|मतलब|यानी|यानि)\\s*,"));
  // The longest filler with the white space a speaker could leave before its comma.
  constexpr qsizetype window = 64;
  return Regex::containsMatch(englishOrHindi ? english : anyLanguage, text.mid(position, window));
}

bool isFillerWordCharacter(UChar32 c) {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0 || c == u'_' || c == u'\'' || c == u'-';
}

// Where a word followed, but for white space, by a comma begins: the start of the whole run of
// word characters (letters, marks, numbers, "_", "'", "-") before each comma, in order.
std::vector<int32_t> wordStartsBeforeCommas(const QString& text) {
  std::vector<int32_t> places;
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  const auto size = static_cast<int32_t>(text.size());
  for (int32_t comma = 0; comma < size; ++comma) {
    if (units[comma] != u',') continue;
    int32_t wordEnd = comma;
    while (wordEnd > 0) {
      int32_t before = wordEnd;
      UChar32 c = 0;
      U16_PREV(units, 0, before, c);
      if (!QChar::isSpace(static_cast<char32_t>(c)) && !u_isUWhiteSpace(c)) break;
      wordEnd = before;
    }
    int32_t wordStart = wordEnd;
    while (wordStart > 0) {
      int32_t before = wordStart;
      UChar32 c = 0;
      U16_PREV(units, 0, before, c);
      if (!isFillerWordCharacter(c)) break;
      wordStart = before;
    }
    if (wordStart < wordEnd) places.push_back(wordStart);
  }
  return places;
}

std::int64_t removeBracketedFillers(QString& text, const QString& sounds, const QString& languageCode,
                                    bool englishOrHindi) {
  // A match takes its word whole and the comma after it, so it can only start where the word
  // before a comma does; said so, the search reads neither each word from each of its letters
  // nor the words that no comma follows.
  return rewrite(text,
                 QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}_'-])([\\p{L}\\p{M}\\p{N}_'-]+)\\s*,\\s*(?i:") + sounds +
                     QStringLiteral(")\\s*,\\s*"),
                 [&](const QString& source, const Regex::RegexMatch& match) {
                   const QString word = group(source, match, 1);
                   const bool keepsComma = commaFillerFollows(source, match.whole.end, englishOrHindi) ||
                                           !FillerCommas::dropsComma(word, languageCode);
                   return word + (keepsComma ? QStringLiteral(", ") : QStringLiteral(" "));
                 },
                 wordStartsBeforeCommas(text));
}

// Whether `units` from `at` on hold `word` (ASCII, lower case), ignoring the case of ASCII letters.
bool holdsAsciiWord(const char16_t* units, int32_t size, int32_t at, std::string_view word) {
  if (at < 0 || at + static_cast<int32_t>(word.size()) > size) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char16_t unit = units[at + static_cast<int32_t>(i)];
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + (u'a' - u'A'));
    if (unit != static_cast<char16_t>(word[i])) return false;
  }
  return true;
}

// Where a match that begins with one of `firsts` (ASCII words of at most four letters), then
// blanks and tabs, then a word `follows` accepts, may begin: right before a run of blanks and
// tabs with such a word on either side of it. `follows(units, size, at, first)` says whether the
// text from `at` on may begin the word that follows `first`. Near a character beyond ASCII, whose
// caseless match may be another letter («ſ» for «s»), each of the four places before the run is
// kept.
template <typename Follows>
std::vector<int32_t> wordPairStarts(const QString& text, std::span<const std::string_view> firsts,
                                    int32_t longestFollower, Follows&& follows) {
  constexpr int32_t longestFirst = 4;
  std::vector<int32_t> places;
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  const auto size = static_cast<int32_t>(text.size());
  for (int32_t blank = 0; blank < size;) {
    if (units[blank] != u' ' && units[blank] != u'\t') {
      ++blank;
      continue;
    }
    int32_t after = blank;
    while (after < size && (units[after] == u' ' || units[after] == u'\t')) ++after;
    bool beyondAscii = false;
    for (int32_t at = std::max(0, blank - longestFirst); at < std::min(size, after + longestFollower + 1); ++at) {
      beyondAscii = beyondAscii || units[at] >= 0x80;
    }
    for (int32_t length = longestFirst; length >= 1; --length) {
      if (blank - length < 0) continue;
      const bool paired = std::any_of(firsts.begin(), firsts.end(), [&](std::string_view first) {
        return static_cast<int32_t>(first.size()) == length && holdsAsciiWord(units, size, blank - length, first) &&
               follows(units, size, after, first);
      });
      if (beyondAscii || paired) places.push_back(blank - length);
    }
    blank = after;
  }
  // The places kept near a character beyond ASCII may reach back past the run before.
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

// The words a speaker doubles by a slip («the the»), each of at most four letters.
constexpr std::array<std::string_view, 16> doubledWords{"a",   "an", "the", "i",  "we", "you", "he", "she",
                                                        "they", "my", "our", "to", "and", "in", "on", "of"};

// Where a doubled word may begin: a match holds one of the words, blanks and tabs, and the word
// again.
std::vector<int32_t> doubledWordStarts(const QString& text) {
  const auto again = [](const char16_t* units, int32_t size, int32_t at, std::string_view first) {
    return holdsAsciiWord(units, size, at, first);
  };
  return wordPairStarts(text, doubledWords, 4, again);
}

// The speakers and what they say they would do that a restarted phrase («I want to I want to»)
// begins with.
constexpr std::array<std::string_view, 6> restartSubjects{"i", "we", "you", "he", "she", "they"};
constexpr std::array<std::string_view, 7> restartModals{"should", "could", "would", "will", "want", "need", "can"};

// Where a repeated phrase may begin: at a speaker's word before blanks and a modal.
std::vector<int32_t> repeatedPhraseStarts(const QString& text) {
  const auto modal = [](const char16_t* units, int32_t size, int32_t at, std::string_view) {
    return std::any_of(restartModals.begin(), restartModals.end(),
                       [&](std::string_view word) { return holdsAsciiWord(units, size, at, word); });
  };
  return wordPairStarts(text, restartSubjects, 6, modal);
}

// Where a filler between commas may begin: anywhere in the white space before a comma, or at the
// comma.
std::vector<int32_t> commaStarts(const QString& text) {
  std::vector<int32_t> places;
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  const auto size = static_cast<int32_t>(text.size());
  for (int32_t comma = 0; comma < size; ++comma) {
    if (units[comma] != u',') continue;
    int32_t spaceStart = comma;
    while (spaceStart > 0) {
      int32_t before = spaceStart;
      UChar32 c = 0;
      U16_PREV(units, 0, before, c);
      if (!QChar::isSpace(static_cast<char32_t>(c)) && !u_isUWhiteSpace(c)) break;
      spaceStart = before;
    }
    for (int32_t at = spaceStart; at <= comma; ++at) places.push_back(at);
  }
  return places;
}

QStringList tokens(const QString& text) {
  // Runs of letters, numbers and marks of the lower-cased text, each taken whole from it.
  QStringList found;
  const QString lower = text.toLower();
  const auto* units = reinterpret_cast<const char16_t*>(lower.utf16());
  const int32_t size = static_cast<int32_t>(lower.size());
  int32_t runStart = -1;
  for (int32_t at = 0; at < size;) {
    const int32_t here = at;
    UChar32 c = 0;
    U16_NEXT(units, at, size, c);
    const bool inWord = QChar::isLetterOrNumber(static_cast<char32_t>(c)) || QChar::isMark(static_cast<char32_t>(c));
    if (inWord && runStart < 0) {
      runStart = here;
    } else if (!inWord && runStart >= 0) {
      found.append(lower.mid(runStart, here - runStart));
      runStart = -1;
    }
  }
  if (runStart >= 0) found.append(lower.mid(runStart));
  return found;
}

// Every word of the candidate was said, and at least half of the words survive. A resolved
// restart is meant to take words away («the red car, no wait, the blue car» keeps three of
// eight), so the half is counted from the text with its restarts resolved.
bool meaningIsPreserved(const QString& original, const QString& candidate, const QString& restartsResolved) {
  if (candidate.isEmpty()) return false;
  const QStringList before = tokens(original);
  const QStringList after = candidate == original ? before : tokens(candidate);
  const qsizetype kept = restartsResolved == original ? before.size() : tokens(restartsResolved).size();
  if (!before.isEmpty()) {
    if (after.isEmpty()) return false;
    if (kept > 4 && 2 * after.size() < kept) return false;
  }
  const QSet<QString> known(before.begin(), before.end());
  return std::all_of(after.begin(), after.end(), [&](const QString& token) { return known.contains(token); });
}

}  // namespace

InstantRefineResult refine(const QString& input, InstantRefineMode mode, const QString& languageCode,
                           const LanguageRecognizer* recognizer) {
  if (mode == InstantRefineMode::off || input.isEmpty()) return {input, 0, false};

  const QString language = Hesitations::resolvedLanguage(languageCode, input, recognizer);
  const bool english = language.startsWith(QLatin1String("en"));
  const bool englishOrHindi = english || language == QLatin1String("hi");

  QString text = input;
  std::int64_t total = 0;
  if (englishOrHindi) total += removeRestarts(text);
  const QString restartsResolved = text;

  const QString sounds = Hesitations::alternation(language);
  if (Hesitations::isUnspaced(language)) {
    total += replace(text, QStringLiteral("(?:^|(?<=[\\s、，,。．.！？!?]))") + sounds + QStringLiteral("(?:[、，,]\\s*|\\s+|$)"),
                     QString());
  } else {
    total += removeBracketedFillers(text, sounds, language, englishOrHindi);
    total += replace(text, QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}_])(?i:") + sounds + QStringLiteral(")(?:\\s*,\\s*|\\s+|$)"),
                     QString());
  }

  // The Hindi hesitations and fillers, each only where its letters are: every hesitation holds म, अ
  // or ऐ, and each filler its own word.
  if (text.contains(QStringLiteral("म")) || text.contains(QStringLiteral("अ")) || text.contains(QStringLiteral("ऐ"))) {
    total += replace(text,
                     QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}_])(?:[उअहम]म्?म+|अ{2,}|ऐ{2,})(?:\\s*[,।]\\s*|\\s+|$)"),
                     QString());
  }
  if (text.contains(QStringLiteral("क्या"))) {
    total += replace(text, QStringLiteral("\\s*,?\\s*वो(?:ह)?\\s+क्या\\s+कहते\\s+हैं\\s*,?\\s*"), QStringLiteral(" "));
  }
  if (text.contains(QStringLiteral("मतलब")) || text.contains(QStringLiteral("यान"))) {
    total += replace(text, QStringLiteral("\\s*,\\s*(?:मतलब|यानी|यानि)\\s*,\\s*"), QStringLiteral(" "));
  }

  // Most of the rewrites below need a word or a mark that most dictations lack; a pattern that can
  // begin anywhere is searched for only in a text that holds it. (A text with a character whose
  // caseless form is longer than itself may hold any word.)
  const auto mayHold = [&text](std::initializer_list<const char*> words) {
    const casefolding::FoldedText folded(text);
    return std::any_of(words.begin(), words.end(),
                       [&folded](const char* word) { return folded.mayContain(QString::fromLatin1(word)); });
  };

  // Each filler between commas leaves one blank; only the places around a comma are tried.
  const auto oneBlank = [](const QString&, const Regex::RegexMatch&) { return QStringLiteral(" "); };
  if (englishOrHindi && text.contains(QLatin1Char(','))) {
    if (mayHold({"you know", "i guess", "sort of", "kind of"})) {
      total += rewrite(text, QStringLiteral("(?i)\\s*,\\s*(?:you know|i guess|sort of|kind of)\\s*,\\s*"),
                       oneBlank, commaStarts(text));
    }
    if (mayHold({"like"})) {
      total += rewrite(text, QStringLiteral("(?i)\\s*,\\s*like\\s*,\\s*"), oneBlank, commaStarts(text));
    }
  }

  if (english) {
    if (mayHold({"should", "could", "would", "will", "want", "need", "can"})) {
      // Each repeated phrase becomes one; only the places where a speaker's word meets a modal are tried.
      total += rewrite(text,
                       QStringLiteral("(?i)\\b((?:i|we|you|he|she|they)[ \\t]+(?:should|could|would|will|want|need|can)"
                                      "(?:[ \\t]+[\\p{L}\\p{M}\\p{N}_'-]+){0,2}[ \\t]+)(?:\\1)+"),
                       [](const QString& source, const Regex::RegexMatch& match) { return group(source, match, 1); },
                       repeatedPhraseStarts(text));
    }
    // Each doubled word becomes one; only the places where a word stands doubled are tried.
    total += rewrite(
        text, QStringLiteral("(?i)\\b(a|an|the|i|we|you|he|she|they|my|our|to|and|in|on|of)\\b(?:[ \\t]+\\1\\b)+"),
        [](const QString& source, const Regex::RegexMatch& match) { return group(source, match, 1); },
        doubledWordStarts(text));
  }

  if (mode == InstantRefineMode::agentPrompt) {
    replace(text, QStringLiteral("(?i)\\s*\\bnew paragraph\\b\\s*"), QStringLiteral("\n\n"));
    replace(text, QStringLiteral("(?i)\\s*\\bnew line\\b\\s*"), QStringLiteral("\n"));
  }

  // White space: a tab among spaces stays one tab and spaces after a line feed go, so that the
  // tabs and line breaks a spoken command wrote survive; other runs of spaces become one.
  if (text.contains(QLatin1Char('\t'))) total += replace(text, QStringLiteral("[ \\t]*\\t[ \\t]*"), QStringLiteral("\t"));
  if (text.contains(QLatin1String("  "))) total += replace(text, QStringLiteral(" {2,}"), QStringLiteral(" "));
  if (spaceBeforeMark(text)) total += replace(text, QStringLiteral("\\s+([,.!?])"), QStringLiteral("$1"));
  if (text.contains(QLatin1String("\n "))) total += replace(text, QStringLiteral("\\n +"), QStringLiteral("\n"));
  if (text.contains(QLatin1String("\n\n\n"))) total += replace(text, QStringLiteral("\\n{3,}"), QStringLiteral("\n\n"));
  if (!text.isEmpty() && (mayBePatternSpace(text.front()) || mayBePatternSpace(text.back()))) {
    total += replace(text, QStringLiteral("^\\s+|\\s+$"), QString());
  }

  total += SentenceCapitals::capitalizeSentenceStarts(text);

  // The protected terms of a text left as it was are its own.
  const bool accepted =
      (text == input || TranscriptSemanticGuard::protectedCounts(input) == TranscriptSemanticGuard::protectedCounts(text)) &&
      meaningIsPreserved(input, text, restartsResolved);
  if (!accepted) return {input, 0, true};
  if (text == input) return {input, 0, false};
  return {text, total, false};
}

}  // namespace pellumar::InstantRefineEngine
