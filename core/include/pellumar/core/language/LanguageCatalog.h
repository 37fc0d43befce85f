#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "pellumar/core/language/SupportedLanguage.h"

namespace pellumar::LanguageCatalog {

// The languages offered for dictation, in the order pickers list them. The first 28 are
// recommended, the rest preview. Built once, shared, read-only, safe from any thread.
const std::vector<SupportedLanguage>& languages();

// The entry whose code equals `code` exactly (case-sensitive); absent otherwise, also for "auto".
std::optional<SupportedLanguage> language(const QString& code);
// True for "auto" and every catalogue code.
bool isSupported(const QString& code);
// True when the code has a recommended entry.
bool isWhisperRecommended(const QString& code);
// The languages only the Omnilingual engine serves.
const QSet<QString>& omnilingualOnlyCodes();
// The catalogue language of the user's first preferred system language (only the first counts).
std::optional<SupportedLanguage> macLanguage(const QStringList& preferredLanguages);

}  // namespace pellumar::LanguageCatalog
