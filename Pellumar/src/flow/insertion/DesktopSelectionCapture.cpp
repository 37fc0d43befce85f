#include "flow/insertion/DesktopSelectionCapture.h"

#include <QMetaObject>
#include <QPointer>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/insertion/InsertionHosts.h"
#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar::app {

namespace {

namespace KeyFlags = platform::KeyFlags;
using platform::SyntheticKeyEvent;

// The key of "c" on the US layout, where the user's layout has none.
constexpr quint16 fallbackCopyKeyCode = 8;
constexpr quint32 anyModifier = KeyFlags::shift | KeyFlags::control | KeyFlags::option | KeyFlags::command;

// One answer handed from the main thread to the capture's thread. A capture being destroyed
// stops the wait, and the caller then goes on with its fallback.
template <typename T>
class Handoff {
 public:
  void set(T value) {
    {
      std::lock_guard lock(mutex_);
      value_ = std::move(value);
    }
    ready_.notify_all();
  }
  std::optional<T> wait(std::stop_token stopping) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, stopping, [this] { return value_.has_value(); });
    return value_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::optional<T> value_;
};

// Runs `work` on the thread of `context` and waits for its answer; `fallback` when the context
// is gone or the capture stops.
template <typename T>
T onThreadOf(QObject* context, std::stop_token stopping, std::function<T()> work, T fallback) {
  if (stopping.stop_requested()) return fallback;
  auto handoff = std::make_shared<Handoff<T>>();
  QMetaObject::invokeMethod(
      context, [handoff, work = std::move(work)] { handoff->set(work()); }, Qt::QueuedConnection);
  return handoff->wait(stopping).value_or(std::move(fallback));
}

// Control (and Shift, where Control-C is a key of the terminal's own) with the key, pressed and
// released.
std::vector<SyntheticKeyEvent> copyKeyEvents(quint16 keyCode, bool terminal) {
  constexpr quint16 control = platform::ModifierKeyCodes::control;
  constexpr quint16 shift = platform::ModifierKeyCodes::shift;
  std::vector<SyntheticKeyEvent> events{{control, true, KeyFlags::control}};
  quint32 flags = KeyFlags::control;
  if (terminal) {
    flags |= KeyFlags::shift;
    events.push_back({shift, true, flags});
  }
  events.push_back({keyCode, true, flags});
  events.push_back({keyCode, false, flags});
  if (terminal) events.push_back({shift, false, KeyFlags::control});
  events.push_back({control, false, 0});
  return events;
}

}  // namespace

DesktopSelectionCapture::DesktopSelectionCapture(Services services, QObject* parent)
    : QObject(parent),
      services_(services),
      queue_(std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.selectionCapture"))) {}

DesktopSelectionCapture::~DesktopSelectionCapture() {
  // Wakes a capture that waits for the main thread, which will not answer any more, and joins it.
  stopping_.request_stop();
  queue_.reset();
}

void DesktopSelectionCapture::capture(std::function<void(QString)> done) {
  const std::stop_token stopping = stopping_.get_token();
  QPointer<DesktopSelectionCapture> self(this);
  queue_->post([this, self, stopping, done = std::move(done)] {
    const QString selected = SelectionCapture::selectedText(captureServices(stopping));
    if (stopping.stop_requested()) return;
    QMetaObject::invokeMethod(
        this, [self, done, selected] {
          if (self) done(selected);
        },
        Qt::QueuedConnection);
  });
}

bool DesktopSelectionCapture::postCopyKey() {
  const auto front = services_.windows.activeApplication();
  // A desktop that does not tell which window is in front may have a terminal there, where the
  // plain copy key stops the running program: nothing is sent, and only what the field itself
  // tells of its selection is used.
  if (!front) return false;
  const bool terminal = InsertionHosts::isTerminal(front->applicationId);
  const quint16 key = services_.layout.commandKey(QStringLiteral("c")).value_or(fallbackCopyKeyCode);
  return services_.keyboard.post(copyKeyEvents(key, terminal));
}

std::optional<TextInserter::PasteboardSnapshot> DesktopSelectionCapture::readClipboard(std::stop_token stopping) {
  using Snapshot = TextInserter::PasteboardSnapshot;
  using Kind = platform::WholeCopy::Kind;
  platform::Pasteboard& pasteboard = services_.pasteboard;
  platform::CopiedTextReader& copies = services_.copies;
  const auto changeCount = [this, stopping, &pasteboard] {
    return onThreadOf<qint64>(this, stopping, [&pasteboard] { return pasteboard.changeCount(); }, -1);
  };
  // A copy made while the read went on is newer than what was read: it wins, read once more.
  for (int round = 0; round < 2; ++round) {
    const qint64 before = changeCount();
    // Started where the reader is used everywhere else, on the main thread, and awaited here.
    auto answer = std::make_shared<Handoff<platform::WholeCopy>>();
    const bool started = onThreadOf<bool>(
        this, stopping,
        [&copies, answer] {
          copies.readWhole(platform::CopySelection::clipboard)
              .then([answer](const platform::WholeCopy& copy) { answer->set(copy); })
              .onCanceled([answer] { answer->set(platform::WholeCopy{}); });
          return true;
        },
        false);
    if (!started) return std::nullopt;
    const auto copy = answer->wait(stopping);
    if (!copy) return std::nullopt;
    switch (copy->kind) {
      case Kind::copy:
        break;
      case Kind::unavailable:
        // No way to read it off the main thread on this desktop: the pasteboard's own read is all
        // there is.
        return onThreadOf<std::optional<Snapshot>>(
            this, stopping, [&pasteboard] { return std::optional<Snapshot>(TextInserter::capturePasteboard(pasteboard)); },
            std::nullopt);
      case Kind::tooLarge:
      case Kind::nothingRead:
        return std::nullopt;
    }
    const qint64 after = changeCount();
    if (before >= 0 && after == before) return TextInserter::snapshotOf(copy->items, after);
  }
  return std::nullopt;
}

SelectionCaptureServices DesktopSelectionCapture::captureServices(std::stop_token stopping) {
  platform::Pasteboard& pasteboard = services_.pasteboard;
  SelectionCaptureServices capture;
  capture.readFocusedField = [this] { return services_.fields.read(std::nullopt); };
  // Copying needs synthetic keys; the accessibility bus asks no permission here.
  capture.isAccessibilityAvailable = [this] { return !services_.keyboard.unavailableReason().has_value(); };
  // Keys nobody can see are taken as held: the shortcut's own keys may still be down.
  capture.modifiersHeld = [this] { return (services_.keyboard.heldModifiers().value_or(anyModifier) & anyModifier) != 0; };
  capture.postCopyKey = [this] { return postCopyKey(); };
  capture.clipboardChangeCount = [this, stopping, &pasteboard] {
    return onThreadOf<qint64>(this, stopping, [&pasteboard] { return pasteboard.changeCount(); }, -1);
  };
  capture.saveClipboard = [this, stopping, &pasteboard]() -> std::function<void(qint64)> {
    // A copy that could not be kept aside is not replaced by the copy key.
    auto saved = readClipboard(stopping);
    if (!saved) return {};
    return [this, stopping, &pasteboard, snapshot = std::move(*saved)](qint64 changeCount) {
      onThreadOf<bool>(
          this, stopping,
          [&pasteboard, snapshot, changeCount] {
            TextInserter::restorePasteboard(snapshot, pasteboard, changeCount);
            return true;
          },
          false);
    };
  };
  // What the copy key made is read once, whole, for every type asked of it.
  auto copied = std::make_shared<std::optional<std::vector<platform::Pasteboard::Item>>>();
  capture.clipboardData = [this, stopping, copied](const QString& type) {
    if (!*copied) {
      auto snapshot = readClipboard(stopping);
      *copied = snapshot ? std::move(snapshot->items) : std::vector<platform::Pasteboard::Item>{};
    }
    const auto& items = **copied;
    if (items.empty()) return QByteArray();
    const auto found = items.front().find(type);
    return found == items.front().end() ? QByteArray() : found->second;
  };
  capture.clipboardText = [data = capture.clipboardData] {
    QByteArray bytes = data(QStringLiteral("text/plain;charset=utf-8"));
    if (bytes.isEmpty()) bytes = data(QStringLiteral("text/plain"));
    return QString::fromUtf8(bytes);
  };
  // A capture being destroyed ends every wait at once.
  capture.now = [stopping] {
    return stopping.stop_requested() ? std::chrono::steady_clock::time_point::max() : std::chrono::steady_clock::now();
  };
  capture.sleep = [stopping](std::chrono::milliseconds interval) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stopping, interval, [] { return false; });
  };
  return capture;
}

}  // namespace pellumar::app
