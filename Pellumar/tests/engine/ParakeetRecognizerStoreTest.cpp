// The speech package's store as the application makes it (EngineRegistryAssembly), over a fresh
// data folder, fetching a one-file model from a loopback hub named by the hub setting.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "flow/engine/EngineRegistryAssembly.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "pellumar/tidewright/store/ModelHubSetting.h"
#include "pellumar/tidewright/store/ModelStore.h"

namespace pellumar::app {
namespace {

using pellumar::testing::LoopbackHttpsServer;
using pellumar::testing::waitForResult;

// Goes into both the preset and the path the server answers on, so the two cannot drift apart.
const QString revision = QStringLiteral("89abcdef0123456789abcdef0123456789abcdef");

// Makes 300,000 repeatable bytes, so size and digest can be computed from them. The shift adds one
// for each 2,048 bytes: byte 0 is 0, byte 1 is 131, and byte 2,048 is 1 instead of 0 again. Blocks
// therefore differ, and a misplaced one would show when contents are compared.
QByteArray modelBytes() {
  QByteArray bytes(300'000, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + (i >> 11)) & 0xff);
  return bytes;
}

// Gives 0 when the path cannot be read, so two unreadable paths compare as the same device.
dev_t deviceOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
}

// Inode numbers identify a file only within one file system, so compare them only for paths on the
// same device.
ino_t inodeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The v3 preset pinned to a small file the loopback hub serves.
struct OneFileHub {
  // The bytes member is declared first and is ready before this body runs, which the size, digest
  // and served content all rely on. The file is served under its repositoryPath, whereas the tests
  // look for it on disk under its path.
  OneFileHub() {
    preset = ParakeetRecognizerConfiguration::v3();
    preset.model.repository = QStringLiteral("Testers/One-File-Model");
    preset.model.revision = revision;
    auto& file = preset.model.files.front();
    file.size = bytes.size();
    file.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    server = std::make_unique<LoopbackHttpsServer>(std::map<QString, QByteArray>{
        {QStringLiteral("/") + preset.model.repository + QStringLiteral("/resolve/") + revision + u'/' + file.repositoryPath,
         bytes}});
    // The setting points the store at the loopback server, and the transport must also trust that
    // server's authorities for the HTTPS connection to be accepted.
    settings.setString(TidewrightAudio::ModelHubSetting::key, server->url(QString()).toString());
    transport.trustedAuthorities = server->authorities();
  }

  std::shared_ptr<TidewrightAudio::ModelStore> store(const QString& root, const QString& modelsDirectory) const {
    return EngineRegistryAssembly::parakeetRecognizerStore(root, modelsDirectory, transport, {preset}, settings);
  }

  QByteArray bytes = modelBytes();
  ParakeetRecognizerConfiguration preset;
  std::unique_ptr<LoopbackHttpsServer> server;
  InMemorySettingsStore settings;
  ModelDownloadTransport transport;
};

// Where the engines' models folder already holds the file, seen from the data folder that the
// store writes to.
enum class SharedCopy { absent, sameFileSystem, otherFileSystem };

struct DownloadCase {
  const char* name;
  SharedCopy shared;
  // One request when the file has to be fetched, none when a shared copy can supply it.
  int expectedRequests;
};

class ParakeetRecognizerStoreTest : public ::testing::TestWithParam<DownloadCase> {};

// Runs one download into an empty root for each kind of shared copy. The result must be the same
// verified file each time; what differs is the request count and whether the disk holds one copy
// or two.
TEST_P(ParakeetRecognizerStoreTest, AFreshRootDownloadsTheModelAndLeavesNoTransferFile) {
  const DownloadCase& given = GetParam();
  OneFileHub hub;
  ASSERT_TRUE(hub.server->isListening());
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // The engines' models folder: here, or on a memory file system where the data folder is not.
  std::unique_ptr<QTemporaryDir> elsewhere;
  QString modelsDirectory = home.filePath(QStringLiteral("models"));
  if (given.shared == SharedCopy::otherFileSystem) {
    elsewhere = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/pellumar-store-XXXXXX"));
    // A different path is not enough: if both folders are on one device, the case would not test
    // what it names, so it is skipped.
    if (!elsewhere->isValid() || deviceOf(elsewhere->path()) == deviceOf(home.path())) {
      GTEST_SKIP() << "no second file system (/dev/shm) to hold the shared copy";
    }
    modelsDirectory = elsewhere->filePath(QStringLiteral("models"));
  }
  ASSERT_TRUE(QDir().mkpath(modelsDirectory));
  const QString sharedPath = QDir(modelsDirectory).filePath(hub.preset.model.files.front().path);
  if (given.shared != SharedCopy::absent) {
    // The file object ends with this block, which closes it and flushes the bytes before the store
    // looks at them.
    QFile copy(sharedPath);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(copy.write(hub.bytes), hub.bytes.size());
  }

  const QString root = home.filePath(QStringLiteral("data/TidewrightAudio"));
  auto store = hub.store(root, modelsDirectory);
  ASSERT_TRUE(store);
  const auto folder = waitForResult(store->download(hub.preset.model, {}, std::stop_token()));
  ASSERT_TRUE(folder) << qPrintable(TidewrightAudio::description(folder.error()));

  const QString installed = *folder + u'/' + hub.preset.model.files.front().path;
  QFile file(installed);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), hub.bytes);
  EXPECT_TRUE(store->isDownloaded(hub.preset.model));
  EXPECT_EQ(hub.server->requestCount(), given.expectedRequests);
  // The same inode means both paths name one file, a hard link. Links cannot cross file systems,
  // so the other case checks for a different device and relies on the content check above.
  if (given.shared == SharedCopy::sameFileSystem) {
    EXPECT_EQ(inodeOf(installed), inodeOf(sharedPath)) << "one copy on disk";
  }
  if (given.shared == SharedCopy::otherFileSystem) {
    EXPECT_NE(deviceOf(installed), deviceOf(sharedPath));
  }

  const QString transfers = TidewrightAudio::ModelStore::transferFolder(root);
  const QFileInfo transferFolder(transfers);
  ASSERT_TRUE(transferFolder.isDir());
  // Masks out the owner's bits, so mode 0700 leaves nothing, while 0750 would leave group read and
  // execute and fail.
  EXPECT_EQ(transferFolder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                            QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
            QFileDevice::Permissions());
  EXPECT_EQ(QDir(transfers).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
  // Nothing half-placed beside the model file either: the marker, the folder's lock and the file.
  EXPECT_EQ(QDir(*folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{QStringLiteral(".tidewright-lock"), QStringLiteral(".tidewright-verified"),
                         hub.preset.model.files.front().path}));
}

// The generator names each test after its row, such as a final /absent. GoogleTest needs these
// names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(SharedCopies, ParakeetRecognizerStoreTest,
                         ::testing::Values(DownloadCase{"absent", SharedCopy::absent, 1},
                                           DownloadCase{"sameFileSystem", SharedCopy::sameFileSystem, 0},
                                           DownloadCase{"otherFileSystem", SharedCopy::otherFileSystem, 0}),
                         [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app
