#pragma once

#include <QString>
#include <QStringList>

namespace pellumar::app::RecognizerContext {

inline constexpr int vocabularyCharacterLimit = 240;

// One recogniser context from a context text and a word list: each word cleaned like the context,
// empty and repeated words (compared in lower case) dropped; with no word left the cleaned context,
// otherwise "Preferred vocabulary: " and the words joined by ", " (as many as keep the list within
// 240 characters), a period and, for a non-empty context, " Context: " and the context; the whole
// cleaned again and cut to 500 characters.
QString combined(const QString& context, const QStringList& preferredVocabulary);

}  // namespace pellumar::app::RecognizerContext
