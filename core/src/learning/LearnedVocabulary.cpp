// The history side of learned vocabulary: one tally over the user's texts gives the distinctive
// terms, and the spelling fixes compare the rare terms and phrases with the frequent ones.
#include "pellumar/core/learning/LearnedVocabulary.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <string>

#include "learning/ReviewWords.h"
#include "learning/VocabularyText.h"
#include "pellumar/core/learning/DictionaryRepair.h"

namespace pellumar::LearnedVocabulary {

namespace vt = vocabularytext;

namespace {

// Terms seen this often are trusted enough to correct rarer spellings towards them.
constexpr qint64 frequentDictations = 3;
// A rare spelling is seen at most this often, and at most a third as often as the term.
constexpr qint64 rareDictations = 2;
// Shorter words lie within one edit of too many unrelated words.
constexpr qsizetype shortestVariant = 4;
// Context anchors are terms longer than this.
constexpr qsizetype shortestAnchor = 6;

// QString orders by UTF-16 units, which puts characters stored as surrogate pairs before U+E000 to
// U+FFFF. Comparing whole scalars gives code point order instead.
std::u32string scalars(const QString& text) {
  const QList<uint> code = text.toUcs4();
  return std::u32string(code.begin(), code.end());
}

bool scalarLess(const QString& a, const QString& b) { return scalars(a) < scalars(b); }

// The entry with the most occurrences, ties to the one first by Unicode scalar values.
QString mostFrequent(const QHash<QString, qint64>& occurrences) {
  QString best;
  // Lower than any count, so the first entry is taken without being compared with the empty text.
  qint64 bestCount = -1;
  for (auto entry = occurrences.cbegin(); entry != occurrences.cend(); ++entry) {
    // The tie rule matters because a QHash has no fixed order; without it the same texts could
    // give a different spelling on another run.
    if (entry.value() > bestCount || (entry.value() == bestCount && scalarLess(entry.key(), best))) {
      best = entry.key();
      bestCount = entry.value();
    }
  }
  return best;
}

// The order of terms is relied on: callers stop at the first term below their threshold instead of
// filtering the whole list.
struct Tally {
  QList<LearnedTerm> terms;                 // most dictations first, then by lower-cased text
  QHash<QString, QString> spacedForms;      // lower-cased term → the term heard as two words
};

Tally tally(const QStringList& texts, const QSet<QString>& commonWords) {
  QHash<QString, qint64> dictations;
  QHash<QString, QHash<QString, qint64>> forms;
  QHash<QString, QHash<QString, qint64>> pairs;
  // The same words recur in every dictation; their test is made once.
  QHash<QString, bool> distinctiveMidSentence;
  QHash<QString, bool> distinctiveAtStart;
  for (const QString& raw : texts) {
    // Word offsets refer to this cleaned text, so every mid() below must read from it and not from
    // raw.
    const QString text = vt::withoutAddresses(raw);
    const std::vector<vt::Word> words = vt::words(text);
    QSet<QString> seen;
    for (size_t index = 0; index < words.size(); ++index) {
      const vt::Word& word = words[index];
      QString token = text.mid(word.start, word.end - word.start);
      // The possessive goes first, so "Anna's" and "Anna" count as one term.
      token.remove(QStringLiteral("\u2019s")).remove(QStringLiteral("'s"));
      const QString key = token.toLower();
      // Pairs are recorded before the distinctiveness test, because the halves of a split term are
      // often plain words. "Type Script" is filed under "typescript" and is found later if that
      // term occurs as one word.
      if (index + 1 < words.size()) {
        const QString next = text.mid(words[index + 1].start, words[index + 1].end - words[index + 1].start);
        ++pairs[key + next.toLower()][token + QLatin1Char(' ') + next];
      }
      // The position can change the answer for the same token, as a capital in mid-sentence marks
      // a name but at the start does not, so each position has its own cache.
      auto& known = word.atSentenceStart ? distinctiveAtStart : distinctiveMidSentence;
      auto found = known.constFind(token);
      if (found == known.cend()) found = known.insert(token, isDistinctive(token, word.atSentenceStart, commonWords));
      if (!*found) continue;
      // Spellings count every sighting, dictations only one per text. A term said five times in
      // one text adds five to its form and one to its dictationCount.
      ++forms[key][token];
      if (!seen.contains(key)) {
        seen.insert(key);
        ++dictations[key];
      }
    }
  }
  Tally result;
  for (auto entry = dictations.cbegin(); entry != dictations.cend(); ++entry) {
    // The shown text is the commonest spelling: "GitHub" three times and "Github" once gives
    // "GitHub".
    result.terms.append(LearnedTerm{mostFrequent(forms.value(entry.key())), entry.value()});
  }
  std::sort(result.terms.begin(), result.terms.end(), [](const LearnedTerm& a, const LearnedTerm& b) {
    if (a.dictationCount != b.dictationCount) return a.dictationCount > b.dictationCount;
    return scalarLess(a.text.toLower(), b.text.toLower());
  });
  for (const LearnedTerm& term : result.terms) {
    const QString lower = term.text.toLower();
    if (auto spaced = pairs.constFind(lower); spaced != pairs.cend()) result.spacedForms.insert(lower, mostFrequent(*spaced));
  }
  return result;
}

// Keeps related words from being taken for mishearings: "deploy" and "deployment" are left alone
// because one begins with the other.
bool isStemOrPrefixOf(const QString& a, const QString& b) {
  return vt::stems(a).contains(b) || vt::stems(b).contains(a) || a.startsWith(b) || b.startsWith(a);
}

// A rare term that is the frequent one misheard by a letter or two.
bool isVariant(const LearnedTerm& frequent, const QString& lowerF, const LearnedTerm& rare, const QString& lowerT,
               const QSet<QString>& commonWords) {
  // A rare term seen once needs a frequent one seen three times, and one seen twice needs six.
  if (lowerT == lowerF || rare.dictationCount > rareDictations ||
      frequent.dictationCount < frequentDictations * rare.dictationCount) {
    return false;
  }
  // A common word is a word in its own right, however close it lies to the term.
  if (commonWords.contains(lowerT)) return false;
  if (vt::characterCount(lowerF) < shortestVariant || vt::characterCount(lowerT) < shortestVariant) return false;
  if (lowerF.at(0) != lowerT.at(0)) return false;
  if (isStemOrPrefixOf(lowerF, lowerT)) return false;
  // Seven characters allow one edit, eight allow two.
  const int limit = vt::characterCount(lowerF) > 7 ? 2 : 1;
  return DictionaryRepair::distance(lowerF, lowerT, limit) <= limit;
}

// Phrases heard between the very words that usually surround a frequent term, and sounding like it.
QList<LearnedFix> contextualFixes(const QStringList& texts, const Tally& counted, const QSet<QString>& commonWords) {
  // Works in three steps: pick the anchors, note the neighbours each one appears between, then
  // look for one or two other words between the same neighbours. If "open Postgres database" is
  // known, "open post grass database" offers "post grass" as a candidate.
  QList<LearnedFix> fixes;
  QHash<QString, qint64> counts;
  QHash<QString, QString> anchors;  // lower-cased term → its text
  for (const LearnedTerm& term : counted.terms) {
    const QString lower = term.text.toLower();
    counts.insert(lower, term.dictationCount);
    if (term.dictationCount >= frequentDictations && vt::characterCount(term.text) >= shortestAnchor)
      anchors.insert(lower, term.text);
  }
  if (anchors.isEmpty()) return fixes;
  std::vector<ReviewWords> prepared;
  for (const QString& text : texts) {
    ReviewWords words(vt::withoutAddresses(text));
    // An anchor or a middle needs a neighbour on both sides, so shorter texts cannot contribute.
    if (words.count() >= 3) prepared.push_back(std::move(words));
  }
  using Context = std::pair<QString, QString>;
  QHash<Context, QStringList> contexts;  // the words around an anchor → the anchors seen there
  for (const ReviewWords& words : prepared) {
    for (qsizetype i = 1; i + 1 < words.count(); ++i) {
      if (!anchors.contains(words.keys[i]) || !words.phrase(i - 1, i + 2)) continue;
      QStringList& seen = contexts[{words.keys[i - 1], words.keys[i + 1]}];
      if (!seen.contains(words.keys[i])) seen.append(words.keys[i]);
    }
  }
  if (contexts.isEmpty()) return fixes;
  std::map<std::u32string, QString> middles;  // in scalar order → the lower-cased middle
  QHash<QString, QHash<QString, qint64>> sightings;  // lower-cased middle → anchor → texts
  QHash<QString, QString> firstWritten;
  for (const ReviewWords& words : prepared) {
    QSet<std::pair<QString, QString>> countedHere;
    for (qsizetype i = 1; i + 1 < words.count(); ++i) {
      // j is the right-hand neighbour, so the middle is the one or two words from i up to j. The
      // bound keeps j on an existing word.
      for (qsizetype j = i + 1; j <= std::min(i + 2, words.count() - 1); ++j) {
        const auto around = contexts.constFind({words.keys[i - 1], words.keys[j]});
        if (around == contexts.cend()) continue;
        const auto middle = words.phrase(i, j);
        if (!middle || !words.phrase(i - 1, j + 1)) continue;
        const QString lowerMiddle = middle->toLower();
        // Another anchor in the same place is a term in its own right, not a mishearing.
        if (anchors.contains(lowerMiddle)) continue;
        const QString middleKey = vt::wordKey(*middle);
        if (vt::isCommon(middleKey, commonWords)) continue;
        for (const QString& anchor : *around) {
          const QString anchorKey = vt::wordKey(anchor);
          if (isStemOrPrefixOf(anchorKey, middleKey) || !vt::resembles(middleKey, anchorKey)) continue;
          // A text counts once for each middle and anchor, which keeps the sightings comparable
          // with dictation counts.
          if (countedHere.contains({lowerMiddle, anchor})) continue;
          countedHere.insert({lowerMiddle, anchor});
          ++sightings[lowerMiddle][anchor];
          if (!firstWritten.contains(lowerMiddle)) firstWritten.insert(lowerMiddle, *middle);
          // The ordered map fixes the order in which fixes come out, which the hashes could not
          // do.
          middles.emplace(scalars(lowerMiddle), lowerMiddle);
        }
      }
    }
  }
  for (const auto& [order, middle] : middles) {
    const QHash<QString, qint64>& byAnchor = sightings[middle];
    // A middle that sounds like two anchors seen in its contexts is ambiguous, so no fix is made.
    if (byAnchor.size() != 1) continue;
    const QString& anchor = byAnchor.cbegin().key();
    // The sightings cover only these contexts. A middle seen here once but counted as a term in
    // five texts gets 5 and is no longer rare.
    const qint64 seen = std::max(byAnchor.cbegin().value(), counts.value(middle, 0));
    if (seen <= rareDictations && counts.value(anchor) >= frequentDictations * seen)
      fixes.append(LearnedFix{firstWritten.value(middle), anchors.value(anchor)});
  }
  return fixes;
}

}  // namespace

// The checks run from the strongest sign to the weakest: inner or repeated capitals, then a
// capital in mid-sentence, and last absence from the common words. The length needed rises from
// two to three to four characters as the sign gets weaker.
bool isDistinctive(const QString& word, bool atSentenceStart, const QSet<QString>& commonWords) {
  const qsizetype length = vt::characterCount(word);
  if (length < 2 || length > 40) return false;
  const QList<uint> scalars = word.toUcs4();
  qsizetype letters = 0;
  qsizetype capitals = 0;
  bool firstLetterIsCapital = false;
  for (const uint scalar : scalars) {
    if (!QChar::isLetter(scalar)) continue;
    if (QChar::isUpper(scalar)) {
      ++capitals;
      // Only letters are counted, so a leading digit or mark does not stop the first letter from
      // being the capital one.
      if (letters == 0) firstLetterIsCapital = true;
    }
    ++letters;
  }
  if (letters == 0) return false;
  const QString lower = word.toLower();
  if (vt::fillers().contains(lower) || vt::calendarWords().contains(lower)) return false;
  if (lower.contains(QLatin1Char('\'')) || lower.contains(QChar(0x2019))) return false;
  // Acronyms and inner capitals: KubeCTL, iPhone.
  if (capitals >= 2 || (capitals == 1 && !firstLetterIsCapital)) {
    // The common words are not consulted here, so an everyday word written all in capitals passes
    // unless it is listed as an abbreviation.
    return letters >= 2 && !vt::abbreviations().contains(lower);
  }
  if (length < 3) return false;
  // A capitalised word in mid-sentence is a name.
  if (capitals == 1 && !atSentenceStart) return true;
  // A name of three letters such as "Ada" therefore passes in mid-sentence but not at the start of
  // one.
  if (length < 4) return false;
  return !vt::isCommon(lower, commonWords);
}

QList<LearnedTerm> terms(const QStringList& texts, const QSet<QString>& commonWords, qsizetype limit) {
  QList<LearnedTerm> result;
  if (limit <= 0) return result;
  for (const LearnedTerm& term : tally(texts, commonWords).terms) {
    // The terms come with the most dictations first, so no later one can reach the minimum.
    if (term.dictationCount < minimumDictations) break;
    result.append(term);
    if (result.size() == limit) break;
  }
  return result;
}

QList<LearnedFix> spellingFixes(const QStringList& texts, const QSet<QString>& commonWords) {
  const Tally counted = tally(texts, commonWords);
  QList<LearnedFix> fixes;
  QSet<QString> usedSources;
  // The first offer for a source wins, ignoring case. Since frequent terms are visited from the
  // most dictated down, a rare spelling close to two of them goes to the more frequent one.
  auto offer = [&](const QString& source, const QString& replacement) {
    const QString lower = source.toLower();
    if (usedSources.contains(lower)) return;
    usedSources.insert(lower);
    fixes.append(LearnedFix{source, replacement});
  };
  for (const LearnedTerm& frequent : counted.terms) {
    if (frequent.dictationCount < frequentDictations) break;
    const QString lowerF = frequent.text.toLower();
    for (const LearnedTerm& rare : counted.terms) {
      const QString lowerT = rare.text.toLower();
      if (isVariant(frequent, lowerF, rare, lowerT, commonWords)) offer(rare.text, frequent.text);
    }
    // A common word can still be a term through its capital, as "Maybe" in mid-sentence can. Its
    // two-word form is ordinary speech, and a fix would turn each "may be" into "Maybe".
    if (commonWords.contains(lowerF)) continue;
    if (auto spaced = counted.spacedForms.constFind(lowerF); spaced != counted.spacedForms.cend()) offer(*spaced, frequent.text);
  }
  // Offered last, so a fix found by spelling takes precedence over one found by context for the
  // same source.
  for (const LearnedFix& fix : contextualFixes(texts, counted, commonWords)) offer(fix.source, fix.replacement);
  return fixes;
}

}  // namespace pellumar::LearnedVocabulary
