#include "pellumar/core/base/RegexCache.h"

#include "base/IcuText.h"

#include <QHash>

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace pellumar {

namespace {

struct Key {
  QString pattern;
  uint32_t options = 0;
  bool operator==(const Key& other) const { return options == other.options && pattern == other.pattern; }
};

struct KeyHash {
  size_t operator()(const Key& key) const {
    size_t seed = qHash(key.pattern);
    return seed ^ (std::hash<uint32_t>{}(key.options) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
  }
};

struct Cache {
  std::mutex lock;
  std::unordered_map<Key, CompiledRegex, KeyHash> entries;
};

Cache& cache() {
  // Built once, on first use, and kept for the whole process (never destroyed, so passes that run
  // during static destruction still find it).
  static Cache* instance = new Cache;
  return *instance;
}

// The answers a thread was given last, each in the slot of where its pattern's characters lie.
// The rule passes ask for the same patterns hundreds of times per transcript, several of them
// thousands of characters long: hashing such a pattern for the shared table costs more than many
// a search it then runs, while comparing it with a kept copy is one pass over memory. A slot keeps
// its own copy of the pattern (a copy of its own where the caller's characters are not counted
// references, as a literal's are) and is taken only when that copy equals the pattern asked for.
struct RecentAnswer {
  QString pattern;
  uint32_t options = 0;
  CompiledRegex compiled;
};

// Set once the thread's recent answers are destroyed (a pass run from a static destructor then
// asks the shared table); a trivially destructible flag stays readable after that.
thread_local bool recentAnswersGone = false;

struct RecentAnswers {
  std::array<RecentAnswer, 64> answers;
  ~RecentAnswers() { recentAnswersGone = true; }

  RecentAnswer& slotFor(const QString& pattern, uint32_t options) {
    const auto where = reinterpret_cast<std::uintptr_t>(pattern.constData());
    const std::size_t spread = (where >> 4) ^ (where >> 10) ^ static_cast<std::size_t>(pattern.size()) ^ options;
    const std::size_t index = spread % answers.size();
    return answers[index];
  }
};

thread_local RecentAnswers recentAnswers;

QString keptCopy(const QString& pattern) {
  // Characters without a counted reference (a literal's, or raw data) are copied: only a
  // reference keeps them from being freed or changed while the slot holds them.
  return pattern.data_ptr().isMutable() ? pattern : QString(pattern.constData(), pattern.size());
}

CompiledRegex sharedExpression(const QString& pattern, uint32_t options);

}  // namespace

namespace RegexCache {

CompiledRegex expression(const QString& pattern, uint32_t options) {
  if (recentAnswersGone) return sharedExpression(pattern, options);
  RecentAnswer& recent = recentAnswers.slotFor(pattern, options);
  if (recent.compiled && recent.options == options && recent.pattern == pattern) return recent.compiled;
  CompiledRegex compiled = sharedExpression(pattern, options);
  if (compiled) recent = {keptCopy(pattern), options, compiled};
  return compiled;
}

}  // namespace RegexCache

namespace {

CompiledRegex sharedExpression(const QString& pattern, uint32_t options) {
  Cache& shared = cache();
  Key key{pattern, options};
  {
    std::lock_guard guard(shared.lock);
    if (auto found = shared.entries.find(key); found != shared.entries.end()) return found->second;
  }
  // Compiled without the lock so that a slow pattern never holds up other threads' lookups; two
  // threads that race on the same new pattern both get a working expression.
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(icutext::toIcu(pattern), options, parseError, status));
  if (U_FAILURE(status) || !compiled) return nullptr;
  CompiledRegex result(compiled.release());
  std::lock_guard guard(shared.lock);
  // The kept key owns its characters: raw characters may be changed or freed after this call.
  shared.entries[Key{keptCopy(pattern), options}] = result;
  return result;
}

}  // namespace

namespace Regex {

namespace {

struct ThreadMatcher {
  CompiledRegex pattern;  // keeps the pattern alive for as long as its matcher
  std::unique_ptr<icu::RegexMatcher> matcher;
  bool busy = false;
};

// Set once the thread's matchers are destroyed (a search run from a static destructor then builds
// its own); a trivially destructible flag stays readable after that.
thread_local bool threadMatchersGone = false;

struct ThreadMatchers {
  std::unordered_map<const icu::RegexPattern*, ThreadMatcher> byPattern;
  ~ThreadMatchers() { threadMatchersGone = true; }
};

thread_local ThreadMatchers threadMatchers;

const icu::UnicodeString& noInput() {
  static const icu::UnicodeString* empty = new icu::UnicodeString;
  return *empty;
}

}  // namespace

ScopedMatcher::ScopedMatcher(const CompiledRegex& regex, const icu::UnicodeString& input) {
  if (!regex) return;
  UErrorCode status = U_ZERO_ERROR;
  if (!threadMatchersGone) {
    ThreadMatcher& slot = threadMatchers.byPattern[regex.get()];
    if (!slot.busy) {
      if (!slot.matcher) {
        slot.pattern = regex;
        slot.matcher.reset(regex->matcher(input, status));
        if (U_FAILURE(status)) slot.matcher.reset();
      } else {
        slot.matcher->reset(input);
      }
      if (!slot.matcher) return;
      slot.busy = true;
      busy_ = &slot.busy;
      matcher_ = slot.matcher.get();
      return;
    }
  }
  own_.reset(regex->matcher(input, status));
  if (U_FAILURE(status)) own_.reset();
  matcher_ = own_.get();
}

ScopedMatcher::~ScopedMatcher() {
  if (!busy_) return;
  // Leaves no reference to the caller's text behind in the kept matcher.
  matcher_->reset(noInput());
  *busy_ = false;
}

QString replacingMatches(const CompiledRegex& regex, const QString& text, const QString& replacementTemplate) {
  if (!regex) return text;
  const icu::UnicodeString input = icutext::view(text);
  UErrorCode status = U_ZERO_ERROR;
  const ScopedMatcher matcher(regex, input);
  if (!matcher) return text;
  // ICU finds each match on the untouched input and appends the replaced pieces to a fresh
  // buffer, so lookbehinds see the original text, as if all matches were found up front.
  icu::UnicodeString output = matcher->replaceAll(icutext::view(replacementTemplate), status);
  if (U_FAILURE(status)) return text;
  return icutext::fromIcu(output);
}

bool containsMatch(const CompiledRegex& regex, const QString& text) {
  if (!regex) return false;
  const icu::UnicodeString input = icutext::view(text);
  UErrorCode status = U_ZERO_ERROR;
  const ScopedMatcher matcher(regex, input);
  if (!matcher) return false;
  const bool found = matcher->find(status);
  return U_SUCCESS(status) && found;
}

QList<RegexMatch> allMatches(const CompiledRegex& regex, const QString& text) {
  QList<RegexMatch> matches;
  if (!regex) return matches;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString input = icutext::view(text);
  const ScopedMatcher matcher(regex, input);
  if (!matcher) return matches;
  while (matcher->find(status) && U_SUCCESS(status)) {
    RegexMatch match;
    match.whole = {matcher->start(status), matcher->end(status)};
    for (int32_t group = 1; group <= matcher->groupCount(); ++group) {
      match.groups.append({matcher->start(group, status), matcher->end(group, status)});
    }
    if (U_SUCCESS(status)) matches.append(match);
  }
  return matches;
}

QList<RegexMatch> allMatchesAt(const CompiledRegex& regex, const QString& text, const std::vector<int32_t>& places) {
  QList<RegexMatch> matches;
  if (!regex || places.empty()) return matches;
  const icu::UnicodeString input = icutext::view(text);
  const ScopedMatcher matcher(regex, input);
  if (!matcher) return matches;
  int32_t from = 0;
  for (const int32_t place : places) {
    if (place < from || place > text.size()) continue;
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->lookingAt(place, status) || U_FAILURE(status)) continue;
    RegexMatch match;
    match.whole = {matcher->start(status), matcher->end(status)};
    for (int32_t group = 1; group <= matcher->groupCount(); ++group) {
      match.groups.append({matcher->start(group, status), matcher->end(group, status)});
    }
    if (U_FAILURE(status)) break;
    matches.append(match);
    // An empty match leaves the search one place further on, as a search of the whole text goes.
    from = match.whole.end > place ? static_cast<int32_t>(match.whole.end) : place + 1;
  }
  return matches;
}

bool matchesWhole(const CompiledRegex& regex, const QString& text) {
  if (!regex) return false;
  const icu::UnicodeString input = icutext::view(text);
  UErrorCode status = U_ZERO_ERROR;
  const ScopedMatcher matcher(regex, input);
  if (!matcher) return false;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

QString escapedPattern(const QString& text) {
  static const QString special = QStringLiteral("\\^$.|?*+()[]{}/");
  QString escaped;
  escaped.reserve(text.size() * 2);
  for (const QChar c : text) {
    if (special.contains(c)) escaped += QLatin1Char('\\');
    escaped += c;
  }
  return escaped;
}

QString literalReplacement(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('$') || c == QLatin1Char('\\')) escaped += QLatin1Char('\\');
    escaped += c;
  }
  return escaped;
}

}  // namespace Regex

}  // namespace pellumar
