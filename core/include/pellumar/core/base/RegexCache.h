#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include <unicode/regex.h>

namespace pellumar {

// A compiled ICU pattern, immutable once built: any number of threads may create matchers from it.
using CompiledRegex = std::shared_ptr<const icu::RegexPattern>;

// Compiles each distinct (pattern, options) pair once per process and hands the same compiled
// pattern to every later caller, from any thread. Rule passes build their patterns from word
// lists on every call, so the cache is what keeps them from recompiling on each transcript.
// There is no eviction: the set of patterns is fixed by the program's word lists.
namespace RegexCache {

// `options` are ICU URegexpFlag bits (UREGEX_CASE_INSENSITIVE, ...); most callers pass none and
// write "(?i)" into the pattern instead. Answers nothing when the pattern does not compile; a
// caller then skips its rule and leaves the text unchanged. Failures are not remembered.
CompiledRegex expression(const QString& pattern, uint32_t options = 0);

}  // namespace RegexCache

// Matching helpers over QString (UTF-16, so positions are the same offsets callers compute).
namespace Regex {

// A matcher of `regex` set on `input` for the length of one search. Building an ICU matcher (its
// backtracking stack and capture frames) costs more than most searches of a dictation, and the
// rule passes run hundreds of searches per transcript, so each thread keeps one matcher per
// pattern and sets it on the new input. A search that starts while the same pattern's matcher is
// already in use on this thread (a rewrite that searches again from its callback) gets a matcher
// of its own. `input` must outlive this object; `get()` is null for a null regex or a failure.
// The matcher is shared with later searches: use it as built (no region bounds or limits set).
class ScopedMatcher {
 public:
  ScopedMatcher(const CompiledRegex& regex, const icu::UnicodeString& input);
  ~ScopedMatcher();
  ScopedMatcher(const ScopedMatcher&) = delete;
  ScopedMatcher& operator=(const ScopedMatcher&) = delete;

  icu::RegexMatcher* get() const { return matcher_; }
  icu::RegexMatcher* operator->() const { return matcher_; }
  explicit operator bool() const { return matcher_ != nullptr; }

 private:
  icu::RegexMatcher* matcher_ = nullptr;
  std::unique_ptr<icu::RegexMatcher> own_;  // set when the thread's matcher was busy or gone
  bool* busy_ = nullptr;                    // the thread's in-use mark, cleared on release
};

// Every match found on the original text first, then each replaced by `replacementTemplate`
// ("$1" for the first group). The text comes back unchanged when `regex` is null.
QString replacingMatches(const CompiledRegex& regex, const QString& text, const QString& replacementTemplate);

// Whether the pattern finds a match anywhere in the text (false for a null regex).
bool containsMatch(const CompiledRegex& regex, const QString& text);

// Whether the pattern matches the whole text (false for a null regex).
bool matchesWhole(const CompiledRegex& regex, const QString& text);

// Where a match or one of its groups lies in the text, in UTF-16 units; a group that took no
// part in the match has a start of -1.
struct RegexSpan {
  qsizetype start = -1;
  qsizetype end = -1;
  bool present() const { return start >= 0; }
};

struct RegexMatch {
  RegexSpan whole;
  QList<RegexSpan> groups;  // index 0 is group 1
};

// Every match of the pattern in the text, in order, with its groups (none for a null regex).
QList<RegexMatch> allMatches(const CompiledRegex& regex, const QString& text);

// What `allMatches` finds, for a pattern whose every match begins at one of `places` (ascending
// UTF-16 offsets): each place is tried as the search of the whole text tries it (its look-behinds
// reading the text before it), and a place inside the last match is passed over, as the search
// goes on from the match's end. A search reads every position; this reads only the places.
QList<RegexMatch> allMatchesAt(const CompiledRegex& regex, const QString& text, const std::vector<int32_t>& places);

// `text` with every character that has a meaning in a pattern escaped, so that it matches literally.
QString escapedPattern(const QString& text);

// `text` as a replacement template that writes it as it is: "$" and "\" stand for themselves.
QString literalReplacement(const QString& text);

}  // namespace Regex

}  // namespace pellumar
