#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/Hesitations.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

#include "base/IcuText.h"
#include "text/guard/TokenReadings.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pellumar::TranscriptSemanticGuard {

namespace {

struct Variant {
  bool groupedYears;
  bool zeroMinutes;
};

constexpr Variant variants[] = {{false, false}, {false, true}, {true, false}, {true, true}};

using Kept = text::KeptSentences<KeptResultsTag>;

// Sentence by sentence, each taken from the kept results where an earlier comparison worked it
// out: the guard compares a text with a rewrite of it, and the next guard that rewrite with the
// next, which differ in a few sentences.
QString spokenText(const QString& text, const Variant& variant) {
  const QChar variantTag(u'0' + (variant.groupedYears ? 2 : 0) + (variant.zeroMinutes ? 1 : 0));
  return Kept::bySentence(
      text, spokenSentenceEnd,
      [&variant](const QString& sentence) {
        return expandingContractions(spokenForms(sentence, variant.groupedYears, variant.zeroMinutes));
      },
      QStringView(&variantTag, 1));
}

class Alignment {
 public:
  Alignment(const QStringList& original, const QStringList& candidate, const QHash<qsizetype, QList<qsizetype>>& permitted)
      : x_(original), y_(candidate), permitted_(permitted) {}

  bool matches(qsizetype i, qsizetype j) {
    const qsizetype key = i * (y_.size() + 1) + j;
    const auto known = memo_.constFind(key);
    if (known != memo_.constEnd()) return *known;
    bool result = false;
    if (j == y_.size() && i == x_.size()) {
      result = true;
    } else if (j < y_.size() && i < x_.size() && x_[i] == y_[j] && matches(i + 1, j + 1)) {
      result = true;
    } else if (i < x_.size()) {
      for (qsizetype k : permitted_.value(i)) {
        if (i + k <= x_.size() && matches(i + k, j)) {
          result = true;
          break;
        }
      }
    }
    memo_.insert(key, result);
    return result;
  }

 private:
  const QStringList& x_;
  const QStringList& y_;
  const QHash<qsizetype, QList<qsizetype>>& permitted_;
  QHash<qsizetype, bool> memo_;
};

// What the comparison reads of one spoken text, each part read once and only when asked for.
struct SpokenReading {
  SpokenReading(QString text, const QString& language)
      : spoken(std::move(text)), tokensOfText(tokens(spoken)), words(tokenreadings::spokenWords(tokensOfText, language)) {}

  const QHash<qsizetype, QList<qsizetype>>& fillerLengths(const QString& language) {
    if (!fillers) fillers = tokenreadings::contextualFillerLengths(spoken, tokensOfText, language);
    return *fillers;
  }
  const QHash<QString, int>& protectedCounts() {
    if (!counts) counts = tokenreadings::protectedCounts(spoken, tokensOfText);
    return *counts;
  }

  QString spoken;
  QList<Token> tokensOfText;
  QStringList words;
  std::optional<QHash<qsizetype, QList<qsizetype>>> fillers;
  std::optional<QHash<QString, int>> counts;
};

// The distinct spoken texts of one side of a comparison, at most one for each variant.
class SpokenReadings {
 public:
  explicit SpokenReadings(const QString& language) : language_(language) {}

  // The place of `spoken`'s reading, read now when no earlier variant gave the same text.
  std::size_t of(QString spoken) {
    for (std::size_t i = 0; i < readings_.size(); ++i) {
      if (readings_[i].spoken == spoken) return i;
    }
    readings_.emplace_back(std::move(spoken), language_);
    return readings_.size() - 1;
  }
  SpokenReading& operator[](std::size_t i) { return readings_[i]; }

 private:
  const QString& language_;
  std::deque<SpokenReading> readings_;
};

}  // namespace

QStringList tokenreadings::spokenWords(const QList<Token>& tokensOfText, const QString& languageCode) {
  const Hesitations::HesitationWords hesitations(languageCode, true);
  // A dictation says the same words again and again: each is tested once.
  QHash<QString, bool> hesitation;
  QStringList words;
  words.reserve(tokensOfText.size());
  for (const Token& token : tokensOfText) {
    auto known = hesitation.constFind(token.text);
    if (known == hesitation.constEnd()) {
      known = hesitation.insert(token.text, hesitations.contains(token.text));
    }
    if (known.value()) continue;
    words.append(token.text);
  }
  return words;
}

QStringList spokenWords(const QString& text, const QString& languageCode) {
  return tokenreadings::spokenWords(tokens(text), languageCode);
}

bool onlyFillersRemoved(const QStringList& original, const QStringList& candidate,
                        const QHash<qsizetype, QList<qsizetype>>& permitted) {
  return Alignment(original, candidate, permitted).matches(0, 0);
}

bool preservesDictationFormatting(const QString& original, const QString& candidate, const QString& languageCode) {
  // Every comparison below reads both texts the same way, so a text is always kept as it is; the
  // formatting pass often offers the text unchanged, and the comparisons are its dearest part.
  if (original == candidate) return true;
  const QString language = Hesitations::resolvedLanguage(languageCode, original, nullptr);
  if (!keepsContractions(original, candidate)) return false;
  if (negativeQuantities(original) != negativeQuantities(candidate)) return false;
  // Most texts hold no year or clock time, and then every variant gives the same spoken texts:
  // each distinct spoken text is read once, and a pair an earlier variant already refused is not
  // compared again.
  SpokenReadings originals(language);
  SpokenReadings candidates(language);
  std::vector<std::pair<std::size_t, std::size_t>> refused;
  for (const Variant& variant : variants) {
    const std::size_t o = originals.of(spokenText(original, variant));
    const std::size_t c = candidates.of(spokenText(candidate, variant));
    if (std::find(refused.cbegin(), refused.cend(), std::pair(o, c)) != refused.cend()) continue;
    refused.emplace_back(o, c);
    SpokenReading& before = originals[o];
    SpokenReading& after = candidates[c];
    const bool agree = before.words == after.words ||
                       (after.words.size() < before.words.size() &&
                        onlyFillersRemoved(before.words, after.words, before.fillerLengths(language)));
    if (agree && before.protectedCounts() == after.protectedCounts()) return true;
  }
  return false;
}

bool preservesRewriteFacts(const QString& original, const QString& candidate) {
  for (const Variant& variant : variants) {
    if (protectedCounts(spokenText(original, variant)) == protectedCounts(spokenText(candidate, variant))) {
      return negativeQuantities(original) == negativeQuantities(candidate);
    }
  }
  return false;
}

}  // namespace pellumar::TranscriptSemanticGuard
