#include "pellumar/core/text/formatting/tagger/FormattingTagger.h"

#include "pellumar/core/text/hinglish/HinglishRules.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar::FormattingTaggerInput {

QStringList words(const QString& text) {
  QStringList words;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool space = i == text.size() || text[i].isSpace();
    if (space && start >= 0) {
      words.append(text.mid(start, i - start));
      start = -1;
    } else if (!space && start < 0) {
      start = i;
    }
  }
  return words;
}

QString text(const QString& text, const QString& languageCode) {
  if (languageCode.startsWith(QLatin1String("en"))) return WrittenForms::apply(text);
  if (languageCode == QLatin1String("hi")) return HinglishRules::writtenForms(text);
  return text;
}

}  // namespace pellumar::FormattingTaggerInput
