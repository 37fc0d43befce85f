#include "pellumar/runtime/filetranscription/FileTranscriber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <span>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "pellumar/core/engine/EngineBenchmarks.h"
#include "pellumar/core/filetranscript/FileTranscriptText.h"
#include "pellumar/core/filetranscript/FileTranscriptTiming.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/settings/TemporaryFileReaper.h"
#include "pellumar/core/audio/PauseBoundaryTracker.h"
#include "pellumar/core/audio/SpeechWindowPlan.h"
#include "pellumar/core/text/SpokenStructure.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/runtime/filetranscription/EncoderPassWindows.h"
#include "pellumar/runtime/filetranscription/FileTranscriptionScratch.h"
#include "pellumar/runtime/filetranscription/StreamingAudioFileReader.h"

namespace pellumar::FileTranscriber {
namespace {

constexpr double sampleRate = StreamingAudioFileReader::sampleRate;
constexpr int silenceWindow = 1024;
using Failure = FileTranscriptionFailure;
using Piece = std::pair<FileTranscriptPiece, QString>;  // with the model that made it

// Engines whose decoding cannot be stopped half-way keep their windows short while the run gives
// way to dictation, so that a dictation never waits long for one.
bool hasLongUninterruptibleWindows(EngineFamily family) {
  return family != EngineFamily::whisper && family != EngineFamily::systemSpeech;
}

bool isSkippable(const EngineFailure& failure) {
  if (const auto* whisper = failure.whisperError()) return *whisper == WhisperTranscriptionError::noSpeech;
  if (const auto* engine = failure.engineError()) return engine->kind() == EngineError::Kind::transcriptionLanguageMismatch;
  return false;
}

// The formatting of one piece, on a thread of its own beside the run, which goes on with the
// next window meanwhile. It stops when the run stops; going, it stops and is waited for.
class FormattingTask {
 public:
  using Body = std::function<std::optional<Failure>(std::stop_token stop)>;

  FormattingTask(Body body, std::stop_token run)
      : thread_([this, body = std::move(body)](std::stop_token own) { failure_ = body(own); }),
        forward_(std::move(run), [this] { thread_.request_stop(); }) {}
  FormattingTask(const FormattingTask&) = delete;
  FormattingTask& operator=(const FormattingTask&) = delete;

  // Waits for the piece to be formatted; its failure, if any.
  std::optional<Failure> finish() {
    if (thread_.joinable()) thread_.join();
    return failure_;
  }

 private:
  std::optional<Failure> failure_;
  std::jthread thread_;
  std::stop_callback<std::function<void()>> forward_;
};

// The engine's answer to one window, told to the run that waits for it from whichever thread
// finishes the engine's future.
class EngineAnswer {
 public:
  void arrive() {
    {
      const std::lock_guard guard(lock_);
      arrived_ = true;
    }
    changed_.notify_all();
  }

  // Whether the answer is in: waits for it until `deadline` (or without end) unless `stop` is
  // requested first.
  bool awaitUntil(const std::stop_token& stop, std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock guard(lock_);
    if (deadline) return changed_.wait_until(guard, stop, *deadline, [this] { return arrived_; });
    return changed_.wait(guard, stop, [this] { return arrived_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable_any changed_;
  bool arrived_ = false;
};

Status<FileSystemError> writeWAV(const std::vector<float>& samples, const QString& path) {
  WavFileWriter writer;
  if (auto opened = writer.open(path, static_cast<int>(sampleRate)); !opened) return opened;
  if (auto written = writer.write(samples.data(), static_cast<long long>(samples.size())); !written) {
    writer.abandon();
    return written;
  }
  // The window is read once by the engine and removed: waiting for the disk would only delay it.
  return writer.finishScratch();
}

class Run {
 public:
  Run(const FileTranscriptionRequest& request, const PieceFormatter& format,
      const std::optional<DictationPriority>& dictation, const EventSink& sink, std::stop_token stop,
      const std::optional<FileTranscriptionCheckpoint>& resume, const CheckpointSaver& saveCheckpoint,
      const ResultTransform& transform, const PieceRewrite& rewrite)
      : request_(request),
        format_(format),
        dictation_(dictation),
        sink_(sink),
        stop_(std::move(stop)),
        resume_(resume),
        save_(saveCheckpoint),
        transform_(transform),
        rewrite_(rewrite) {}

  Expected<FileTranscript, Failure> run() {
    const QString sourceName = QFileInfo(request_.fileURL.toLocalFile()).fileName();
    if (!FileTranscriptionPreferences::isSupported(request_.fileURL)) {
      return unexpected(FileTranscriptionError::unsupportedFile(sourceName));
    }
    const EngineDescriptor descriptor = request_.engine->descriptor();
    if (descriptor.requiresInternet) return unexpected(FileTranscriptionError::cloudEngineNotAllowed(descriptor.displayName));
    auto reader = StreamingAudioFileReader::open(request_.fileURL, 1.0);
    if (!reader) return unexpected(reader.error());
    reader_ = std::move(reader).value();
    total_ = reader_->durationSeconds();
    if (resume_ && !resume_->isValid()) return unexpected(FileTranscriptionError::invalidResumeCheckpoint());
    const long long start = resume_ ? resume_->processedSamples() : 0;
    announce(FileTranscriptionEvents::Progress{static_cast<double>(start) / sampleRate, total_});
    modelID_ = descriptor.id;
    if (resume_) {
      pieces_ = resume_->pieces();
      formatted_ = resume_->formattedPieces();
      modelID_ = resume_->modelID();
      for (const auto& piece : pieces_) announce(FileTranscriptionEvents::RawPieceAppended{piece});
      announce(FileTranscriptionEvents::FormattedTextUpdated{FileTranscriptText::joined(formatted_)});
    }

    auto folder = FileTranscriptionScratch::create(request_.temporaryDirectory);
    if (!folder) return unexpected(folder.error());
    folder_ = std::move(folder).value();
    if (auto idle = waitWhileDictating(stop_); !idle) return unexpected(idle.error());
    if (stop_.stop_requested()) return unexpected(CancellationError{});
    auto prepared = request_.engine->prepare(stop_);
    prepared.waitForFinished();
    if (prepared.resultCount() == 0) return unexpected(CancellationError{});
    if (const auto& status = prepared.result(); !status) return unexpected(status.error());

    const auto [windowSeconds, maximumSeconds] = windowLimits(request_, dictation_.has_value());
    const auto maximumSamples = static_cast<long long>(maximumSeconds * sampleRate);
    // An engine that hears its windows in whole encoder passes gets windows that fill them: each
    // runs to the end of the passes the window length needs and ends at the quietest moment just
    // before that, so that no moment past a pass costs a whole one. Other engines' windows end at
    // the first pause after the window length.
    const std::optional<EncoderPasses> passes = EncoderPasses::of(descriptor.family);
    const long long longestWindow =
        passes ? passes->windowLength(static_cast<long long>(windowSeconds * sampleRate), maximumSamples)
               : maximumSamples;
    PauseBoundaryTracker pauses(sampleRate);
    SpeechWindowPlan plan(sampleRate, windowSeconds, 0);
    if (start >= 1) {
      plan.windowStart = start;
      plan.lastBoundary = std::max(plan.lastBoundary, start);
      plan.sinceDraft = 0;
    }
    std::vector<float> pending;
    long long base = start;
    long long readPosition = start;
    long long skipped = 0;
    const auto takeWindow = [&](long long from, long long to) {
      const auto first = pending.begin() + static_cast<std::ptrdiff_t>(from - base);
      const auto last = pending.begin() + static_cast<std::ptrdiff_t>(to - base);
      std::vector<float> window(first, last);
      pending.erase(pending.begin(), last);
      base = to;
      return window;
    };

    while (true) {
      auto chunk = reader_->nextChunk();
      if (!chunk) return unexpected(chunk.error());
      if (chunk->empty()) break;
      if (stop_.stop_requested()) return unexpected(CancellationError{});
      // What a resumed run already transcribed is dropped before anything looks at it.
      auto kept = chunk->begin();
      if (skipped < start) {
        const long long drop = std::min(start - skipped, static_cast<long long>(chunk->size()));
        skipped += drop;
        kept += static_cast<std::ptrdiff_t>(drop);
        if (kept == chunk->end()) continue;
      }
      const std::span<const float> samples(&*kept, static_cast<size_t>(chunk->end() - kept));
      pending.insert(pending.end(), samples.begin(), samples.end());
      readPosition += static_cast<long long>(samples.size());
      if (passes) {
        while (readPosition - plan.windowStart >= longestWindow) {
          const long long from = plan.windowStart;
          const std::span<const float> heard(pending.data() + (from - base), static_cast<size_t>(readPosition - from));
          const long long to = from + EncoderPassWindows::end(heard, longestWindow);
          plan.windowStart = to;
          plan.lastBoundary = std::max(plan.lastBoundary, to);
          if (auto step = windowStep(takeWindow(from, to), from, to); !step) return unexpected(step.error());
        }
        continue;
      }
      for (const long long boundary : pauses.append(samples)) {
        const auto action = plan.pause(start + boundary);
        if (!action || action->kind != SpeechWindowPlan::Action::Kind::close) continue;
        const auto range = action->range;
        if (auto step = windowStep(takeWindow(range.lower, range.upper), range.lower, range.upper); !step) {
          return unexpected(step.error());
        }
      }
      if (plan.windowStart < readPosition && readPosition - plan.windowStart >= maximumSamples) {
        const long long from = plan.windowStart;
        plan.windowStart = readPosition;
        plan.lastBoundary = std::max(plan.lastBoundary, readPosition);
        plan.sinceDraft = 0;
        if (auto step = windowStep(takeWindow(from, readPosition), from, readPosition); !step) return unexpected(step.error());
      }
    }
    if (plan.windowStart < readPosition) {
      plan.sinceDraft = 0;
      const long long from = plan.windowStart;
      if (auto step = windowStep(takeWindow(from, readPosition), from, readPosition); !step) return unexpected(step.error());
    }
    if (skipped != start) return unexpected(FileTranscriptionError::resumePositionExceedsRecording());
    if (auto last = finishFormatting(); !last) return unexpected(last.error());
    if (stop_.stop_requested()) return unexpected(CancellationError{});

    QStringList texts;
    for (const auto& piece : pieces_) texts.push_back(piece.text);
    const QString rawText = FileTranscriptText::joined(texts);
    if (rawText.isEmpty()) return unexpected(FileTranscriptionError::noSpeech());
    const double duration = readPosition >= 1 ? static_cast<double>(readPosition) / sampleRate : total_;
    announce(FileTranscriptionEvents::Progress{duration, duration});
    std::vector<FileTranscriptSegment> segments;
    for (const auto& piece : pieces_) segments.insert(segments.end(), piece.segments.begin(), piece.segments.end());
    return FileTranscript{QUuid::createUuid(), sourceName, modelID_, request_.languageProfile, request_.formattingMode,
                          rawText, FileTranscriptText::joined(formatted_), std::move(segments), duration,
                          QDateTime::currentDateTimeUtc()};
  }

 private:
  enum class Interrupted { byDictation };
  using Attempt = std::variant<std::optional<Piece>, Interrupted>;

  // Events come from the run and from the formatting beside it, one at a time.
  void announce(const FileTranscriptionEvent& event) {
    const std::lock_guard guard(sinkLock_);
    sink_(event);
  }

  Status<Failure> waitWhileDictating(const std::stop_token& stop) const {
    if (!dictation_ || !dictation_->isDictating) return Done{};
    const auto poll = std::chrono::duration<double>(std::max(0.01, dictation_->pollSeconds));
    while (dictation_->isDictating()) {
      if (stop.stop_requested()) return unexpected(CancellationError{});
      std::this_thread::sleep_for(poll);
    }
    return Done{};
  }

  // Waits for the formatting of the latest piece, if any; its failure ends the run.
  Status<Failure> finishFormatting() {
    if (!formatting_) return Done{};
    const auto failure = formatting_->finish();
    formatting_.reset();
    if (failure) return unexpected(*failure);
    return Done{};
  }

  // Formats the piece beside the run once no dictation is under way, then announces the formatted
  // text so far and offers the checkpoint after the piece's window.
  void startFormatting(const FileTranscriptPiece& piece, long long to) {
    formatting_ = std::make_unique<FormattingTask>(
        [this, piece, to, pieces = pieces_, modelID = modelID_](std::stop_token stop) -> std::optional<Failure> {
          if (auto idle = waitWhileDictating(stop); !idle) return idle.error();
          if (stop.stop_requested()) return Failure(CancellationError{});
          QString text = format_ ? format_(piece, stop) : piece.text;
          if (stop.stop_requested()) return Failure(CancellationError{});
          formatted_.push_back(std::move(text));
          announce(FileTranscriptionEvents::FormattedTextUpdated{FileTranscriptText::joined(formatted_)});
          if (save_) {
            if (auto saved = save_(FileTranscriptionCheckpoint(to, pieces, formatted_, modelID)); !saved) return saved.error();
          }
          return std::nullopt;
        },
        stop_);
  }

  // One window: transcribed into a piece (or nothing), its progress reported; tried again, with the
  // same index, after every dictation that starts while it is decoded.
  Status<Failure> windowStep(const std::vector<float>& samples, long long from, long long to) {
    const auto index = static_cast<qint64>(pieces_.size());
    std::optional<Piece> piece;
    while (true) {
      if (auto idle = waitWhileDictating(stop_); !idle) return idle;
      if (stop_.stop_requested()) return unexpected(CancellationError{});
      auto attempt = transcribeWindow(samples, index, static_cast<double>(from) / sampleRate);
      if (!attempt) return unexpected(attempt.error());
      if (std::holds_alternative<Interrupted>(*attempt)) continue;
      piece = std::get<std::optional<Piece>>(std::move(*attempt));
      break;
    }
    if (stop_.stop_requested()) return unexpected(CancellationError{});
    if (piece) {
      announce(FileTranscriptionEvents::RawPieceAppended{piece->first});
      // One piece is formatted at a time, in order.
      if (auto previous = finishFormatting(); !previous) return previous;
      if (stop_.stop_requested()) return unexpected(CancellationError{});
      pieces_.push_back(piece->first);
      modelID_ = piece->second;
      startFormatting(piece->first, to);
    } else if (save_) {
      // A window without a piece moves the point a later run can go on from too.
      if (auto previous = finishFormatting(); !previous) return previous;
      if (auto saved = save_(FileTranscriptionCheckpoint(to, pieces_, formatted_, modelID_)); !saved) {
        return unexpected(saved.error());
      }
    }
    const double known = total_ > 0 ? total_ : 0;
    announce(FileTranscriptionEvents::Progress{std::min(static_cast<double>(to) / sampleRate, known), total_});
    return Done{};
  }

  Expected<Attempt, Failure> transcribeWindow(const std::vector<float>& samples, qint64 index, double startSeconds) {
    if (static_cast<long long>(samples.size()) < shortestWindowSamples) return Attempt{std::optional<Piece>{}};
    const QString path = QDir(folder_->path).filePath(QStringLiteral("window-%1.wav").arg(index));
    folder_->reaper.retain(path);
    // The window file is gone on every way out, once the engine and the caller's hooks are done with it.
    struct WindowFile {
      const QString& path;
      TemporaryFileReaper& reaper;
      ~WindowFile() {
        QFile::remove(path);
        reaper.forget(path);
      }
    } windowFile{path, folder_->reaper};
    if (auto written = writeWAV(samples, path); !written) return unexpected(written.error());
    const QUrl url = QUrl::fromLocalFile(path);

    std::stop_source attempt;
    std::stop_callback forward(stop_, [&attempt] { attempt.request_stop(); });
    auto future = request_.engine->transcribe(url, request_.languageProfile, std::nullopt,
                                              attempt.get_token());
    // The answer wakes the wait itself, so the next window starts the moment this one is decoded;
    // between answers the wait wakes only for a stop request or a dictation check that is due.
    auto answer = std::make_shared<EngineAnswer>();
    // Taking the future, the continuation runs for an answer without a result too; a cancelled
    // future skips it and runs the cancellation's.
    auto woken = future
                     .then(QtFuture::Launch::Sync,
                           [answer](const QFuture<Expected<TranscriptionResult, EngineFailure>>&) { answer->arrive(); })
                     .onCanceled([answer] { answer->arrive(); });
    Q_UNUSED(woken);
    bool interrupted = false;
    const bool checksDictation = dictation_ && dictation_->isDictating;
    const auto poll = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(checksDictation ? std::max(0.01, dictation_->pollSeconds) : 1.0));
    auto nextCheck = std::chrono::steady_clock::now() + poll;
    // A stopped run does not wait for an engine that is slow to give up: the engine finishes on
    // its own, and nothing here reads its answer.
    while (!answer->awaitUntil(stop_, checksDictation ? std::optional(nextCheck) : std::nullopt)) {
      if (stop_.stop_requested()) break;
      nextCheck = std::chrono::steady_clock::now() + poll;
      if (dictation_->isDictating()) {
        // The engine gives way at once; the window is decoded again after the dictation.
        interrupted = true;
        attempt.request_stop();
        future.waitForFinished();
        break;
      }
    }
    if (stop_.stop_requested()) return unexpected(CancellationError{});
    if (interrupted) return Attempt{Interrupted::byDictation};
    if (future.resultCount() == 0) return unexpected(CancellationError{});
    const Expected<TranscriptionResult, EngineFailure> decoded = future.result();
    if (!decoded) {
      if (isSkippable(decoded.error())) return Attempt{std::optional<Piece>{}};
      return unexpected(decoded.error());
    }
    // The piece keeps the transformed result's text, so the rewrite is given that same result and
    // a piece built from it: a correction of text the piece does not hold would not fit it.
    std::optional<TranscriptionResult> result = *decoded;
    if (transform_) {
      auto transformed = transform_(*result, url);
      if (!transformed) return unexpected(transformed.error());
      result = std::move(transformed).value();
    }
    if (stop_.stop_requested()) return unexpected(CancellationError{});

    const double length = static_cast<double>(samples.size()) / sampleRate;
    const QString text = FileTranscriptText::rawText(*result, request_.languageProfile);
    if (text.isEmpty()) return Attempt{std::optional<Piece>{}};
    std::vector<FileTranscriptSilence> silences;
    for (const auto& [start, end] : SpokenStructure::silences(samples, sampleRate, silenceWindow)) {
      silences.push_back(FileTranscriptSilence{startSeconds + start, startSeconds + end});
    }
    FileTranscriptPiece piece{index,
                              text,
                              FileTranscriptTiming::segments(*result, text, startSeconds, length),
                              startSeconds,
                              startSeconds + length,
                              std::move(silences),
                              std::nullopt};
    if (rewrite_) {
      auto corrected = rewrite_(*result, url, piece);
      if (!corrected) return unexpected(corrected.error());
      piece.correctedText = std::move(corrected).value();
      if (stop_.stop_requested()) return unexpected(CancellationError{});
    }
    return Attempt{std::optional<Piece>{Piece{std::move(piece), result->modelID}}};
  }

  const FileTranscriptionRequest& request_;
  const PieceFormatter& format_;
  const std::optional<DictationPriority>& dictation_;
  const EventSink& sink_;
  std::stop_token stop_;
  const std::optional<FileTranscriptionCheckpoint>& resume_;
  const CheckpointSaver& save_;
  const ResultTransform& transform_;
  const PieceRewrite& rewrite_;
  std::unique_ptr<StreamingAudioFileReader> reader_;
  std::unique_ptr<FileTranscriptionScratch> folder_;
  double total_ = 0;
  QString modelID_;
  std::vector<FileTranscriptPiece> pieces_;
  // Appended to by the formatting alone; read by the run only once that formatting has finished.
  QStringList formatted_;
  std::mutex sinkLock_;
  // Last, so that it is stopped and waited for before anything it uses goes.
  std::unique_ptr<FormattingTask> formatting_;
};

}  // namespace

std::pair<double, double> windowLimits(const FileTranscriptionRequest& request, bool yieldsToDictation) {
  const EngineDescriptor descriptor = request.engine->descriptor();
  if (!yieldsToDictation || !hasLongUninterruptibleWindows(descriptor.family)) {
    return {request.windowSeconds, request.maximumWindowSeconds};
  }
  double bound = 20;
  if (const auto benchmark = EngineBenchmarks::benchmark(descriptor.id); benchmark && benchmark->realTimeMultiple) {
    bound = std::max(*benchmark->realTimeMultiple, 20.0);
  }
  const double maximum = std::min(bound, request.maximumWindowSeconds);
  return {std::min(maximum * 2.0 / 3.0, request.windowSeconds), maximum};
}

Expected<FileTranscript, FileTranscriptionFailure> transcribe(const FileTranscriptionRequest& request,
                                                              const PieceFormatter& format,
                                                              const std::optional<DictationPriority>& dictation,
                                                              const EventSink& sink, std::stop_token stop,
                                                              const std::optional<FileTranscriptionCheckpoint>& resume,
                                                              const CheckpointSaver& saveCheckpoint,
                                                              const ResultTransform& transform,
                                                              const PieceRewrite& rewrite) {
  return Run(request, format, dictation, sink, std::move(stop), resume, saveCheckpoint, transform, rewrite).run();
}

}  // namespace pellumar::FileTranscriber
