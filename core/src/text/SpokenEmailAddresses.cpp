#include "pellumar/core/text/SpokenEmailAddresses.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "base/CaseFolding.h"
#include "base/TextRuns.h"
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

// Whether `pattern` can match the text between an accepted address and the next mailbox: only
// blanks, commas and semicolons, "and" or "or", and line breaks can. A gap holding anything else
// is refused at its first such character, without copying it.
bool mayJoin(const QString& text, qsizetype from, qsizetype to) {
  static const QString allowed = QStringLiteral(" \t,;andorANDOR\n\r\v\f\u0085\u2028\u2029");
  for (qsizetype i = from; i < to; ++i) {
    if (!allowed.contains(text[i])) return false;
  }
  return true;
}

// The whitespace-separated words of the whole text, found once, and the frame words among them;
// each "at" looks at the words of its own line before it through these instead of re-reading the
// line, so that a long dictation with many addresses stays linear.
// Whether a frame word can be in the text: most dictations hold none.
bool mayHoldFrameWord(const QString& text) {
  const casefolding::FoldedText folded(text);
  static const std::array<QStringView, 6> words{u"email", u"e-mail", u"address", u"contact", u"reach", u"cc"};
  return std::any_of(words.begin(), words.end(), [&folded](QStringView word) { return folded.mayContain(word); });
}

class TextWords {
 public:
  TextWords(const QString& text, const CompiledRegex& framePattern)
      : words_(textruns::nonBlankRuns(text)), frames_(mayHoldFrameWord(text) ? Regex::allMatches(framePattern, text)
                                                                              : QList<Regex::RegexMatch>()) {}

  // Index of the first word that starts at or after `position`.
  qsizetype firstFrom(qsizetype position) const {
    return std::lower_bound(words_.cbegin(), words_.cend(), position,
                            [](const Regex::RegexSpan& word, qsizetype at) { return word.start < at; }) -
           words_.cbegin();
  }
  const Regex::RegexSpan& span(qsizetype index) const { return words_[index]; }

  // Whether a frame word lies wholly in [from, to).
  bool frameWithin(qsizetype from, qsizetype to) const {
    const auto found = std::lower_bound(frames_.cbegin(), frames_.cend(), from,
                                        [](const Regex::RegexMatch& frame, qsizetype at) { return frame.whole.start < at; });
    return found != frames_.cend() && found->whole.end <= to;
  }

 private:
  QList<Regex::RegexSpan> words_;
  QList<Regex::RegexMatch> frames_;
};

// The words a cue or an assertion before a mailbox can span at most («send it to is me at»), with
// a margin: the patterns end at the mailbox, so they are tried on this many words before it.
constexpr qsizetype cueWords = 8;

}  // namespace

QString apply(const QString& text) {
  if (!text.contains(QLatin1Char('@')) && !matches(QStringLiteral("(?i)\\bat\\b"), text)) return text;

  const CompiledRegex atPattern = RegexCache::expression(QStringLiteral("(?i)\\bat(?:\\s+sign)?\\b|@"));
  const CompiledRegex domainPattern = RegexCache::expression(QStringLiteral(
      "(?i)^[ \\t]*([a-z0-9]+(?:-[a-z0-9]+)*(?:[ \\t]+(?:dash|hyphen)[ \\t]+[a-z0-9]+(?:-[a-z0-9]+)*)*(?:(?:\\.(?=[a-z0-"
      "9])|[ \\t]+\\.[ \\t]+|[ \\t]+dot[ \\t]+)[a-z0-9]+(?:-[a-z0-9]+)*(?:[ \\t]+(?:dash|hyphen)[ \\t]+[a-z0-9]+(?:-[a-z0-"
      "9]+)*)*)+)"));
  const CompiledRegex framePattern =
      RegexCache::expression(QStringLiteral("(?i)\\b(?:email|e-mail|address|contact|reach|cc)\\b"));
  if (!atPattern || !domainPattern || !framePattern) return text;

  static const QString domainEnd = QStringLiteral("(?i)^(?:[a-z0-9_@-]|\\.+[a-z0-9])");
  static const QString joinPattern = QStringLiteral("(?i)^[ \\t,;]*(?:(?:and|or)[ \\t]+)?$");
  static const QString cue = QStringLiteral(
      "(?i)\\b(?:email(?:\\s+address)?|e-mail(?:\\s+address)?|mail|address|contact|reach|write\\s+to|send\\s+it\\s+to|cc)"
      "(?:\\s+is)?(?:\\s+me\\s+at)?\\s*$");
  static const QString assertion = QStringLiteral("(?i)\\b(?:email\\s+address|e-mail\\s+address|address)\\s+is\\s*$");
  static const QString addressPattern = QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.-]+$");

  std::optional<TextWords> textWords;
  std::vector<Replacement> replacements;
  qsizetype cursor = 0;
  bool accepted = false;
  qsizetype lineStart = 0;
  qsizetype scanned = 0;
  for (const Regex::RegexMatch& at : Regex::allMatches(atPattern, text)) {
    for (; scanned < at.whole.start; ++scanned) {
      if (text[scanned] == QLatin1Char('\n')) lineStart = scanned + 1;
    }
    if (at.whole.start < cursor) continue;

    const QString after = text.mid(at.whole.end, domainWindow);
    const QList<Regex::RegexMatch> domainMatch = Regex::allMatches(domainPattern, after);
    if (domainMatch.isEmpty() || !domainMatch.front().groups.value(0).present()) continue;
    const Regex::RegexSpan spokenSpan = domainMatch.front().groups.value(0);
    const qsizetype spokenEnd = at.whole.end + spokenSpan.end;
    if (matches(domainEnd, text.mid(spokenEnd, domainWindow))) continue;
    const QString domain = domainSymbols(after.mid(spokenSpan.start, spokenSpan.end - spokenSpan.start));
    if (!plausibleDomain(domain)) continue;

    // The words of the line before the at; the last one ends at the at when it runs into it.
    if (!textWords) textWords.emplace(text, framePattern);
    const qsizetype lineFirst = textWords->firstFrom(lineStart);
    const qsizetype lineEnd = textWords->firstFrom(at.whole.start);
    if (lineFirst == lineEnd) continue;
    // A mailbox that began before the last word starting more than the longest span before the at
    // would be refused for its length, so the walk needs no word before that one.
    const qsizetype first = std::max(lineFirst, textWords->firstFrom(at.whole.start - longestSpan) - 1);
    QStringList words;
    for (qsizetype i = first; i < lineEnd; ++i) {
      const Regex::RegexSpan& word = textWords->span(i);
      words.append(text.mid(word.start, std::min(word.end, at.whole.start) - word.start).toLower());
    }

    const std::optional<Mailbox> mailbox = walkMailbox(words);
    if (!mailbox || !plausibleMailboxName(mailbox->name)) continue;
    const QString& name = mailbox->name;

    const qsizetype start = textWords->span(first + mailbox->firstWord).start;
    const qsizetype firstInLine = first + mailbox->firstWord - lineFirst;
    const qsizetype tailStart =
        firstInLine > cueWords ? textWords->span(first + mailbox->firstWord - cueWords).start : lineStart;
    const QString leadTail = text.mid(tailStart, start - tailStart);
    const bool joinsPrevious = accepted && start >= cursor && mayJoin(text, cursor, start) &&
                               matches(joinPattern, text.mid(cursor, start - cursor));
    const bool framed = joinsPrevious || matches(cue, leadTail);
    const bool asserted = matches(assertion, leadTail);
    const bool symbolAt = text.mid(at.whole.start, at.whole.end - at.whole.start).toLower() != QLatin1String("at");

    if (!framed && textWords->frameWithin(lineStart, start)) continue;
    if (mailbox->previousWord) {
      const QString& previous = words[*mailbox->previousWord];
      if (symbols().contains(previous) || digits().contains(previous)) continue;
    }
    if (firstInLine != 0 && symbols().contains(words[mailbox->firstWord]) && !framed) continue;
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

  if (replacements.empty()) return text;
  QString result;
  result.reserve(text.size());
  qsizetype copied = 0;
  for (const Replacement& replacement : replacements) {
    result.append(QStringView(text).mid(copied, replacement.start - copied));
    result.append(replacement.address);
    copied = replacement.end;
  }
  result.append(QStringView(text).mid(copied));
  return result;
}

}  // namespace pellumar::SpokenEmailAddresses
