#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "flow/longdictation/LongDictationSpec.h"
#include "pellumar/core/audio/SpeechWindowPlan.h"

namespace pellumar::app {

// One long dictation, decoded while it is recorded: the recording is cut at the speaker's pauses
// into windows, each closed window is decoded in the background, one at a time and in order, and
// at the end only the tail after the last closed window remains. Drafts of the growing window are
// decoded only to polish the text ahead of time; a newer pause discards the drafts not yet
// started, and the end of the dictation discards them all. Lives on the main thread.
//
// When a closed window fails to decode the session is of no further use: finish() gives nothing
// and the caller decodes the whole recording the ordinary way.
class LongDictationSession : public QObject {
 public:
  using SamplesInRange = std::function<std::vector<float>(SampleRange)>;
  // Polishes the text decoded so far ahead of time; stops when the token is stopped. Required.
  using PolishAhead = std::function<void(const QString& text, std::stop_token cancellation)>;

  LongDictationSession(LongDictationSpec spec, PolishAhead polishAhead, double sampleRate = 16000);
  ~LongDictationSession() override;

  // A pause in the recording at `boundary`; `samples` reads the recording's samples of a range.
  void pause(long long boundary, const SamplesInRange& samples);
  // Ends the session: waits for every close already queued, decodes `tail` (the samples after the
  // current window start) and joins the pieces with single spaces. Nothing when no window was
  // ever closed, when a decode failed, or when the joined text is empty.
  QFuture<std::optional<QString>> finish(std::vector<float> tail);
  // Ends the session at once; a decode already running finishes and nothing else runs.
  void cancel();

  const QString& modelID() const { return spec_.modelID; }
  long long windowStart() const { return plan_.windowStart; }
  const QStringList& closedPieces() const { return closed_; }
  bool hasFailed() const { return failed_; }
  bool hasEnded() const { return ended_; }
  bool isDraining() const { return draining_; }
  std::size_t queuedJobs() const { return jobs_.size(); }

 private:
  struct Job {
    bool isClose = false;
    std::vector<float> samples;
  };

  void dropQueuedDrafts();
  void drain();
  void finishDraining();
  void polishAhead(const QString& text);
  void cancelPolishing();
  QFuture<void> whenDrained();

  LongDictationSpec spec_;
  PolishAhead polishAheadHook_;
  SpeechWindowPlan plan_;
  QStringList closed_;
  std::deque<Job> jobs_;
  bool draining_ = false;
  std::vector<std::shared_ptr<QPromise<void>>> drainWaiters_;
  std::optional<std::stop_source> polishing_;
  bool failed_ = false;
  bool ended_ = false;
  bool closeInFlight_ = false;
};

}  // namespace pellumar::app
