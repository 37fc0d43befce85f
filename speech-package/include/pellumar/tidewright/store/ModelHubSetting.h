#pragma once

#include <QString>
#include <QUrl>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/tidewright/types/TidewrightAudioError.h"

// The model hub the store downloads from is a setting, so that a mirror can stand in for it.
namespace pellumar::TidewrightAudio::ModelHubSetting {

inline const QString key = QStringLiteral("TidewrightAudio.modelHubBaseURL");
inline const QString defaultValue = QStringLiteral("https://huggingface.co");

// An HTTPS address with a host and no user, password, query or fragment, or
// invalidModelConfiguration.
Expected<QUrl, TidewrightAudioError> validated(const QString& address);
// The stored address, or the public hub when none is stored, validated.
Expected<QUrl, TidewrightAudioError> baseURL(const SettingsStore& settings);

}  // namespace pellumar::TidewrightAudio::ModelHubSetting
