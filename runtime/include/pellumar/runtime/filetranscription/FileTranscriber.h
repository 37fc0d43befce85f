#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/EngineDescriptor.h"
#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/filetranscript/FileTranscriptPiece.h"
#include "pellumar/core/filetranscript/FileTranscriptionCheckpoint.h"
#include "pellumar/core/filetranscript/FileTranscriptionEvent.h"
#include "pellumar/runtime/filetranscription/DictationPriority.h"
#include "pellumar/runtime/filetranscription/FileTranscriptionFailure.h"
#include "pellumar/runtime/filetranscription/FileTranscriptionRequest.h"

namespace pellumar {

// Transcribes one recording on this computer: read in chunks of one second, cut into windows at
// pauses (or at the maximum length; for an engine that hears audio in whole encoder passes, at the
// quietest moment before its passes are full), each window decoded by the request's engine,
// formatted piece by piece, reported as events, and giving way at once to a live dictation.
namespace FileTranscriber {

// Formats one piece; gets a token that stops when the run does.
using PieceFormatter = std::function<QString(const FileTranscriptPiece& piece, std::stop_token stop)>;
// Receives each event, in order and one at a time, on the run's thread or on the thread that
// formats its pieces.
using EventSink = std::function<void(const FileTranscriptionEvent& event)>;
// Keeps a checkpoint, offered after every window; a failure ends the run.
using CheckpointSaver = std::function<Status<FileSystemError>(const FileTranscriptionCheckpoint& checkpoint)>;

// Replaces a window's engine result (given with the window's audio file) before its text is taken.
using ResultTransform =
    std::function<Expected<TranscriptionResult, FileTranscriptionFailure>(const TranscriptionResult& result, const QUrl& audio)>;
// Gives a piece's corrected text, from the window's (transformed) result, its audio file and the
// piece built from that result; none leaves the piece without one.
using PieceRewrite = std::function<Expected<std::optional<QString>, FileTranscriptionFailure>(
    const TranscriptionResult& result, const QUrl& audio, const FileTranscriptPiece& piece)>;

// A window shorter than this holds no speech worth sending to an engine.
inline constexpr long long shortestWindowSamples = 4800;

// The window and maximum lengths for the engine; engines that cannot be stopped mid-window get
// shorter windows when the run gives way to dictation.
std::pair<double, double> windowLimits(const FileTranscriptionRequest& request, bool yieldsToDictation);

// Blocking: runs on the calling thread until the transcript is finished, the run fails, or `stop`
// is requested. Its scratch folder is gone on every way out. With `resume` the run announces the
// checkpoint's pieces again and goes on from its processed samples; a checkpoint that is not valid
// or that lies past the end of the recording ends the run with its own error. A failure of
// `transform` or `rewrite` ends the run.
Expected<FileTranscript, FileTranscriptionFailure> transcribe(
    const FileTranscriptionRequest& request, const PieceFormatter& format,
    const std::optional<DictationPriority>& dictation, const EventSink& sink, std::stop_token stop,
    const std::optional<FileTranscriptionCheckpoint>& resume = std::nullopt, const CheckpointSaver& saveCheckpoint = {},
    const ResultTransform& transform = {}, const PieceRewrite& rewrite = {});

}  // namespace FileTranscriber

}  // namespace pellumar
