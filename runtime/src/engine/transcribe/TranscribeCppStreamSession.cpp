/*
 * Decodes audio piece by piece: each feed hands samples to the library's stream and answers with
 * newly committed words and the tail that may still change, and the finish flushes the stream and
 * commits what is left. After either call the text is read back as a stable and a tentative part,
 * and committed_ carries what was handed out from one feed to the next. A failed library feed or
 * any finish closes the session for good.
 */
#include "pellumar/runtime/engine/transcribe/TranscribeCppStreamSession.h"

#include <cstdint>
#include <cstring>

namespace pellumar {

Expected<std::unique_ptr<TranscribeCppStreamSession>, TranscribeCppError> TranscribeCppStreamSession::open(
    std::shared_ptr<TranscribeCppModel> model, const std::optional<QString>& languageCode) {
  Expected<transcribe_session*, TranscribeCppError> session = model->makeStreamSession(languageCode);
  if (!session) {
    return unexpected(session.error());
  }
  return std::unique_ptr<TranscribeCppStreamSession>(new TranscribeCppStreamSession(std::move(model), *session));
}

TranscribeCppStreamSession::TranscribeCppStreamSession(std::shared_ptr<TranscribeCppModel> model,
                                                       transcribe_session* session)
    : model_(std::move(model)), session_(session) {}

// The body runs before the members are destroyed, so model_ still keeps the model alive while the
// session is freed, even when this is its last owner.
TranscribeCppStreamSession::~TranscribeCppStreamSession() { model_->library().sessionFree(session_); }

Expected<LiveStreamUpdate, TranscribeCppError> TranscribeCppStreamSession::feed(std::span<const float> samples) {
  if (finished_) {
    return unexpected(TranscribeCppError::streamClosed());
  }
  std::optional<std::vector<float>> copy = transcribeCppSamples(samples);
  // Refused samples never reach the library and leave finished_ unset, so the session itself can
  // still be fed.
  if (!copy) {
    return unexpected(TranscribeCppError::invalidInput());
  }
  const TranscribeLibrary& library = model_->library();
  transcribe_stream_update update;
  std::memset(&update, 0, sizeof update);
  library.streamUpdateInit(&update);
  const transcribe_status fed =
      library.streamFeed(session_, copy->data(), static_cast<std::int32_t>(copy->size()), &update);
  if (fed != TRANSCRIBE_STATUS_OK) {
    // From here on both feed and finish answer that the stream is closed, without calling the
    // library.
    finished_ = true;
    return unexpected(model_->failure(fed, "stream feed"));
  }
  Expected<StreamText, transcribe_status> text = readText();
  // The audio was already taken in, so a failed read gives an empty update and keeps the stream
  // open; the next feed reads the text again.
  if (!text) {
    return LiveStreamUpdate{};
  }
  LiveStreamUpdate result;
  // The words are taken first, so the tail is worked out against the committed state this feed
  // leaves behind. Stable rest and tentative text are joined before trimming, which keeps a space
  // between them.
  result.newWords = committed_.newWords(text->stable, false);
  result.tentative = (committed_.remainder(text->stable) + text->tentative).trimmed();
  return result;
}

Expected<LiveStreamUpdate, TranscribeCppError> TranscribeCppStreamSession::finish() {
  if (finished_) {
    return unexpected(TranscribeCppError::streamClosed());
  }
  // Set ahead of the library call, so a finalize that fails closes the session too and a second
  // finish is refused.
  finished_ = true;
  const TranscribeLibrary& library = model_->library();
  transcribe_stream_update update;
  std::memset(&update, 0, sizeof update);
  library.streamUpdateInit(&update);
  const transcribe_status flushed = library.streamFinalize(session_, &update);
  if (flushed != TRANSCRIBE_STATUS_OK) {
    return unexpected(model_->failure(flushed, "stream finalize"));
  }
  Expected<StreamText, transcribe_status> text = readText();
  // Unlike in feed, a failed read is an error here, because no later call could deliver the last
  // words.
  if (!text) {
    return unexpected(model_->failure(text.error(), "stream finalize"));
  }
  // The stream ends here, so its tentative words are the last the user said: they are committed
  // after the stable ones, joined as the tail shows them.
  LiveStreamUpdate result;
  result.newWords = committed_.newWords(text->stable + text->tentative, true);
  return result;
}

// Copies both parts into strings of their own, so the result does not depend on the library's
// buffers; a null part reads as empty text.
Expected<TranscribeCppStreamSession::StreamText, transcribe_status> TranscribeCppStreamSession::readText() const {
  const TranscribeLibrary& library = model_->library();
  transcribe_stream_text text;
  std::memset(&text, 0, sizeof text);
  library.streamTextInit(&text);
  const transcribe_status read = library.streamGetText(session_, &text);
  if (read != TRANSCRIBE_STATUS_OK) {
    return unexpected(read);
  }
  return StreamText{text.stable == nullptr ? QString() : QString::fromUtf8(text.stable),
                    text.tentative == nullptr ? QString() : QString::fromUtf8(text.tentative)};
}

}  // namespace pellumar
