#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "flow/dictation/target/FocusedFieldSource.h"
#include "pellumar/core/text/snippets/VoiceSnippet.h"
#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar::app {

// A snippet kept for some applications names each as the Snippets page lists it (its desktop
// entry's StartupWMClass, else its desktop id: "foot-server"), while a dictation knows its window
// by the X11 class or the Wayland program ("foot"). These tell which of the chosen applications
// the window in front belongs to, so that its snippets expand there.
namespace SnippetApplications {

// Every application the snippets are kept for, once each, in the order they are first listed.
QStringList chosen(const QList<VoiceSnippet>& snippets);

// The applications of `chosen` whose desktop entry gives its windows the name `windowName`,
// ignoring case; one that is the window's own name is not among them (it matches as it is).
// Reads the desktop entries: never on the main thread.
QStringList matching(const QString& windowName, const QStringList& chosen,
                     const platform::DesktopApplications& applications);

// The snippets, each kept for one of `matched` also kept for `windowName`.
QList<VoiceSnippet> forWindow(QList<VoiceSnippet> snippets, const QString& windowName, const QStringList& matched);

// Asks `fields`, off the main thread, which of the applications `snippets` are kept for the
// window named `windowName` belongs to; `done` gets them on the main thread. Nothing is asked
// without a window or a snippet kept for an application: then `done` gets none, at once.
void matchWindow(FocusedFieldSource& fields, const QList<VoiceSnippet>& snippets,
                 const std::optional<QString>& windowName, std::function<void(QStringList)> done);

}  // namespace SnippetApplications

}  // namespace pellumar::app
