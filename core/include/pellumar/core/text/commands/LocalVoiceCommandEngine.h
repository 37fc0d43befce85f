#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <utility>

#include "pellumar/core/text/refine/InstantRefineResult.h"

namespace pellumar {

// Turns the spoken commands of a recognised transcript into their written forms: «hello comma how
// are you question mark» becomes «hello, how are you?». Besides the catalogue's phrase commands it
// knows three span commands («no space», «all caps on … all caps off», «camel case …» /
// «snake case …»), and it leaves alone phrases after the escape word «literally», addresses already
// written out and command words used as nouns («the comma», «period of time»). Stateless apart
// from a cache of compiled patterns; safe from any thread.
namespace LocalVoiceCommandEngine {

// Inserted into a protected word so that no command pattern can match it; never in a result.
inline const QString escapeSpacer = QString(QChar(0x200B));

// The text with its commands applied; `correctionCount` counts the phrases replaced and the span
// commands applied. With `isEnabled` false, or an empty text, the text comes back unchanged.
// `languageCode` is the dictation's input language ("en", "hi", "auto", …).
InstantRefineResult apply(const QString& text, const QString& languageCode, bool isEnabled);

// Every spoken emoji name of the language with its emoji, in catalogue order.
QList<std::pair<QString, QString>> emojiPhrases(const QString& languageCode);

// Each command phrase right after «literally» keeps its words: «literally» goes and the phrase is
// marked so that no command matches it.
QString protectEscapedPhrases(const QString& text);

// Applies the span commands to `text`; answers how many were applied.
std::int64_t applySpans(QString& text);

}  // namespace LocalVoiceCommandEngine

}  // namespace pellumar
