/*
 * Lets snippets kept for an application also apply to a window known by another name. matchWindow
 * collects the chosen applications and asks the field source about them, matching compares names
 * against the desktop entries, and forWindow writes the answer into a copy of the snippets.
 */
#include "flow/dictation/target/SnippetApplications.h"

#include <algorithm>

namespace pellumar::app::SnippetApplications {

QStringList chosen(const QList<VoiceSnippet>& snippets) {
  QStringList applications;
  for (const VoiceSnippet& snippet : snippets) {
    for (const QString& id : snippet.appBundleIDs) {
      if (!applications.contains(id)) applications.append(id);
    }
  }
  return applications;
}

QStringList matching(const QString& windowName, const QStringList& chosen,
                     const platform::DesktopApplications& applications) {
  // Only the window's name is lowered here, so the comparison relies on windowNames giving
  // lower-case names.
  const QString wanted = windowName.trimmed().toLower();
  QStringList matched;
  if (wanted.isEmpty()) return matched;
  for (const QString& id : chosen) {
    if (id != windowName && applications.windowNames(id).contains(wanted)) matched.append(id);
  }
  return matched;
}

QList<VoiceSnippet> forWindow(QList<VoiceSnippet> snippets, const QString& windowName, const QStringList& matched) {
  if (windowName.isEmpty() || matched.isEmpty()) return snippets;
  for (VoiceSnippet& snippet : snippets) {
    // Already listed, so appending would duplicate the name.
    if (snippet.appBundleIDs.contains(windowName)) continue;
    const bool kept = std::any_of(snippet.appBundleIDs.cbegin(), snippet.appBundleIDs.cend(),
                                  [&](const QString& id) { return matched.contains(id); });
    // With "foot-server" matched for the window "foot", a snippet kept for "foot-server" ends up
    // with both names. One with an empty list matches nothing and keeps it empty.
    if (kept) snippet.appBundleIDs.append(windowName);
  }
  return snippets;
}

void matchWindow(FocusedFieldSource& fields, const QList<VoiceSnippet>& snippets,
                 const std::optional<QString>& windowName, std::function<void(QStringList)> done) {
  QStringList applications = chosen(snippets);
  // Here `done` runs before matchWindow returns, so callers must be ready for the answer during
  // the call.
  if (!windowName || windowName->isEmpty() || applications.isEmpty()) return done(QStringList());
  fields.matchApplications(*windowName, std::move(applications), std::move(done));
}

}  // namespace pellumar::app::SnippetApplications
