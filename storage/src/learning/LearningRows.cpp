/*
 * Turns one row of a statement that has already been stepped into a rule, a word or a pair of
 * texts. Each reader parses the id first, because the id is part of the context under which the
 * sealed texts are opened, then fetches the blobs, and opens them last. Errors go back to the
 * caller, except that a rule row can also come back as an empty optional, meaning "skip this one
 * and go on".
 */
#include "learning/LearningRows.h"

#include "pellumar/core/base/Log.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "vault/VaultTime.h"

PELLUMAR_LOG_CATEGORY(learningRowsLog, "Learning")

namespace pellumar::storage::LearningRows {

namespace {

// An empty blob is treated like NULL: both are an invalid record, so the cipher is not handed an
// empty value.
Expected<QByteArray, VaultError> sealedColumn(const SqliteStatement& row, int column) {
  if (row.isNull(column)) return unexpected(DictationVaultError::invalidRecord());
  QByteArray blob = row.blob(column);
  if (blob.isEmpty()) return unexpected(DictationVaultError::invalidRecord());
  return blob;
}

void logSkippedRule(const QUuid& id, const char* why) {
  qCWarning(learningRowsLog, "Pellumar: correction rule %s left out: %s", qUtf8Printable(SealedContexts::upperText(id)),
            why);
}

}  // namespace

Expected<QUuid, VaultError> id(const SqliteStatement& row, int column) {
  // A NULL column becomes an empty string, and QUuid::fromString gives the null UUID for whatever
  // it cannot parse, so one check covers both. A stored all-zero UUID is refused by the same
  // check.
  const QUuid parsed = QUuid::fromString(row.text(column).value_or(QString()));
  if (parsed.isNull()) return unexpected(DictationVaultError::invalidRecord());
  return parsed;
}

Expected<std::optional<CorrectionRule>, VaultError> rule(const SqliteStatement& row, const TranscriptCipher& cipher,
                                                          const RuleColumns& columns, const QDateTime& loadedAt) {
  // The checks run from hard to soft: a bad id or a missing text fails the whole read even when
  // the scope is unknown too, and only after those can a row be skipped.
  auto ruleID = id(row);
  if (!ruleID) return unexpected(ruleID.error());
  auto source = sealedColumn(row, 1);
  if (!source) return unexpected(source.error());
  auto replacement = sealedColumn(row, 2);
  if (!replacement) return unexpected(replacement.error());
  const auto scope = CorrectionLanguageScopes::fromString(row.text(columns.scope).value_or(QString()));
  if (!scope) {
    logSkippedRule(*ruleID, "its language scope is unknown to this version");
    return std::optional<CorrectionRule>();
  }
  // Each text has its own context, made of the row id and the column's role, and it must equal the
  // one used for sealing. Swapping the two role words would make both texts fail to open.
  auto openedSource = cipher.open(*source, SealedContexts::correctionContext(*ruleID, QStringLiteral("source")));
  auto openedReplacement =
      cipher.open(*replacement, SealedContexts::correctionContext(*ruleID, QStringLiteral("replacement")));
  if (!openedSource || !openedReplacement) {
    logSkippedRule(*ruleID, "its texts no longer open");
    return std::optional<CorrectionRule>();
  }
  CorrectionRule read;
  read.id = *ruleID;
  read.source = *openedSource;
  read.replacement = *openedReplacement;
  read.languageScope = *scope;
  // An absent column index means the query did not select that value, so the row must not be asked
  // for it.
  read.usageCount = columns.usageCount ? row.integer(*columns.usageCount) : 0;
  read.createdAt = columns.createdAt ? VaultTime::fromSeconds(row.real(*columns.createdAt)) : loadedAt;
  // An unknown or NULL origin falls back to manual, where an unknown scope skips the rule.
  read.origin = CorrectionRuleOrigins::fromString(row.text(columns.origin).value_or(QString()))
                    .value_or(CorrectionRuleOrigin::manual);
  return std::optional<CorrectionRule>(std::move(read));
}

Expected<DictionaryTerm, VaultError> term(const SqliteStatement& row, const TranscriptCipher& cipher,
                                          bool readsCountsAndDates, const QDateTime& loadedAt) {
  auto termID = id(row);
  if (!termID) return unexpected(termID.error());
  auto sealed = sealedColumn(row, 1);
  if (!sealed) return unexpected(sealed.error());
  auto text = cipher.open(*sealed, SealedContexts::termContext(*termID));
  if (!text) return unexpected(text.error());
  DictionaryTerm read;
  read.id = *termID;
  read.text = *text;
  read.languageScope =
      CorrectionLanguageScopes::fromString(row.text(2).value_or(QString())).value_or(CorrectionLanguageScope::all);
  // Columns 3 and 4 are touched only when the caller says that its query selects them.
  read.usageCount = readsCountsAndDates ? row.integer(3) : 0;
  read.createdAt = readsCountsAndDates ? VaultTime::fromSeconds(row.real(4)) : loadedAt;
  return read;
}

Expected<std::pair<QString, QString>, VaultError> candidateTexts(const SqliteStatement& row, const QUuid& id,
                                                                 const TranscriptCipher& cipher, int sourceColumn,
                                                                 int replacementColumn) {
  auto source = sealedColumn(row, sourceColumn);
  if (!source) return unexpected(source.error());
  auto replacement = sealedColumn(row, replacementColumn);
  if (!replacement) return unexpected(replacement.error());
  // Unlike in a rule row, a text that does not open is an error here, so callers that loop over
  // candidates stop at that row.
  auto openedSource = cipher.open(*source, SealedContexts::candidateContext(id, QStringLiteral("source")));
  if (!openedSource) return unexpected(openedSource.error());
  auto openedReplacement = cipher.open(*replacement, SealedContexts::candidateContext(id, QStringLiteral("replacement")));
  if (!openedReplacement) return unexpected(openedReplacement.error());
  return std::pair<QString, QString>(*openedSource, *openedReplacement);
}

Expected<SoundAlikeFix, VaultError> keptPair(const SqliteStatement& row, const TranscriptCipher& cipher) {
  auto pairID = id(row);
  if (!pairID) return unexpected(pairID.error());
  auto texts = candidateTexts(row, *pairID, cipher);
  if (!texts) return unexpected(texts.error());
  return SoundAlikeFix{texts->first, texts->second};
}

}  // namespace pellumar::storage::LearningRows
