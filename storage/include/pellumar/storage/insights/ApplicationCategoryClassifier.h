#pragma once

#include <QString>
#include <optional>

#include "pellumar/storage/history/DictationCategory.h"

namespace pellumar::storage::ApplicationCategoryClassifier {

// The category a dictation starts with, from the application that is to receive its text: its
// identifier (on this desktop the desktop id or window class) or its name, lower-cased, equal to
// an entry of a well-known application. Categories are tried in order and the first match wins;
// nothing matched is `other`. Pure; any thread.
DictationCategory category(const std::optional<QString>& bundleIdentifier, const std::optional<QString>& appName);

}  // namespace pellumar::storage::ApplicationCategoryClassifier
