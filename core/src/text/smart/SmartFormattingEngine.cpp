/*
 * Asks a local language model to reformat a dictated transcript and returns its text only after a
 * guard has compared it with the transcript. format runs the steps in order: model availability,
 * request text, generation raced against a time limit, unwrapping of the answer, written forms for
 * English, then the guard. A run that stops at one of these steps returns the
 * VornIntelligenceEngine text instead, or the bare transcript when that enhancement was rejected,
 * along with the reason. The engine's members are set once in the constructor, and format keeps
 * nothing between calls.
 */
#include "pellumar/core/text/smart/SmartFormattingEngine.h"

#include <QStringList>
#include <algorithm>
#include <cassert>
#include <cmath>

#include "pellumar/core/concurrency/GuiThreadCheck.h"
#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/core/text/enhance/VornIntelligenceEngine.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"
#include "text/formatting/SpacingText.h"

namespace pellumar {

namespace smartformatting {

// Also the limit used for zero and negative timeouts.
constexpr double shortestTimeoutSeconds = 0.01;
// Far beyond any caller's budget, and small enough that its nanoseconds fit 64 bits.
constexpr double longestTimeoutSeconds = 1.0e9;
constexpr double nanosecondsPerSecond = 1.0e9;
constexpr qsizetype tokensPerWord = 4;
constexpr qsizetype fewestResponseTokens = 128;
constexpr qsizetype mostResponseTokens = 512;

const QString startMarker = QStringLiteral("TRANSCRIPT START");
const QString endMarker = QStringLiteral("TRANSCRIPT END");
const QString fence = QStringLiteral("```");

// Turns 0.5 into 500,000,000 and 0 or -3 into 10,000,000. The lower bound must come first, because
// a NaN would pass through std::min and reach llround.
std::uint64_t nanoseconds(double seconds) {
  // Written so that a NaN, too, takes the shortest limit.
  if (!(seconds > shortestTimeoutSeconds)) seconds = shortestTimeoutSeconds;
  // Infinity passes the check above and is cut here; llround has no defined result for a value
  // that does not fit its return type.
  seconds = std::min(seconds, longestTimeoutSeconds);
  return static_cast<std::uint64_t>(std::llround(seconds * nanosecondsPerSecond));
}

// The transcript goes raw between the two marker lines, so a dictated line that reads exactly as
// a marker would close (or reopen) the block early and the model would format only part of the
// dictation. Such a line is sent with its two marker words held apart by a zero-width space: it
// reads the same to the model but is no marker. The markers of the answer are read as ever.
QString withMarkerLinesBroken(const QString& transcript) {
  QStringList lines = transcript.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    // The comparison ignores surrounding whitespace, so an indented marker line is broken too,
    // while the replacement works on the line itself and keeps its indentation. A longer line such
    // as "TRANSCRIPT START now" is left alone.
    const QString bare = line.trimmed();
    if (bare != startMarker && bare != endMarker) continue;
    line.replace(QStringLiteral("TRANSCRIPT "), QStringLiteral("TRANSCRIPT") + QChar(0x200B) + QLatin1Char(' '));
  }
  return lines.join(QLatin1Char('\n'));
}

QString trimmedOfSpacesAndTabs(const QString& text) { return spacing::trimmedOf(text, QStringLiteral(" \t")); }

// Unwraps an answer whose first line opens a fence, with or without a language tag, and whose last
// line is nothing but a fence. Three lines are the minimum: opening, body and closing. Anything
// else comes back unchanged, so an unclosed fence stays in the text.
QString withoutCodeFence(const QString& text) {
  if (!text.startsWith(fence)) return text;
  const QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() < 3 || trimmedOfSpacesAndTabs(lines.last()) != fence) return text;
  return lines.mid(1, lines.size() - 2).join(QLatin1Char('\n'));
}

// Keeps what lies between the first line and the last line that begins with the end marker. For
// "TRANSCRIPT START\nHi.\nTRANSCRIPT END" the line breaks are at 16 and 20, so three characters
// are taken from 17: "Hi.".
QString withoutMarkers(const QString& text) {
  if (!text.startsWith(startMarker)) return text;
  const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
  const qsizetype end = text.lastIndexOf(QLatin1Char('\n') + endMarker);
  if (firstLineEnd < 0 || end < 0) return text;
  // With no body, both searches find the same line break. The length below would then be -1, which
  // QString::mid takes as "to the end", and the end marker would be returned as text.
  if (end <= firstLineEnd) return QString();
  return text.mid(firstLineEnd + 1, end - firstLineEnd - 1);
}

}  // namespace smartformatting

SmartFormattingEngine::SmartFormattingEngine(std::shared_ptr<const LocalLanguageModel> model, double timeoutSeconds,
                                             bool sendsRawTranscript, std::shared_ptr<AsyncDeadline> deadline)
    : model_(std::move(model)),
      timeoutNanoseconds_(smartformatting::nanoseconds(timeoutSeconds)),
      sendsRawTranscript_(sendsRawTranscript),
      deadline_(std::move(deadline)) {
  // The checks read the members because the parameters have already been moved from.
  assert(model_ && "smart formatting needs a model");
  assert(deadline_ && "smart formatting needs a racer for its time limit");
}

// Allows four tokens per word within 128 to 512: 10 words get 128, 50 words get 200, and 128 words
// or more get 512.
int SmartFormattingEngine::responseTokens(const QString& text) {
  const qsizetype tokens = spacing::wordCount(text) * smartformatting::tokensPerWord;
  return static_cast<int>(std::clamp(tokens, smartformatting::fewestResponseTokens, smartformatting::mostResponseTokens));
}

QString SmartFormattingEngine::prompt(const QString& transcript, const QString& languageCode,
                                      const std::optional<QString>& context) {
  // A missing context counts as an empty one, and a context that sanitizes to nothing leaves out
  // its heading as well.
  const QString sanitized = NextDictationContext::sanitized(context.value_or(QString()));
  QString text = QStringLiteral("Format the transcript in language ") + languageCode + QStringLiteral(".\n");
  if (!sanitized.isEmpty()) {
    text += QStringLiteral("Previous local context (formatting hint only):\n") + sanitized + QStringLiteral("\n\n");
  }
  return text + smartformatting::startMarker + QLatin1Char('\n') + smartformatting::withMarkerLinesBroken(transcript) +
         QLatin1Char('\n') + smartformatting::endMarker;
}

QString SmartFormattingEngine::candidateText(const QString& answer) {
  // The outer trim comes first because both helpers test the very start of the text. The fence is
  // removed before the markers, so a marked block inside a fence is unwrapped fully.
  return smartformatting::withoutMarkers(smartformatting::withoutCodeFence(answer.trimmed())).trimmed();
}

std::optional<QString> SmartFormattingEngine::generateWithTimeout(int responseTokens, const QString& prompt,
                                                                  std::stop_token stop) const {
  // The caller waits here for up to the time limit.
  PELLUMAR_ASSERT_OFF_GUI_THREAD();
  auto outcome = deadline_->run(
      static_cast<double>(timeoutNanoseconds_) / smartformatting::nanosecondsPerSecond,
      [model = model_, prompt, responseTokens](std::stop_token modelStop) {
        return model->generate(prompt, responseTokens, std::move(modelStop));
      },
      std::move(stop));
  if (!outcome) return std::nullopt;
  return std::move(outcome).value();
}

SmartFormattingResult SmartFormattingEngine::format(const QString& transcript, const QString& languageCode,
                                                    const std::optional<QString>& context, std::stop_token stop) const {
  // The enhancement is pure, so it runs only when its text is the one given back.
  const auto fallbackText = [&] {
    const VornIntelligenceResult enhanced =
        VornIntelligenceEngine::enhance(transcript, VornIntelligenceMode::contextAware, languageCode, context);
    return enhanced.wasRejected ? transcript : enhanced.text;
  };
  // This is the one fallback without a reason: there was nothing to format, so nothing failed.
  if (transcript.isEmpty()) return {fallbackText(), false, std::nullopt};
  if (const auto availability = model_->availability(); availability != LocalIntelligenceAvailability::available) {
    return {fallbackText(), false, SmartFormattingFallback::modelUnavailable(availability)};
  }

  // A raw request tells the model neither the language nor the context; both still reach the
  // fallback enhancement, and the language reaches the guard.
  const QString request = sendsRawTranscript_ ? transcript : prompt(transcript, languageCode, context);
  const std::optional<QString> answer = generateWithTimeout(responseTokens(transcript), request, std::move(stop));
  if (!answer) return {fallbackText(), false, SmartFormattingFallback::generationFailed()};

  QString candidate = candidateText(*answer);
  // Runs before the guard, so that the guard judges exactly the text that is returned.
  if (languageCode.startsWith(QLatin1String("en"))) candidate = WrittenForms::apply(candidate);
  // An answer of only markers, fences or whitespace ends up empty here and counts as a failed
  // generation.
  if (candidate.isEmpty()) return {fallbackText(), false, SmartFormattingFallback::generationFailed()};
  if (TranscriptSemanticGuard::preservesDictationFormatting(transcript, candidate, languageCode)) {
    return {candidate, true, std::nullopt};
  }
  return {fallbackText(), false, SmartFormattingFallback::unsafeOutput()};
}

}  // namespace pellumar
