#pragma once

#include <QSet>
#include <QString>

namespace pellumar {

// Whether one sentence-opening English word may be dropped as a filler, given the words around it:
// "so" before "much" carries meaning, «so,» with a pause does not. Shared by the leading-filler
// removal, the clean-up's filler edit and the semantic guard. Pure; safe from any thread.
namespace EnglishFillerContext {

const QSet<QString>& hesitations();
const QSet<QString>& cues();
const QSet<QString>& subjects();

// `word`, `next` and `following` are keys (lower-case, sentence marks trimmed; empty when absent).
// `paused`: the word as spoken is followed by a comma. `followsFiller`: it comes after other
// removable opening words.
bool canDropOpening(const QString& word, const QString& next, const QString& following, bool paused,
                    bool followsFiller);

}  // namespace EnglishFillerContext

}  // namespace pellumar
