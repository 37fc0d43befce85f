#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <map>
#include <optional>
#include <vector>

#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/DictionaryFile.h"
#include "pellumar/storage/crypto/CipherError.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"

namespace pellumar::storage {

// The duplicate keys of the words, or of the rules' heard phrases, by scope.
using ScopedKeys = std::map<CorrectionLanguageScope, QSet<QString>>;

// One line of an imported Dictionary file, checked and, when it is to be added, sealed under its
// new id.
struct DictionaryImportRow {
  enum class Verdict {
    // A control or text-direction character, which insertion would take out: left out and counted.
    hidden,
    // Empty, too long, a number or a time, or already there: left out.
    refused,
    toAdd,
  };
  Verdict verdict = Verdict::refused;
  bool isRule = false;
  CorrectionLanguageScope languageScope = CorrectionLanguageScope::all;
  bool hasUnknownScopeTag = false;
  QUuid id;
  // The word, or the rule's written form.
  QByteArray sealedText;
  // The rule's heard phrase.
  QByteArray sealedHeard;
  // Why the row could not be sealed; the import stops at it, as at a store error.
  std::optional<CipherError> sealingError;
};

// Checks every entry in file order, leaves out the duplicates of what is stored (the keys given)
// and of earlier lines, and seals the rows to be added under new ids handed out in the order of the
// id index, so that a long import grows it at one place instead of at a random page per row. The
// checks and the sealing of a long file are shared among the processors; the verdicts are those of
// checking one line after another.
std::vector<DictionaryImportRow> prepareDictionaryImport(const QList<DictionaryFile::Entry>& entries, ScopedKeys words,
                                                         ScopedKeys heardPhrases, const TranscriptCipher& cipher);

}  // namespace pellumar::storage
