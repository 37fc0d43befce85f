// What the store learns from the user's own fixes. Nothing learned becomes a rule or a word on its
// own: a fix is counted as a candidate, and only an accepted suggestion adds anything.
#include "learning/LearningTables.h"
#include "pellumar/core/design/GraphemeLimiter.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::storage {

namespace {

constexpr qsizetype longestPaste = 60;
constexpr qsizetype fewestRefusedPasteWords = 5;

}  // namespace

Expected<bool, VaultError> DictationVault::recordPastedCorrection(const QString& heard, const QString& pasted) {
  const QString spoken = heard.trimmed();
  const QString spelling = pasted.trimmed();
  if (spelling.isEmpty() || GraphemeLimiter::characterCount(spelling) > longestPaste ||
      spelling.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= fewestRefusedPasteWords || spelling == spoken) {
    return false;
  }
  // Only the letter case changed: the spelling is a word to keep, not a replacement.
  const bool isWord = spoken.isEmpty() || spoken.compare(spelling, Qt::CaseInsensitive) == 0;
  const LearnedFix fix{isWord ? QString() : spoken, spelling};
  if (!fix.isLearnable()) return false;
  auto found = learningTables().candidate(fix);
  if (!found) return unexpected(found.error());
  if (*found && (*found)->dismissed) return false;
  const std::optional<QUuid> id = *found ? std::optional<QUuid>((*found)->id) : std::nullopt;
  const qint64 seen = *found ? (*found)->seen + 1 : 1;
  if (auto written = learningTables().writeCandidate(fix, id, seen, false, QStringLiteral("pasted")); !written)
    return unexpected(written.error());
  return true;
}

Expected<bool, VaultError> DictationVault::addLearnedRule(const LearnedFix& fix, CorrectionLanguageScope languageScope,
                                                          CorrectionRuleOrigin origin) {
  auto found = learningTables().candidate(fix);
  if (!found) return unexpected(found.error());
  if (*found && (*found)->dismissed) return false;
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  for (const CorrectionRule& rule : *rules) {
    if (rule.source.compare(fix.source, Qt::CaseInsensitive) == 0) return false;
  }
  auto added = addCorrectionRule(fix.source, fix.replacement, languageScope, QUuid::createUuid(),
                                 QDateTime::currentDateTimeUtc(), origin);
  if (added) return true;
  const auto* own = std::get_if<DictationVaultError>(&added.error());
  if (own && own->kind == DictationVaultError::Kind::invalidRecord) return false;
  return unexpected(added.error());
}

}  // namespace pellumar::storage
