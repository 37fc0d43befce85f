#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "pellumar/core/insertion/InsertionAppRules.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app::InsertionPreferences {

inline const QString reviewBeforeInsertKey = QStringLiteral("Pellumar.insertion.reviewBeforeInsert");
inline const QString copyOnlyKey = QStringLiteral("Pellumar.insertion.copyOnly");
inline const QString restoreClipboardKey = QStringLiteral("Pellumar.insertion.restoreClipboard");
inline const QString appRulesKey = QStringLiteral("Pellumar.insertion.appRules");
inline const QString& analyzesHistoryKey = LocalLearningPreferences::analyzesHistoryKey;

// The insertion settings as every insertion reads them afresh: copy-only off, restoring on and no
// per-application rules while their keys are missing; unreadable rules count as none.
bool copyOnly(const SettingsStore& defaults);
// Whether every transcript waits for the user's review before it is typed (off when missing).
bool reviewBeforeInsert(const SettingsStore& defaults);
bool restoreClipboard(const SettingsStore& defaults);
InsertionAppRules appRules(const SettingsStore& defaults);

// Stores the rules the insertion-rules page edits. Rules that cannot be written leave the stored
// ones in place, so a failed save never wipes the user's earlier choices; answers whether it stored.
bool saveAppRules(const InsertionAppRules& rules, SettingsStore& defaults);
bool saveEncodedAppRules(const std::optional<QByteArray>& encoded, SettingsStore& defaults);

}  // namespace pellumar::app::InsertionPreferences
