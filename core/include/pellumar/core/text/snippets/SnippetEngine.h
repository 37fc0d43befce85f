#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "pellumar/core/text/refine/InstantRefineResult.h"
#include "pellumar/core/text/snippets/SnippetMatch.h"
#include "pellumar/core/text/snippets/SnippetPreview.h"
#include "pellumar/core/text/snippets/VoiceSnippet.h"

// Finds the spoken triggers of voice snippets in a dictated text and writes each snippet's content
// in their place. Matching works on words, because recognisers rarely write a phrase the way the user
// typed it: case, punctuation and spacing between words are ignored, one long word may be off by a
// letter, and a trigger typed in Devanagari also matches its Hinglish spelling. Every operation is a
// pure function of its arguments (the current date aside, where a caller gives none): a caller that
// must not expand a text twice simply calls once.
namespace pellumar::SnippetEngine {

// A run of UTF-16 positions in a text, first character to one past the last.
struct Range {
  qsizetype start = 0;
  qsizetype end = 0;

  friend bool operator==(const Range&, const Range&) = default;
};

// One word of a text: a maximal run of characters that are letters or numbers. Spaces,
// punctuation, apostrophes, hyphens, symbols and emoji only separate words.
struct Token {
  Range sourceRange;
  // The word in lower case.
  QString normalized;

  friend bool operator==(const Token&, const Token&) = default;
};

QList<Token> tokens(const QString& text);
// The Levenshtein distance of two texts over their Unicode scalars.
int distance(const QString& first, const QString& second);

// `text` with every trigger of the enabled snippets available in `bundleID` expanded ("{date}" as
// `date`). Where triggers compete for the same words, an exact match beats a near one, then the
// longer phrase wins, then a snippet limited to applications, then the earlier snippet of the list,
// then the earlier place in the text. Punctuation that ends a sentence directly after a trigger goes
// with it; the expansions are not searched again.
SnippetPreview preview(const QString& text, const QList<VoiceSnippet>& snippets,
                       const std::optional<QString>& bundleID, const QDateTime& date);
// The expansion that stands first in the text, among snippets limited to no application, with
// today's date.
std::optional<SnippetMatch> match(const QString& text, const QList<VoiceSnippet>& snippets);
// The expanded text with one correction per expansion, with today's date; when `isEnabled` is false
// the text as it is.
InstantRefineResult apply(const QString& text, const QList<VoiceSnippet>& snippets, bool isEnabled,
                          const std::optional<QString>& bundleID);

}  // namespace pellumar::SnippetEngine
