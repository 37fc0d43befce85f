/*
 * Recognizes a dictated list by its spoken heading and writes it as numbered lines, using patterns
 * alone. introduction separates heading from body and passes each candidate through checked; apply
 * then cuts the body at its separators, tests the items and hands them to render.
 * DictationStructure::format shares introduction and render for bodies without separators.
 * writtenList takes a list that is already numbered and converts it line by line. An empty
 * optional means that the text is not treated as a list.
 */
#include "pellumar/core/text/lists/SpokenLists.h"

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/lists/CountedLists.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"
#include "text/TextTrimming.h"
#include "text/formatting/SpacingText.h"

namespace pellumar::SpokenLists {

namespace {

// Has no capturing groups, so the group numbers of the patterns built around it stay right. A bare
// "list" needs "my", "our" or "the" before it, while "grocery list" stands without one.
const QString listName = QStringLiteral(
    "(?:(?:(?:my|our|the|a)\\s+)?(?:(?:daily|weekly|monthly|weekend)\\s+)?(?:grocery|shopping|packing|task|todo|to-do|to\\s+do|"
    "reading|work)\\s+(?:list|checklist)|(?:my|our|the)\\s+(?:list|checklist)(?:\\s+of\\s+(?:groceries|tasks|books|supplies|items|"
    "things))?)");

// The groups of the first match (index 0 is group 1; a group that took no part is empty).
std::optional<QStringList> capture(const QString& pattern, const QString& text) {
  const QList<Regex::RegexMatch> matches = Regex::allMatches(RegexCache::expression(pattern), text);
  if (matches.isEmpty()) return std::nullopt;
  QStringList groups;
  for (const Regex::RegexSpan& group : matches.first().groups) {
    groups.append(group.present() ? text.mid(group.start, group.end - group.start) : QString());
  }
  return groups;
}

bool matches(const QString& pattern, const QString& text) { return Regex::containsMatch(RegexCache::expression(pattern), text); }

QString replaced(const QString& pattern, const QString& text) {
  return Regex::replacingMatches(RegexCache::expression(pattern), text, QString());
}

// Decides whether heading and body really introduce a list; explicitly says that the wording
// around them already asked for one. "the list milk eggs" fails without it, while "the list: milk
// eggs" passes.
std::optional<Introduction> checked(const QString& header, const QString& spokenBody, bool explicitly) {
  QString body = spokenBody.trimmed();
  const bool namesList = matches(QStringLiteral("(?:grocery|shopping|packing|task|todo|to-do|to\\s+do|reading|work)\\s+(?:list|checklist)\\b|"
                                                "\\blist\\s+of\\s+"),
                                 header.toLower());
  // A body that starts like this continues a sentence about the list, as in "my grocery list is
  // too long".
  if (matches(QStringLiteral("(?i)^(?:of|is|isn't|are|was|wasn't|were|will|would|should|can|could|looks|seems)\\b"), body)) {
    return std::nullopt;
  }
  const QString inclusion = QStringLiteral("(?i)^(?:includes|contains|has)\\s+");
  if (matches(inclusion, body)) {
    // "includes milk, eggs" becomes "milk, eggs", but without a separator, as in "has grown", the
    // words are taken as a statement.
    if (!body.contains(QLatin1Char(',')) && !body.contains(QLatin1Char(';'))) return std::nullopt;
    body = replaced(inclusion, body);
  }
  if (matches(QStringLiteral("(?i)^(?:had|does|did|needs)\\b"), body)) return std::nullopt;
  // Drops a spoken "colon" only ahead of a first marker; the lookahead leaves the marker in place,
  // so "colon first milk" becomes "first milk".
  body = replaced(QStringLiteral("(?i)^(?:colon|column)[\\s,:]+(?=(?:first(?:ly)?|number\\s+(?:one|1)|step\\s+(?:one|1))\\b)"), body);
  if (body.isEmpty()) return std::nullopt;
  const QString lowered = header.toLower();
  if (!namesList && !explicitly && !lowered.startsWith(QLatin1String("my ")) && !lowered.startsWith(QLatin1String("our "))) {
    return std::nullopt;
  }
  // The article goes before the capital is set, so that "a packing list" starts with "Packing" and
  // not with "A".
  return Introduction{PunctuationRules::capitalizingFirstLetter(replaced(QStringLiteral("(?i)^a\\s+"), header)), body};
}

// Items at ";" when there is one, else at ","; a comma between digits («1,000») and a separator
// inside brackets stay in their item. Nothing when the brackets do not balance.
std::optional<QStringList> separatedItems(const QString& text) {
  // One semicolon turns the commas into plain text: "salt, fine; pepper" gives two items, not
  // three.
  const QChar separator = text.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
  QStringList items;
  QString current;
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) ++depth;
    if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) --depth;
    // Stops at a closing bracket that nothing opened, even if a later opening one would bring the
    // count back to zero.
    if (depth < 0) return std::nullopt;
    const bool betweenDigits = c == QLatin1Char(',') && i > 0 && i + 1 < text.size() && text.at(i - 1).isNumber() &&
                               text.at(i + 1).isNumber();
    if (c == separator && depth == 0 && !betweenDigits) {
      items.append(current);
      current.clear();
    } else {
      current.append(c);
    }
  }
  if (depth != 0) return std::nullopt;
  // No separator follows the last item, so it is added here. A text that ends in a separator
  // yields an empty last item, which apply refuses.
  items.append(current);
  return items;
}

}  // namespace

std::optional<Introduction> introduction(const QString& text) {
  for (QChar c : QStringLiteral("\"\u201c\u201d`\n")) {
    if (text.contains(c)) return std::nullopt;
  }
  // Here the items come before the heading, as in "add milk, eggs to my grocery list", hence the
  // swapped groups. The heading must end the text.
  if (const auto added = capture(QStringLiteral("(?i)^\\s*(?:please\\s+)?add\\s+(.+?)\\s+to\\s+(") + listName +
                                     QStringLiteral(")[.!]?\\s*$"),
                                 text)) {
    return checked(added->value(1), added->value(0), true);
  }
  if (const auto named = capture(QStringLiteral("(?i)^\\s*((?:(?:please\\s+)?(?:make|create)\\s+(?:me\\s+)?|(?:please\\s+)?add\\s+"
                                                "(?:these\\s+(?:things?|items?)\\s+|the\\s+following\\s+)?to\\s+)?)(") +
                                     listName + QStringLiteral(")([\\s:,.!;\u2014\u2013]*)(.*)$"),
                                 text)) {
    const QString& separator = named->value(2);
    // A command such as "make me", a colon, a semicolon or a dash counts as explicit; a comma, a
    // full stop or plain space does not.
    const bool explicitly = !named->value(0).isEmpty() || separator.contains(QLatin1Char(':')) || separator.contains(QLatin1Char(';')) ||
                            separator.contains(QChar(0x2014)) || separator.contains(QChar(0x2013));
    return checked(named->value(1), named->value(3), explicitly);
  }
  if (const auto needed = capture(QStringLiteral("(?i)^\\s*(?:I\\s+need|add)\\s+(?:these|the\\s+following)\\s+(groceries|items|things)"
                                                 "\\s*[:;,]?\\s+(.+)$"),
                                  text)) {
    // "groceries", "items" and "things" would fail the heading test in checked, so the call has to
    // be explicit.
    return checked(needed->value(0), needed->value(1), true);
  }
  return std::nullopt;
}

// "my grocery list: milk, eggs, and bread" splits into "milk", " eggs" and " and bread"; the loop
// strips the "and" and the spaces, and render numbers the three items.
std::optional<QString> apply(const QString& text) {
  const auto found = introduction(text);
  if (!found) return std::nullopt;
  if (CountedLists::containsEnglishMarker(found->body)) return std::nullopt;
  const QString body = spacing::trimmedOf(found->body, QStringLiteral(".!? "));
  if (matches(QStringLiteral("[.!?]\\s+\\p{L}"), body)) return std::nullopt;
  auto items = separatedItems(body);
  if (!items || items->size() < 2 || items->size() > 10) return std::nullopt;
  for (qsizetype i = 0; i < items->size(); ++i) {
    QString& item = (*items)[i];
    if (i > 0) item = replaced(QStringLiteral("(?i)^\\s*and\\s+"), item);
    item = text::trimmedOfPlainSpacesAndTabs(item);
  }
  const QString joined = QStringLiteral("(?i)\\s+and\\s+");
  // In "milk, eggs and bread" the end may be one item or two, so the text is left alone. An
  // earlier item with its own "and", as in "macaroni and cheese, bread and butter", shows that
  // such pairs are items. Semicolons settle the question by themselves.
  if (!body.contains(QLatin1Char(';')) && matches(joined, items->back())) {
    bool earlier = false;
    for (qsizetype i = 0; i + 1 < items->size(); ++i) earlier = earlier || matches(joined, items->at(i));
    if (!earlier) return std::nullopt;
  }
  // Runs after the clean-up, so an item that held only spaces is caught as empty.
  for (const QString& item : *items) {
    if (item.isEmpty() || spacing::wordCount(item) > 12) return std::nullopt;
  }
  return render(found->header, *items);
}

QString render(const QString& header, const QStringList& items) {
  QStringList lines{header + QLatin1Char(':')};
  for (qsizetype i = 0; i < items.size(); ++i) {
    lines.append(QString::number(i + 1) + QStringLiteral(". ") + PunctuationRules::capitalizingFirstLetter(items.at(i)));
  }
  return lines.join(QLatin1Char('\n'));
}

// Converts only what follows the number: in "1. two eggs" the prefix "1. " is set aside and put
// back, so it cannot be read as part of the item. The pattern fits the prefix that render writes;
// the heading has none and is converted whole.
QString writtenList(const QString& list) {
  const CompiledRegex numbering = RegexCache::expression(QStringLiteral("^\\d+\\.\\s+"));
  QStringList lines = list.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    const QList<Regex::RegexMatch> found = Regex::allMatches(numbering, line);
    if (!found.isEmpty() && found.first().whole.start == 0) {
      const qsizetype end = found.first().whole.end;
      line = line.left(end) + WrittenForms::apply(line.mid(end));
    } else {
      line = WrittenForms::apply(line);
    }
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace pellumar::SpokenLists
