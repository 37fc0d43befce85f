#pragma once

// Small vocabularies and hand-made CTC frames for the word-check tests.

#include <QString>
#include <QStringList>
#include <random>
#include <vector>

#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/core/wordcheck/WordCheckFrames.h"
#include "pellumar/core/wordcheck/WordPieces.h"

namespace pellumar::testing {

inline TranscriptWord heard(const QString& text, double start = 0, double end = 0, double confidence = 0.5) {
  return TranscriptWord(text, start, end, confidence);
}

// One heard word per space-separated part, 0.4 s each with 0.1 s between.
inline std::vector<TranscriptWord> heardWords(const QString& text) {
  std::vector<TranscriptWord> words;
  double start = 0;
  for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
    words.push_back(heard(part, start, start + 0.4));
    start += 0.5;
  }
  return words;
}

// "<unk>", "▁", the letters a–z (ids 2–27) and the word starts "▁a"–"▁z" (ids 28–53): a word
// encodes as its first letter with the word mark, then one piece per further letter.
inline QStringList letterPieces() {
  QStringList pieces{QStringLiteral("<unk>"), QStringLiteral("\u2581")};
  for (char letter = 'a'; letter <= 'z'; ++letter) pieces.append(QString(QLatin1Char(letter)));
  for (char letter = 'a'; letter <= 'z'; ++letter) pieces.append(QStringLiteral("\u2581") + QLatin1Char(letter));
  return pieces;
}

inline qint64 letter(char value) { return 2 + (value - 'a'); }
inline qint64 wordStartLetter(char value) { return 28 + (value - 'a'); }
inline constexpr qint64 letterWidth = 55;  // 54 pieces and the blank
inline constexpr qint64 letterBlank = letterWidth - 1;

// Frames where every class starts at `floor`; `set` raises single entries.
class FrameBuilder {
 public:
  FrameBuilder(qint64 width, qint64 count, float floor = -30.0f, double startSeconds = 0, double frameSeconds = 0.08)
      : width_(width) {
    frames_.logProbabilities.assign(static_cast<size_t>(width * count), floor);
    frames_.width = width;
    frames_.startSeconds = startSeconds;
    frames_.frameSeconds = frameSeconds;
  }

  FrameBuilder& set(qint64 frame, qint64 classIndex, float value) {
    frames_.logProbabilities[static_cast<size_t>(frame * width_ + classIndex)] = value;
    return *this;
  }

  // Every frame's value for one class.
  FrameBuilder& fill(qint64 classIndex, float value) {
    for (qint64 frame = 0; frame < frames_.count(); ++frame) set(frame, classIndex, value);
    return *this;
  }

  // Frame t favours classes[t] at about log 0.9 and gives every other class about `others`, each
  // moved by seeded noise, as a trained network's output looks.
  FrameBuilder& emitting(const std::vector<qint64>& classes, float others, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> small(-0.05f, 0.05f);
    std::uniform_real_distribution<float> wide(-2.0f, 2.0f);
    for (qint64 frame = 0; frame < frames_.count() && frame < static_cast<qint64>(classes.size()); ++frame) {
      for (qint64 classIndex = 0; classIndex < width_; ++classIndex) {
        const bool chosen = classIndex == classes[static_cast<size_t>(frame)];
        set(frame, classIndex, chosen ? -0.105f + small(generator) : others + wide(generator));
      }
    }
    return *this;
  }

  WordCheckFrames build() const { return frames_; }

 private:
  qint64 width_;
  WordCheckFrames frames_;
};

}  // namespace pellumar::testing
