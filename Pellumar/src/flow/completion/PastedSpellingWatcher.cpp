#include "flow/completion/PastedSpellingWatcher.h"

#include "pellumar/core/insertion/PastedSpellingMatcher.h"
#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar::app {

namespace {

// A copy that carries any one marker is private (a password manager's, or our own paste).
bool isPrivate(const platform::Pasteboard::Item& item) {
  for (const QString& marker : TextInserter::pasteboardMarkerTypes()) {
    if (item.contains(marker)) return true;
  }
  return false;
}

std::optional<QString> plainText(const platform::Pasteboard::Item& item) {
  for (const char* type : {"text/plain;charset=utf-8", "text/plain"}) {
    const auto found = item.find(QString::fromLatin1(type));
    if (found != item.end()) return QString::fromUtf8(found->second);
  }
  return std::nullopt;
}

}  // namespace

PastedSpellingWatcher::PastedSpellingWatcher(platform::Pasteboard& pasteboard, DictationClock& clock)
    : pasteboard_(pasteboard), clock_(clock) {}

void PastedSpellingWatcher::watch(const QString& inserted) {
  stop();
  inserted_ = inserted;
  schedule(startDelaySeconds, [this, inserted] { begin(inserted); });
}

void PastedSpellingWatcher::stop() {
  ++generation_;
  pending_.reset();
  inserted_.clear();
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
  const qint64 changes = pasteboard_.changeCount();
  if (changes == baseline_) return;
  baseline_ = changes;
  const auto items = pasteboard_.items();
  if (items.empty()) return;
  for (const auto& item : items) {
    if (isPrivate(item)) return;
  }
  const auto pasted = plainText(items.front());
  if (!pasted) return;
  const auto heard = PastedSpellingMatcher::heardWords(*pasted, inserted_);
  if (!heard) return;
  const QString spelling = pasted->trimmed();
  stop();
  onMatch_(*heard, spelling);
}

}  // namespace pellumar::app
