#pragma once

#include <QString>
#include <utility>

namespace pellumar {

// Why a Parakeet model could not be loaded or a decode failed, with the text the user sees.
struct ParakeetError {
  enum class Kind {
    cannotLoadModel,      // payload: the model's path or a label
    transcriptionFailed,  // payload: what failed
    malformedAnswer,      // payload: the JSON reader's own message for an answer of the wrong shape
  };

  static ParakeetError cannotLoadModel(QString pathOrLabel) { return {Kind::cannotLoadModel, std::move(pathOrLabel)}; }
  static ParakeetError transcriptionFailed(QString message) { return {Kind::transcriptionFailed, std::move(message)}; }
  static ParakeetError malformedAnswer(QString readerMessage) { return {Kind::malformedAnswer, std::move(readerMessage)}; }

  QString description() const {
    switch (kind) {
      case Kind::cannotLoadModel:
        return QStringLiteral("Could not load Parakeet model at ") + payload + QStringLiteral(".");
      case Kind::transcriptionFailed:
        return QStringLiteral("Parakeet transcription failed: ") + payload;
      case Kind::malformedAnswer:
        return payload;
    }
    return payload;
  }

  Kind kind;
  QString payload;
  friend bool operator==(const ParakeetError&, const ParakeetError&) = default;
};

}  // namespace pellumar
