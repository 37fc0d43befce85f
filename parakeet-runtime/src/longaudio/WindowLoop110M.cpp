/*
 * Runs the windows of a recording through the encoder and joins neighbours at a hand-over frame. A
 * window is held back until the next one arrives, since only then is the end of its part known.
 * CTC-only calls may prepare and finish neighbouring windows while the encoder runs; other calls
 * take one window after another. CTC frames are merged on the calling thread, TDT tokens are
 * decoded on a serial queue, and the TDT results are read only after that queue has drained.
 */
#include "pellumar/parakeetruntime/longaudio/WindowLoop110M.h"

#include <algorithm>
#include <future>
#include <memory>
#include <semaphore>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/parakeetruntime/longaudio/CtcMerge110M.h"
#include "pellumar/parakeetruntime/longaudio/WindowSeams110M.h"

namespace pellumar::parakeetruntime::longaudio110m {

namespace windowloop {

using Window = Parakeet110MEncoder::Window;
using Prepared = Parakeet110MEncoder::Prepared;
using Encoded = Parakeet110MEncoder::Encoded;

ParakeetFailure cancelled() { return ParakeetFailure(CancellationError{}); }

// One call's state. The TDT queue is the last member, so that it is emptied and joined before
// anything its jobs write to goes away, whichever way the call ends.
class Call {
 public:
  // The models, settings and reader are kept by reference and must outlive this object.
  Call(WindowModels& models, const LoopSettings& settings, int64_t policySampleCount, int64_t estimatedSampleCount,
       bool includeCtcLogProbs, const WindowReader& readWindow, std::stop_token cancellation)
      : models_(models),
        settings_(settings),
        plan_(plan(settings.plan, policySampleCount)),
        policySampleCount_(policySampleCount),
        include_(includeCtcLogProbs),
        readWindow_(readWindow),
        cancellation_(std::move(cancellation)),
        merge_(settings.blankId, includeCtcLogProbs, estimatedSampleCount),
        tdtQueue_(QStringLiteral("ParakeetTdtCtc110M.tdt")) {}

  Expected<LoopResult, ParakeetFailure> run() {
    auto ended = (!settings_.tdtDecoding && settings_.ctcPipeline) ? pipeline() : sequential();
    // Every job has ended once the empty one has run: only then are the TDT results read.
    tdtQueue_.runAndWait([] {});
    // The queue was drained before this return too. An error of the loop takes precedence over one
    // from a TDT job.
    if (!ended) return unexpected(ended.error());
    if (tdtError_) return unexpected(*tdtError_);
    LoopResult result;
    result.plan = plan_;
    result.tdtTokens = std::move(tdtTokens_);
    result.tdtTokenTimes = std::move(tdtTimes_);
    result.ctcTokens = merge_.tokens();
    result.ctcFrameCount = merge_.frameCount();
    result.ctcValues = std::move(merge_.values());
    return result;
  }

 private:
  // A window whose first kept frame is settled but whose end waits for the window after it.
  struct Pending {
    std::shared_ptr<const Window> window;
    int64_t retention = 0;  // window-relative first frame of its part
  };

  bool stopped() const { return cancellation_.stop_requested(); }

  WindowOptions optionsFor(int64_t start, int64_t samples, std::optional<size_t> protecting) const {
    WindowOptions options;
    // Exact, because starts are multiples of the stride and the stride is cut to whole frames.
    options.firstFrame = start / frameSamples;
    options.reuseLargestWindow = plan_.adaptive && !plan_.ctcLong;
    // An adaptive plan forces its window size at any length; a long CTC plan does so only when the
    // policy count exceeds one window.
    const bool forcing = plan_.adaptive || (plan_.ctcLong && plan_.windowSamples < policySampleCount_);
    // A short last window of a CTC-only call may run on the smallest rung that holds it.
    const bool fitted = !settings_.tdtDecoding && settings_.ctcFitLastWindow && samples < plan_.windowSamples;
    if (forcing && !fitted) options.forcedWindowSamples = plan_.windowSamples;
    options.protecting = protecting;
    return options;
  }

  Expected<std::optional<std::span<const float>>, ParakeetFailure> read(int64_t start) const {
    return readWindow_(start, plan_.stride, plan_.windowSamples);
  }

  // The window's frames from..<to into the result: the CTC frames at once, the TDT tokens as a job
  // submitted once the previous job has ended.
  void mergePart(const std::shared_ptr<const Window>& window, int64_t from, int64_t to) {
    from = std::clamp<int64_t>(from, 0, window->frames);
    // Bounded by the clamped `from`, so a reversed range becomes empty: 120..100 turns into
    // 120..120.
    to = std::clamp<int64_t>(to, from, window->frames);
    merge_.append(*window, from, to);
    if (!settings_.tdtDecoding) return;
    // Blocks while the previous job is unfinished, which keeps the encoder from piling up windows.
    // The job releases the slot on the queue's thread, which a semaphore permits and a mutex would
    // not.
    slot_.acquire();
    // The pointer is captured by value, as pending_ may already hold another window when the job
    // runs.
    tdtQueue_.post([this, window, from, to] {
      consume(*window, from, to);
      slot_.release();
    });
  }

  void consume(const Window& window, int64_t from, int64_t to) {
    if (tdtError_ || stopped()) return;
    auto decoded = models_.decodeTdt(window, from, to);
    if (!decoded) {
      // Later jobs see this and do nothing, so the first error is the one reported.
      tdtError_ = decoded.error();
      return;
    }
    for (size_t i = 0; i < decoded->ids.size(); ++i) {
      tdtTokens_.push_back(decoded->ids[i]);
      // Turned into a time in the recording: first frame 100, frame 5 and 0.08 seconds a frame
      // give 8.4 seconds.
      tdtTimes_.push_back(settings_.frameSeconds * static_cast<double>(window.firstFrame + decoded->frames[i]));
    }
  }

  // The next window in order: the pending one hands over to it at the chosen frame.
  void accept(std::shared_ptr<const Window> window) {
    int64_t retention = 0;
    if (pending_) {
      const Window& earlier = *pending_->window;
      int64_t handOver = (!settings_.tdtDecoding && settings_.ctcConsistentJoin)
                             ? ctcBoundary(earlier, *window, settings_.blankId)
                             : boundary(earlier, *window);
      // Never before where the earlier window's part began: its frames are not given twice.
      handOver = std::max(handOver, earlier.firstFrame + pending_->retention);
      // The hand-over counts frames of the recording, the parts count from their window. With
      // windows starting at frames 0 and 150 and a hand-over at 160, the earlier one gives 0..160
      // and the later one begins at its own frame 10.
      mergePart(pending_->window, pending_->retention, handOver - earlier.firstFrame);
      retention = std::clamp<int64_t>(handOver - window->firstFrame, 0, window->frames);
    }
    pending_ = Pending{std::move(window), retention};
  }

  // No window follows to take over, so the last part runs to its window's end. With no window read
  // at all, this does nothing.
  void mergeLast() {
    if (pending_) mergePart(pending_->window, pending_->retention, pending_->window->frames);
    pending_.reset();
  }

  Status<ParakeetFailure> sequential() {
    for (int64_t start = 0;; start += plan_.stride) {
      if (stopped()) return unexpected(cancelled());
      auto slice = read(start);
      if (!slice) return unexpected(slice.error());
      if (!slice.value()) break;
      const std::span<const float> samples = *slice.value();
      auto prepared = models_.prepare(samples, optionsFor(start, static_cast<int64_t>(samples.size()), std::nullopt));
      if (!prepared) return unexpected(prepared.error());
      auto encoded = models_.runEncoder(prepared.value());
      if (!encoded) return unexpected(encoded.error());
      // Asked again because the encoder run may have taken long; a cancelled call merges nothing
      // more.
      if (stopped()) return unexpected(cancelled());
      accept(std::make_shared<const Window>(models_.finish(encoded.value(), include_)));
    }
    mergeLast();
    return Done{};
  }

  // While the encoder runs one window, a job finishes the window before and prepares the one
  // after. With three windows, round one encodes 0 and prepares 1; round two encodes 1, finishes 0
  // and prepares 2; round three encodes 2, finishes 1 and finds no more samples. Window 2 is
  // finished after the loop.
  Status<ParakeetFailure> pipeline() {
    SerialDispatchQueue queue(QStringLiteral("ParakeetTdtCtc110M.ctc-pipeline"));
    if (stopped()) return unexpected(cancelled());
    auto first = read(0);
    if (!first) return unexpected(first.error());
    std::optional<Prepared> current;
    int64_t currentStart = 0;
    if (first.value()) {
      const std::span<const float> samples = *first.value();
      auto prepared = models_.prepare(samples, optionsFor(0, static_cast<int64_t>(samples.size()), std::nullopt));
      if (!prepared) return unexpected(prepared.error());
      current = std::move(prepared).value();
    }
    std::optional<Encoded> encodedBefore;
    while (current) {
      if (stopped()) return unexpected(cancelled());
      const int64_t nextStart = currentStart + plan_.stride;
      std::optional<Window> finished;
      std::optional<Prepared> next;
      std::optional<ParakeetFailure> jobError;
      std::promise<void> done;
      auto jobEnded = done.get_future();
      // The job writes to this round's locals by reference, so no path may leave the round before
      // the wait below.
      queue.post([&] {
        if (encodedBefore) finished = models_.finish(*encodedBefore, include_);
        auto slice = read(nextStart);
        if (!slice) {
          jobError = slice.error();
        } else if (slice.value()) {
          const std::span<const float> samples = *slice.value();
          // Names the rung the encoder is using at this moment. The sequential path passes none,
          // as nothing runs beside its prepare.
          auto prepared = models_.prepare(samples, optionsFor(nextStart, static_cast<int64_t>(samples.size()), current->rung));
          if (prepared) {
            next = std::move(prepared).value();
          } else {
            jobError = prepared.error();
          }
        }
        // Reached after a read or prepare error as well; otherwise the wait would never end.
        done.set_value();
      });
      auto encoded = models_.runEncoder(*current);
      // Comes before the encoder's error is looked at, since returning earlier would destroy
      // locals the job still uses.
      jobEnded.wait();
      if (!encoded) return unexpected(encoded.error());
      if (jobError) return unexpected(*jobError);
      if (stopped()) return unexpected(cancelled());
      // Accepted on the calling thread once the job has ended, so the merge state needs no lock
      // and windows arrive in order.
      if (finished) accept(std::make_shared<const Window>(std::move(*finished)));
      encodedBefore = std::move(encoded).value();
      current = std::move(next);
      currentStart = nextStart;
    }
    if (encodedBefore) accept(std::make_shared<const Window>(models_.finish(*encodedBefore, include_)));
    mergeLast();
    return Done{};
  }

  WindowModels& models_;
  const LoopSettings& settings_;
  const Plan plan_;
  const int64_t policySampleCount_;
  const bool include_;
  const WindowReader& readWindow_;
  const std::stop_token cancellation_;
  CtcMerge merge_;
  std::optional<Pending> pending_;
  // Written only by TDT jobs; read after the queue has been drained.
  std::vector<int> tdtTokens_;
  std::vector<double> tdtTimes_;
  std::optional<ParakeetFailure> tdtError_;
  // At most one job waits or runs: the next is submitted once the previous has ended.
  std::binary_semaphore slot_{1};
  SerialDispatchQueue tdtQueue_;
};

}  // namespace windowloop

// Holds a view, so the samples must outlive the reader. With 440000 samples, length 240000 and
// advance 200000, it gives 0..240000, then 200000..440000, and nothing at 400000 because the
// window before reached the end.
WindowReader samplesReader(std::span<const float> samples) {
  return [samples](int64_t start, int64_t advance, int64_t length) -> Expected<std::optional<std::span<const float>>, ParakeetFailure> {
    const auto count = static_cast<int64_t>(samples.size());
    // The window before already reached the end.
    if (start != 0 && start - advance + length >= count) return std::optional<std::span<const float>>();
    const int64_t end = std::min(count, start + length);
    return std::optional<std::span<const float>>(samples.subspan(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  };
}

Expected<LoopResult, ParakeetFailure> transcribeWindows(WindowModels& models, const LoopSettings& settings,
                                                        int64_t policySampleCount, int64_t estimatedSampleCount,
                                                        bool includeCtcLogProbs, const WindowReader& readWindow,
                                                        std::stop_token cancellation) {
  const Plan callPlan = plan(settings.plan, policySampleCount);
  // An adaptive plan carries the TDT state whatever the setting says. This precedes the early
  // return, so a call too short for a window resets the state too.
  models.beginCall(settings.carryTdtStateAcrossWindows || callPlan.adaptive);
  if (!Parakeet110MEncoder::holdsAWindow(policySampleCount)) {
    LoopResult empty;
    empty.plan = callPlan;
    // Present but empty, so a caller who asked for probabilities can tell this from not having
    // asked.
    if (includeCtcLogProbs) empty.ctcValues.emplace();
    return empty;
  }
  windowloop::Call call(models, settings, policySampleCount, estimatedSampleCount, includeCtcLogProbs, readWindow,
                        std::move(cancellation));
  return call.run();
}

}  // namespace pellumar::parakeetruntime::longaudio110m
