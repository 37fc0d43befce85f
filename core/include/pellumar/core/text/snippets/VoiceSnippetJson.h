#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/text/snippets/VoiceSnippet.h"

// The JSON form of snippets, shared by the settings store and the library's import and export: one
// snippet is an object with the keys "id", "name", "trigger", "content", "enabled", "aliases",
// "appBundleIDs" and "usesDateVariable"; a library is an array of them.
namespace pellumar::VoiceSnippetJson {

// All eight keys; the id in its hyphenated upper-case form.
QJsonObject toJson(const VoiceSnippet& snippet);
// The snippet an object holds. "aliases", "appBundleIDs" and "usesDateVariable" may be missing or
// null; the other keys are required. A missing required key or a value of the wrong JSON type is
// refused with a sentence that says which key. Unknown keys are ignored.
Expected<VoiceSnippet, QString> fromJson(const QJsonValue& value);

// A compact UTF-8 JSON array of the snippets, in their order.
QByteArray encode(const QList<VoiceSnippet>& snippets);

// What an array of snippets held: the snippets that read, in their order, and one sentence for each
// element that did not ("element 3: …").
struct DecodedSnippets {
  QList<VoiceSnippet> snippets;
  QStringList skipped;
};
// Reads every element of a JSON array on its own, so that one bad element costs only itself. Data
// that is not JSON, or JSON that is not an array, is refused as a whole.
Expected<DecodedSnippets, QString> decode(const QByteArray& data);

}  // namespace pellumar::VoiceSnippetJson
