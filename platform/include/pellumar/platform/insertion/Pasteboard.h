#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace pellumar::platform {

// The desktop clipboard. Each item maps a MIME type to its bytes. The change count goes up with
// every new content, ours or another application's, so that a restore can tell whether somebody
// copied in the meantime. Used on the main thread.
class Pasteboard {
 public:
  using Item = std::map<QString, QByteArray>;

  virtual ~Pasteboard() = default;

  virtual qint64 changeCount() const = 0;
  virtual std::vector<Item> items() const = 0;
  // Replaces the contents with the items (none: an empty clipboard).
  virtual void write(const std::vector<Item>& items) = 0;
};

// Replaces the contents with `text` as plain text, and answers whether the pasteboard then holds
// it: another clipboard owner, or none at all, may keep it from landing.
inline bool copyPlainText(Pasteboard& pasteboard, const QString& text) {
  const QString mime = QStringLiteral("text/plain");
  const QByteArray bytes = text.toUtf8();
  pasteboard.write({Pasteboard::Item{{mime, bytes}}});
  const auto items = pasteboard.items();
  return !items.empty() && items.front().contains(mime) && items.front().at(mime) == bytes;
}

// The clipboard of the running Qt GUI application (QClipboard). Needs a QGuiApplication.
std::unique_ptr<Pasteboard> makePasteboard();
// The X11 primary selection, as the same kind of pasteboard: what a middle click and an xterm's
// Shift-Insert paste. None where the desktop has no such selection.
std::unique_ptr<Pasteboard> makePrimarySelection();

}  // namespace pellumar::platform
