#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "pellumar/core/text/commands/LocalVoiceCommandCategory.h"

namespace pellumar {

// One spoken command: what may be said, what is written in its place, and how the written form
// attaches to its neighbours (the joining itself is the command pass's work).
struct LocalVoiceCommand {
  QStringList phrases;  // English phrases first, then the dictation language's; never empty
  QString replacement;
  LocalVoiceCommandCategory category = LocalVoiceCommandCategory::punctuation;
  bool joinsRight = false;  // the spaces after the replacement go
  bool joinsLeft = false;   // the spaces before it go
};

// The sentence marks a dictation language writes.
struct SentenceMarks {
  QString period;
  QString comma;
  QString questionMark;
  QString exclamationMark;
};

namespace LocalVoiceCommandCatalog {

// The commands for a dictation language, compared exactly ("hi", "es", "fr", "zh", "ar", "de",
// "pt", "it"); every other code, "en-US" and "auto" included, gets the English commands only.
// The order matters: phrases of equal length are tried in this order.
QList<LocalVoiceCommand> commands(const QString& languageCode);

SentenceMarks punctuation(const QString& languageCode);

// The marks after which a following recognised mark is swallowed by a punctuation command.
const QSet<QString>& sentencePunctuation();

}  // namespace LocalVoiceCommandCatalog

}  // namespace pellumar
