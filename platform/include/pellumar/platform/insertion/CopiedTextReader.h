#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "pellumar/platform/insertion/Pasteboard.h"

namespace pellumar::platform {

// What one look at the clipboard's copy found.
struct CopiedText {
  enum class Kind {
    // The copy's plain text, in `text`.
    text,
    // It carries one of the private types (ours, a password manager's): nothing of it was read.
    privateCopy,
    // Its plain text is longer than the cap: refused before the rest of it came.
    tooLarge,
    // It offers no plain text.
    noText,
    // Nobody owns the clipboard, the owner did not answer in time or went away, or this desktop
    // gives no way to read it off the main thread.
    nothingRead,
  };
  Kind kind = Kind::nothingRead;
  QString text;

  friend bool operator==(const CopiedText&, const CopiedText&) = default;
};

// Which of the desktop's selections a whole copy is read from: the clipboard, or the primary
// selection (what a middle click and Shift-Insert paste).
enum class CopySelection { clipboard, primary };

// What one read of a whole copy found: every type of it with its bytes, what a paste keeps aside
// to put back afterwards.
struct WholeCopy {
  enum class Kind {
    // `items` holds the copy; none when nobody owns the selection.
    copy,
    // More than maximumCopyBytes in all: refused before the rest of it came.
    tooLarge,
    // The owner did not answer in time, or went away.
    nothingRead,
    // This desktop gives no way to read it off the main thread.
    unavailable,
  };
  Kind kind = Kind::nothingRead;
  std::vector<Pasteboard::Item> items;

  friend bool operator==(const WholeCopy&, const WholeCopy&) = default;
};

// Reads the plain text the user copied, for a glance at it (a spelling copied after a dictation), on
// a thread of its own: the owner of the clipboard is another application, and one that is slow or
// frozen must never hold the caller. Each read is bounded in time and in size, and reads only what
// such a glance needs: the copy's types, so that a private copy stays unread, then its plain text.
class CopiedTextReader {
 public:
  // For the whole read: the types, then the text.
  static constexpr int deadlineMilliseconds = 2000;
  // A spelling is a few words: a copy of more can never be one, and is refused without reading it all.
  static constexpr qsizetype maximumTextBytes = 64 * 1024;

  // For the whole copy, every type of it.
  static constexpr int wholeCopyDeadlineMilliseconds = 3000;
  // A copy is put back whole or not at all: past this, in all its types, it is refused.
  static constexpr qsizetype maximumCopyBytes = 128 * 1024 * 1024;

  virtual ~CopiedTextReader() = default;
  // Starts a read of the copy there is now and returns at once; the future finishes on the
  // reader's thread. A copy offering any of `privateTypes` is a privateCopy.
  virtual QFuture<CopiedText> read(std::set<QString> privateTypes) = 0;
  // Starts a read of every type of the selection's copy, private ones too, and returns at once;
  // the future finishes on the reader's thread, by the whole copy's deadline.
  virtual QFuture<WholeCopy> readWhole(CopySelection selection) = 0;
};

// The plain-text types a copy's text is read in, the one to prefer first; each holds UTF-8.
const std::vector<QString>& copiedTextTypes();
// Which of `types` to read the text in; or, when none is to be read, what the copy comes to.
struct CopiedTextChoice {
  std::optional<QString> textType;
  CopiedText::Kind otherwise = CopiedText::Kind::noText;
};
CopiedTextChoice chooseCopiedTextType(const std::vector<QString>& types, const std::set<QString>& privateTypes);
// The text of the bytes read in the chosen type (tooLarge past the cap).
CopiedText copiedTextOf(const QByteArray& bytes);

// The reader of this desktop's clipboard: X11's on an X display of its own; on Wayland, data
// control on a compositor connection of its own. Where neither is there, one that reads nothing.
std::unique_ptr<CopiedTextReader> makeCopiedTextReader();
// One that reads nothing at all: every read finishes at once as nothingRead, and every read of a
// whole copy as unavailable.
std::unique_ptr<CopiedTextReader> makeUnreadableCopiedTextReader();

}  // namespace pellumar::platform
