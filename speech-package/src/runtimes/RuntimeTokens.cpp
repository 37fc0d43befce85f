/*
 * Pairs the tokens a runtime emitted with their times. Both converters walk two parallel lists up
 * to the shorter one's length and clean the pieces with tokenText; they differ in where the text
 * and the time come from.
 */
#include "pellumar/tidewright/runtimes/RuntimeTokens.h"

#include <algorithm>

namespace pellumar::TidewrightAudio::RuntimeTokens {

QString tokenText(const QString& piece) {
  QString text = piece;
  // U+2581 marks a word start, so "▁hello" becomes " hello"; the leading space stays and separates
  // words when tokens are joined.
  text.replace(QChar(0x2581), QChar(u' '));
  return text;
}

std::vector<TimedToken> from110M(const parakeetruntime::ParakeetResult& result, const std::vector<QString>& pieces) {
  const size_t count = std::min(result.tokens.size(), result.tokenTimes.size());
  std::vector<TimedToken> tokens;
  tokens.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const int id = result.tokens[i];
    // An id outside the vocabulary keeps its entry and time with an empty text, so positions still
    // match the result's tokens.
    const bool known = id >= 0 && static_cast<size_t>(id) < pieces.size();
    tokens.push_back(TimedToken{known ? tokenText(pieces[static_cast<size_t>(id)]) : QString(), result.tokenTimes[i]});
  }
  return tokens;
}

std::vector<TimedToken> fromV3(const parakeetruntime::ParakeetTdtV3Result& result,
                               const std::function<QString(int)>& piece) {
  const size_t count = std::min(result.tokenIDs.size(), result.emissionFrames.size());
  std::vector<TimedToken> tokens;
  tokens.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    tokens.push_back(TimedToken{tokenText(piece(result.tokenIDs[i])),
                                static_cast<double>(result.emissionFrames[i]) * frameSeconds});
  }
  return tokens;
}

}  // namespace pellumar::TidewrightAudio::RuntimeTokens
