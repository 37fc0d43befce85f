#include "pellumar/core/filetranscript/FileTranscriptText.h"

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/language/HinglishRomanizer.h"
#include "pellumar/core/text/TranscriptRepetition.h"

namespace pellumar::FileTranscriptText {
namespace {

// Engine markers in square brackets: [BLANK_AUDIO], [MUSIC], []. Case-sensitive, so that a bracket
// the speaker's words produced ([laughs], [2]) stays.
const QString tagPattern = QStringLiteral(R"(\s*\[(?:\s*|[A-Z][A-Z0-9 _-]*)\]\s*)");

QString collapsedWhiteSpace(const QString& text) {
  QStringList parts;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool space = i == text.size() || text.at(i).isSpace();
    if (space && start >= 0) {
      parts.push_back(text.mid(start, i - start));
      start = -1;
    } else if (!space && start < 0) {
      start = i;
    }
  }
  return parts.join(QLatin1Char(' '));
}

// A marker opens with its bracket: a text without one (most) is left as it is, without compiling
// the pattern, which as the first pattern of a process costs more than a millisecond.
QString untagged(const QString& text) {
  if (!text.contains(QLatin1Char('['))) return text;
  static const CompiledRegex tags = RegexCache::expression(tagPattern);
  return tags ? Regex::replacingMatches(tags, text, QStringLiteral(" ")) : text;
}

}  // namespace

QString cleaned(const QString& text) {
  return TranscriptRepetition::collapsingRunawayReporting(collapsedWhiteSpace(untagged(text))).text;
}

QString rawText(const TranscriptionResult& result, const LanguageProfile& profile) {
  const bool transformed = profile.outputMode != TranscriptionOutputMode::spokenLanguage;
  const QString text = cleaned(transformed ? result.finalTranscript : result.rawTranscript);
  if (profile.inputLanguageCode == LanguageProfile::automaticCode && HinglishRomanizer::containsDevanagari(text)) {
    return HinglishRomanizer::romanize(text);
  }
  return text;
}

QString joined(const QStringList& texts) {
  QStringList kept;
  for (const auto& text : texts) {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) kept.push_back(trimmed);
  }
  return kept.join(QStringLiteral("\n\n"));
}

}  // namespace pellumar::FileTranscriptText
