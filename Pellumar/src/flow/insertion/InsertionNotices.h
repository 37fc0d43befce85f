#pragma once

#include <QString>
#include <optional>

#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar::app::InsertionNotices {

// Every text that could not go in stays on the clipboard, and the notice starts with "Copied—".
inline const QString copiedPrefix = QStringLiteral("Copied\u2014");
inline const QString targetUnreachable =
    QStringLiteral("Copied\u2014could not return to the original app. Paste the transcript manually.");
// Why keys cannot be sent here at all, as the desktop's keyboard says it (no X server, no XTest,
// a Wayland desktop that offers no way to type); nothing is granted by the user here.
QString autoPasteUnavailable(const QString& reason);
inline const QString keysNotSent =
    QStringLiteral("Copied\u2014the keys could not be sent to the app. Paste the transcript manually.");
inline const QString historyNotSavedPrefix = QStringLiteral("Output ready, but history was not saved: ");
inline const QString nothingToPaste = QStringLiteral("No saved dictation is available.");
inline const QString nothingToCopy = QStringLiteral("No transcript yet.");
inline const QString passwordField = QStringLiteral("Pellumar does not paste into password fields.");
inline const QString secureInputElsewhere = QStringLiteral("another app has secure input on, blocking auto-paste.");
inline const QString secureInputSuffix =
    QStringLiteral(" has secure input on, blocking auto-paste. Click another app and back, or reopen it.");

// The notice for what the inserter answered: none for a paste, none for a copy the user asked for
// with the copy-only setting, else why the text was only copied (`autoPasteUnavailableReason`:
// why the inserter cannot send keys here at all, none when it can).
std::optional<QString> forResult(TextInserter::InsertResult result, bool copyOnlySetting,
                                 const QString& secureInputAdvice,
                                 const std::optional<QString>& autoPasteUnavailableReason);

// Why a paste was blocked: another application holding the keyboard (named when known), or a
// password field.
QString secureInputAdvice(bool secureInputOn, const std::optional<QString>& frontmostApplicationName);

}  // namespace pellumar::app::InsertionNotices
