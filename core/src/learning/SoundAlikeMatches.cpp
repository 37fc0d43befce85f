/*
 * Finds runs of one to three words in a text that sound like a Dictionary term and proposes the
 * term in their place. Terms are first reduced to folded letters and a sound key, and each window
 * of words is reduced the same way. A window that passes the checks on its words is scored against
 * all prepared terms, and it yields a match when a single term scores best. The matches are then
 * sorted, and overlapping ones are dropped in favour of the better.
 */
#include <algorithm>
#include <cstdlib>

#include "base/Graphemes.h"
#include "pellumar/core/base/RegexCache.h"
#include "learning/SoundAlikeLetters.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "wordcheck/WordCheckText.h"

namespace pellumar::DictionaryRepair {

namespace {

// Sound codes that a misheard first sound often trades for another: «fire base» for Firebase.
bool isSwappableOnset(QChar code) { return code == u'F' || code == u'W' || code == u'B' || code == u'A'; }

// A Dictionary word prepared for matching.
struct SoundAlikeTerm {
  QString text;
  QString letters;
  QString sound;

  // Lower is better; nothing when the window cannot stand for this word.
  std::optional<int> score(const QString& joined, const QString& key, bool swappingOnset) const {
    // With equal first sounds, both the sound and the spelling must be close. "Firebase" has the
    // key FRBS, so one sound edit is allowed, and its 8 letters allow 8 / 3 = 2 letter edits.
    if (!key.isEmpty() && key.front() == sound.front()) {
      const int soundLimit = sound.size() > 3 ? 1 : 0;
      const int soundDistance = distance(key, sound, soundLimit);
      if (soundDistance > soundLimit) return std::nullopt;
      const int letterLimit = letters.size() > 2 ? static_cast<int>(letters.size() / 3) : 1;
      const int letterDistance = distance(joined, letters, letterLimit);
      if (letterDistance > letterLimit) return std::nullopt;
      // One sound edit weighs as much as ten letter edits: a window with the same key and two
      // wrong letters scores 2, one with a different sound and no wrong letter would score 10.
      return 10 * soundDistance + letterDistance;
    }
    // From here the first sounds differ or the window has no sound at all. The empty test must
    // stay ahead of key.front() below. "wirebase" (WRBS) against "firebase" (FRBS) passes each
    // test and scores 20 + 1 = 21.
    if (key.isEmpty() || !swappingOnset || sound.size() < 4) return std::nullopt;
    if (std::abs(joined.size() - letters.size()) > 2) return std::nullopt;
    if (!isSwappableOnset(key.front()) || !isSwappableOnset(sound.front())) return std::nullopt;
    if (key.mid(1) != sound.mid(1)) return std::nullopt;
    // The key drops vowels after the first letter, so a lost final vowel would go unnoticed:
    // "wirebas" also gives WRBS, but it ends in a consonant and is refused for "firebase".
    if (isVowel(joined.back()) != isVowel(letters.back())) return std::nullopt;
    // A poor spelling still scores, at 30 or more, below every sound match.
    return 20 + distance(joined, letters, 9);
  }
};

bool isTermCharacter(const QString& character) {
  const char32_t scalar = graphemes::base(character);
  return wordchecktext::isLetter(scalar) || wordchecktext::isWhitespace(scalar) || scalar == U'-' || scalar == U'\'' ||
         scalar == U'\u2019';
}

// Terms with a digit, a dot or another symbol are left out, as are those too short to tell apart
// by ear. "Audio" has five letters but the key AT, two codes, so it is dropped. The minimum of
// three codes also lets score() call sound.front() without a test.
std::vector<SoundAlikeTerm> prepared(const QStringList& terms) {
  std::vector<SoundAlikeTerm> result;
  for (const QString& term : terms) {
    const std::vector<QString> characters = graphemes::split(term);
    if (!std::all_of(characters.begin(), characters.end(), isTermCharacter)) continue;
    QString letters = foldedLetters(term);
    if (graphemes::count(letters) < 5) continue;
    const std::optional<QString> sound = soundKey(letters);
    if (!sound || sound->size() < 3) continue;
    result.push_back(SoundAlikeTerm{term, std::move(letters), *sound});
  }
  return result;
}

bool onlyWhitespace(const QString& text, qsizetype from, qsizetype to) {
  for (qsizetype index = from; index < to; ++index) {
    if (!wordchecktext::isWhitespace(text[index].unicode())) return false;
  }
  return true;
}

}  // namespace

std::vector<SoundAlikeMatch> soundAlikeMatches(const QString& text, const QStringList& terms,
                                               const std::optional<QSet<QString>>& uncertain,
                                               const QSet<QString>& commonWords, const WordTest& spelling,
                                               const QSet<SoundAlikeFix>& keptAsHeard) {
  const std::vector<SoundAlikeTerm> dictionary = prepared(terms);
  if (dictionary.empty()) return {};
  const CompiledRegex wordPattern = RegexCache::expression(QStringLiteral("[\\p{L}][\\p{L}'\u2019-]*"));
  if (!wordPattern) return {};
  const QList<Regex::RegexMatch> words = Regex::allMatches(wordPattern, text);
  QSet<QString> dictionaryLetters;
  for (const SoundAlikeTerm& term : dictionary) dictionaryLetters.insert(term.letters);

  std::vector<SoundAlikeMatch> found;
  for (qsizetype first = 0; first < words.size(); ++first) {
    for (qsizetype last = first; last < std::min(first + 3, words.size()); ++last) {
      // A window grows only across white space: a comma or a digit between words ends it.
      if (last > first && !onlyWhitespace(text, words[last - 1].whole.end, words[last].whole.start)) break;

      const qsizetype start = words[first].whole.start;
      qsizetype end = words[last].whole.end;
      QStringList windowWords;
      for (qsizetype index = first; index <= last; ++index) {
        windowWords.append(text.mid(words[index].whole.start, words[index].whole.end - words[index].whole.start));
      }
      const QString lastLower = wordchecktext::lowerCased(windowWords.back());
      // A possessive ending stays in the text: for "fire base's" the window is compared as "fire
      // base" and end moves back two units, before the apostrophe.
      if (lastLower.endsWith(QStringLiteral("'s")) || lastLower.endsWith(QStringLiteral("\u2019s"))) {
        windowWords.back().chop(2);
        end -= 2;
      }

      QStringList folded;
      bool excluded = false;
      for (const QString& word : windowWords) {
        const QString letters = foldedLetters(word);
        // One word that already spells a term, or one negation, rules out the whole window, since
        // replacing it could undo a correct word or reverse the meaning.
        excluded = letters.isEmpty() || dictionaryLetters.contains(letters) || negations().contains(letters);
        if (excluded) break;
        folded.append(letters);
      }
      if (excluded || !isStandalone(start, end, text)) continue;

      const bool unreal = std::any_of(windowWords.begin(), windowWords.end(), [&](const QString& word) {
        return !isRealWord(word, commonWords, spelling);
      });
      bool unsure = folded.size() > 1;
      for (const QString& letters : folded) unsure = unsure && graphemes::count(letters) > 2;
      // Without a set of uncertain words, a run of two or three words with more than two letters
      // each counts as unsure. With a set, at least one of its words must be in it.
      if (unsure && uncertain) {
        unsure = std::any_of(folded.begin(), folded.end(), [&](const QString& letters) { return uncertain->contains(letters); });
      }
      const QString joined = folded.join(QString());
      // Ordinary words are replaced only as a run the engine was unsure of that is no word written together.
      if (!unreal && (!unsure || isRealWord(joined, commonWords, spelling))) continue;
      const std::optional<QString> key = soundKey(joined);
      if (!key) continue;
      // Without a spelling test, unreal means little more than missing from commonWords, which is
      // weak ground for also accepting a different first sound.
      const bool swappingOnset = spelling && unreal;

      std::optional<int> best;
      const SoundAlikeTerm* winner = nullptr;
      bool tied = false;
      for (const SoundAlikeTerm& term : dictionary) {
        const std::optional<int> score = term.score(joined, *key, swappingOnset);
        if (!score) continue;
        if (!best || *score < *best) {
          best = score;
          winner = &term;
          tied = false;
        } else if (*score == *best) {
          // Two terms with the same best score leave the window alone. A later, better score
          // clears the tie: 11, 11, 2 picks the third term.
          tied = true;
        }
      }
      if (!winner || tied) continue;
      if (!unreal && isRealWord(winner->text, commonWords, spelling)) continue;
      if (keptAsHeard.contains(SoundAlikeFix{text.mid(start, end - start), winner->text})) continue;
      found.push_back(SoundAlikeMatch{start, end, winner->text, *best, static_cast<int>(folded.size())});
    }
  }

  // Lower scores come first, then windows of more words. The stable sort leaves equal matches in
  // text order.
  std::stable_sort(found.begin(), found.end(), [](const SoundAlikeMatch& left, const SoundAlikeMatch& right) {
    if (left.score != right.score) return left.score < right.score;
    return left.words > right.words;
  });
  std::vector<SoundAlikeMatch> kept;
  for (const SoundAlikeMatch& match : found) {
    const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const SoundAlikeMatch& other) {
      return match.start < other.end && other.start < match.end;
    });
    if (!overlaps) kept.push_back(match);
  }
  // Matches come back in the order of their scores, not of their positions, so a caller that edits
  // the text must take care of shifting offsets itself.
  return kept;
}

}  // namespace pellumar::DictionaryRepair
