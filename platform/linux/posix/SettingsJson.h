#pragma once

#include <QJsonObject>
#include <QVariantMap>

namespace pellumar::platform::SettingsJson {

// Settings values to JSON and back, so that every value a store accepts reads back equal. What
// JSON has no form for is written as an object whose only key is a marker:
//   data                               {"$data": "<base64>"}
//   an unsigned integer above 2^63-1   {"$unsigned": "<decimal>"}
//   NaN and the infinities             {"$double": "nan" | "inf" | "-inf"}
//   a dictionary with a key of "$..."  {"$dictionary": {<its keys, taken as they are>}}
// The keys of the top-level object are never markers.
QJsonObject encode(const QVariantMap& values);
QVariantMap decode(const QJsonObject& object);

}  // namespace pellumar::platform::SettingsJson
