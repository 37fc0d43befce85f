#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"

namespace pellumar::app {

// Reads the Dictionary file the user picked, as its text, or says why it cannot be imported. Only
// an ordinary file is opened, and without waiting: a FIFO would block until a writer came, and a
// device such as /dev/zero would never end. Runs on the store's queue, never the interface thread.
namespace DictionaryFileReader {

// Far more than any Dictionary: a million entries of ten letters take a sixth of it.
inline constexpr qint64 largestFileBytes = 64 * 1024 * 1024;

// The file's text (UTF-8), or the message the user is shown.
Expected<QString, QString> read(const QString& path);

}  // namespace DictionaryFileReader

}  // namespace pellumar::app
