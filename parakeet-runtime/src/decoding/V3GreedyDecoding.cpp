/*
 * Decodes greedily, taking the best token at each step, and returns tokens, frames, durations,
 * confidences and text. decode() drives any TransducerJoint and takes the advance from the
 * duration logits when the rules have durations. decodeOnCpu() does the same search directly on an
 * RnntDecoder, which has no duration classes. Both check for cancellation as they go and return
 * the first failure in place of a partial result.
 */
#include "pellumar/parakeetruntime/decoding/V3GreedyDecoding.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace pellumar::parakeetruntime::V3GreedyDecoding {

namespace v3greedy {

ParakeetFailure badConfig(const char* message) { return ParakeetError::badConfig(QString::fromLatin1(message)); }

}  // namespace v3greedy

// Searches the half-open range from begin to end and returns an index into the whole span, not
// into the range. An empty or oversized range is a failure.
Expected<int, ParakeetFailure> argmax(std::span<const float> logits, int begin, int end) {
  if (begin < 0 || end <= begin || static_cast<size_t>(end) > logits.size()) {
    return unexpected(v3greedy::badConfig("Expected float32 joint logits"));
  }
  int best = begin;
  // Starts at begin itself so that the first value is also checked for being finite. On a tie the
  // lowest index wins.
  for (int i = begin; i < end; ++i) {
    const float value = logits[static_cast<size_t>(i)];
    if (!std::isfinite(value)) return unexpected(v3greedy::badConfig("Nonfinite joint logits"));
    if (value > logits[static_cast<size_t>(best)]) best = i;
  }
  return best;
}

Expected<float, ParakeetFailure> maxProbConfidence(std::span<const float> logits, int token, int count) {
  if (count < 2 || token < 0 || token >= count || static_cast<size_t>(count) > logits.size()) {
    return unexpected(v3greedy::badConfig("Expected float32 joint logits"));
  }
  const std::span<const float> classes = logits.first(static_cast<size_t>(count));
  const float largest = *std::max_element(classes.begin(), classes.end());
  double sum = 0.0;
  // Taking the largest logit off first keeps each term at or below 1, so large logits cannot
  // overflow.
  for (const float value : classes) sum += std::exp(static_cast<double>(value - largest));
  const double p = std::exp(static_cast<double>(classes[static_cast<size_t>(token)] - largest)) / sum;
  // Maps a uniform probability to 0 and certainty to 1. With 3 classes and p = 0.5 the result is
  // (1.5 - 1) / 2 = 0.25.
  return static_cast<float>((p * count - 1.0) / (count - 1.0));
}

QString detokenize(std::span<const int> ids, const Vocabulary& vocabulary) {
  QString text;
  for (const int id : ids) {
    // Id 0 is written as a spaced double question mark whatever its piece says, and ids outside
    // the vocabulary add nothing.
    if (id == 0) {
      text += QStringLiteral(" \u2047 ");
    } else if (id > 0 && static_cast<size_t>(id) < vocabulary.pieces.size()) {
      text += vocabulary.pieces[static_cast<size_t>(id)];
    }
  }
  text.replace(QChar(0x2581), QLatin1Char(' '));
  // The leading space goes only if it came from the first piece's own meta space. Text that opens
  // with id 0 keeps its space.
  if (!ids.empty() && ids.front() > 0 && static_cast<size_t>(ids.front()) < vocabulary.pieces.size() &&
      vocabulary.pieces[static_cast<size_t>(ids.front())].startsWith(QChar(0x2581)) &&
      text.startsWith(QLatin1Char(' '))) {
    text.remove(0, 1);
  }
  QStringList marks;
  // Marks such as "." and "?" have a meaning in a pattern, so each is escaped before they are
  // joined as alternatives.
  for (const QString& mark : vocabulary.punctuation) marks.append(QRegularExpression::escape(mark));
  const QString joined = marks.join(QLatin1Char('|'));
  // Without marks the pattern would match every whitespace character and strip it, so the text is
  // returned first.
  if (joined.isEmpty()) return text;
  const QRegularExpression spaceBeforeMark(QStringLiteral("(\\s)(") + joined + QStringLiteral(")"),
                                           QRegularExpression::UseUnicodePropertiesOption);
  // Keeps the mark and drops the one whitespace character before it: "yes ," becomes "yes,".
  return text.replace(spaceBeforeMark, QStringLiteral("\\2"));
}

Expected<ParakeetTdtV3Result, ParakeetFailure> decode(TransducerJoint& joint, int frames, const Rules& rules,
                                                      const Vocabulary& vocabulary,
                                                      const CheckCancellation& checkCancellation) {
  const int blank = rules.blank;
  // Token classes come first, blank last among them, then the durations. With blank = 10 and 5
  // durations the tokens are 0 to 10 and the durations 11 to 15, so a best index of 13 selects
  // entry 2.
  const int logitCount = blank + 1 + static_cast<int>(rules.durations.size());
  std::vector<int> tokens;
  std::vector<int> emissionFrames;
  std::vector<int> durations;
  std::vector<float> confidences;
  joint.start();
  int t = 0;
  int symbols = 0;
  while (t < frames) {
    if (auto checked = checkCancellation(); !checked) return unexpected(checked.error());
    const std::span<const float> logits = joint.logits(t);
    auto token = argmax(logits, 0, blank + 1);
    if (!token) return unexpected(token.error());
    // Without duration classes a blank moves one frame on and a token stays on its frame.
    int duration = token.value() == blank ? 1 : 0;
    if (!rules.durations.empty()) {
      auto index = argmax(logits, blank + 1, logitCount);
      if (!index) return unexpected(index.error());
      duration = rules.durations[static_cast<size_t>(index.value() - (blank + 1))];
    }
    if (token.value() == blank) {
      duration = std::max(duration, 1);  // a blank always moves on
    } else {
      auto confidence = maxProbConfidence(logits, token.value(), blank + 1);
      if (!confidence) return unexpected(confidence.error());
      tokens.push_back(token.value());
      emissionFrames.push_back(t);
      // Without duration classes the recorded length is 1, although the position does not move.
      durations.push_back(rules.durations.empty() ? 1 : duration);
      confidences.push_back(confidence.value());
      // Only tokens are fed back, so a blank leaves the prediction unchanged for the next frame.
      joint.feed(token.value());
    }
    t += duration;
    if (duration > 0) {
      // Counts tokens in a row that did not advance. At maxSymbols the position is pushed on by
      // one frame, which keeps the loop from staying on a frame forever.
      symbols = 0;
    } else if (++symbols >= rules.maxSymbols) {
      t += 1;
      symbols = 0;
    }
  }
  // The text has to be made before the tokens are moved into the result.
  QString text = detokenize(tokens, vocabulary);
  return ParakeetTdtV3Result(std::move(text), std::move(tokens), std::move(emissionFrames), std::move(durations),
                             std::move(confidences));
}

Expected<ParakeetTdtV3Result, ParakeetFailure> decodeOnCpu(RnntDecoder& decoder,
                                                           const ParakeetTensors::Tensor& features, int frames,
                                                           const Rules& rules, const Vocabulary& vocabulary,
                                                           const CheckCancellation& checkCancellation) {
  // project() passes the bare pointer to the matrix product with shape[2] as row stride, so type,
  // width and strides must be exactly these.
  const bool contiguous = features.type == ParakeetTensors::DataType::float32 && features.shape.size() == 3 &&
                          features.strides.size() == 3 && features.shape[1] == RnntDecoder::encoderWidth &&
                          features.strides[2] == 1 && features.strides[1] == features.shape[2] &&
                          features.base != nullptr;
  if (!contiguous || frames < 0 || frames > features.shape[2]) {
    return unexpected(v3greedy::badConfig("Expected a contiguous float32 encoder snapshot"));
  }
  decoder.project(features.floats(), frames, static_cast<int>(features.shape[2]));
  decoder.resetState();
  // The last token index serves as the start symbol and gives decide() a prediction from the
  // cleared state.
  decoder.step(decoder.tokens() - 1);
  std::vector<int> tokens;
  std::vector<int> emissionFrames;
  std::vector<float> confidences;
  for (int f = 0; f < frames; ++f) {
    if (auto checked = checkCancellation(); !checked) return unexpected(checked.error());
    // A frame ends at a blank or after maxSymbols tokens, whichever comes first.
    for (int n = 0; n < rules.maxSymbols; ++n) {
      const RnntDecoder::Decision decision = decoder.decide(f);
      if (decision.token == rules.blank) break;
      tokens.push_back(decision.token);
      emissionFrames.push_back(f);
      confidences.push_back(decision.confidence);
      decoder.step(decision.token);
    }
  }
  // This decoder predicts no durations, so each token counts as one frame long, as in decode()
  // without duration classes.
  std::vector<int> durations(tokens.size(), 1);
  QString text = detokenize(tokens, vocabulary);
  return ParakeetTdtV3Result(std::move(text), std::move(tokens), std::move(emissionFrames), std::move(durations),
                             std::move(confidences));
}

}  // namespace pellumar::parakeetruntime::V3GreedyDecoding
