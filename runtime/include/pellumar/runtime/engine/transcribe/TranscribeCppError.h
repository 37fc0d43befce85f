#pragma once

#include <QString>
#include <cstdint>
#include <utility>

namespace pellumar {

// Why a transcribe.cpp model could not be loaded or a run or stream step failed, with the text the
// user sees. A failed library call keeps its status and the library's own text for it, read when
// the call failed, so the error outlives the library's strings.
struct TranscribeCppError {
  enum class Kind {
    status,        // a library call answered a failure status
    invalidInput,  // no samples, or more than a 32-bit count holds
    streamClosed,  // the stream was finished, or a feed failed
  };

  static TranscribeCppError failedCall(std::int32_t status, QString operation, QString statusText) {
    return {Kind::status, status, std::move(operation), std::move(statusText)};
  }
  static TranscribeCppError invalidInput() { return {Kind::invalidInput, 0, {}, {}}; }
  static TranscribeCppError streamClosed() { return {Kind::streamClosed, 0, {}, {}}; }

  QString description() const {
    switch (kind) {
      case Kind::status:
        return QStringLiteral("transcribe.cpp ") + operation + QStringLiteral(" failed: ") + statusText;
      case Kind::invalidInput:
        return QStringLiteral("transcribe.cpp was given no audio.");
      case Kind::streamClosed:
        return QStringLiteral("The live transcription stream is closed.");
    }
    return statusText;
  }

  Kind kind;
  std::int32_t statusCode;  // the library's status; 0 unless kind is status
  QString operation;        // "load", "session", "run", "stream session", "stream begin", …
  QString statusText;       // the library's text for statusCode
  friend bool operator==(const TranscribeCppError&, const TranscribeCppError&) = default;
};

}  // namespace pellumar
