#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The pure text steps of the system speech engine. Safe from any thread.
namespace pellumar::SystemSpeechTranscript {

struct ResultPiece {
  QString text;
  bool isFinal = false;
};

// The analyser's results in delivery order as one text: every final piece, trimmed, plus the last
// pending (not final) piece after the last final one, joined by single spaces. Empty pieces change
// nothing, not even the pending piece.
QString combinedTranscript(const std::vector<ResultPiece>& results);

// Every word of the prompt, split at white space and line breaks and trimmed of punctuation at
// both ends; empty words dropped, order and duplicates kept.
QStringList contextualStrings(const QString& prompt);

}  // namespace pellumar::SystemSpeechTranscript
