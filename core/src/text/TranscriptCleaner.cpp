/*
 * Turns raw decoder text into a presentable transcript. The steps build on each other: bracketed
 * markers go first, then white space is collapsed, then hesitation sounds are removed where a
 * sentence opens, and only that remainder is tested for being non-speech. An empty result means
 * there was nothing worth keeping. The regexes and the phrase set are built on first use and
 * shared by later calls.
 */
#include "pellumar/core/text/TranscriptCleaner.h"

#include <QSet>

#include "pellumar/core/text/Hesitations.h"
#include "pellumar/core/language/LanguageRecognizer.h"
#include "pellumar/core/base/RegexCache.h"

namespace pellumar {

namespace {

struct CleanerPatterns {
  CompiledRegex brackets;
  CompiledRegex spaces;
  CompiledRegex annotation;
};

const CleanerPatterns& patterns() {
  // The bracket pattern takes empty brackets and tags in capitals such as [BLANK_AUDIO], together
  // with the white space around them, so brackets holding ordinary words stay.
  static const CleanerPatterns built{
      RegexCache::expression(QStringLiteral("\\s*\\[(?:\\s*|[A-Z][A-Z0-9 _-]*)\\]\\s*")),
      RegexCache::expression(QStringLiteral("\\s+")),
      RegexCache::expression(QStringLiteral("\\([^)]*\\)")),
  };
  return built;
}

// Phrases decoders are known to produce from silence or noise, compared as whole lower-cased lines.
const QSet<QString>& nonSpeechFragments() {
  // Entries must be lower case, since isNonSpeech lowers the line before looking it up.
  static const QSet<QString> fragments{
      QStringLiteral("you"),
      QStringLiteral("thanks for watching"),
      QStringLiteral("thank you for watching"),
      QStringLiteral("thanks for watching!"),
      QStringLiteral("subtitles by the amara.org community"),
  };
  return fragments;
}

QString trimmingCharacters(const QString& text, const QString& characters) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && characters.contains(text[start])) ++start;
  while (end > start && characters.contains(text[end - 1])) --end;
  return text.mid(start, end - start);
}

QString capitalizingFirstCharacter(const QString& text) {
  if (text.isEmpty()) return text;
  // A surrogate pair counts as one character; upper-casing half of it would leave the letter
  // unchanged.
  const qsizetype firstLength = (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) ? 2 : 1;
  return text.left(firstLength).toUpper() + text.mid(firstLength);
}

}  // namespace

TranscriptCleaner::TranscriptCleaner(std::shared_ptr<const LanguageRecognizer> recognizer)
    : recognizer_(std::move(recognizer)) {}

QString TranscriptCleaner::clean(const QString& text, const QString& languageCode) const {
  const CleanerPatterns& p = patterns();
  QString result = text;
  // A space is put in instead of nothing, so that "one[MUSIC]two" becomes "one two" and not one
  // word.
  if (p.brackets) result = Regex::replacingMatches(p.brackets, result, QStringLiteral(" "));
  if (p.spaces) result = Regex::replacingMatches(p.spaces, result, QStringLiteral(" "));
  result = result.trimmed();

  const QString language = Hesitations::resolvedLanguage(languageCode, result, recognizer_.get());
  // The sounds count only at the start of the text or after a sentence mark. For Latin marks the
  // lookbehind takes exactly one white space character, which is why the collapsing has to come
  // first. At least one separator must follow each sound, so a word that merely begins with one is
  // kept, while the outer repetition removes several sounds in a row. Group 1 is zero-width, so $1
  // puts nothing back.
  const QString opening = QStringLiteral("(?i)(^|(?<=[.!?]\\s)|(?<=[。！？]))(?:(?:") +
                          Hesitations::sentenceOpeningSounds(language).join('|') +
                          QStringLiteral(")[,.\\s、，。]+)+");
  if (const auto openingRegex = RegexCache::expression(opening)) {
    result = Regex::replacingMatches(openingRegex, result, QStringLiteral("$1"));
  }

  if (result.isEmpty() || isNonSpeech(result)) return QString();
  return capitalizingFirstCharacter(result);
}

// Non-speech is either text that is empty once its parenthesised notes are gone, or a whole line
// equal to a known phrase. "(music) hello" therefore passes as speech.
bool TranscriptCleaner::isNonSpeech(const QString& text) const {
  const CleanerPatterns& p = patterns();
  const QString withoutAnnotations =
      (p.annotation ? Regex::replacingMatches(p.annotation, text, QString()) : text).trimmed();
  // Text made only of parenthesised notes, such as a music or applause marker.
  if (withoutAnnotations.isEmpty() && !text.isEmpty()) return true;

  const QString line = text.trimmed().toLower();
  if (line.isEmpty()) return false;
  if (nonSpeechFragments().contains(line)) return true;
  // The second lookup drops marks at the ends, so "You." is found as "you", while a phrase inside
  // a longer line is not matched.
  return nonSpeechFragments().contains(trimmingCharacters(line, QStringLiteral(".!?,")));
}

}  // namespace pellumar
