#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/DictionaryTerm.h"

namespace pellumar {

// The plain-text Dictionary file (UTF-8): two comment lines, then one word per line and one
// replacement per line as "heard -> write", each optionally after a scope tag such as "[de]".
// Other lines that begin with "#" are comments.
namespace DictionaryFile {

inline const QString fileExtension = QStringLiteral("txt");

// One line of a file as read: a replacement when `heard` is present, otherwise a word.
struct Entry {
  std::optional<QString> heard;
  QString text;
  CorrectionLanguageScope languageScope = CorrectionLanguageScope::all;
  // The tag of a line whose tag names no scope: the entry reads as all languages, and the tag is
  // kept so that the user can be told it was widened.
  std::optional<QString> unknownScopeTag;

  friend bool operator==(const Entry&, const Entry&) = default;
};

// The entries of a file's text, in line order. Lines are split at every line-break character; a
// tag is a scope's raw value or badge in brackets, any case ([de], [German]); an entry with an
// unknown tag comes with `unknownScopeTag` set. Comments, blank lines, over-long texts (more than 120 characters) and
// arrows with an empty side give nothing.
QList<Entry> parse(const QString& text);

// A file's text and what could not be written into it without reading back as something else.
struct Export {
  QString text;
  // A text holding "->" reads back as a replacement, and one holding a line break as two lines;
  // such words and rules are left out rather than changed.
  QList<DictionaryTerm> notExportedTerms;
  QList<CorrectionRule> notExportedRules;
};

// The words sorted by text, then the rules sorted by source (case-insensitively for the current
// locale, ties in the given order), each line ending in a line feed. Only counts, dates,
// identities and origins are lost: a text of all languages that begins with "#" or "[" is written
// after an explicit "[all]" tag, so that it is not read back as a comment or with another scope.
Export exportDictionary(const QList<DictionaryTerm>& terms, const QList<CorrectionRule>& rules);

}  // namespace DictionaryFile

}  // namespace pellumar
