/*
 * Makes up log-probabilities that spell one fixed text, ignoring the samples it is given. The
 * constructor turns the text into a loop of token, blank, token, blank, and frames() plays that
 * loop from its start for each window. Calls and windows are counted in a record shared with the
 * caller.
 */
#include "pellumar/testing/fakes/ScriptedWordChecker.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace pellumar::testing {

namespace {

// "<unk>", "▁", the letters a–z, then the word starts "▁a"–"▁z"; the blank is the class after them.
QStringList letterVocabulary() {
  QStringList entries{QStringLiteral("<unk>"), QStringLiteral("\u2581")};
  for (char letter = 'a'; letter <= 'z'; ++letter) entries.append(QString(QLatin1Char(letter)));
  for (char letter = 'a'; letter <= 'z'; ++letter) entries.append(QStringLiteral("\u2581") + QLatin1Char(letter));
  return entries;
}

// A trained network's output: the class it hears near certainty, every other one far below.
constexpr float heardClass = -0.1f;
constexpr float otherClass = -30.0f;

}  // namespace

ScriptedWordChecker::ScriptedWordChecker(QString audioSays, std::shared_ptr<Record> record)
    : vocabulary_(letterVocabulary()), record_(std::move(record)) {
  const qint64 blank = vocabulary_.slotCount();
  for (const qint64 token : vocabulary_.encode(audioSays.toLower(), true)) {
    // The blank after each token keeps doubled letters apart: "ll" goes out as l, blank, l, which
    // a decoder that merges repeats still reads as two.
    saying_.push_back(token);
    saying_.push_back(blank);
  }
}

WordCheckerLoad ScriptedWordChecker::load(const QString& audioSays, const std::shared_ptr<Record>& record) {
  return std::unique_ptr<WordChecker>(std::make_unique<ScriptedWordChecker>(audioSays, record));
}

Expected<std::vector<WordCheckFrames>, QString> ScriptedWordChecker::frames(const std::vector<float>&,
                                                                            const std::vector<WordCheck::Window>& windows) {
  record_->calls.fetch_add(1);
  record_->windows.fetch_add(static_cast<int>(windows.size()));
  const qint64 width = vocabulary_.slotCount() + 1;
  std::vector<WordCheckFrames> answer;
  for (const WordCheck::Window& window : windows) {
    // Rounds up and never goes below one: 2.5 frames of window give 3 rows, and an empty window
    // still gives one.
    const qint64 count = std::max<qint64>(1, static_cast<qint64>(std::ceil((window.endSeconds - window.startSeconds) / frameSeconds)));
    WordCheckFrames frames;
    frames.width = width;
    frames.frameSeconds = frameSeconds;
    frames.startSeconds = window.startSeconds;
    frames.logProbabilities.assign(static_cast<size_t>(count * width), otherClass);
    // An empty text leaves every class at otherClass, and the check also keeps the modulo below
    // from dividing by zero.
    for (qint64 frame = 0; frame < count && !saying_.empty(); ++frame) {
      // Two tokens make four entries, so frame 5 plays entry 1, the first blank. A window with
      // fewer frames than entries carries only the start of the text.
      const qint64 emitted = saying_[static_cast<size_t>(frame) % saying_.size()];
      frames.logProbabilities[static_cast<size_t>(frame * width + emitted)] = heardClass;
    }
    answer.push_back(std::move(frames));
  }
  return answer;
}

}  // namespace pellumar::testing
