#include "pellumar/core/insertion/ProjectFileNames.h"

#include <algorithm>
#include <optional>

#include "base/Graphemes.h"
#include "pellumar/core/base/RegexCache.h"

namespace pellumar::ProjectFileNames {

namespace {

constexpr qsizetype shortestName = 4;
constexpr qsizetype fewestSpokenWords = 3;

bool isSeparator(const QString& character) {
  return character == u"." || character == u"_" || character == u"-" || character == u" ";
}

bool startsNewWord(const QString& previous, const QString& character, const QString* next) {
  if (graphemes::isLower(previous) && graphemes::isUpper(character)) return true;
  if (graphemes::isUpper(previous) && graphemes::isUpper(character) && next && graphemes::isLower(*next)) return true;
  return graphemes::isLetter(previous) != graphemes::isLetter(character);
}

// The spoken words of a name; nothing when `matching` is given and a word of the name does not
// occur in it, so that names the transcript cannot hold cost no pattern.
std::optional<QStringList> spokenWords(const QString& name, const QString* matching) {
  const QStringList characters = graphemes::of(name);
  QStringList words;
  QString current;
  QString lastCharacter;
  bool failed = false;
  const auto finish = [&] {
    if (current.isEmpty()) return;
    const QString word = current.toLower();
    if (matching && word != u"dot" && !matching->contains(word)) failed = true;
    words.append(word);
    current.clear();
  };
  for (qsizetype i = 0; i < characters.size() && !failed; ++i) {
    const QString& character = characters[i];
    if (isSeparator(character)) {
      finish();
      if (character == u".") words.append(QStringLiteral("dot"));
      continue;
    }
    if (!current.isEmpty()) {
      const QString* next = i + 1 < characters.size() ? &characters[i + 1] : nullptr;
      if (startsNewWord(lastCharacter, character, next)) finish();
    }
    current += character;
    lastCharacter = character;
  }
  if (!failed) finish();
  if (failed) return std::nullopt;
  return words;
}

struct Candidate {
  QString name;
  QStringList parts;
  qsizetype spokenLength = 0;
};

QString patternFor(const QStringList& parts) {
  QString pattern = QStringLiteral("(?i)(?<![\\w./-])");
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (parts[i] == u"dot") {
      pattern += QStringLiteral("\\s*(?:dot|\\.)\\s*");
      continue;
    }
    if (i > 0 && parts[i - 1] != u"dot") pattern += QStringLiteral("[\\s_-]*");
    pattern += Regex::escapedPattern(parts[i]);
  }
  return pattern + QStringLiteral("(?![\\w-])");
}

// Every match replaced by `name` as it is written: nothing in a name is read as a template.
QString replacingLiterally(const QString& text, const CompiledRegex& regex, const QString& name) {
  const QList<Regex::RegexMatch> matches = Regex::allMatches(regex, text);
  if (matches.isEmpty()) return text;
  QString result;
  qsizetype from = 0;
  for (const Regex::RegexMatch& match : matches) {
    result += QStringView(text).mid(from, match.whole.start - from);
    result += name;
    from = match.whole.end;
  }
  result += QStringView(text).mid(from);
  return result;
}

}  // namespace

QString spokenForm(const QString& fileName) { return spokenWords(fileName, nullptr)->join(QLatin1Char(' ')); }

QString repair(const QString& text, const QStringList& fileNames) {
  if (fileNames.isEmpty()) return text;
  const QString matching = text.toLower();
  QList<Candidate> candidates;
  for (const QString& name : fileNames) {
    if (!name.contains(QLatin1Char('.')) || graphemes::count(name) < shortestName) continue;
    const std::optional<QStringList> parts = spokenWords(name, &matching);
    if (!parts || parts->size() < fewestSpokenWords) continue;
    qsizetype length = parts->size() - 1;
    for (const QString& part : *parts) length += graphemes::count(part);
    candidates.append({name, *parts, length});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.spokenLength > b.spokenLength; });
  QString result = text;
  for (const Candidate& candidate : candidates) {
    result = replacingLiterally(result, RegexCache::expression(patternFor(candidate.parts)), candidate.name);
  }
  return result;
}

}  // namespace pellumar::ProjectFileNames
