// Finding the repairs of a stored dictation again, and taking one back.
#include <algorithm>

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "learning/CommonSubsequenceTable.h"

namespace pellumar::DictionaryRepair {

namespace {

// Aligning longer texts word by word would cost more than the History page may spend on one.
constexpr qsizetype longestAlignment = 250'000;
// The word check listens for a Dictionary word over at most this many heard words.
constexpr qsizetype longestSpokenRun = 4;

// Letters, numbers and apostrophes; everything else separates words.
QStringList wordsOf(const QString& text) {
  QStringList words;
  const CompiledRegex pattern = RegexCache::expression(QStringLiteral("[\\p{L}\\p{N}'\\x{2019}]+"));
  if (!pattern) return words;
  for (const Regex::RegexMatch& match : Regex::allMatches(pattern, text)) {
    words.append(text.mid(match.whole.start, match.whole.end - match.whole.start));
  }
  return words;
}

// Gives one result per word, even if nothing is left of it after folding, so an index into the
// folded list also fits the original.
QStringList folded(const QStringList& words) {
  QStringList result;
  result.reserve(words.size());
  for (const QString& word : words) result.append(foldedLetters(word));
  return result;
}

// Where written word `index` stands among the heard words, through the changed runs; nothing when
// it falls inside a run, where the two lists do not correspond word for word.
std::optional<qsizetype> heardBoundary(const std::vector<ChangedRun>& runs, qsizetype index, bool ending) {
  // Outside the runs a written index differs from its heard index by the net length change so far.
  // For heard "use get hub now" and written "use GitHub now" the run is heard 1 to 3, written 1 to
  // 2, so written boundary 3 maps to heard 4.
  qsizetype offset = 0;
  for (const ChangedRun& run : runs) {
    if (run.writtenStart > index) break;
    // This run holds heard words that were dropped from the text. A span ending here stops before
    // them and a span starting here begins after them, so they belong to neither side.
    if (run.writtenStart == run.writtenEnd && run.writtenStart == index) return ending ? run.heardStart : run.heardEnd;
    if (run.writtenStart == index) return run.heardStart;
    if (index > run.writtenStart && index < run.writtenEnd) return std::nullopt;
    if (run.writtenEnd == index) return run.heardEnd;
    offset = run.heardEnd - run.writtenEnd;
  }
  return index + offset;
}

void appendNew(QList<SoundAlikeFix>& fixes, QSet<QString>& keys, const SoundAlikeFix& fix) {
  // The first fix with a key wins, which keeps the order in which soundAlikeFixes adds them.
  if (keys.contains(fix.key())) return;
  keys.insert(fix.key());
  fixes.append(fix);
}

}  // namespace

std::vector<std::pair<qsizetype, qsizetype>> occurrences(const QString& phrase, const QString& text) {
  std::vector<std::pair<qsizetype, qsizetype>> found;
  if (phrase.isEmpty()) return found;
  // Letters, digits and underscores on either side rule a match out, so "hub" is not found inside
  // "GitHub".
  const CompiledRegex pattern = RegexCache::expression(QStringLiteral("(?i)(?<![\\p{L}\\p{N}_])") +
                                                       Regex::escapedPattern(phrase) +
                                                       QStringLiteral("(?![\\p{L}\\p{N}_])"));
  if (!pattern) return found;
  for (const Regex::RegexMatch& match : Regex::allMatches(pattern, text)) found.emplace_back(match.whole.start, match.whole.end);
  return found;
}

std::optional<QString> keepingAsHeard(const SoundAlikeFix& fix, const QString& heard, const QString& written) {
  const auto heardAt = occurrences(fix.heard, heard);
  const auto writtenAt = occurrences(fix.written, written);
  // The counts must agree, since otherwise some occurrences were not made by this fix. Heard "get
  // hub and GitHub" and written "GitHub and GitHub" give one against two, and nothing is restored.
  if (heardAt.empty() || heardAt.size() != writtenAt.size()) return std::nullopt;
  QString restored = written;
  // Replaces from the end, so that the ranges found in the written text still fit the part not yet
  // touched.
  for (auto at = writtenAt.rbegin(); at != writtenAt.rend(); ++at) restored.replace(at->first, at->second - at->first, fix.heard);
  return restored;
}

std::vector<ChangedRun> changedRuns(const QStringList& heard, const QStringList& written) {
  const qsizetype heardCount = heard.size();
  const qsizetype writtenCount = written.size();
  std::vector<ChangedRun> runs;
  // Keeps the table within bounds: 500 by 500 words is still aligned, anything larger gives no
  // runs. The caller then sees no change at all, just as for equal lists.
  if (heardCount == 0 || writtenCount == 0 || heardCount * writtenCount > longestAlignment) return runs;
  const CommonSubsequenceTable common({heard.constData(), static_cast<size_t>(heardCount)},
                                      {written.constData(), static_cast<size_t>(writtenCount)});
  qsizetype a = 0;
  qsizetype i = 0;
  std::optional<std::pair<qsizetype, qsizetype>> open;
  while (a < heardCount && i < writtenCount) {
    if (heard[a] == written[i]) {
      if (open) runs.push_back(ChangedRun{open->first, a, open->second, i});
      open.reset();
      ++a;
      ++i;
      continue;
    }
    if (!open) open = std::make_pair(a, i);
    // Skips the side that leaves the longer common rest, so the walk stays on a longest alignment.
    // On a tie the written word is skipped first.
    if (common.at(a, i + 1) >= common.at(a + 1, i)) {
      ++i;
    } else {
      ++a;
    }
  }
  // The loop ends when either list runs out. A run still open then reaches to the end of both
  // lists, and with none open the leftover words of one list form a last run.
  const auto [heardStart, writtenStart] = open.value_or(std::make_pair(a, i));
  if (heardStart < heardCount || writtenStart < writtenCount) {
    runs.push_back(ChangedRun{heardStart, heardCount, writtenStart, writtenCount});
  }
  return runs;
}

QList<SoundAlikeFix> wordCheckFixes(const QString& heard, const QString& written, const QStringList& terms,
                                    const QSet<QString>& commonWords, const WordTest& spelling) {
  QList<SoundAlikeFix> fixes;
  QStringList present;
  for (const QString& term : terms) {
    // Only a term that is more frequent in the written text than in the heard one can have been
    // put there by a repair. Testing this first often spares the alignment.
    if (occurrences(term, written).size() > occurrences(term, heard).size()) present.append(term);
  }
  if (present.isEmpty()) return fixes;
  const QStringList heardWords = wordsOf(heard);
  const QStringList writtenFolded = folded(wordsOf(written));
  const std::vector<ChangedRun> runs = changedRuns(folded(heardWords), writtenFolded);
  for (const QString& term : present) {
    const QStringList termFolded = folded(wordsOf(term));
    const qsizetype count = termFolded.size();
    if (count == 0 || count > writtenFolded.size()) continue;
    for (qsizetype k = 0; k + count <= writtenFolded.size(); ++k) {
      if (writtenFolded.mid(k, count) != termFolded) continue;
      // The occurrence must overlap written words that changed. One lying wholly in matched words
      // was heard that way.
      const bool changed = std::any_of(runs.begin(), runs.end(), [&](const ChangedRun& run) {
        return run.writtenEnd > run.writtenStart && run.writtenStart < k + count && k < run.writtenEnd;
      });
      if (!changed) continue;
      const auto start = heardBoundary(runs, k, false);
      const auto end = heardBoundary(runs, k + count, true);
      // Skips an occurrence whose edges fall inside a run, or whose heard side is empty or longer
      // than four words.
      if (!start || !end || *end - *start < 1 || *end - *start > longestSpokenRun) continue;
      const QStringList spoken = heardWords.mid(*start, *end - *start);
      // Only the case, the spacing or the punctuation differed: the case stage's work.
      if (foldedLetters(spoken.join(QString())) == foldedLetters(term)) continue;
      // applyingWordCheck refuses a phrase made only of real words, so such a difference cannot be
      // its work.
      if (std::all_of(spoken.begin(), spoken.end(),
                      [&](const QString& word) { return isRealWord(word, commonWords, spelling); })) {
        continue;
      }
      // A single word that the near-miss stage turns into the term on its own is credited to that
      // stage, not to the word check.
      if (spoken.size() == 1 && repairingNearMisses(spoken.front(), QStringList{term}, commonWords) == term) continue;
      fixes.append(SoundAlikeFix{spoken.join(u' '), term});
    }
  }
  return fixes;
}

QList<SoundAlikeFix> soundAlikeFixes(const QString& heard, const QString& written, const QList<DictionaryTerm>& terms,
                                     CorrectionLanguageScope activeScope, const QSet<QString>& commonWords,
                                     const WordTest& spelling) {
  QStringList texts;
  for (const DictionaryTerm& term : terms) {
    if (CorrectionLanguageScopes::applies(term.languageScope, activeScope)) texts.append(term.text);
  }
  // Without the engine's confidence a run of ordinary words is examined as if it had been unsure.
  std::vector<SoundAlikeMatch> matches = soundAlikeMatches(heard, texts, std::nullopt, commonWords, spelling, {});
  // Puts the matches in reading order, which becomes the order of the fixes; those of the word
  // check follow after them.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const SoundAlikeMatch& a, const SoundAlikeMatch& b) { return a.start < b.start; });
  QList<SoundAlikeFix> fixes;
  QSet<QString> keys;
  for (const SoundAlikeMatch& match : matches) {
    const QString phrase = heard.mid(match.start, match.end - match.start);
    // The repair counts as made only if the term stands in the written text and the heard phrase
    // is gone from it. A phrase that still stands was not, or not everywhere, replaced.
    if (occurrences(match.term, written).empty() || !occurrences(phrase, written).empty()) continue;
    appendNew(fixes, keys, SoundAlikeFix{phrase, match.term});
  }
  for (const SoundAlikeFix& fix : wordCheckFixes(heard, written, texts, commonWords, spelling)) appendNew(fixes, keys, fix);
  return fixes;
}

}  // namespace pellumar::DictionaryRepair
