#include "pellumar/core/text/SpokenEmailAddresses.h"

#include "base/IcuText.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace pellumar::SpokenEmailAddresses {

namespace {

struct Span {
  qsizetype start;
  qsizetype end;
  QString address;
};

struct Match {
  qsizetype start;
  qsizetype end;
  QString group1;
};

const QHash<QString, QString>& symbols() {
  static const QHash<QString, QString> table{{"dot", "."},   {"underscore", "_"}, {"dash", "-"}, {"hyphen", "-"},
                                             {"plus", "+"},  {".", "."},          {"_", "_"},    {"-", "-"},
                                             {"+", "+"}};
  return table;
}

const QStringList& frameWords() {
  static const QStringList words{"email", "e-mail", "mail", "address", "contact", "reach", "cc", "to", "at", "is"};
  return words;
}

std::vector<Match> findAll(const QString& text, const QString& pattern, bool anchoredOnce = false) {
  std::vector<Match> found;
  const auto compiled = RegexCache::expression(pattern);
  if (!compiled) return found;
  const icu::UnicodeString input = icutext::view(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
  if (U_FAILURE(status)) return found;
  while (matcher->find(status) && U_SUCCESS(status)) {
    Match m{matcher->start(status), matcher->end(status), QString()};
    if (matcher->groupCount() >= 1 && matcher->start(1, status) >= 0) {
      m.group1 = text.mid(matcher->start(1, status), matcher->end(1, status) - matcher->start(1, status));
    }
    if (U_FAILURE(status)) break;
    found.push_back(m);
    if (anchoredOnce) break;
  }
  return found;
}

constexpr qsizetype spokenAddressWindow = 1024;

bool matches(const QString& text, const QString& pattern) { return !findAll(text, pattern, true).empty(); }

// "example dot com" → "example.com"
QString compactDomain(const QString& spoken) {
  QString domain = spoken.toLower();
  domain = WrittenForms::replace(domain, QStringLiteral("\\s+dot\\s+"), QStringLiteral("."));
  domain = WrittenForms::replace(domain, QStringLiteral("\\s+dash\\s+"), QStringLiteral("-"));
  domain = WrittenForms::replace(domain, QStringLiteral("\\s+hyphen\\s+"), QStringLiteral("-"));
  return WrittenForms::replace(domain, QStringLiteral("\\s"), QString());
}

bool plausibleDomain(const QString& domain) {
  const QStringList labels = domain.split(QLatin1Char('.'));
  if (labels.size() < 2 || domain.toUtf8().size() > 253) return false;
  for (const QString& label : labels) {
    if (label.isEmpty() || label.toUtf8().size() >= 64 || label.startsWith(QLatin1Char('-')) ||
        label.endsWith(QLatin1Char('-'))) {
      return false;
    }
  }
  const QString& top = labels.back();
  if (top.size() < 2 || top.size() > 63) return false;
  for (const QChar c : top) {
    if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z'))) return false;
  }
  return true;
}

}  // namespace

QString apply(const QString& text) {
  if (!text.contains(QLatin1Char('@')) && !matches(text, QStringLiteral("(?i)\\bat\\b"))) return text;

  static const QString domainPattern = QStringLiteral(
      "(?i)^[ \\t]*([a-z0-9]+(?:-[a-z0-9]+)*(?:[ \\t]+(?:dash|hyphen)[ \\t]+[a-z0-9]+(?:-[a-z0-9]+)*)*(?:(?:\\.(?=[a-z0-"
      "9])|[ \\t]+\\.[ \\t]+|[ \\t]+dot[ \\t]+)[a-z0-9]+(?:-[a-z0-9]+)*(?:[ \\t]+(?:dash|hyphen)[ \\t]+[a-z0-9]+(?:-[a-z0-"
      "9]+)*)*)+)");
  static const QString localWord = QStringLiteral("^[a-z0-9][a-z0-9._%+\\-]*$");
  static const QString cue = QStringLiteral(
      "(?i)\\b(?:email(?:\\s+address)?|e-mail(?:\\s+address)?|mail|address|contact|reach|write\\s+to|send\\s+it\\s+to|cc)"
      "(?:\\s+is)?(?:\\s+me\\s+at)?\\s*$");

  std::vector<Span> spans;
  qsizetype cursor = 0;
  for (const Match& at : findAll(text, QStringLiteral("(?i)\\bat(?:\\s+sign)?\\b|@"))) {
    if (at.start < cursor) continue;
    // Every at looks at a bounded window on each side (an address is at most 254 bytes, its
    // spoken name part a few hundred characters), so a long text with many ats stays linear.
    const QString after = text.mid(at.end, spokenAddressWindow);
    const std::vector<Match> domainMatch = findAll(after, domainPattern, true);
    if (domainMatch.empty()) continue;
    const qsizetype domainEnd = at.end + domainMatch.front().end;
    if (matches(text.mid(domainEnd, spokenAddressWindow), QStringLiteral("(?i)^(?:[a-z0-9_@-]|\\.+[a-z0-9])"))) {
      continue;
    }
    const QString domain = compactDomain(domainMatch.front().group1);
    if (!plausibleDomain(domain)) continue;

    // Words of the at's own line, right to left, make the name part.
    const qsizetype floor = std::max<qsizetype>(0, at.start - spokenAddressWindow);
    qsizetype lineStart = at.start;
    while (lineStart > floor && text[lineStart - 1] != QLatin1Char('\n')) --lineStart;
    if (lineStart > 0 && text[lineStart - 1] != QLatin1Char('\n')) {
      // The window ends inside a long line: start it on a whole word.
      while (lineStart < at.start && !text[lineStart - 1].isSpace()) ++lineStart;
    }
    const QString before = text.mid(lineStart, at.start - lineStart);
    std::vector<Match> words = findAll(before, QStringLiteral("\\S+"));
    if (words.empty()) continue;
    const auto word = [&](qsizetype i) { return before.mid(words[i].start, words[i].end - words[i].start).toLower(); };
    qsizetype first = static_cast<qsizetype>(words.size()) - 1;
    if (!matches(word(first), localWord)) continue;
    QString name = word(first);
    while (first >= 2 && symbols().contains(word(first - 1)) && matches(word(first - 2), localWord) &&
           !frameWords().contains(word(first - 2)) && !symbols().contains(word(first - 2))) {
      name = word(first - 2) + symbols().value(word(first - 1)) + name;
      first -= 2;
    }
    if (name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")) ||
        name.toUtf8().size() > 64) {
      continue;
    }

    const bool symbolAt = text.mid(at.start, at.end - at.start).toLower() != QLatin1String("at");
    const QString lead = before.left(words[first].start);
    const bool ordinaryWord = WrittenForms::notMailboxes().count(name) > 0;
    if (ordinaryWord && !symbolAt) continue;
    const bool marked = std::any_of(name.begin(), name.end(), [](QChar c) {
      return c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('+') || c.isDigit();
    });
    if (!symbolAt && !marked && !matches(lead, cue)) continue;

    const qsizetype start = lineStart + words[first].start;
    if (start < cursor) continue;
    spans.push_back({start, domainEnd, name + QLatin1Char('@') + domain});
    cursor = domainEnd;
  }

  QString result = text;
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    result.replace(it->start, it->end - it->start, it->address);
  }
  return result;
}

}  // namespace pellumar::SpokenEmailAddresses
