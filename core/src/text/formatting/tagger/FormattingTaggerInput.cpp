/*
 * Prepares text for tagging: codes starting with "en" and the code "hi" each get their own
 * written-form rules, other languages pass through unchanged, and words splits a text into the
 * words to be tagged.
 */
#include "pellumar/core/text/formatting/tagger/FormattingTagger.h"

#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/hinglish/HinglishRules.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar::FormattingTaggerInput {

QStringList words(const QString& text) { return EnglishCleanupRules::splitWords(text); }

QString text(const QString& text, const QString& languageCode) {
  if (languageCode.startsWith(QLatin1String("en"))) return WrittenForms::apply(text);
  if (languageCode == QLatin1String("hi")) return HinglishRules::writtenForms(text);
  return text;
}

}  // namespace pellumar::FormattingTaggerInput
