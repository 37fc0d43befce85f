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
//
// What this pasteboard wrote last is served from here to whoever reads it: each time a reader is
// handed it in one of its types counts, so that a caller can tell whether a paste fetched it yet.
class Pasteboard {
 public:
  using Item = std::map<QString, QByteArray>;

  virtual ~Pasteboard() = default;

  virtual qint64 changeCount() const = 0;
  virtual std::vector<Item> items() const = 0;
  // Replaces the contents with the items (none: an empty clipboard).
  virtual void write(const std::vector<Item>& items) = 0;
  // How many times the contents this pasteboard wrote last were handed to a reader, by the type
  // the reader asked for (another application, or a window of ours pasting through Qt). Empty
  // after every write; a reader that only asks which types there are counts for nothing, and so
  // do our own reads through items(). Safe from any thread, unlike the rest: a paste's keys go out
  // from a thread of their own, which takes the tally just before them.
  virtual std::map<QString, qint64> handOuts() const = 0;
};

// Replaces the contents with one item holding `bytes` under `mime` alone, and answers whether the
// pasteboard then holds it: another clipboard owner, or none at all, may keep it from landing. The
// contents are not cleared first, so a refused write leaves what the user had copied.
inline bool copyAlone(Pasteboard& pasteboard, const QString& mime, const QByteArray& bytes) {
  pasteboard.write({Pasteboard::Item{{mime, bytes}}});
  const auto items = pasteboard.items();
  return !items.empty() && items.front().contains(mime) && items.front().at(mime) == bytes;
}

// `text` as plain text.
inline bool copyPlainText(Pasteboard& pasteboard, const QString& text) {
  return copyAlone(pasteboard, QStringLiteral("text/plain"), text.toUtf8());
}

// An encoded PNG picture as "image/png", with no text or other kind of picture beside it.
inline bool copyPngImage(Pasteboard& pasteboard, const QByteArray& png) {
  return copyAlone(pasteboard, QStringLiteral("image/png"), png);
}

// The clipboard of the running Qt GUI application (QClipboard). Needs a QGuiApplication.
std::unique_ptr<Pasteboard> makePasteboard();
// The X11 primary selection, as the same kind of pasteboard: what a middle click and an xterm's
// Shift-Insert paste. None where the desktop has no such selection.
std::unique_ptr<Pasteboard> makePrimarySelection();

}  // namespace pellumar::platform
