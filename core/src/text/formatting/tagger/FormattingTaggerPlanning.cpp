/*
 * Plans how a long list of words is fed to a tagger with a token limit, and turns the scores back
 * into word tags. windows packs the token pieces of whole words into overlapping windows; slices
 * cuts a flat score list into one row per word; merge picks one answer for each word from the
 * windows; resolve weighs the answers against the thresholds. Word indexes stay those of the full
 * text throughout, which lets the steps fit together.
 */
#include "pellumar/core/text/formatting/tagger/FormattingTaggerPlanning.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "pellumar/core/text/formatting/tagger/FormattingTagApplier.h"

namespace pellumar {

namespace taggerplanning {

struct Best {
  std::size_t index = 0;
  float value = 0;
};

// The first largest score; a score that is not a number never wins.
std::optional<Best> argmax(const std::vector<float>& scores, std::size_t from = 0) {
  std::optional<Best> best;
  for (std::size_t i = from; i < scores.size(); ++i) {
    // Comparisons with NaN are false, so a leading NaN needs its own test to be replaced. If all
    // scores are NaN, one is returned, and reaches then refuses it.
    if (!best || scores[i] > best->value || (std::isnan(best->value) && !std::isnan(scores[i]))) best = Best{i, scores[i]};
  }
  return best;
}

// Whether `value` reaches `threshold`; NaN never does.
bool reaches(float value, float threshold) { return !std::isnan(value) && value >= threshold; }

}  // namespace taggerplanning

Expected<FormattingTaggerThresholds, QString> FormattingTaggerThresholds::decode(const QByteArray& json) {
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (!document.isObject()) return unexpected(QStringLiteral("The thresholds are not a JSON object."));
  const QJsonObject object = document.object();
  FormattingTaggerThresholds thresholds;
  const std::pair<const char*, float*> fields[] = {
      {"punct", &thresholds.punct}, {"case", &thresholds.casing}, {"delete", &thresholds.deletion}, {"brk", &thresholds.brk}};
  for (const auto& [name, field] : fields) {
    const QJsonValue value = object.value(QLatin1String(name));
    // One absent or non-numeric field fails the whole decode, so a caller gets all four thresholds
    // or an error.
    if (!value.isDouble()) return unexpected(QStringLiteral("The thresholds have no number \"%1\".").arg(QLatin1String(name)));
    *field = static_cast<float>(value.toDouble());
  }
  return thresholds;
}

namespace FormattingTaggerPlanning {

std::vector<FormattingTaggerWindow> windows(const std::vector<std::vector<int>>& pieces, int maxTokens, int overlap,
                                            int bosID, int eosID) {
  std::vector<FormattingTaggerWindow> planned;
  const int count = static_cast<int>(pieces.size());
  if (count == 0 || maxTokens < 3) return planned;
  // Two places go to bosID and eosID, which is why a limit below 3 plans nothing.
  const int room = maxTokens - 2;
  const auto size = [&pieces](int word) { return static_cast<int>(pieces[static_cast<std::size_t>(word)].size()); };
  int s = 0;
  while (true) {
    FormattingTaggerWindow window;
    window.ids.push_back(bosID);
    int used = 0;
    int i = s;
    while (i < count && used + size(i) <= room) {
      window.wordPositions.push_back(static_cast<int>(window.ids.size()));
      const auto& word = pieces[static_cast<std::size_t>(i)];
      window.ids.insert(window.ids.end(), word.begin(), word.end());
      used += size(i);
      ++i;
    }
    // The first word alone exceeds the room, so it is cut to its first pieces. Its position is 1,
    // just after bosID, and moving to s + 1 keeps the planning going.
    if (i == s) {
      const auto& word = pieces[static_cast<std::size_t>(s)];
      window.wordPositions = {1};
      window.ids.insert(window.ids.end(), word.begin(), word.begin() + room);
      i = s + 1;
    }
    window.ids.push_back(eosID);
    window.start = s;
    window.end = i;
    planned.push_back(std::move(window));
    if (i >= count) break;
    int b = i;
    int shared = 0;
    // Steps back over whole words while their pieces fit the overlap; b > s + 1 makes each window
    // start later than the last, so the loop ends. With room 10, overlap 4 and words of 3 pieces,
    // the first window holds words 0 to 2 and the next starts at word 2.
    while (b > s + 1 && shared + size(b - 1) <= overlap) {
      shared += size(b - 1);
      --b;
    }
    s = b;
  }
  return planned;
}

std::vector<WordTagProbabilities> merge(const std::vector<FormattingTaggerWindow>& windows,
                                        const std::vector<std::vector<WordTagProbabilities>>& outputs, int wordCount) {
  const auto words = static_cast<std::size_t>(std::max(wordCount, 0));
  std::vector<std::optional<WordTagProbabilities>> chosen(words);
  // Starting at -1 lets even an edge word, whose depth is 0, take its first answer.
  std::vector<int> best(words, -1);
  for (std::size_t w = 0; w < windows.size() && w < outputs.size(); ++w) {
    const auto& window = windows[w];
    const int span = window.end - window.start;
    const int answered = std::min(static_cast<int>(outputs[w].size()), span);
    for (int j = 0; j < answered; ++j) {
      const int word = window.start + j;
      if (word < 0 || word >= wordCount) continue;
      // Depth is the distance to the nearer window edge, and the deeper answer has more context on
      // both sides. With windows over words 0 to 3 and 2 to 5, word 2 has depths 1 and 0 and takes
      // the first; word 3 has 0 and 1 and takes the second. A tie keeps the earlier window.
      const int depth = windows.size() == 1 ? 0 : std::min(j, span - 1 - j);
      if (depth > best[static_cast<std::size_t>(word)]) {
        best[static_cast<std::size_t>(word)] = depth;
        chosen[static_cast<std::size_t>(word)] = outputs[w][static_cast<std::size_t>(j)];
      }
    }
  }
  std::vector<WordTagProbabilities> merged;
  merged.reserve(words);
  // A word without an answer gets one-entry lists, so resolve neither deletes it nor starts a
  // paragraph there, as both need two entries.
  for (auto& answer : chosen) merged.push_back(answer ? std::move(*answer) : WordTagProbabilities{{1.0f}, {1.0f}, {1.0f}, {1.0f}});
  return merged;
}

std::optional<std::vector<std::vector<float>>> slices(const std::vector<float>& scores, int wordCount) {
  if (wordCount <= 0 || scores.size() % static_cast<std::size_t>(wordCount) != 0) return std::nullopt;
  // Twelve scores for three words give a width of 4, and word 1 takes scores 4 to 7.
  const std::size_t width = scores.size() / static_cast<std::size_t>(wordCount);
  std::vector<std::vector<float>> cut;
  cut.reserve(static_cast<std::size_t>(wordCount));
  for (std::size_t w = 0; w < static_cast<std::size_t>(wordCount); ++w) {
    cut.emplace_back(scores.begin() + static_cast<std::ptrdiff_t>(w * width),
                     scores.begin() + static_cast<std::ptrdiff_t>((w + 1) * width));
  }
  return cut;
}

std::vector<WordTags> resolve(const std::vector<WordTagProbabilities>& probabilities, const QStringList& words,
                              const FormattingTaggerThresholds& thresholds) {
  using taggerplanning::argmax;
  using taggerplanning::reaches;
  const std::size_t count = std::min(probabilities.size(), static_cast<std::size_t>(words.size()));
  const std::vector<WordTags> own = FormattingTagApplier::originalTags(words);
  std::vector<WordTags> tags;
  tags.reserve(count);
  for (std::size_t w = 0; w < count; ++w) {
    const WordTagProbabilities& p = probabilities[w];
    WordTags tag = own[w];
    // The mark the word already has stays unless a different class wins and reaches the threshold.
    if (const auto best = argmax(p.punctuation);
        best && static_cast<int>(best->index) != static_cast<int>(tag.punctuation) && reaches(best->value, thresholds.punct)) {
      if (const auto punctuation = WordTagClasses::punctuation(static_cast<int>(best->index))) tag.punctuation = *punctuation;
    }
    if (const auto best = argmax(p.casing); best && best->index != 0 && reaches(best->value, thresholds.casing)) {
      if (const auto casing = WordTagClasses::casing(static_cast<int>(best->index))) tag.casing = *casing;
    }
    // The chance of deletion of whatever kind is weighed first, then the likeliest kind is chosen.
    // Scores 0.3, 0.4, 0.2, 0.1 give 0.7, which passes a threshold of 0.6 and selects class 1,
    // though 0.4 alone would not pass.
    if (p.deletion.size() >= 2 && reaches(1.0f - p.deletion[0], thresholds.deletion)) {
      if (const auto kind = argmax(p.deletion, 1)) {
        if (const auto deletion = WordTagClasses::deletion(static_cast<int>(kind->index))) tag.deletion = *deletion;
      }
    }
    tag.paragraphBefore = p.paragraph.size() >= 2 && reaches(p.paragraph[1], thresholds.brk);
    tags.push_back(tag);
  }
  return tags;
}

}  // namespace FormattingTaggerPlanning

}  // namespace pellumar
