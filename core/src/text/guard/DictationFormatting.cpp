#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/Hesitations.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

#include "base/IcuText.h"

#include <QHash>

#include <memory>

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

}  // namespace

QStringList spokenWords(const QString& text, const QString& languageCode) {
  const Hesitations::HesitationWords hesitations(languageCode, true);
  // A dictation says the same words again and again: each is tested once.
  QHash<QString, bool> hesitation;
  QStringList words;
  for (const QString& token : normalizedTokens(text)) {
    auto known = hesitation.constFind(token);
    if (known == hesitation.constEnd()) {
      known = hesitation.insert(token, hesitations.contains(token));
    }
    if (known.value()) continue;
    words.append(token);
  }
  return words;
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
  for (const Variant& variant : variants) {
    const QString spokenOriginal = spokenText(original, variant);
    const QString spokenCandidate = spokenText(candidate, variant);
    const QStringList before = spokenWords(spokenOriginal, language);
    const QStringList after = spokenWords(spokenCandidate, language);
    const bool agree = before == after ||
                       (after.size() < before.size() &&
                        onlyFillersRemoved(before, after, contextualFillerLengths(spokenOriginal, language)));
    if (agree && protectedCounts(spokenOriginal) == protectedCounts(spokenCandidate)) return true;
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
