/*
 * Strips fillers from the start of sentences in English text and returns other languages
 * unchanged. apply() cuts the text into lines and sentences, and Sentence measures one filler
 * after another until a word does not qualify. Word choices that need context go to
 * EnglishFillerContext::canDropOpening(), which in turn reads keeps() from here. Words inside a
 * sentence are not touched.
 */
#include "pellumar/core/text/cleanup/LeadingFillers.h"

#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/cleanup/EnglishFillerContext.h"

#include <QStringList>

#include <optional>

namespace pellumar::LeadingFillers {

namespace {

const QList<QStringList>& phrases() {
  static const QList<QStringList> list{{"so", "the", "thing", "is"}, {"the", "thing", "is"}, {"i", "mean"}, {"you", "know"}};
  return list;
}

// Only these marks are cut, so a word in quotes keeps them and matches no filler.
QString keyOf(const QString& word) {
  static const QString marks = QStringLiteral(",.;:!?");
  qsizetype start = 0;
  qsizetype end = word.size();
  while (start < end && marks.contains(word[start])) ++start;
  while (end > start && marks.contains(word[end - 1])) --end;
  return word.mid(start, end - start).toLower();
}

class Sentence {
 public:
  explicit Sentence(QStringList words) : words_(std::move(words)) {}

  // Empty optional means past the end, while a word made up of marks gives an empty string.
  // fillerLength() relies on the difference to stop.
  std::optional<QString> key(qsizetype i) const {
    if (i < 0 || i >= words_.size()) return std::nullopt;
    return keyOf(words_[i]);
  }
  QString keyOrEmpty(qsizetype i) const { return key(i).value_or(QString()); }

  // Number of words the filler at `i` takes, or nothing when the opening ends there. It may call
  // itself for the next position to see whether the filler run goes on; the position grows and
  // key() gives nothing past the end, so that stops.
  std::optional<qsizetype> fillerLength(qsizetype i) const {
    const qsizetype n = words_.size();
    for (const QStringList& phrase : phrases()) {
      const qsizetype length = phrase.size();
      if (i + length > n) continue;
      bool equal = true;
      for (qsizetype j = 0; j < length && equal; ++j) equal = keyOf(words_[i + j]) == phrase[j];
      if (!equal) continue;
      const QString after = keyOrEmpty(i + length);
      const QString& last = words_[i + length - 1];
      const bool lastPaused = last.endsWith(QLatin1Char(','));
      if (phrase == QStringList{"you", "know"}) {
        if (!lastPaused) continue;
      } else if (phrase == QStringList{"i", "mean"}) {
        static const QSet<QString> meant{"it", "what", "that", "this", "business"};
        if (meant.contains(after)) continue;
      } else if (phrase.contains(QStringLiteral("thing"))) {
        // «the thing is, we lost» loses its opening, while «the thing is broken» has neither a
        // pause nor a cue and stays.
        if (!lastPaused && !EnglishFillerContext::cues().contains(after)) continue;
      }
      return length;
    }
    const std::optional<QString> k = key(i);
    if (!k) return std::nullopt;
    if (fillers().contains(*k)) {
      const auto kept = keeps().constFind(*k);
      if (kept != keeps().constEnd() && kept->contains(keyOrEmpty(i + 1))) return std::nullopt;
      if (EnglishFillerContext::hesitations().contains(*k)) return 1;
      const bool nextIsFiller = fillerLength(i + 1).has_value();
      const bool paused = words_[i].endsWith(QLatin1Char(','));
      bool followsFiller = false;
      if (i > 0) {
        // For «like» a comma must have come earlier, not just another filler: «um, like the plan
        // is fine» drops both words, but «um like the plan is fine» drops only «um».
        if (*k == QLatin1String("like")) {
          for (qsizetype j = 0; j < i; ++j) followsFiller = followsFiller || words_[j].endsWith(QLatin1Char(','));
        } else {
          followsFiller = true;
        }
      }
      if (nextIsFiller ||
          EnglishFillerContext::canDropOpening(*k, keyOrEmpty(i + 1), keyOrEmpty(i + 2), paused, followsFiller)) {
        return 1;
      }
      return std::nullopt;
    }
    if (affirmations().contains(*k)) {
      // An affirmation may be a real answer, so it goes only when another filler follows. «yeah we
      // did» keeps its «yeah», and even a comma, as in «okay, we did», does not change that.
      if (fillerLength(i + 1)) return 1;
      return std::nullopt;
    }
    return std::nullopt;
  }

  QString stripped(const QString& sentence) const {
    qsizetype i = 0;
    while (const std::optional<qsizetype> length = fillerLength(i)) i += *length;
    // All or nothing: «so, um, thanks» would leave one word, so the sentence comes back whole.
    // Returning the argument also preserves its original spacing, which the join below would
    // reduce to single blanks.
    if (i == 0 || words_.size() - i < 2) return sentence;
    QString result = words_.mid(i).join(QLatin1Char(' '));
    // The capital of the dropped first word passes to the new first word: «Um, we left» becomes
    // «We left».
    if (!words_.front().isEmpty() && words_.front()[0].isUpper()) {
      result = PunctuationRules::capitalizingFirstLetter(result);
    }
    return result;
  }

 private:
  QStringList words_;
};

QString stripLeading(const QString& sentence) {
  return Sentence(sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts)).stripped(sentence);
}

}  // namespace

// Words that can be fillers on their own. Affirmations are kept apart because they need a filler
// after them.
const QSet<QString>& fillers() {
  static const QSet<QString> words{"so", "well", "like", "basically", "um", "uh", "erm", "hmm", "ah"};
  return words;
}

const QSet<QString>& affirmations() {
  static const QSet<QString> words{"yeah", "okay", "ok", "alright"};
  return words;
}

// Maps a filler to next words that give it meaning, as in «well done» or «so far».
// canDropOpening() reads the same table, so an entry also changes what fillerEdit() removes.
const QHash<QString, QSet<QString>>& keeps() {
  static const QHash<QString, QSet<QString>> table{
      {"well", {"done", "said", "played", "known", "before", "enough", "over", "aware", "off"}},
      {"so", {"much", "many", "far", "long", "good", "glad", "sorry", "that", "cool", "excited", "happy", "proud", "tired"}},
      {"like", {"this", "that", "these", "those"}},
  };
  return table;
}

QString apply(const QString& text, const QString& languageCode) {
  // The prefix test also accepts regional codes such as «en-US».
  if (!languageCode.startsWith(QLatin1String("en"))) return text;
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    const QStringList sentences = PunctuationRules::splitSentences(line);
    // A line without sentences, such as an empty one, is left as it is, so the line count does not
    // change.
    if (sentences.isEmpty()) continue;
    QStringList cleaned;
    for (const QString& sentence : sentences) cleaned.append(stripLeading(sentence));
    line = cleaned.join(QLatin1Char(' '));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace pellumar::LeadingFillers
