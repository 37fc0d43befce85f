// Taking one repair of a stored dictation back.
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/learning/DictionaryRepair.h"

namespace pellumar::DictionaryRepair {

// Both offsets count into the searched text, the end lying one past the match, in text order. The
// lookarounds accept the phrase only where no letter, number or underscore touches it: "cat" is
// found in "Cat." but not in "cats".
std::vector<std::pair<qsizetype, qsizetype>> occurrences(const QString& phrase, const QString& text) {
  std::vector<std::pair<qsizetype, qsizetype>> found;
  if (phrase.isEmpty()) return found;
  const CompiledRegex pattern = RegexCache::expression(QStringLiteral("(?i)(?<![\\p{L}\\p{N}_])") +
                                                       Regex::escapedPattern(phrase) +
                                                       QStringLiteral("(?![\\p{L}\\p{N}_])"));
  if (!pattern) return found;
  for (const Regex::RegexMatch& match : Regex::allMatches(pattern, text)) found.emplace_back(match.whole.start, match.whole.end);
  return found;
}

std::optional<QString> keepingAsHeard(const SoundAlikeFix& fix, const QString& heard, const QString& written) {
  const auto heardAt = occurrences(fix.heard, heard);
  const auto writtenAt = occurrences(fix.written, written);
  // Equal counts are the only sign that each written spot came from a heard one; with two heard
  // and three written, nothing tells which to restore.
  if (heardAt.empty() || heardAt.size() != writtenAt.size()) return std::nullopt;
  QString restored = written;
  // Working from the back keeps the earlier offsets valid when the two phrases differ in length.
  for (auto at = writtenAt.rbegin(); at != writtenAt.rend(); ++at) restored.replace(at->first, at->second - at->first, fix.heard);
  return restored;
}

}  // namespace pellumar::DictionaryRepair
