/*
 * Picks one reading from a recogniser's scored alternatives and flags results that are uncertain.
 * The best normalized score wins unless it contains no vocabulary term and a close rival does.
 * Texts and vocabulary are split by the same words function, so they compare without regard to
 * case or punctuation.
 */
#include "pellumar/core/engine/RecognitionAlternativeSelector.h"

#include <QChar>
#include <QStringView>
#include <algorithm>
#include <cmath>

namespace pellumar::RecognitionAlternativeSelector {

namespace {

// Looks for the term as consecutive whole words: "new york" is found in "in new york today" but
// not in "new in york". An empty term is refused because it would match everywhere.
bool containsRun(const QStringList& words, const QStringList& term) {
  if (term.isEmpty() || term.size() > words.size()) return false;
  for (qsizetype start = 0; start + term.size() <= words.size(); ++start) {
    bool matches = true;
    for (qsizetype i = 0; i < term.size() && matches; ++i) matches = words[start + i] == term[i];
    if (matches) return true;
  }
  return false;
}

bool containsAnyTerm(const QStringList& words, const std::vector<QStringList>& terms) {
  for (const auto& term : terms) {
    if (containsRun(words, term)) return true;
  }
  return false;
}

}  // namespace

// Splits at anything that is not a letter, a number or a mark following one, so "Don't stop" gives
// "don", "t", "stop". Working on whole code points keeps surrogate pairs together.
QStringList words(const QString& text) {
  QStringList found;
  QString current;
  const QString lowered = text.toLower();
  for (const char32_t codePoint : lowered.toUcs4()) {
    const QChar::Category category = QChar::category(codePoint);
    const bool isMark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                        category == QChar::Mark_Enclosing;
    if (QChar::isLetterOrNumber(codePoint)) {
      current += QString::fromUcs4(&codePoint, 1);
    } else if (isMark && !current.isEmpty()) {
      // A combining mark belongs to the letter before it (a vowel sign, an accent), as in the
      // character it is written as; it splits nothing.
      current += QString::fromUcs4(&codePoint, 1);
    } else if (!current.isEmpty()) {
      found.append(current);
      current.clear();
    }
  }
  if (!current.isEmpty()) found.append(current);
  return found;
}

Selection select(const std::vector<RecognitionAlternative>& alternatives, const QStringList& vocabulary,
                 const ProtectedTermsCheck& preservesProtectedTerms) {
  if (alternatives.empty()) return {std::nullopt, true};
  for (const auto& alternative : alternatives) {
    // Comparisons with NaN are false, so a NaN in first place would stay the best; one non-finite
    // score therefore voids the whole selection.
    if (!std::isfinite(alternative.score) || !std::isfinite(alternative.normalizedScore)) return {std::nullopt, true};
  }

  size_t best = 0;
  for (size_t i = 1; i < alternatives.size(); ++i) {
    // The strict comparison lets the earlier alternative win a tie.
    if (alternatives[i].normalizedScore > alternatives[best].normalizedScore) best = i;
  }
  const double bestScore = alternatives[best].normalizedScore;

  std::vector<QStringList> terms;
  // The limit counts raw entries, so blank and repeated terms use up places too.
  for (const auto& term : vocabulary.mid(0, maximumVocabularyTerms)) {
    QStringList termWords = words(term);
    if (termWords.isEmpty() || std::find(terms.begin(), terms.end(), termWords) != terms.end()) continue;
    terms.push_back(std::move(termWords));
  }

  std::vector<QStringList> readingWords;
  readingWords.reserve(alternatives.size());
  for (const auto& alternative : alternatives) readingWords.push_back(words(alternative.text));

  size_t chosen = best;
  if (!containsAnyTerm(readingWords[best], terms)) {
    std::optional<size_t> qualifying;
    for (size_t i = 0; i < alternatives.size(); ++i) {
      if (i == best) continue;
      const auto& reading = alternatives[i];
      // A rival exactly vocabularyWindow below the best does not qualify.
      if (!(reading.normalizedScore + vocabularyWindow > bestScore)) continue;
      if (!containsAnyTerm(readingWords[i], terms)) continue;
      if (!preservesProtectedTerms(alternatives[best].text, reading.text)) continue;
      if (!qualifying || reading.normalizedScore > alternatives[*qualifying].normalizedScore) qualifying = i;
    }
    if (qualifying) chosen = *qualifying;
  }

  bool closeRival = false;
  for (size_t i = 0; i < alternatives.size() && !closeRival; ++i) {
    if (i == best) continue;
    // Rivals are measured against the best reading, even if another was chosen. Those differing
    // only in case or punctuation do not count, and a gap equal to reviewWindow does.
    closeRival = readingWords[i] != readingWords[best] && bestScore - alternatives[i].normalizedScore <= reviewWindow;
  }
  return {static_cast<int>(chosen), closeRival || chosen != best};
}

}  // namespace pellumar::RecognitionAlternativeSelector
