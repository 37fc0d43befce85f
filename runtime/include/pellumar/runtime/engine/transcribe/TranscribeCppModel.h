#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <variant>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppError.h"
#include "pellumar/runtime/engine/transcribe/TranscribeLibrary.h"

namespace pellumar {

// The text and the timed words of one offline run, in the library's order.
struct TranscribeCppTranscript {
  QString text;
  std::vector<TranscriptWord> words;
  friend bool operator==(const TranscribeCppTranscript&, const TranscribeCppTranscript&) = default;
};

// One loaded transcribe.cpp model and the session every offline run of it uses. It exists only
// loaded; when the last holder lets go, the offline session is freed first, then the model. A
// stream session holds its model, so a model the engine released lives on until its streams are
// gone. Not safe for concurrent use: the engine calls it, and the streams opened on it, from one
// serial queue. Audio is 16 kHz mono 32-bit float PCM.
class TranscribeCppModel {
 public:
  using Failure = std::variant<TranscribeCppError, CancellationError>;

  // Loads the file at `path` through `library`, which must outlive the model, after the library's
  // one-time backend set-up. A refused file frees nothing; a refused session frees the model.
  static Expected<std::shared_ptr<TranscribeCppModel>, TranscribeCppError> load(const TranscribeLibrary& library,
                                                                               const QString& path);
  ~TranscribeCppModel();
  TranscribeCppModel(const TranscribeCppModel&) = delete;
  TranscribeCppModel& operator=(const TranscribeCppModel&) = delete;

  // Decodes the buffer offline. Non-finite samples reach the library as zeros. While the run
  // lasts, a stop requested on `cancellation` aborts it and answers CancellationError.
  Expected<TranscribeCppTranscript, Failure> transcribe(std::span<const float> samples,
                                                        const std::optional<QString>& languageCode,
                                                        std::stop_token cancellation = {});

  // A new session of this model begun in streaming mode; owned by the caller, which frees it with
  // the library's session_free before the model goes (TranscribeCppStreamSession does both).
  Expected<transcribe_session*, TranscribeCppError> makeStreamSession(const std::optional<QString>& languageCode);

  // The language code handed to the library: none for no code, "auto", or a code the model's
  // non-empty language list does not hold; the library then picks the language itself.
  std::optional<QByteArray> chosenLanguage(const std::optional<QString>& languageCode) const;

  bool supportsStreaming() const { return supportsStreaming_; }
  const std::set<QString>& languages() const { return languages_; }
  bool detectsLanguage() const { return detectsLanguage_; }
  const TranscribeLibrary& library() const { return library_; }

  // The error of a call that answered `status`, with the library's text for it.
  TranscribeCppError failure(transcribe_status status, const char* operation) const;

 private:
  TranscribeCppModel(const TranscribeLibrary& library, transcribe_model* model, transcribe_session* session);

  // The timed words of the last offline run, those the library could not give or that make no
  // sense left out.
  std::vector<TranscriptWord> words() const;

  const TranscribeLibrary& library_;
  transcribe_model* const model_;
  transcribe_session* const session_;
  bool supportsStreaming_ = false;
  std::set<QString> languages_;
  bool detectsLanguage_ = false;
};

// The samples as the library receives them: one contiguous copy with every NaN and infinity made
// 0. None when the buffer is empty or longer than a 32-bit count, so nothing is copied or called.
std::optional<std::vector<float>> transcribeCppSamples(std::span<const float> samples);

}  // namespace pellumar
