/*
 * Compares each new tail with the one before it and returns the leading words on which both agree,
 * in the new tail's spelling. The first call has nothing to compare with and returns no words.
 */
#include "pellumar/core/live/LiveTailAgreement.h"

#include "pellumar/core/live/LiveTranscriptPreview.h"

#include <QStringList>
#include <algorithm>

namespace pellumar {

QString LiveTailAgreement::agreed(const QString& tail) {
  const QStringList words = tail.split(u' ', Qt::SkipEmptyParts);
  QStringList normalized;
  normalized.reserve(words.size());
  for (const QString& word : words) normalized.push_back(LiveTranscriptPreview::identityKey(word));
  qsizetype agreedCount = 0;
  const qsizetype limit = std::min(normalized.size(), previous.size());
  while (agreedCount < limit && normalized[agreedCount] == previous[agreedCount]) ++agreedCount;
  previous = normalized;
  return words.mid(0, agreedCount).join(u' ');
}


}  // namespace pellumar
