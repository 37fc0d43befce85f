#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar {

// Makes recogniser context text safe to hand to a speech model, and packs the user's context for
// the next dictation and the preferred terms into one recogniser prompt:
// "Preferred vocabulary: Anya, Kubernetes. Context: Meeting notes". Engines that take hints
// instead of a prompt read the terms back with `vocabulary`. Pure; safe from any thread.
namespace NextDictationContext {

inline constexpr int maximumCharacterCount = 500;
// The longest list of terms (with their ", " separators) a prompt carries.
inline constexpr int maximumVocabularyCharacterCount = 240;

// The model's control markers "<|" and "|>" and every control character become spaces, runs of
// white space collapse to one space with none at either end, and at most the first 500
// characters are kept.
QString sanitized(const QString& text);

// The recogniser prompt: the sanitised terms, de-duplicated ignoring case, as many as fit in 240
// characters, then the sanitised context; only the context when no term is left.
QString combined(const QString& context, const QStringList& preferredVocabulary);

// The terms of a prompt that `combined` wrote; none for any other prompt.
QStringList vocabulary(const std::optional<QString>& prompt);

}  // namespace NextDictationContext

}  // namespace pellumar
