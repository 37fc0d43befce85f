#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "pellumar/core/engine/EngineDescriptor.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"

namespace pellumar::app {

// The options of the recording settings card's menus and what a choice in them stands for.
// Engine options are engine ids, the empty text standing for "Same as dictation". Language
// options are catalogue codes (as spoken), "hinglish" for Hindi in Latin letters, and, when the
// profile in effect is none of those (automatic detection, Hindi as spoken, a translation taken
// over from dictation), that profile's identifier at the end, so that the menu always names the
// language the next recording is transcribed in.
namespace TranscribeSettingsChoices {

inline const QString hinglishOption = QStringLiteral("hinglish");

// The empty option, every available engine in order, and a chosen engine that is not among them.
QStringList engineOptions(const std::vector<EngineDescriptor>& available, const std::optional<QString>& engineID);
QString engineSelection(const std::optional<QString>& engineID);
// The engine id an option stands for; none for the empty option.
std::optional<QString> engineID(const QString& option);

QStringList languageOptions(const LanguageProfile& current);
QString languageSelection(const LanguageProfile& current);
// The option's title: "Hinglish", the language's name, or the current profile's name.
QString languageTitle(const QString& option, const LanguageProfile& current);
// The profile to store for an option; none for the option of the current profile itself.
std::optional<LanguageProfile> languageProfile(const QString& option);

// The formatting level's line: what each level does to a recording here.
QString formattingDetail(TranscriptFormattingMode mode);

}  // namespace TranscribeSettingsChoices

}  // namespace pellumar::app
