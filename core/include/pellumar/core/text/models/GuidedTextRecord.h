#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"

namespace pellumar {

// The records the formatter and the tone rewriter answer with. Each has one property, "text", a
// string, and a guide that tells the model what the string must be; the model is held to the
// record's JSON by a grammar and told its schema in the prompt.
struct FormattedDictation {
  QString text;

  static const QString textGuide;
};

struct RewrittenMessage {
  QString text;

  static const QString textGuide;
};

// Asking a text model for a record of one text property, and reading its answer.
namespace GuidedTextRecord {

// A grammar (GBNF, as llama.cpp reads it) that admits exactly one JSON object with the single
// property "text" holding a JSON string (every JSON escape allowed), with a little white space
// between the tokens and none around the object.
const QString& grammar();

// The schema of the record whose text property is guided by `textGuide`, as compact JSON Schema:
// {"type":"object","properties":{"text":{"type":"string","description":…}},"required":["text"],
// "additionalProperties":false}.
QString schema(const QString& textGuide);

// `prompt`, a blank line, and one line that asks for a JSON object of that schema. The schema
// rides in the prompt rather than in the instructions so that a role's instructions stay its own
// fixed text.
QString promptWithSchema(const QString& prompt, const QString& textGuide);

// The record's text, unchanged, when `answer` is exactly such an object; `unreadableResponse`
// when it is not JSON, not an object, or has no string "text".
Expected<QString, LocalIntelligenceError> text(const QString& answer);

}  // namespace GuidedTextRecord

}  // namespace pellumar
