/*
 * Turns the JSON answer of a decode into text and timed words, and hands the words on as
 * TranscriptWord values. Reading and judging are separate steps: fromJson checks the shape of the
 * answer and validate checks the numbers of what was read. A caller that depends on the ranges
 * runs validate on the result of fromJson.
 */
#include "pellumar/runtime/engine/parakeet/ParakeetDecodedTranscript.h"

#include <cmath>

#include "engine/parakeet/ParakeetAnswerReader.h"

namespace pellumar {

std::vector<TranscriptWord> ParakeetDecodedTranscript::transcriptWords() const {
  std::vector<TranscriptWord> converted;
  converted.reserve(words.size());
  for (const Word& word : words) {
    converted.emplace_back(word.w, word.start, word.end, word.conf);
  }
  return converted;
}

Expected<ParakeetDecodedTranscript, ParakeetError> ParakeetDecodedTranscript::fromJson(const QJsonValue& value) {
  ParakeetAnswerReader reader;
  const QString root;
  const QJsonObject object = reader.object(value, root);
  ParakeetDecodedTranscript transcript;
  transcript.text = reader.string(reader.member(object, QStringLiteral("text"), root), QStringLiteral("text"));
  const QString wordsPath = QStringLiteral("words");
  const QJsonArray words = reader.array(reader.member(object, wordsPath, root), wordsPath);
  // A failed read ends the loop before the next element, so a long malformed array is not walked
  // to its end.
  for (qsizetype index = 0; index < words.size() && !reader.failure(); ++index) {
    const QString path = ParakeetAnswerReader::elementPath(wordsPath, index);
    const QJsonObject word = reader.object(words.at(index), path);
    auto field = [&](const QString& key) {
      return reader.member(word, key, path);
    };
    Word read{
        reader.string(field(QStringLiteral("w")), ParakeetAnswerReader::memberPath(path, QStringLiteral("w"))),
        reader.number(field(QStringLiteral("start")), ParakeetAnswerReader::memberPath(path, QStringLiteral("start"))),
        reader.number(field(QStringLiteral("end")), ParakeetAnswerReader::memberPath(path, QStringLiteral("end"))),
        reader.number(field(QStringLiteral("conf")), ParakeetAnswerReader::memberPath(path, QStringLiteral("conf"))),
    };
    // The decoder marks word boundaries with pieces of bare white space; they carry no word.
    if (!read.w.trimmed().isEmpty()) {
      transcript.words.push_back(std::move(read));
    }
  }
  // The reads above are not checked one by one; the transcript may be incomplete until this single
  // check has passed.
  if (reader.failure()) {
    return unexpected(*reader.failure());
  }
  return transcript;
}

Status<ParakeetError> ParakeetDecodedTranscript::validate() const {
  for (const Word& word : words) {
    // Equal times pass: start 1.2 with end 1.2 is valid, start 1.3 with end 1.2 is not. The finite
    // checks matter for an infinite end, which would satisfy both comparisons.
    const bool timesValid = std::isfinite(word.start) && std::isfinite(word.end) && word.start >= 0.0 &&
                            word.start <= word.end;
    const bool confidenceValid = std::isfinite(word.conf) && word.conf >= 0.0 && word.conf <= 1.0;
    if (word.w.isEmpty() || !timesValid || !confidenceValid) {
      return unexpected(ParakeetError::transcriptionFailed(QStringLiteral("Invalid word metadata")));
    }
  }
  return Done{};
}

}  // namespace pellumar
