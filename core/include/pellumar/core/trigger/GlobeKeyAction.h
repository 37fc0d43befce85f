#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace pellumar {

// What the system does with a tap of the Fn/Globe key. It decides whether a single tap of Fn can
// lock a hold dictation without getting in the way of the system's own use of the key.
enum class GlobeKeyAction { nothing = 0, changeInputSource = 1, showEmojiAndSymbols = 2, startDictation = 3 };

namespace GlobeKeyActions {

inline const QString preferenceDomain = QStringLiteral("com.apple.HIToolbox");
inline const QString preferenceKey = QStringLiteral("AppleFnUsageType");

// The action whose raw value the stored preference holds; nothing when it is missing, not a
// number or out of range.
std::optional<GlobeKeyAction> fromPreferenceValue(const std::optional<QVariant>& value);

}  // namespace GlobeKeyActions

}  // namespace pellumar
