#include "flow/insertion/InsertionNotices.h"

namespace pellumar::app::InsertionNotices {

std::optional<QString> forResult(TextInserter::InsertResult result, bool copyOnlySetting,
                                 const QString& secureInputAdvice, bool autoPasteAvailable) {
  switch (result) {
    case TextInserter::InsertResult::pasted:
      return std::nullopt;
    case TextInserter::InsertResult::copiedOnly:
      if (copyOnlySetting) return std::nullopt;
      return autoPasteAvailable ? keysNotSent : autoPasteUnavailable;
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
