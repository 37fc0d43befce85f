/*
 * Words the notices for a history store that fails to open. The error's kind decides whether the
 * reset remedy is added, and both notices take that sentence from one function.
 */
#include "flow/dictation/target/HistoryStoreNotice.h"

#include <QCoreApplication>

namespace pellumar::app::HistoryStoreNotice {

QString resetRemedy() {
  return QCoreApplication::translate("HistoryStoreNotice",
                                     "Reset, under Erase everything in Settings, deletes it and starts an empty one.");
}

QString databaseDoesNotOpen() {
  return QCoreApplication::translate("HistoryStoreNotice", "Your saved history can't be opened.") + QLatin1Char(' ') +
         resetRemedy();
}

bool resetMends(const storage::VaultError& error) {
  // Null when the error holds another alternative, so such errors count as not mended by a reset.
  const auto* store = std::get_if<storage::DictationVaultError>(&error);
  return store && store->kind == storage::DictationVaultError::Kind::database;
}

// A description without a final full stop gets one before the remedy: "file is not a database"
// becomes "file is not a database. Reset, …".
QString openingFailure(const storage::VaultError& error) {
  const QString described = storage::describe(error);
  if (!resetMends(error)) return described;
  // The store's own words first, as they name what failed; then what the user can do about it.
  return described + (described.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) + resetRemedy();
}

}  // namespace pellumar::app::HistoryStoreNotice
