/*
 * Recognises a leading «verbatim» in any letter case and returns the text after it and the
 * punctuation that follows.
 */
#include "pellumar/core/text/formatting/VerbatimEscape.h"

#include "pellumar/core/base/RegexCache.h"

namespace pellumar::VerbatimEscape {

std::optional<QString> stripped(const QString& text) {
  const CompiledRegex opening = RegexCache::expression(QStringLiteral("^\\s*verbatim\\b[\\s,.:;!-]*"), UREGEX_CASE_INSENSITIVE);
  const QList<Regex::RegexMatch> matches = Regex::allMatches(opening, text);
  if (matches.isEmpty() || matches.first().whole.start != 0) return std::nullopt;
  QString rest = text.mid(matches.first().whole.end);
  // The word alone is no escape: «Verbatim.» leaves nothing to return, so it yields no value.
  if (rest.trimmed().isEmpty()) return std::nullopt;
  return rest;
}

}  // namespace pellumar::VerbatimEscape
