#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/CorrectionRuleOrigin.h"

namespace pellumar {

// A replacement rule: what the speech engine writes (`source`) and what to write instead. The
// history store keeps both sides trimmed, non-empty, at most 120 characters and different even
// ignoring case, and one source per scope.
struct CorrectionRule {
  QUuid id;
  QString source;
  QString replacement;
  CorrectionLanguageScope languageScope = CorrectionLanguageScope::all;
  qint64 usageCount = 0;
  QDateTime createdAt;
  CorrectionRuleOrigin origin = CorrectionRuleOrigin::manual;

  // Made by learning rather than typed by the user.
  bool isLearned() const { return origin != CorrectionRuleOrigin::manual; }

  friend bool operator==(const CorrectionRule&, const CorrectionRule&) = default;
};

}  // namespace pellumar
