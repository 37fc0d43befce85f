#pragma once

#include <QString>
#include <QStringList>

namespace pellumar::bench {

// A dictation of exactly `words` words, taken from `sentences` in turn, as often as needed.
inline QString repeatedWords(const QStringList& sentences, int words) {
  QStringList out;
  int count = 0;
  for (int i = 0; count < words; ++i) {
    for (const QString& word : sentences[i % sentences.size()].split(QLatin1Char(' '))) {
      if (count++ >= words) break;
      out << word;
    }
  }
  return out.join(QLatin1Char(' '));
}

}  // namespace pellumar::bench
