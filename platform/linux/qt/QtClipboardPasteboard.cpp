#include "pellumar/platform/insertion/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include "qt/QtClipboardPasteboard.h"

namespace pellumar::platform {

namespace {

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
    Item item;
    for (const auto& format : data->formats()) {
      // Qt's own aliases of the X11 targets come back as the same bytes under other names.
      if (format.startsWith(QLatin1String("application/x-qt-"))) continue;
      item[format] = data->data(format);
    }
    if (item.empty()) return {};
    return {item};
  }

  void write(const std::vector<Item>& items) override {
    if (!clipboard_) return;
    if (items.empty()) {
      clipboard_->clear(mode_);
      return;
    }
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : items.front()) data->setData(format, bytes);
    clipboard_->setMimeData(data, mode_);
  }

 private:
  QPointer<QClipboard> clipboard_;
  QClipboard::Mode mode_;
  QMetaObject::Connection connection_;
  qint64 changes_ = 0;
};

}  // namespace

std::unique_ptr<Pasteboard> qt::makeQtPasteboard() { return std::make_unique<QtClipboardPasteboard>(QClipboard::Clipboard); }

std::unique_ptr<Pasteboard> qt::makeQtPrimarySelection() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || !clipboard->supportsSelection()) return nullptr;
  return std::make_unique<QtClipboardPasteboard>(QClipboard::Selection);
}

}  // namespace pellumar::platform
