#include "pellumar/platform/insertion/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <map>
#include <memory>
#include <mutex>

#include "qt/QtClipboardPasteboard.h"

namespace pellumar::platform {

namespace {

using HandOuts = std::map<QString, qint64>;

// Qt serves readers on this thread; the tally is also read from the thread that sends a paste's keys.
struct Tally {
  HandOuts counts() const {
    std::lock_guard lock(mutex);
    return byType;
  }
  void count(const QString& format) {
    std::lock_guard lock(mutex);
    ++byType[format];
  }
  mutable std::mutex mutex;
  HandOuts byType;
};

// Contents we put on the clipboard. Qt asks them for a type each time a reader wants them in it:
// another client through the display server, or a window of ours. Those asks are the hand-outs;
// the tally is shared with the pasteboard, since the clipboard may keep these contents after the
// pasteboard is gone.
class ServedMimeData final : public QMimeData {
 public:
  explicit ServedMimeData(std::shared_ptr<Tally> handOuts) : handOuts_(std::move(handOuts)) {}

  // The bytes of a type, as our own reads take them: not handed out.
  QByteArray held(const QString& format) const {
    return QMimeData::retrieveData(format, QMetaType(QMetaType::QByteArray)).toByteArray();
  }

 protected:
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    handOuts_->count(format);
    return QMimeData::retrieveData(format, type);
  }

 private:
  std::shared_ptr<Tally> handOuts_;
};

// The clipboard (or the primary selection) holds one item on this desktop. Its change count
// counts the selection's own change signals: one for every content we set and for every other
// client that takes it over.
class QtClipboardPasteboard final : public Pasteboard {
 public:
  explicit QtClipboardPasteboard(QClipboard::Mode mode) : clipboard_(QGuiApplication::clipboard()), mode_(mode) {
    if (clipboard_) {
      connection_ = QObject::connect(clipboard_, &QClipboard::changed, [this](QClipboard::Mode changed) {
        if (changed == mode_) ++changes_;
      });
    }
  }
  ~QtClipboardPasteboard() override { QObject::disconnect(connection_); }

  qint64 changeCount() const override { return changes_; }

  std::vector<Item> items() const override {
    if (!clipboard_) return {};
    const QMimeData* data = clipboard_->mimeData(mode_);
    if (!data) return {};
    const auto* ours = dynamic_cast<const ServedMimeData*>(data);
    Item item;
    for (const auto& format : data->formats()) {
      // Qt's own aliases of the X11 targets come back as the same bytes under other names.
      if (format.startsWith(QLatin1String("application/x-qt-"))) continue;
      item[format] = ours ? ours->held(format) : data->data(format);
    }
    if (item.empty()) return {};
    return {item};
  }

  void write(const std::vector<Item>& items) override {
    if (!clipboard_) return;
    // The contents before keep their tally, which nobody looks at any more.
    auto tally = std::make_shared<Tally>();
    {
      std::lock_guard lock(tallyLock_);
      handOuts_ = tally;
    }
    if (items.empty()) {
      clipboard_->clear(mode_);
      return;
    }
    auto* data = new ServedMimeData(std::move(tally));
    for (const auto& [format, bytes] : items.front()) data->setData(format, bytes);
    clipboard_->setMimeData(data, mode_);
  }

  HandOuts handOuts() const override {
    std::shared_ptr<const Tally> tally;
    {
      std::lock_guard lock(tallyLock_);
      tally = handOuts_;
    }
    return tally->counts();
  }

 private:
  QPointer<QClipboard> clipboard_;
  QClipboard::Mode mode_;
  QMetaObject::Connection connection_;
  qint64 changes_ = 0;
  mutable std::mutex tallyLock_;
  std::shared_ptr<Tally> handOuts_ = std::make_shared<Tally>();
};

}  // namespace

std::unique_ptr<Pasteboard> qt::makeQtPasteboard() { return std::make_unique<QtClipboardPasteboard>(QClipboard::Clipboard); }

std::unique_ptr<Pasteboard> qt::makeQtPrimarySelection() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || !clipboard->supportsSelection()) return nullptr;
  return std::make_unique<QtClipboardPasteboard>(QClipboard::Selection);
}

}  // namespace pellumar::platform
