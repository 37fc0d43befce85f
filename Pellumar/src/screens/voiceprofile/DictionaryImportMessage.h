#pragma once

#include <QString>

#include "pellumar/storage/learning/DictionaryImport.h"

namespace pellumar::app {

// What the Voice profile page says after importing a Dictionary file.
namespace DictionaryImportMessage {

// "Added 2 entries from Words.txt.", "Added 1 entry from …", or "Nothing new in Words.txt.", then
// how many of them named an unknown language and were added for all languages.
QString success(const storage::DictionaryImport& outcome, const QString& fileName);
// The store's error, then how many entries were added before it.
QString failure(const storage::DictionaryImport& outcome);

}  // namespace DictionaryImportMessage

}  // namespace pellumar::app
