#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace pellumar {

// A word, or a replacement for a heard phrase, that the application proposes for the Dictionary.
struct DictionarySuggestion {
  // Where the suggestion was found. Stored by its raw value.
  enum class Reason {
    history,             // "history": learned from the saved dictations
    repeatedCorrection,  // "edit": the same correction made in several reviews before insertion
    pasted,              // "pasted": a spelling pasted over a dictated word afterwards
  };

  QUuid id;      // of the stored candidate it comes from
  QString heard;  // empty for a plain word
  QString text;
  Reason reason = Reason::history;
  qint64 seenCount = 0;

  // A plain word to add, rather than a replacement of what was heard.
  bool isWord() const { return heard.isEmpty(); }

  static QString toString(Reason reason);
  // Exactly "history", "edit" or "pasted".
  static std::optional<Reason> reasonFromString(const QString& rawValue);

  friend bool operator==(const DictionarySuggestion&, const DictionarySuggestion&) = default;
};

}  // namespace pellumar
