#include "flow/insertion/InsertionNotices.h"

namespace pellumar::app::InsertionNotices {

QString autoPasteUnavailable(const QString& reason) {
  QString why = reason.trimmed();
  while (why.endsWith(QLatin1Char('.'))) why.chop(1);
  if (why.isEmpty()) why = QStringLiteral("this desktop does not let Pellumar type into other applications");
  return copiedPrefix + QStringLiteral("auto-paste is not available here: ") + why +
         QStringLiteral(". Paste the transcript manually.");
}

std::optional<QString> forResult(TextInserter::InsertResult result, bool copyOnlySetting,
                                 const QString& secureInputAdvice,
                                 const std::optional<QString>& autoPasteUnavailableReason) {
  switch (result) {
    case TextInserter::InsertResult::pasted:
      return std::nullopt;
    case TextInserter::InsertResult::copiedOnly:
      if (copyOnlySetting) return std::nullopt;
      return autoPasteUnavailableReason ? autoPasteUnavailable(*autoPasteUnavailableReason) : keysNotSent;
    case TextInserter::InsertResult::blockedBySecureInput:
      return copiedPrefix + secureInputAdvice;
  }
  return std::nullopt;
}

QString secureInputAdvice(bool secureInputOn, const std::optional<QString>& frontmostApplicationName) {
  if (!secureInputOn) return passwordField;
  if (frontmostApplicationName && !frontmostApplicationName->isEmpty())
    return *frontmostApplicationName + secureInputSuffix;
  return secureInputElsewhere;
}

}  // namespace pellumar::app::InsertionNotices
