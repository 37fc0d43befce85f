#pragma once

#include <QSet>
#include <QString>
#include <cstdint>

namespace pellumar::SentenceCapitals {

// Abbreviations after whose full stop a sentence goes on ("e.g.", "p.m." …), lower case.
const QSet<QString>& nonTerminalAbbreviations();

// Upper-cases the first letter of the text and every letter that follows ".", "!" or "?" (with
// closing quotes) and white space, when its word is all lower case: «getUserName» and «iPhone»
// keep their letters. Answers how many letters changed.
std::int64_t capitalizeSentenceStarts(QString& text);

}  // namespace pellumar::SentenceCapitals
