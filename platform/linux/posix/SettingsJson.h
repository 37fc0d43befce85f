#pragma once

#include <QJsonObject>
#include <QVariantMap>

namespace pellumar::platform::SettingsJson {

// Settings values to JSON and back. Data is the only kind JSON has no form for; it is written as
// {"$data": "<base64>"}.
QJsonObject encode(const QVariantMap& values);
QVariantMap decode(const QJsonObject& object);

}  // namespace pellumar::platform::SettingsJson
