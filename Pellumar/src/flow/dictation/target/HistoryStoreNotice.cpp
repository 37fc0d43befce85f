#include "flow/dictation/target/HistoryStoreNotice.h"

#include <QCoreApplication>

namespace pellumar::app::HistoryStoreNotice {

QString databaseDoesNotOpen() {
  return QCoreApplication::translate("HistoryStoreNotice",
                                     "Your saved history can't be opened. Reset, under Erase everything in Settings, "
                                     "deletes it and starts an empty one.");
}

bool resetMends(const storage::VaultError& error) {
  const auto* store = std::get_if<storage::DictationVaultError>(&error);
  return store && store->kind == storage::DictationVaultError::Kind::database;
}

QString openingFailure(const storage::VaultError& error) {
  return resetMends(error) ? databaseDoesNotOpen() : storage::describe(error);
}

}  // namespace pellumar::app::HistoryStoreNotice
