#include "pellumar/core/text/SpokenEmailAddresses.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar::SpokenEmailAddresses {

namespace {

const QHash<QString, QString>& digits() {
  static const QHash<QString, QString> table{{"zero", "0"}, {"oh", "0"},   {"one", "1"},   {"two", "2"},
                                             {"three", "3"}, {"four", "4"}, {"five", "5"},  {"six", "6"},
                                             {"seven", "7"}, {"eight", "8"}, {"nine", "9"}};
  return table;
}

const QHash<QString, QString>& symbols() {
  static const QHash<QString, QString> table{{"dot", "."}, {"underscore", "_"}, {"dash", "-"}, {"hyphen", "-"},
                                             {"plus", "+"}, {".", "."},          {"_", "_"},    {"-", "-"},
                                             {"+", "+"},   {"%", "%"}};
  return table;
}

// Words that introduce or surround an address: never glued to a spoken symbol or digit run.
const QSet<QString>& frameWords() {
  static const QSet<QString> words{"email", "e-mail", "mail", "address", "contact", "reach", "cc", "to", "at", "is"};
  return words;
}

const QSet<QString>& pronouns() {
  static const QSet<QString> words{"me", "us", "you", "him", "her", "them", "it"};
  return words;
}

// Free web-mail providers whose domain alone says that «name at provider dot com» is an address.
const QSet<QString>& familiarHosts() {
  static const QSet<QString> hosts{"gmail.com",   "yahoo.com", "outlook.com", "hotmail.com",
                                   "icloud.com",  "aol.com",   "proton.me"};
  return hosts;
}

// How far past an "at" a spoken domain is looked for. An accepted address spans at most 512
// units, so a domain that would run past this window is refused either way.
constexpr qsizetype domainWindow = 1024;
constexpr qsizetype longestSpan = 512;

bool matches(const QString& pattern, const QString& text) {
  return Regex::containsMatch(RegexCache::expression(pattern), text);
}

QString domainSymbols(const QString& spoken) {
  QString domain = spoken.toLower();
  domain = WrittenForms::replace(domain, QStringLiteral("\\s+dot\\s+"), QStringLiteral("."));
  domain = WrittenForms::replace(domain, QStringLiteral("\\s+dash\\s+"), QStringLiteral("-"));
  domain = WrittenForms::replace(domain, QStringLiteral("\\s+hyphen\\s+"), QStringLiteral("-"));
  return WrittenForms::replace(domain, QStringLiteral("\\s"), QString());
}

bool plausibleDomain(const QString& domain) {
  const QStringList labels = domain.split(QLatin1Char('.'), Qt::KeepEmptyParts);
  if (labels.size() < 2 || domain.toUtf8().size() > 253) return false;
  for (const QString& label : labels) {
    if (label.isEmpty() || label.toUtf8().size() >= 64 || label.startsWith(QLatin1Char('-')) ||
        label.endsWith(QLatin1Char('-'))) {
      return false;
    }
  }
  const QString& top = labels.back();
  if (top.size() < 2 || top.size() > 63) return false;
  return std::all_of(top.begin(), top.end(), [](QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
  });
}

// The mailbox name read from the words before an at, right to left.
struct Mailbox {
  QString name;
  qsizetype firstWord = 0;
  std::optional<qsizetype> previousWord;
};

std::optional<Mailbox> walkMailbox(const QStringList& words) {
  static const QString localWord = QStringLiteral("^[a-z0-9][a-z0-9._%+\\-]*$");
  const auto isLocalWord = [&](qsizetype i) { return matches(localWord, words[i]); };
  const auto isSymbol = [&](qsizetype i) { return symbols().contains(words[i]); };
  const auto isDigit = [&](qsizetype i) { return digits().contains(words[i]); };
  const auto isFrame = [&](qsizetype i) { return frameWords().contains(words[i]); };

  const qsizetype n = words.size();
  QStringList pieces;  // right to left
  qsizetype unit = n - 1;
  if (n - 1 >= 1 && isSymbol(n - 1) && isLocalWord(n - 2) && !isFrame(n - 2)) {
    pieces.append(symbols().value(words[n - 1]));
    unit = n - 2;
  }
  Mailbox mailbox;
  for (;;) {
    qsizetype start = unit;
    if (isDigit(unit)) {
      qsizetype j = unit;
      while (j >= 0 && isDigit(j)) pieces.append(digits().value(words[j--]));
      ++j;
      if (j == 0) {
        mailbox.firstWord = 0;
        break;
      }
      if (isLocalWord(j - 1) && !isSymbol(j - 1) && !isFrame(j - 1)) {
        pieces.append(words[j - 1]);
        start = j - 1;
        if (start == 0) {
          mailbox.firstWord = 0;
          break;
        }
      } else {
        start = j;
      }
    } else {
      if (!isLocalWord(unit)) return std::nullopt;
      pieces.append(words[unit]);
      if (unit == 0) {
        mailbox.firstWord = 0;
        break;
      }
    }
    if (isSymbol(start - 1)) {
      pieces.append(symbols().value(words[start - 1]));
      if (start - 1 == 0) {
        mailbox.firstWord = 0;
        break;
      }
      if (isFrame(start - 2)) {
        mailbox.firstWord = start - 1;
        mailbox.previousWord = start - 2;
        break;
      }
      unit = start - 2;
      continue;
    }
    mailbox.firstWord = start;
    mailbox.previousWord = start - 1;
    break;
  }
  std::reverse(pieces.begin(), pieces.end());
  mailbox.name = pieces.join(QString());
  return mailbox;
}

bool plausibleMailboxName(const QString& name) {
  return !name.isEmpty() && name.toUtf8().size() <= 64 && !name.startsWith(QLatin1Char('.')) &&
         !name.endsWith(QLatin1Char('.')) && !name.contains(QLatin1String("..")) &&
         matches(QStringLiteral("^[a-z0-9._%+\\-]+$"), name);
}

struct Replacement {
  qsizetype start;
  qsizetype end;
  QString address;
};

}  // namespace

QString apply(const QString& text) {
  if (!text.contains(QLatin1Char('@')) && !matches(QStringLiteral("(?i)\\bat\\b"), text)) return text;

  const CompiledRegex atPattern = RegexCache::expression(QStringLiteral("(?i)\\bat(?:\\s+sign)?\\b|@"));
  const CompiledRegex wordPattern = RegexCache::expression(QStringLiteral("\\S+"));
  const CompiledRegex domainPattern = RegexCache::expression(QStringLiteral(
      "(?i)^[ \\t]*([a-z0-9]+(?:-[a-z0-9]+)*(?:[ \\t]+(?:dash|hyphen)[ \\t]+[a-z0-9]+(?:-[a-z0-9]+)*)*(?:(?:\\.(?=[a-z0-"
      "9])|[ \\t]+\\.[ \\t]+|[ \\t]+dot[ \\t]+)[a-z0-9]+(?:-[a-z0-9]+)*(?:[ \\t]+(?:dash|hyphen)[ \\t]+[a-z0-9]+(?:-[a-z0-"
      "9]+)*)*)+)"));
  if (!atPattern || !wordPattern || !domainPattern) return text;

  static const QString domainEnd = QStringLiteral("(?i)^(?:[a-z0-9_@-]|\\.+[a-z0-9])");
  static const QString joinPattern = QStringLiteral("(?i)^[ \\t,;]*(?:(?:and|or)[ \\t]+)?$");
  static const QString cue = QStringLiteral(
      "(?i)\\b(?:email(?:\\s+address)?|e-mail(?:\\s+address)?|mail|address|contact|reach|write\\s+to|send\\s+it\\s+to|cc)"
      "(?:\\s+is)?(?:\\s+me\\s+at)?\\s*$");
  static const QString assertion = QStringLiteral("(?i)\\b(?:email\\s+address|e-mail\\s+address|address)\\s+is\\s*$");
  static const QString framePattern = QStringLiteral("(?i)\\b(?:email|e-mail|address|contact|reach|cc)\\b");
  static const QString addressPattern = QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.-]+$");

  std::vector<Replacement> replacements;
  qsizetype cursor = 0;
  bool accepted = false;
  for (const Regex::RegexMatch& at : Regex::allMatches(atPattern, text)) {
    if (at.whole.start < cursor) continue;

    const QString after = text.mid(at.whole.end, domainWindow);
    const QList<Regex::RegexMatch> domainMatch = Regex::allMatches(domainPattern, after);
    if (domainMatch.isEmpty() || !domainMatch.front().groups.value(0).present()) continue;
    const Regex::RegexSpan spokenSpan = domainMatch.front().groups.value(0);
    const qsizetype spokenEnd = at.whole.end + spokenSpan.end;
    if (matches(domainEnd, text.mid(spokenEnd, domainWindow))) continue;
    const QString domain = domainSymbols(after.mid(spokenSpan.start, spokenSpan.end - spokenSpan.start));
    if (!plausibleDomain(domain)) continue;

    const qsizetype lineStart = at.whole.start == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at.whole.start - 1) + 1;
    const QString line = text.mid(lineStart, at.whole.start - lineStart);
    const QList<Regex::RegexMatch> wordSpans = Regex::allMatches(wordPattern, line);
    if (wordSpans.isEmpty()) continue;
    QStringList words;
    for (const Regex::RegexMatch& word : wordSpans) {
      words.append(line.mid(word.whole.start, word.whole.end - word.whole.start).toLower());
    }

    const std::optional<Mailbox> mailbox = walkMailbox(words);
    if (!mailbox || !plausibleMailboxName(mailbox->name)) continue;
    const QString& name = mailbox->name;

    const QString lead = line.left(wordSpans[mailbox->firstWord].whole.start);
    const qsizetype start = lineStart + wordSpans[mailbox->firstWord].whole.start;
    const bool joinsPrevious = accepted && start >= cursor && matches(joinPattern, text.mid(cursor, start - cursor));
    const bool framed = joinsPrevious || matches(cue, lead);
    const bool asserted = matches(assertion, lead);
    const bool symbolAt = text.mid(at.whole.start, at.whole.end - at.whole.start).toLower() != QLatin1String("at");

    if (!framed && matches(framePattern, lead)) continue;
    if (mailbox->previousWord) {
      const QString& previous = words[*mailbox->previousWord];
      if (symbols().contains(previous) || digits().contains(previous)) continue;
    }
    if (mailbox->firstWord != 0 && symbols().contains(words[mailbox->firstWord]) && !framed) continue;
    if (pronouns().contains(name) && !asserted && !symbolAt) continue;
    if (WrittenForms::notMailboxes().count(name) > 0 && !asserted && !symbolAt &&
        !(framed && (name == QLatin1String("work") || name == QLatin1String("live")))) {
      continue;
    }
    const bool marked = std::any_of(name.begin(), name.end(), [](QChar c) {
      return c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('+') || c.isDigit();
    });
    if (!marked && !asserted && !framed && !symbolAt && !familiarHosts().contains(domain)) continue;

    const QString address = name + QLatin1Char('@') + domain;
    if (spokenEnd - start > longestSpan || address.toUtf8().size() > 254 || start < cursor) continue;
    if (!matches(addressPattern, text.mid(start, spokenEnd - start))) {
      replacements.push_back({start, spokenEnd, address});
    }
    cursor = spokenEnd;
    accepted = true;
  }

  QString result = text;
  for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
    result.replace(it->start, it->end - it->start, it->address);
  }
  return result;
}

}  // namespace pellumar::SpokenEmailAddresses
