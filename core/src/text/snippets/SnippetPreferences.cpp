#include "pellumar/core/text/snippets/SnippetPreferences.h"

#include "pellumar/core/base/Log.h"
#include "pellumar/core/text/snippets/VoiceSnippetJson.h"

namespace pellumar::SnippetPreferences {

namespace {
PELLUMAR_LOG_CATEGORY(snippetLog, "VoiceSnippets")
}

QList<VoiceSnippet> load(const SettingsStore& defaults) {
  const std::optional<QByteArray> stored = defaults.dataValue(preferenceKey);
  if (!stored) {
    if (defaults.contains(preferenceKey)) qCWarning(snippetLog) << "stored snippets are not data; none loaded";
    return {};
  }
  const auto decoded = VoiceSnippetJson::decode(*stored);
  if (!decoded) {
    qCWarning(snippetLog).noquote() << "stored snippets were not read:" << decoded.error();
    return {};
  }
  // A snippet that does not read is left out of this load only: the stored data is not touched, so
  // nothing is gone until the user saves the library again.
  for (const QString& problem : decoded->skipped) {
    qCWarning(snippetLog).noquote() << "a stored snippet was skipped:" << problem;
  }
  return decoded->snippets;
}

void save(const QList<VoiceSnippet>& snippets, SettingsStore& defaults) {
  defaults.setData(preferenceKey, VoiceSnippetJson::encode(snippets));
}

}  // namespace pellumar::SnippetPreferences
