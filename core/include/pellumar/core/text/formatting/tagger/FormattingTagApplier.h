#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "pellumar/core/text/formatting/ProtectedTermSet.h"
#include "pellumar/core/text/formatting/tagger/WordTags.h"

namespace pellumar {

// Turns a transcript's words and a tagger's per-word tags into text. The model is not trusted
// with deletions: a filler must be a listed filler (or a listed filler phrase), a repetition must
// be repeated right after, a retraction needs a spoken cue and a replacement of the same kind, and
// protected words (numbers, amounts, addresses, code-like tokens, the user's terms) are neither
// dropped as fillers nor re-cased. Pure; the fixed word lists are built once.
namespace FormattingTagApplier {

// A word's text and the run of trailing marks after it; dotted abbreviations keep their dot.
struct SplitWord {
  QString core;
  QString trail;
  friend bool operator==(const SplitWord&, const SplitWord&) = default;
};

SplitWord split(const QString& word);
bool isDottedInitials(const QString& text);
// The punctuation a word's own trailing marks express.
WordTags::Punctuation trailingLabel(const QString& trail);
bool isProtected(const QString& word, const ProtectedTermSet& protectedTerms);
// "url", "code", "percent", "money" or "number" for a protected word; nothing otherwise.
std::optional<QString> protectedKind(const QString& word, const ProtectedTermSet& protectedTerms);
QString cased(const QString& text, WordTags::Casing casing);

// Each word's own punctuation, everything else kept.
std::vector<WordTags> originalTags(const QStringList& words);
// `tags` with every deletion the words do not justify set back to keep. Needs one tag a word.
std::vector<WordTags> validatedDeletions(const QStringList& words, std::vector<WordTags> tags,
                                         const ProtectedTermSet& protectedTerms);
// The finished text; with a tag count other than the word count, the words joined by spaces.
QString apply(const QStringList& words, const std::vector<WordTags>& tags, const ProtectedTermSet& protectedTerms);

}  // namespace FormattingTagApplier

}  // namespace pellumar
