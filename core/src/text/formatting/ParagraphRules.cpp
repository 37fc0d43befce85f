/*
 * Breaks a long English text into paragraphs separated by a blank line. Text that is not English,
 * already holds a line break or is too short comes back unchanged. Otherwise an opening greeting
 * is split off, and the sentences are gathered in order into a paragraph that closes before a
 * transition, a sign-off or a sixth sentence.
 */
#include "pellumar/core/text/formatting/ParagraphRules.h"

#include <QList>

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "text/TextTrimming.h"
#include "text/formatting/SpacingText.h"

namespace pellumar::ParagraphRules {

namespace {

constexpr qsizetype minimumWords = 60;
constexpr qsizetype minimumSentences = 3;
constexpr qsizetype longestParagraph = 5;
constexpr qsizetype longestSignOff = 5;

bool isTransition(const QString& lowered) {
  for (const QString& opener : transitionOpeners()) {
    // The space or comma after the opener makes it match as a whole word, so «then» does not fire
    // on «thence».
    if (lowered.startsWith(opener + QLatin1Char(' ')) || lowered.startsWith(opener + QLatin1Char(','))) return true;
  }
  return false;
}

bool isSignOff(const QString& sentence, const QString& lowered) {
  // Only sentences of up to four words qualify: «Thanks, all.» passes, while a longer sentence
  // that begins with thanks stays in its paragraph.
  if (sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= longestSignOff) return false;
  for (const QString& phrase : closingPhrases()) {
    if (lowered == phrase + QLatin1Char('.') || lowered == phrase + QLatin1Char('!')) return true;
    if (lowered.startsWith(phrase + QLatin1Char(','))) return true;
  }
  return false;
}

}  // namespace

const QStringList& transitionOpeners() {
  static const QStringList openers{
      "also",       "another thing", "next",           "second",     "secondly",   "third",       "thirdly",
      "finally",    "lastly",        "on another note", "separately", "anyway",     "moving on",   "one more thing",
      "besides that", "in other news", "meanwhile",    "as for",     "regarding",  "otherwise",   "on the other hand",
      "p.s.",       "ps",            "first",          "firstly",    "then",       "after that"};
  return openers;
}

const QStringList& closingPhrases() {
  static const QStringList phrases{"thanks",       "thank you",    "best",      "cheers",    "regards", "best regards",
                                   "kind regards", "warm regards", "sincerely", "talk soon", "see you"};
  return phrases;
}

QString apply(const QString& text, const QString& languageCode) {
  if (!languageCode.startsWith(QLatin1String("en"))) return text;
  if (text.contains(QLatin1Char('\n'))) return text;
  if (spacing::wordCount(text) < minimumWords) return text;
  QStringList sentences = PunctuationRules::splitSentences(text);
  if (sentences.size() < minimumSentences) return text;

  QList<QStringList> paragraphs;
  const CompiledRegex greeting = RegexCache::expression(
      QStringLiteral("^(?:hi|hey|hello|dear|good morning|good afternoon)\\b[^,.!?]{0,40},\\s+"), UREGEX_CASE_INSENSITIVE);
  const QList<Regex::RegexMatch> opening = Regex::allMatches(greeting, sentences.first());
  if (!opening.isEmpty() && opening.first().whole.start == 0) {
    const QString& first = sentences.first();
    paragraphs.append({text::trimmedOfPlainSpacesAndTabs(first.left(opening.first().whole.end))});
    // The remainder now opens a paragraph, so it needs a capital: «Hi Sam, the build is done.»
    // becomes «Hi Sam,» and «The build is done.»
    sentences.first() = PunctuationRules::capitalizingFirstLetter(first.mid(opening.first().whole.end));
  }

  QStringList current;
  for (const QString& sentence : sentences) {
    const QString lowered = sentence.toLower();
    const bool breaks = isTransition(lowered) || isSignOff(sentence, lowered) || current.size() >= longestParagraph;
    // Nothing closes while the paragraph is empty, so a text that starts with «First» gets no
    // blank paragraph ahead of it.
    if (!current.isEmpty() && breaks) {
      paragraphs.append(current);
      current.clear();
    }
    current.append(sentence);
  }
  if (!current.isEmpty()) paragraphs.append(current);
  // With no break found, the input is returned as it came rather than rebuilt from its sentences,
  // which keeps its spacing.
  if (paragraphs.size() < 2) return text;

  QStringList joined;
  for (const QStringList& paragraph : paragraphs) joined.append(paragraph.join(QLatin1Char(' ')));
  return joined.join(QStringLiteral("\n\n"));
}

}  // namespace pellumar::ParagraphRules
