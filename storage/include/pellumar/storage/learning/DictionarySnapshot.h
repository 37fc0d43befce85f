#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/core/learning/CorrectionApplication.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/learning/DictionaryTerm.h"
#include "pellumar/core/learning/SoundAlikeFix.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/platform/secrets/SecretStore.h"
#include "pellumar/storage/crypto/VaultKeyProviding.h"
#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::storage {

// Why the saved Dictionary could not be read: a sentence of its own, or the key's, the store's or
// a sealed value's error. `description()` is always a complete sentence for the user.
struct DictionarySnapshotError {
  static inline const QString cannotOpen =
      QStringLiteral("Could not open the saved Dictionary. Open Pellumar once, or use --dictionary-file.");
  static inline const QString busy = QStringLiteral("The Dictionary is busy. Try again.");
  static inline const QString schemaUnavailable =
      QStringLiteral("The saved Dictionary schema is unavailable. Open the current Pellumar app first.");
  static inline const QString readFailed = QStringLiteral("Could not finish reading the Dictionary.");

  std::optional<VaultError> underlying;
  QString message;

  QString description() const { return underlying ? describe(*underlying) : message; }
};

// The user's Dictionary words, correction rules and kept-as-heard pairs, read once, read-only,
// from the history database, and applied to a text in the order the application applies them.
// For programs beside the application (the command-line tool): it never writes, never creates a
// database or a key, and sees one consistent state of the file. An immutable value.
class DictionarySnapshot {
 public:
  // Keeps only the words that are not numbers or times.
  DictionarySnapshot(const QList<DictionaryTerm>& terms, QList<CorrectionRule> rules, QSet<SoundAlikeFix> keptAsHeard);

  // The history database of the identity ("Data/Pellumar.sqlite" under its application-support
  // root) with the history key it already keeps in `secretStore`.
  static Expected<DictionarySnapshot, DictionarySnapshotError> load(const FileLocations& locations,
                                                                    const BundleIdentifierPolicy& policy,
                                                                    std::shared_ptr<platform::SecretStore> secretStore);
  static Expected<DictionarySnapshot, DictionarySnapshotError> load(const QString& databasePath,
                                                                    VaultKeyProviding& keyProvider);

  const QList<DictionaryTerm>& terms() const { return terms_; }
  const QList<CorrectionRule>& rules() const { return rules_; }
  const QSet<SoundAlikeFix>& keptAsHeard() const { return keptAsHeard_; }

  // Manual and learned rules first, near misses allowed; then the Dictionary repair towards the
  // words (with the recognised words, the spelling tests and the word check's findings as given,
  // leaving the kept-as-heard pairs alone); then the rules taken from the review, exactly only, so
  // that they act on the repaired text. The usages list the first pass's before the second's.
  // The spelling tests may be called from any thread.
  CorrectionApplication apply(const QString& text, CorrectionLanguageScope activeScope,
                              const std::optional<std::vector<TranscriptWord>>& heard = std::nullopt,
                              const DictionaryRepair::WordTest& spelling = {},
                              const DictionaryRepair::WordTest& caseSpelling = {},
                              const std::vector<WordCheckFinding>& checked = {}) const;

 private:
  QList<DictionaryTerm> terms_;
  QList<CorrectionRule> rules_;
  QList<CorrectionRule> firstRules_;
  QList<CorrectionRule> reviewRules_;
  QSet<SoundAlikeFix> keptAsHeard_;
};

}  // namespace pellumar::storage
