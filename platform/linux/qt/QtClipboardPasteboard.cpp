#include "pellumar/platform/insertion/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace pellumar::platform {

namespace {

// The clipboard holds one item on this desktop. Its change count counts the clipboard's own
// change signals: one for every content we set and for every other client that takes it over.
class QtClipboardPasteboard final : public Pasteboard {
 public:
  QtClipboardPasteboard() : clipboard_(QGuiApplication::clipboard()) {
    if (clipboard_) {
      connection_ = QObject::connect(clipboard_, &QClipboard::changed, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard) ++changes_;
      });
    }
  }
  ~QtClipboardPasteboard() override { QObject::disconnect(connection_); }

  qint64 changeCount() const override { return changes_; }

  std::vector<Item> items() const override {
    if (!clipboard_) return {};
    const QMimeData* data = clipboard_->mimeData(QClipboard::Clipboard);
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
      clipboard_->clear(QClipboard::Clipboard);
      return;
    }
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : items.front()) data->setData(format, bytes);
    clipboard_->setMimeData(data, QClipboard::Clipboard);
  }

 private:
  QPointer<QClipboard> clipboard_;
  QMetaObject::Connection connection_;
  qint64 changes_ = 0;
};

}  // namespace

std::unique_ptr<Pasteboard> makePasteboard() { return std::make_unique<QtClipboardPasteboard>(); }

}  // namespace pellumar::platform
