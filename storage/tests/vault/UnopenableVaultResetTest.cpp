// A store that cannot be opened is started afresh only by the reset the user agreed to: the
// failed opening itself deletes nothing, the reset leaves nothing of the old store and never
// follows a link out of its folders, and the store opens empty with a new key afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "support/TemporaryVaultRoot.h"

namespace pellumar::storage {
namespace {

using testing::RawDatabase;
using testing::TemporaryVaultRoot;

// Service and account together name the secret store's entry for the vault key. The cases
// overwrite or remove that entry, and the test looks it up after the reset and after the new
// opening.
const QString service = QStringLiteral("com.pellumar.app.tests.vault");
const QString account = SecretStoreVaultKeyProvider::defaultAccount;

// True only if the file opened and took every byte. An existing file is truncated first.
bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A store holding one sealed dictation and a recording of it.
void fillStore(TemporaryVaultRoot& root) {
  auto vault = root.open();
  ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
  const QUuid id = QUuid::createUuid();
  // The context ties the sealed text to this id and to the field "final", so the row inserted
  // below has to carry the same id.
  auto sealed = (*vault)->cipher().seal(QStringLiteral("keep me"), SealedContexts::encryptionContext(id, QStringLiteral("final")));
  ASSERT_TRUE(sealed);
  // This resets the unique_ptr inside the result, not the result itself. It closes the store
  // before a second connection writes to the database.
  vault->reset();
  RawDatabase raw(root.databasePath());
  raw.insertBlob(QStringLiteral("INSERT INTO dictations (id, started_at, language, model_id, status, final_transcript) "
                                "VALUES (?, 1, 'en', 'm', 'ready', ?);"),
                 SealedContexts::upperText(id), *sealed);
  // Nothing reads these two files back; the test only asks whether they are still there.
  ASSERT_TRUE(write(root.recoveryFolder() + QStringLiteral("/") + id.toString(QUuid::WithoutBraces) + QStringLiteral(".wav"),
                    "sealed audio"));
  ASSERT_TRUE(write(root.archiveFolder() + QStringLiteral("/old.wav"), "sealed archive"));
}

TEST(UnopenableVaultResetTest, EachUnopenableStoreOpensEmptyAfterTheResetAndOnlyThen) {
  // Lies outside the store's folders and is shared by all rounds, as the target of the link in the
  // last case.
  QTemporaryDir outside;
  const QString outsideFile = outside.filePath(QStringLiteral("users-own.wav"));
  ASSERT_TRUE(write(outsideFile, "not the store's"));
  struct Case {
    const char* name;
    std::function<void(TemporaryVaultRoot&)> spoil;
  };
  const std::vector<Case> cases = {
      {"a file that is no database",
       [](TemporaryVaultRoot& root) {
         ASSERT_TRUE(QFile::remove(root.databasePath()));
         ASSERT_TRUE(write(root.databasePath(), QByteArray(8192, 'x')));
       }},
      {"another key", [](TemporaryVaultRoot& root) { root.secretStore()->put(service, account, QByteArray(32, 'z')); }},
      {"the key missing", [](TemporaryVaultRoot& root) { ASSERT_TRUE(root.secretStore()->remove(service, account)); }},
      {"a folder in the database's place",
       [](TemporaryVaultRoot& root) {
         // The folder gets a file inside, so that neither removing it as a file nor removing an
         // empty folder would be enough.
         ASSERT_TRUE(QFile::remove(root.databasePath()));
         ASSERT_TRUE(QDir().mkpath(root.databasePath() + QStringLiteral("/inner")));
         ASSERT_TRUE(write(root.databasePath() + QStringLiteral("/inner/file"), "x"));
       }},
      {"a link to nowhere in the database's place, and a link out of the audio folder",
       [&](TemporaryVaultRoot& root) {
         // The link's target does not exist. A reset that only asks whether the database exists
         // would overlook the link and leave it in place.
         ASSERT_TRUE(QFile::remove(root.databasePath()));
         ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/pellumar/db"), root.databasePath()));
         ASSERT_TRUE(QFile::link(outsideFile, root.recoveryFolder() + QStringLiteral("/link.wav")));
       }},
  };
  for (const Case& c : cases) {
    // Every round has its own root, so the damage of one case cannot reach the next.
    TemporaryVaultRoot root;
    fillStore(root);
    c.spoil(root);
    ASSERT_FALSE(root.open()) << c.name << ": the store must not open";
    // The failed opening deleted nothing.
    EXPECT_TRUE(QFileInfo(root.archiveFolder() + QStringLiteral("/old.wav")).isFile()) << c.name;
    // exists() follows links and is false for the dangling one, so isSymLink() has to be asked as
    // well.
    EXPECT_TRUE(QFileInfo(root.databasePath()).exists() || QFileInfo(root.databasePath()).isSymLink()) << c.name;

    auto keys = root.newProvider();
    // A static call, since there is no vault object to ask when opening fails. The key provider is
    // passed in because the old key has to go too.
    ASSERT_TRUE(DictationVault::resetUnopenable(root.databasePath(), root.recoveryFolder(), root.archiveFolder(), *keys))
        << c.name;
    // Hidden and system entries count here, so a dotted file or a broken link would make the check
    // fail. The "." and ".." entries are left out, as they would make any folder look filled.
    EXPECT_TRUE(QDir(root.recoveryFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << c.name;
    EXPECT_TRUE(QDir(root.archiveFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << c.name;
    EXPECT_FALSE(root.secretStore()->item(service, account)) << c.name << ": the old key goes with its content";
    // The check above found no key, so the one found after this opening must have been made by it.
    auto fresh = root.open();
    ASSERT_TRUE(fresh) << c.name << ": " << describe(fresh.error()).toStdString();
    auto recent = (*fresh)->recent(10);
    ASSERT_TRUE(recent) << c.name;
    EXPECT_TRUE(recent->empty()) << c.name;
    EXPECT_TRUE(root.secretStore()->item(service, account)) << c.name << ": a new key";
  }
  // Asked once, after every reset has run, because the file is shared by the rounds.
  EXPECT_TRUE(QFileInfo(outsideFile).isFile()) << "a link out of the folder is removed, never followed";
}

}  // namespace
}  // namespace pellumar::storage
