#pragma once

#include "learning/DictionaryImportRows.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/learning/DictionaryImport.h"
#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::storage {

class SqliteDatabase;

// Writes the rows of an import, block after block as they come sealed, inside the transaction
// its caller holds, and counts them into `outcomes`. A block's words and rules are written many to
// a statement, which costs SQLite half as much per row as one statement per row. What is kept at a
// store error is what writing one row after another keeps: the rows before the failing one. So a
// block whose statements fail is taken back and written again one row at a time, up to its error.
// Fails, having written nothing, only when its statements cannot be prepared.
Status<VaultError> writeDictionaryImport(SqliteDatabase& database, DictionaryImportRows& rows,
                                         DictionaryImport& outcomes);

}  // namespace pellumar::storage
