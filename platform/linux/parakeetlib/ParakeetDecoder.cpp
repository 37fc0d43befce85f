/*
 * Runs the Parakeet library's greedy decode and turns its result into timed words, or into raw
 * tokens with the encoder output, and writes words and scores as JSON. Both decodes leave their
 * result in the caller's state and read it back from there, so nothing else may use that state
 * until they return. Word times stay in samples, counted from the caller's offset, and become
 * seconds only in the JSON.
 */
#include "pellumar/platform/parakeet/ParakeetDecoder.h"

#include <parakeet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cmath>

#include "pellumar/core/hardware/ProcessorTopology.h"
#include "pellumar/platform/hardware/LinuxHardwareInformation.h"

namespace pellumar::parakeetcapi {

namespace decoder {

const std::string kWordStartMark = "\xE2\x96\x81";  // "▁"
// The samples of one 10 ms mel frame, the unit of the library's token times.
constexpr int64_t kSamplesPerMelFrame = PARAKEET_HOP_LENGTH;
constexpr double kSampleRate = PARAKEET_SAMPLE_RATE;
// The floor of a piece's probability, so that its logarithm stays finite.
constexpr double kLeastProbability = 1e-30;

// Pieces matched here are left out of the words and of the score alike.
bool isControlPiece(const std::string& piece) {
  return piece == "<unk>" || piece == "<s>" || piece == "</s>" || piece == "[BLANK]";
}

std::string withoutWordStartMarks(std::string piece) {
  // The search resumes where the mark was erased, because the following text has moved there; two
  // marks in a row are both removed.
  for (size_t at = piece.find(kWordStartMark); at != std::string::npos; at = piece.find(kWordStartMark, at)) {
    piece.erase(at, kWordStartMark.size());
  }
  return piece;
}

// A probability that is not finite counts as 0 and is raised to the floor, giving about -69.1; one
// above 1 counts as 1 and gives 0. A single bad piece therefore cannot make the sums infinite or
// NaN.
double logOf(float probability) {
  const double p = std::isfinite(probability) ? static_cast<double>(probability) : 0.0;
  return std::log(std::clamp(p, kLeastProbability, 1.0));
}

// The words under construction, with their pieces' log-probabilities.
struct WordBuilder {
  // The last word stays open until close(); wordLog and wordPieces belong to that word alone and
  // go back to zero with it.
  std::vector<DecodedWord> words;
  double wordLog = 0;
  int wordPieces = 0;

  void close() {
    // With no pieces since the last close there is nothing to finish, so closing twice is
    // harmless.
    if (words.empty() || wordPieces == 0) return;
    auto& word = words.back();
    // The geometric mean of the piece probabilities: pieces of 0.9 and 0.4 give the square root of
    // 0.36, a confidence of 0.6.
    word.confidence = std::clamp(std::exp(wordLog / wordPieces), 0.0, 1.0);
    // A word made only of start marks has no text left and is dropped, though its pieces still
    // count in the score of the whole decode.
    if (word.text.empty()) words.pop_back();
    wordLog = 0;
    wordPieces = 0;
  }
  void add(const std::string& text, bool startsWord, int64_t start, int64_t end, double logProbability) {
    // The first piece opens a word even when it isn't marked as a start, since there is no earlier
    // word to extend.
    if (startsWord || words.empty()) {
      close();
      words.push_back({{}, start, end, 0});
    }
    auto& word = words.back();
    word.text += text;
    // The end only moves forward, so a later piece with an earlier end cannot shorten the word.
    word.end = std::max(word.end, end);
    wordLog += logProbability;
    ++wordPieces;
  }
};

QJsonObject wordObject(const DecodedWord& word) {
  // kSampleRate is a double, so fractions of a second survive: sample 24,000 becomes 1.5.
  return {{"w", QString::fromStdString(word.text)},
          {"start", static_cast<double>(word.start) / kSampleRate},
          {"end", static_cast<double>(word.end) / kSampleRate},
          {"conf", word.confidence}};
}
}  // namespace decoder

Expected<Decoded, std::string> decode(parakeet_context* model, parakeet_state* state, const float* samples,
                                      int32_t count, int64_t offsetSamples, DecodeAbort abort, void* abortData) {
  using namespace decoder;
  parakeet_full_params params = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
  params.n_threads = decodeThreads();
  params.no_context = true;
  params.abort_callback = abort;
  params.abort_callback_user_data = abortData;
  const int status = parakeet_full_with_state(model, state, params, samples, count);
  if (status != 0) return unexpected("The Parakeet library failed to decode the audio (status " + std::to_string(status) + ").");

  Decoded decoded;
  WordBuilder builder;
  const int segments = parakeet_full_n_segments_from_state(state);
  for (int s = 0; s < segments; ++s) {
    if (const char* text = parakeet_full_get_segment_text_from_state(state, s)) decoded.text += text;
    const int tokens = parakeet_full_n_tokens_from_state(state, s);
    for (int t = 0; t < tokens; ++t) {
      const parakeet_token_data token = parakeet_full_get_token_data_from_state(state, s, t);
      const char* piece = parakeet_token_to_str(model, token.id);
      if (!piece || isControlPiece(piece)) continue;
      const double logProbability = logOf(token.p);
      decoded.logProbability += logProbability;
      ++decoded.pieces;
      // Token times count from the start of the buffer; the offset moves them onto the caller's
      // timeline. With 160 samples to a mel frame, t0 = 50 at offset 16,000 gives sample 24,000.
      const int64_t start = offsetSamples + token.t0 * kSamplesPerMelFrame;
      const int64_t end = offsetSamples + std::max(token.t0, token.t1) * kSamplesPerMelFrame;
      builder.add(withoutWordStartMarks(piece), token.is_word_start, start, end, logProbability);
    }
  }
  // No later start closes the last word, so it must be closed here before the words are moved out,
  // or it would keep a confidence of 0.
  builder.close();
  decoded.words = std::move(builder.words);
  // The last token's frames may run past the samples given (3,040 ms were seen on 3,000 ms of
  // audio): no word ends after its audio.
  const int64_t audioEnd = offsetSamples + count;
  for (auto& word : decoded.words) {
    // The end is cut first and the start then held to it, so start never passes end: 48,100 to
    // 48,640 in 48,000 samples from offset 0 becomes 48,000 to 48,000.
    word.end = std::min(word.end, audioEnd);
    word.start = std::min(word.start, word.end);
  }
  return decoded;
}

// Unlike decode(), this keeps control pieces and the library's own frame numbers, with no offset
// added.
Expected<DecodedWindow, std::string> decodeWindow(parakeet_context* model, parakeet_state* state,
                                                  const float* samples, int32_t count) {
  parakeet_full_params params = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
  params.n_threads = decodeThreads();
  params.no_context = true;
  const int status = parakeet_full_with_state(model, state, params, samples, count);
  if (status != 0) return unexpected("The Parakeet library failed to decode the audio (status " + std::to_string(status) + ").");
  DecodedWindow window;
  const int segments = parakeet_full_n_segments_from_state(state);
  for (int s = 0; s < segments; ++s) {
    const int tokens = parakeet_full_n_tokens_from_state(state, s);
    for (int t = 0; t < tokens; ++t) {
      const parakeet_token_data token = parakeet_full_get_token_data_from_state(state, s, t);
      window.tokens.push_back({token.id, token.frame_index, token.duration_value, token.p});
    }
  }
  int frames = 0;
  int width = 0;
  // The first call passes no buffer and only learns the dimensions; the second fills a buffer of
  // that size. Both must follow the decode, whose output the state holds.
  if (parakeet_get_encoder_output_from_state(state, nullptr, 0, &frames, &width) != 0 || frames < 1 || width < 1) {
    return unexpected(std::string("The Parakeet library kept no encoder output of the decode."));
  }
  // Widened before multiplying, so that the product is not computed in int.
  window.encoderFrames.resize(static_cast<size_t>(frames) * static_cast<size_t>(width));
  if (parakeet_get_encoder_output_from_state(state, window.encoderFrames.data(), window.encoderFrames.size(), &frames,
                                             &width) != 0) {
    return unexpected(std::string("The Parakeet library could not hand out the encoder output of the decode."));
  }
  window.frames = frames;
  window.width = width;
  return window;
}

QByteArray transcriptJson(const std::string& text, const std::vector<DecodedWord>& words) {
  QJsonArray list;
  for (const auto& word : words) list.append(decoder::wordObject(word));
  return QJsonDocument(QJsonObject{{"text", QString::fromStdString(text)}, {"words", list}})
      .toJson(QJsonDocument::Compact);
}

QByteArray batchJson(const std::vector<Decoded>& decodes) {
  QJsonArray list;
  for (const auto& decoded : decodes) {
    QJsonArray words;
    for (const auto& word : decoded.words) words.append(decoder::wordObject(word));
    list.append(QJsonObject{{"text", QString::fromStdString(decoded.text)}, {"words", words}});
  }
  return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray hypothesesJson(const Decoded& decoded, int32_t beamSize) {
  // The mean log-probability per piece: -1.2 over 4 pieces gives -0.3. A decode without pieces
  // scores 0 instead of dividing by zero.
  const double normalized = decoded.pieces > 0 ? decoded.logProbability / decoded.pieces : 0.0;
  const QJsonObject hypothesis{{"text", QString::fromStdString(decoded.text)},
                               {"score", decoded.logProbability},
                               {"normalized_score", normalized}};
  // The beam size is only echoed; the list holds the one greedy reading.
  return QJsonDocument(QJsonObject{{"hypotheses", QJsonArray{hypothesis}}, {"beam_size", beamSize}, {"score_norm", true}})
      .toJson(QJsonDocument::Compact);
}

// The pieces lost their start marks, so the spaces are put back here. Streams need this text
// because a decode's own text covers the whole window, including words handed out before.
std::string joinedWords(const std::vector<DecodedWord>& words) {
  std::string text;
  for (const auto& word : words) {
    if (!text.empty()) text += ' ';
    text += word.text;
  }
  return text;
}

int32_t decodeThreads() {
  // Constructed on the first call and reused by later decodes; the thread count itself is worked
  // out on each call.
  static const platform::LinuxHardwareInformation hardware;
  return ProcessorTopology::decodeThreadCount(hardware);
}

}  // namespace pellumar::parakeetcapi
