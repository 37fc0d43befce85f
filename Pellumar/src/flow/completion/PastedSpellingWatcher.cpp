#include "flow/completion/PastedSpellingWatcher.h"

#include "pellumar/core/insertion/PastedSpellingMatcher.h"
#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar::app {

PastedSpellingWatcher::PastedSpellingWatcher(platform::Pasteboard& pasteboard, platform::CopiedTextReader& reader,
                                             DictationClock& clock)
    : pasteboard_(pasteboard), reader_(reader), clock_(clock) {}

void PastedSpellingWatcher::watch(const QString& inserted) {
  stop();
  inserted_ = inserted;
  schedule(startDelaySeconds, [this, inserted] { begin(inserted); });
}

void PastedSpellingWatcher::stop() {
  ++generation_;
  pending_.reset();
  inserted_.clear();
  // A read still under way answers an older generation, which drops it.
  reading_ = false;
}

void PastedSpellingWatcher::schedule(double seconds, std::function<void()> work) {
  pending_ = clock_.schedule(seconds, [this, generation = generation_, work = std::move(work)] {
    if (generation == generation_) work();
  });
}

void PastedSpellingWatcher::begin(const QString& inserted) {
  if (inserted_ != inserted) return;
  baseline_ = pasteboard_.changeCount();
  deadline_ = clock_.now().addMSecs(static_cast<qint64>(windowSeconds * 1000));
  scheduleTick();
}

void PastedSpellingWatcher::scheduleTick() {
  schedule(pollSeconds, [this] { poll(); });
}

void PastedSpellingWatcher::poll() {
  if (clock_.now() >= deadline_) {
    stop();
    return;
  }
  // The next tick is asked for first: every way out below but a match keeps watching.
  scheduleTick();
  if (reading_) return;
  const qint64 changes = pasteboard_.changeCount();
  if (changes == baseline_) return;
  baseline_ = changes;
  reading_ = true;
  // A copy carrying any one marker is private (a password manager's, or our own paste): the
  // reader leaves it unread.
  reader_.read(TextInserter::pasteboardMarkerTypes())
      .then(&answers_, [this, generation = generation_](const platform::CopiedText& copied) {
        if (generation != generation_) return;
        reading_ = false;
        examine(copied);
      });
}

void PastedSpellingWatcher::examine(const platform::CopiedText& copied) {
  if (copied.kind != platform::CopiedText::Kind::text) return;
  const auto heard = PastedSpellingMatcher::heardWords(copied.text, inserted_);
  if (!heard) return;
  const QString spelling = copied.text.trimmed();
  stop();
  onMatch_(*heard, spelling);
}

}  // namespace pellumar::app
