/*
 * Transcribes samples in memory or a file through the same window loop. Each entry point takes the
 * settings from the runtime, supplies a window reader and converts the loop's result. They differ
 * in what chooses the plan: the memory path knows its full length, while the file path goes by the
 * length of its first block.
 */
#include <algorithm>
#include <cmath>

#include "longaudio/RuntimeWindowModels110M.h"
#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"
#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"
#include "pellumar/parakeetruntime/longaudio/FileWindowReader110M.h"

namespace pellumar::parakeetruntime {

namespace transcribe110m {

// The file path decides its plan on the first minute, read before the windows.
constexpr int64_t firstBlockSamples = 16000 * 60;

ParakeetResult resultOf(longaudio110m::LoopResult loop, bool tdtDecoding, const std::vector<QString>& pieces) {
  ParakeetResult result;
  const std::vector<int> ctcTokens(loop.ctcTokens.begin(), loop.ctcTokens.end());
  result.ctcText = TdtGreedyDecoding::detokenize(ctcTokens, pieces);
  // Without TDT decoding the CTC text serves as the main text, and the tokens and times stay
  // empty. The tokens are moved out only after the text has been made from them.
  result.text = tdtDecoding ? TdtGreedyDecoding::detokenize(loop.tdtTokens, pieces) : result.ctcText;
  result.tokens = std::move(loop.tdtTokens);
  result.tokenTimes = std::move(loop.tdtTokenTimes);
  result.ctcFrameCount = static_cast<int>(loop.ctcFrameCount);
  if (loop.ctcValues) result.ctcLogProbabilities.emplace(std::move(*loop.ctcValues));
  return result;
}

}  // namespace transcribe110m

Expected<ParakeetResult, ParakeetFailure> ParakeetTdtCtc110M::transcribe(std::span<const float> samples, bool includeCtcLogProbs,
                                                                         std::stop_token cancellation) {
  // One NaN or infinity refuses the whole call; an empty span passes.
  if (!std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); })) {
    return unexpected(ParakeetFailure(ParakeetError::invalidAudio(QStringLiteral("PCM samples must be finite"))));
  }
  longaudio110m::RuntimeWindowModels models(*this);
  const auto settings = longaudio110m::RuntimeWindowModels::settingsOf(*this);
  const auto count = static_cast<int64_t>(samples.size());
  // The exact count serves twice, as the count that picks the plan and as the size estimate.
  auto loop = longaudio110m::transcribeWindows(models, settings, count, count, includeCtcLogProbs,
                                               longaudio110m::samplesReader(samples), std::move(cancellation));
  if (!loop) return unexpected(loop.error());
  return transcribe110m::resultOf(std::move(loop).value(), settings.tdtDecoding, pieces_);
}

Expected<ParakeetResult, ParakeetFailure> ParakeetTdtCtc110M::transcribeFile(const QString& path, bool includeCtcLogProbs,
                                                                             std::stop_token cancellation) {
  auto reader = ParakeetAudio::Reader::open(path);
  if (!reader) return unexpected(reader.error());
  auto firstBlock = reader.value()->read(transcribe110m::firstBlockSamples);
  if (!firstBlock) return unexpected(firstBlock.error());
  // Taken before the block is moved away on the next line. The block is read with a limit of
  // 960000 samples, so a ten-minute and a two-hour file are planned alike.
  const auto policySampleCount = static_cast<int64_t>(firstBlock->size());
  longaudio110m::FileWindowReader windows(*reader.value(), std::move(firstBlock).value());
  longaudio110m::RuntimeWindowModels models(*this);
  const auto settings = longaudio110m::RuntimeWindowModels::settingsOf(*this);
  // The lambda refers to `windows` instead of copying it, so one buffer and one position last
  // through the call. The file's estimated length goes in apart from the policy count and has no
  // part in the plan.
  auto loop = longaudio110m::transcribeWindows(
      models, settings, policySampleCount, reader.value()->estimatedSampleCount(), includeCtcLogProbs,
      [&windows](int64_t start, int64_t advance, int64_t length) { return windows(start, advance, length); },
      std::move(cancellation));
  if (!loop) return unexpected(loop.error());
  return transcribe110m::resultOf(std::move(loop).value(), settings.tdtDecoding, pieces_);
}

}  // namespace pellumar::parakeetruntime
