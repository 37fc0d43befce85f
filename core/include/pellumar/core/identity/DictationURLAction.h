#pragma once

#include <QString>
#include <QUrl>
#include <array>
#include <optional>

namespace pellumar {

// What a link in the application's own "pellumar" scheme asks for. Any local program can open
// such a link, so the parser accepts only the fixed forms below and links are off until the user
// turns them on (DictationURLPreferences).
enum class DictationURLAction { start, stop, toggle, cancel, handsFree, editSelection };

namespace DictationURLActions {

inline const QString scheme = QStringLiteral("pellumar");

inline constexpr std::array<DictationURLAction, 6> allCases{
    DictationURLAction::start,  DictationURLAction::stop,      DictationURLAction::toggle,
    DictationURLAction::cancel, DictationURLAction::handsFree, DictationURLAction::editSelection};
// The actions the settings page shows with their links; hands-free is accepted but not shown.
inline constexpr std::array<DictationURLAction, 5> listed{DictationURLAction::toggle, DictationURLAction::start,
                                                          DictationURLAction::stop, DictationURLAction::cancel,
                                                          DictationURLAction::editSelection};

QString toString(DictationURLAction action);
// Exact, case-sensitive match of a raw value.
std::optional<DictationURLAction> fromString(const QString& rawValue);

// The action a link names, or nothing for any link that is not one of ours.
std::optional<DictationURLAction> fromURL(const QString& link);
std::optional<DictationURLAction> fromURL(const QUrl& url);

// "pellumar://" followed by the raw value.
QUrl url(DictationURLAction action);
QString title(DictationURLAction action);

}  // namespace DictationURLActions

}  // namespace pellumar
