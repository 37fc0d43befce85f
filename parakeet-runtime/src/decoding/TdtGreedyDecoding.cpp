#include "pellumar/parakeetruntime/decoding/TdtGreedyDecoding.h"

#include <algorithm>

namespace pellumar::parakeetruntime::TdtGreedyDecoding {

namespace tdtgreedy {

// The first index of the largest value: a later value must be strictly larger to win.
int firstLargest(std::span<const float> values) {
  int best = 0;
  for (size_t i = 1; i < values.size(); ++i) {
    if (values[i] > values[static_cast<size_t>(best)]) best = static_cast<int>(i);
  }
  return best;
}

bool trimmed(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

}  // namespace tdtgreedy

Tokens decode(TransducerJoint& joint, const Rules& rules, const Window& window, Carry& carry) {
  int t = 0;
  if (carry.usesCarriedState && carry.nextFrame) {
    t = static_cast<int>(std::max<int64_t>(*carry.nextFrame - window.firstFrame, window.keepFrom));
  } else {
    joint.start();
    t = carry.usesCarriedState ? window.keepFrom : 0;
  }
  const auto tokenClasses = static_cast<size_t>(rules.blank) + 1;
  const size_t durationClasses = rules.durations.size();
  const int end = std::min(window.frames, window.keepTo);
  Tokens tokens;
  while (t < end) {
    int symbols = 0;
    int advance = 0;
    do {
      const std::span<const float> logits = joint.logits(t);
      const int token = tdtgreedy::firstLargest(logits.first(tokenClasses));
      const int duration = rules.durations[static_cast<size_t>(
          tdtgreedy::firstLargest(logits.subspan(tokenClasses, durationClasses)))];
      if (token != rules.blank) {
        if (t >= window.keepFrom) {
          tokens.ids.push_back(token);
          tokens.frames.push_back(t);
        }
        joint.feed(token);
        advance = duration;
      } else {
        advance = std::max(duration, 1);  // a blank always moves on
      }
      t += advance;
      ++symbols;
    } while (advance == 0 && t < window.frames && symbols < rules.maxSymbolsPerFrame);
    // Only a visit held on its frame by zero advances is pushed on; one that already moved keeps
    // its place, or frames would be skipped.
    if (advance == 0) t += 1;
  }
  if (carry.usesCarriedState) carry.nextFrame = window.firstFrame + t;
  return tokens;
}

QString detokenize(std::span<const int> ids, const std::vector<QString>& pieces) {
  QString text;
  for (const int id : ids) {
    if (id >= 0 && static_cast<size_t>(id) < pieces.size()) text += pieces[static_cast<size_t>(id)];
  }
  text.replace(QChar(0x2581), QLatin1Char(' '));
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && tdtgreedy::trimmed(text[begin])) ++begin;
  while (end > begin && tdtgreedy::trimmed(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

}  // namespace pellumar::parakeetruntime::TdtGreedyDecoding
