#include "pellumar/core/insertion/FieldContinuation.h"

#include <QStringList>

#include "base/Graphemes.h"
#include "text/TextTrimming.h"

namespace pellumar::FieldContinuation {

namespace {

QString lastCharacter(const QString& text) {
  const QStringList characters = graphemes::of(text);
  return characters.isEmpty() ? QString() : characters.back();
}

bool isSentenceEnd(const QString& character) {
  return character == u"." || character == u"!" || character == u"?";
}

bool opensSentence(const QString& character) {
  return graphemes::isLetterOrNumber(character) || character == u"," || character == u";" || character == u":" ||
         character == u"\u2014" || character == u"-" || character == u"(";
}

QString strippedOfPunctuation(const QString& word) {
  const auto punctuation = [](QChar c) { return c.isPunct(); };
  qsizetype start = 0;
  qsizetype end = word.size();
  while (start < end && punctuation(word.at(start))) ++start;
  while (end > start && punctuation(word.at(end - 1))) --end;
  return word.mid(start, end - start);
}

bool keepsItsCase(const QString& word) {
  if (word == u"I") return true;
  const QStringList characters = graphemes::of(word);
  if (characters.isEmpty() || !graphemes::isUpper(characters.front())) return true;
  for (qsizetype i = 1; i < characters.size(); ++i) {
    if (graphemes::isUpper(characters[i])) return true;
  }
  return false;
}

QString lowerFirstCharacter(const QString& text) {
  const qsizetype first = graphemes::prefixLength(text, 1);
  return text.left(first).toLower() + text.mid(first);
}

// The text's first word: its first run of characters other than spaces (empty when it has none).
QString firstWord(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && text[start] == QLatin1Char(' ')) ++start;
  qsizetype end = start;
  while (end < text.size() && text[end] != QLatin1Char(' ')) ++end;
  return text.mid(start, end - start);
}

}  // namespace

QString apply(const QString& text, const QString& before, const std::function<bool(const QString&)>& isCommonWord) {
  if (text.isEmpty() || before.isEmpty()) return text;
  const QString last = lastCharacter(before);
  const QString trimmed = text::trimmedOfSpaces(before).toString();
  const QString trimmedLast = lastCharacter(trimmed);
  const bool ended = isSentenceEnd(last) || last == u"\n" || isSentenceEnd(trimmedLast);
  const bool open = !ended && !trimmed.isEmpty() && opensSentence(trimmedLast);

  QString result = text;
  if (open) {
    // Only the first word is read: the text may be a long dictation.
    if (const QString word = firstWord(result); !word.isEmpty()) {
      const QString first = strippedOfPunctuation(word);
      if (!keepsItsCase(first) && isCommonWord(first.toLower())) result = lowerFirstCharacter(result);
      const qsizetype ends = result.count(QLatin1Char('.')) + result.count(QLatin1Char('!')) + result.count(QLatin1Char('?'));
      if (result.endsWith(QLatin1Char('.')) && ends == 1) result.chop(1);
    }
  }

  if (QChar::isSpace(graphemes::base(last))) return result;
  if (!result.isEmpty() && QStringLiteral(",.;:!?)").contains(result.front())) return result;
  return QLatin1Char(' ') + result;
}

}  // namespace pellumar::FieldContinuation
