/*
 * Decides whether a filler word at the opening of a sentence may be dropped, and holds the small
 * word sets for that decision. The answer depends on the next two words, on a pause after the word
 * and on whether a filler came before it. fillerEdit() and LeadingFillers both ask here, so a
 * change affects both.
 */
#include "pellumar/core/text/cleanup/EnglishFillerContext.h"

#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/cleanup/LeadingFillers.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <QStringList>

namespace pellumar::EnglishFillerContext {

namespace {


using EnglishCleanupRules::isOneOf;
const QSet<QString>& spokenNumbers() { return EnglishCleanupRules::spokenNumberWords(); }

}  // namespace

const QSet<QString>& hesitations() {
  static const QSet<QString> words{"um", "uh", "erm", "hmm", "ah"};
  return words;
}

// Words that show the opening is still running: a filler directly before one of them can go.
// LeadingFillers also reads this set after «the thing is».
const QSet<QString>& cues() {
  static const QSet<QString> words{"so", "well", "like", "basically", "um", "uh", "erm", "yeah", "okay", "ok", "alright"};
  return words;
}

const QSet<QString>& subjects() {
  static const QSet<QString> words{"i", "we", "you", "he", "she", "they", "it", "the", "there", "this", "that"};
  return words;
}

// Expects lower-case words without marks; `next` and `following` are empty past the end of the
// sentence. The keeping rules come before the pause, so «so, much» keeps its «so» despite the
// comma.
bool canDropOpening(const QString& word, const QString& next, const QString& following, bool paused,
                    bool followsFiller) {
  if (hesitations().contains(word)) return true;
  const auto kept = LeadingFillers::keeps().constFind(word);
  if (kept != LeadingFillers::keeps().constEnd() && kept->contains(next)) return false;
  if (word == QLatin1String("like")) {
    if (isOneOf(next, {"this", "that", "these", "those", "a", "an", "father", "mother"})) return false;
    if (spokenNumbers().contains(next)) return false;
    if (!next.isEmpty() && next[0].isNumber()) return false;
    // Before these pronouns the word after them settles it alone; a pause is not consulted.
    if (isOneOf(next, {"i", "we", "you", "he", "she", "they"})) {
      return !EnglishCleanupRules::reported().contains(following);
    }
    if (followsFiller && isOneOf(next, {"the", "our", "my", "your", "their", "we", "i"})) return true;
  }
  if (isOneOf(word, {"actually", "literally", "basically"})) {
    if (paused) return true;
    if (cues().contains(next)) return true;
    return followsFiller;
  }
  const bool affirming = isOneOf(word, {"so", "well", "right", "alright", "okay", "ok", "yeah", "yep"});
  if (!affirming) {
    if (!paused) return false;
    return isOneOf(word, {"like", "anyway", "anyways"});
  }
  if (paused) return true;
  if (cues().contains(next)) return true;
  // «um so we left» loses its «so» because «we» can start a clause, while «um so tomorrow» keeps
  // it.
  if (!followsFiller) return false;
  return subjects().contains(next);
}

}  // namespace pellumar::EnglishFillerContext
