/*
 * Loads a model through the library's C interface and decodes one window in a single call, giving
 * tokens, text and encoder frames together. decodeWindow copies the arrays that the library hands
 * out into its own result and then gives them back, so nothing in the result points into library
 * memory. The model owns its context from load until its destructor frees it.
 */
#include "pellumar/parakeetruntime/folder/ParakeetModel.h"

#include <QFile>

#include "pellumar/platform/parakeet/ParakeetCapi.h"

namespace pellumar::parakeetruntime {

namespace parakeetmodel {

// A failed load has no context to ask, so load passes null here. The fallback is used when the
// library returns no message.
QString lastError(parakeet_capi_context* context, const char* fallback) {
  const char* said = parakeet_capi_last_error(context);
  return QString::fromUtf8(said ? said : fallback);
}

// The library writes "▁" where a word starts; the text joins the pieces with spaces there.
QString joinedPieces(const std::vector<int>& ids, const std::vector<QString>& pieces) {
  static const QString wordStart = QStringLiteral("\u2581");
  QString text;
  for (const int id : ids) {
    // Ids outside the vocabulary add nothing to the text rather than reading past the list.
    if (id < 0 || static_cast<size_t>(id) >= pieces.size()) continue;
    text += pieces[static_cast<size_t>(id)];
  }
  // The pieces "▁he", "llo" and "▁you" become " hello you", and the trim below removes the leading
  // space.
  text.replace(wordStart, QStringLiteral(" "));
  return text.trimmed();
}

}  // namespace parakeetmodel

Expected<std::shared_ptr<ParakeetModel>, ParakeetFailure> ParakeetModel::load(const QString& path) {
  parakeet_capi_context* context = parakeet_capi_load(QFile::encodeName(path).constData());
  if (!context) {
    return unexpected(ParakeetFailure(ParakeetLibraryError{parakeetmodel::lastError(nullptr, "The model could not be loaded.")}));
  }
  return std::shared_ptr<ParakeetModel>(new ParakeetModel(context));
}

ParakeetModel::~ParakeetModel() { parakeet_capi_free(context_); }

Expected<EncodedWindow, ParakeetFailure> ParakeetModel::decodeWindow(const std::vector<float>& samples,
                                                                     const std::vector<QString>& pieces) const {
  parakeet_capi_token* tokens = nullptr;
  int32_t tokenCount = 0;
  float* frames = nullptr;
  int32_t frameCount = 0;
  int32_t width = 0;
  const int32_t status = parakeet_capi_decode_window(context_, samples.data(), static_cast<int32_t>(samples.size()), &tokens,
                                                     &tokenCount, &frames, &frameCount, &width);
  if (status != 0) {
    return unexpected(ParakeetFailure(ParakeetLibraryError{parakeetmodel::lastError(context_, "The decode failed.")}));
  }
  EncodedWindow window;
  std::vector<int> ids;
  std::vector<int> emission;
  std::vector<int> durations;
  std::vector<float> confidences;
  // The blank's id follows the last piece, so with 1024 pieces it is 1024. Tokens with that id or
  // a higher one are dropped below.
  const auto blank = static_cast<int>(pieces.size());
  // The four vectors are filled together, so index i means the same token in each of them.
  for (int32_t i = 0; i < tokenCount; ++i) {
    if (tokens[i].id >= blank) continue;
    ids.push_back(tokens[i].id);
    emission.push_back(tokens[i].frame);
    durations.push_back(tokens[i].duration);
    confidences.push_back(tokens[i].probability);
  }
  window.result = ParakeetTdtV3Result(parakeetmodel::joinedPieces(ids, pieces), std::move(ids), std::move(emission),
                                      std::move(durations), std::move(confidences));
  // The frames form one block of frameCount × width floats, copied before the library's array is
  // freed below.
  window.encoderFrames.assign(frames, frames + static_cast<size_t>(frameCount) * static_cast<size_t>(width));
  window.frames = frameCount;
  window.width = width;
  parakeet_capi_free_tokens(tokens);
  parakeet_capi_free_logits(frames);
  return window;
}

}  // namespace pellumar::parakeetruntime
