/*
 * Finds the matches of a regular expression in a text and rebuilds the text with each match
 * rewritten. rewriteMatches holds the one loop; a callable handed to it picks the next match, by
 * searching the whole text or by trying given places. The replaceFrom functions work out those
 * places from the amount words, digits or literals of the text and go through replaceAt, which
 * searches the whole text when the places are unknown. The places must cover every position where
 * the pattern can begin, since a match that starts elsewhere is passed by.
 */
#include "base/IcuText.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"
#include "text/writtenforms/WrittenFormsTables.h"

#include <utility>
#include <vector>

namespace pellumar::WrittenForms {

namespace matching {

// The whole text, searched from the end of each match on, as a pattern search goes.
struct EveryPlace {
  bool operator()(icu::RegexMatcher& matcher, UErrorCode& status) const { return matcher.find(status); }
};

// Only the given places, in order, each tried as the search of the whole text would try it there
// (a match at a place, its look-behinds reading the text before it); a place inside the last
// match is passed over, as the search goes on from the match's end.
class GivenPlaces {
 public:
  explicit GivenPlaces(std::vector<int32_t> places) : places_(std::move(places)) {}
  // The places have to ascend: next_ moves forward only, and from_ holds the end of the last
  // match, so each place is tried at most once.
  bool operator()(icu::RegexMatcher& matcher, UErrorCode& status) {
    for (; next_ < places_.size(); ++next_) {
      const int32_t place = places_[next_];
      if (place < from_) continue;
      const bool found = matcher.lookingAt(place, status);
      if (U_FAILURE(status)) return false;
      if (!found) continue;
      ++next_;
      const int32_t end = matcher.end(status);
      // An empty match still moves on by one: a match at 4 that ends at 4 sets from_ to 5.
      from_ = end > place ? end : place + 1;
      return true;
    }
    return false;
  }

 private:
  std::vector<int32_t> places_;
  std::size_t next_ = 0;
  int32_t from_ = 0;
};

template <typename Next, typename OnMatch>
QString rewriteMatches(const QString& text, const QString& pattern, Next&& next, OnMatch&& onMatch) {
  const auto compiled = RegexCache::expression(pattern);
  // A pattern that does not compile leaves the text as it was, so a caller cannot tell it from a
  // pattern without matches.
  if (!compiled) return text;
  const icu::UnicodeString input = icutext::view(text);
  UErrorCode status = U_ZERO_ERROR;
  const Regex::ScopedMatcher matcher(compiled, input);
  if (!matcher) return text;

  QString result;
  qsizetype copied = 0;
  bool matched = false;
  const int groupCount = matcher->groupCount();
  // An ICU error ends the loop; what was rewritten until then stands, and the rest of the text is
  // copied after it.
  while (next(*matcher.get(), status) && U_SUCCESS(status)) {
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    if (U_FAILURE(status)) break;
    Groups groups;
    groups.reserve(groupCount + 1);
    for (int g = 0; g <= groupCount; ++g) {
      const int32_t groupStart = matcher->start(g, status);
      const int32_t groupEnd = matcher->end(g, status);
      // The start is -1 for a group that took no part in the match. It becomes a null string, so
      // that later groups keep their index, and the status is cleared for the reads that follow.
      if (U_FAILURE(status) || groupStart < 0) {
        status = U_ZERO_ERROR;
        groups.append(QString());
      } else {
        groups.append(text.mid(groupStart, groupEnd - groupStart));
      }
    }
    result.append(QStringView(text).mid(copied, start - copied));
    if (const std::optional<QString> replacement = onMatch(groups)) {
      result.append(*replacement);
    } else {
      // No replacement means that the rewrite declines this match, and its own text is kept.
      result.append(groups[0]);
    }
    copied = end;
    matched = true;
  }
  // Handing back the text itself keeps its character data shared, which foldedOnce and
  // amountWordStarts recognise without comparing the characters.
  if (!matched) return text;
  result.append(QStringView(text).mid(copied));
  return result;
}

}  // namespace matching

QString replace(const QString& text, const QString& pattern, const Rewrite& rewrite) {
  return matching::rewriteMatches(text, pattern, matching::EveryPlace(), rewrite);
}

QString replace(const QString& text, const QString& pattern, const QString& fixed) {
  return matching::rewriteMatches(text, pattern, matching::EveryPlace(),
                                  [&fixed](const Groups&) { return std::optional<QString>(fixed); });
}

namespace matching {

// `replace` tried only at `places`; the whole text where they could not be read.
QString replaceAt(const QString& text, const QString& pattern, std::optional<std::vector<int32_t>> places,
                  const Rewrite& rewrite) {
  // No list and an empty list differ: without a list the whole text is searched, while an empty
  // one proves that no match can begin, and the pattern is not even compiled.
  if (!places) return replace(text, pattern, rewrite);
  if (places->empty()) return text;
  return rewriteMatches(text, pattern, GivenPlaces(std::move(*places)), rewrite);
}

}  // namespace matching

QString detail::replaceAmountsBefore(const QString& text, const QString& pattern, const QString& alternation,
                                     const Rewrite& rewrite) {
  return matching::replaceAt(text, pattern, amountStartsBefore(text, alternation), rewrite);
}

QString detail::replaceFromLiterals(const QString& text, const QString& pattern, const QString& alternation,
                                    const Rewrite& rewrite) {
  return matching::replaceAt(text, pattern, literalStarts(text, alternation), rewrite);
}

QString detail::replaceFromLiteralsOrCharacters(const QString& text, const QString& pattern, const QString& alternation,
                                                bool (*beginsMatch)(QChar), const Rewrite& rewrite) {
  return matching::replaceAt(text, pattern, literalOrCharacterStarts(text, alternation, beginsMatch), rewrite);
}

QString detail::replaceFromDigitsOrAmountWords(const QString& text, const QString& pattern, const Rewrite& rewrite) {
  return matching::replaceAt(text, pattern, digitOrAmountWordStarts(text), rewrite);
}

bool contains(const QString& text, const QString& pattern) {
  const auto compiled = RegexCache::expression(pattern);
  if (!compiled) return false;
  const icu::UnicodeString input = icutext::view(text);
  UErrorCode status = U_ZERO_ERROR;
  const Regex::ScopedMatcher matcher(compiled, input);
  if (!matcher) return false;
  const bool found = matcher->find(status);
  // A search that fails counts as not found.
  return U_SUCCESS(status) && found;
}

QString detail::replaceFromAmountWords(const QString& text, const QString& pattern, const Rewrite& rewrite) {
  return matching::replaceAt(text, pattern, amountWordStarts(text), rewrite);
}

}  // namespace pellumar::WrittenForms
