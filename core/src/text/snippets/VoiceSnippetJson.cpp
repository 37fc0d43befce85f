/*
 * Converts snippets to a JSON array and back. encode writes each snippet through toJson; decode
 * parses the array and reads each element through fromJson. An element that cannot be read is set
 * aside with its reason while the others still load, and only data that does not parse or is not
 * an array fails as a whole. Problems travel as readable text in the error side of Expected, not
 * as exceptions.
 */
#include "pellumar/core/text/snippets/VoiceSnippetJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cctype>

namespace pellumar::VoiceSnippetJson {

namespace {

// These names are the stored format, shared by toJson and fromJson. Renaming one makes data
// already written unreadable, or for the optional keys silently drops their values.
const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString triggerKey = QStringLiteral("trigger");
const QString contentKey = QStringLiteral("content");
const QString enabledKey = QStringLiteral("enabled");
const QString aliasesKey = QStringLiteral("aliases");
const QString appBundleIDsKey = QStringLiteral("appBundleIDs");
const QString usesDateVariableKey = QStringLiteral("usesDateVariable");

QString missing(const QString& key) { return QStringLiteral("the key \"%1\" is missing").arg(key); }
QString wrongType(const QString& key, const char* expected) {
  return QStringLiteral("the value of \"%1\" is not %2").arg(key, QLatin1String(expected));
}

// Only the 36-character hyphenated form, in either case; QUuid alone would also take braces.
bool isHyphenatedUuid(const QString& text) {
  if (text.size() != 36) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // The hyphens split the text into groups of 8, 4, 4, 4 and 12 digits. Only this shape is
    // checked, not the UUID's version.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != u'-') return false;
    } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
      return false;
    }
  }
  return true;
}

// An empty string is accepted. A null is present but not a string, so it is reported as the wrong
// type rather than as missing.
Expected<QString, QString> requiredString(const QJsonObject& object, const QString& key) {
  const auto found = object.constFind(key);
  if (found == object.constEnd() || found->isUndefined()) return unexpected(missing(key));
  if (!found->isString()) return unexpected(wrongType(key, "a string"));
  return found->toString();
}

// An absent key and a null both mean an empty list. One element that is not a string refuses the
// whole array instead of being dropped, so no alias or app limit is lost unnoticed.
Expected<QStringList, QString> optionalStrings(const QJsonObject& object, const QString& key) {
  const auto found = object.constFind(key);
  if (found == object.constEnd() || found->isNull() || found->isUndefined()) return QStringList{};
  if (!found->isArray()) return unexpected(wrongType(key, "an array of strings"));
  QStringList strings;
  for (const QJsonValue& element : found->toArray()) {
    if (!element.isString()) return unexpected(wrongType(key, "an array of strings"));
    strings.append(element.toString());
  }
  return strings;
}

// Why data did not read as JSON, in the words of someone choosing a file rather than of the JSON
// reader: a file cut short says so (where it ends tells nothing more), a byte that is not UTF-8
// text is placed (counted from 1, as an editor counts), and anything else is not a snippets file.
QString parseRefusal(const QJsonParseError& error, const QByteArray& data) {
  const QString cutShort = QStringLiteral(
      "the file ends in the middle of a snippet, so it was cut short. Choose the whole file, or export the "
      "snippets again.");
  // Trailing whitespace is left out, so that a file cut short but ending in a line break is still
  // recognised: with 9 bytes of content and a line break, an error at offset 9 counts as cut
  // short.
  qsizetype contentEnd = data.size();
  while (contentEnd > 0 && std::isspace(static_cast<unsigned char>(data.at(contentEnd - 1)))) --contentEnd;
  // A file of nothing but whitespace counts as empty too.
  if (contentEnd == 0) return QStringLiteral("the file is empty.");
  switch (error.error) {
    case QJsonParseError::UnterminatedString:
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
      return cutShort;
    case QJsonParseError::IllegalUTF8String:
      // The parser counts offsets from 0, so offset 41 is reported as byte 42.
      return QStringLiteral("the file is not UTF-8 text (byte %1 is not part of a character).").arg(error.offset + 1);
    default:
      break;
  }
  // The reader stopped where the text does: a value or a separator it still waited for.
  if (error.offset >= contentEnd) return cutShort;
  return QStringLiteral("the file is not a snippets file (it stops reading as one at byte %1). Choose a snippets file "
                        "exported from Pellumar.").arg(error.offset + 1);
}

QJsonArray toArray(const QStringList& strings) {
  QJsonArray array;
  for (const QString& string : strings) array.append(string);
  return array;
}

}  // namespace

QJsonObject toJson(const VoiceSnippet& snippet) {
  QJsonObject object;
  // The ID is written in upper case without braces, a form that isHyphenatedUuid accepts on the
  // way back.
  object.insert(idKey, snippet.id.toString(QUuid::WithoutBraces).toUpper());
  object.insert(nameKey, snippet.name);
  object.insert(triggerKey, snippet.trigger);
  object.insert(contentKey, snippet.content);
  object.insert(enabledKey, snippet.enabled);
  object.insert(aliasesKey, toArray(snippet.aliases));
  object.insert(appBundleIDsKey, toArray(snippet.appBundleIDs));
  object.insert(usesDateVariableKey, snippet.usesDateVariable);
  return object;
}

// Reading stops at the first problem, so the error names one key even if several are bad. The
// partly filled snippet is then discarded.
Expected<VoiceSnippet, QString> fromJson(const QJsonValue& value) {
  if (!value.isObject()) return unexpected(QStringLiteral("it is not a JSON object"));
  const QJsonObject object = value.toObject();

  VoiceSnippet snippet;
  const auto id = requiredString(object, idKey);
  if (!id) return unexpected(id.error());
  // This test has to come before the conversion, because QUuid::fromString gives a null UUID for
  // unreadable text instead of reporting it.
  if (!isHyphenatedUuid(*id)) return unexpected(QStringLiteral("the value of \"id\" is not a UUID"));
  snippet.id = QUuid::fromString(*id);

  const auto name = requiredString(object, nameKey);
  if (!name) return unexpected(name.error());
  snippet.name = *name;
  const auto trigger = requiredString(object, triggerKey);
  if (!trigger) return unexpected(trigger.error());
  snippet.trigger = *trigger;
  const auto content = requiredString(object, contentKey);
  if (!content) return unexpected(content.error());
  snippet.content = *content;

  const auto enabled = object.constFind(enabledKey);
  // Unlike the date flag below, this key is required: an element without it is refused rather than
  // given a guessed state.
  if (enabled == object.constEnd() || enabled->isUndefined()) return unexpected(missing(enabledKey));
  if (!enabled->isBool()) return unexpected(wrongType(enabledKey, "a boolean"));
  snippet.enabled = enabled->toBool();

  const auto aliases = optionalStrings(object, aliasesKey);
  if (!aliases) return unexpected(aliases.error());
  snippet.aliases = *aliases;
  const auto appBundleIDs = optionalStrings(object, appBundleIDsKey);
  if (!appBundleIDs) return unexpected(appBundleIDs.error());
  snippet.appBundleIDs = *appBundleIDs;

  const auto usesDate = object.constFind(usesDateVariableKey);
  // If the key is absent or null, the snippet keeps the default value of its type.
  if (usesDate != object.constEnd() && !usesDate->isNull() && !usesDate->isUndefined()) {
    if (!usesDate->isBool()) return unexpected(wrongType(usesDateVariableKey, "a boolean"));
    snippet.usesDateVariable = usesDate->toBool();
  }
  return snippet;
}

QByteArray encode(const QList<VoiceSnippet>& snippets) {
  QJsonArray array;
  for (const VoiceSnippet& snippet : snippets) array.append(toJson(snippet));
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

Expected<DecodedSnippets, QString> decode(const QByteArray& data) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(data, &error);
  // Tested before the array check, since a failed parse leaves a null document, which would only
  // be reported as not being an array.
  if (error.error != QJsonParseError::NoError) {
    return unexpected(parseRefusal(error, data));
  }
  if (!document.isArray()) return unexpected(QStringLiteral("the JSON is not an array"));

  DecodedSnippets decoded;
  const QJsonArray array = document.array();
  for (qsizetype index = 0; index < array.size(); ++index) {
    auto snippet = fromJson(array.at(index));
    if (snippet) {
      decoded.snippets.append(std::move(*snippet));
    } else {
      // Elements count from 0, so "element 2" is the third in the array.
      decoded.skipped.append(QStringLiteral("element %1: %2").arg(index).arg(snippet.error()));
    }
  }
  return decoded;
}

}  // namespace pellumar::VoiceSnippetJson
