#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stop_token>
#include <vector>

#include "pellumar/platform/insertion/CopiedTextReader.h"

// A whole copy of an X11 selection: every data type its owner offers, each fetched in turn on a
// connection of its own by one deadline, all of them together under one cap.
namespace pellumar::platform::x11 {

// One type of the copy and the owner's targets it is read from, the first that the owner answers.
struct WholeCopyPart {
  QString type;
  std::vector<QString> targets;
};

// What a copy offering `targets` (the owner's names, as TARGETS gave them) is read as: its data
// types as the owner names them, leaving out the targets that are requests of their own (TARGETS,
// MULTIPLE, TIMESTAMP …) or name a server resource (PIXMAP …) rather than data, and Qt's own
// aliases. X11's legacy text targets (UTF8_STRING, STRING, TEXT) and an owner's own "text/plain"
// are one "text/plain" in UTF-8, as Qt's clipboard reads them: a copy kept this way and put back
// through Qt's clipboard offers the same types again.
std::vector<WholeCopyPart> wholeCopyParts(const std::vector<QString>& targets);
// The bytes kept for a type from what the owner answered in `target`: Latin-1 text in UTF-8, and
// plain text without the one trailing NUL some owners add, as Qt's clipboard keeps them.
QByteArray keptBytes(const WholeCopyPart& part, const QString& target, QByteArray answered);

// The whole copy of `selection`, read on the calling thread: by `deadline` (monotonic
// milliseconds), or nothingRead; tooLarge as soon as the bytes together pass
// CopiedTextReader::maximumCopyBytes.
WholeCopy readWholeSelection(CopySelection selection, std::int64_t deadline, std::stop_token stop);

}  // namespace pellumar::platform::x11
