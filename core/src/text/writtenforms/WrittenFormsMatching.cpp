#include "base/IcuText.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar::WrittenForms {

namespace {

template <typename OnMatch>
QString rewriteMatches(const QString& text, const QString& pattern, OnMatch&& onMatch) {
  const auto compiled = RegexCache::expression(pattern);
  if (!compiled) return text;
  const icu::UnicodeString input = icutext::view(text);
  UErrorCode status = U_ZERO_ERROR;
  const Regex::ScopedMatcher matcher(compiled, input);
  if (!matcher) return text;

  QString result;
  qsizetype copied = 0;
  bool matched = false;
  const int groupCount = matcher->groupCount();
  while (matcher->find(status) && U_SUCCESS(status)) {
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    if (U_FAILURE(status)) break;
    Groups groups;
    groups.reserve(groupCount + 1);
    for (int g = 0; g <= groupCount; ++g) {
      const int32_t groupStart = matcher->start(g, status);
      const int32_t groupEnd = matcher->end(g, status);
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
      result.append(groups[0]);
    }
    copied = end;
    matched = true;
  }
  if (!matched) return text;
  result.append(QStringView(text).mid(copied));
  return result;
}

}  // namespace

QString replace(const QString& text, const QString& pattern, const Rewrite& rewrite) {
  return rewriteMatches(text, pattern, rewrite);
}

QString replace(const QString& text, const QString& pattern, const QString& fixed) {
  return rewriteMatches(text, pattern, [&fixed](const Groups&) { return std::optional<QString>(fixed); });
}

bool contains(const QString& text, const QString& pattern) {
  const auto compiled = RegexCache::expression(pattern);
  if (!compiled) return false;
  const icu::UnicodeString input = icutext::view(text);
  UErrorCode status = U_ZERO_ERROR;
  const Regex::ScopedMatcher matcher(compiled, input);
  if (!matcher) return false;
  const bool found = matcher->find(status);
  return U_SUCCESS(status) && found;
}

}  // namespace pellumar::WrittenForms
