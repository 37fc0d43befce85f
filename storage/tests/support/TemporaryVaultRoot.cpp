/*
 * Implements the temporary vault root and the raw SQLite connection that tests use beside the
 * vault. The root combines its folder paths and one fake secret store into a call that opens a
 * real vault, and the connection runs arbitrary SQL against that vault's file. Most SQL errors
 * become test failures through EXPECT, so helpers carry on and must cope with a null statement or
 * an empty result.
 */
#include "support/TemporaryVaultRoot.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace pellumar::storage::testing {

TemporaryVaultRoot::TemporaryVaultRoot() : secretStore_(std::make_shared<platform::FakeSecretStore>()) {}

// Each provider is new but shares the one secret store, so a key saved during one `open` can be
// found by the next, as after a restart.
std::shared_ptr<SecretStoreVaultKeyProvider> TemporaryVaultRoot::newProvider() const {
  return std::make_shared<SecretStoreVaultKeyProvider>(secretStore_, QStringLiteral("com.pellumar.app.tests.vault"),
                                                    SecretStoreVaultKeyProvider::defaultAccount);
}

Expected<std::unique_ptr<DictationVault>, VaultError> TemporaryVaultRoot::open() const {
  return DictationVault::open(databasePath(), recoveryFolder(), archiveFolder(), newProvider());
}

RawDatabase::RawDatabase(const QString& path) {
  // SQLITE_OPEN_CREATE lets a test prepare a database before any vault exists. SQLite creates the
  // file but not its folder, which must already be there.
  EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr),
            SQLITE_OK);
}

RawDatabase::~RawDatabase() { sqlite3_close_v2(handle_); }

void RawDatabase::exec(const QString& sql) {
  char* error = nullptr;
  const int result = sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &error);
  EXPECT_EQ(result, SQLITE_OK) << (error ? error : "") << "\n" << sql.toStdString();
  // SQLite allocated the message, so it has to be released here; freeing null does nothing.
  sqlite3_free(error);
}

QStringList RawDatabase::column(const QString& sql) {
  QStringList values;
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(handle_, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
      << sqlite3_errmsg(handle_);
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The column pointer is valid only until the next step, so the text is copied at once.
    values << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
  }
  sqlite3_finalize(statement);
  return values;
}

qint64 RawDatabase::integer(const QString& sql) {
  const QStringList values = column(sql);
  EXPECT_EQ(values.size(), 1) << sql.toStdString();
  // Without a row the result is -1. A NULL arrives as the text "NULL", which does not parse as a
  // number and gives 0.
  return values.isEmpty() ? -1 : values.first().toLongLong();
}

void RawDatabase::insertBlob(const QString& sql, const QString& id, const QByteArray& blob) {
  sqlite3_stmt* statement = nullptr;
  // ASSERT leaves only this function; the calling test continues with the failure recorded. The
  // SQL must take the id as its first parameter and the blob as its second.
  ASSERT_EQ(sqlite3_prepare_v2(handle_, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
      << sqlite3_errmsg(handle_);
  const QByteArray idBytes = id.toUtf8();
  sqlite3_bind_text(statement, 1, idBytes.constData(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_blob(statement, 2, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(handle_);
  sqlite3_finalize(statement);
}

QString permissionsOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return QStringLiteral("missing");
  // The mask drops the file type bits and keeps the permissions, printed in octal: a regular file
  // with mode 0100600 gives "600".
  return QString::number(info.st_mode & 07777, 8);
}

}  // namespace pellumar::storage::testing
