#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "pellumar/core/text/SubtitleTimingSource.h"
#include "pellumar/core/engine/TranscriptAlternative.h"
#include "pellumar/core/engine/TranscriptSegment.h"
#include "pellumar/core/engine/TranscriptWord.h"

namespace pellumar {

// What a speech engine returns for one recorded audio file, handed on unchanged by the engine
// registry. A plain value: compared field by field, copied freely, never stored as such.
//
// Every field must be given, in the order below, so that no engine can forget one. An engine that
// produces only text passes the same text twice, 0 corrections, not partial, its own identifier,
// the measured duration, empty lists, 0 runaway words, both flags false and the timing source
// `word`. Only `partialFailure` is set afterwards, by the engine whose text lacks a failed part.
struct TranscriptionResult {
  TranscriptionResult(QString rawTranscript, QString finalTranscript, int correctionCount, bool isPartial,
                      QString modelID, double processingDurationSeconds, std::vector<TranscriptSegment> segments,
                      int runawayWordsCut, std::vector<TranscriptWord> words,
                      std::vector<TranscriptAlternative> alternatives, bool usedVocabularyAlternative,
                      bool alternativesUnavailable, SubtitleTimingSource wordTimingSource)
      : rawTranscript(std::move(rawTranscript)),
        finalTranscript(std::move(finalTranscript)),
        correctionCount(correctionCount),
        isPartial(isPartial),
        modelID(std::move(modelID)),
        processingDurationSeconds(processingDurationSeconds),
        segments(std::move(segments)),
        runawayWordsCut(runawayWordsCut),
        words(std::move(words)),
        alternatives(std::move(alternatives)),
        usedVocabularyAlternative(usedVocabularyAlternative),
        alternativesUnavailable(alternativesUnavailable),
        wordTimingSource(wordTimingSource) {}

  QString rawTranscript;    // as the engine recognised it
  QString finalTranscript;  // after corrections; equal to rawTranscript when none were made
  int correctionCount;
  bool isPartial;   // not the final transcription of the whole recording
  QString modelID;  // the engine or model that produced it
  double processingDurationSeconds;  // wall-clock time of the transcription call
  std::vector<TranscriptSegment> segments;
  int runawayWordsCut;  // words cut because the decoder looped
  std::vector<TranscriptWord> words;
  std::vector<TranscriptAlternative> alternatives;  // in the engine's ranking
  bool usedVocabularyAlternative;  // the text came from an alternative holding a vocabulary term
  bool alternativesUnavailable;    // alternatives were wanted but the engine could not give them
  SubtitleTimingSource wordTimingSource;
  // Why a partial text lacks a part of the recording: the error of the part that could not be
  // decoded, for the completion to show beside the text. Nothing when every part was decoded.
  std::optional<QString> partialFailure;

  friend bool operator==(const TranscriptionResult&, const TranscriptionResult&) = default;
};

}  // namespace pellumar
