#pragma once

#include <QString>
#include <optional>

#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::app::HistoryStoreNotice {

// What the user can do about a saved history whose database does not open (a damaged or foreign
// file): the Reset of the Settings section starts an empty one. The same words wherever the
// failure is told, the overlay at launch and the Settings page alike.
QString resetRemedy();
// The Settings page's notice of such a history: that it can't be opened, and the remedy.
QString databaseDoesNotOpen();

// How a failure to open the history store is told at launch: in the store's own words ("Pellumar
// history database failed: file is not a database"), followed by the remedy where the Reset mends
// it; every other cause (the encryption key, the folders' files) in its own words, which say what
// to do.
QString openingFailure(const storage::VaultError& error);

// Whether a failure to open the store is one the Reset mends.
bool resetMends(const storage::VaultError& error);

}  // namespace pellumar::app::HistoryStoreNotice
