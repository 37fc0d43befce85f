/*
 * Joins a new phrase to the committed text with one space; a blank phrase leaves the committed
 * text exactly as it was, outer whitespace included.
 */
#include "pellumar/core/live/StableTranscriptComposer.h"

namespace pellumar {

namespace StableTranscriptComposer {

QString appending(const QString& phrase, const QString& committed) {
  const QString trimmedPhrase = phrase.trimmed();
  if (trimmedPhrase.isEmpty()) return committed;
  const QString trimmedCommitted = committed.trimmed();
  if (trimmedCommitted.isEmpty()) return trimmedPhrase;
  return trimmedCommitted + u' ' + trimmedPhrase;
}

}  // namespace StableTranscriptComposer

}  // namespace pellumar
