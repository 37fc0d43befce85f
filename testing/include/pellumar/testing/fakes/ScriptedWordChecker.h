#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <vector>

#include "pellumar/runtime/wordcheck/WordChecker.h"

namespace pellumar::testing {

// Stands in for the word check's acoustic model: every stretch of a recording it is asked about
// says `audioSays` (lower-case words), over and over, as a confident CTC model's frames would
// show it. Its vocabulary has one entry per letter, a word's first letter with the word mark, so
// the check's own scoring decides between the heard words and a Dictionary word: the word the
// audio says wins, a word it does not say loses. Any thread may call it, one call at a time.
class ScriptedWordChecker final : public WordChecker {
 public:
  // What the checker was asked, shared with the test that made it.
  struct Record {
    std::atomic<int> calls{0};
    std::atomic<int> windows{0};
  };

  // Frames of 20 ms: short enough that the spoken text fits many times into the stretch of any
  // heard word and its margins.
  static constexpr double frameSeconds = 0.02;

  explicit ScriptedWordChecker(QString audioSays, std::shared_ptr<Record> record = std::make_shared<Record>());

  // A loader for the word check's hook that answers a new checker over the same record.
  static WordCheckerLoad load(const QString& audioSays, const std::shared_ptr<Record>& record);

  Expected<std::vector<WordCheckFrames>, QString> frames(const std::vector<float>& samples,
                                                         const std::vector<WordCheck::Window>& windows) override;
  const WordPieces& pieces() const override { return vocabulary_; }

 private:
  const WordPieces vocabulary_;
  // The classes of one saying: each vocabulary entry followed by the blank.
  std::vector<qint64> saying_;
  std::shared_ptr<Record> record_;
};

}  // namespace pellumar::testing
