#include "pellumar/core/text/snippets/SnippetPreferences.h"

#include <algorithm>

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

namespace {
bool isEncodable(const VoiceSnippet& snippet) {
  const auto valid = [](const QString& text) { return text.isValidUtf16(); };
  return valid(snippet.name) && valid(snippet.trigger) && valid(snippet.content) &&
         std::all_of(snippet.aliases.begin(), snippet.aliases.end(), valid) &&
         std::all_of(snippet.appBundleIDs.begin(), snippet.appBundleIDs.end(), valid);
}
}  // namespace

Status<QString> save(const QList<VoiceSnippet>& snippets, SettingsStore& defaults) {
  for (const VoiceSnippet& snippet : snippets) {
    if (!isEncodable(snippet)) {
      return unexpected(QStringLiteral("the snippet \u201c%1\u201d holds text that is not valid Unicode")
                            .arg(snippet.name));
    }
  }
  const QByteArray encoded = VoiceSnippetJson::encode(snippets);
  defaults.setData(preferenceKey, encoded);
  // A store may refuse a change without a word (a settings file past its size limit keeps what it
  // held): only a library read back as written was saved.
  if (defaults.dataValue(preferenceKey) != encoded) {
    return unexpected(QStringLiteral("the settings did not take them (the library may be too large to store)"));
  }
  return Done{};
}

}  // namespace pellumar::SnippetPreferences
