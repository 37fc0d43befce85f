#include "pellumar/core/text/commands/LocalVoiceCommandEngine.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/SpokenEmailAddresses.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "base/CaseFolding.h"
#include "base/IcuText.h"
#include "base/Graphemes.h"
#include "text/TextTrimming.h"
#include "text/commands/LocalVoiceCommandCatalog.h"

namespace pellumar::LocalVoiceCommandEngine {

namespace {

const QChar leftJoin(0xE000);
const QChar rightJoin(0xE001);
// A recogniser writes the pause before a spoken mark, and around a spoken line break, as a mark of
// its own («Dear John, new line, thanks», «great, exclamation mark.»). These stand where a command
// wrote its mark or break, so that only the recogniser's marks next to it are taken away: a comma
// or full stop right before a spoken mark, a comma right after a line break, and a sentence end a
// line break moved behind one already written.
const QChar markAfterPause(0xE002);
const QChar breakStart(0xE003);
const QChar breakEnd(0xE004);

enum class TrailingPunctuation { none, absorb, moveBefore };

QString replacingAll(const QString& text, const QString& pattern, const QString& replacementTemplate) {
  return Regex::replacingMatches(RegexCache::expression(pattern), text, replacementTemplate);
}

// A mark the clean-up pulls to the word before it.
bool isPulledMark(QChar c) {
  static constexpr QStringView marks = u",.!?。，？！،؟";
  return marks.contains(c);
}

// Whether a space or a tab stands right before a mark the clean-up pulls to its word.
bool blankBeforeMark(const QString& text) {
  for (qsizetype i = 1; i < text.size(); ++i) {
    if (isPulledMark(text[i]) && (text[i - 1] == QLatin1Char(' ') || text[i - 1] == QLatin1Char('\t'))) return true;
  }
  return false;
}

bool isBlankOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The text without each run of spaces and tabs that stands right before a character `before`
// takes or right after one `after` takes (either may be empty): what replacing "[ \t]+(?=X)"
// and "(?<=Y)[ \t]+" by nothing leaves.
QString withoutBlanksAround(const QString& text, const std::function<bool(QChar)>& before,
                            const std::function<bool(QChar)>& after) {
  QString result;
  result.reserve(text.size());
  for (qsizetype at = 0; at < text.size();) {
    if (!isBlankOrTab(text[at])) {
      result += text[at++];
      continue;
    }
    qsizetype end = at;
    while (end < text.size() && isBlankOrTab(text[end])) ++end;
    const bool dropped = (before && end < text.size() && before(text[end])) || (after && at > 0 && after(text[at - 1]));
    if (!dropped) result.append(QStringView(text).sliced(at, end - at));
    at = end;
  }
  return result;
}

QString withSpacerAfterFirstCharacter(const QString& word) {
  const qsizetype first = graphemes::prefixLength(word, 1);
  return word.left(first) + escapeSpacer + word.mid(first);
}

using casefolding::caseFolded;

struct PhraseCommand {
  QString phrase;
  const LocalVoiceCommand* command;
  // Worked out once per language: the phrase's first word case-folded (a phrase whose first word
  // the text does not hold is not spoken, and its pattern is never looked up), the pattern that
  // finds the phrase and what replaces it.
  QString foldedFirstWord;
  // Whether the first word's full case folding is its simple one, so that a caseless match of it
  // stands where its simple folding stands in the folded text.
  bool firstWordFoldsPlainly = false;
  QString pattern;
  QString replacementTemplate;
};

// Every phrase with its command, longest phrase first; phrases of equal length keep catalogue order.
QList<PhraseCommand> phrasesByLength(const QList<LocalVoiceCommand>& commands) {
  QList<PhraseCommand> pairs;
  for (const LocalVoiceCommand& command : commands) {
    for (const QString& phrase : command.phrases) pairs.append({phrase, &command, {}, false, {}, {}});
  }
  QList<std::pair<qsizetype, qsizetype>> order;  // (length, index)
  order.reserve(pairs.size());
  for (qsizetype i = 0; i < pairs.size(); ++i) order.append({graphemes::count(pairs[i].phrase), i});
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QList<PhraseCommand> sorted;
  sorted.reserve(pairs.size());
  for (const auto& [length, index] : order) sorted.append(pairs[index]);
  return sorted;
}

bool hasIdeograph(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF; });
}

bool isLineBreak(char32_t scalar) {
  return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

TrailingPunctuation trailingFor(const LocalVoiceCommand& command) {
  if (command.category == LocalVoiceCommandCategory::structure) {
    const QList<uint> scalars = command.replacement.toUcs4();
    const bool allBreaks = !scalars.isEmpty() &&
                           std::all_of(scalars.begin(), scalars.end(), [](uint s) { return isLineBreak(s); });
    return allBreaks ? TrailingPunctuation::moveBefore : TrailingPunctuation::none;
  }
  if (command.category == LocalVoiceCommandCategory::punctuation &&
      LocalVoiceCommandCatalog::sentencePunctuation().contains(command.replacement)) {
    return TrailingPunctuation::absorb;
  }
  return TrailingPunctuation::none;
}

// The search data of a phrase whose text `replacement` stands for it (with its join marks).
void preparePhrase(PhraseCommand& pair, const QString& replacement, TrailingPunctuation trailing) {
  const QStringList pieces = EnglishCleanupRules::splitWords(pair.phrase);
  if (pieces.isEmpty()) return;
  pair.foldedFirstWord = caseFolded(pieces.front());
  pair.firstWordFoldsPlainly = !casefolding::expandsWhenFolded(pieces.front());
  QStringList escaped;
  for (const QString& piece : pieces) escaped.append(Regex::escapedPattern(piece));
  const QString joined = escaped.join(QStringLiteral("\\s+"));

  QString replacementTemplate = Regex::literalReplacement(replacement);
  QString suffix;
  switch (trailing) {
    case TrailingPunctuation::none:
      break;
    case TrailingPunctuation::absorb:
      suffix = QStringLiteral("(?:[ \\t]*[.,!?;:。，？！،؟](?![.,!?;:]))?");
      replacementTemplate = markAfterPause + replacementTemplate;
      break;
    case TrailingPunctuation::moveBefore:
      suffix = QStringLiteral("(?:[ \\t]*([.!?。？！])(?![.!?]))?");
      replacementTemplate = breakStart + QStringLiteral("$1") + replacementTemplate + breakEnd;
      break;
  }

  pair.pattern = hasIdeograph(pair.phrase)
                     ? joined + suffix
                     : QStringLiteral("(?i)(?<![\\p{L}\\p{N}])") + joined + QStringLiteral("(?![\\p{L}\\p{N}])") + suffix;
  pair.replacementTemplate = replacementTemplate;
}

// The folded text with the places of each of its ASCII characters, so that asking whether it
// holds a phrase's first word, for each of the hundreds of phrases, reads only the places where
// that word's first character stands rather than the whole text.
class FoldedText {
 public:
  explicit FoldedText(const QString& text)
      : folded_(caseFolded(text)), expands_(casefolding::expandsWhenFolded(text)) {
    for (qsizetype i = 0; i < folded_.size(); ++i) {
      const char16_t unit = folded_.at(i).unicode();
      if (unit < places_.size()) places_[unit].push_back(i);
    }
  }

  // Whether the text holds a character whose full case folding is more than its simple one.
  bool expands() const { return expands_; }

  // Every place where the folded text holds `word` (folded, beginning with an ASCII character).
  std::vector<int32_t> placesOf(const QString& word) const {
    std::vector<int32_t> found;
    const QStringView folded(folded_);
    for (const qsizetype at : places_[word.front().unicode()]) {
      if (at + word.size() <= folded.size() && folded.sliced(at, word.size()) == word) found.push_back(static_cast<int32_t>(at));
    }
    return found;
  }

  // What `QString::contains` answers on the folded text.
  bool contains(const QString& word) const {
    if (word.isEmpty()) return true;
    const char16_t first = word.front().unicode();
    if (first >= places_.size()) return folded_.contains(word);
    const QStringView folded(folded_);
    for (const qsizetype at : places_[first]) {
      if (at + word.size() <= folded.size() && folded.sliced(at, word.size()) == word) return true;
    }
    return false;
  }

 private:
  QString folded_;
  bool expands_ = false;
  std::array<std::vector<qsizetype>, 128> places_;
};

// How many matches a search of the whole text finds, when every match begins at one of the
// places: each place is tried as that search would try it there, and a place inside the last
// match is passed over, as the search goes on from the match's end. Nothing when the pattern
// cannot be tried.
std::optional<qsizetype> matchesAt(const CompiledRegex& expression, const QString& text, const std::vector<int32_t>& places) {
  const icu::UnicodeString input = icutext::view(text);
  const Regex::ScopedMatcher matcher(expression, input);
  if (!matcher) return std::nullopt;
  qsizetype count = 0;
  int32_t from = 0;
  for (const int32_t place : places) {
    if (place < from) continue;
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher->lookingAt(place, status);
    if (U_FAILURE(status)) return std::nullopt;
    if (!found) continue;
    ++count;
    const int32_t end = matcher->end(status);
    if (U_FAILURE(status)) return std::nullopt;
    from = end > place ? end : place + 1;
  }
  return count;
}

std::int64_t replacePhrase(const PhraseCommand& pair, const FoldedText& foldedText, QString& text) {
  // The plain search for the first word spares the pattern work for every phrase not spoken.
  if (pair.foldedFirstWord.isEmpty() || !foldedText.contains(pair.foldedFirstWord)) return 0;
  const CompiledRegex expression = RegexCache::expression(pair.pattern);
  if (!expression) return 0;
  // Every match begins with the first word, so the matches are counted at the places that word
  // stands rather than by a search of the whole text: most phrases whose first word a dictation
  // holds are not spoken there. (A text or word whose caseless form can be longer than itself is
  // searched whole.)
  const bool placesAreExact = pair.firstWordFoldsPlainly && !foldedText.expands() &&
                              pair.foldedFirstWord.front().unicode() < 0x80;
  const std::optional<qsizetype> counted =
      placesAreExact ? matchesAt(expression, text, foldedText.placesOf(pair.foldedFirstWord)) : std::nullopt;
  const qsizetype matches = counted ? *counted : Regex::allMatches(expression, text).size();
  if (matches == 0) return 0;
  text = Regex::replacingMatches(expression, text, pair.replacementTemplate);
  return matches;
}

// A language's commands with their phrases in the order they are tried. The catalogue is
// constant, so each language's order is worked out once and shared by every later pass.
struct OrderedCommands {
  QList<LocalVoiceCommand> commands;
  QList<PhraseCommand> phrases;
};

std::shared_ptr<const OrderedCommands> orderedCommands(const QString& languageCode) {
  static std::mutex lock;
  static auto* byLanguage = new QHash<QString, std::shared_ptr<const OrderedCommands>>;
  std::lock_guard guard(lock);
  if (auto found = byLanguage->constFind(languageCode); found != byLanguage->constEnd()) return *found;
  auto ordered = std::make_shared<OrderedCommands>();
  ordered->commands = LocalVoiceCommandCatalog::commands(languageCode);
  ordered->phrases = phrasesByLength(ordered->commands);
  for (PhraseCommand& pair : ordered->phrases) {
    QString replacement = pair.command->replacement;
    if (pair.command->joinsLeft) replacement.prepend(leftJoin);
    if (pair.command->joinsRight) replacement.append(rightJoin);
    preparePhrase(pair, replacement, trailingFor(*pair.command));
  }
  byLanguage->insert(languageCode, ordered);
  return ordered;
}

// Every character of an address already written out is followed by the spacer, so that no command
// («dot», «at sign», «dash») matches inside it.
// Every address written out in the text, in order, as a search of the whole text finds them. A
// match holds one "@" and neither a blank nor another "@" before it, so each search begins at the
// blank or "@" before the next "@": the words between two addresses are not tried one letter at a
// time, and the first match from there is the one the whole search would find next.
QList<Regex::RegexSpan> writtenAddresses(const QString& text, const CompiledRegex& address) {
  QList<Regex::RegexSpan> found;
  const icu::UnicodeString input = icutext::view(text);
  const Regex::ScopedMatcher matcher(address, input);
  if (!matcher) return found;
  const auto endsSearch = [](QChar c) {
    return c == QLatin1Char('@') || c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
  };
  UErrorCode status = U_ZERO_ERROR;
  qsizetype from = 0;
  for (qsizetype at = text.indexOf(QLatin1Char('@')); at >= 0; at = text.indexOf(QLatin1Char('@'), std::max(from, at + 1))) {
    if (at < from) continue;
    qsizetype start = at;
    while (start > from && !endsSearch(text[start - 1])) --start;
    if (!matcher->find(static_cast<int64_t>(start), status) || U_FAILURE(status)) break;
    const qsizetype matchStart = matcher->start(status);
    const qsizetype matchEnd = matcher->end(status);
    if (U_FAILURE(status) || matchEnd <= matchStart) break;
    found.append({matchStart, matchEnd});
    from = matchEnd;
  }
  return found;
}

QString protectWrittenAddresses(const QString& text) {
  if (!text.contains(QLatin1Char('@'))) return text;
  const CompiledRegex address =
      RegexCache::expression(QStringLiteral("(?i)[a-z0-9._%+\\-]+@[a-z0-9-]+(?:\\.[a-z0-9-]+)+"));
  if (!address) return text;
  const QList<Regex::RegexSpan> found = writtenAddresses(text, address);
  if (found.isEmpty()) return text;
  QString result;
  qsizetype copied = 0;
  for (const Regex::RegexSpan& match : found) {
    result.append(QStringView(text).mid(copied, match.start - copied));
    for (qsizetype i = match.start; i < match.end; ++i) {
      result += text[i];
      result += escapeSpacer;
    }
    copied = match.end;
  }
  result.append(QStringView(text).mid(copied));
  return result;
}

// Whether the text before `end`, without the blanks and tabs around it, ends in a request for a
// mark («add»): `request` is tried only when the last word could be one, on the text up to it.
bool requestedBefore(const QString& text, qsizetype end, const CompiledRegex& request) {
  qsizetype last = end;
  while (last > 0 && QChar::isSpace(text[last - 1].unicode())) --last;
  static const QStringList verbs{"add", "insert", "type", "write", "put"};
  const QStringView lastWord = QStringView(text).left(last);
  if (std::none_of(verbs.begin(), verbs.end(), [&](const QString& verb) { return lastWord.endsWith(verb, Qt::CaseInsensitive); })) {
    return false;
  }
  return Regex::containsMatch(request, text::trimmedOfPlainSpacesAndTabs(text.left(end)));
}

// Whether the text from `start` on, without the blanks and tabs around it, holds only sentence
// marks: `onlyTerminators` is tried only when it begins with one or with a line break.
bool onlyTerminatorsAfter(const QString& text, qsizetype start, const CompiledRegex& onlyTerminators) {
  qsizetype first = start;
  while (first < text.size() && (text[first] == QLatin1Char(' ') || text[first] == QLatin1Char('\t'))) ++first;
  if (first < text.size() && !QStringLiteral(".!?\n\v\f\r\u0085\u2028\u2029").contains(text[first])) return false;
  return Regex::containsMatch(onlyTerminators, text::trimmedOfPlainSpacesAndTabs(text.mid(start)));
}

bool isAsciiWordCharacter(QChar c) {
  const char16_t unit = c.unicode();
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
         unit == u'_';
}

// Where a match of a pattern that finds a word and then, after white space, a command word
// («the comma») may begin: the start of the word before each place a command word stands
// after white space, in order. Only for a text of ASCII characters (and spacers, which match
// nothing): a character beyond them may be matched caselessly by another letter («ſ» for «s»), so
// such a text is searched whole (nothing answered). `folded` is the text's folding: in a text of
// such characters the lower-case command words stand where they stand in it, found by a plain
// search rather than a caseless one.
std::optional<std::vector<int32_t>> wordStartsBeforeCommandWords(const QString& text, const casefolding::FoldedText& folded,
                                                                 const std::array<const char*, 7>& words) {
  if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80 && c != escapeSpacer.front(); })) {
    return std::nullopt;
  }
  const QString& lower = folded.folded();
  std::vector<int32_t> places;
  for (const char* word : words) {
    if (word == nullptr) continue;
    const QLatin1String commandWord(word);
    for (qsizetype at = lower.indexOf(commandWord); at >= 0; at = lower.indexOf(commandWord, at + 1)) {
      qsizetype wordEnd = at;
      while (wordEnd > 0 && text[wordEnd - 1].isSpace()) --wordEnd;
      if (wordEnd == at) continue;
      qsizetype wordStart = wordEnd;
      while (wordStart > 0 && isAsciiWordCharacter(text[wordStart - 1])) --wordStart;
      if (wordStart < wordEnd) places.push_back(static_cast<int32_t>(wordStart));
    }
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

// «the comma is wrong», «dot products», «period of time»: a command word used as a noun keeps its
// word, except where the speaker asks for the mark at the very end («add a comma»).
QString protectLiteralPunctuation(const QString& text) {
  // Each pattern with the command words one of which its every match holds: a text without any
  // of them is not searched. The patterns that begin with the word before a command word are
  // tried only where such a word stands.
  struct LiteralPattern {
    const char* source;
    std::array<const char*, 7> words;
    bool beginsBeforeCommandWord;
  };
  static const LiteralPattern patterns[] = {
      {"(?i)\\b(?:a|an|the|this|that|another|each|every|my|your)\\s+(dot|colon|semicolon|period|comma|hyphen|underscore)\\b",
       {"dot", "colon", "semicolon", "period", "comma", "hyphen", "underscore"}, true},
      {"(?i)\\b(?:word|term|symbol|character|called|named|literally)\\s+(dot|colon|semicolon|period|comma|hyphen|underscore)\\b",
       {"dot", "colon", "semicolon", "period", "comma", "hyphen", "underscore"}, true},
      {"(?i)\\b(dot)\\s+(?:products?|matrix|plots?|notation|files?)\\b", {"dot"}, false},
      {"(?i)\\b(?:polka|on the|connect the|join the)\\s+(dot)\\b", {"dot"}, false},
      {"(?i)\\b(colon)\\s+(?:cancer|polyps?|surgery|screening|inflammation)\\b", {"colon"}, false},
      {"(?i)\\b(?:ascending|descending|sigmoid|transverse)\\s+(colon)\\b", {"colon"}, false},
      {"(?i)\\b(period)\\s+(?:of|dramas?|pieces?|pain|pains)\\b", {"period"}, false},
  };
  const CompiledRegex request = RegexCache::expression(QStringLiteral("(?i)\\b(?:add|insert|type|write|put)\\s*$"));
  const CompiledRegex onlyTerminators = RegexCache::expression(QStringLiteral("^[.!?]*$"));

  QString result = text;
  std::optional<casefolding::FoldedText> folded;
  for (const auto& [source, words, beginsBeforeCommandWord] : patterns) {
    if (!folded) folded.emplace(result);
    const bool mayMatch = std::any_of(words.begin(), words.end(), [&](const char* word) {
      return word != nullptr && folded->mayContain(QString::fromLatin1(word));
    });
    if (!mayMatch) continue;
    const CompiledRegex expression = RegexCache::expression(QString::fromLatin1(source));
    if (!expression) continue;
    const std::optional<std::vector<int32_t>> places =
        beginsBeforeCommandWord ? wordStartsBeforeCommandWords(result, *folded, words) : std::nullopt;
    const QList<Regex::RegexMatch> found =
        places ? Regex::allMatchesAt(expression, result, *places) : Regex::allMatches(expression, result);
    if (found.isEmpty()) continue;
    // The checks read the text before and after each word as the pass found it: a protected word
    // further on is no terminator either way. The text is then rebuilt once.
    QString rebuilt;
    qsizetype copied = 0;
    for (const Regex::RegexMatch& match : found) {
      const Regex::RegexSpan word = match.groups.value(0);
      if (!word.present()) continue;
      if (requestedBefore(result, match.whole.start, request) && onlyTerminatorsAfter(result, word.end, onlyTerminators)) {
        continue;
      }
      rebuilt.append(QStringView(result).mid(copied, word.start - copied));
      rebuilt.append(withSpacerAfterFirstCharacter(result.mid(word.start, word.end - word.start)));
      copied = word.end;
    }
    if (copied == 0) continue;
    rebuilt.append(QStringView(result).mid(copied));
    result = rebuilt;
    folded.reset();
  }
  return result;
}

QString capitalizedWord(const QString& word) {
  return graphemes::capitalizingFirst(word.toLower());
}

}  // namespace

QString protectEscapedPhrases(const QString& text) {
  if (!text.contains(QLatin1String("literally"), Qt::CaseInsensitive)) return text;
  QString result = text;
  const std::shared_ptr<const OrderedCommands> english = orderedCommands(QStringLiteral("en"));
  for (const PhraseCommand& pair : english->phrases) {
    const CompiledRegex expression = RegexCache::expression(QStringLiteral("(?i)(?<![\\p{L}\\p{N}])literally[ \\t]+(") +
                                                      Regex::escapedPattern(pair.phrase) + QStringLiteral(")"));
    if (!expression) continue;
    const QList<Regex::RegexMatch> found = Regex::allMatches(expression, result);
    if (found.isEmpty()) continue;
    QString rebuilt;
    qsizetype copied = 0;
    for (const Regex::RegexMatch& match : found) {
      const Regex::RegexSpan phrase = match.groups.value(0);
      rebuilt += result.mid(copied, match.whole.start - copied);
      rebuilt += withSpacerAfterFirstCharacter(result.mid(phrase.start, phrase.end - phrase.start));
      copied = match.whole.end;
    }
    rebuilt += result.mid(copied);
    result = rebuilt;
  }
  return result;
}

std::int64_t applySpans(QString& text) {
  std::int64_t count = 0;
  // Each span command is a phrase most dictations never say: its pattern runs only over a text
  // that may hold its words (read again after a span changed the text).
  casefolding::FoldedText folded(text);

  if (const CompiledRegex noSpace = folded.mayContain(u"no space")
                                        ? RegexCache::expression(QStringLiteral("(?i)(?<=\\S)[ \\t]+no space[ \\t]+(?=\\S)"))
                                        : nullptr) {
    const QString joined = Regex::replacingMatches(noSpace, text, QString());
    if (joined != text) {
      text = joined;
      folded = casefolding::FoldedText(text);
      ++count;
    }
  }

  if (const CompiledRegex allCaps =
          folded.mayContain(u"all caps on")
              ? RegexCache::expression(QStringLiteral("(?is)\\ball caps on\\b\\s*(.*?)\\s*\\ball caps off\\b"))
              : nullptr) {
    const QList<Regex::RegexMatch> found = Regex::allMatches(allCaps, text);
    QString rebuilt;
    qsizetype copied = 0;
    for (const Regex::RegexMatch& match : found) {
      const Regex::RegexSpan inner = match.groups.value(0);
      rebuilt += text.mid(copied, match.whole.start - copied);
      if (inner.present()) rebuilt += text.mid(inner.start, inner.end - inner.start).toUpper();
      copied = match.whole.end;
    }
    if (!found.isEmpty()) {
      rebuilt += text.mid(copied);
      text = rebuilt;
      folded = casefolding::FoldedText(text);
      count += found.size();
    }
  }

  if (const CompiledRegex wordCase =
          folded.mayContain(u"camel case") || folded.mayContain(u"snake case")
              ? RegexCache::expression(QStringLiteral("(?i)\\b(camel case|snake case)\\b[ \\t]+([^\\n]+)"))
              : nullptr) {
    const QList<Regex::RegexMatch> found = Regex::allMatches(wordCase, text);
    QString rebuilt;
    qsizetype copied = 0;
    for (const Regex::RegexMatch& match : found) {
      const Regex::RegexSpan style = match.groups.value(0);
      const Regex::RegexSpan rest = match.groups.value(1);
      rebuilt += text.mid(copied, match.whole.start - copied);
      copied = match.whole.end;
      const QStringList spoken = EnglishCleanupRules::splitWords(text.mid(rest.start, rest.end - rest.start));
      if (spoken.isEmpty()) {
        rebuilt += text.mid(match.whole.start, match.whole.end - match.whole.start);
        continue;
      }
      if (text.mid(style.start, 5).compare(QLatin1String("camel"), Qt::CaseInsensitive) == 0) {
        QString camel = spoken.front().toLower();
        for (qsizetype i = 1; i < spoken.size(); ++i) camel += capitalizedWord(spoken[i]);
        rebuilt += camel;
      } else {
        QStringList lower;
        for (const QString& word : spoken) lower.append(word.toLower());
        rebuilt += lower.join(QLatin1Char('_'));
      }
      ++count;
    }
    if (!found.isEmpty()) {
      rebuilt += text.mid(copied);
      text = rebuilt;
    }
  }
  return count;
}

QList<std::pair<QString, QString>> emojiPhrases(const QString& languageCode) {
  QList<std::pair<QString, QString>> pairs;
  for (const LocalVoiceCommand& command : LocalVoiceCommandCatalog::commands(languageCode)) {
    if (command.category != LocalVoiceCommandCategory::emoji) continue;
    for (const QString& phrase : command.phrases) pairs.append({phrase, command.replacement});
  }
  return pairs;
}

InstantRefineResult apply(const QString& input, const QString& languageCode, bool isEnabled) {
  if (!isEnabled || input.isEmpty()) return {input, 0, false};

  QString text = protectEscapedPhrases(input);
  // The input's own characters of these kinds are not the pass's marks.
  for (const QChar mark : {markAfterPause, breakStart, breakEnd}) text.remove(mark);
  if (languageCode.startsWith(QLatin1String("en"))) text = SpokenEmailAddresses::apply(text);
  text = protectLiteralPunctuation(protectWrittenAddresses(text));

  std::int64_t total = 0;
  const std::shared_ptr<const OrderedCommands> commands = orderedCommands(languageCode);
  FoldedText folded(text);
  for (const PhraseCommand& pair : commands->phrases) {
    const std::int64_t replaced = replacePhrase(pair, folded, text);
    if (replaced == 0) continue;
    total += replaced;
    folded = FoldedText(text);
  }

  // The joins and the marks these clean-ups look for are in few texts; a text without them is
  // left as it is. The blanks around a join, a mark or a line break are dropped in one walk each
  // rather than by a pattern that would be tried at every blank of the text.
  if (text.contains(leftJoin)) text = withoutBlanksAround(text, [](QChar c) { return c == leftJoin; }, {});
  if (text.contains(rightJoin)) text = withoutBlanksAround(text, {}, [](QChar c) { return c == rightJoin; });
  text.remove(leftJoin);
  text.remove(rightJoin);
  // Each mark stays until all three rules ran, so that none of them takes a mark a command wrote.
  if (text.contains(markAfterPause)) {
    // Not a mark a command wrote, nor the last of a run («...»); a full stop gives way only to a
    // spoken sentence end, so that an abbreviation keeps its own before a spoken comma («e.g.,»).
    text = replacingAll(text, QStringLiteral("(?<![\\x{E002}.])[,，،][ \\t]*(?=\\x{E002})"), QString());
    text = replacingAll(text, QStringLiteral("(?<![\\x{E002}.])[.。][ \\t]*(?=\\x{E002}[.!?…。？！؟])"), QString());
  }
  if (text.contains(breakStart)) {
    // A mark the speaker asked for right before a line break is the one they wanted there: the
    // recogniser's sentence end said after the break, moved before it, gives way to it
    // («okay comma new paragraph. next»), rather than following it («okay,.»).
    text = replacingAll(text, QStringLiteral("(?<=\\x{E002}[,，،:;：；])([ \\t]*)\\x{E003}[.!?。？！]"), QStringLiteral("$1"));
    // A sentence end moved before a line break ends the sentence there: the recogniser's comma for
    // the pause before the break gives way to it («Okay, new paragraph. Let's»).
    text = replacingAll(text, QStringLiteral("(?<![\\x{E002}.])[,，،][ \\t]*(?=\\x{E003}[.!?。？！])"), QString());
    text = replacingAll(text, QStringLiteral("([.!?。？！])[ \\t]*\\x{E003}[.!?。？！]"), QStringLiteral("$1"));
    text = replacingAll(text, QStringLiteral("\\x{E004}[ \\t]*[,，،]"), QString());
  }
  for (const QChar mark : {markAfterPause, breakStart, breakEnd}) text.remove(mark);

  total += applySpans(text);
  text.remove(escapeSpacer);

  if (blankBeforeMark(text)) text = withoutBlanksAround(text, isPulledMark, {});
  if (text.contains(QLatin1Char('%'))) text = replacingAll(text, QStringLiteral("(\\d)[ \\t]+%"), QStringLiteral("$1%"));
  if (text.contains(QLatin1Char('$')) || text.contains(QChar(0x20AC)) || text.contains(QChar(0x00A3))) {
    text = replacingAll(text, QStringLiteral("([$€£])[ \\t]+(\\d)"), QStringLiteral("$1$2"));
  }
  if (text.contains(QLatin1Char('\n'))) {
    const auto isLineFeed = [](QChar c) { return c == QLatin1Char('\n'); };
    text = withoutBlanksAround(text, isLineFeed, isLineFeed);
    if (text.contains(QLatin1String("\n\n\n"))) text = replacingAll(text, QStringLiteral("\\n{3,}"), QStringLiteral("\n\n"));
  }
  return {text.trimmed(), total, false};
}

}  // namespace pellumar::LocalVoiceCommandEngine
