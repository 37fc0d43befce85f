/*
 * Checks the address models are fetched from, whether given directly or read from settings with a
 * fallback to the default; a stored value passes the same check.
 */
#include "pellumar/tidewright/store/ModelHubSetting.h"

namespace pellumar::TidewrightAudio::ModelHubSetting {

Expected<QUrl, TidewrightAudioError> validated(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const bool valid = url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty() &&
                     url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
  if (!valid) {
    return unexpected(TidewrightAudioError::invalidModelConfiguration(
        QStringLiteral("The model hub address must be an HTTPS address: ") + address));
  }
  return url;
}

Expected<QUrl, TidewrightAudioError> baseURL(const SettingsStore& settings) {
  return validated(settings.stringValue(key).value_or(defaultValue));
}

}  // namespace pellumar::TidewrightAudio::ModelHubSetting
