/*
 * Turns links into dictation actions, and actions into links and translated titles. Both fromURL
 * overloads end in parse, which collects candidate words from the link and returns the action of
 * the first one the name table knows. The same table gives url the word it puts after the scheme,
 * so a link built here carries a word that parse looks up.
 */
#include "pellumar/core/identity/DictationURLAction.h"

#include "pellumar/core/base/EnumTable.h"

#include <QCoreApplication>
#include <QStringList>

namespace pellumar::DictationURLActions {

namespace {

constexpr auto rawValues = makeEnumTable<DictationURLAction>({
    {DictationURLAction::start, "start"},
    {DictationURLAction::stop, "stop"},
    {DictationURLAction::toggle, "toggle"},
    {DictationURLAction::cancel, "cancel"},
    {DictationURLAction::handsFree, "hands-free"},
    {DictationURLAction::editSelection, "edit-selection"},
});

}  // namespace

QString toString(DictationURLAction action) { return rawValues.toString(action); }

std::optional<DictationURLAction> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

namespace {

// Only the ends are stripped: "//stop/" becomes "stop", "a/b" stays whole, and a word of slashes
// alone becomes empty.
QString stripSlashes(QString word) {
  qsizetype begin = 0;
  qsizetype end = word.size();
  while (begin < end && word.at(begin) == QLatin1Char('/')) ++begin;
  while (end > begin && word.at(end - 1) == QLatin1Char('/')) --end;
  return word.mid(begin, end - begin);
}

// The last component of a path the way file-URL tooling names it: "" for an empty path, "/" for
// the root alone, otherwise the text after the last separator, trailing separators ignored.
QString lastPathComponent(const QString& path) {
  if (path.isEmpty()) return {};
  QString trimmed = path;
  while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
  if (trimmed == QLatin1String("/")) return trimmed;
  return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

std::optional<DictationURLAction> parse(const QUrl& url, const QString& wholeText) {
  if (!url.isValid() || url.scheme().toLower() != scheme) return std::nullopt;
  QStringList candidates;
  const QString host = url.host(QUrl::FullyDecoded);
  // A link without an authority, such as pellumar:stop, adds no host; its word comes from the
  // path.
  if (!host.isNull() && url.authority().size() > 0) candidates << host;
  candidates << lastPathComponent(url.path(QUrl::FullyDecoded));
  // The text after the last colon is the last resort. Unlike the host and path, it has not been
  // percent-decoded.
  const auto colon = wholeText.lastIndexOf(QLatin1Char(':'));
  candidates << (colon < 0 ? wholeText : wholeText.mid(colon + 1));
  // Order decides when several words are known: a host of "start" with a path of "/stop" gives
  // start. An unknown host is passed over and the path is tried next.
  for (auto candidate : candidates) {
    candidate = stripSlashes(candidate.toLower());
    // Lowercasing comes first, so "HandsFree" arrives here as "handsfree" and is then given the
    // hyphen the table expects.
    if (candidate == QLatin1String("handsfree")) candidate = QStringLiteral("hands-free");
    if (candidate == QLatin1String("editselection")) candidate = QStringLiteral("edit-selection");
    if (const auto action = fromString(candidate)) return action;
  }
  return std::nullopt;
}

}  // namespace

// Strict parsing makes a malformed link an invalid QUrl, which parse refuses before it looks at
// any word.
std::optional<DictationURLAction> fromURL(const QString& link) { return parse(QUrl(link, QUrl::StrictMode), link); }

std::optional<DictationURLAction> fromURL(const QUrl& url) { return parse(url, url.toString(QUrl::FullyEncoded)); }

QUrl url(DictationURLAction action) { return QUrl(QStringLiteral("pellumar://") + toString(action)); }

QString title(DictationURLAction action) {
  switch (action) {
    case DictationURLAction::start:
      return QCoreApplication::translate("DictationURLAction", "Start dictating");
    case DictationURLAction::stop:
      return QCoreApplication::translate("DictationURLAction", "Finish and insert");
    case DictationURLAction::toggle:
    case DictationURLAction::handsFree:
      return QCoreApplication::translate("DictationURLAction", "Start or finish, one button");
    case DictationURLAction::cancel:
      return QCoreApplication::translate("DictationURLAction", "Cancel without inserting");
    case DictationURLAction::editSelection:
      return QCoreApplication::translate("DictationURLAction", "Edit the selected text by voice");
  }
  return {};
}

}  // namespace pellumar::DictationURLActions
