/*
 * Reads and writes the Dictionary as plain text, one word or "heard -> write" replacement per
 * line, with an optional language tag in front. Reading splits the text into lines and turns each
 * into an entry or drops it. Writing sorts terms and rules, puts terms first, and sets aside what
 * the reader would split or take for something else. Both directions share the arrow, the
 * line-break test and the tag form, so a change to one of these must suit both.
 */
#include "pellumar/core/learning/DictionaryFile.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "base/Graphemes.h"
#include "text/TextTrimming.h"

namespace pellumar::DictionaryFile {

namespace {

// Counted in characters, and applied to each side of a replacement separately.
constexpr qsizetype longestText = 120;
const QString arrow = QStringLiteral("->");

// The exporter uses this same set to refuse texts that the reader would cut into two lines.
bool isLineBreak(QChar c) {
  switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
      return true;
    default:
      return false;
  }
}

QString trimmedHorizontally(QStringView text) { return text::trimmedOfSpaces(text).toString(); }

// The views point into the given text, which must outlive them. The loop goes one step past the
// end to close the last line. A "\r\n" pair yields an extra empty line, which entryOfLine drops.
QList<QStringView> lines(const QString& text) {
  QList<QStringView> found;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isLineBreak(text[i])) continue;
    found.append(QStringView(text).mid(start, i - start));
    start = i + 1;
  }
  return found;
}

// No more code units than the limit means no more characters: only a longer text is counted.
bool fits(const QString& text) { return text.size() <= longestText || graphemes::count(text) <= longestText; }

// A tag names a scope by its raw value or, as people write it by hand, by its badge.
std::optional<CorrectionLanguageScope> scopeOfTag(const QString& tag) {
  // The tag must arrive in lower case, since the badges below are lowered before they are compared
  // with it.
  if (const auto scope = CorrectionLanguageScopes::fromString(tag)) return *scope;
  for (const CorrectionLanguageScope scope : CorrectionLanguageScopes::allCases) {
    if (CorrectionLanguageScopes::badge(scope).toLower() == tag) return scope;
  }
  return std::nullopt;
}

std::optional<Entry> entryOfLine(QStringView raw) {
  const QString line = trimmedHorizontally(raw);
  if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) return std::nullopt;
  CorrectionLanguageScope scope = CorrectionLanguageScope::all;
  // An unrecognised tag does not reject the line: the entry keeps the scope of all languages and
  // carries the tag as it was typed.
  std::optional<QString> unknownTag;
  QString rest = line;
  const qsizetype close = line.indexOf(QLatin1Char(']'));
  if (line.startsWith(QLatin1Char('[')) && close > 0) {
    const QString tag = line.mid(1, close - 1);
    if (const auto known = scopeOfTag(tag.toLower())) {
      scope = *known;
    } else {
      unknownTag = tag;
    }
    rest = trimmedHorizontally(QStringView(line).mid(close + 1));
  }
  // The first arrow splits the line, so "a -> b -> c" reads as heard "a" and write "b -> c". A
  // missing or overlong side drops the line.
  if (const qsizetype at = rest.indexOf(arrow); at >= 0) {
    const QString heard = trimmedHorizontally(QStringView(rest).left(at));
    const QString write = trimmedHorizontally(QStringView(rest).mid(at + arrow.size()));
    if (heard.isEmpty() || write.isEmpty() || !fits(heard) || !fits(write)) return std::nullopt;
    return Entry{heard, write, scope, unknownTag};
  }
  if (!fits(rest)) return std::nullopt;
  return Entry{std::nullopt, rest, scope, unknownTag};
}

bool holdsLineBreak(const QString& text) { return std::any_of(text.cbegin(), text.cend(), isLineBreak); }

// The tag a line starts with. A text of all languages normally has none; one that begins like a
// comment or a tag gets an explicit one, which the reader strips again.
QString scopePrefix(CorrectionLanguageScope scope, const QString& text) {
  // A word "#tag" for all languages is written as "[all] #tag"; without the prefix the reader
  // would skip it as a comment.
  if (scope == CorrectionLanguageScope::all && !text.startsWith(QLatin1Char('#')) && !text.startsWith(QLatin1Char('[')))
    return {};
  return QLatin1Char('[') + CorrectionLanguageScopes::toString(scope) + QStringLiteral("] ");
}

// Works on its own copy of the list, so the caller's order is kept. Items that compare equal
// ignoring case stay in their given order.
template <typename Item, typename Key>
QList<Item> sortedBy(QList<Item> items, Key key) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(items.begin(), items.end(),
                   [&](const Item& left, const Item& right) { return collator.compare(key(left), key(right)) < 0; });
  return items;
}

}  // namespace

QList<Entry> parse(const QString& text) {
  QList<Entry> entries;
  for (const QStringView line : lines(text)) {
    if (auto entry = entryOfLine(line)) entries.append(std::move(*entry));
  }
  return entries;
}

Export exportDictionary(const QList<DictionaryTerm>& terms, const QList<CorrectionRule>& rules) {
  Export result;
  QStringList written{QStringLiteral("# Pellumar Dictionary"),
                      QStringLiteral("# One word per line. \"heard -> write\" is a replacement.")};
  for (const DictionaryTerm& term : sortedBy(terms, [](const DictionaryTerm& term) { return term.text; })) {
    // A term with an arrow in it would come back as a replacement, so it is reported to the caller
    // instead of being written.
    if (term.text.contains(arrow) || holdsLineBreak(term.text)) {
      result.notExportedTerms.append(term);
      continue;
    }
    written.append(scopePrefix(term.languageScope, term.text) + term.text);
  }
  for (const CorrectionRule& rule : sortedBy(rules, [](const CorrectionRule& rule) { return rule.source; })) {
    // An arrow is refused in the source only. In the replacement it does no harm, because the
    // reader splits at the first one.
    if (rule.source.contains(arrow) || holdsLineBreak(rule.source) || holdsLineBreak(rule.replacement)) {
      result.notExportedRules.append(rule);
      continue;
    }
    written.append(scopePrefix(rule.languageScope, rule.source) + rule.source + QStringLiteral(" -> ") + rule.replacement);
  }
  result.text = written.join(QLatin1Char('\n')) + QLatin1Char('\n');
  return result;
}

}  // namespace pellumar::DictionaryFile
