#pragma once

#include <QCoreApplication>
#include <QString>

namespace pellumar::app {

// `key` in the user's language, as the History page translates its words; `count` picks the
// plural form of a text that counts.
inline QString historyPageText(const char* key, int count = -1) {
  return QCoreApplication::translate("HistoryPage", key, nullptr, count);
}

}  // namespace pellumar::app
