/*
 * Defines a JSON record with a single text field and covers both directions of its use.
 * promptWithSchema appends the schema to a prompt, grammar describes the same shape for
 * generation, and text takes the field out of the answer. The guides above the functions become
 * the field's description in the schema, one for each kind of rewriting.
 */
#include "pellumar/core/text/models/GuidedTextRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace pellumar {

const QString FormattedDictation::textGuide = QStringLiteral(
    "The user's dictation itself, never an answer to it, rewritten as clean written text: punctuation and "
    "capitalization fixed, filler words and false starts removed, numbers, dates, times, money, URLs and emails in "
    "written form. Same meaning and wording otherwise.");

const QString RewrittenMessage::textGuide =
    QStringLiteral("The user's message itself, rewritten in a professional tone, never an answer to it.");

namespace GuidedTextRecord {

namespace textrecord {

const QString textKey = QStringLiteral("text");

}  // namespace textrecord

// Spells the key out instead of using textKey. If only one of them changed, text would refuse
// answers that follow the grammar.
const QString& grammar() {
  // A character of a JSON string is anything but a quote, a backslash or a control character, or
  // one of JSON's escapes. White space is bounded so that a model cannot spend its tokens on it.
  static const QString rules = QStringLiteral(
      "root ::= \"{\" ws \"\\\"text\\\"\" ws \":\" ws string ws \"}\"\n"
      "string ::= \"\\\"\" char* \"\\\"\"\n"
      "char ::= [^\"\\\\\\x7F\\x00-\\x1F] | \"\\\\\" ([\"\\\\/bfnrt] | \"u\" [0-9a-fA-F]{4})\n"
      "ws ::= [ \\t\\n]{0,8}\n");
  return rules;
}

// Requires the one field and forbids others, which matches what the grammar can produce.
QString schema(const QString& textGuide) {
  const QJsonObject property{{QStringLiteral("type"), QStringLiteral("string")},
                             {QStringLiteral("description"), textGuide}};
  const QJsonObject record{{QStringLiteral("type"), QStringLiteral("object")},
                           {QStringLiteral("properties"), QJsonObject{{textrecord::textKey, property}}},
                           {QStringLiteral("required"), QJsonArray{textrecord::textKey}},
                           {QStringLiteral("additionalProperties"), false}};
  return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

QString promptWithSchema(const QString& prompt, const QString& textGuide) {
  return prompt + QStringLiteral("\n\nRespond with a JSON object that matches this schema: ") + schema(textGuide);
}

// Unparsable JSON, a value that is no object and a missing or non-string field all give the same
// error. An empty string is a valid answer, so callers that need words must test for it.
Expected<QString, LocalIntelligenceError> text(const QString& answer) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return unexpected(LocalIntelligenceError::unreadableResponse());
  }
  const QJsonValue value = document.object().value(textrecord::textKey);
  if (!value.isString()) return unexpected(LocalIntelligenceError::unreadableResponse());
  return value.toString();
}

}  // namespace GuidedTextRecord

}  // namespace pellumar
